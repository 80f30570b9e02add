#pragma once
// The "GenProg" and "GenProg Trigger" modules: a patch-programming tool that compares a synth
// with its clone, and the unit that plays both.

#include "engine/core/ug_base.h"
#include "engine/midi/midi_output.h"

/// A patch-programming tool that listens to an original synth and a clone of it. It programs
/// nothing in this version: patches that hold it load, keep its settings and play, and when it
/// opens it says what a patch would lack for it to work (a synth on "Clone", a "GenProg
/// Trigger" to play the two).
class ug_genprog : public ug_base {
public:
    enum Plug { kOriginal, kClone, kMode };

    ug_base* Create() override { return new ug_genprog; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;

private:
    /// Whether a "GenProg Trigger" is anywhere in the engine.
    bool EngineHasTrigger() const;

    float* original_ = nullptr;
    float* clone_ = nullptr;
    short mode_ = 0;
};

/// The two MIDI outputs through which the programming tool would play the original synth and
/// its clone; it sends nothing in this version.
class ug_genprog_trigger : public ug_base {
public:
    ug_base* Create() override { return new ug_genprog_trigger; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;

private:
    midi_output toOriginal_;
    midi_output toClone_;
};
