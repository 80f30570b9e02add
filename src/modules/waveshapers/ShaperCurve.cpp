#include "modules/waveshapers/ShaperCurve.h"

#include <algorithm>
#include <cmath>

#include "document/parameters/NumberText.h"
#include "engine/core/LookupTable.h"
#include "modules/waveshapers/Evaluator.h"

namespace {

/// Table position of a point's input volts.
double Position(double volts) noexcept { return (volts + 5.0) * 51.2; }

/// The first entry at or after a table position, within 0 .. 512.
int FirstEntryFrom(double position) noexcept { return static_cast<int>(std::clamp(std::ceil(position), 0.0, 512.0)); }

/// A table entry as a float. Not a number or infinite would stay in every filter and delay it
/// reached, so such an entry is 0.
float FiniteSample(double sample) noexcept {
    const auto single = static_cast<float>(sample);
    return std::isfinite(single) ? single : 0.0f;
}

/// Entry 512 continues the slope below it; the guard repeats it so that reading exactly +5 V
/// interpolates toward a finite value.
void FinishTop(ULookup& table) noexcept {
    table.SetValue(512, FiniteSample(2.0 * table.GetValue(511) - table.GetValue(510)));
    table.SetValue(513, table.GetValue(512));
}

} // namespace

std::vector<ShaperCurve::Point> ShaperCurve::ParsePoints(std::string_view text) {
    if (TrimBlanks(text).empty()) text = kDefaultPoints;
    std::vector<Point> points;
    while (static_cast<int>(points.size()) < kPointCount) {
        const std::size_t open = text.find('(');
        if (open == std::string_view::npos) break;
        const std::size_t comma = text.find(',', open);
        const std::size_t close = text.find(')', open);
        if (comma == std::string_view::npos || close == std::string_view::npos || comma > close) break;
        const double x = ParseDoubleText(text.substr(open + 1, comma - open - 1));
        const double y = ParseDoubleText(text.substr(comma + 1, close - comma - 1));
        points.push_back({std::clamp(x, -5.0, 5.0), y});
        text.remove_prefix(close + 1);
    }
    return points;
}

std::string ShaperCurve::FormatPoints(const std::vector<Point>& points) {
    std::string text;
    for (const Point& point : points) {
        text += '(' + FormatFixedText(point.x, 1) + ',' + FormatFixedText(point.y, 1) + ')';
    }
    return text;
}

void ShaperCurve::FillFromPoints(ULookup& table, std::string_view text) {
    std::vector<Point> points = ParsePoints(text);
    if (points.empty()) points = ParsePoints(kDefaultPoints);
    const auto level = [&table](int index, double volts) { table.SetValue(index, FiniteSample(volts * 0.1)); };
    // Level before the first point and after the last; between them each entry lies on a line
    // between two neighbouring points (a later line wins where points go backwards).
    for (int i = 0; i < FirstEntryFrom(Position(points.front().x)); ++i) level(i, points.front().y);
    for (int i = FirstEntryFrom(Position(points.back().x)); i < 512; ++i) level(i, points.back().y);
    for (std::size_t k = 1; k < points.size(); ++k) {
        const Point& from = points[k - 1];
        const Point& to = points[k];
        const double start = Position(from.x);
        const double end = Position(to.x);
        for (int i = FirstEntryFrom(start); i < std::min(end, 512.0); ++i) {
            level(i, from.y + (to.y - from.y) * (i - start) / (end - start));
        }
    }
    FinishTop(table);
}

void ShaperCurve::FillFromFormula(ULookup& table, std::string_view formula) {
    formula = formula.substr(0, kMaxFormulaLength);
    if (TrimBlanks(formula).empty()) formula = kDefaultFormula;
    Evaluator evaluator;
    for (int i = 0; i <= 512; ++i) {
        evaluator.SetVariable("x", EntryVolts(i));
        table.SetValue(i, FiniteSample(evaluator.Evaluate(formula).value * 0.1));
    }
    table.SetValue(513, table.GetValue(512));
}
