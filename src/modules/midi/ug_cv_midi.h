#pragma once
// The "Trigger to MIDI" module: a gate, pitch and velocity voltage become note messages.

#include <cstdint>

#include "engine/core/ug_base.h"
#include "engine/midi/midi_output.h"

/// Sends a note-on at each rising gate edge (the note nearest the pitch at 1 V per octave, 5 V
/// being note 69, and the velocity at 10 V = 127) and the matching note-off at each falling
/// edge, each at the sample of its edge.
class ug_cv_midi : public ug_base {
public:
    enum Plug { kGate, kPitch, kVelocity, kChannel, kMidiData };

    ug_base* Create() override { return new ug_cv_midi; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

private:
    /// Sends the note message of a gate edge at buffer position `position` (time `time`), if
    /// the gate changed there.
    void Evaluate(std::uint32_t time, int position) noexcept;
    void Scan(int offset, int count) noexcept;

    float* gate_ = nullptr;
    float* pitch_ = nullptr;
    float* velocity_ = nullptr;
    short channel_ = 0;
    midi_output out_;
    bool gateHigh_ = false;
    int lastNote_ = 0;
};
