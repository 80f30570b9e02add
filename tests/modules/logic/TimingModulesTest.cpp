// The monostable, the sample and hold and the peak follower: pulse lengths to the sample, long
// pulses ended by their event, capturing on the edge of Hold, and the follower's time
// constants.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "modules/logic/LogicRig.h"

namespace logic_test {
namespace {

constexpr float kRate = EngineContext::kDefaultSampleRate; // 44100

struct PulseCase {
    const char* label;
    float length; // sample value of "Pulse Length"
    std::uint32_t samples;
};

const std::vector<PulseCase> kPulseCases = {
    {"0 V", 0.0f, 1},
    {"not a number", std::numeric_limits<float>::quiet_NaN(), 1},
    {"below 0 V", -0.2f, 1},
    {"shorter than a block", 1.0f / 4096, 10},   // 10.8 samples
    {"longer than a block", 1.0f / 64, 689},     // 689.06 samples
};

TEST(Monostable, GivesAPulseOfItsLengthToTheSample) {
    for (const PulseCase& c : kPulseCases) {
        for (const bool running : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (running ? ", running input" : ", static input"));
            LogicRig rig("Monostable");
            rig.Feed("Signal in", Steps(0, {{40, 5}}), running);
            rig.Feed("Pulse Length", [&c](std::uint32_t) { return c.length; }, true);
            TestSink& sink = rig.Watch("Signal Out");
            rig.Start();
            const std::uint32_t end = 40 + c.samples;
            rig.RunUntil(end + 60);
            EXPECT_EQ(sink.samples.at(39), 0.0f);
            EXPECT_EQ(sink.samples.at(40), 0.5f);
            EXPECT_EQ(sink.samples.at(end - 1), 0.5f);
            EXPECT_EQ(sink.samples.at(end), 0.0f);
            const std::vector<TestSink::Change> changes = {{0, ST_ONE_OFF}, {40, ST_ONE_OFF}, {end, ST_ONE_OFF}};
            EXPECT_EQ(sink.changes, changes);
        }
    }
}

/// The routine ends a pulse of up to a block; the unit must stay awake to reach its end.
TEST(Monostable, EndsAPulseOfExactlyOneBlock) {
    LogicRig rig("Monostable", 0, 10);
    rig.Feed("Signal in", Steps(0, {{40, 5}}), false); // the pulse ends at the next block's start
    rig.Feed("Pulse Length", [](std::uint32_t) { return 1.0f / 4096; }, false); // 10 samples
    TestSink& sink = rig.Watch("Signal Out");
    rig.Start();
    rig.RunUntil(100);
    EXPECT_EQ(sink.samples.at(49), 0.5f);
    EXPECT_EQ(sink.samples.at(50), 0.0f);
}

TEST(Monostable, IgnoresEdgesDuringAPulseAndSleepsBetweenPulses) {
    LogicRig rig("Monostable");
    rig.Feed("Signal in", Pulses({40, 300, 850}), false);
    rig.Set("Pulse Length", "0.15625"); // 1/64 of 10 V: 689 samples
    TestSink& sink = rig.Watch("Signal Out");
    rig.Start();
    rig.RunUntil(810);
    EXPECT_FALSE(rig.Listed()) << "asleep one block after the pulse";
    rig.RunUntil(900);
    EXPECT_EQ(sink.samples.at(728), 0.5f);
    EXPECT_EQ(sink.samples.at(729), 0.0f) << "the edge at 300 did not lengthen the pulse";
    EXPECT_EQ(sink.samples.at(849), 0.0f);
    EXPECT_EQ(sink.samples.at(850), 0.5f) << "an edge after the pulse wakes the module and starts the next";
}

TEST(SampleAndHold, WithHoldStuckHighNeverSamples) {
    LogicRig rig("Sample and Hold");
    rig.Feed("Audio", Steps(3), false);
    TestSink& sink = rig.Watch("Output");
    rig.Start();
    rig.RunUntil(120);
    for (float v : sink.samples) ASSERT_EQ(v, 0.0f);
}

TEST(SampleAndHold, CapturesWhereHoldRisesAboveZeroAndPassesOnItsState) {
    const auto audio = [](std::uint32_t t) { return 0.001f * static_cast<float>(t); };
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "running Hold" : "static Hold");
        LogicRig rig("Sample and Hold");
        rig.Feed("Audio", audio, true);
        rig.Feed("Hold", Steps(0, {{50, 5}, {100, 0}, {130, 0.1f}, {150, 5}}), running);
        TestSink& sink = rig.Watch("Output");
        rig.Start();
        rig.RunUntil(180);
        EXPECT_EQ(sink.samples.at(49), 0.0f);
        EXPECT_EQ(sink.samples.at(50), audio(50));
        EXPECT_EQ(sink.samples.at(129), audio(50));
        EXPECT_EQ(sink.samples.at(130), audio(130)) << "0.1 V is above the threshold of 0 V";
        EXPECT_EQ(sink.samples.at(170), audio(130)) << "no edge without Hold at 0 V first";
        const TestSink::Change reached = running ? TestSink::Change{0, ST_RUN} : TestSink::Change{50, ST_ONE_OFF};
        EXPECT_NE(std::find(sink.changes.begin(), sink.changes.end(), reached), sink.changes.end());
    }
}

struct FollowerCase {
    const char* label;
    const char* attack; // volts
    const char* decay;
    float before;       // input volts before the step, and after
    float after;
    double timeConstant; // seconds
};

/// A step of the input: after one time constant the level has gone 1 - 1/e of the way.
TEST(PeakFollower, ReachesOneMinusOneOverEOfAStepAfterItsTimeConstant) {
    const std::vector<FollowerCase> cases = {
        {"attack 8 V: 8 ms", "8", "7", 0.0f, 8.0f, 0.008f},
        {"decay 7 V: 7 ms", "8", "7", 8.0f, 0.0f, 0.007f},
        {"attack 2 V, negative input", "2", "7", 0.0f, -6.0f, 0.002f},
        {"decay 0 V: the shortest, 10 us", "8", "0", 5.0f, 0.0f, 0.00001},
    };
    for (const FollowerCase& c : cases) {
        for (const bool runningRates : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (runningRates ? ", running rates" : ", static rates"));
            LogicRig rig("Peak Follower");
            constexpr std::uint32_t kStep = 5000; // the level has settled before it
            rig.Feed("Signal in", Steps(c.before, {{kStep, c.after}}), false);
            if (runningRates) {
                const float attack = 0.1f * std::stof(c.attack);
                const float decay = 0.1f * std::stof(c.decay);
                rig.Feed("Attack", [attack](std::uint32_t) { return attack; }, true);
                rig.Feed("Decay", [decay](std::uint32_t) { return decay; }, true);
            } else {
                rig.Set("Attack", c.attack);
                rig.Set("Decay", c.decay);
            }
            TestSink& sink = rig.Watch("Signal Out");
            rig.Start();
            // n samples after the step, as near one time constant as whole samples come.
            const double n = std::max(1.0, std::round(c.timeConstant * kRate));
            rig.RunUntil(kStep + static_cast<std::uint32_t>(n) + 30);
            // The level settles only to within float resolution of the input's.
            const double from = sink.samples.at(kStep - 1);
            const double to = 0.1 * std::fabs(c.after);
            const double expected = to + (from - to) * std::exp(-n / (c.timeConstant * kRate));
            EXPECT_NEAR(from, 0.1 * std::fabs(c.before), 1e-4);
            EXPECT_NEAR(sink.samples.at(kStep - 1 + static_cast<std::size_t>(n)), expected, 1e-4);
        }
    }
}

} // namespace
} // namespace logic_test
