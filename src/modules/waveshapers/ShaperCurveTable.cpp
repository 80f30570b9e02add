#include "modules/waveshapers/ShaperCurveTable.h"

#include "modules/waveshapers/ShaperCurve.h"

ShaperCurveTable::ShaperCurveTable() {
    for (ULookup& table : tables_) {
        table.SetSize(ShaperCurve::kEntries);
        for (int i = 0; i < ShaperCurve::kEntries; ++i) table.SetValue(i, 0.0f);
        table.SetFilled(true);
    }
}

void ShaperCurveTable::Publish(Fill fill, std::string_view text) {
    const std::lock_guard<std::mutex> lock(writers_);
    fill(tables_[static_cast<std::size_t>(writing_)], text);
    // Release: the audio thread that takes this table sees all of it.
    writing_ = waiting_.exchange(writing_ | kNewer, std::memory_order_acq_rel) & kIndex;
}
