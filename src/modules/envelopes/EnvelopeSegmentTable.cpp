/*
 * Converts envelope text into records and finds the segments where an envelope holds and ends.
 * SetFromText always leaves at least the closing record, which the index clamp and the searches
 * rely on.
 */
#include "modules/envelopes/EnvelopeSegmentTable.h"

#include <algorithm>
#include <cmath>

namespace {

/// A level as the table holds it; one beyond the range of a float reads as 0.
float Sample(double value) noexcept {
    const auto single = static_cast<float>(value);
    return std::isfinite(single) ? single : 0.0f;
}

} // namespace

void EnvelopeSegmentTable::SetFromText(std::string_view text) noexcept {
    count_ = 0;
    EnvelopeText::Point previous{0.0, 0.0};
    EnvelopeText::Read(text, [this, &previous](const EnvelopeText::Point& point, bool sustain) {
        records_[static_cast<std::size_t>(count_++)] = {Sample(point.level), Sample(EnvelopeText::Rate(previous, point)),
                                                        sustain ? kSustainPoint : kOrdinary};
        previous = point;
    });
    // The last drawn point loses any sustain mark here, so Sustain then falls back to an earlier
    // mark or to End.
    if (count_ > 0) records_[static_cast<std::size_t>(count_ - 1)].kind = kLastPoint;
    records_[static_cast<std::size_t>(count_++)] = {0.0f, 10.0f, kLastPoint};
}

const EnvelopeSegment& EnvelopeSegmentTable::operator[](int index) const noexcept {
    // An index out of range gives the nearest record; count_ is at least 1, so the upper bound is
    // never negative.
    return records_[static_cast<std::size_t>(std::clamp(index, 0, count_ - 1))];
}

// Finds the last drawn point, which comes before the closing record; for a text without points it
// is the closing record, 0.
int EnvelopeSegmentTable::End() const noexcept {
    int k = 0;
    while (k < count_ - 1 && records_[static_cast<std::size_t>(k)].kind != kLastPoint) ++k;
    return k;
}

int EnvelopeSegmentTable::Sustain() const noexcept {
    const int end = End();
    // Searching backwards lets the latest of several sustain marks win: kinds 0, 1, 0, 2, 2 give
    // End 3 and Sustain 1.
    for (int k = end - 1; k >= 0; --k) {
        if (records_[static_cast<std::size_t>(k)].kind == kSustainPoint) return k;
    }
    return end;
}
