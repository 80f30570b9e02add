// Mixing modules placed in a patch by type name, with their settings stored in the patch,
// playing inside the plug-in.
#include <gtest/gtest.h>

#include <vector>

#include "platform/vst2/Vst2.h"
#include "shell/QvVst.h"
#include "support/PatchBuilder.h"

namespace {

// Answers the version query with 2400 and all other opcodes with 0.
VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

TEST(MixingPatch, StoredSettingsShapeTheHostsAudio) {
    PatchBuilder patch;
    CUG& io = *patch.Patch().IoModule();
    CUG& vca = patch.Add("VCA", "Amp");
    CUG& inverter = patch.Add("Inverter", "Flip");
    // Plug-in input 1 -> amplifier -> output 1; input 2 -> inverter -> output 2.
    ASSERT_TRUE(SpareOf(io).Connect(*vca.FindPlug("Signal")));
    ASSERT_TRUE(vca.FindPlug("Output")->Connect(SpareOf(io)));
    ASSERT_TRUE(SpareOf(io).Connect(*inverter.FindPlug("Signal in")));
    ASSERT_TRUE(inverter.FindPlug("Signal Out")->Connect(SpareOf(io)));
    patch.Set(vca, "Response Curve", "2"); // linear
    // The sample checks below expect a factor of 0.5 from this setting on the linear curve.
    patch.Set(vca, "Volume", "5");          // half

    bool failed = false;
    auto* plugin = new QvVst(&Host, failed, patch.TakeDocument());
    ASSERT_FALSE(failed);
    AEffect* effect = plugin->getAeffect();
    effect->dispatcher(effect, effSetBlockSize, 0, 64, nullptr, 0);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);
    std::vector<float> left(64), right(64);
    float* channels[] = {left.data(), right.data()};
    for (int block = 0; block < 4; ++block) {
        for (int i = 0; i < 64; ++i) {
            left[i] = 0.8f * static_cast<float>(i % 5) / 4;
            // Falls from 0.3 at i = 0 to -0.33 at i = 63, so the inverter gets both signs within
            // one block.
            right[i] = 0.3f - 0.01f * static_cast<float>(i);
        }
        // The same buffers serve as input and output of processReplacing, so the input has to be
        // copied before the call overwrites it; the checks compare against this copy.
        const std::vector<float> in[] = {left, right};
        effect->processReplacing(effect, channels, channels, 64);
        for (int i = 0; i < 64; ++i) {
            ASSERT_FLOAT_EQ(left[i], 0.5f * in[0][i]) << block << " " << i;
            ASSERT_FLOAT_EQ(right[i], -in[1][i]) << block << " " << i;
        }
    }
    // Closing comes last, because effect must not be used afterwards. The test has no delete of
    // its own for the plug-in it created with new.
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
}

} // namespace
