#include "modules/envelopes/EnvelopeSegmentTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

/// A decimal number as a patch writes it; what does not read as one counts as 0.
float ParseNumber(std::string_view text) noexcept {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() ? value : 0.0f;
}

} // namespace

void EnvelopeSegmentTable::SetFromText(std::string_view text) noexcept {
    if (text.empty()) text = kDefaultText;
    count_ = 0;
    float previousTime = 0.0f;
    float previousLevel = 0.0f;
    while (count_ < kMaxPoints) {
        const std::size_t open = text.find('(');
        const std::size_t comma = text.find(',', open == std::string_view::npos ? 0 : open);
        const std::size_t close = text.find(')');
        if (close == std::string_view::npos || close == 0 || open == std::string_view::npos ||
            comma == std::string_view::npos || comma > close || open > comma) {
            break;
        }
        const float time = ParseNumber(text.substr(open + 1, comma - open - 1));
        const float level = ParseNumber(text.substr(comma + 1, close - comma - 1));
        // Two points at the same time still give a finite, very steep slope.
        const float rate = std::fabs(level - previousLevel) / std::max(std::fabs(time - previousTime), 0.0001f);
        records_[static_cast<std::size_t>(count_++)] = {level, rate, text.front() == 'S' ? kSustainPoint : kOrdinary};
        previousTime = time;
        previousLevel = level;
        text.remove_prefix(close + 1);
    }
    if (count_ > 0) records_[static_cast<std::size_t>(count_ - 1)].kind = kLastPoint;
    records_[static_cast<std::size_t>(count_++)] = {0.0f, 10.0f, kLastPoint};
}

const EnvelopeSegment& EnvelopeSegmentTable::operator[](int index) const noexcept {
    return records_[static_cast<std::size_t>(std::clamp(index, 0, count_ - 1))];
}

int EnvelopeSegmentTable::End() const noexcept {
    int k = 0;
    while (k < count_ - 1 && records_[static_cast<std::size_t>(k)].kind != kLastPoint) ++k;
    return k;
}

int EnvelopeSegmentTable::Sustain() const noexcept {
    const int end = End();
    for (int k = end - 1; k >= 0; --k) {
        if (records_[static_cast<std::size_t>(k)].kind == kSustainPoint) return k;
    }
    return end;
}
