#include "modules/tables/OscPitchLookup.h"

#include <cmath>

#include "engine/core/LookupTableRegistry.h"

const ULookup_Integer& OscPitchLookup::Obtain(const ug_base& unit) {
    const int rate = SampleRateKey(unit);
    ULookup_Integer* table = GetSharedIntegerLookup(unit, "osc pitch lookup", rate);
    if (!table->Filled()) {
        Fill(*table, rate);
        table->SetFilled(true);
    }
    return *table;
}

void OscPitchLookup::Fill(ULookup_Integer& table, int sampleRate) {
    table.SetSize(kEntries);
    const double rate = sampleRate > 0 ? sampleRate : 1.0;
    for (int i = 0; i < kEntries; ++i) {
        // The exponent is written as it always has been computed, so the rounded increments
        // stay the same to the last bit.
        const double octaves = (i * 0.0001953125 + 0.8) * 10.0 - 5.0;
        const double increment = std::floor(440.0 * std::pow(2.0, octaves) * 4294967296.0 / rate + 0.5);
        table.SetRawValue(i, increment < 4294967295.0 ? static_cast<std::uint32_t>(increment) : 0xFFFFFFFFu);
    }
}
