/*
 * Carries value changes between the panel, the patch and the container that files controls by
 * controller number. A panel position arrives as an event, MoveFromPanel applies it on the audio
 * thread, and the result is stored for the document side. A stored value is offered first and
 * notified afterwards, so HandleUINotify finds it waiting. Derived classes convert and hold the
 * value itself; the code here does the filing, the refresh and the announcement.
 */
#include "modules/controls/ug_control.h"

#include <bit>
#include <cstdint>

#include "engine/midi/MidiChannelList.h"
#include "engine/core/connector.h"
#include "engine/core/QvAudioMaster.h"
#include "engine/voices/ug_container.h"

// The labels keep step with the controller numbers. An entry that stands for two numbers, such as
// 98/99, carries an explicit value so that those behind it stay aligned.
const char* const ug_control::kControllerNames =
    "<none>=-1,0 - Bank Select,1 - Mod Wheel,2 - Breath,3,4 - Foot pedal,5 - Portamento Time,6 - "
    "Data Entry Slider,7 - Volume,8 - Balance,9,10 - Pan,11 - Expression,12 - Effect 1 Control,13 - "
    "Effect 2 Control,14,15,16 - General Purpose Slider,17 - General Purpose Slider,18 - General "
    "Purpose Slider,19 - General Purpose Slider,20,21,22,23,24,25,26,27,28,29,30,31,32,33 - Mod "
    "Wheel LSB=33,34 - Breath LSB,35 - LSB,36 - Foot LSB,37 - Portamento Time LSB,38 - Data Entry "
    "Slider LSB,39 - Volume LSB,40 - Balance LSB,41,42 - Pan LSB=42,43 - Expression LSB,44 - "
    "Effect 1 LSB,45 - Effect 2 LSB,46,47,48 - General Purpose LSB=48,49 - General Purpose LSB,50 "
    "- General Purpose LSB,51 - General Purpose LSB,52,53,54,55,56,57,58,59,60,61,62,63,64 - Hold "
    "Pedal=64,65 - Portamento,66 - Sustenuto,67 - Soft pedal,68 - Legato,69 - Hold 2 Pedal,70 - "
    "Sound Variation,71 - Sound Timbre,72 - Release Time,73 - Attack Time,74 - Sound "
    "Brightness,75 - Sound Control,76 - Sound Control,77 - Sound Control,78 - Sound Control,79 - "
    "Sound Control,80 - General Purpose button,81 - General Purpose button,82 - General Purpose "
    "button,83 - General Purpose button,84,85,86,87,88,89,90,91 - Effects Level,92 - Tremelo "
    "Level,93 - Chorus Level,94 - Celeste level,95 - phaser level,96 - Data button Increment,97 - "
    "data button decrement,98/99 - NRPN=99,100/101 - RPN=101,102=102,103,104,105,106,107,108,109,"
    "110,111,112,113,114,115,116,117,118,119,120 - All sound off,121 - All controllers off,122 - "
    "local keybord on/off,123 - All notes off,124 - Omni Off,125 - Omni on,126 - Monophonic,127 - "
    "Polyphonic";

namespace {

/// The container whose controller lists a control is filed in: its patch owner's unit.
ug_container* AutomationContainer(const ug_base& control) {
    // A patch owner that is null or no container falls back to the control's own container. That
    // may be null as well, so callers test the result.
    if (auto* owner = dynamic_cast<ug_container*>(control.patchOwner)) return owner;
    return control.container;
}

} // namespace

// The order is part of the contract: OnPlugStateChange tests plugs 3 and 5 by index, and derived
// classes add theirs from index 6 on.
void ug_control::ListInterface(InterfaceObjectArray& list) {
    list.Add(channel, "Channel", DR_IN, "0", kMidiChannelList,
             IO_HIDE_UNCONNECTED | IO_MIDI_SETUP | IO_POLYPHONIC_INPUT, "MIDI Channel");
    list.Add(midiIn, "MIDI In", DR_IN, "0", "", IO_HIDE_UNCONNECTED,
             "Use this to automate the control from a MIDI sequence");
    list.Add(midiOut, "MIDI Out", DR_OUT, "", "", IO_HIDE_UNCONNECTED,
             "Sends MIDI controller messages when control is changed");
    list.Add(controller, "MIDI Controller ID", DR_PARAMETER, "-1", kControllerNames, IO_POLYPHONIC_INPUT,
             "Sets which MIDI controller this sends/responds to");
    list.Add(ignoreProgramChange, "Ignore Program Change", DR_PARAMETER, "0", "", 0,
             "Prevents this control responding to patch changes from 'Patch Select' module");
    list.Add(nrpn, "MIDI NRPN", DR_PARAMETER, "0", "range 0,16255", 0,
             "Used with Controller 99 and 101 to provide user definable controllers");
}

void ug_control::Open() {
    ug_base::Open();
    // The entry must name its control before it is handed to the container.
    filing_.control = this;
    if (ug_container* owner = AutomationContainer(*this)) owner->RegisterControl(filing_, controller, nrpn);
}

void ug_control::Close() {
    // Takes out the same entry that Open filed, while the unit is still open.
    if (ug_container* owner = AutomationContainer(*this)) owner->UnregisterControl(filing_);
    ug_base::Close();
}

void ug_control::OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept {
    // A new controller or NRPN number files the control again.
    if ((flags & UGF_OPEN) && (c->to == plug(3) || c->to == plug(5))) {
        // Changes that come before the unit is open are skipped, because Open files the control
        // with the numbers it has by then.
        if (ug_container* owner = AutomationContainer(*this)) owner->RegisterControl(filing_, controller, nrpn);
    }
    ug_base::OnPlugStateChange(time, c, newState);
}

void ug_control::HandleUINotify(int code, int value) noexcept {
    Wake();
    switch (code) {
    // Code 1 asks for a smooth transition and announces the new value to the container; code 2
    // asks for a jump and announces nothing.
    case 1:
        SetFromStoredValue(true);
        AnnounceChange();
        break;
    case 2:
        SetFromStoredValue(false);
        break;
    default:
        ug_base::HandleUINotify(code, value);
        break;
    }
}

void ug_control::HandleEvent(ug_event* event) noexcept {
    if (event->type == UET_AUTOMATION_CONTROLLER) {
        MoveFromPanel(std::bit_cast<float>(event->parm2));
    } else {
        ug_base::HandleEvent(event);
    }
}

void ug_control::MoveFromPanel(float position) noexcept {
    // An unchanged value ends here, so repeated positions cause neither a refresh nor an
    // announcement.
    if (!SetFromPanel(position)) return;
    // Stores where the value really landed, not the position asked for: a list with values 0 to 4
    // turns 0.6 into 2 and so stores 0.5. It comes before the refresh is queued, so the refresh
    // can read the new position.
    movedPosition_.store(NormalisedPosition(), std::memory_order_release);
    QueueDocumentRefresh();
    AnnounceChange();
}

void ug_control::AnnounceChange() noexcept {
    if (ug_container* owner = AutomationContainer(*this)) owner->ControlChanged(clock, controller, nrpn, NormalisedPosition());
}

void ug_control::QueuePanelPosition(float position) noexcept {
    // The event's parameter is an integer, so the float travels as its bit pattern and HandleEvent
    // casts it back; a numeric conversion would turn 0.7 into 0.
    PostEvent(NewEvent(master->Now(), UET_AUTOMATION_CONTROLLER, -1, std::bit_cast<std::uint32_t>(position)), true);
}

void ug_control::SendStoredValue(double number, const std::string& text, int code) {
    // Walks the chain of clones starting with this unit, and passes over those that are not
    // controls.
    for (ug_base* u = this; u != nullptr; u = u->clones.load(std::memory_order_acquire)) {
        if (auto* control = dynamic_cast<ug_control*>(u)) {
            // The offer has to come before the notification, or the unit could wake and take the
            // previous value.
            control->OfferStoredValue(number, text);
            control->PostUINotify(code);
        }
    }
}

void ug_control::OfferStoredValue(double number, const std::string& text) {
    // Number and text are both handed over whatever the kind of control, and each kind takes the
    // one it uses. A second offer made before the first is taken replaces the number.
    offeredNumber_.store(number, std::memory_order_release);
    offeredText_.Offer(text);
}
