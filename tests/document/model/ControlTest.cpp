// Controls as parameters: their per-program values, texts, host positions and program changes.
#include <gtest/gtest.h>

#include "document/model/ModuleDocuments.h"
#include "support/PatchBuilder.h"

namespace {

/// Counts value-change notifications and remembers whether the last came from the engine.
struct ValueWatcher : Notifiable {
    void OnNotify(Notifier*, int code, std::intptr_t argument) override {
        if (code != NC_VALUE_CHANGED) return;
        ++changes;
        // An argument of 1 marks a change that came from the engine; other values count as edits.
        lastFromEngine = argument == 1;
    }
    int changes = 0;
    bool lastFromEngine = false;
};

// Shared by both module types; its default "0" means that a control follows program changes.
const InterfaceObject kIgnoreProgramChange{DT_BOOL, DR_PARAMETER, "", "Ignore Program Change", "0", "", 0};

class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        patch.Describe("Slider", {kIgnoreProgramChange,
                                  {DT_DOUBLE, DR_PARAMETER, "", "Lo Value", "0", "", 0},
                                  {DT_DOUBLE, DR_PARAMETER, "", "Hi Value", "10", "", 0}});
        patch.Describe("Text Entry", {kIgnoreProgramChange});
    }
    // The static_cast is unchecked and relies on "Slider" creating a Ctl_Slider.
    Ctl_Slider& Slider(const std::string& title) { return static_cast<Ctl_Slider&>(patch.Add("Slider", title)); }

    PatchBuilder patch;
};

// The sign counts when decimals are chosen: -3 shows as "-3.000", while the 3 in the next test
// shows as "3.00". Text that is not a number reads as 0.
TEST_F(Controls, NumberTextsUseThreeTwoOrOneDecimalsByMagnitude) {
    auto& slider = Slider("S");
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {{"0.5", "0.500"}, {"12.25", "12.25"}, {"150", "150.0"}, {"-3", "-3.000"}, {"junk", "0.000"}};
    for (const auto& c : cases) {
        slider.SetProgramValueText(0, c.stored);
        EXPECT_EQ(slider.ProgramValueText(0), c.shown) << c.stored;
    }
    // Programs beyond those held read program 0.
    EXPECT_EQ(slider.ProgramValueText(200), slider.ProgramValueText(0));
}

TEST_F(Controls, ProgramChangesNotifyOnceAsEngineChangesUnlessIgnored) {
    auto& follows = Slider("Follows");
    auto& ignores = Slider("Ignores");
    ignores.FindPlug("Ignore Program Change")->SetValueText("1");
    // Values are set before the watchers subscribe, so these calls do not add to the counts.
    follows.SetProgramValueText(5, "7");
    ignores.SetProgramValueText(0, "3");
    ValueWatcher followsWatcher, ignoresWatcher;
    follows.Subscribe(&followsWatcher);
    ignores.Subscribe(&ignoresWatcher);

    patch.Patch().SetCurrentProgram(5);
    // Selecting the program that is already current must not notify again, hence one change after
    // two calls.
    patch.Patch().SetCurrentProgram(5);
    EXPECT_EQ(followsWatcher.changes, 1);
    EXPECT_TRUE(followsWatcher.lastFromEngine);
    EXPECT_EQ(follows.ValueText(), "7.00");
    EXPECT_EQ(ignoresWatcher.changes, 0);
    // The ignoring slider keeps presenting the value of program 0 although the patch is now at
    // program 5.
    EXPECT_EQ(ignores.ValueText(), "3.00");

    // A panel edit of the presented value is not an engine change.
    follows.SetValueText("8");
    EXPECT_EQ(followsWatcher.changes, 2);
    EXPECT_FALSE(followsWatcher.lastFromEngine);
    follows.Unsubscribe(&followsWatcher);
    ignores.Unsubscribe(&ignoresWatcher);
}

TEST_F(Controls, SliderHostPositionRunsBetweenItsEnds) {
    auto& slider = Slider("S");
    slider.FindPlug("Lo Value")->SetValueText("-5");
    slider.FindPlug("Hi Value")->SetValueText("15");
    slider.SetValueText("0");
    EXPECT_FLOAT_EQ(slider.NormalisedValue(), 0.25f);
    slider.SetNormalisedValue(0.75f);
    EXPECT_DOUBLE_EQ(slider.DoubleValue(-1), 10.0);
    slider.SetValueText("99");
    EXPECT_FLOAT_EQ(slider.NormalisedValue(), 1.0f);
    // Both ends are now -5, so the range is zero; the position must come out as 0 and not from a
    // division by zero.
    slider.FindPlug("Hi Value")->SetValueText("-5");
    EXPECT_FLOAT_EQ(slider.NormalisedValue(), 0.0f);
}

// Sliders come before text entries whatever their names. "a" is added before "A" but listed after
// it, so names and not the order of adding decide within a group.
TEST_F(Controls, HostParametersListAutomatableControlsFirstEachByName) {
    patch.Add("Text Entry", "a");
    Slider("c");
    Slider("b");
    patch.Add("Text Entry", "A");
    std::vector<std::string> names;
    for (const generic_parameter* parameter : patch.Patch().CollectHostParameters()) names.push_back(parameter->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"b", "c", "A", "a"}));
}

TEST_F(Controls, ContainerProgramSettingsAreParameters) {
    auto& container = patch.Patch();
    generic_parameter* program = container.FindParameter("Program", 0);
    generic_parameter* name = container.FindParameter("Program Name", 0);
    ASSERT_NE(program, nullptr);
    ASSERT_NE(name, nullptr);
    // The program is selected first because the name parameter reads and writes the entry of the
    // current program, here programNames[3].
    program->SetValueText("3");
    EXPECT_EQ(container.currentProgram, 3);
    name->SetValueText("Lead");
    EXPECT_EQ(container.programNames[3], "Lead");
    EXPECT_EQ(name->ValueText(), "Lead");
    // Programs run from 0 to 127.
    EXPECT_EQ(program->MaxChoiceValue(), 127);
    EXPECT_EQ(container.FindParameter("Title", 0)->ValueText(), container.title);
}

}  // namespace
