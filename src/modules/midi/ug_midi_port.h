#pragma once
// The "MIDI In" and "MIDI Out" modules: the engine's side of a MIDI device.

#include "engine/core/ug_base.h"
#include "engine/midi/midi_input.h"
#include "engine/midi/midi_output.h"

/// The engine's side of a MIDI input device. This system has no MIDI device driver (a host
/// brings MIDI in through the patch's own input), so "MIDI Data" stays empty and the unit
/// sleeps; patches that hold it load and play.
class ug_midi_in : public ug_base {
public:
    ug_base* Create() override { return new ug_midi_in; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;

private:
    midi_output out_;
};

/// The engine's side of a MIDI output device: it takes what reaches "MIDI In" and, with no
/// device in this system, lets it go.
class ug_midi_out : public ug_base {
public:
    ug_base* Create() override { return new ug_midi_out; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void Process(int count) noexcept override;

private:
    midi_input in_;
};
