// Each filter type placed in a patch by name with the values a new module gets, playing the
// host's input inside the plug-in: the level at which a 440 Hz sine comes out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "platform/vst2/Vst2.h"
#include "shell/QvVst.h"
#include "support/PatchBuilder.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr float kRate = 44100.0f;
constexpr int kHostBlock = 512;

VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

/// Plug-in input 1 -> the filter's Signal; its output -> plug-in output 1. Returns what came out
/// of a second of a 440 Hz sine.
std::vector<float> Play(const char* type, const char* output, const std::vector<float>& input) {
    PatchBuilder patch;
    CUG& io = *patch.Patch().IoModule();
    CUG& filter = patch.Add(type);
    EXPECT_TRUE(SpareOf(io).Connect(*filter.FindPlug("Signal")));
    EXPECT_TRUE(filter.FindPlug(output)->Connect(SpareOf(io)));
    bool failed = false;
    auto* plugin = new QvVst(&Host, failed, patch.TakeDocument());
    EXPECT_FALSE(failed);
    AEffect* effect = plugin->getAeffect();
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, kRate);
    effect->dispatcher(effect, effSetBlockSize, 0, kHostBlock, nullptr, 0);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);
    std::vector<float> in(kHostBlock), out(kHostBlock), heard;
    float* inputs[] = {in.data(), in.data()};
    float* outputs[] = {out.data(), out.data()};
    for (std::size_t done = 0; done < input.size(); done += kHostBlock) {
        std::copy_n(input.begin() + static_cast<std::ptrdiff_t>(done), kHostBlock, in.begin());
        effect->processReplacing(effect, inputs, outputs, kHostBlock);
        heard.insert(heard.end(), out.begin(), out.end());
    }
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
    return heard;
}

/// The level of the 440 Hz component over the second half.
double Level(const std::vector<float>& x) {
    std::complex<double> sum = 0.0;
    const std::size_t from = x.size() / 2;
    for (std::size_t n = from; n < x.size(); ++n) {
        sum += std::polar(1.0, -2.0 * kPi * 440.0 * static_cast<double>(n) / kRate) * static_cast<double>(x[n]);
    }
    return 2.0 * std::abs(sum) / static_cast<double>(x.size() - from);
}

TEST(FiltersThroughPlugin, ASineAtTheDefaultCutoffComesOutAtTheLevelItsResponseGives) {
    // A one-pole low-pass with coefficient a passes (1 - a) / |1 - a e^-iw|; the high-pass the
    // rest of the complex response.
    const double w = 2.0 * kPi * 440.0 / kRate;
    const double a = std::exp(-w);
    const std::complex<double> lowPass = (1.0 - a) / (1.0 - a * std::polar(1.0, -w));
    struct Case {
        const char* type;
        const char* output;
        double gain; // 0: only a finite level below the input's is expected
    };
    const Case cases[] = {
        {"1 Pole LP", "Output", std::abs(lowPass)},  {"1 Pole HP", "Output", std::abs(1.0 - lowPass)},
        {"Parametric EQ", "Output", 1.0},            {"All Pass", "Output", 1.0},
        {"SV Filter", "Low Pass", 0.0},              {"Moog Filter", "Output", 0.0},
    };
    const std::size_t length = 44032; // whole host blocks
    std::vector<float> input(length);
    for (std::size_t n = 0; n < length; ++n) input[n] = 0.5f * static_cast<float>(std::sin(w * static_cast<double>(n)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const std::vector<float> output = Play(c.type, c.output, input);
        const double gain = Level(output) / 0.5;
        if (c.gain > 0.0) {
            EXPECT_NEAR(gain, c.gain, 1e-3);
        } else {
            EXPECT_GT(gain, 0.05);
            EXPECT_LT(gain, 1.0);
        }
        for (const float y : output) ASSERT_TRUE(std::isfinite(y));
    }
}

TEST(FiltersThroughPlugin, TheEqualiserPassesTheHostsAudioUnchangedAtZeroBoost) {
    std::vector<float> input(8192);
    for (std::size_t n = 0; n < input.size(); ++n) input[n] = 0.4f * static_cast<float>(std::sin(0.37 * n) * std::cos(0.011 * n));
    const std::vector<float> output = Play("Parametric EQ", "Output", input);
    for (std::size_t n = 0; n < input.size(); ++n) {
        ASSERT_NEAR(output[n], input[n], 1e-6f) << "sample " << n;
    }
}

} // namespace
