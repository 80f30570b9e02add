#pragma once
// Sample loops for stateless mixing routines, written over whole quads so that the compiler
// turns them into vector code.

#include "engine/core/ug_base.h"

// The loops of the mixing modules run over whole groups of four samples, so a stretch may write
// up to three samples past its end. A stretch that ends with the engine block writes them into
// the 8 spare floats every sample block has; any other is followed by a stretch of the same
// unit that starts where it ended and rewrites them before a receiver reads them.
// In exchange the compiler sees a trip count that is a multiple of the vector width and turns
// the loops into vector code at -O2, where its cost model refuses loops that need a scalar tail.
// The loop bodies are written out per quad: the compiler then vectorises the group of four
// directly, where a plain loop was left scalar in some callers.
// Only routines without state from sample to sample may use these helpers.

/// The number of samples a stretch of `count` samples covers in whole quads.
constexpr int QuadCount(int count) noexcept { return (count + 3) & ~3; }

/// out[i] = f(in[i]...) for the stretch. The buffers are distinct blocks (an output is never one
/// of the unit's own inputs), which the restrict qualifiers tell the compiler.
template <class F, class... In>
inline void MapSpan(float* __restrict out, int count, F f, const In* __restrict... in) noexcept {
    const int end = QuadCount(count);
    for (int i = 0; i < end; i += 4) {
        out[i] = f(in[i]...);
        out[i + 1] = f(in[i + 1]...);
        out[i + 2] = f(in[i + 2]...);
        out[i + 3] = f(in[i + 3]...);
    }
}

inline void FillSpan(float* __restrict out, int count, float value) noexcept {
    const int end = QuadCount(count);
    for (int i = 0; i < end; i += 4) {
        out[i] = value;
        out[i + 1] = value;
        out[i + 2] = value;
        out[i + 3] = value;
    }
}

inline void AccumulateSpan(float* __restrict out, int count, const float* __restrict in) noexcept {
    const int end = QuadCount(count);
    for (int i = 0; i < end; i += 4) {
        out[i] += in[i];
        out[i + 1] += in[i + 1];
        out[i + 2] += in[i + 2];
        out[i + 3] += in[i + 3];
    }
}

/// The tail of every static routine: after one engine block of the same value the unit's
/// buffers hold it everywhere, so it may leave the run list until an event wakes it.
inline void CountDownToSleep(ug_base& unit, int count) noexcept {
    unit.staticCountdown -= count;
    if (unit.staticCountdown <= 0) {
        unit.SetProcess(&ug_base::SleepIfIdle);
    }
}
