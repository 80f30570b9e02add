// Filling a waveshaper's curve table from its points and from its formula.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/LookupTable.h"
#include "modules/waveshapers/ShaperCurve.h"

namespace {

// The size is set before the entries are written. The 99 is far from any value these tests expect,
// so an entry that a fill skips stands out.
ULookup NewTable() {
    ULookup table;
    table.SetSize(ShaperCurve::kEntries);
    // Left over from an earlier curve: a fill must write every entry.
    for (int i = 0; i < ShaperCurve::kEntries; ++i) table.SetValue(i, 99.0f);
    return table;
}

ULookup FromPoints(const std::string& text) {
    ULookup table = NewTable();
    ShaperCurve::FillFromPoints(table, text);
    return table;
}

ULookup FromFormula(const std::string& text) {
    ULookup table = NewTable();
    ShaperCurve::FillFromFormula(table, text);
    return table;
}

TEST(ShaperCurve, DefaultPointsGiveTheIdentity) {
    // An empty text falls back to the default points. Entries hold a tenth of the volts, so the
    // straight line runs from -0.5 at entry 0 to 0.5 at entry 512.
    for (const std::string& text : {std::string(ShaperCurve::kDefaultPoints), std::string()}) {
        const ULookup table = FromPoints(text);
        for (int i = 0; i <= 512; ++i) {
            ASSERT_NEAR(table.GetValue(i), i / 512.0 - 0.5, 1e-6) << "entry " << i << " of '" << text << "'";
        }
        EXPECT_EQ(table.GetValue(513), table.GetValue(512)) << "the guard repeats the top";
    }
    EXPECT_EQ(ShaperCurve::FormatPoints(ShaperCurve::ParsePoints(ShaperCurve::kDefaultPoints)),
              ShaperCurve::kDefaultPoints);
}

TEST(ShaperCurve, AMovedPointBendsOnlyItsTwoSegments) {
    std::string text(ShaperCurve::kDefaultPoints);
    // 9 is the length of "(0.0,0.0)". If the default points lost that pair, find would return npos
    // and replace would throw.
    text.replace(text.find("(0.0,0.0)"), 9, "(0.0,2.0)");
    const ULookup table = FromPoints(text);
    EXPECT_NEAR(table.GetValue(256), 0.2, 1e-6);
    // Between (-1,-1) at entry 204.8 and (0,2) at 256, and between (0,2) and (1,1) at 307.2.
    EXPECT_NEAR(table.GetValue(230), 0.1 * (-1.0 + 3.0 * (230 - 204.8) / 51.2), 1e-6);
    // Entry 280 lies 24 entries past the moved point: 2 - 24 / 51.2 = 1.53125 V, stored as
    // 0.153125.
    EXPECT_NEAR(table.GetValue(280), 0.1 * (2.0 - (280 - 256) / 51.2), 1e-6);
    // 204 and 308 are the nearest entries outside the two bent segments, which span 204.8 to
    // 307.2.
    for (int i : {0, 100, 204, 308, 400, 511}) EXPECT_NEAR(table.GetValue(i), i / 512.0 - 0.5, 1e-6) << i;
}

TEST(ShaperCurve, TheTopEntryContinuesTheLastSlope) {
    const ULookup table = FromPoints("(-5.0,0.0)(4.0,0.0)(5.0,5.0)");
    // 4 V falls at entry 460.8, and from there the curve climbs 5 V in 51.2 entries. Entry 511 is
    // therefore at 5 * 50.2 / 51.2, about 4.902 V, stored as 0.4902.
    EXPECT_NEAR(table.GetValue(511), 0.1 * 5.0 * (511 - 460.8) / 51.2, 1e-6);
    // Entry 512 lies as far above 511 as 511 lies above 510, which brings it to 0.5 here.
    EXPECT_NEAR(table.GetValue(512), 2.0 * table.GetValue(511) - table.GetValue(510), 1e-6);
}

TEST(ShaperCurve, PointsFromAnywhereFillEveryEntry) {
    struct Case {
        const char* text;
        float first;
        float last;  // entry 511
    };
    const Case cases[] = {
        {"(0.0,3.0)", 0.3f, 0.3f},                       // one point: level everywhere
        {"(-2.0,1.0)(2.0,-1.0)", 0.1f, -0.1f},           // level beyond the ends
        {"(-9.0,1.0)(9.0,1.0)", 0.1f, 0.1f},             // inputs beyond 5 V held at the ends
        {"(5.0,2.0)(-5.0,-2.0)", -0.2f, -0.2f},          // backwards: the later point wins
        {"(1.0,1.0)(x", 0.1f, 0.1f},                     // reading stops at the broken pair
        {"garbage", 0.0f, 0.0f},                         // no point at all: the default line
        {"(0,1e300)(1,-1e300)", 0.0f, 0.0f},             // no float holds that: 0
    };
    for (const Case& c : cases) {
        const ULookup table = FromPoints(c.text);
        for (int i = 0; i < ShaperCurve::kEntries; ++i) {
            // Runs over the whole table, guard included. A 99 would be an entry the fill never
            // wrote.
            ASSERT_TRUE(std::isfinite(table.GetValue(i)) && table.GetValue(i) != 99.0f) << c.text << " entry " << i;
        }
        // The default line is not level, so this row is checked against -0.5 at entry 0 and its
        // own two numbers are not used.
        if (std::string(c.text) != "garbage") {
            EXPECT_NEAR(table.GetValue(0), c.first, 1e-6) << c.text;
            EXPECT_NEAR(table.GetValue(511), c.last, 1e-6) << c.text;
        } else {
            EXPECT_NEAR(table.GetValue(0), -0.5, 1e-6);
        }
    }
}

TEST(ShaperCurve, FormulaEntriesAreTheResultInVoltsTimesATenth) {
    const ULookup sine = FromFormula("5 * sin(x/PI)");
    for (int i = 0; i <= 512; ++i) {
        const double x = (i / 512.0 - 0.5) * 10.0;
        // Compared exactly, so the fill has to work in double, multiply by 0.1 and only then
        // narrow to float.
        ASSERT_EQ(sine.GetValue(i), static_cast<float>(5.0 * std::sin(x / 3.141592653589793) * 0.1)) << i;
    }
    EXPECT_EQ(FromFormula("").GetValue(100), sine.GetValue(100)) << "an empty formula is the default";

    const ULookup square = FromFormula("x ^ 2");
    // 25 * 0.1 = 2.5: results beyond 5 V are stored as they are, not clipped.
    EXPECT_EQ(square.GetValue(0), 2.5f) << "25 V at -5 V";
    EXPECT_EQ(square.GetValue(512), 2.5f);
    EXPECT_EQ(square.GetValue(513), 2.5f);
}

TEST(ShaperCurve, FormulaErrorsAndNonNumbersAreZero) {
    const ULookup inverse = FromFormula("1 / x");
    EXPECT_EQ(inverse.GetValue(256), 0.0f) << "division by zero at 0 V";
    // 1 / 5 V is 0.2 V, stored as 0.02.
    EXPECT_EQ(inverse.GetValue(512), static_cast<float>(0.1 / 5.0));
    // At entry 100 x is about -3.05, so sqrt gives NaN. At entry 400 x is 2.8125 and exp(281.25)
    // is about 1e122, which fits a double but not a float.
    const ULookup wild = FromFormula("sqrt(x) + exp(x * 100)");
    EXPECT_EQ(wild.GetValue(100), 0.0f) << "not a number below 0 V";
    EXPECT_EQ(wild.GetValue(400), 0.0f) << "beyond what a float holds";
    // Here x is 0.859375 and exp(85.9) is about 2e37, still within a float, so a large but valid
    // result is kept.
    const double x = ShaperCurve::EntryVolts(300);
    EXPECT_EQ(wild.GetValue(300), static_cast<float>((std::sqrt(x) + std::exp(x * 100)) * 0.1));
    // An unknown function fails at every entry, and the fill still writes 0 over the old 99.
    EXPECT_EQ(FromFormula("foo(x)").GetValue(400), 0.0f);
}

TEST(ShaperCurve, FormulasAreCutAtTwoHundredCharacters) {
    // "x" and 199 spaces make exactly 200 characters, so the "+" is the first one cut. Read in
    // full, the formula would give 6 V at the top, stored as 0.6.
    const std::string formula = "x" + std::string(199, ' ') + "+ 1";
    const ULookup table = FromFormula(formula);
    EXPECT_EQ(table.GetValue(512), 0.5f) << "x alone; the + 1 is cut off";
}

} // namespace
