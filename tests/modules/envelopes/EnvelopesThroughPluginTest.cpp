// Envelopes played through the plug-in as a host plays them: "Midi to CV" gates an envelope
// whose output is the plug-in's first output, and the timing of the segments is measured on
// the rendered samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "document/model/CControl.h"
#include "document/model/ModuleTypes.h"
#include "modules/envelopes/ug_envelope_base.h"
#include "support/PatchBuilder.h"
#include "support/PlayedPatch.h"

namespace {

constexpr float kRate = 44100.0f;

/// Samples to cover `swing` (sample units) at a rate input of `volts`.
double SamplesFor(float swing, float volts) {
    return swing / static_cast<double>(ug_envelope_base::RateLaw(0.1f * volts, kRate));
}

std::size_t At(double time) { return static_cast<std::size_t>(time); }

/// Notes -> "Midi to CV" -> envelope -> first output. The envelope's Overall Level follows the
/// velocity when asked to.
struct EnvelopePatch {
    explicit EnvelopePatch(const std::string& type, bool velocityToLevel = false,
                           std::initializer_list<std::pair<const char*, const char*>> values = {}) {
        CUG& io = *patch.Patch().IoModule();
        CUG& notes = patch.Add("Midi to CV", "Notes");
        // "8 Stage Env" has no display name to be found by; its registry number finds it.
        if (type == "8 Stage Env") {
            auto module = CreateModule(*TypeByNumber(50));
            envelope = dynamic_cast<CUG*>(module.get());
            patch.Patch().AddChild(std::move(module));
        } else {
            envelope = &patch.Add(type, "Envelope");
        }
        SpareOf(io).Connect(*notes.FindPlug("MIDI In"));
        patch.Connect(notes, "Gate", *envelope, "Gate");
        if (velocityToLevel) patch.Connect(notes, "Velocity", *envelope, "Overall Level");
        envelope->FindPlug("Signal Out")->Connect(SpareOf(io));
        for (const auto& [plug, value] : values) {
            if (std::string(plug) == "Polyphony") {
                patch.Set(patch.Patch(), plug, value);
            } else {
                patch.Set(*envelope, plug, value);
            }
        }
    }
    /// The multistage envelope's drawn points.
    void Draw(const std::string& text) { dynamic_cast<CControl&>(*envelope).SetProgramValueText(-1, text); }

    PatchBuilder patch;
    CUG* envelope = nullptr;
};

constexpr std::uint8_t kNoteOn = 0x90, kNoteOff = 0x80;
// A note-on at t raises the gate at t + 3.
constexpr std::uint32_t kGateDelay = 3;

TEST(EnvelopesThroughPlugin, AnAdsrWithDefaultPlugsAttacksDecaysHoldsAndReleases) {
    EnvelopePatch adsr("ADSR", false, {{"Polyphony", "1"}});
    PlayedPatch played(adsr.patch);
    played.Midi(100, kNoteOn, 60, 100);
    played.Midi(20000, kNoteOff, 60, 0);
    played.RenderUntil(30000);
    const std::vector<float>& out = played.Output(0);
    const double rise = 100 + kGateDelay;
    // 0 V attack: 10 V after 2^(-20/3) s, about 9.8 ms.
    const double full = rise + SamplesFor(1.0f, 0.0f);
    const auto reached = static_cast<double>(std::find(out.begin(), out.end(), 1.0f) - out.begin());
    EXPECT_NEAR(reached, full - 1, 1.0);
    EXPECT_NEAR(SamplesFor(1.0f, 0.0f) / kRate, 0.0098, 0.0001);
    // 5 V decay to the 7 V sustain, held until the note ends.
    const double sustained = full + SamplesFor(0.3f, 5.0f);
    EXPECT_GT(out[At(sustained) - 3], 0.7f);
    EXPECT_EQ(out[At(sustained) + 2], 0.7f);
    EXPECT_EQ(played.NextChange(0, At(sustained) + 2), 20000u);
    // 4 V release from 7 V.
    const double silent = 20000 + SamplesFor(0.7f, 4.0f);
    EXPECT_GT(out[At(silent) - 3], 0.0f);
    EXPECT_EQ(out[At(silent) + 2], 0.0f);
}

TEST(EnvelopesThroughPlugin, AGateShorterThanTheAttackReleasesFromTheLevelReached) {
    EnvelopePatch adsr("ADSR", false, {{"Polyphony", "1"}});
    PlayedPatch played(adsr.patch);
    played.Midi(100, kNoteOn, 60, 100);
    played.Midi(200, kNoteOff, 60, 0);
    played.RenderUntil(3000);
    const std::vector<float>& out = played.Output(0);
    const float attackStep = ug_envelope_base::RateLaw(0.0f, kRate);
    const float releaseStep = ug_envelope_base::RateLaw(0.4f, kRate);
    const float peak = out[199];
    EXPECT_NEAR(peak, 97 * attackStep, attackStep) << "97 samples of attack";
    EXPECT_NEAR(out[200], peak - releaseStep, releaseStep / 100);
    const double silent = 200 + peak / static_cast<double>(releaseStep);
    EXPECT_GT(out[At(silent) - 3], 0.0f);
    EXPECT_EQ(out[At(silent) + 2], 0.0f);
}

TEST(EnvelopesThroughPlugin, ANoteDuringTheReleaseAttacksFromTheLevelReachedAndASuspendedVoiceFromZero) {
    EnvelopePatch adsr("ADSR", false, {{"Polyphony", "1"}});
    PlayedPatch played(adsr.patch);
    played.Midi(100, kNoteOn, 60, 100);
    played.Midi(6000, kNoteOff, 60, 0);
    played.Midi(8000, kNoteOn, 62, 100); // 2000 samples into the release
    played.Midi(12000, kNoteOff, 62, 0);
    played.Midi(40000, kNoteOn, 64, 100); // long after the voice fell silent and was suspended
    played.RenderUntil(42000);
    const std::vector<float>& out = played.Output(0);
    const float reached = 0.7f - 2000 * ug_envelope_base::RateLaw(0.4f, kRate);
    EXPECT_NEAR(out[8002], reached, 0.001f);
    EXPECT_GT(out[8003], out[8002]) << "no drop to 0 before the attack";
    const auto full = static_cast<double>(std::find(out.begin() + 8000, out.end(), 1.0f) - out.begin());
    EXPECT_NEAR(full, 8003 + SamplesFor(1.0f - reached, 0.0f) - 1, 1.5);
    EXPECT_EQ(out[39999], 0.0f);
    const std::vector<float> first(out.begin() + 100, out.begin() + 1100);
    const std::vector<float> resumed(out.begin() + 40000, out.begin() + 41000);
    EXPECT_EQ(resumed, first) << "the resumed voice's envelope starts as the first note's did";
}

TEST(EnvelopesThroughPlugin, EightStageSustainAndEndSegmentsChooseWhatRuns) {
    // Default segments: 0 to 10 V at 2 V, 1 to 6 V at 5 V, 2 to 8 V at 6 V, 3 to 2 V at 3 V,
    // 4 to 0 V at 6 V.
    const double rise = 100 + kGateDelay;
    const double seg0 = SamplesFor(1.0f, 2.0f), seg1 = SamplesFor(0.4f, 5.0f), seg2 = SamplesFor(0.2f, 6.0f),
                 seg3 = SamplesFor(0.6f, 3.0f), seg4 = SamplesFor(0.2f, 6.0f);
    {
        SCOPED_TRACE("Sus Seg None, gate held: every segment up to End Seg runs, none holds");
        EnvelopePatch env("8 Stage Env", false, {{"Polyphony", "1"}, {"Sus Seg", "10"}});
        PlayedPatch played(env.patch);
        played.Midi(100, kNoteOn, 60, 100);
        played.Midi(40000, kNoteOff, 60, 0);
        played.RenderUntil(40000);
        const std::vector<float>& out = played.Output(0);
        EXPECT_NEAR(out[At(rise + seg0 + seg1 + seg2) + 1], 0.8f, 0.001f);
        const double end = rise + seg0 + seg1 + seg2 + seg3 + seg4;
        EXPECT_GT(out[At(end) - 5], 0.0f);
        EXPECT_EQ(out[At(end) + 5], 0.0f);
        EXPECT_EQ(out[39999], 0.0f) << "the gate is still high";
    }
    {
        SCOPED_TRACE("Sus Seg None, gate falls in segment 1: straight on to segment 4");
        EnvelopePatch env("8 Stage Env", false, {{"Polyphony", "1"}, {"Sus Seg", "10"}});
        PlayedPatch played(env.patch);
        played.Midi(100, kNoteOn, 60, 100);
        played.Midi(3000, kNoteOff, 60, 0);
        played.RenderUntil(40000);
        const std::vector<float>& out = played.Output(0);
        EXPECT_TRUE(std::is_sorted(out.rbegin(), out.rend() - 3000)) << "only falling from the note-off on";
        const double end = 3000 + out[2999] / static_cast<double>(ug_envelope_base::RateLaw(0.6f, kRate));
        EXPECT_GT(out[At(end) - 3], 0.0f);
        EXPECT_EQ(out[At(end) + 3], 0.0f);
    }
    {
        SCOPED_TRACE("End Seg 0: only the attack runs, and the level stays after the gate falls");
        EnvelopePatch env("8 Stage Env", false, {{"Polyphony", "1"}, {"End Seg", "0"}});
        PlayedPatch played(env.patch);
        played.Midi(100, kNoteOn, 60, 100);
        played.Midi(5000, kNoteOff, 60, 0);
        played.RenderUntil(10000);
        const std::vector<float>& out = played.Output(0);
        EXPECT_EQ(out[At(rise + seg0) + 1], 1.0f);
        EXPECT_EQ(played.NextChange(0, At(rise + seg0) + 1), 10000u);
    }
}

TEST(EnvelopesThroughPlugin, AVoiceWhoseNoteRestartsElsewhereFadesOut) {
    // The same key again while held: its voice is told its note restarts on another voice, and
    // its envelope fades although its gate stays high. The new note is played at velocity 1, so
    // its own envelope adds at most 1/127 to the output.
    struct Case {
        const char* type;
        float held;
        double fadeSamples;
    };
    for (const Case c : {Case{"ADSR", 0.7f, SamplesFor(0.7f, 4.0f)}, Case{"Multistage Env", 0.8f, 15.0}}) {
        SCOPED_TRACE(c.type);
        EnvelopePatch env(c.type, true);
        PlayedPatch played(env.patch);
        played.Midi(100, kNoteOn, 60, 127);
        played.Midi(30000, kNoteOn, 60, 1);
        played.RenderUntil(40000);
        const std::vector<float>& out = played.Output(0);
        EXPECT_EQ(out[29999], c.held);
        const float newVoice = 1.0f / 127.0f;
        const std::size_t k = At(c.fadeSamples / 2); // k + 1 steps down at 30000 + k
        EXPECT_NEAR(out[30000 + k], c.held * (1.0 - (k + 1) / c.fadeSamples), 0.002f + newVoice);
        EXPECT_LE(out[At(30000 + c.fadeSamples) + 3], newVoice);
        EXPECT_GT(out[At(30000 + c.fadeSamples) - 3], 0.0f);
    }
}

} // namespace
