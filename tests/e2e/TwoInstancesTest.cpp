// Two instances of one plug-in library in one host, at different rates and block sizes, played
// in turns: each must sound exactly as it sounds alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/ProcessRun.h"
#include "platform/os/DynamicLibrary.h"
#include "platform/os/Files.h"
#include "support/PlayedPatch.h"
#include "support/TempFolder.h"

namespace {

/// What one instance plays: a chord, a slider moved halfway through, the chord released.
struct Session {
    int blockSize;
    float rate;

    std::uint32_t Frames() const { return static_cast<std::uint32_t>(rate); } // one second
    /// The script, up to the end of step `step` of kSteps.
    static constexpr int kSteps = 40;
    void PlayStep(PlayedPatch& played, int step) const {
        const std::uint32_t stepFrames = Frames() / kSteps;
        if (step == 0) {
            for (const std::uint8_t note : {48, 55, 64}) played.Midi(100 + note, 0x90, note, 100);
            for (const std::uint8_t note : {48, 55, 64}) played.Midi(Frames() * 3 / 4 + note, 0x80, note, 0);
        }
        if (step == kSteps / 2) played.Effect()->setParameter(played.Effect(), 0, 0.8f);
        played.RenderUntil(stepFrames * static_cast<std::uint32_t>(step + 1));
    }
};

class TwoInstances : public ::testing::Test {
protected:
    TwoInstances() {
        const std::string tool = Quoted(QV_TOOL_PATH) + " ";
        const std::string patch = folder.File("Demo.dat");
        const ProcessRun built = RunCommand(tool + "build " + Quoted(std::string(QV_SOURCE_DIR) + "/examples/subtractive.yaml") +
                                            " -o " + Quoted(patch));
        EXPECT_EQ(built.exitCode, 0) << built.err;
        EXPECT_TRUE(CopyFile(QV_PLUGIN_PATH, folder.File("Demo.so")));
        library = std::make_unique<DynamicLibrary>(folder.File("Demo.so"));
        entry = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(library->Symbol("VSTPluginMain"));
    }

    std::unique_ptr<PlayedPatch> Instance(const Session& session) {
        return std::make_unique<PlayedPatch>(entry(&PlayedPatch::QuietHost), session.blockSize, session.rate);
    }
    std::vector<float> Alone(const Session& session) {
        auto played = Instance(session);
        for (int step = 0; step < Session::kSteps; ++step) session.PlayStep(*played, step);
        return played->Output(0);
    }

    TempFolder folder;
    std::unique_ptr<DynamicLibrary> library;
    AEffect* (*entry)(audioMasterCallback) = nullptr;
};

TEST_F(TwoInstances, AtDifferentRatesAndBlockSizesEachSoundsAsItDoesAlone) {
    ASSERT_NE(entry, nullptr);
    const Session small{64, 44100.0f}, large{512, 96000.0f};
    const std::vector<float> smallAlone = Alone(small), largeAlone = Alone(large);

    // The small-block instance is resumed first, so the other's engine is built after it.
    auto a = Instance(small);
    auto b = Instance(large);
    for (int step = 0; step < Session::kSteps; ++step) {
        small.PlayStep(*a, step);
        large.PlayStep(*b, step);
    }
    ASSERT_EQ(a->Output(0).size(), smallAlone.size());
    ASSERT_EQ(b->Output(0).size(), largeAlone.size());
    EXPECT_TRUE(a->Output(0) == smallAlone) << "the 44.1 kHz instance changed beside the other";
    EXPECT_TRUE(b->Output(0) == largeAlone) << "the 96 kHz instance changed beside the other";
    // The instrument really plays, so equality says something.
    EXPECT_NE(a->NextChange(0, 0), smallAlone.size());
}

}  // namespace
