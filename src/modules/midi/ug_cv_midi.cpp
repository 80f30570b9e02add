/*
 * Watches a gate voltage and writes a note message at each of its edges. While the gate input is
 * running, Scan tests it sample by sample; otherwise a single Evaluate at the state change is
 * enough and the module goes idle. Both paths share `gateHigh_`, the last gate state acted on, so
 * an edge is sent once.
 */
#include "modules/midi/ug_cv_midi.h"

#include <algorithm>
#include <cmath>

#include "engine/core/connector.h"
#include "engine/midi/MidiChannelList.h"

namespace {

/// A value limited to [low, high] and truncated; a value that is not a number gives `low`.
int LimitedInteger(double value, int low, int high) noexcept {
    // Negated so that NaN lands here as well; the two tests keep the cast within the range of int.
    if (!(value > low)) return low;
    if (!(value < high)) return high;
    return static_cast<int>(value);
}

} // namespace

void ug_cv_midi::ListInterface(InterfaceObjectArray& list) {
    list.Add(gate_, "Gate", DR_IN, "0", "", IO_POLYPHONIC_INPUT, "Triggers the Note on message");
    list.Add(pitch_, "Pitch", DR_IN, "5", "", IO_POLYPHONIC_INPUT, "Sets the note pitch");
    list.Add(velocity_, "Velocity", DR_IN, "5", "", IO_POLYPHONIC_INPUT, "Sets the note velocity");
    list.Add(channel_, "Channel", DR_IN, "0", kMidiChannelList, IO_POLYPHONIC_INPUT | IO_MIDI_SETUP, "MIDI Channel");
    list.Add(out_, "MIDI Data", DR_OUT);
}

void ug_cv_midi::Open() {
    ug_base::Open();
    SetProcess(&ug_cv_midi::SleepIfIdle);
}

void ug_cv_midi::OnPlugStateChange(std::uint32_t, connector* c, state_type newState) noexcept {
    Wake();
    if (c->to->Index() != kGate) {
        return;
    }
    if (newState == ST_RUN) {
        SetProcess(&ug_cv_midi::Scan);
    } else {
        // A settled gate is no longer scanned, so its edge must be caught here.
        Evaluate(clock, BufferPosition());
        SetProcess(&ug_cv_midi::SleepIfIdle);
    }
}

void ug_cv_midi::Evaluate(std::uint32_t time, int position) noexcept {
    const bool high = gate_[position] > 0.0f;
    if (high == gateHigh_) {
        return;
    }
    gateHigh_ = high;
    const int channel = SendingChannel(channel_);
    if (high) {
        // The minimum is 1 because a note-on with velocity 0 means note-off.
        const int velocity = LimitedInteger(velocity_[position] * 127.0, 1, 127);
        // The extra 0.5 makes the truncation round to the nearest note: a sample of 0.5 (5 V)
        // gives 69.5, hence 69, and 0.6 gives 81.
        const int note = LimitedInteger((pitch_[position] * 10.0 - 5.0) * 12.0 + 69.5, 0, 127);
        lastNote_ = note;
        out_.Write(time, UMidiMessage::Pack(0x90 | channel, note, velocity));
    } else {
        // The pitch may have moved while the gate was high, so the note that was started is the
        // one released.
        out_.Write(time, UMidiMessage::Pack(0x80 | channel, lastNote_ & 0x7F, 64));
    }
    plug(kMidiData)->WakeReceivers();
}

void ug_cv_midi::Scan(int offset, int count) noexcept {
    for (int i = offset; i < offset + count; ++i) {
        if ((gate_[i] > 0.0f) != gateHigh_) {
            Evaluate(clock + static_cast<std::uint32_t>(i - offset), i);
        }
    }
}
