/*
 * Carries MIDI from an input buffer to a virtual call: Process posts the waiting messages as
 * events before the base class runs the block, and HandleEvent unpacks each UET_MIDI event from
 * parm1 for OnMidi, leaving other events to the base.
 */
#include "modules/midi/ug_midi_device.h"

#include "engine/events/ug_event.h"
#include "engine/midi/MidiChannelList.h"

void ug_midi_device::ListChannelAndInput(InterfaceObjectArray& list, const char* channelHint, const char* inputHint) {
    list.Add(channel, "Channel", DR_IN, "0", kMidiChannelList, IO_POLYPHONIC_INPUT | IO_MIDI_SETUP, channelHint);
    list.Add(midiIn, "MIDI In", DR_IN, "0", "", 0, inputHint);
}

void ug_midi_device::Process(int count) noexcept {
    PostMidi(midiIn, channel, 0);
    ug_base::Process(count);
}

void ug_midi_device::HandleEvent(ug_event* event) noexcept {
    if (event->type == UET_MIDI) {
        OnMidi(event->time, static_cast<std::uint32_t>(event->parm1));
    } else {
        ug_base::HandleEvent(event);
    }
}
