#pragma once
// The adder placed where a voice's signal leaves the voice: it sums every voice and is never
// cloned, so the units it feeds stay single.

#include "engine/core/ug_adder.h"

/// An adder that is never cloned into the voices: placed after the modules of a voice, it sums
/// what all voices send through it, and the units it feeds stay single.
class ug_voice_combiner : public ug_adder {
public:
    ug_voice_combiner() { flags |= UGF_NEVER_POLYPHONIC; }
    ug_base* Create() override { return new ug_voice_combiner; }
};
