#pragma once

class PatchBuilder;

/// A small polyphonic instrument with every path by which values reach the engine, for tests
/// and fuzzing of a host's calls: MIDI to a note source, oscillator, four-pole filter, multistage
/// envelope and amplifier in four voices; a slider on the cutoff, a list on the waveform, a
/// second slider straight to an output, a text entry, and a patch selector that makes the
/// controls keep 128 programs. Built into the builder's patch.
void BuildInstrumentPatch(PatchBuilder& patch);
