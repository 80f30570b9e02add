#pragma once
// A unit that writes a burst of note-ons at the start of every block, for tests of what
// receivers do with more MIDI than they keep.
#include "engine/core/ug_base.h"
#include "engine/midi/midi_output.h"

class MidiBurst : public ug_base {
public:
    ug_base* Create() override { return new MidiBurst; }
    void ListInterface(InterfaceObjectArray& list) override { list.Add(out, "Out", DR_OUT); }
    void Open() override {
        ug_base::Open();
        SetProcess(&MidiBurst::Burst);
    }
    void Burst(int, int) noexcept {
        for (int i = 0; i < perBlock; ++i) out.Write(clock, UMidiMessage::Pack(0x90, i % 128, 100));
        plug(0)->WakeReceivers();
    }

    midi_output out;
    int perBlock = 100;
};
