#pragma once
// The transfer curve of a waveshaper, made from the text its module stores: eleven points or a
// formula in x. The panel draws the curve with the same code the engine's table is filled by.

#include <string>
#include <string_view>
#include <vector>

class ULookup;

/// A waveshaper's transfer curve: 514 output samples, entry i for the input (i/512 - 0.5),
/// that is -5 V at entry 0, 0 V at 256 and +5 V at 512 (513 is a guard equal to 512). The
/// "WaveShaper" module stores it as a list of points, the "WaveShaper2" module as a formula.
class ShaperCurve {
public:
    static constexpr int kEntries = 514;
    static constexpr int kPointCount = 11;
    /// Longer formulas are cut to this length.
    static constexpr std::size_t kMaxFormulaLength = 200;
    /// The straight line: the output equals the input.
    static constexpr std::string_view kDefaultPoints =
        "(-5.0,-5.0)(-4.0,-4.0)(-3.0,-3.0)(-2.0,-2.0)(-1.0,-1.0)(0.0,0.0)(1.0,1.0)(2.0,2.0)(3.0,3.0)"
        "(4.0,4.0)(5.0,5.0)";
    static constexpr std::string_view kDefaultFormula = "5 * sin(x/PI)";

    /// A point of the curve in volts.
    struct Point {
        double x;
        double y;
    };

    /// Reads points "(x,y)" in volts. Reading stops at the first pair that is not closed and
    /// after kPointCount points; x is held within -5 .. +5 V. An empty text reads as the
    /// default points.
    static std::vector<Point> ParsePoints(std::string_view text);
    /// Writes points as the module stores them, one decimal each, whatever the process locale.
    static std::string FormatPoints(const std::vector<Point>& points);

    /// Fills a 514-entry table from points: straight lines from point to point, level before
    /// the first and after the last, and entry 512 continuing the slope of the last two below.
    static void FillFromPoints(ULookup& table, std::string_view text);
    /// Fills a 514-entry table with the formula's result (volts) for x at each entry's input
    /// volts, by a fresh evaluator. An entry where the formula fails, or gives no finite
    /// number, is 0 V. An empty formula stands for the default one.
    static void FillFromFormula(ULookup& table, std::string_view formula);

    /// The input in volts that entry `index` stands for.
    static double EntryVolts(int index) noexcept { return (index / 512.0 - 0.5) * 10.0; }
};
