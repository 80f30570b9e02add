/*
 * Copies MIDI messages from input to output when they fall within the channel, note and velocity
 * limits. Process reads the messages due in the current block, asks Passes about each and writes
 * the accepted ones with their original time stamps. The limits are plain members bound to plugs,
 * so each message is judged by the values they hold when it is read.
 */
#include "modules/midi/ug_midi_filter.h"

#include "engine/events/SampleTime.h"

void ug_midi_filter::ListInterface(InterfaceObjectArray& list) {
    list.Add(in_, "MIDI In", DR_IN, "", "", 0, "MIDI Input Plug");
    list.Add(out_, "MIDI Out", DR_OUT, "", "", 0, "MIDI Output Plug");
    list.Add(channelLo_, "Channel Lo", DR_IN, "1", "range 1,16", IO_POLYPHONIC_INPUT, "MIDI Channel Low");
    list.Add(channelHi_, "Channel Hi", DR_IN, "16", "range 1,16", IO_POLYPHONIC_INPUT, "MIDI Channel Hi");
    list.Add(noteLo_, "Note Lo", DR_IN, "0", "range 0,127", IO_POLYPHONIC_INPUT, "Note Low");
    list.Add(noteHi_, "Note Hi", DR_IN, "127", "range 0,127", IO_POLYPHONIC_INPUT, "Note Hi");
    list.Add(velocityLo_, "Velocity Lo", DR_IN, "0", "range 0,127", IO_POLYPHONIC_INPUT, "Velocity Low");
    list.Add(velocityHi_, "Velocity Hi", DR_IN, "127", "range 0,127", IO_POLYPHONIC_INPUT, "Velocity Hi");
}

void ug_midi_filter::Open() {
    ug_base::Open();
    SetProcess(&ug_midi_filter::SleepIfIdle);
}

bool ug_midi_filter::Passes(std::uint32_t message) const noexcept {
    const int status = static_cast<int>(message & 0xFF);
    if (status >= 0xF0) {
        return true;
    }
    const int channel = status & 0x0F;
    // The limits count channels from 1 and the status nibble from 0: limits 2 and 3 pass nibbles 1
    // and 2. A low limit above the high one passes no channel.
    if (channel < channelLo_ - 1 || channel > channelHi_ - 1) {
        return false;
    }
    const int note = static_cast<int>(message >> 8 & 0xFF);
    const int velocity = static_cast<int>(message >> 16 & 0xFF);
    const bool noteInRange = note >= noteLo_ && note <= noteHi_;
    switch (status & 0xF0) {
    case 0x80:
        // The velocity limits are not applied to 0x80 messages, so a release velocity cannot hold
        // one back.
        return noteInRange;
    case 0x90:
        return noteInRange && velocity >= velocityLo_ && velocity <= velocityHi_;
    default:
        return true;
    }
}

void ug_midi_filter::Process(int count) noexcept {
    if (in_.Empty()) {
        SetProcess(&ug_midi_filter::SleepIfIdle);
    }
    // Messages from the end of this stretch on wait for the next one.
    const std::uint32_t end = clock + static_cast<std::uint32_t>(count);
    bool passed = false;
    for (const UMidiMessage* next = in_.Peek(); next && TimeBefore(next->time, end); next = in_.Peek()) {
        const UMidiMessage message = in_.Read();
        if (Passes(message.message)) {
            out_.Write(message.time, message.message);
            passed = true;
        }
    }
    if (passed) {
        // Plug 1 is "MIDI Out" by its place in ListInterface. One wake after the loop serves all
        // the messages written in this block.
        plug(1)->WakeReceivers();
    }
    ug_base::Process(count);
}
