#pragma once
// Turns the filters' pitch voltages into cutoffs, reading shared tables in the common case so that
// a running cutoff costs no call to pow or exp per sample.

#include "engine/core/LaneFloat.h"
#include "engine/core/LookupTable.h"

class ug_base;

/// How the filters turn a pitch voltage into a cutoff: 1 V per octave (5 V = 440 Hz) or 1 V
/// per kHz. For the common case, 1 V/octave and a pitch of 0 V or more, they read tables of 514
/// entries over 0 to 10 V (entry i at i * 10 / 512 volts), so a running cutoff costs a table
/// step per sample instead of a call to pow or exp; other pitches are computed exactly.
class FilterCutoff {
public:
    enum Scale : short { kOctave = 0, kKiloHertz = 1 };
    static constexpr int kEntries = 514;
    static constexpr float kTwoPi = 6.2831855f;
    /// The lowest cutoff, as a fraction of the sample rate, of the filters whose poles would
    /// reach the unit circle at 0 Hz (the all-pass and the equaliser).
    static constexpr double kLowestRatio = 1e-6;

    using EntryValue = double (*)(int entry, double rate);

    /// Whether a pitch is read from a table: 1 V/octave (any value but 1 V/kHz, so a damaged
    /// patch cannot pick a third scale) and not negative. A NaN reads the table, whose reads
    /// take it as 0 V, so it can never reach a coefficient.
    static bool ReadsTable(float pitch, short scale) noexcept {
        return scale != kKiloHertz && !(pitch < 0.0f);
    }
    /// The exact cutoff in Hz. A negative 1 V/kHz pitch is 0 Hz: there is no negative
    /// frequency, and 0 Hz is where the pitch was heading.
    static double Hertz(float pitch, short scale) noexcept;
    /// The cutoff of table entry i: 440 * 2^(i * 10 / 512 - 5) Hz.
    static double EntryHertz(int entry) noexcept;

    /// The shared table of this name, filled with value(i, rate) for i = 0..513 when it is new
    /// or, for a table that depends on the rate (`perRate`), when the rate has changed.
    static const ULookup& Obtain(const ug_base& unit, const char* name, bool perRate, EntryValue value);

    /// The table's InterpolatedValue for every lane, by the same operations in the same order,
    /// for filters that run several voices' clones side by side.
    static LaneFloat InterpolatedValues(const ULookup& table, LaneFloat x) noexcept {
        const LaneFloat h = LaneFloat(512.0f) * x.ClampedToUnit();
        int k[LaneFloat::kLanes];
        const LaneFloat fraction = h.Truncated(k);
        const float* t = table.Data();
        const LaneFloat first = LaneFloat::Gather([&](int l) { return t[k[l]]; });
        const LaneFloat second = LaneFloat::Gather([&](int l) { return t[k[l] + 1]; });
        return first + fraction * (second - first);
    }

    /// The angular cutoff 2 pi * min(fc, fs / 2) / fs by pitch ("ug_filter_sv Cutoff").
    static const ULookup& AngularTable(const ug_base& unit);
    /// 2 pi * fc / fs: from the table where it applies (limited to pi there), else computed.
    static float Angular(const ULookup& table, float pitch, short scale, float rate) noexcept;
};
