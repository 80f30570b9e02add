#pragma once
// The "Voltage To List" module: turns a voltage into a choice of the list its output feeds.

#include <vector>

#include "engine/core/ug_base.h"

/// Turns a voltage into a choice of the list its output is connected to: 0 V gives the first
/// choice, 10 V the last, evenly spaced between. A running input is only converted again when
/// it leaves a window around the current choice that reaches a third of a step past both
/// rounding thresholds, so a signal resting near a threshold does not flip the choice back
/// and forth; every choice is still reached between 0 V and 10 V.
class ug_voltage_to_enum : public ug_base {
public:
    ug_base* Create() override { return new ug_voltage_to_enum; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

private:
    /// Chooses for the sample and sends a changed choice at its time.
    void Convert(std::uint32_t time, float sample) noexcept;
    /// Places the window around choice `index`.
    void KeepWindow(int index) noexcept;
    void Follow(int offset, int count) noexcept;

    float* in_ = nullptr;
    short out_ = 0;
    /// The values of the choices, in list order.
    std::vector<short> values_;
    float lower_ = -1e8f;
    float upper_ = 1e8f;
};
