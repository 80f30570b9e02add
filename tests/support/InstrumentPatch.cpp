/*
 * Wires one playable voice inside the builder's patch: MIDI from the patch's IO module becomes
 * pitch and gate, and the oscillator's sound runs through filter and amplifier back to that
 * module.
 */
#include "support/InstrumentPatch.h"

#include "support/PatchBuilder.h"

void BuildInstrumentPatch(PatchBuilder& patch) {
    CUG& io = *patch.Patch().IoModule();
    patch.Set(patch.Patch(), "Polyphony", "4");
    patch.Add("Patch Select", "Programs");
    CUG& notes = patch.Add("Midi to CV", "Notes");
    CUG& osc = patch.Add("Oscillator", "Osc");
    CUG& filter = patch.Add("Moog Filter", "Filter");
    CUG& shape = patch.Add("Multistage Env", "Shape");
    CUG& amp = patch.Add("VCA", "Amp");
    CUG& cutoff = patch.Add("Slider", "Cutoff");
    CUG& volume = patch.Add("Slider", "Volume");
    CUG& waveform = patch.Add("List Entry", "Waveform");
    patch.Add("Text Entry", "Name");
    // SpareOf looks for a hidden plug anew at each use, so no spare is held from one connection to
    // the next.
    SpareOf(io).Connect(*notes.FindPlug("MIDI In"));
    patch.Connect(notes, "Pitch", osc, "Pitch");
    patch.Connect(waveform, "Choice", osc, "Waveform");
    patch.Connect(osc, "Audio Out", filter, "Signal");
    patch.Connect(cutoff, "Signal Out", filter, "Pitch");
    patch.Connect(filter, "Output", amp, "Signal");
    patch.Connect(notes, "Gate", shape, "Gate");
    patch.Connect(shape, "Signal Out", amp, "Volume");
    amp.FindPlug("Output")->Connect(SpareOf(io));
    volume.FindPlug("Signal Out")->Connect(SpareOf(io));
}
