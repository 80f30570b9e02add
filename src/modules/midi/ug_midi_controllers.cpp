/*
 * Turns the channel pressure, pitch bend and controller messages that reach OnMidi into gliding
 * output signals. OnMidi scales the data bytes and passes the result to Set, which gives one
 * smart_output a new target and makes Fill the process routine. Fill then runs the outputs block
 * by block until they all report idle, and hands over to SleepIfIdle.
 */
#include "modules/midi/ug_midi_controllers.h"

#include "engine/midi/MidiChannelList.h"
#include "modules/controls/ug_control.h"

ug_midi_controllers::ug_midi_controllers() { SetProcess(&ug_midi_controllers::Fill); }

void ug_midi_controllers::ListInterface(InterfaceObjectArray& list) {
    list.Add(midiIn, "MIDI In", DR_IN, "0");
    list.Add(channel, "Channel", DR_IN, "0", kMidiChannelList, IO_POLYPHONIC_INPUT | IO_MIDI_SETUP, "MIDI Channel");
    const char* defaults[kControllers] = {"1", "2", "3", "4"};
    for (int i = 0; i < kControllers; ++i) {
        list.Add(types_[static_cast<std::size_t>(i)], "Type", DR_IN, defaults[i], ug_control::kControllerNames,
                 IO_POLYPHONIC_INPUT, "Choose which MIDI controller you want converted to a Voltage output");
    }
    // The order of the list must match the Plug enum: two inputs and four types come first, which
    // makes "Aftertouch" plug 6.
    list.AddUnbound(DT_AUDIO, "Aftertouch", DR_OUT);
    list.AddUnbound(DT_AUDIO, "Bender", DR_OUT);
    for (int i = 0; i < kControllers; ++i) list.AddUnbound(DT_AUDIO, "Controller", DR_OUT);
}

void ug_midi_controllers::Open() {
    ug_base::Open();
    // At 44100 Hz this gives 735 samples.
    const int ramp = static_cast<int>(SampleRate()) / 60;
    outputs_[kAftertouchOut].Bind(plug(kAftertouch), smart_output::MODE_LINEAR, ramp);
    outputs_[kBenderOut].Bind(plug(kBender), smart_output::MODE_LINEAR, ramp);
    for (int i = 0; i < kControllers; ++i) {
        outputs_[static_cast<std::size_t>(kControllerOut0 + i)].Bind(plug(kController0 + i), smart_output::MODE_LINEAR, ramp);
    }
}

void ug_midi_controllers::Resume() noexcept {
    ug_base::Resume();
    for (smart_output& output : outputs_) output.Resume();
}

void ug_midi_controllers::OnMidi(std::uint32_t time, std::uint32_t message) noexcept {
    const int status = static_cast<int>(message & 0xF0);
    const int d1 = static_cast<int>(message >> 8 & 0xFF);
    const int d2 = static_cast<int>(message >> 16 & 0xFF);
    switch (status) {
    case 0xB0:
        for (int i = 0; i < kControllers; ++i) {
            Controller14& value = values_[static_cast<std::size_t>(i)];
            const int type = types_[static_cast<std::size_t>(i)];
            // The loop goes on after a match, as several outputs may have chosen the same
            // controller.
            if (d1 == type) {
                value.SetHigh(d2);
                Set(time, kControllerOut0 + i, value.Normalised());
            }
            // A type below 32 also listens to its partner: type 7 takes its low bits from
            // controller 39. The limit of 64 keeps type 40 from taking controller 72 as a partner.
            if (d1 == type + 32 && d1 < 64) {
                value.SetLow(d2);
                Set(time, kControllerOut0 + i, value.Normalised());
            }
        }
        break;
    case 0xD0:
        Set(time, kAftertouchOut, static_cast<float>(d1) * (1.0f / 127.0f));
        break;
    case 0xE0:
        // Data bytes (0, 64) give 0, (0, 0) give -1 and (127, 127) give 8191 / 8192, just under 1.
        Set(time, kBenderOut, static_cast<float>(d1 + d2 * 128 - 8192) / 8192.0f);
        break;
    default:
        break;
    }
}

void ug_midi_controllers::Set(std::uint32_t time, int output, float value) noexcept {
    SetProcess(&ug_midi_controllers::Fill);
    smart_output& out = outputs_[static_cast<std::size_t>(output)];
    out.SetValue(time, value, out.Length());
}

void ug_midi_controllers::Fill(int offset, int count) noexcept {
    bool idle = true;
    for (auto output = outputs_.rbegin(); output != outputs_.rend(); ++output) {
        // Fill stands to the left of && so that it still runs for the remaining outputs once one
        // has reported that it is not idle.
        idle = output->Fill(offset, count) && idle;
    }
    if (idle) {
        SetProcess(&ug_midi_controllers::SleepIfIdle);
    }
}
