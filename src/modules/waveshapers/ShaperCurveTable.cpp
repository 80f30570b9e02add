/*
 * Starts each buffer of a waveshaper's curve as 514 zero entries, then fills the writing buffer
 * and hands it over, one writer at a time.
 */
#include "modules/waveshapers/ShaperCurveTable.h"

#include "modules/waveshapers/ShaperCurve.h"

ShaperCurveTable::ShaperCurveTable() {
    for (ULookup& table : tables_.All()) {
        table.SetSize(ShaperCurve::kEntries);
        for (int i = 0; i < ShaperCurve::kEntries; ++i) table.SetValue(i, 0.0f);
        table.SetFilled(true);
    }
}

void ShaperCurveTable::Publish(Fill fill, std::string_view text) {
    const std::lock_guard<std::mutex> lock(writers_);
    fill(tables_.Writing(), text);
    tables_.Publish();
}
