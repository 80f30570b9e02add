// The oscillator unit in a small engine: what static inputs render, table changes with their
// hysteresis and cross-fades, hard sync, pulse widths, phase steps and noise.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "document/registry/Module_Info.h"
#include "engine/EngineFixture.h"
#include "modules/oscillator/SharedNoise.h"
#include "modules/oscillator/ug_oscillator2.h"
#include "modules/tables/OscPitchLookup.h"

namespace {

/// What the oscillator must play at a phase: linear interpolation in a 512-point cycle.
float TableAt(const Uwavetable& table, std::uint32_t phase) {
    // The whole 32-bit range is one cycle: the top 9 bits pick one of 512 points, the low 23 bits
    // lie between two points. Phase 0x00C00000 gives index 1 and fraction 0.5. At index 511 the
    // code below reads point 512, so a table must hold one point past its cycle.
    const std::uint32_t index = phase >> 23;
    // The low bits become the mantissa of a float in [1, 2); taking 1 away leaves the fraction in
    // [0, 1) without any rounding. The exact comparisons in the tests depend on this arithmetic.
    const std::uint32_t bits = (phase & 0x7FFFFFu) | 0x3F800000u;
    float fraction;
    std::memcpy(&fraction, &bits, sizeof fraction);
    fraction -= 1.0f;
    return table.GetValue(static_cast<int>(index)) +
           (table.GetValue(static_cast<int>(index + 1)) - table.GetValue(static_cast<int>(index))) * fraction;
}

/// The table a set plays at an increment when coming from far away (no hysteresis involved).
const Uwavetable& TableFor(const OscillatorWavetables::Set& set, std::uint32_t increment) {
    // Above the range of the last table nothing may sound, so the silent table stands in.
    if (increment > set.back().highIncrement) return OscillatorWavetables::Silent();
    // Searching from the back finds the last table whose threshold has been reached, which relies
    // on thresholds rising through the set. An increment below every threshold falls through to
    // the first table.
    for (auto t = set.rbegin(); t != set.rend(); ++t) {
        if (t->switchThreshold <= increment) return *t;
    }
    return set.front();
}

// Nine decimals keep more of the pitch than the six of std::to_string; 3.3 becomes "3.300000000".
std::string Volts(double volts) {
    char text[40];
    std::snprintf(text, sizeof text, "%.9f", volts);
    return text;
}

/// Pitch (in samples, 1.0 = 10 V) whose increment is `increment` at 1 V/octave.
float PitchFor(std::uint32_t increment) {
    // The increment is turned into hertz (2^32 is one cycle per sample at 44100), then into
    // octaves from 440 Hz, which sits at 5 V. An increment for 880 Hz gives log2(2) = 1, so 6 V or
    // 0.6.
    return static_cast<float>(0.1 * (5.0 + std::log2(increment * 44100.0 / 4294967296.0 / 440.0)));
}

class OscillatorUnit : public EngineFixture {
protected:
    OscillatorUnit() : EngineFixture(64) {
        // The tests read the table sets directly, so these are prepared before any test body runs.
        OscillatorWavetables::Prepare();
    }

    /// An oscillator whose inputs take the given values (volts; "" leaves the plug for Drive),
    /// the rest their defaults.
    ug_oscillator2& Oscillator(std::map<std::string, std::string> values, int sortOrder = 5) {
        auto& osc = Add<ug_oscillator2>(sortOrder);
        const std::map<std::string, std::string> defaults = {
            {"Pitch", "5"}, {"Pulse Width", "5"}, {"Waveform", "1"}, {"Sync", "0"}, {"Phase Mod", "0"},
            {"Freq Scale", "0"}, {"PM Depth", "5"}, {"Smooth Peaks (Gibbs Effect)", "1"}};
        for (const auto& [name, value] : defaults) {
            // An entry given as "" counts as present, so it gets no default here and is skipped by
            // the loop below, which leaves the plug untouched for a connection.
            if (!values.count(name)) values[name] = value;
        }
        for (const auto& [name, value] : values) {
            if (!value.empty()) osc.FindPlug(name)->SetValueFromString(value);
        }
        return osc;
    }
    TestSink& Record(ug_base& unit) {
        // Sort orders fall along the signal path: driving sources at 9, oscillators at 5 to 8,
        // sinks at 0. A new unit needs a number that fits between what feeds it and what it feeds.
        auto& sink = Add<TestSink>(0);
        EXPECT_TRUE(ug_base::Connect(unit.plug(ug_oscillator2::kAudioOut), sink.plug(0)));
        return sink;
    }
    TestSource& Drive(ug_base& unit, const char* plug, float value) {
        auto& source = Add<TestSource>(9);
        source.level = value;
        EXPECT_TRUE(ug_base::Connect(source.plug(0), unit.FindPlug(plug)));
        return source;
    }
    std::uint32_t Increment(float pitch) {
        // Taken from the engine's own lookup table and not from the formula in PitchFor, so that
        // expected phases carry the same rounding and can be compared exactly over thousands of
        // samples.
        return OscPitchLookup::Increment(OscPitchLookup::Obtain(*root).Data(), pitch);
    }
};

TEST_F(OscillatorUnit, EveryTypeThatNamesTheOscillatorMakesOne) {
    for (const char* type : {"Oscillator", "New Osc", "SAMPLE Adder"}) {
        const ModuleRegistry& registry = *ModuleRegistry::Current();
        const Module_Info* info = registry.EntryByNumber(registry.FindNumberByName(type));
        // Stops before the factory is called if the name has no entry or the entry makes no unit.
        ASSERT_TRUE(info && info->unitFactory) << type;
        std::unique_ptr<ug_base> unit(info->unitFactory());
        EXPECT_NE(dynamic_cast<ug_oscillator2*>(unit.get()), nullptr) << type;
    }
}

// One set of held inputs. The width and scale are plug texts handed on unchanged, volts is the
// pitch, and name becomes the suffix of the generated test's name.
struct StaticCase {
    const char* name;
    int waveform;
    bool smooth;
    double volts;
    const char* width;
    const char* scale;
};

class OscillatorStatic : public OscillatorUnit, public ::testing::WithParamInterface<StaticCase> {};

TEST_P(OscillatorStatic, StaticInputsPlayTheChosenTableExactlyForever) {
    const StaticCase& c = GetParam();
    auto& osc = Oscillator({{"Waveform", std::to_string(c.waveform)},
                            {"Smooth Peaks (Gibbs Effect)", c.smooth ? "1" : "0"},
                            {"Pitch", Volts(c.volts)}, {"Pulse Width", c.width}, {"Freq Scale", c.scale}});
    auto& sink = Record(osc);
    Start();
    master.Run(64 * 40);

    const bool kiloHertz = std::string(c.scale) == "1";
    // In the kilohertz case of the list the pitch is negative and the expected increment is 0: the
    // phase stays at 0 and the output holds one value.
    const std::uint32_t increment = kiloHertz ? 0u : Increment(static_cast<float>(c.volts * 0.1));
    // Ramp and pulse have no set of their own: both are built from a saw set below. Smoothing
    // therefore matters to saw, ramp and pulse, while sine and triangle ignore it.
    const auto& set = c.waveform == ug_oscillator2::kSine       ? OscillatorWavetables::SineSet()
                      : c.waveform == ug_oscillator2::kTriangle ? OscillatorWavetables::TriangleSet()
                      : c.smooth                                ? OscillatorWavetables::SmoothSawSet()
                                                                : OscillatorWavetables::PlainSawSet();
    const Uwavetable& table = TableFor(set, increment);
    const double width = osc.FindPlug("Pulse Width")->GetSamplePtr()[0];
    // The distance between the two saws of a pulse, as a phase. A width of 0 gives 2^31, half a
    // cycle; a width of 0.3 gives 0.7 * 2^31, which is 0.35 of a cycle.
    const auto pulseOffset = static_cast<std::uint32_t>(std::floor((1.0 - width) * 2147483648.0));
    ASSERT_EQ(sink.samples.size(), 64u * 40);
    // The first 20 samples fade in from the richest table; from then on every sample is exact.
    for (std::size_t n = ug_oscillator2::kTableFadeLength; n < sink.samples.size(); ++n) {
        // The product wraps at 2^32 just as a running sum would, so it gives the phase after n
        // steps.
        const std::uint32_t phase = static_cast<std::uint32_t>(n) * increment;
        float expected = TableAt(table, phase);
        if (c.waveform == ug_oscillator2::kRamp) expected = -expected;
        // A saw minus a shifted copy of itself leaves two flat levels. The subtraction of the
        // offset may wrap below zero, which is still the right place in the cycle.
        if (c.waveform == ug_oscillator2::kPulse) expected -= TableAt(table, phase - pulseOffset);
        ASSERT_EQ(sink.samples[n], expected) << "sample " << n;
    }
}

// At 11 V the pitch is 440 * 2^6 = 28160 Hz, beyond half of 44100, so TableFor answers with the
// silent table.
INSTANTIATE_TEST_SUITE_P(
    Waves, OscillatorStatic,
    ::testing::Values(StaticCase{"Sine", 0, true, 5.0, "5", "0"}, StaticCase{"SmoothSaw", 1, true, 5.0, "5", "0"},
                      StaticCase{"PlainSaw", 1, false, 3.3, "5", "0"}, StaticCase{"Ramp", 2, true, 7.2, "5", "0"},
                      StaticCase{"Triangle", 3, false, 2.0, "5", "0"}, StaticCase{"Pulse", 4, true, 4.0, "3", "0"},
                      StaticCase{"TooHighIsSilent", 1, true, 11.0, "5", "0"},
                      StaticCase{"NegativeKiloHertzStands", 1, true, -1.0, "5", "1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OscillatorUnit, TablesChangeWithAFadeAndComeBackOnlyASemitoneLower) {
    const auto& set = OscillatorWavetables::SmoothSawSet();
    const Uwavetable& richer = set[9];
    const Uwavetable& poorer = set[10];
    const std::uint32_t threshold = poorer.switchThreshold;
    auto& osc = Oscillator({{"Pitch", ""}});
    // Half the threshold is an octave below it, far outside the hysteresis, so the starting table
    // follows from TableFor alone.
    TestSource& pitch = Drive(osc, "Pitch", PitchFor(threshold / 2));
    auto& sink = Record(osc);
    Start();

    // Each step holds a pitch for a while; the phase is followed sample by sample.
    struct Step {
        float pitch;
        const Uwavetable* table;
        bool fades;
    };
    // With a threshold of 1000000 the steps are 950000, 1020000, 980000 and about 928600. A
    // semitone below the threshold is about 943900, so the third step stays inside the hysteresis
    // and the fourth leaves it.
    const Step steps[] = {
        {PitchFor(threshold - threshold / 20), &richer, true},   // from far below: the richer table
        {PitchFor(threshold + threshold / 50), &poorer, true},   // above the threshold: poorer
        {PitchFor(threshold - threshold / 50), &poorer, false},  // a bit below: still poorer
        {PitchFor(threshold - threshold / 14), &richer, true},   // over a semitone below: richer
    };
    std::uint32_t phase = 0;
    const Uwavetable* previous = &TableFor(set, Increment(PitchFor(threshold / 2)));
    master.Run(640);
    // Brings the followed phase to where the unit stands after the first 640 samples; every later
    // comparison builds on it.
    for (int n = 0; n < 640; ++n) phase += Increment(PitchFor(threshold / 2));
    for (const Step& step : steps) {
        const std::size_t start = sink.samples.size();
        pitch.SetStatic(step.pitch);
        master.Run(640);
        const std::uint32_t increment = Increment(step.pitch);
        // The new increment counts from the first sample after the change. Each run is 640
        // samples, ten whole blocks, so a change falls on a block boundary. The phase carries on
        // across table changes without a restart.
        for (std::size_t n = start; n < sink.samples.size(); ++n, phase += increment) {
            const float now = TableAt(*step.table, phase);
            const float before = TableAt(*previous, phase);
            // The shape of the fade is left open here: its samples need only lie between both
            // waves, with 1e-6 for rounding. Once the fade length has passed, the new table must
            // match exactly.
            if (step.fades && n < start + ug_oscillator2::kTableFadeLength) {
                // Between the two waves, never beyond either.
                EXPECT_GE(sink.samples[n], std::min(now, before) - 1e-6f) << n;
                EXPECT_LE(sink.samples[n], std::max(now, before) + 1e-6f) << n;
            } else {
                ASSERT_EQ(sink.samples[n], now) << "sample " << n - start << " after the step";
            }
        }
        // The next step fades from this table, even when the current step kept it.
        previous = step.table;
    }
}

TEST_F(OscillatorUnit, SyncRestartsTheWaveAtEveryRisingCrossingOfTheSource) {
    // The leader has the higher sort order, 8 against 5, in line with its place ahead of the
    // follower. At 3 V it plays 110 Hz, a cycle of about 401 samples, so the 40 samples checked
    // after a crossing hold no second restart.
    auto& leader = Oscillator({{"Pitch", "3"}, {"Waveform", "1"}}, 8);
    auto& follower = Oscillator({{"Pitch", "6.3"}, {"Waveform", "0"}, {"Sync", ""}});
    ASSERT_TRUE(ug_base::Connect(leader.plug(ug_oscillator2::kAudioOut), follower.FindPlug("Sync")));
    auto& heard = Record(follower);
    auto& led = Record(leader);
    Start();
    master.Run(64 * 100);

    const std::uint32_t increment = Increment(0.63f);
    const Uwavetable& sine = OscillatorWavetables::SineSet().front();
    int resets = 0;
    // The bound keeps all 40 samples after a crossing inside the recording.
    for (std::size_t n = 1; n + 40 < led.samples.size(); ++n) {
        if (!(led.samples[n - 1] <= 0.0f && led.samples[n] > 0.0f)) continue;
        ++resets;
        // After the four-sample fade the wave runs on from phase 0 of the crossing sample.
        for (int j = ug_oscillator2::kSyncFadeLength; j < 40; ++j) {
            ASSERT_EQ(heard.samples[n + j], TableAt(sine, static_cast<std::uint32_t>(j) * increment))
                << "reset at " << n << ", sample " << j;
        }
    }
    // Keeps the test from passing without a single crossing: 6400 samples hold about 16 leader
    // cycles.
    EXPECT_GE(resets, 10);
}

// At 6 V the width is 0.6 and the high share (1 + 0.6) / 2 = 0.8. At -10 V the formula alone would
// give 0; the expected 0.005 corresponds to a width of -0.99, so the unit has to limit the width.
TEST_F(OscillatorUnit, PulseWidthSetsTheHighShareOfTheCycle) {
    // The high level (1 - w) / 2 lasts (1 + w) / 2 of the cycle, the low one -(1 + w) / 2.
    const std::pair<const char*, double> cases[] = {{"0", 0.5}, {"-10", 0.005}, {"6", 0.8}};
    std::vector<TestSink*> sinks;
    for (const auto& [width, share] : cases) {
        sinks.push_back(&Record(Oscillator({{"Waveform", "4"}, {"Pitch", "1"}, {"Pulse Width", width}})));
    }
    Start();
    master.Run(64 * 500); // about 20 cycles of 27.5 Hz
    // Whole cycles only, 30469 of the 32000 samples, because a part of a cycle would shift both
    // the share and the mean.
    const int length = static_cast<int>(19 * 44100.0 / 27.5);
    for (std::size_t c = 0; c < sinks.size(); ++c) {
        // For a share of 0.8 the levels are 0.2 and -0.8, and the middle is -0.3.
        const float middle = -static_cast<float>(2 * cases[c].second - 1) / 2; // between the levels
        int high = 0;
        double sum = 0;
        for (int n = 0; n < length; ++n) {
            const float sample = sinks[c]->samples[static_cast<std::size_t>(n)];
            high += sample > middle;
            sum += sample;
        }
        EXPECT_NEAR(static_cast<double>(high) / length, cases[c].second, 0.002) << cases[c].first << " V";
        EXPECT_NEAR(sum / length, 0.0, 0.002) << cases[c].first << " V";
    }
}

TEST_F(OscillatorUnit, AStaticPhaseModStepShiftsThePhase) {
    auto& osc = Oscillator({{"Waveform", "0"}, {"Phase Mod", ""}});
    TestSource& phaseMod = Drive(osc, "Phase Mod", 0.0f);
    auto& sink = Record(osc);
    Start();
    master.Run(320);
    phaseMod.SetStatic(0.1f);
    master.Run(320);
    // -PM * depth / 2 cycles: -0.1 * 0.5 / 2 = -1/40 of a cycle.
    const std::uint32_t increment = Increment(0.5f);
    // The negative value goes through a signed 64-bit integer, since converting a negative double
    // straight to an unsigned type is undefined. The wrap to 32 bits then makes adding it the same
    // as stepping back.
    const auto step = static_cast<std::uint32_t>(static_cast<std::int64_t>((0.0 - 0.1f) * 0.5f * 2147483648.0));
    const Uwavetable& sine = OscillatorWavetables::SineSet().front();
    // Checked from the very first sample after the change: the step takes effect at once, with no
    // fade.
    for (std::uint32_t n = 320; n < 640; ++n) {
        ASSERT_EQ(sink.samples[n], TableAt(sine, n * increment + step)) << n;
    }
}

TEST_F(OscillatorUnit, NoiseOscillatorsShareOneSequence) {
    SharedNoise::Seed(1234);
    // The sort orders decide who draws first from the shared sequence: the unit at 6, then the one
    // at 5. Swapping them would swap the expected halves below.
    auto& first = Oscillator({{"Waveform", "5"}}, 6);
    auto& second = Oscillator({{"Waveform", "5"}}, 5);
    auto& a = Record(first);
    auto& b = Record(second);
    Start();
    master.Run(64 * 3);

    std::vector<float> expected(64 * 6);
    // Seeding again replays the sequence. One fill of 384 values must equal the six fills of 64
    // made by the two units.
    SharedNoise::Seed(1234);
    SharedNoise::Fill(expected.data(), static_cast<int>(expected.size()));
    for (std::size_t block = 0; block < 3; ++block) {
        for (std::size_t i = 0; i < 64; ++i) {
            // In block 1 the first unit gets values 128 to 191 and the second 192 to 255.
            EXPECT_EQ(a.samples[block * 64 + i], expected[block * 128 + i]);
            EXPECT_EQ(b.samples[block * 64 + i], expected[block * 128 + 64 + i]);
        }
    }
    for (float value : expected) {
        EXPECT_GE(value, -0.5f);
        EXPECT_LT(value, 0.5f);
    }
}

TEST_F(OscillatorUnit, PinkNoiseFallsThreeDecibelsPerOctave) {
    SharedNoise::Seed(99);
    auto& sink = Record(Oscillator({{"Waveform", "6"}}));
    Start();
    // Exactly the 16 segments of 8192 samples that bandPower reads.
    master.Run(1 << 17);
    // Power in one octave is about the same as in any other (equal power per octave): compare
    // an octave near 200 Hz with one near 6.4 kHz through a plain DFT at a few bins each.
    auto bandPower = [&](double low) {
        constexpr double pi = std::numbers::pi;
        constexpr int length = 8192;
        double power = 0;
        for (int k = 0; k < 16; ++k) {
            // Sixteen frequencies spread over one octave, from 200 to about 383 Hz for the lower
            // band. They need not fall on whole DFT bins, as the sums below take any frequency.
            const double f = low * std::pow(2.0, k / 16.0);
            for (int segment = 0; segment < 16; ++segment) {
                double re = 0, im = 0;
                for (int n = 0; n < length; ++n) {
                    // A Hann window keeps the strong low frequencies from leaking into the weaker
                    // high ones.
                    const double window = 0.5 - 0.5 * std::cos(2 * pi * n / length);
                    const double x = window * sink.samples[static_cast<std::size_t>(segment * length + n)];
                    re += x * std::cos(2 * pi * f * n / 44100);
                    im += x * std::sin(2 * pi * f * n / 44100);
                }
                // Bins sit evenly on a log scale, so each stands for a band in proportion to f.
                power += (re * re + im * im) * f;
            }
        }
        return power;
    };
    // The bands lie five octaves apart. White noise would give about 1/32 here, so the limits tell
    // pink from white while leaving room for random scatter.
    const double ratio = bandPower(200) / bandPower(6400);
    EXPECT_GT(ratio, 0.5);
    EXPECT_LT(ratio, 2.0);
}

} // namespace
