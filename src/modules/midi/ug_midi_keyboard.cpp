/*
 * Hands panel key presses from the user-interface thread to the audio thread and sends them as
 * MIDI. QueueKey packs a message without a channel into the ring and posts a notification;
 * HandleUINotify wakes the unit and selects Send, which empties the ring.
 */
#include "modules/midi/ug_midi_keyboard.h"

#include "engine/midi/UMidiBuffer.h"

void ug_midi_keyboard::ListInterface(InterfaceObjectArray& list) {
    list.Add(channel_, "Channel", DR_IN, "0", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16",
             IO_POLYPHONIC_INPUT | IO_MIDI_SETUP, "MIDI Channel");
    list.Add(out_, "MIDI Out", DR_OUT);
}

void ug_midi_keyboard::Open() {
    ug_base::Open();
    SetProcess(&ug_midi_keyboard::SleepIfIdle);
}

bool ug_midi_keyboard::QueueKey(int key, bool down) {
    // The channel is stamped on the audio thread, which owns it.
    const std::uint32_t message = UMidiMessage::Pack(down ? 0x90 : 0x80, key & 0x7F, down ? 90 : 64);
    // The message must be in the ring before the notification goes out, or Send could run and find
    // nothing.
    if (!pending_.Push(message)) {
        return false;
    }
    PostUINotify(down ? kKeyDown : kKeyUp);
    return true;
}

void ug_midi_keyboard::HandleUINotify(int code, int value) noexcept {
    if (code == kKeyDown || code == kKeyUp) {
        Wake();
        SetProcess(&ug_midi_keyboard::Send);
    } else {
        ug_base::HandleUINotify(code, value);
    }
}

void ug_midi_keyboard::Send(int offset, int count) noexcept {
    const int channel = channel_ >= 0 && channel_ < 16 ? channel_ : 0;
    bool sent = false;
    // One run takes all the waiting keys, so a later notification may find the ring empty and send
    // nothing. On channel_ 3 a note-on status 0x90 becomes 0x93.
    for (std::uint32_t message; pending_.Pop(message);) {
        out_.Write(clock, message | static_cast<std::uint32_t>(channel));
        sent = true;
    }
    if (sent) {
        plug(1)->WakeReceivers();
    }
    SleepIfIdle(offset, count);
}
