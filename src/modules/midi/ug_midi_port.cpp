/*
 * Provides two device endpoints with no device behind them: the input unit writes nothing, and the
 * output unit empties its buffer in each block it runs.
 */
#include "modules/midi/ug_midi_port.h"

void ug_midi_in::ListInterface(InterfaceObjectArray& list) { list.Add(out_, "MIDI Data", DR_OUT); }

void ug_midi_in::Open() {
    ug_base::Open();
    SetProcess(&ug_midi_in::SleepIfIdle);
}

void ug_midi_out::ListInterface(InterfaceObjectArray& list) { list.Add(in_, "MIDI In", DR_IN, "0"); }

void ug_midi_out::Open() {
    ug_base::Open();
    SetProcess(&ug_midi_out::SleepIfIdle);
}

void ug_midi_out::Process(int count) noexcept {
    while (!in_.Empty()) {
        in_.Read();
    }
    ug_base::Process(count);
}
