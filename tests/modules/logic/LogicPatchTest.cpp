// Logic modules placed in a patch by type name, their spare inputs and outputs wired in the
// document, playing inside the plug-in.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/vst2/Vst2.h"
#include "shell/QvVst.h"
#include "support/PatchBuilder.h"

namespace {

VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

constexpr int kBlock = 64;

/// Plays four blocks of the patch with the two host inputs given per sample time, and
/// answers the two host outputs.
std::vector<std::vector<float>> Play(PatchBuilder& patch, const std::function<float(int)>& left,
                                     const std::function<float(int)>& right) {
    bool failed = false;
    auto* plugin = new QvVst(&Host, failed, patch.TakeDocument());
    EXPECT_FALSE(failed);
    AEffect* effect = plugin->getAeffect();
    effect->dispatcher(effect, effSetBlockSize, 0, kBlock, nullptr, 0);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);
    std::vector<std::vector<float>> outputs(2);
    std::vector<float> l(kBlock), r(kBlock);
    float* channels[] = {l.data(), r.data()};
    for (int block = 0; block < 4; ++block) {
        for (int i = 0; i < kBlock; ++i) {
            l[i] = left(block * kBlock + i);
            r[i] = right(block * kBlock + i);
        }
        effect->processReplacing(effect, channels, channels, kBlock);
        outputs[0].insert(outputs[0].end(), l.begin(), l.end());
        outputs[1].insert(outputs[1].end(), r.begin(), r.end());
    }
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
    return outputs;
}

/// 5 V while sample time t is in the second half of each period.
std::function<float(int)> Square(int period) {
    return [period](int t) { return t % period >= period / 2 ? 0.5f : 0.0f; };
}

TEST(LogicPatch, AGateTakesAnInputPerConnectedSpare) {
    PatchBuilder patch;
    CUG& io = *patch.Patch().IoModule();
    CUG& gate = patch.Add("XOR Gate");
    ASSERT_TRUE(SpareOf(io).Connect(SpareOf(gate)));
    ASSERT_TRUE(SpareOf(io).Connect(SpareOf(gate)));
    ASSERT_TRUE(gate.FindPlug("Output")->Connect(SpareOf(io)));
    const auto out = Play(patch, Square(16), Square(32));
    for (int t = 0; t < 4 * kBlock; ++t) {
        const bool one = (Square(16)(t) != 0.0f) != (Square(32)(t) != 0.0f);
        ASSERT_EQ(out[0].at(t), one ? 0.5f : 0.0f) << t;
    }
}

TEST(LogicPatch, AStepCounterCountsRoundItsConnectedOutputs) {
    PatchBuilder patch;
    CUG& io = *patch.Patch().IoModule();
    CUG& counter = patch.Add("Step Counter");
    ASSERT_TRUE(SpareOf(io).Connect(*counter.FindPlug("Clock")));
    ASSERT_TRUE(SpareOf(counter).Connect(SpareOf(io)));
    ASSERT_TRUE(SpareOf(counter).Connect(SpareOf(io)));
    const auto out = Play(patch, Square(16), [](int) { return 0.0f; });
    // A clock at 8, 24, 40 ...: 8 samples after each, the outputs stand.
    for (int clocks = 0; clocks < 15; ++clocks) {
        const int t = 16 * clocks + 4;
        EXPECT_EQ(out[0].at(t), clocks % 2 == 0 ? 0.5f : 0.0f) << t;
        EXPECT_EQ(out[1].at(t), clocks % 2 == 1 ? 0.5f : 0.0f) << t;
    }
}

} // namespace
