#pragma once
// The "ADSR" module: attack, decay, sustain and release driven by a gate.

#include "modules/envelopes/ug_envelope.h"

/// The classic three-segment envelope: attack to 10 V, decay to the sustain level and hold
/// while the gate is high, release to 0 V when it falls.
class ug_adsr : public ug_envelope {
public:
    ug_base* Create() override { return new ug_adsr; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
};
