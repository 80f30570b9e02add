// The envelope units in a small engine: every segment routine against the all-static one, the
// sustain and end segments, sleeping, forced release and the multistage envelope's table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "modules/envelopes/ug_8_stage.h"
#include "modules/envelopes/ug_adsr.h"
#include "modules/envelopes/ug_envelope_ms.h"
#include "modules/envelopes/EnvelopeRig.h"

namespace {

constexpr float kRate = 44100.0f;

/// Samples to cover `swing` (sample units) at a rate input of `volts`.
double SamplesFor(float swing, float volts) {
    return swing / static_cast<double>(ug_envelope_base::RateLaw(0.1f * volts, kRate));
}

std::size_t FirstAtOrAbove(const std::vector<float>& out, float level, std::size_t from = 0) {
    for (std::size_t i = from; i < out.size(); ++i) {
        if (out[i] >= level) return i;
    }
    return out.size();
}

float MaxDifference(const std::vector<float>& a, const std::vector<float>& b) {
    float worst = 0.0f;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) worst = std::max(worst, std::fabs(a[i] - b[i]));
    return worst;
}

/// What an envelope is fed: input levels (volts), other settings, the multistage drawing.
struct Feed {
    std::map<std::string, float> volts;
    std::map<std::string, std::string> settings;
    const char* drawing = nullptr;
};

/// A change of a fed input (volts) at a sample time.
struct Change {
    const char* input;
    std::uint32_t time;
    float volts;
};

/// A gate that rises at 100, falls at 3000, rises again during the release at 3400 and falls at
/// 3800: attack, decay, hold, release, retrigger from the level reached, release.
template <class Envelope>
std::vector<float> Render(Feed feed, const std::vector<std::string>& running, const std::vector<Change>& changes = {}) {
    EnvelopeRig rig;
    feed.volts["Gate"] = 0.0f;
    Envelope& envelope = rig.Build<Envelope>(feed.volts, running, feed.settings);
    if (feed.drawing) {
        envelope.OfferStoredValue(0.0, feed.drawing);
        envelope.HandleUINotify(2, 0);
    }
    for (const auto& [time, value] : {std::pair{100u, 10.0f}, {3000u, 0.0f}, {3400u, 10.0f}, {3800u, 0.0f}}) {
        rig.SetAt("Gate", time, value);
    }
    for (const Change& change : changes) rig.SetAt(change.input, change.time, change.volts);
    return rig.RunUntil(9000);
}

const Feed kAdsr = {{{"Attack", 0}, {"Decay", 3}, {"Sustain", 5}, {"Release", 2}, {"Overall Level", 5}}, {}, nullptr};
const Feed k8Stage = {{{"Rate 1", 1}, {"Level 1", 4}, {"Overall Level", 5}}, {{"Sus Seg", "1"}}, nullptr};
const Feed kMultistage = {{{"Overall Level", 5}}, {}, "(0.01,1.0)S(0.02,0.5)(0.04,0.0)"};

TEST(EnvelopeUnit, TheAdsrReferenceFollowsTheRateLawAtHalfLevel) {
    const std::vector<float> out = Render<ug_adsr>(kAdsr, {});
    // 0 V attack: full scale in 2^(-20/3) s, about 434 samples; Overall Level 5 V halves it.
    const double attackEnd = 100 + SamplesFor(1.0f, 0.0f);
    EXPECT_NEAR(static_cast<double>(FirstAtOrAbove(out, 0.5f)), attackEnd - 1, 1.0);
    EXPECT_EQ(out[2900], 0.25f) << "holds at the 5 V sustain, halved";
    const double releaseEnd = 3000 + SamplesFor(0.5f, 2.0f);
    EXPECT_GT(out[static_cast<std::size_t>(releaseEnd) - 20], 0.0f);
    const float atRetrigger = out[3399];
    EXPECT_GT(atRetrigger, 0.0f);
    EXPECT_GT(out[3400], atRetrigger) << "the attack starts again from the level reached";
    EXPECT_NEAR(static_cast<double>(FirstAtOrAbove(out, 0.5f, 3400)),
                3400 + SamplesFor(1.0f - 2.0f * atRetrigger, 0.0f) - 1, 1.5);
    EXPECT_EQ(out[8999], 0.0f);
}

struct RoutineCase {
    const char* module;
    const char* runningInput;
};

class SegmentRoutines : public ::testing::TestWithParam<RoutineCase> {};

// A running input whose value never changes must give the curve the static routines give, to
// within the one-sample difference between a precomputed segment length and a ramp that stops
// on reaching its level.
TEST_P(SegmentRoutines, AgreeWithTheStaticRoutines) {
    const RoutineCase c = GetParam();
    const std::string module = c.module;
    auto render = [&](const std::vector<std::string>& running) {
        if (module == "ADSR") return Render<ug_adsr>(kAdsr, running);
        if (module == "8 Stage Env") return Render<ug_8_stage>(k8Stage, running);
        return Render<ug_envelope_ms>(kMultistage, running);
    };
    const std::vector<float> reference = render({});
    const std::vector<float> out = render({c.runningInput});
    EXPECT_LT(MaxDifference(reference, out), 0.003f);
    EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.49f);
}

INSTANTIATE_TEST_SUITE_P(EnvelopeUnit, SegmentRoutines,
                         ::testing::Values(RoutineCase{"ADSR", "Gate"}, RoutineCase{"ADSR", "Attack"},
                                           RoutineCase{"ADSR", "Decay"}, RoutineCase{"ADSR", "Sustain"},
                                           RoutineCase{"ADSR", "Release"}, RoutineCase{"ADSR", "Overall Level"},
                                           RoutineCase{"8 Stage Env", "Gate"}, RoutineCase{"8 Stage Env", "Rate 1"},
                                           RoutineCase{"8 Stage Env", "Level 1"},
                                           RoutineCase{"8 Stage Env", "Overall Level"},
                                           RoutineCase{"Multistage Env", "Gate"},
                                           RoutineCase{"Multistage Env", "Overall Level"}));

// A running input changes without any state change; only a routine that reads it sample by
// sample follows.
TEST(EnvelopeUnit, RunningInputsAreFollowedSampleBySample) {
    constexpr int kNone = -1;
    struct Case {
        const char* module;
        Change change;
        std::size_t at;
        int relativeTo; // the expected output is `expected` times the output there, or absolute
        float expected;
        float tolerance;
    };
    const Case cases[] = {
        // Attack slowed to 10 V at 200: the ramp almost stops.
        {"ADSR", {"Attack", 200, 10.0f}, 400, 200, 1.0f, 0.001f},
        // Overall Level from 5 V to 10 V during the attack (the ramp doubles) and while held.
        {"ADSR", {"Overall Level", 300, 10.0f}, 300, 299, 2.0f, 0.006f},
        {"ADSR", {"Overall Level", 2800, 10.0f}, 2801, kNone, 0.5f, 1e-6f},
        // Sustain raised to 9 V during the decay: the decay stops there; then lowered while held.
        {"ADSR", {"Sustain", 700, 9.0f}, 1200, kNone, 0.45f, 1e-6f},
        {"ADSR", {"Sustain", 2800, 3.0f}, 2801, kNone, 0.15f, 1e-6f},
        {"Multistage Env", {"Overall Level", 300, 10.0f}, 300, 299, 2.0f, 0.006f},
        {"Multistage Env", {"Overall Level", 2800, 10.0f}, 2801, kNone, 0.5f, 1e-6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.module) + " " + c.change.input + " at " + std::to_string(c.change.time));
        const std::vector<float> out = std::string(c.module) == "ADSR"
                                           ? Render<ug_adsr>(kAdsr, {c.change.input}, {c.change})
                                           : Render<ug_envelope_ms>(kMultistage, {c.change.input}, {c.change});
        const float expected = c.relativeTo == kNone ? c.expected : c.expected * out[static_cast<std::size_t>(c.relativeTo)];
        EXPECT_NEAR(out[c.at], expected, c.tolerance);
    }
}

TEST(EnvelopeUnit, ASettledEnvelopeSleepsUntilItsGateChanges) {
    EnvelopeRig rig;
    rig.Build<ug_adsr>({{"Gate", 0.0f}});
    rig.SetAt("Gate", 100, 10.0f);
    rig.RunUntil(20000);
    EXPECT_FALSE(rig.EnvelopeListed()) << "held at the sustain level";
    EXPECT_EQ(rig.sink->samples.back(), 0.7f);
    rig.SetAt("Gate", 20010, 0.0f);
    const std::vector<float>& out = rig.RunUntil(20040);
    EXPECT_TRUE(rig.EnvelopeListed());
    EXPECT_EQ(out[20009], 0.7f);
    EXPECT_LT(out[20010], 0.7f);
}

/// An ADSR or a multistage envelope with its gate held high from the start.
std::unique_ptr<EnvelopeRig> HeldEnvelope(const std::string& module) {
    auto rig = std::make_unique<EnvelopeRig>();
    if (module == "ADSR") {
        rig->Build<ug_adsr>({{"Gate", 10.0f}});
    } else {
        rig->Build<ug_envelope_ms>({{"Gate", 10.0f}});
    }
    return rig;
}

TEST(EnvelopeUnit, ARetriggerNoteOffFadesAHeldEnvelopeWhileItsGateStaysHigh) {
    struct Case {
        const char* module;
        float held;
        double fadeSamples;
    };
    // ADSR: from 7 V at its 4 V release rate; multistage: a 15-sample fade from its 8 V sustain.
    for (const Case c : {Case{"ADSR", 0.7f, SamplesFor(0.7f, 4.0f)}, Case{"Multistage Env", 0.8f, 15.0}}) {
        SCOPED_TRACE(c.module);
        const auto rig = HeldEnvelope(c.module);
        constexpr std::uint32_t kAt = 30005;
        rig->RunUntil(kAt);
        ASSERT_EQ(rig->sink->samples.back(), c.held);
        rig->envelope->PostEvent(rig->master.EventPool().Acquire(kAt, UET_VOICE_NOTE_RETRIGGER, 0, 60), true);
        const auto fade = static_cast<std::size_t>(c.fadeSamples);
        const std::vector<float>& out = rig->RunUntil(kAt + fade + 1000);
        EXPECT_LT(out[kAt], c.held);
        EXPECT_GT(out[kAt + fade - 3], 0.0f);
        EXPECT_EQ(out[kAt + fade + 2], 0.0f);
        EXPECT_EQ(out.back(), 0.0f) << "the gate is still high, but the note has moved on";
    }
}

TEST(EnvelopeUnit, AMultistageEnvelopeHeldAtItsSustainPointMovesWithTheEditedPoint) {
    // The sustain point goes from 8 V to 5 V: from 8 V the envelope ramps there at the edited
    // segment's rate, |0.5 - 1.0| / (0.4 s - 0.1 s) per second.
    const char* const edited = "(0.1,1.0)S(0.4,0.5)(1.0,0.0)";
    const double rampSamples = 0.3 / (0.5 / 0.3) * kRate;
    for (const bool fromStoredText : {true, false}) {
        SCOPED_TRACE(fromStoredText ? "stored text, code 1" : "edited table, code 7");
        const auto rig = HeldEnvelope("Multistage Env");
        auto& envelope = static_cast<ug_envelope_ms&>(*rig->envelope);
        constexpr std::uint32_t kAt = 30000;
        rig->RunUntil(kAt);
        if (fromStoredText) {
            envelope.OfferStoredValue(0.0, edited);
            envelope.PostUINotify(1);
        } else {
            envelope.Segments().SetFromText(edited);
            envelope.PostUINotify(7);
        }
        const std::vector<float>& out = rig->RunUntil(kAt + static_cast<std::size_t>(rampSamples) + 100);
        EXPECT_EQ(out[kAt - 1], 0.8f);
        EXPECT_LT(out[kAt + 100], 0.8f);
        EXPECT_GT(out[kAt + 100], 0.79f);
        EXPECT_NEAR(out[kAt + static_cast<std::size_t>(rampSamples / 2)], 0.65f, 0.001f);
        EXPECT_EQ(out.back(), 0.5f);
    }
}

} // namespace
