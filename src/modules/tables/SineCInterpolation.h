#pragma once
// The windowed-sinc kernel with which sample players read between samples.

#include "engine/core/LookupTable.h"

class ug_base;

/// The 8-tap windowed-sinc kernel with which sample players read between samples: 32 rows for
/// the fractional positions i/32 plus a 33rd row (the first one moved by a tap) so that
/// interpolating between rows never needs a special case. Each row sums to 1, so a constant
/// signal passes unchanged.
class SineCInterpolation {
public:
    static constexpr int kEntries = 320;
    static constexpr int kRows = 33;
    static constexpr int kTaps = 8;

    static const ULookup& Obtain(const ug_base& unit);
    static void Fill(ULookup& table);
};
