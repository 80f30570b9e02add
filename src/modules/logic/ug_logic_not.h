#pragma once
// The "NOT Gate" module: 5 V while its input reads low, 0 V while it reads high.

#include "modules/logic/ug_logic_gate.h"

/// The inverter: a gate of one fixed input that is high while that input is low, so it
/// starts at 5 V. It scans, sleeps and sends its changes as every gate does.
class ug_logic_not final : public ug_logic_gate {
public:
    ug_base* Create() override { return new ug_logic_not; }
    void ListInterface(InterfaceObjectArray& list) override {
        list.AddUnbound(DT_AUDIO, "Signal in", DR_IN, "0", "", IO_POLYPHONIC_INPUT);
        list.AddUnbound(DT_AUDIO, "Signal Out", DR_OUT);
    }

protected:
    bool Function(int high, int) const noexcept override { return high == 0; }
};
