#pragma once
// The "MIDI Filter" module: passes the messages within channel, note and velocity ranges.

#include "engine/core/ug_base.h"
#include "engine/midi/midi_input.h"
#include "engine/midi/midi_output.h"

/// Passes on, unchanged and at their own times, the messages whose channel lies within the
/// channel range and whose notes and note-on velocities lie within theirs; system messages and
/// other channel messages of a passing channel always pass.
class ug_midi_filter : public ug_base {
public:
    ug_base* Create() override { return new ug_midi_filter; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void Process(int count) noexcept override;

    /// Whether a message passes the current limits.
    bool Passes(std::uint32_t message) const noexcept;

private:
    midi_input in_;
    midi_output out_;
    short channelHi_ = 16;
    short channelLo_ = 1;
    short velocityHi_ = 127;
    short velocityLo_ = 0;
    short noteHi_ = 127;
    short noteLo_ = 0;
};
