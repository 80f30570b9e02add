// The multistage envelope's points as the panel edits them: reading and writing the stored
// text, the point limit, the selection across re-reads, and a host's decimal-comma locale.
#include <gtest/gtest.h>

#include <string>

#include "document/model/EnvelopePoints.h"
#include "document/model/EnvelopeText.h"
#include "support/CommaLocale.h"

namespace {

// The default points as Text() writes them, with six decimals for each number.
constexpr const char* kDefaultWritten = "(0.100000,1.000000)S(0.400000,0.800000)(1.000000,0.000000)";

// The empty text must give the same three points as the default text. S stands before the second
// point, so Sustain() is index 1.
TEST(EnvelopePoints, TheDefaultTextReadsAsThreePointsHoldingAtTheSecondAndWritesBackWithSixDecimals) {
    for (const char* text : {"(0.1,1.0)S(0.4,0.8)(1.0,0.0)", ""}) {
        SCOPED_TRACE(text);
        EnvelopePoints points;
        points.Follow(text);
        ASSERT_EQ(points.Points().size(), 3u);
        EXPECT_DOUBLE_EQ(points.Points()[1].time, 0.4);
        EXPECT_DOUBLE_EQ(points.Points()[1].level, 0.8);
        EXPECT_EQ(points.Sustain(), 1);
        EXPECT_EQ(points.Text(), kDefaultWritten);
    }
}

// In the first case S precedes a point that is never closed, so no sustain point is set and the
// result is -1. In the third a stray bracket at the start ends the reading before any point, and
// its last level is not compared.
TEST(EnvelopePoints, ReadsWhatTheTextHolds) {
    struct Case {
        const char* text;
        std::size_t count;
        int sustain;
        double lastLevel;
    };
    const Case cases[] = {
        // A point left open ends the reading; the points before it stay.
        {"(0.1,1.0)S(0.2", 1, -1, 1.0},
        {"S(0.1,0.5)(0.2,0.7)(0.3", 2, 0, 0.7},
        {")(0.1,1.0)", 0, -1, 0.0},
        // Blanks and a plus sign around numbers are read; what is not a number reads as 0.
        {"( 0.5 , +0.25 )(x,y)", 2, -1, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EnvelopePoints points;
        points.Follow(c.text);
        ASSERT_EQ(points.Points().size(), c.count);
        EXPECT_EQ(points.Sustain(), c.sustain);
        // back() on an empty list would be undefined behaviour.
        if (c.count > 0) {
            EXPECT_DOUBLE_EQ(points.Points().back().level, c.lastLevel);
        }
    }
}

// Segment 0 starts at time 0 and level 0, so its rate is 0.5 / 0.5 = 1. Segment 1 has no time step
// and falls back to 0.0001, giving 5000; the level falls there, yet the rate is positive. Index 3
// is past the last point and gives 0.
TEST(EnvelopePoints, TheRateOfASegmentIsItsLevelChangeOverItsTimeStepOfAtLeastATenThousandth) {
    EnvelopePoints points;
    points.Follow("(0.5,0.5)(0.5,0.0)(1.5,1.0)");
    EXPECT_DOUBLE_EQ(points.Rate(0), 1.0) << "from time 0, level 0";
    EXPECT_NEAR(points.Rate(1), 0.5 / 0.0001, 1e-6) << "two points at one time";
    EXPECT_DOUBLE_EQ(points.Rate(2), 1.0);
    EXPECT_EQ(points.Rate(3), 0.0);
}

TEST(EnvelopePoints, ATextWithMorePointsThanTheEngineTakesKeepsTheFirstOnesAndNoInsertGoesBeyond) {
    std::string text;
    // Each point's time is its own index, so the last time kept shows that the surplus was cut
    // from the end.
    for (int i = 0; i < EnvelopeText::kMaxPoints + 40; ++i) text += "(" + std::to_string(i) + ",0.5)";
    EnvelopePoints points;
    points.Follow(text);
    ASSERT_EQ(points.Points().size(), static_cast<std::size_t>(EnvelopeText::kMaxPoints));
    EXPECT_DOUBLE_EQ(points.Points().back().time, EnvelopeText::kMaxPoints - 1);
    // Point 10 exists, so the refused insert is due to the limit and not to a missing selection.
    points.Select(10);
    EXPECT_FALSE(points.InsertBeforeSelected());
    EXPECT_EQ(points.Points().size(), static_cast<std::size_t>(EnvelopeText::kMaxPoints));
}

// Index 2 still exists in the list of four points and stays selected, although the point there is
// a different one. The list of two ends at index 1, so the selection is dropped to -1.
TEST(EnvelopePoints, TheSelectionKeepsItsIndexWhileTheNewListIsThatLong) {
    EnvelopePoints points;
    points.Follow("(0.1,1.0)S(0.4,0.8)(1.0,0.0)");
    points.Select(2);
    points.Follow("(0.2,1.0)(0.3,0.5)(0.9,0.2)(1.0,0.0)");
    EXPECT_EQ(points.Selected(), 2);
    points.Follow("(0.2,1.0)(0.3,0.5)");
    EXPECT_EQ(points.Selected(), -1);
    points.Select(7);
    EXPECT_EQ(points.Selected(), -1) << "no such point";
}

// Deleting the last point would leave an empty text, which reads back as the three default points.
TEST(EnvelopePoints, TheOnlyPointIsNotDeletedSinceAnEmptyTextStandsForTheDefault) {
    EnvelopePoints points;
    points.Follow("(0.3,0.6)");
    points.Select(0);
    EXPECT_FALSE(points.DeleteSelected());
    EXPECT_EQ(points.Text(), "(0.300000,0.600000)");
}

// The comma separates time from level, so numbers must use a point whatever the locale says.
// Conversions that follow the locale would stop at the point and read 0.25 as 0, or write a second
// comma into the pair.
TEST(EnvelopePoints, ReadsAndWritesDecimalPointsUnderALocaleWithADecimalComma) {
    const CommaLocale comma;
    // Skipped rather than failed, since the outcome depends on the locales installed on the
    // machine.
    if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma installed";
    EnvelopePoints points;
    points.Follow("(0.25,0.5)S(0.75,0.125)");
    ASSERT_EQ(points.Points().size(), 2u);
    EXPECT_DOUBLE_EQ(points.Points()[0].time, 0.25);
    EXPECT_DOUBLE_EQ(points.Points()[1].level, 0.125);
    EXPECT_EQ(points.Text(), "(0.250000,0.500000)S(0.750000,0.125000)");
}

}  // namespace
