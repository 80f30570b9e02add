// The delay lines: where an impulse comes out for each time and modulation, feedback, the
// interpolated read, and inputs far outside their ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "modules/delay/ug_delay.h"
#include "modules/filters/FilterRig.h"

namespace {

/// The sample times at which the recorded signal is not zero.
std::vector<std::size_t> Echoes(const std::vector<float>& samples) {
    std::vector<std::size_t> at;
    for (std::size_t n = 0; n < samples.size(); ++n) {
        if (samples[n] != 0.0f) at.push_back(n);
    }
    return at;
}

/// One delay of a registered type, fed one impulse at time 0, its modulation at the type's
/// default (which a patch would give it: the rig leaves unconnected inputs at 0).
struct DelayRig : FilterRig {
    explicit DelayRig(const std::string& type, bool defaultModulation = true) : FilterRig(type) {
        Play("Signal In", {1.0f});
        if (defaultModulation) Set("Modulation", type == "Delay" ? "5" : "10");
    }
};

struct ImpulseCase {
    const char* type;
    const char* time;       // "Delay Time (secs)", or empty for the default
    const char* modulation; // "Modulation" volts, or empty for the default
    std::size_t delay;
};

class DelayImpulse : public ::testing::TestWithParam<ImpulseCase> {};

TEST_P(DelayImpulse, ComesOutAfterExactlyTheSetNumberOfSamples) {
    const ImpulseCase& c = GetParam();
    DelayRig rig(c.type);
    if (*c.time) rig.Set("Delay Time (secs)", c.time);
    if (*c.modulation) rig.Set("Modulation", c.modulation);
    TestSink& out = rig.Watch("Signal Out");
    rig.Start();
    rig.Run(static_cast<int>(c.delay) + 200);
    EXPECT_EQ(Echoes(out.samples), std::vector<std::size_t>{c.delay});
    EXPECT_EQ(out.samples[c.delay], 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Delays, DelayImpulse,
    ::testing::Values(ImpulseCase{"Delay", "", "", 11025},        // 0.25 s at full modulation
                      ImpulseCase{"Delay", "0", "", 1},           // an empty time is one sample
                      ImpulseCase{"Delay", "20", "", 441000},     // longer times stop at 10 s
                      ImpulseCase{"Delay", "0.01", "-5", 1},      // the least modulation
                      ImpulseCase{"Delay", "0.01", "0", 220},     // 0.01 s is a hair under 441 samples
                      ImpulseCase{"Delay", "0.01", "-50", 1},     // beyond the range: clamped
                      ImpulseCase{"Delay", "0.01", "50", 440},
                      ImpulseCase{"Delay2", "", "", 44100},       // one second by default
                      ImpulseCase{"Delay2", "0.01", "0", 1}));

TEST(Delay, FeedbackOfTenVoltsRepeatsWithoutDecayAndMoreGrows) {
    for (const auto& [feedback, growth] : {std::pair{"10", 1.0f}, std::pair{"-10", -1.0f},
                                           std::pair{"12", 1.2f}, std::pair{"5", 0.5f}}) {
        DelayRig rig("Delay");
        rig.Set("Delay Time (secs)", "0.001"); // 44 samples
        rig.Set("Feedback", feedback);
        TestSink& out = rig.Watch("Signal Out");
        rig.Start();
        rig.Run(44 * 6 + 1);
        for (int echo = 1; echo <= 6; ++echo) {
            EXPECT_FLOAT_EQ(out.samples[44 * echo], std::pow(growth, static_cast<float>(echo - 1)))
                << "feedback " << feedback << ", echo " << echo;
        }
    }
}

TEST(Delay, AnInterpolatedReadBlendsTheTwoNeighboursByTheFraction) {
    DelayRig rig("Delay");
    rig.Set("Delay Time (secs)", "0.001"); // 44 samples
    rig.Set("Interpolate Output", "1");
    // (0.5 - 0.25) * 44 = 11 back from the oldest, plus a quarter of the position: 0.5 - m is
    // 0.25 + 0.25 / 44.
    rig.Set("Modulation", std::to_string((0.25 - 0.25 / 44.0) * 10.0));
    TestSink& out = rig.Watch("Signal Out");
    rig.Start();
    rig.Run(100);
    EXPECT_EQ(Echoes(out.samples), (std::vector<std::size_t>{32, 33}));
    EXPECT_NEAR(out.samples[33], 0.75f, 1e-4f);
    EXPECT_NEAR(out.samples[32], 0.25f, 1e-4f);
}

TEST(Delay, RunningModulationAndFeedbackAreReadSampleBySample) {
    DelayRig rig("Delay", false);
    rig.Set("Delay Time (secs)", "0.001"); // 44 samples
    // The modulation reads one sample back until sample 10, then the full line: the impulse
    // circulates through the feedback one sample at a time, then the stretch it filled comes
    // round every 44 samples.
    rig.Play("Modulation", [] {
        std::vector<float> m(200, -0.5f);
        std::fill(m.begin() + 10, m.end(), 0.5f);
        return m;
    }());
    rig.Play("Feedback", std::vector<float>(200, 1.0f));
    TestSink& out = rig.Watch("Signal Out");
    rig.Start();
    rig.Run(100);
    std::vector<std::size_t> expected;
    for (const auto& [first, last] : {std::pair{1, 9}, std::pair{44, 53}, std::pair{88, 97}}) {
        for (int n = first; n <= last; ++n) expected.push_back(static_cast<std::size_t>(n));
    }
    EXPECT_EQ(Echoes(out.samples), expected);
}

TEST(Delay, InputsThatAreNotNumbersOrHugeStayInsideTheLine) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    DelayRig rig("Delay", false);
    rig.Set("Delay Time (secs)", "0.001");
    rig.Set("Interpolate Output", "1");
    rig.Play("Modulation", {nan, inf, -inf, 1e30f, -1e30f, 0.3f, nan});
    TestSink& out = rig.Watch("Signal Out");
    rig.Start();
    rig.Run(200);
    EXPECT_EQ(out.samples.size(), 256u);
    for (const char* time : {"nan", "inf", "-1", "1e30"}) {
        EXPECT_GE(ug_delay::LineLength(std::stof(time), 44100.0f), 1) << time;
        EXPECT_LE(ug_delay::LineLength(std::stof(time), 44100.0f), 441000) << time;
    }
    EXPECT_EQ(ug_delay::LineLength(10.0f, 1e12f), ug_delay::kLongestLine);
}

TEST(Delay, ANewTimeClearsTheLine) {
    DelayRig rig("Delay");
    rig.Set("Delay Time (secs)", "0.01"); // 441 samples
    TestSink& out = rig.Watch("Signal Out");
    rig.Start();
    rig.Run(128);
    rig.Set("Delay Time (secs)", "0.005"); // while the impulse is in the line
    rig.Run(1000);
    EXPECT_TRUE(Echoes(out.samples).empty());
}

} // namespace
