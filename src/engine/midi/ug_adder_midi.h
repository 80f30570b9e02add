#pragma once
// The adder the engine inserts in front of a MIDI input with more than one source, merging the
// streams in time order.

#include "engine/core/BaseInputArray.h"
#include "engine/midi/midi_output.h"
#include "engine/core/ug_base.h"

/// Merges any number of MIDI connections into one stream in time order. The engine puts one in
/// front of a MIDI input that gets a second source.
class ug_adder_midi : public ug_base {
public:
    ug_base* Create() override { return new ug_adder_midi; }
    void ListInterface(InterfaceObjectArray& list) override;
    void SetupBuffers() override;
    void Open() override;
    void Process(int count) noexcept override;

private:
    midi_output out_;
    InputArray_Midi2* inputs_ = nullptr;
};
