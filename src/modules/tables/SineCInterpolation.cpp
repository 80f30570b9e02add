/*
 * Builds the interpolation kernel once and hands out the shared table. Obtain fills it on first
 * use; Fill computes the rows in double precision, then normalises them into the table.
 */
#include "modules/tables/SineCInterpolation.h"

#include <cmath>
#include <numbers>

#include "engine/core/LookupTableRegistry.h"

const ULookup& SineCInterpolation::Obtain(const ug_base& unit) {
    ULookup* table = GetSharedLookup(unit, "Sine-C Interpolation", -1);
    if (!table->Filled()) {
        Fill(*table);
        table->SetFilled(true);
    }
    return *table;
}

void SineCInterpolation::Fill(ULookup& table) {
    constexpr double pi = std::numbers::pi;
    double rows[kRows][kTaps] = {};
    for (int i = 0; i < kRows - 1; ++i) {
        for (int k = 0; k < kTaps; ++k) {
            // x runs from -4 to 3.96875. In row 0 the centre, x = 0, falls on k = 4 and is stored
            // at tap 3.
            const double x = k - 4 + i / 32.0;
            const double sinc = x == 0.0 ? 1.0 : std::sin(pi * x) / (pi * x);
            const double window = std::cos(pi * x / 8.0);
            // Taps are stored in reverse order.
            rows[i][kTaps - 1 - k] = sinc * window * window;
        }
    }
    // Equals the row for i = 32: its centre moves to tap 4, and tap 0 would be x = 4, where the
    // window is zero.
    rows[kRows - 1][0] = 0.0;
    for (int k = 1; k < kTaps; ++k) {
        rows[kRows - 1][k] = rows[0][k - 1];
    }
    table.SetSize(kEntries);
    // The rows take 33 * 8 = 264 entries; the other 56 stay zero.
    for (int i = 0; i < kEntries; ++i) {
        table.SetValue(i, 0.0f);
    }
    for (int i = 0; i < kRows; ++i) {
        double sum = 0.0;
        for (double tap : rows[i]) {
            sum += tap;
        }
        for (int k = 0; k < kTaps; ++k) {
            table.SetValue(i * kTaps + k, static_cast<float>(rows[i][k] / sum));
        }
    }
}
