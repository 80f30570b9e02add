// The four-pole filter's clones computed side by side in vector lanes give the same bits as each
// clone computed alone: filters of one routine stand next to each other in the run list, as the
// voice clones of a polyphonic patch do, and every output sample is compared with the same
// filter's output in an engine of its own; and a polyphonic patch whose voices all compute the
// same samples sounds, with three notes, three times what it sounds with one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "modules/filters/FilterRig.h"
#include "support/PatchBuilder.h"
#include "support/PlayedPatch.h"

namespace {

constexpr int kBlock = FilterRig::kBlock;
constexpr std::size_t kLength = 40 * kBlock;

/// What one voice's filter is fed.
struct Voice {
    std::vector<float> signal;
    std::vector<float> pitch;     // empty: held at `heldPitch`
    float heldPitch = 0.0f;
    std::vector<float> resonance; // empty: held at `heldResonance`
    float heldResonance = 0.0f;
};

/// A pitch in volts / 10 that swings from `from` to `to` and back over the signal's length.
std::vector<float> Sweep(float from, float to) {
    std::vector<float> pitch(kLength);
    for (std::size_t n = 0; n < kLength; ++n) {
        const float phase = static_cast<float>(n) / static_cast<float>(kLength);
        pitch[n] = from + (to - from) * (phase < 0.5f ? 2.0f * phase : 2.0f - 2.0f * phase);
    }
    return pitch;
}

/// Filters with their sources and sinks in one engine: all filters share one place in the
/// processing order, so the engine lists them next to each other.
class FilterBank : public UnitRig {
public:
    explicit FilterBank(const std::vector<Voice>& voices) : UnitRig(kBlock) {
        for (const Voice& voice : voices) {
            ug_base& filter = PlaceType("Moog Filter", 50);
            Feed(filter, "Signal", voice.signal, 0.0f);
            Feed(filter, "Pitch", voice.pitch, voice.heldPitch);
            Feed(filter, "Resonance", voice.resonance, voice.heldResonance);
            auto& sink = Add<TestSink>(1);
            EXPECT_TRUE(ug_base::Connect(filter.FindPlug("Output"), sink.plug(0)));
            sinks_.push_back(&sink);
        }
        Start();
    }
    void Render(std::size_t samples) {
        for (std::size_t done = 0; done < samples; done += kBlock) master.Run(kBlock);
    }
    const std::vector<float>& Output(std::size_t voice) const { return sinks_[voice]->samples; }

private:
    void Feed(ug_base& filter, const char* plug, const std::vector<float>& samples, float held) {
        auto& source = Add<SignalSource>(100 + sources_++);
        source.samples = samples;
        source.level = held;
        EXPECT_TRUE(ug_base::Connect(source.plug(0), filter.FindPlug(plug)));
    }

    int sources_ = 0;
    std::vector<TestSink*> sinks_;
};

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct LanesCase {
    const char* label;
    int voices;
    bool pitchRuns;
    bool resonanceRuns;
};

class FourPoleLanes : public ::testing::TestWithParam<LanesCase> {};

TEST_P(FourPoleLanes, GiveEachCloneTheBitsItGetsAlone) {
    const LanesCase& c = GetParam();
    std::vector<Voice> voices;
    for (int v = 0; v < c.voices; ++v) {
        Voice voice;
        voice.signal = Noise(kLength, 0.8f, 11u + static_cast<unsigned>(v));
        // The pitches cross 0 V, where the tuning is computed exactly instead of read from the
        // tables, at different times in different voices.
        if (c.pitchRuns) voice.pitch = Sweep(0.08f * static_cast<float>(v) - 0.05f, 0.9f);
        voice.heldPitch = 0.2f + 0.15f * static_cast<float>(v);
        if (c.resonanceRuns) voice.resonance = Sweep(0.3f, 0.1f * static_cast<float>(v) + 0.5f);
        voice.heldResonance = 0.2f * static_cast<float>(v);
        voices.push_back(std::move(voice));
    }
    FilterBank together(voices);
    together.Render(kLength);
    for (int v = 0; v < c.voices; ++v) {
        SCOPED_TRACE("voice " + std::to_string(v));
        FilterBank alone({voices[static_cast<std::size_t>(v)]});
        alone.Render(kLength);
        const std::vector<float>& expected = alone.Output(0);
        const std::vector<float>& actual = together.Output(static_cast<std::size_t>(v));
        ASSERT_GE(expected.size(), kLength);
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t n = 0; n < expected.size(); ++n) {
            ASSERT_TRUE(SameBits(actual[n], expected[n])) << "sample " << n << ": " << actual[n] << " against "
                                                          << expected[n];
        }
    }
}

// Two and three voices leave lanes over; five fill the four lanes and leave one filter alone.
INSTANTIATE_TEST_SUITE_P(
    Filters, FourPoleLanes,
    ::testing::Values(LanesCase{"FourStaticCutoff", 4, false, false}, LanesCase{"FourRunningCutoff", 4, true, false},
                      LanesCase{"TwoRunningCutoff", 2, true, false}, LanesCase{"ThreeStaticCutoff", 3, false, false},
                      LanesCase{"FiveRunningCutoffAndResonance", 5, true, true},
                      LanesCase{"FourStaticCutoffRunningResonance", 4, false, true}),
    [](const ::testing::TestParamInfo<LanesCase>& info) { return std::string(info.param.label); });

/// One oscillator outside the voices feeds every voice's four-pole filter through an amplifier
/// opened by the voice's gate, and the filter's cutoff follows the voice's envelope: voices
/// struck at one sample compute the same samples (silence before the note, so no voice has a
/// history of its own), in lanes when there are several and alone when there is one.
std::vector<float> PlayIdenticalVoices(int notes) {
    PatchBuilder patch;
    patch.Set(patch.Patch(), "Polyphony", "4");
    CUG& io = *patch.Patch().IoModule();
    CUG& keys = patch.Add("Midi to CV", "Keys");
    CUG& osc = patch.Add("Oscillator", "Osc");
    CUG& sweep = patch.Add("ADSR", "Sweep");
    CUG& filter = patch.Add("Moog Filter", "Filter");
    CUG& amp = patch.Add("VCA", "Amp");
    SpareOf(io).Connect(*keys.FindPlug("MIDI In"));
    patch.Set(osc, "Pitch", "3");
    patch.Set(sweep, "Attack", "3");
    patch.Set(filter, "Resonance", "6");
    patch.Connect(keys, "Gate", sweep, "Gate");
    patch.Connect(sweep, "Signal Out", filter, "Pitch");
    patch.Connect(keys, "Gate", amp, "Volume");
    patch.Connect(osc, "Audio Out", amp, "Signal");
    patch.Connect(amp, "Output", filter, "Signal");
    filter.FindPlug("Output")->Connect(SpareOf(io));
    PlayedPatch played(patch);
    for (int n = 0; n < notes; ++n) {
        played.Midi(100, 0x90, static_cast<std::uint8_t>(60 + 2 * n), 100);
        played.Midi(6000, 0x80, static_cast<std::uint8_t>(60 + 2 * n), 0);
    }
    played.RenderUntil(8192);
    return played.Output(0);
}

TEST(FourPoleLanesInAPatch, ThreeIdenticalVoicesSoundThreeTimesOneVoiceBitForBit) {
    const std::vector<float> one = PlayIdenticalVoices(1);
    const std::vector<float> three = PlayIdenticalVoices(3);
    ASSERT_EQ(three.size(), one.size());
    float peak = 0.0f;
    for (std::size_t n = 0; n < one.size(); ++n) {
        // x + x + x and 3 x round alike: x + x is exact.
        ASSERT_TRUE(SameBits(three[n], 3.0f * one[n])) << "sample " << n << ": " << three[n] << " against "
                                                         << 3.0f * one[n];
        peak = std::max(peak, std::fabs(one[n]));
    }
    EXPECT_GT(peak, 0.01f) << "the voices sound";
}

} // namespace
