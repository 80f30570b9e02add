#pragma once

// Public API
//   class ug_voice_combiner : public ug_adder       // "Voice Combiner": an adder never cloned

#include "engine/core/ug_adder.h"

/// An adder that is never cloned into the voices: placed after the modules of a voice, it sums
/// what all voices send through it, and the units it feeds stay single.
class ug_voice_combiner : public ug_adder {
public:
    ug_voice_combiner() { flags |= UGF_NEVER_POLYPHONIC; }
    ug_base* Create() override { return new ug_voice_combiner; }
};
