// The phase-distortion oscillator rendered in a small engine: the bent phase of each shape at
// the depths where its corners are known, the resonant window, alternating waves, the DC
// blocker, silence above the highest pitch, and inputs that are not numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "modules/filters/FilterRig.h"
#include "modules/oscillator/OscillatorWavetables.h"

namespace {

constexpr double kRate = 44100.0;
// 44.1 Hz at 1 V/kHz: a period of 1000 samples, to 0.2 ppm.
constexpr const char* kPitch = "0.0441";
constexpr double kIncrement = 4294968.0; // 44.1 * 2^32 / 44100 in float arithmetic, rounded

/// Corners (position in the cycle, phase in cycles) of a piecewise-linear phase.
using Corners = std::vector<std::pair<double, double>>;

double PhaseAt(const Corners& corners, double x) {
    for (std::size_t i = 1; i < corners.size(); ++i) {
        const auto [x0, y0] = corners[i - 1];
        const auto [x1, y1] = corners[i];
        if (x < x1) return x1 > x0 ? y0 + (x - x0) * (y1 - y0) / (x1 - x0) : y0;
    }
    return corners.back().second;
}

/// The peak of the sine the oscillator reads.
double SineLevel() {
    OscillatorWavetables::Prepare();
    const Uwavetable& sine = OscillatorWavetables::SineSet().front();
    double peak = 0.0;
    for (int i = 0; i < 512; ++i) peak = std::max(peak, std::abs(static_cast<double>(sine.GetValue(i))));
    return peak;
}

/// Plays the oscillator at a period of 1000 samples with the given settings (volts and list
/// values) and answers its output.
std::vector<float> Render(const std::vector<std::pair<const char*, std::string>>& settings, int samples) {
    FilterRig rig("Phase Dist Osc");
    rig.Set("Freq Scale", "1");
    rig.Set("Pitch", kPitch);
    for (const auto& [plug, value] : settings) rig.Set(plug, value);
    TestSink& out = rig.Watch("Audio Out");
    rig.Start();
    rig.Run(samples);
    out.samples.resize(static_cast<std::size_t>(samples));
    return out.samples;
}

/// The signal before the DC blocker: each output is the signal less the tracked offset, and
/// the offset then moves by the output times 2 sin(7 pi / rate).
std::vector<double> BeforeBlocker(const std::vector<float>& out) {
    const float k = static_cast<float>(2.0 * std::sin(7.0 * std::numbers::pi / kRate));
    std::vector<double> s(out.size());
    float dc = 0.0f;
    for (std::size_t n = 0; n < out.size(); ++n) {
        s[n] = static_cast<double>(out[n]) + dc;
        dc += out[n] * k;
    }
    return s;
}

/// Where sample n lies in its cycle, from the top 23 bits of the phase.
double PositionOf(std::size_t n) {
    const auto phase = static_cast<std::uint32_t>(static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(kIncrement));
    return static_cast<double>(phase >> 9) / 8388608.0;
}

struct ShapeCase {
    const char* name;
    const char* wave;
    const char* depth; // volts
    Corners corners;
};

class PhaseDistortionShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PhaseDistortionShape, ReadsTheSineThroughTheBentPhase) {
    const ShapeCase& c = GetParam();
    const std::vector<double> s = BeforeBlocker(Render({{"Wave1", c.wave}, {"Wave2", "-1"}, {"Modulation Depth", c.depth}}, 3000));
    const double level = SineLevel();
    for (std::size_t n = 0; n < s.size(); ++n) {
        const double expected = level * std::sin(2.0 * std::numbers::pi * PhaseAt(c.corners, PositionOf(n)));
        ASSERT_NEAR(s[n], expected, 2e-3 * level) << c.name << " at sample " << n;
    }
}

const Corners kPlain = {{0, 0}, {1, 1}};

INSTANTIATE_TEST_SUITE_P(
    Shapes, PhaseDistortionShape,
    ::testing::Values(ShapeCase{"SawAtNoDepth", "0", "0", kPlain},
                      ShapeCase{"SquareAtNoDepth", "1", "0", kPlain},
                      ShapeCase{"PulseAtNoDepth", "2", "0", kPlain},
                      ShapeCase{"SawPulseAtNoDepth", "4", "0", kPlain},
                      ShapeCase{"DoubleSineAtNoDepth", "3", "0", {{0, 0}, {1, 2}}},
                      ShapeCase{"NegativeDepthIsNone", "0", "-3", kPlain},
                      // The first half cycle takes 0.015 of the period.
                      ShapeCase{"SawAtFullDepth", "0", "9.7", {{0, 0}, {0.015, 0.5}, {1, 1}}},
                      ShapeCase{"DepthStopsAt97Percent", "0", "20", {{0, 0}, {0.015, 0.5}, {1, 1}}},
                      ShapeCase{"SquareAtHalfDepth", "1", "5",
                                {{0, 0}, {0.125, 0}, {0.375, 0.5}, {0.625, 0.5}, {0.875, 1}, {1, 1}}},
                      ShapeCase{"PulseAtHalfDepth", "2", "5", {{0, 0}, {0.25, 0}, {0.75, 1}, {1, 1}}}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

/// A faster sine, `speed` times the pitch, under a window given by its corners.
double Resonant(double x, double speed, const Corners& window) {
    const double w = PhaseAt(window, x);
    return SineLevel() * std::sin(2.0 * std::numbers::pi * x * speed) * w + 0.5 * (1.0 - w);
}

TEST(PhaseDistortion, Reso1RunsSixCyclesUnderAFallingWindowAndTheBlockerRemovesItsOffset) {
    const std::vector<float> out = Render({{"Wave1", "5"}, {"Wave2", "-1"}, {"Modulation Depth", "5"}}, 44100);
    const std::vector<double> s = BeforeBlocker(out);
    for (std::size_t n = 0; n < 3000; ++n) {
        ASSERT_NEAR(s[n], Resonant(PositionOf(n), 6.0, {{0, 1}, {1, 0}}), 2e-3) << n;
    }
    // The window leaves an offset of about a quarter; a second later the output has none.
    double before = 0.0;
    double after = 0.0;
    for (std::size_t n = 43000; n < 44000; ++n) {
        before += s[n] / 1000.0;
        after += out[n] / 1000.0;
    }
    EXPECT_GT(before, 0.2);
    EXPECT_NEAR(after, 0.0, 0.01);
}

TEST(PhaseDistortion, TwoWavesTakeTurnsCycleByCycleBeginningWithTheFirst) {
    const std::vector<double> s = BeforeBlocker(Render({{"Wave1", "0"}, {"Wave2", "6"}, {"Modulation Depth", "5"}}, 4000));
    const double level = SineLevel();
    const Corners saw = {{0, 0}, {0.25, 0.5}, {1, 1}};
    for (std::size_t n = 0; n < s.size(); ++n) {
        const double x = PositionOf(n);
        const double expected = (n / 1000) % 2 == 0 ? level * std::sin(2.0 * std::numbers::pi * PhaseAt(saw, x))
                                                     : Resonant(x, 6.0, {{0, 0}, {0.5, 1}, {1, 0}});
        ASSERT_NEAR(s[n], expected, 2e-3) << n;
    }
}

TEST(PhaseDistortion, APitchAboveTheHighestIncrementIsSilentUntilItFalls) {
    FilterRig rig("Phase Dist Osc");
    rig.Set("Modulation Depth", "5");
    // 12 V is 56 kHz: above anything the sine serves; 5 V is 440 Hz.
    std::vector<float> pitch(1280, 1.2f);
    std::fill(pitch.begin() + 640, pitch.end(), 0.5f);
    rig.Play("Pitch", pitch);
    TestSink& out = rig.Watch("Audio Out");
    rig.Start();
    rig.Run(1280);
    EXPECT_TRUE(std::all_of(out.samples.begin(), out.samples.begin() + 640, [](float v) { return v == 0.0f; }));
    EXPECT_GT(*std::max_element(out.samples.begin() + 640, out.samples.begin() + 1280), 0.2f);
}

TEST(PhaseDistortion, InputsThatAreNotNumbersGiveFiniteOutput) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const char* wave : {"0", "1", "3", "5", "7"}) {
        FilterRig rig("Phase Dist Osc");
        rig.Set("Wave1", wave);
        rig.Set("Wave2", "2");
        rig.Play("Pitch", {nan, inf, -inf, 1e30f, -1e30f, 0.5f, 0.5f, nan, 0.5f});
        rig.Play("Modulation Depth", {nan, 0.5f, inf, -inf, 1e30f, nan, 0.5f, 0.9f, nan});
        TestSink& out = rig.Watch("Audio Out");
        rig.Start();
        rig.Run(256);
        for (float v : out.samples) ASSERT_TRUE(std::isfinite(v)) << "wave " << wave;
    }
}

} // namespace
