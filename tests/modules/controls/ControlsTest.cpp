// Panel-value modules: the controller list, filing controls for MIDI automation, the slider's
// transitions, the list entry's choices, and values reaching the units from the patch's side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/CControl.h"
#include "document/parameters/choice_list.h"
#include "engine/EngineFixture.h"
#include "modules/controls/ug_combobox.h"
#include "modules/controls/ug_slider.h"
#include "shell/CQuorvelAppBase.h"
#include "support/PatchBuilder.h"
#include "support/PlayedPatch.h"

namespace {

// Looks entries up by their exact text, so the label and the number parsed from it are checked
// together. The paired labels show the rule: "98/99 - NRPN" yields 99 and "100/101 - RPN" yields
// 101, the higher of the two.
TEST(ControllerNames, NrpnAndRpnEntriesSelectTheirHighControllers) {
    const choice_list names(ug_control::kControllerNames);
    const struct {
        const char* text;
        int value;
    } cases[] = {{"<none>", -1}, {"0 - Bank Select", 0}, {"3", 3}, {"33 - Mod Wheel LSB", 33},
                 {"98/99 - NRPN", 99}, {"100/101 - RPN", 101}, {"102", 102}, {"127 - Polyphonic", 127}};
    for (const auto& c : cases) {
        const auto item = std::find_if(names.Items().begin(), names.Items().end(),
                                       [&](const enum_item& i) { return i.text == c.text; });
        ASSERT_NE(item, names.Items().end()) << c.text;
        EXPECT_EQ(item->value, c.value) << c.text;
    }
    // The lower halves of the two pairs must not be offered as choices of their own.
    for (const enum_item& item : names.Items()) {
        EXPECT_NE(item.value, 98);
        EXPECT_NE(item.value, 100);
    }
    EXPECT_EQ(names.Items().size(), 127u) << "<none> and every controller but 98 and 100";
}

class PanelControls : public EngineFixture {
protected:
    // Adds a slider with a sink on its output. Tests call this before Start, so the controller,
    // number and appearance are in place when the engine starts. The sinks are kept in call order:
    // sinks[0] records the first slider added.
    ug_slider& AddSlider(int controller, int nrpn = 0, int appearance = 1) {
        auto& slider = Add<ug_slider>(10);
        slider.controller = static_cast<short>(controller);
        slider.nrpn = static_cast<short>(nrpn);
        slider.FindPlug("Appearance")->SetValueFromString(std::to_string(appearance));
        auto& sink = Add<TestSink>(1);
        // The output is picked by position, so a change to the order of the slider's interface
        // list has to be followed here.
        ug_base::Connect(slider.plug(6), sink.plug(0));
        sinks.push_back(&sink);
        return slider;
    }
    std::vector<TestSink*> sinks;
};

TEST_F(PanelControls, AutomationReachesOnlyTheControlsFiledUnderTheController) {
    auto& none = AddSlider(-1);
    auto& volume = AddSlider(7);
    auto& nrpnSlider = AddSlider(99, 5);
    auto& rpnSlider = AddSlider(101, 6);
    root->midiAutomation = true;
    Start();
    master.Run(64);
    // The value is stamped with the current sample time, so the position is checked only after the
    // engine has run on.
    root->AutomateControls(master.Now(), 7, 0, 0, 0.5f);
    master.Run(64);
    EXPECT_FLOAT_EQ(volume.NormalisedPosition(), 0.5f);
    EXPECT_FLOAT_EQ(none.NormalisedPosition(), 0.0f) << "controller -1 is filed nowhere";
    // NRPN and RPN values travel on controller 9 and match the control's number.
    root->AutomateControls(master.Now(), 9, 6, 5, 1.0f);
    master.Run(64);
    EXPECT_FLOAT_EQ(nrpnSlider.NormalisedPosition(), 1.0f);
    EXPECT_FLOAT_EQ(rpnSlider.NormalisedPosition(), 1.0f);
    // Neither 1 nor 2 matches the sliders' numbers 5 and 6, so both stay at 1.0 although the
    // controller is again 9.
    root->AutomateControls(master.Now(), 9, 1, 2, 0.25f);
    master.Run(64);
    EXPECT_FLOAT_EQ(nrpnSlider.NormalisedPosition(), 1.0f) << "another NRPN number";
    EXPECT_FLOAT_EQ(none.NormalisedPosition(), 0.0f);
    root->midiAutomation = false;
    root->AutomateControls(master.Now(), 7, 0, 0, 0.0f);
    master.Run(64);
    EXPECT_FLOAT_EQ(volume.NormalisedPosition(), 0.5f) << "automation switched off";
}

// The slider starts with controller -1, so the only filing that can move it is the record made by
// the test.
TEST_F(PanelControls, AControlFiledAgainAnswersItsNewControllerOnly) {
    auto& first = AddSlider(7);
    auto& moved = AddSlider(-1);
    root->midiAutomation = true;
    Start();
    FiledControl filing{&moved};
    root->RegisterControl(filing, 7, 0);
    // The same record is filed again without being taken out first. If it also stayed under 7, the
    // 0.5 sent there would move this slider too.
    root->RegisterControl(filing, 10, 0); // as a new "MIDI Controller ID" value files it
    root->AutomateControls(master.Now(), 7, 0, 0, 0.5f);
    master.Run(64);
    EXPECT_FLOAT_EQ(first.NormalisedPosition(), 0.5f) << "the list it left still holds the others";
    EXPECT_FLOAT_EQ(moved.NormalisedPosition(), 0.0f);
    root->AutomateControls(master.Now(), 10, 0, 0, 0.75f);
    master.Run(64);
    EXPECT_FLOAT_EQ(moved.NormalisedPosition(), 0.75f);
    root->UnregisterControl(filing);
    root->AutomateControls(master.Now(), 10, 0, 0, 0.25f);
    master.Run(64);
    EXPECT_FLOAT_EQ(moved.NormalisedPosition(), 0.75f);
}

// Lengths follow from the engine's rate: at 44100 Hz, for example, the ramp takes 1378 samples,
// the halfway check reads offset 689 and the end check offset 1377.
TEST_F(PanelControls, ASliderRampsOverAThirtySecondOfASecondAndAButtonSteps) {
    const int rate = static_cast<int>(master.Context().SampleRate());
    auto& knob = AddSlider(-1, 0, 3);
    auto& button = AddSlider(-1, 0, 4);
    Start();
    master.Run(64);
    // Index of the first sample rendered after the panel changes, since the sinks already hold
    // what came before.
    const std::size_t from = sinks[0]->samples.size();
    EXPECT_TRUE(knob.SetFromPanel(0.5f));
    EXPECT_FALSE(knob.SetFromPanel(0.5f)) << "the same value is no change";
    EXPECT_TRUE(button.SetFromPanel(1.0f));
    master.Run(rate / 32 + 64);
    const std::vector<float>& knobOut = sinks[0]->samples;
    const std::vector<float>& buttonOut = sinks[1]->samples;
    EXPECT_LT(knobOut[from + static_cast<std::size_t>(rate / 64)], 0.5f) << "still ramping";
    // The ramp's first sample has already moved, so the target is reached on its last sample,
    // hence the -1.
    EXPECT_FLOAT_EQ(knobOut[from + static_cast<std::size_t>(rate / 32) - 1], 0.5f);
    // The button must be at its full value by the fourth sample, far sooner than the knob.
    EXPECT_FLOAT_EQ(buttonOut[from + 3], 1.0f);
    // The readout shows ten times the output signal, with three decimals.
    EXPECT_EQ(knob.ReadoutText(), "5.000");
}

/// A slider in the patch wired to the host output, with a value per program.
struct SliderPatch {
    // Stored values are ten times the signal: "2" plays as 0.2 in program 0 and "8" as 0.8 in
    // program 1. The option is set before any player is built from the patch.
    explicit SliderPatch(bool ignoreProgramChange) {
        CUG& io = *patch.Patch().IoModule();
        patch.Add("Patch Select", "Programs"); // the patch offers the host its programs
        slider = dynamic_cast<CControl*>(&patch.Add("Slider", "Level"));
        if (ignoreProgramChange) patch.Set(*slider, "Ignore Program Change", "1");
        slider->FindPlug("Signal Out")->Connect(SpareOf(io));
        slider->SetProgramValueText(0, "2");
        slider->SetProgramValueText(1, "8");
    }
    PatchBuilder patch;
    CControl* slider = nullptr;
};

TEST(ControlsThroughPlugin, AProgramChangeMovesASliderUnlessItIgnoresProgramChanges) {
    for (const bool ignore : {false, true}) {
        SCOPED_TRACE(ignore);
        SliderPatch patch(ignore);
        PlayedPatch played(patch.patch);
        played.RenderUntil(256);
        EXPECT_FLOAT_EQ(played.Output(0)[255], 0.2f) << "program 0's value from the start";
        played.Effect()->dispatcher(played.Effect(), effSetProgram, 0, 1, nullptr, 0);
        // Leaves room for the whole ramp of 44100 / 32 = 1378 samples, plus 64, so the last sample
        // is a settled one.
        played.RenderUntil(256 + 44100 / 32 + 64);
        EXPECT_FLOAT_EQ(played.Output(0).back(), ignore ? 0.2f : 0.8f);
    }
}

TEST(ControlsThroughPlugin, AValueSetOnTheDocumentSideMovesTheOutputFromTheNextBlocksStart) {
    SliderPatch patch(false);
    PlayedPatch played(patch.patch, 64);
    played.RenderUntil(640);
    // 640 is ten whole blocks of 64, so the value is set between two blocks: sample 639 is the
    // last of the old value and 640 the first that can move.
    patch.slider->SetProgramValueText(-1, "10");
    played.RenderUntil(640 + 64);
    EXPECT_FLOAT_EQ(played.Output(0)[639], 0.2f);
    EXPECT_GT(played.Output(0)[640], 0.2f) << "the ramp starts at the block's first sample";
    played.RenderUntil(640 + 44100 / 32 + 64);
    EXPECT_FLOAT_EQ(played.Output(0).back(), 1.0f);
}

TEST(ControlsThroughPlugin, AListEntrySendsTheValueOfTheChoiceItsPatchStores) {
    PatchBuilder patch;
    CUG& io = *patch.Patch().IoModule();
    auto* list = dynamic_cast<CControl*>(&patch.Add("List Entry", "Shape"));
    CUG& osc = patch.Add("Oscillator", "Osc");
    patch.Connect(*list, "Choice", osc, "Waveform");
    osc.FindPlug("Audio Out")->Connect(SpareOf(io));
    list->SetProgramValueText(0, "5"); // the sixth choice: White Noise
    PlayedPatch played(patch);
    played.RenderUntil(64);
    // The unit is fetched after the patch has started playing, and the cast also checks that the
    // list entry is played by a ug_combobox.
    auto* unit = dynamic_cast<ug_combobox*>(list->unit);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->ReadoutText(), "5");
    // The position is the choice's index divided by the highest index, so the last of the seven
    // choices would read 1.0.
    EXPECT_FLOAT_EQ(unit->NormalisedPosition(), 5.0f / 6.0f) << "choices 0 to 6";
}

} // namespace
