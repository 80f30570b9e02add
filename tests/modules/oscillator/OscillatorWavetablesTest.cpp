// The band-limited table sets: which harmonics each table holds, the increments it serves, and
// that nothing above its top harmonic leaks in.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "modules/oscillator/OscillatorWavetables.h"

namespace {

/// Amplitude of harmonic h in one 512-point cycle of the table.
double HarmonicAmplitude(const Uwavetable& table, int h) {
    // Correlating with both cosine and sine makes the result independent of the harmonic's phase
    // in the table. A pure harmonic of amplitude A sums to A * 512 / 2, hence the division by 256.
    // That scale holds for h from 1 to 255.
    double re = 0, im = 0;
    for (int v = 0; v < 512; ++v) {
        const double angle = 2 * std::numbers::pi * h * v / 512;
        re += table.GetValue(v) * std::cos(angle);
        im += table.GetValue(v) * std::sin(angle);
    }
    return std::hypot(re, im) / 256;
}

// The increment at which a harmonic lies two semitones below Nyquist. A cycle is 2^32, so harmonic
// h reaches half the sample rate at 2^31 / h, and 2^(-1/6) = 0.891 lowers that. Harmonic 1 gives
// about 1.913e9, harmonic 2 half as much.
std::uint32_t TopIncrement(int harmonic) {
    return static_cast<std::uint32_t>(std::floor(2147483648.0 * std::pow(2.0, -1.0 / 6.0) / harmonic));
}

struct SetCase {
    int type;
    bool smoothing;
    std::vector<int> topHarmonics; // richest first
};

class WavetableSets : public ::testing::TestWithParam<SetCase> {};

TEST_P(WavetableSets, EachTableHoldsItsHarmonicsAndServesTheIncrementsBelowTheirAlias) {
    const SetCase& c = GetParam();
    OscillatorWavetables::Set set;
    OscillatorWavetables::Build(set, c.type, c.smoothing);
    ASSERT_EQ(set.size(), c.topHarmonics.size());
    for (std::size_t t = 0; t < set.size(); ++t) {
        const Uwavetable& table = set[t];
        const int top = c.topHarmonics[t];
        EXPECT_EQ(table.Size(), 514);
        // The point after the cycle repeats its first sample, so interpolation past sample 511
        // needs no wrap.
        EXPECT_NEAR(table.GetValue(512), table.GetValue(0), 1e-6);
        EXPECT_EQ(table.highIncrement, TopIncrement(top)) << "table " << t;
        if (t == 0) {
            EXPECT_EQ(table.switchThreshold, 0u);
            EXPECT_EQ(table.lowIncrement, 0u);
        } else {
            // A table takes over where the richer one before it ends, yet stays valid one semitone
            // (a factor of 0.944) lower, so neighbouring ranges overlap.
            EXPECT_EQ(table.switchThreshold, set[t - 1].highIncrement);
            EXPECT_EQ(table.lowIncrement,
                      static_cast<std::uint32_t>(std::floor(table.switchThreshold * std::pow(2.0, -1.0 / 12.0))));
        }
        // (Harmonic 256 sits on the table's own Nyquist point, where every sample is 0.)
        if (top < 256) {
            EXPECT_GT(HarmonicAmplitude(table, top), 1e-6) << "table " << t;
        }
        // Every seventh harmonic is a sample of the range: a top of 1 tests 2, 9, 16 and so on up
        // to 254. With a top of 255 or 256 nothing is left to test.
        for (int h = top + 1; h < 256; h += 7) {
            EXPECT_LT(HarmonicAmplitude(table, h), 1e-7) << "table " << t << " harmonic " << h;
        }
    }
}

// The triangle's tops are all odd because a triangle has no even harmonics, and an even top would
// fail the check that it is present.
INSTANTIATE_TEST_SUITE_P(
    Types, WavetableSets,
    ::testing::Values(
        SetCase{OscillatorWavetables::kSine, true, {1}},
        SetCase{OscillatorWavetables::kSaw, true, {256, 210, 148, 104, 73, 51, 36, 25, 17, 12, 8, 5, 3, 2, 1}},
        SetCase{OscillatorWavetables::kSaw, false, {256, 210, 148, 104, 73, 51, 36, 25, 17, 12, 8, 5, 3, 2, 1}},
        SetCase{OscillatorWavetables::kTriangle, false,
                {255, 231, 163, 115, 81, 57, 39, 27, 19, 13, 9, 5, 3, 1}}));

TEST(OscillatorWavetables, WavesSpanFiveVoltsAndSmoothingRollsOffTheTop) {
    OscillatorWavetables::Prepare();
    const Uwavetable& sine = OscillatorWavetables::SineSet().front();
    // Sample 128 is a quarter cycle, the sine's peak. Table values are tenths of a volt, so 0.5 is
    // 5 V.
    EXPECT_FLOAT_EQ(sine.GetValue(128), 0.5f);
    const Uwavetable& plain = OscillatorWavetables::PlainSawSet()[4]; // 73 harmonics
    const Uwavetable& smooth = OscillatorWavetables::SmoothSawSet()[4];
    // The saw rises from -5 V to +5 V: negative early in the cycle, positive late.
    EXPECT_LT(plain.GetValue(64), -0.3f);
    // Seven eighths into the cycle an ideal saw is at -0.5 + 0.875 = 0.375.
    EXPECT_GT(plain.GetValue(448), 0.3f);
    EXPECT_NEAR(HarmonicAmplitude(plain, 1), 0.32, 1e-4);
    EXPECT_NEAR(HarmonicAmplitude(smooth, 1), 0.32, 1e-4);
    EXPECT_LT(HarmonicAmplitude(smooth, 70), 0.1 * HarmonicAmplitude(plain, 70));
    // A triangle of peak 0.5 has a fundamental of 4 / pi^2 = 0.405, and its odd harmonics fall
    // with the square of their number.
    EXPECT_NEAR(HarmonicAmplitude(OscillatorWavetables::TriangleSet()[0], 3), 0.405 / 9, 1e-5);

    const Uwavetable& silent = OscillatorWavetables::Silent();
    // Silence begins exactly where the sine's range ends and runs to the largest 32-bit increment,
    // so no pitch is left without a table.
    EXPECT_EQ(silent.lowIncrement, sine.highIncrement);
    EXPECT_EQ(silent.highIncrement, 0xFFFFFFFFu);
    for (int v = 0; v < 514; ++v) EXPECT_EQ(silent.GetValue(v), 0.0f);
}

} // namespace
