/*
 * Writes envelope points as text and computes ramp speeds.
 */
#include "document/model/EnvelopeText.h"

#include <algorithm>
#include <cmath>

std::string EnvelopeText::Write(std::span<const Point> points, int sustain) {
    std::string text;
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (static_cast<int>(k) == sustain) text += 'S';
        text += '(' + FormatFixedText(points[k].time) + ',' + FormatFixedText(points[k].level) + ')';
    }
    return text;
}

double EnvelopeText::Rate(const Point& from, const Point& to) noexcept {
    // The floor of 0.0001 s prevents division by zero: a jump from 0 to 1 gives 10000.
    return std::fabs(to.level - from.level) / std::max(std::fabs(to.time - from.time), 0.0001);
}
