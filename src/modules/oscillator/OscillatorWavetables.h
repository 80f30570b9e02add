#pragma once
// The band-limited wavetable sets every oscillator plays from, built once per process and then
// only read.

#include <vector>

#include "modules/tables/Uwavetable.h"

/// The band-limited tables every oscillator of the process plays from: per waveform family a
/// set of cycles with fewer and fewer harmonics, so that for any pitch there is a table whose
/// top harmonic stays below about 0.89 of the Nyquist frequency, plus a silent table for pitches
/// too high for any of them. Increments are fractions of a cycle per sample, so the sets do not
/// depend on the sample rate: they are built once and then only read, and an engine at another
/// rate can never pull them from under one that is running.
class OscillatorWavetables {
public:
    using Set = std::vector<Uwavetable>;
    enum Type { kSine = 0, kSaw = 2, kTriangle = 5 };
    static constexpr int kEntries = 514;

    /// Builds the sine, saw and triangle sets and the silent table unless they exist (any
    /// thread).
    static void Prepare();

    static const Set& SineSet() noexcept { return sine_; }
    static const Set& SmoothSawSet() noexcept { return smoothSaw_; }
    static const Set& PlainSawSet() noexcept { return plainSaw_; }
    static const Set& TriangleSet() noexcept { return triangle_; }
    static const Uwavetable& Silent() noexcept { return silent_; }

    /// Replaces the set's tables by those of a waveform type, richest first. With smoothing,
    /// each table's upper harmonics are rolled off so its edges ring less.
    static void Build(Set& set, int type, bool smoothing);

private:
    static void BuildAll();

    static inline Set sine_;
    static inline Set smoothSaw_;
    static inline Set plainSaw_;
    static inline Set triangle_;
    static inline Uwavetable silent_;
};
