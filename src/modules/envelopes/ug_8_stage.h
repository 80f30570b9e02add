#pragma once
// The "8 Stage Env" module: up to eight segments with their own rate and level inputs.

#include "modules/envelopes/ug_envelope.h"

/// An envelope of up to eight segments, each with its own rate and level inputs; the user picks
/// the segment that holds while the gate is high (or none) and the last one that runs.
class ug_8_stage : public ug_envelope {
public:
    ug_base* Create() override { return new ug_8_stage; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

private:
    /// Takes the sustain and end segments from their inputs.
    void ReadSegmentChoices() noexcept;

    short susSeg_ = 2;
    short endSeg_ = 4;
};
