/*
 * Turns MIDI into notes and controls for the voices of its container. The master feeds its input
 * through PostMidi, and HandleMidi decodes each UET_MIDI event: notes and pedal go to the
 * container, program changes go directly to the master and its clones, and pressure and bend are
 * posted to the units playing on that channel. Clones use the master's channel states through a
 * shared pointer, so the master has to be open before they are.
 */
#include "engine/midi/ug_notesource.h"

#include <cstdint>

#include "engine/midi/MidiChannelList.h"
#include "engine/voices/VoiceList.h"
#include "engine/core/connector.h"
#include "engine/voices/ug_container.h"

namespace {

/// The low 16 bits of an event field, as the voice events carry their small numbers.
int Low16(std::uint32_t value) noexcept { return static_cast<std::int16_t>(value & 0xFFFF); }

} // namespace

ug_notesource::ug_notesource() {
    // Sorted ahead of the units it drives, so its MIDI is handled before any of them runs; it
    // stays on the run list when its voice is suspended, to hear the voice's next note.
    flags |= UGF_SORT_EARLY | UGF_NOTE_SOURCE_PART | UGF_POLYPHONIC;
    SetProcess(&ug_notesource::CallGenerate);
}

ug_base* ug_notesource::Clone(CUGLookupList& lookup) {
    auto* clone = static_cast<ug_notesource*>(ug_base::Clone(lookup));
    // This link is what later makes Open borrow the channel states instead of allocating them.
    clone->prototype_ = this;
    return clone;
}

void ug_notesource::ListInterface(InterfaceObjectArray& list) {
    list.Add(midiIn, "MIDI In", DR_IN, "0");
    list.Add(channel, "Channel", DR_IN, "0", kMidiChannelList,
             IO_MIDI_SETUP | IO_POLYPHONIC_INPUT, "MIDI Channel");
}

void ug_notesource::Open() {
    if (prototype_) {
        --sortOrder; // runs right after the master, which may have sent it a note
        // Borrowed, and valid only while the prototype is open, since its Open allocates the array
        // and its Close frees it.
        channelState = prototype_->channelState;
    } else {
        ownChannelState_ = std::make_unique<ChannelState[]>(16);
        channelState = ownChannelState_.get();
    }
    ug_base::Open();
    SetProcess(&ug_notesource::CallGenerate);
}

void ug_notesource::Close() {
    ug_base::Close();
    channelState = nullptr;
    // Does nothing in a clone, which never allocated an array.
    ownChannelState_.reset();
}

void ug_notesource::Process(int count) noexcept {
    if (IsMaster()) {
        PostMidi(midiIn, channel, 0);
    }
    ug_base::Process(count);
}

void ug_notesource::HandleEvent(ug_event* event) noexcept {
    // Low16 extends the sign, so a stored 0xFFFF comes back as -1. UET_SUSPEND carries a real
    // pointer in extra, so that case reads the event itself and not these shortened values.
    const int parm1 = Low16(static_cast<std::uint32_t>(event->parm1));
    const int parm2 = Low16(event->parm2);
    const int extra = Low16(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(event->extra)));
    switch (event->type) {
    case UET_MIDI:
        HandleMidi(event->time, static_cast<std::uint32_t>(event->parm1));
        break;
    case UET_SUSPEND:
        container->SuspendVoice(static_cast<Voice*>(event->extra));
        break;
    case UET_VOICE_NOTE_ON:
        VoiceNoteOn(parm1, parm2, extra);
        break;
    case UET_VOICE_NOTE_OFF:
        VoiceNoteOff(parm1, parm2, extra);
        break;
    case UET_VOICE_NOTE_RETRIGGER:
        VoiceRetriggerOff(parm1, parm2, extra);
        break;
    case UET_VOICE_PITCH_BEND:
        // The bend arrives centred on 0, so -8192 to 8191 becomes -1 to just under 1.
        OnPitchBend(static_cast<float>(event->parm1) / 8192.0f);
        break;
    case UET_VOICE_PRESSURE:
        OnAftertouch(static_cast<float>(event->parm1) / 127.0f);
        break;
    default:
        ug_base::HandleEvent(event);
        break;
    }
}

void ug_notesource::OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept {
    // Comparing with lastChannel keeps a state change that leaves the choice as it was from
    // releasing notes.
    if (IsMaster() && c->to == plug(1) && channel != lastChannel) {
        // Notes playing on the old channel would never hear their note-off.
        container->NoteOff(time, 0, -1, 64);
        OnChannelChange();
        lastChannel = channel;
    }
    ug_base::OnPlugStateChange(time, c, newState);
}

void ug_notesource::VoiceNoteOn(int channel, int note, int) noexcept {
    // PostToChannelVoices matches this channel, which is how later pressure and bend find the
    // voice.
    voiceChannel = static_cast<short>(channel);
    voiceNote = static_cast<short>(note);
}

void ug_notesource::HandleMidi(std::uint32_t time, std::uint32_t message) noexcept {
    const int status = static_cast<int>(message & 0xF0);
    const int midiChannel = static_cast<int>(message & 0x0F);
    const int data1 = static_cast<int>((message >> 8) & 0x7F);
    const int data2 = static_cast<int>((message >> 16) & 0x7F);
    // The mask keeps the index within 0 to 15, the size of the array that Open allocates.
    ChannelState& state = channelState[midiChannel];
    // In MIDI a note-on with velocity 0 means note-off. It has to be caught before the switch,
    // which would otherwise start a note for it.
    const bool noteOff = status == 0x80 || (status == 0x90 && data2 == 0);
    if (noteOff) {
        if (sustain) {
            container->SustainHold(time, midiChannel, data1);
        } else {
            container->NoteOff(time, midiChannel, data1, data2);
        }
        return;
    }
    switch (status) {
    case 0x90:
        container->NoteOn(time, midiChannel, data1, data2, monoMode ? 0 : -1);
        break;
    case 0xB0:
        switch (data1) {
        case 0:
            // Index 9 is MIDI channel 10, the percussion channel of General MIDI. Its bank 0 is
            // passed on as 128; other banks and channels go through unchanged.
            OnBankSelect(midiChannel, midiChannel == 9 && data2 == 0 ? 128 : data2);
            break;
        case 6:
        case 38:
            // Registered parameter 0 is the pitch bend range. Controller 6 replaces the upper 7
            // bits and 38 the lower, each keeping the other half: 2 and then 64 give 320, a range
            // of 2.5.
            if (parameterNumber == 0) {
                dataEntry = static_cast<short>(data1 == 6 ? (dataEntry & 0x7F) | (data2 << 7)
                                                          : (dataEntry & ~0x7F) | data2);
                state.bendRange = static_cast<float>(dataEntry) / 128.0f;
            }
            break;
        case 64:
        case 69:
            // Values from 64 up mean pedal down. Only a change from down to up calls
            // SustainRelease, so repeated pedal-up messages do nothing.
            if (data2 > 63) {
                sustain = true;
            } else if (sustain) {
                sustain = false;
                container->SustainRelease(time, midiChannel);
            }
            break;
        case 98:
        case 99:
            // Data entry that follows now belongs to a non-registered parameter and must not alter
            // the bend range.
            parameterNumber = -1;
            break;
        case 100:
        case 101: {
            // An NRPN select leaves -1, which must not read as a registered number.
            const int current = parameterNumber < 0 ? 0 : parameterNumber;
            // Selecting 0 with both controllers addresses the bend range. The customary null
            // selection, 127 in both, gives 16383, after which data entry is ignored.
            parameterNumber = static_cast<short>(data1 == 101 ? (current & 0x7F) | (data2 << 7)
                                                              : (current & ~0x7F) | data2);
            break;
        }
        case 120:
        case 123:
            // All sound off (120) and all notes off (123) take the same path, with -1 in place of
            // a note number.
            container->NoteOff(time, midiChannel, -1, 64);
            break;
        default:
            break;
        }
        break;
    case 0xC0:
        // Unlike pressure and bend, this reaches the units whatever channel they play on, and by a
        // direct call instead of an event.
        ForMasterAndClones([&](ug_notesource& unit) { unit.OnProgramChange(midiChannel, data1); });
        break;
    case 0xD0:
        PostToChannelVoices(UET_VOICE_PRESSURE, midiChannel, data1);
        break;
    case 0xE0: {
        // The two 7-bit halves form 0 to 16383 with the centre at 8192: data bytes 0 and 64 give
        // 0, 127 and 127 give 8191.
        const int bend = data1 + data2 * 128 - 8192;
        // Stored as well as posted, because the post reaches only units that are on this channel
        // now.
        state.bend = static_cast<float>(bend) / 8192.0f;
        PostToChannelVoices(UET_VOICE_PITCH_BEND, midiChannel, bend);
        break;
    }
    default:
        break;
    }
}

void ug_notesource::PostToChannelVoices(int type, int midiChannel, std::int32_t parm1) noexcept {
    ForMasterAndClones([&](ug_notesource& unit) {
        if (unit.voiceChannel == midiChannel) {
            // Each matching unit needs a record of its own, since a record has a single link and
            // can wait in only one queue.
            unit.PostEvent(NewEvent(clock, type, parm1), true);
        }
    });
}
