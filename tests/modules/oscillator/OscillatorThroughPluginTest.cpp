// The oscillator as a host hears it: patches rendered by the plug-in at the host's rates, judged
// by frequency and spectrum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "modules/oscillator/OscillatorWavetables.h"
#include "modules/tables/OscPitchLookup.h"
#include "shell/QvVst.h"
#include "support/PatchBuilder.h"

namespace {

constexpr double kPi = std::numbers::pi;

VstIntPtr SilentHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    // The sample rate and block size are not answered here; Render hands them over through the
    // dispatcher.
    return opcode == audioMasterVersion ? 2400 : 0;
}

/// A patch holding one oscillator whose output is the plug-in's output; with `pitchFromHost`
/// the plug-in's input drives its pitch.
struct OscillatorPatch {
    explicit OscillatorPatch(const std::vector<std::pair<std::string, std::string>>& values, bool pitchFromHost = false) {
        CUG& io = *patch.Patch().IoModule();
        CUG& osc = patch.Add("Oscillator");
        for (const auto& [plug, value] : values) patch.Set(osc, plug, value);
        if (pitchFromHost) {
            // EXPECT and not ASSERT, because a fatal assertion returns from its function and
            // cannot be used in a constructor; the same holds for Render, which returns a value.
            EXPECT_TRUE(SpareOf(io).Connect(*osc.FindPlug("Pitch")));
        }
        EXPECT_TRUE(osc.FindPlug("Audio Out")->Connect(SpareOf(io)));
    }

    /// Runs the plug-in at the rate in host blocks of 512 frames and returns its first output.
    std::vector<float> Render(float rate, int frames, const std::vector<float>& input = {}) {
        bool failed = false;
        // The document is taken out of the patch here, so each test builds its own OscillatorPatch
        // and renders it once.
        auto* plugin = new QvVst(&SilentHost, failed, patch.TakeDocument());
        EXPECT_FALSE(failed);
        AEffect* effect = plugin->getAeffect();
        // Rate and block size are set while the plug-in is still switched off, as VST 2 hosts do;
        // effMainsChanged then starts it with both in place.
        effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, rate);
        effect->dispatcher(effect, effSetBlockSize, 0, 512, nullptr, 0);
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);
        // Rendering goes in whole blocks, so the last one may run past the wanted length. 441000
        // frames take 862 blocks, or 441344 frames; the spare 512 take up the excess and the
        // resize at the end cuts it off.
        std::vector<float> output(static_cast<std::size_t>(frames) + 512);
        // At least one channel on each side, so that ins[0] and outs[0] exist whatever the plug-in
        // reports.
        std::vector<std::vector<float>> ins(static_cast<std::size_t>(std::max(effect->numInputs, 1)),
                                            std::vector<float>(512));
        std::vector<std::vector<float>> outs(static_cast<std::size_t>(std::max(effect->numOutputs, 1)),
                                             std::vector<float>(512));
        std::vector<float*> inPointers, outPointers;
        // The pointers stay valid through the loop because the channel buffers are never resized
        // after this.
        for (auto& channel : ins) inPointers.push_back(channel.data());
        for (auto& channel : outs) outPointers.push_back(channel.data());
        for (int done = 0; done < frames; done += 512) {
            if (!input.empty()) {
                for (int i = 0; i < 512; ++i) {
                    // Past the end of the input its last value is held, which keeps the pitch
                    // steady through the final partial block.
                    ins[0][static_cast<std::size_t>(i)] = input[std::min<std::size_t>(input.size() - 1, static_cast<std::size_t>(done + i))];
                }
            }
            effect->processReplacing(effect, inPointers.data(), outPointers.data(), 512);
            std::copy(outs[0].begin(), outs[0].end(), output.begin() + done);
        }
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
        output.resize(static_cast<std::size_t>(frames));
        return output;
    }

    PatchBuilder patch;
};

/// Frequency from the first and last rising zero crossings, placed between samples.
double MeasuredFrequency(const std::vector<float>& x, double rate, std::size_t skip) {
    double first = -1, last = -1;
    int crossings = 0;
    for (std::size_t n = skip + 1; n < x.size(); ++n) {
        if (x[n - 1] <= 0.0f && x[n] > 0.0f) {
            // A straight line between both samples places the crossing: from -0.25 to 0.75 it lies
            // 0.25 after sample n - 1. The divisor cannot be 0, since one sample is above zero and
            // the other is not.
            const double at = static_cast<double>(n - 1) + x[n - 1] / (x[n - 1] - x[n]);
            if (first < 0) first = at;
            last = at;
            ++crossings;
        }
    }
    // A run of k crossings spans k - 1 cycles. With fewer than two there is no span to divide by,
    // and the answer is 0.
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0.0;
}

struct FrequencyCase {
    float rate;
    const char* volts;
    const char* scale;
    double hertz;
};

class OscillatorFrequency : public ::testing::TestWithParam<FrequencyCase> {};

TEST_P(OscillatorFrequency, MatchesThePitchToAHundredthOfAHertz) {
    const FrequencyCase c = GetParam();
    OscillatorPatch patch({{"Waveform", "0"}, {"Pitch", c.volts}, {"Freq Scale", c.scale}});
    // Four seconds give even the lowest pitch, 13.75 Hz, about 55 cycles to average over. The
    // first 64 samples are then skipped, which leaves out the opening table fade.
    const auto output = patch.Render(c.rate, static_cast<int>(c.rate * 4));
    EXPECT_NEAR(MeasuredFrequency(output, c.rate, 64), c.hertz, 0.01) << c.volts << " V at " << c.rate;
}

// With scale 0 the pitch is 440 * 2^(V - 5), so 0 V is 440 / 32 = 13.75 Hz. With scale 1, 0.5 V
// stands for 500 Hz. The results must not depend on the sample rate.
INSTANTIATE_TEST_SUITE_P(
    Rates, OscillatorFrequency,
    ::testing::Values(FrequencyCase{44100, "5", "0", 440}, FrequencyCase{44100, "6", "0", 880},
                      FrequencyCase{44100, "0", "0", 13.75}, FrequencyCase{48000, "5", "0", 440},
                      FrequencyCase{48000, "6", "0", 880}, FrequencyCase{48000, "0", "0", 13.75},
                      FrequencyCase{96000, "5", "0", 440}, FrequencyCase{96000, "6", "0", 880},
                      FrequencyCase{96000, "0", "0", 13.75}, FrequencyCase{44100, "0.5", "1", 500},
                      FrequencyCase{96000, "0.5", "1", 500}));

/// Magnitudes of a Blackman-Harris windowed spectrum (its side lobes lie below -92 dB).
std::vector<double> Spectrum(const float* x, int length) {
    // The length must be a power of two: both the reordering and the doubling passes below depend
    // on it.
    std::vector<std::complex<double>> a(static_cast<std::size_t>(length));
    for (int n = 0; n < length; ++n) {
        const double t = 2 * kPi * n / length;
        const double w = 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
        a[static_cast<std::size_t>(n)] = w * x[n];
    }
    // Puts the samples in bit-reversed order, with j counting from the top bit down. For length 8,
    // i = 1 pairs with j = 4 and i = 3 with j = 6. Swapping only when i < j keeps a pair from
    // being swapped back.
    for (int i = 1, j = 0; i < length; ++i) {
        int bit = length >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(j)]);
    }
    // Each pass joins neighbouring transforms of half the size into one of the full size, in
    // place; t is kept apart because odd is overwritten before even is updated.
    for (int size = 2; size <= length; size <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2 * kPi / size);
        for (int start = 0; start < length; start += size) {
            std::complex<double> w = 1;
            for (int k = 0; k < size / 2; ++k, w *= step) {
                auto& even = a[static_cast<std::size_t>(start + k)];
                auto& odd = a[static_cast<std::size_t>(start + k + size / 2)];
                const auto t = w * odd;
                odd = even - t;
                even += t;
            }
        }
    }
    // The input is real, so the upper half would only mirror the lower one.
    std::vector<double> magnitude(static_cast<std::size_t>(length / 2));
    for (std::size_t k = 0; k < magnitude.size(); ++k) magnitude[k] = std::abs(a[k]);
    return magnitude;
}

/// The pitch sample (1.0 = 10 V) that plays `hertz` at 1 V/octave.
float PitchOf(double hertz) { return static_cast<float>(0.1 * (5.0 + std::log2(hertz / 440.0))); }

TEST(OscillatorThroughPlugin, ASawSweptAcrossTheRangeHasNoAliasAboveMinusSixtyDecibels) {
    constexpr float rate = 44100;
    // Each pitch is held for 8192 samples and only the last 4096 are analysed, so the change of
    // pitch and its table fade are over before the window begins.
    constexpr int hold = 8192, window = 4096, steps = 61;
    std::vector<double> hertz;
    std::vector<float> pitch;
    for (int s = 0; s < steps; ++s) {
        hertz.push_back(20.0 * std::pow(2.0, s / 6.0)); // 20 Hz to 20.5 kHz in sixths of an octave
        pitch.insert(pitch.end(), hold, PitchOf(hertz.back()));
    }
    OscillatorPatch patch({{"Waveform", "1"}}, true);
    const auto output = patch.Render(rate, steps * hold, pitch);

    const double nyquist = rate / 2, binWidth = rate / window;
    for (int s = 0; s < steps; ++s) {
        const double f0 = hertz[static_cast<std::size_t>(s)];
        const auto magnitude = Spectrum(&output[static_cast<std::size_t>(s * hold + hold - window)], window);
        std::vector<bool> expected(magnitude.size());
        auto mark = [&](double f) {
            // A bin is about 10.8 Hz wide. The main lobe of the window reaches four bins to each
            // side, and the fifth allows for rounding to the nearest bin.
            const int centre = static_cast<int>(std::lround(f / binWidth));
            for (int k = std::max(0, centre - 5); k <= centre + 5 && k < static_cast<int>(magnitude.size()); ++k) {
                expected[static_cast<std::size_t>(k)] = true;
            }
        };
        // Any constant offset is left out of the alias check.
        mark(0);
        for (double h = f0; h < nyquist; h += f0) mark(h);
        double fundamental = 0;
        // Looks for the peak near the expected bin. At 20 Hz that is bin 2, so the search would
        // start at -1 without the range check.
        for (int k = -3; k <= 3; ++k) {
            const long bin = std::lround(f0 / binWidth) + k;
            if (bin >= 0 && bin < static_cast<long>(magnitude.size())) {
                fundamental = std::max(fundamental, magnitude[static_cast<std::size_t>(bin)]);
            }
        }
        // The limit is about 19.6 kHz. Only the last step, 20480 Hz, lies above it, and there the
        // oscillator must be silent, so there is no fundamental to measure against.
        if (f0 > 0.89 * nyquist) {
            EXPECT_LT(*std::max_element(magnitude.begin(), magnitude.end()), 1e-3) << f0 << " Hz is silent";
            continue;
        }
        for (std::size_t k = 0; k < magnitude.size() && k * binWidth < 0.89 * nyquist; ++k) {
            if (expected[k]) continue;
            ASSERT_LT(20 * std::log10(magnitude[k] / fundamental), -60.0)
                << "alias at " << k * binWidth << " Hz for " << f0 << " Hz";
        }
    }
}

TEST(OscillatorThroughPlugin, TableChangesInAContinuousSweepDoNotClick) {
    constexpr float rate = 44100;
    constexpr int frames = 441000;
    std::vector<float> pitch(frames);
    // Rises evenly in octaves from 20 Hz towards 20 kHz over ten seconds, so the sweep passes each
    // table boundary slowly.
    for (int n = 0; n < frames; ++n) pitch[static_cast<std::size_t>(n)] = PitchOf(20.0 * std::pow(1000.0, n / double(frames)));
    OscillatorPatch patch({{"Waveform", "1"}}, true);
    const auto output = patch.Render(rate, frames, pitch);

    // The phase of every sample follows from the pitch alone. Between two samples each table
    // the oscillator may be playing (the one for the increment, or its neighbour within the
    // switching hysteresis, or silence above the last) moves by its own step; a table change
    // may add a twentieth of the difference between two of them per sample. A jump beyond
    // that is a click.
    OscillatorWavetables::Prepare();
    const auto& set = OscillatorWavetables::SmoothSawSet();
    std::vector<const Uwavetable*> tables;
    for (const auto& table : set) tables.push_back(&table);
    tables.push_back(&OscillatorWavetables::Silent());
    // No engine is at hand here, so the test fills its own lookup table for the same rate. The
    // phase below is only right if it matches the increments the plug-in uses.
    ULookup_Integer increments;
    OscPitchLookup::Fill(increments, static_cast<int>(rate));
    auto at = [](const Uwavetable& table, std::uint32_t phase) {
        const int index = static_cast<int>(phase >> 23);
        const float fraction = static_cast<float>(phase & 0x7FFFFF) / 8388608.0f;
        return table.GetValue(index) + (table.GetValue(index + 1) - table.GetValue(index)) * fraction;
    };
    std::uint32_t phase = 0;
    int switches = 0;
    for (std::size_t n = 0; n + 1 < output.size(); ++n) {
        const std::uint32_t increment = OscPitchLookup::Increment(increments.Data(), pitch[n]);
        const std::uint32_t next = phase + increment;
        std::vector<const Uwavetable*> playing;
        for (const Uwavetable* table : tables) {
            // The factor 1.07 is a little more than a semitone (about 1.0595), so near a boundary
            // both tables count as possible, whichever one the hysteresis has kept.
            if (increment <= table->highIncrement * 1.07 && increment * 1.07 >= table->lowIncrement) {
                playing.push_back(table);
            }
        }
        double allowed = 1e-6;
        for (const Uwavetable* a : playing) {
            allowed = std::max<double>(allowed, std::fabs(at(*a, next) - at(*a, phase)));
        }
        double fade = 0;
        for (const Uwavetable* a : playing) {
            // The widest gap between two possible tables at the next phase; with a single
            // candidate it is 0 and no fade is allowed for.
            for (const Uwavetable* b : playing) fade = std::max<double>(fade, std::fabs(at(*a, next) - at(*b, next)));
        }
        switches += playing.size() > 1;
        ASSERT_LE(std::fabs(output[n + 1] - output[n]), allowed + fade / 20 + 1e-6) << "sample " << n + 1;
        phase = next;
    }
    // Counts samples with more than one possible table, not actual changes, and so shows that the
    // fade allowance was put to use.
    EXPECT_GT(switches, 1000); // the sweep spent time near every boundary
}

} // namespace
