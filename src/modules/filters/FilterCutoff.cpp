/*
 * Turns a pitch, where 1.0 stands for 10 V, into a cutoff in Hz or in radians per sample. A filter
 * fetches its shared table through Obtain before it runs and then passes it to Angular, which
 * computes through Hertz whatever the table does not cover.
 */
#include "modules/filters/FilterCutoff.h"

#include <algorithm>
#include <cmath>

#include "engine/core/LookupTableRegistry.h"

double FilterCutoff::Hertz(float pitch, short scale) noexcept {
    if (scale == kKiloHertz) {
        const double hertz = 10000.0 * pitch;
        return hertz > 0.0 ? hertz : 0.0;
    }
    return 440.0 * std::exp2(10.0 * pitch - 5.0);
}

double FilterCutoff::EntryHertz(int entry) noexcept {
    return 440.0 * std::exp2(entry * 10.0 / 512.0 - 5.0);
}

const ULookup& FilterCutoff::Obtain(const ug_base& unit, const char* name, bool perRate, EntryValue value) {
    const int rate = SampleRateKey(unit);
    ULookup* table = GetSharedLookup(unit, name, perRate ? rate : -1);
    if (!table->Filled()) {
        // Entry 513 lies past 10 V: interpolation at index 512 also reads the entry after it.
        table->SetSize(kEntries);
        const double fs = rate > 0 ? rate : 1.0;
        for (int i = 0; i < kEntries; ++i) {
            table->SetValue(i, static_cast<float>(value(i, fs)));
        }
        table->SetFilled(true);
    }
    return *table;
}

const ULookup& FilterCutoff::AngularTable(const ug_base& unit) {
    return Obtain(unit, "ug_filter_sv Cutoff", true, [](int i, double fs) {
        return kTwoPi * std::min(EntryHertz(i), fs * 0.5) / fs;
    });
}

float FilterCutoff::Angular(const ULookup& table, float pitch, short scale, float rate) noexcept {
    if (ReadsTable(pitch, scale)) {
        return table.InterpolatedValue(pitch);
    }
    // Unlike the table's entries, this result is not limited to pi, so a caller that needs the
    // limit applies it.
    return static_cast<float>(kTwoPi * Hertz(pitch, scale) / rate);
}
