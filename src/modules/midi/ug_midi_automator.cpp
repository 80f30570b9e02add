/*
 * Carries control changes between a patch and MIDI controller messages, in both directions. OnMidi
 * joins incoming seven-bit halves into larger values, remembers the selected parameter number and
 * passes the result to the owning container. The output unit works the other way: SendControl
 * takes a normalised value and SendPair splits it into messages. SetAutomator links the two, so
 * that output goes out on the input unit's channel.
 */
#include "modules/midi/ug_midi_automator.h"

#include <algorithm>

#include "engine/events/SampleTime.h"
#include "engine/midi/MidiChannelList.h"
#include "engine/voices/ug_container.h"

ug_midi_automator::ug_midi_automator() { flags |= UGF_SORT_EARLY; }

void ug_midi_automator::ListInterface(InterfaceObjectArray& list) {
    ListChannelAndInput(list, "MIDI Channel selection", "Use this to automate the controls from a MIDI sequence");
    list.Add(out_, "MIDI Out", DR_OUT, "", "", 0, "Sends MIDI controller messages when control is changed");
    list.Add(hiddenOut_, "Hidden Output", DR_OUT, "0", "", IO_HIDE_UNCONNECTED,
             "Allows routing setup to position this ug correctly in sortorder");
}

void ug_midi_automator::Open() {
    ug_base::Open();
    // Null when the owner is not a container, in which case OnMidi drops all messages.
    owner_ = dynamic_cast<ug_container*>(patchOwner);
    SetProcess(&ug_midi_automator::SleepIfIdle);
}

void ug_midi_automator::Process(int count) noexcept {
    if (midiIn.Empty()) {
        SetProcess(&ug_midi_automator::SleepIfIdle);
    }
    ug_midi_device::Process(count);
}

void ug_midi_automator::OnMidi(std::uint32_t time, std::uint32_t message) noexcept {
    const int d1 = static_cast<int>(message >> 8 & 0xFF);
    const int d2 = static_cast<int>(message >> 16 & 0xFF);
    if ((message & 0xF0) != 0xB0 || d1 > 127 || d2 > 127 || owner_ == nullptr) {
        return;
    }
    int controller = d1;
    // Used as it stands by controllers without a low half: 127 becomes 127 * 128 = 16256.
    int value = d2 << 7;
    // Controllers 0 to 31 bring the high half and 32 to 63 the low half of the same value,
    // reported under the lower number. 100 on controller 7 and then 5 on 39 make 100 * 128 + 5 =
    // 12805 for controller 7.
    if (d1 < 32) {
        values_[static_cast<std::size_t>(d1)].SetHigh(d2);
        value = values_[static_cast<std::size_t>(d1)].value;
    } else if (d1 < 64) {
        controller = d1 - 32;
        values_[static_cast<std::size_t>(controller)].SetLow(d2);
        value = values_[static_cast<std::size_t>(controller)].value;
    } else if (d1 >= 98 && d1 <= 101) {
        // Controllers 98 and 99 select an NRPN (low and high seven bits), 100 and 101 an RPN;
        // selecting one kind of parameter number deselects the other.
        int& chosen = d1 <= 99 ? nrpn_ : rpn_;
        // -1 means nothing is selected, so the number is built up from 0.
        Controller14 number{static_cast<std::uint16_t>(std::max(chosen, 0))};
        if (d1 % 2 == 0) {
            number.SetLow(d2);
        } else {
            number.SetHigh(d2);
        }
        // Writes through the reference into the member; the selection is only stored and moves no
        // control by itself.
        chosen = number.value;
        (d1 <= 99 ? rpn_ : nrpn_) = -1;
        return;
    }
    // The limit makes a full pair, 16383, count the same as a high half of 127 alone, 16256.
    owner_->AutomateControls(time, controller, rpn_, nrpn_,
                             static_cast<float>(std::min(value, 16256)) / Controller14::kFullScale);
}

void ug_midi_automator_out::ListInterface(InterfaceObjectArray& list) {
    list.Add(out_, "MIDI Out", DR_OUT, "", "", 0, "Sends MIDI controller messages when control is changed");
    list.Add(hiddenIn_, "Hidden Input", DR_IN, "0", "", IO_HIDE_UNCONNECTED,
             "Allows routing setup to position this ug correctly in sortorder");
}

void ug_midi_automator_out::Open() {
    ug_base::Open();
    SetProcess(&ug_midi_automator_out::SleepIfIdle);
}

void ug_midi_automator_out::SetAutomator(ug_base& automator) noexcept {
    // Null if the unit is of another type; SendPair then falls back to channel setting 0.
    automator_ = dynamic_cast<const ug_midi_automator*>(&automator);
}

void ug_midi_automator_out::SendControl(std::uint32_t time, int controller, int nrpn, float value) noexcept {
    if (controller < 0 || controller > 127 || plug(0)->connectors.empty() || (flags & UGF_OPEN) == 0) {
        return;
    }
    Wake();
    // Values older than the last one sent or than the clock are dropped, which keeps the output in
    // time order.
    if (TimeBefore(time, lastTime_) || TimeBefore(time, clock)) {
        return;
    }
    lastTime_ = time;
    if (controller == 99 || controller == 101) {
        SendPair(time, controller, nrpn);
        controller = 9;
    }
    SendPair(time, controller, Controller14::FromNormalised(value));
    plug(0)->TransmitState(clock, ST_ONE_OFF);
    plug(0)->WakeReceivers();
}

// Sends the high seven bits first. The low seven follow on controller + 32 for controllers 0 to
// 31, or on the number below for 99 and 101; others get no low half. Value 12805 on controller 7
// goes out as 100 on 7 and 5 on 39.
void ug_midi_automator_out::SendPair(std::uint32_t time, int controller, int value) noexcept {
    const int status = 0xB0 | SendingChannel(automator_ ? automator_->Channel() : 0);
    out_.Write(time, UMidiMessage::Pack(status, controller, value >> 7 & 0x7F));
    if (controller < 32) {
        out_.Write(time, UMidiMessage::Pack(status, controller + 32, value & 0x7F));
    } else if (controller == 99 || controller == 101) {
        out_.Write(time, UMidiMessage::Pack(status, controller - 1, value & 0x7F));
    }
}
