// Patches stored and read back: what the file keeps, in which order, and what a damaged file does.
#include <gtest/gtest.h>

#include "document/archive/ArchiveException.h"
#include "document/model/CLine2.h"
#include "document/model/ModuleDocuments.h"
#include "support/PatchBuilder.h"

namespace {

// Holds one patch per test; BuildPatch() fills it and Store() turns it into file bytes.
class DocumentRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        patch.Describe("Oscillator", {{DT_AUDIO, DR_IN, "", "Pitch", "5", "", 0},
                                      {DT_ENUM, DR_PARAMETER, "", "Waveform", "0", "Sine,Saw,Square", 0},
                                      {DT_AUDIO, DR_OUT, "", "Audio Out", "", "", 0}});
        patch.Describe("VCA", {{DT_AUDIO, DR_IN, "", "Signal", "0", "", 0},
                                     {DT_AUDIO, DR_IN, "", "Gain", "5", "", 0},
                                     {DT_AUDIO, DR_OUT, "", "Out", "", "", 0}});
    }

    /// Two oscillators into an amplifier, a slider and a nested container.
    void BuildPatch() {
        auto& osc1 = patch.Add("Oscillator", "Osc 1");
        auto& osc2 = patch.Add("Oscillator", "Osc 2");
        auto& amp = patch.Add("VCA", "Amp");
        // Index 2 is "Square", so the stored value differs from the default "0".
        patch.Set(osc2, "Waveform", "2");
        patch.Connect(osc1, "Audio Out", amp, "Signal");
        patch.Connect(osc2, "Audio Out", amp, "Gain");
        auto& slider = static_cast<Ctl_Slider&>(patch.Add("Slider", "Cutoff"));
        slider.SetProgramValueText(0, "7.5");
        slider.controlNumber = 3;
        auto& inner = static_cast<CContainer&>(patch.Add("Container", "Inner"));
        // The third argument places the oscillator inside the nested container instead of the top
        // level.
        patch.Add("Oscillator", "Deep", &inner);
        patch.Document().pluginId = "QvT1";
        patch.Document().productName = "Round Trip";
    }

    // Collects module titles in child order. Connections are children too, but they are not CUG
    // objects and are skipped.
    static std::vector<std::string> Titles(const CContainer& container) {
        std::vector<std::string> titles;
        for (const auto& child : container.children) {
            if (auto* module = dynamic_cast<const CUG*>(child.get())) titles.push_back(module->title);
        }
        return titles;
    }

    PatchBuilder patch;
};

// One load turns the modules round and a second load turns them back. That is why the third
// document, not the second, has to store the same bytes as the first.
TEST_F(DocumentRoundTrip, ReadingReversesModulesKeepsConnectionsAndStoringTwiceIsStable) {
    BuildPatch();
    const auto first = patch.Store();
    auto second = LoadDocument(first);
    const auto secondBytes = StoreDocument(*second);
    auto third = LoadDocument(secondBytes);
    EXPECT_EQ(StoreDocument(*third), first);

    const CContainer* original = &patch.Patch();
    // The patch itself is the first container under the document's root, not the root.
    const CContainer* reread = second->root->FirstContainerChild();
    ASSERT_NE(reread, nullptr);
    auto titles = Titles(*original);
    // The expected order is the original one reversed, while the connections checked below must
    // keep theirs.
    std::reverse(titles.begin(), titles.end());
    EXPECT_EQ(Titles(*reread), titles);

    // Connections stay last and in order, between the same plugs.
    std::vector<std::string> lines;
    for (const auto& child : reread->children) {
        if (auto* line = dynamic_cast<const CLine2*>(child.get())) {
            lines.push_back(line->fromPlug->owner->title + "." + line->fromPlug->Name() + "->" +
                            line->toPlug->owner->title + "." + line->toPlug->Name());
            // Each output was connected once, so a second line here would mean that reading
            // attached the connection twice.
            EXPECT_EQ(line->fromPlug->lines.size(), 1u);
        }
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"Osc 1.Audio Out->Amp.Signal", "Osc 2.Audio Out->Amp.Gain"}));
    // The last child must be the second connection, which shows that the modules were put back in
    // front of the connections.
    EXPECT_EQ(dynamic_cast<const CLine2*>(reread->children.back().get())->toPlug->Name(), "Gain");
    EXPECT_EQ(second->pluginId, "QvT1");
    EXPECT_EQ(second->productName, "Round Trip");
}

// Program 0 gets 1.5 and program 7 gets 9. Without a Patch Select module one value is kept, so
// programs 7 and 127 both read back as 1.50. With it, 7 returns 9.00 and 127, which was never set,
// returns 0.000.
TEST_F(DocumentRoundTrip, ControlsKeepOneValueWithoutPatchSelectAndAllOfThemWithIt) {
    for (const bool withPatchSelect : {false, true}) {
        // A fresh patch for each pass, so the Patch Select of one pass cannot affect the other.
        PatchBuilder local;
        auto& slider = static_cast<Ctl_Slider&>(local.Add("Slider", "S"));
        if (withPatchSelect) local.Add("Patch Select");
        slider.SetProgramValueText(0, "1.5");
        slider.SetProgramValueText(7, "9");
        auto reread = LoadDocument(local.Store());
        const CContainer* container = reread->root->FirstContainerChild();
        const Ctl_Slider* readSlider = nullptr;
        for (const auto& child : container->children) {
            if (auto* s = dynamic_cast<const Ctl_Slider*>(child.get())) readSlider = s;
        }
        ASSERT_NE(readSlider, nullptr);
        EXPECT_EQ(readSlider->ProgramValueText(7), withPatchSelect ? "9.00" : "1.50") << withPatchSelect;
        EXPECT_EQ(readSlider->ProgramValueText(127), withPatchSelect ? "0.000" : "1.50");
    }
}

/// Modules with data of their own after their bodies, inside a whole patch file: they come back
/// with that data, store the same bytes, and a file cut anywhere in them fails cleanly.
TEST_F(DocumentRoundTrip, SequencersAndHostedPluginsComeBackWhole) {
    auto& steps = static_cast<CStepSeq2&>(patch.Add("Step Sequencer", "Bass"));
    steps.stepCounts[3] = 5;
    // Sets step 4, the last of the five steps that row 3 was just given.
    steps.steps[3][4] = {-1, 80, 2, 9, true};
    auto& drums = static_cast<CDrumSeq&>(patch.Add("Drum Sequencer", "Drums"));
    drums.stepCounts[5] = 12;
    auto old = std::make_unique<CStepSeq>();
    old->title = "Old";
    old->tempo = 99.0f;
    // Ownership passes to the patch here, so old must not be used afterwards.
    patch.Patch().AddChild(std::move(old));
    auto& host = static_cast<Ctl_VST_Plugin&>(patch.Add("VST Plugin", "Synth"));
    host.pluginFileName = "synth.dll";
    host.state.chunkFlag = 1;
    host.state.bankChunk = {1, 2, 3};
    host.state.parameterAssignments = {458752, -65536};
    const auto bytes = patch.Store();

    // Reading reverses the modules: read twice, the patch stores its own bytes again.
    auto document = LoadDocument(bytes);
    // Two loads in a row cancel the reversal, so the bytes can be compared directly.
    EXPECT_EQ(StoreDocument(*LoadDocument(StoreDocument(*document))), bytes);
    const CContainer& reread = *document->root->FirstContainerChild();
    // The pointer argument is never read; it just tells the lambda which type T to look for. The
    // result is the first child of that type, or null when there is none, and it points into the
    // loaded document.
    const auto find = [&]<class T>(T*) {
        for (const auto& child : reread.children) {
            if (auto* found = dynamic_cast<const T*>(child.get())) return found;
        }
        return static_cast<const T*>(nullptr);
    };
    ASSERT_NE(find(static_cast<CStepSeq2*>(nullptr)), nullptr);
    EXPECT_EQ(find(static_cast<CStepSeq2*>(nullptr))->steps[3][4], steps.steps[3][4]);
    EXPECT_EQ(find(static_cast<CDrumSeq*>(nullptr))->stepCounts[5], 12);
    EXPECT_EQ(find(static_cast<CStepSeq*>(nullptr))->tempo, 99.0f);
    // Compares the whole state with that of the module still living in the builder's patch.
    EXPECT_EQ(find(static_cast<Ctl_VST_Plugin*>(nullptr))->state, host.state);

    // Runs one load per byte of the file, so making this patch bigger makes the test slower in two
    // ways: more cuts and longer loads. The full length is left out because it must load.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + size);
        EXPECT_THROW(LoadDocument(cut), ArchiveException) << size;
    }
}

// Covers plain modules, connections and a nested container, where the test above covers modules
// with data of their own.
TEST_F(DocumentRoundTrip, EveryTruncationFailsCleanly) {
    BuildPatch();
    const auto bytes = patch.Store();
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + size);
        try {
            auto document = LoadDocument(cut);
            ADD_FAILURE() << "a patch cut to " << size << " bytes was accepted";
        } catch (const ArchiveException&) {
        }
    }
}

}  // namespace
