// The arithmetic and mixing modules: their laws at a few values through every routine, the
// static path into sleep, and what decides a unit per voice.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/UPlug.h"
#include "modules/mixing/MixingRig.h"
#include "modules/mixing/ug_fixed_values.h"
#include "shell/CQuorvelAppBase.h"

namespace {

// A plug by name and the sample level fed to it or expected from it. Levels are a tenth of the
// voltage: 0.5 is 5 V.
struct Level {
    const char* plug;
    float value;
};

// One module with its inputs, settings and expected outputs. The tests fill it by position in
// braces, so the order of the fields matters. Settings are texts in volts or list indices, unlike
// the levels: "5" as a comparator value comes out as 0.5.
struct Case {
    const char* type;
    std::vector<Level> inputs;
    /// Parameters and other settings, as value texts.
    std::vector<std::pair<const char*, const char*>> settings;
    std::vector<Level> outputs;
    /// Relative; curve values between table entries are only as close as the interpolation.
    float tolerance = 1e-6f;
};

::testing::AssertionResult Near(float actual, float expected, float tolerance) {
    // The absolute 1e-12 is what lets an expected 0 match at all, since the relative part is then
    // 0. A NaN fails because the comparison is false.
    if (std::abs(actual - expected) <= tolerance * std::abs(expected) + 1e-12f) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " where " << expected << " was expected";
}

/// Runs a case once for every combination of static and running inputs, so each routine of
/// the module computes it. A running input first carries another level and then changes to
/// the case's one without a state change, as a varying signal does; the module has to follow
/// it sample by sample. With every input static the module must also go to sleep, leaving the
/// value in the whole of its output blocks.
void CheckEveryRoutine(const Case& c) {
    const int n = static_cast<int>(c.inputs.size());
    // Bit i of the mask makes input i a running one, so two inputs give 4 rigs and three give 8.
    // Mask 0 is the case with static inputs only.
    for (int running = 0; running < (1 << n); ++running) {
        SCOPED_TRACE(std::string(c.type) + ", running inputs mask " + std::to_string(running));
        MixingRig rig(c.type);
        for (const auto& [plug, text] : c.settings) rig.Set(plug, text);
        std::vector<LevelSource*> sources;
        for (int i = 0; i < n; ++i) {
            const bool runs = (running >> i) & 1;
            const float value = c.inputs[i].value;
            // A running input starts 0.125 (1.25 V) away from its value, so a module that computed
            // only its first block and then held the result is caught.
            sources.push_back(&rig.Feed(c.inputs[i].plug, runs ? value + 0.125f : value, runs));
        }
        std::vector<TestSink*> sinks;
        for (const Level& out : c.outputs) sinks.push_back(&rig.Watch(out.plug));
        rig.Start();
        rig.RunBlocks(1);
        // The level is written directly, without the announcement that Change makes. For static
        // inputs this assigns the value they already have.
        for (int i = 0; i < n; ++i) sources[i]->level = c.inputs[i].value;
        rig.RunBlocks(3);

        for (std::size_t o = 0; o < sinks.size(); ++o) {
            const std::vector<float>& samples = sinks[o]->samples;
            // Four blocks have run. With a running input only the last one is compared, as the
            // first still carries the offset level; with static inputs the comparison starts at
            // sample 0, so the very first block must already be right.
            const int checked = running ? MixingRig::kBlock : 4 * MixingRig::kBlock;
            for (int i = 4 * MixingRig::kBlock - checked; i < 4 * MixingRig::kBlock; ++i) {
                EXPECT_TRUE(Near(samples.at(i), c.outputs[o].value, c.tolerance))
                    << c.outputs[o].plug << " sample " << i;
            }
            if (running == 0) {
                // This looks at the module's own buffer, not at what the sink collected: a
                // sleeping module no longer rewrites it, so a position missed before falling
                // asleep would keep a stale value.
                const float* block = rig.Plug(c.outputs[o].plug)->GetSamplePtr();
                for (int i = 0; i < MixingRig::kBlock; ++i) {
                    ASSERT_EQ(block[i], samples.back()) << c.outputs[o].plug << " position " << i;
                }
            }
        }
        if (running == 0) {
            EXPECT_FALSE(rig.Listed()) << "static inputs: asleep after one block";
        }
    }
}

// A failed ASSERT leaves only CheckEveryRoutine, so the remaining cases still run.
void CheckAll(const std::vector<Case>& cases) {
    for (const Case& c : cases) CheckEveryRoutine(c);
}

// Curve 0 is the decibel law, 1 the truncated exponential and 2 linear. For curve 1 at 0.5 the
// gain is 1 - (1 - e^-1.5) / (1 - e^-3) = 0.18243, and times the signal 0.5 that is 0.09121. The
// linear curve stops at 0 below but is not capped above: 1.5 x 0.5 = 0.75.
TEST(MixingModules, AmplifierFollowsItsThreeCurves) {
    const auto vca = [](const char* curve, float volume, float out, float tolerance = 1e-5f) {
        return Case{"VCA", {{"Signal", 0.5f}, {"Volume", volume}}, {{"Response Curve", curve}},
                    {{"Output", out}}, tolerance};
    };
    CheckAll({
        vca("0", 1.0f, 0.5f),        // 10 V: unity
        vca("0", 0.2f, 0.5e-4f, 0.02f), // 2 V: -40 dB, between table entries
        vca("0", 1.2f, 5.0f),        // 12 V: 10^1, beyond the table
        vca("1", 0.5f, 0.0912128f),
        vca("1", 0.0f, 0.0f),
        vca("1", -0.2f, 0.0f),
        vca("1", 1.0f, 0.5f),
        vca("2", 0.5f, 0.25f),
        vca("2", -0.3f, 0.0f),       // a negative volume is clamped to silence
        vca("2", 1.5f, 0.75f),
    });
}

// Pan runs from -0.5 to 0.5. Under law 0 the right share is pan + 0.5 and the left one the rest:
// at 0.25 an input of 0.4 splits into 0.1 and 0.3. Laws 1 and 2 take the sine and the square root
// of the share, so the three agree at the ends and differ between them. The volume then scales
// both sides.
TEST(MixingModules, PannerSplitsByItsFadeLawAndDecibelVolume) {
    const auto pan = [](const char* law, float position, float volume, float left, float right,
                        float tolerance = 1e-5f) {
        return Case{"Pan",
                    {{"Input", 0.4f}, {"Pan", position}, {"Volume", volume}},
                    {{"Fade Law", law}},
                    {{"Left Out", left}, {"Right Out", right}},
                    tolerance};
    };
    CheckAll({
        pan("0", 0.25f, 1.0f, 0.1f, 0.3f),
        pan("0", -0.5f, 1.0f, 0.4f, 0.0f),
        pan("1", -0.5f, 1.0f, 0.4f, 0.0f),
        pan("2", -0.5f, 1.0f, 0.4f, 0.0f),
        pan("1", 0.5f, 1.0f, 0.0f, 0.4f),
        pan("1", 0.0f, 1.0f, 0.2828427f, 0.2828427f), // sin(pi/4) each
        pan("2", 0.0f, 1.0f, 0.2828427f, 0.2828427f), // sqrt(0.5) each
        pan("0", 0.0f, 0.2f, 2e-5f, 2e-5f, 0.02f),    // 2 V volume: -40 dB
    });
}

// Input A's share is mix + 0.5, held between 0 and 1, and B gets the rest. In the centre law 0
// gives 0.5 x 0.4 - 0.5 x 0.2 = 0.1, while law 1 weights both by sin(pi/4) and gives 0.1414.
TEST(MixingModules, CrossFaderMixesByItsFadeLawAndClampsTheMix) {
    const auto xmix = [](const char* law, float mix, float out) {
        return Case{"X-Mix", {{"Input A", 0.4f}, {"Input B", -0.2f}, {"Mix", mix}},
                    {{"Fade Law", law}}, {{"Signal Out", out}}, 1e-5f};
    };
    CheckAll({
        xmix("0", 0.5f, 0.4f),   // +5 V: A alone
        xmix("1", 0.5f, 0.4f),
        xmix("0", -0.5f, -0.2f), // -5 V: B alone
        xmix("2", -0.5f, -0.2f),
        xmix("0", 0.8f, 0.4f),   // beyond the ends: clamped
        xmix("1", -0.9f, -0.2f),
        xmix("0", 0.0f, 0.1f),
        xmix("1", 0.0f, 0.1414214f),
        xmix("2", 0.25f, 0.2464102f), // sqrt(0.75) A + sqrt(0.25) B
    });
}

// Because a level is a tenth of its voltage, Multiply has to scale the product by 10 and Divide
// the quotient by 1/10, while Level Adj and Ring Modulator give the plain product of the levels.
// The quantiser's results match floor(x / step + 0.5) x step: -0.05 with step 0.1 goes up to 0,
// and -0.06 goes down to -0.1.
TEST(MixingModules, TwoInputArithmeticKeepsVoltsAndQuantises) {
    const auto math = [](const char* type, float x, float y, float out) {
        // The quantiser names its plugs differently from the other types here, so the helper picks
        // the names by type.
        const bool quantiser = std::string(type) == "Quantiser";
        return Case{type,
                    {{quantiser ? "Signal In" : "Input 1", x},
                     {quantiser ? "Step Size" : "Input 2", y}},
                    {},
                    {{quantiser ? "Signal Out" : "Output", out}}};
    };
    CheckAll({
        math("Multiply", 0.5f, 0.2f, 1.0f), // 5 V x 2 V = 10 V
        math("Multiply", -0.3f, 0.4f, -1.2f),
        math("Multiply", 0.0f, 0.7f, 0.0f),
        math("Divide", 0.5f, 0.2f, 0.25f), // 5 V / 2 V = 2.5 V
        math("Divide", -0.4f, 0.8f, -0.05f),
        math("Subtract", 0.5f, 0.2f, 0.3f),
        math("Subtract", -0.1f, 0.4f, -0.5f),
        math("Level Adj", 0.5f, 0.2f, 0.1f), // 5 V x 2 V = 1 V
        math("Ring Modulator", -0.3f, 0.4f, -0.12f),
        math("Quantiser", 0.05f, 0.1f, 0.1f), // a half rounds up
        math("Quantiser", 0.14f, 0.1f, 0.1f),
        math("Quantiser", -0.06f, 0.1f, -0.1f),
        math("Quantiser", -0.05f, 0.1f, 0.0f),
        math("Quantiser", 0.123f, 0.0f, 0.123f), // no step: 1e-9
    });
}

TEST(MixingModules, OneInputFunctions) {
    const auto one = [](const char* type, float x, float out) {
        return Case{type, {{"Signal in", x}}, {}, {{"Signal Out", out}}};
    };
    // The smallest normal float is about 1.18e-38, so 1e-40 is a denormal and the 1.2e-38 used
    // below is just above the limit.
    const float denormal = 1e-40f;
    CheckAll({
        one("Rectifier", -0.3f, 0.3f),
        one("Rectifier", 0.2f, 0.2f),
        one("Inverter", 0.3f, -0.3f),
        one("Floor", -0.05f, -0.1f), // -0.5 V: -1 V
        one("Floor", 0.37f, 0.3f),
        one("Ceil", 0.01f, 0.1f),    // 0.1 V: 1 V
        one("Ceil", -0.37f, -0.3f),
        one("Denormal Cleaner", denormal, 0.0f),
        one("Denormal Cleaner", -denormal, 0.0f),
        one("Denormal Cleaner", 0.2f, 0.2f),
        one("Denormal Cleaner", 1.2e-38f, 1.2e-38f), // the smallest normals pass
        one("Denormal Detector", denormal, 5.0f),
        one("Denormal Detector", -denormal, 5.0f),
        one("Denormal Detector", 0.0f, 0.0f),
        one("Denormal Detector", 0.2f, 0.0f),
    });
}

// A plug named several times gets one source per entry, so these are separate connections into the
// same input: 0.1 + 0.25 - 0.05 = 0.3.
TEST(MixingModules, AdderSumsEveryConnection) {
    CheckAll({
        {"Float Adder", {{"In", 0.1f}, {"In", 0.25f}, {"In", -0.05f}}, {}, {{"Out", 0.3f}}},
        {"Float Adder", {{"In", 0.2f}, {"In", -0.2f}}, {}, {{"Out", 0.0f}}},
    });
}

TEST(MixingModules, ClipperTestsTheHighLimitFirst) {
    // The arguments are signal, high limit, low limit and expected output. The crossed case of 0.3
    // with limits 0.1 and 0.4 fixes the order of the tests: checking the low limit first would
    // give 0.4 instead of 0.1.
    const auto clip = [](float x, float hi, float lo, float out) {
        return Case{"Clipper", {{"Signal In", x}, {"Hi Limit", hi}, {"Lo Limit", lo}}, {},
                    {{"Signal Out", out}}};
    };
    CheckAll({
        clip(0.7f, 0.5f, -0.2f, 0.5f),
        clip(-0.5f, 0.5f, -0.2f, -0.2f),
        clip(0.1f, 0.5f, -0.2f, 0.1f),
        // Crossed limits: the high one above it, the low one everywhere else.
        clip(0.3f, 0.1f, 0.4f, 0.1f),
        clip(0.05f, 0.1f, 0.4f, 0.4f),
    });
}

TEST(MixingModules, ComparatorGivesItsHighValueOnlyWhileAIsAboveB) {
    const auto compare = [](float a, float b, const char* hi, const char* lo, float out) {
        return Case{"Comparator", {{"Input A", a}, {"Input B", b}},
                    {{"Hi Out Val", hi}, {"Lo Out Val", lo}}, {{"Output", out}}};
    };
    CheckAll({
        compare(0.3f, 0.2f, "5", "-5", 0.5f),
        compare(0.2f, 0.2f, "5", "-5", -0.5f), // equal is low
        compare(0.3f, 0.2f, "3", "1", 0.3f),
        compare(-0.3f, 0.2f, "3", "1", 0.1f),
    });
}

// A held output must be announced as static and the module must leave the run list although its
// other input keeps running. Subtract stays awake because a zero there is no gain, and Divide
// because its zero numerator is not treated as one.
TEST(MixingModules, AStaticZeroGainHoldsTheOutputStaticWhateverTheOtherInputDoes) {
    const struct {
        const char* type;
        const char* zeroPlug;
        const char* otherPlug;
        const char* curve;
        bool held;
        float out;
    } cases[] = {
        {"Multiply", "Input 2", "Input 1", nullptr, true, 0.0f},
        {"Multiply", "Input 1", "Input 2", nullptr, true, 0.0f},
        {"Ring Modulator", "Input 2", "Input 1", nullptr, true, 0.0f},
        {"VCA", "Signal", "Volume", "0", true, 0.0f},
        {"VCA", "Volume", "Signal", "0", true, 0.3e-7f}, // -70 dB of the signal's first sample
        {"VCA", "Volume", "Signal", "1", true, 0.0f},
        {"VCA", "Volume", "Signal", "2", true, 0.0f},
        {"Divide", "Input 1", "Input 2", nullptr, false, 0.0f},
        {"Subtract", "Input 2", "Input 1", nullptr, false, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " with " + c.zeroPlug + " at 0");
        MixingRig rig(c.type);
        if (c.curve) rig.Set("Response Curve", c.curve);
        rig.Feed(c.zeroPlug, 0.0f);
        LevelSource& other = rig.Feed(c.otherPlug, 0.3f, true);
        // Plug 2 is the output of the types in this table, whose output names are not listed here.
        TestSink& sink = rig.Watch(rig.unit.plug(2));
        rig.Start();
        rig.RunBlocks(1);
        // The other input doubles after the first block. A held decibel VCA has to stay at 0.3 x
        // 1e-7; following the signal would give 0.6e-7, well outside the tolerance.
        other.level = 0.6f;
        rig.RunBlocks(2);
        ASSERT_FALSE(sink.changes.empty());
        EXPECT_EQ(sink.changes.back().state == ST_RUN, !c.held);
        EXPECT_EQ(rig.Listed(), !c.held);
        if (c.held) {
            EXPECT_TRUE(Near(sink.samples.back(), c.out, 1e-5f));
        }
    }
}

TEST(MixingModules, ANewStaticValueWakesASleepingModuleForOneMoreBlock) {
    MixingRig rig("VCA");
    rig.Set("Response Curve", "2");
    LevelSource& signal = rig.Feed("Signal", 0.5f);
    rig.Feed("Volume", 0.5f);
    TestSink& sink = rig.Watch("Output");
    rig.Start();
    rig.RunBlocks(3);
    ASSERT_FALSE(rig.Listed());

    // Change, unlike a plain write to level, tells the module about the new value, which is what
    // wakes it. The linear curve then gives -0.4 x 0.5 = -0.2.
    signal.Change(-0.4f);
    rig.RunBlocks(1);
    EXPECT_TRUE(rig.Listed()) << "awake while it writes the new value";
    rig.RunBlocks(2);
    EXPECT_FALSE(rig.Listed());
    const float* block = rig.Plug("Output")->GetSamplePtr();
    for (int i = 0; i < MixingRig::kBlock; ++i) ASSERT_EQ(block[i], -0.2f) << i;
    EXPECT_EQ(sink.samples.back(), -0.2f);
}

// Voices can share one unit as long as summing them first gives the same result: with a common
// gain g, a x g + b x g = (a + b) x g. Once signal and gain both differ per voice this no longer
// holds. X-Mix may sum A and B, which are only added, but not an input together with Mix.
TEST(MixingModules, APerVoiceUnitOnlyWhereVoicesCannotBeSummedFirst) {
    const struct {
        const char* type;
        std::vector<const char*> perVoice;
        bool expected;
    } cases[] = {
        {"VCA", {"Signal"}, false},
        {"VCA", {"Signal", "Volume"}, true},
        {"Pan", {"Input"}, false},
        {"Pan", {"Pan", "Volume"}, false},
        {"Pan", {"Input", "Volume"}, true},
        {"Pan", {"Input", "Pan"}, true},
        {"X-Mix", {"Input A", "Input B"}, false},
        {"X-Mix", {"Input B", "Mix"}, true},
        {"Multiply", {"Input 2"}, false},
        {"Multiply", {"Input 1", "Input 2"}, true},
        {"Quantiser", {"Signal In", "Step Size"}, true},
    };
    for (const auto& c : cases) {
        MixingRig rig(c.type);
        // The flag is set by hand in place of a real note source, and the question is answered
        // from the flags without starting the rig.
        for (const char* plug : c.perVoice) rig.Plug(plug)->flags |= UPF_FROM_NOTE_SOURCE;
        EXPECT_EQ(rig.unit.HasPolyphonicInput(), c.expected) << c.type << " " << c.perVoice.size();
    }
}

TEST(MixingModules, TestToneIsAFiveVoltSineAtOneKilohertz) {
    MixingRig rig("1 KHz Tone");
    const float rate = rig.master.Context().SampleRate();
    TestSink& sink = rig.Watch("Signal Out");
    rig.Start();
    // The integer division drops a partial block, so the frequency below is worked out from the
    // samples actually collected, not from a nominal 0.1 s.
    const int blocks = static_cast<int>(rate / 10) / MixingRig::kBlock; // about 0.1 s
    rig.RunBlocks(blocks);

    ASSERT_FALSE(sink.changes.empty());
    EXPECT_EQ(sink.changes.front().state, ST_RUN);
    int rising = 0;
    float peak = 0.0f;
    for (std::size_t i = 1; i < sink.samples.size(); ++i) {
        // Counts steps from below zero to zero or above. In about 0.1 s one crossing more or less
        // shifts the result by about 10 Hz, which the tolerance of 15 Hz allows for.
        rising += sink.samples[i - 1] < 0.0f && sink.samples[i] >= 0.0f;
        peak = std::max(peak, std::abs(sink.samples[i]));
    }
    const double seconds = static_cast<double>(sink.samples.size()) / rate;
    EXPECT_NEAR(rising / seconds, 1000.0, 15.0);
    EXPECT_NEAR(peak, 0.5f, 1e-3f);
}

TEST(MixingModules, FixedValuesHoldTheirVoltagesWithoutRunning) {
    // The unit is built by hand with two audio outputs, added before the rig takes it, and its
    // values are set as texts in volts: "3" becomes the level 0.3.
    auto* unit = new ug_fixed_values;
    for (int i = 0; i < 2; ++i) {
        unit->AddPlug(std::make_unique<UPlug>(unit, DR_OUT, DT_AUDIO, 0));
    }
    MixingRig rig(unit);
    TestSink& first = rig.Watch(unit->plug(0));
    TestSink& second = rig.Watch(unit->plug(1));
    unit->plug(0)->SetValueFromString("3");
    unit->plug(1)->SetValueFromString("-2.5");
    rig.Start();
    rig.RunBlocks(2);
    EXPECT_FALSE(rig.Listed());
    EXPECT_EQ(first.samples.back(), 0.3f);
    EXPECT_EQ(second.samples.back(), -0.25f);

    // This change comes while the unit is not listed to run, so the new value has to reach the
    // sink within the next block without disturbing the other output.
    unit->plug(1)->SetValueFromString("7");
    rig.RunBlocks(1);
    EXPECT_EQ(second.samples.back(), 0.7f) << "a new value reaches the receivers";
    EXPECT_EQ(first.samples.back(), 0.3f);
}

} // namespace
