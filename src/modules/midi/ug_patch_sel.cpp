/*
 * Filters incoming MIDI down to new program numbers. Each one goes out at once through
 * SendProgramChange, and reaches the document through the atomic selected_ once the queued refresh
 * runs. A user-interface notification can send the current program again without selecting
 * anything.
 */
#include "modules/midi/ug_patch_sel.h"

#include "engine/midi/MidiChannelList.h"
#include "engine/voices/ug_container.h"

void ug_patch_sel::ListInterface(InterfaceObjectArray& list) {
    ListChannelAndInput(list, "MIDI Channel");
    list.Add(out_, "MIDI Out", DR_OUT, "", "", 0, "Transmits MIDI Program change messages");
}

void ug_patch_sel::Open() {
    ug_base::Open();
    SetProcess(&ug_patch_sel::SleepIfIdle);
}

void ug_patch_sel::Process(int count) noexcept {
    if (midiIn.Empty()) {
        SetProcess(&ug_patch_sel::SleepIfIdle);
    }
    ug_midi_device::Process(count);
}

void ug_patch_sel::OnMidi(std::uint32_t, std::uint32_t message) noexcept {
    if ((message & 0xF0) != 0xC0) {
        return;
    }
    // The program number is the second byte: 0x05C0 gives program 5.
    const auto program = static_cast<std::uint16_t>(message >> 8 & 0xFF);
    if (program > 127 || program == program_) {
        return; // not a program number, or the one selected already
    }
    program_ = program;
    // Stored before the refresh is queued, with release order to match the acquire in
    // SelectedProgram, so the reader finds the new number.
    selected_.store(program, std::memory_order_release);
    SendProgramChange();
    QueueDocumentRefresh();
}

void ug_patch_sel::HandleUINotify(int code, int value) noexcept {
    if (code == kSendProgramChange) {
        SendProgramChange();
    } else {
        ug_base::HandleUINotify(code, value);
    }
}

void ug_patch_sel::SendProgramChange() noexcept {
    // program_ starts at 0xFFFF, so a request that comes before the first program change sends
    // nothing.
    if ((flags & UGF_OPEN) == 0 || program_ > 127) {
        return;
    }
    out_.Write(clock, UMidiMessage::Pack(0xC0 | SendingChannel(channel), program_, 0));
    plug(2)->TransmitState(clock, ST_ONE_OFF);
    plug(2)->WakeReceivers();
    if (container) {
        container->ProgramChangeToVoices(patchOwner, program_);
    }
}
