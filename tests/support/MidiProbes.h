#pragma once
// Units that stand at either end of a MIDI connection in unit tests: one the test writes
// messages into, one that keeps every message reaching it.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/ug_base.h"
#include "engine/midi/midi_input.h"
#include "engine/midi/midi_output.h"

/// Sends what the test writes into `out` (then call plug(0)->WakeReceivers()).
class MidiSource : public ug_base {
public:
    ug_base* Create() override { return new MidiSource; }
    void ListInterface(InterfaceObjectArray& list) override { list.Add(out, "Out", DR_OUT); }

    midi_output out;
};

/// Keeps every message that reaches it, with its time.
class MidiSink : public ug_base {
public:
    ug_base* Create() override { return new MidiSink; }
    void ListInterface(InterfaceObjectArray& list) override { list.Add(in, "In", DR_IN); }
    void Open() override {
        ug_base::Open();
        SetProcess(&MidiSink::SleepIfIdle);
    }
    void Process(int count) noexcept override {
        while (!in.Empty()) received.push_back(in.Read());
        ug_base::Process(count);
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> Received() const {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> list;
        for (const UMidiMessage& m : received) list.emplace_back(m.time, m.message);
        return list;
    }

    midi_input in;
    std::vector<UMidiMessage> received;
};
