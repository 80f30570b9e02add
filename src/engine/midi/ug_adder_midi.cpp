/*
 * Merges the messages waiting at its MIDI inputs into one output ring. Each Process call drains
 * the inputs, taking the earliest waiting message each time, then wakes the receivers if anything
 * moved or switches to SleepIfIdle if nothing did.
 */
#include "engine/midi/ug_adder_midi.h"

#include "engine/events/SampleTime.h"

void ug_adder_midi::ListInterface(InterfaceObjectArray& list) {
    list.Add(out_, "Out", DR_OUT);
    list.AddUnbound(DT_MIDI, "In", DR_IN, "", "", IO_MULTI_INPUT);
}

void ug_adder_midi::SetupBuffers() {
    inputs_ = plug(1)->BindInputArray<InputArray_Midi2>();
    ug_base::SetupBuffers();
}

void ug_adder_midi::Open() {
    ug_base::Open();
    SetProcess(&ug_adder_midi::SleepIfIdle);
}

void ug_adder_midi::Process(int count) noexcept {
    bool moved = false;
    for (;;) {
        // The earliest message of all inputs; of equal times the later connection's first.
        midi_input* earliest = nullptr;
        for (int i = 0; i < inputs_->Count(); ++i) {
            const UMidiMessage* next = inputs_->Entry(i).Peek();
            // Comparing only the next message of each input relies on each input being in time
            // order itself. With 10, 5 and 5 waiting, the third input is read first.
            if (next && (!earliest || !TimeBefore(earliest->Peek()->time, next->time))) {
                earliest = &inputs_->Entry(i);
            }
        }
        if (!earliest) {
            break;
        }
        const UMidiMessage message = earliest->Read();
        out_.Write(message.time, message.message);
        moved = true;
    }
    if (moved) {
        plug(0)->WakeReceivers();
    } else {
        SetProcess(&ug_adder_midi::SleepIfIdle);
    }
    ug_base::Process(count);
}
