#pragma once
// The gain laws of amplifiers, panners and cross-faders, tabulated once so that a running control
// costs a table step per sample instead of a call to pow, exp, sqrt or sin.

#include "engine/core/LookupTable.h"

class ug_base;

/// The gain laws of amplifiers, panners and cross-faders. Each law is tabulated once per
/// application over 0 to 10 V so that a running control costs a table step per sample instead
/// of a call to pow, exp, sqrt or sin; the exact formulas serve the table fill and volumes
/// above 10 V, which the tables do not cover.
class GainCurves {
public:
    enum Curve { Decibel, TruncatedExponential, EqualPower, SinEqualPower };
    static constexpr int kEntries = 514;

    static const char* Name(Curve curve) noexcept;
    static const ULookup& Obtain(const ug_base& unit, Curve curve);
    static void Fill(ULookup& table, Curve curve);

    /// 10 V is unity and every volt below it 10 dB less down to 2 V (-40 dB); below 2 V the
    /// fall is three times as steep, so 0 V gives -70 dB (10^-7) rather than silence.
    static double DecibelGain(double volume) noexcept;
    /// 1 at 10 V, 0 at 0 V, falling along a truncated exponential.
    static double ExponentialGain(double volume) noexcept;
    /// A law read from its table up to 10 V (negative volumes read the first entry) and
    /// computed exactly above, where the table ends.
    template <double (*Exact)(double) noexcept>
    static float Tabulated(const ULookup& table, float volume) noexcept {
        return volume > 1.0f ? static_cast<float>(Exact(volume)) : table.InterpolatedValue(volume);
    }
};
