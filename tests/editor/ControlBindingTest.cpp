// Controls bound to parameters and features: watchers, the parameter, list and program mappers,
// and the links a panel object makes between a module's features and its controls.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "document/model/CContainer.h"
#include "document/model/MenuCommands.h"
#include "document/parameters/ParameterTestSupport.h"
#include "editor/binding/ParamMsgMap.h"
#include "editor/binding/control_mapper.h"
#include "editor/binding/control_mapper_base.h"
#include "editor/controls/CMyBmpCtrl.h"
#include "editor/skins/SkinManager.h"
#include "editor/visual/CPopupList.h"
#include "editor/visual/CQuorvelViewBase.h"

namespace {

using parameters_test::TestParameter;

/// A control that records what its mapper shows on it.
struct ShownValues : MappedControl {
    void ShowValue(float value) override { shown.push_back(value); }
    std::vector<float> shown;
};

/// A watcher that counts what it hears and may act while hearing a new value.
struct CountingWatcher : ParamWatcher {
    void OnParamChanged() override {
        ++changes;
        if (react) react();
    }
    void OnListChanged() override { ++lists; }
    void OnEditableChanged() override { ++editables; }
    int changes = 0;
    int lists = 0;
    int editables = 0;
    std::function<void()> react;
};

// The values are unevenly spaced and do not start at 0, so a choice's value, its place in the list
// and its normalised value all differ: Saw is 5, the second choice, and lies at (5 - 2) / (7 - 2)
// = 0.6.
constexpr const char* kWaves = "Sine=2,Saw=5,Square=7";

TEST(ParamWatcher, ShowsAtOnceFollowsItsCodesAndLetsGoOfADeletedParameter) {
    CountingWatcher watcher;
    watcher.Watch(nullptr);
    EXPECT_EQ(watcher.changes, 0);

    auto parameter = std::make_unique<TestParameter>("Wave", DT_ENUM, "2", kWaves);
    watcher.Watch(parameter.get());
    // Watch itself calls OnParamChanged once, so the count is 1 before anything is sent. Of the
    // four codes below, value, list and editable each reach their own handler, and a name change
    // reaches none of the three.
    EXPECT_EQ(watcher.changes, 1);
    parameter->Notify(NC_VALUE_CHANGED);
    parameter->Notify(NC_LIST_CHANGED);
    parameter->Notify(NC_EDITABLE_CHANGED);
    parameter->Notify(NC_NAME_CHANGED);
    EXPECT_EQ(watcher.changes, 2);
    EXPECT_EQ(watcher.lists, 1);
    EXPECT_EQ(watcher.editables, 1);

    // The parameter's end clears the watcher's pointer without a call to OnParamChanged, so the
    // count of changes stays at 2.
    parameter.reset();
    EXPECT_EQ(watcher.Watched(), nullptr);
    EXPECT_EQ(watcher.changes, 2);
}

TEST(ParamWatcher, WatchersMayLetGoOfEachOtherWhileTheyAreBeingTold) {
    TestParameter parameter("Wave", DT_ENUM, "2", kWaves);
    CountingWatcher first;
    auto second = std::make_unique<CountingWatcher>();
    CountingWatcher third;
    first.Watch(&parameter);
    second->Watch(&parameter);
    third.Watch(&parameter);

    // The first stops itself and destroys the second before its turn; the third still hears.
    first.react = [&] {
        first.Watch(nullptr);
        second.reset();
    };
    // Each watcher counted 1 when it began to watch. This round brings the first to 2, and its
    // reaction then ends its own registration and the second's in the middle of the round; the
    // third must still be reached and get to 2.
    parameter.Notify(NC_VALUE_CHANGED);
    EXPECT_EQ(first.changes, 2);
    EXPECT_EQ(third.changes, 2);

    // Watching again in the middle shows at once; the new registration hears from the next
    // notification on.
    third.react = [&] {
        third.react = nullptr;
        third.Watch(&parameter);
    };
    // The third goes from 2 to 4 in one round: one count for the notification and one for the
    // immediate show when it watches again. Were the new registration told in the same round, it
    // would reach 5. The first no longer watches and stays at 2.
    parameter.Notify(NC_VALUE_CHANGED);
    EXPECT_EQ(first.changes, 2);
    EXPECT_EQ(third.changes, 4);
    parameter.Notify(NC_VALUE_CHANGED);
    EXPECT_EQ(third.changes, 5);
}

TEST(ControlMapper, TheParameterMapperWritesAndShowsTheNormalisedValue) {
    TestParameter parameter("Wave", DT_ENUM, "5", kWaves);
    ShownValues control;
    control_mapper_bmc_param mapper(control, &parameter);
    EXPECT_EQ(control.shown, (std::vector<float>{0.6f}));
    EXPECT_FLOAT_EQ(mapper.GetValue(), 0.6f);
    EXPECT_EQ(mapper.GetText(), "Wave");
    mapper.SetValue(1.0f);
    EXPECT_EQ(parameter.writes, (std::vector<std::string>{"7"}));
    // Showing never writes back.
    parameter.Notify(NC_VALUE_CHANGED);
    EXPECT_EQ(control.shown, (std::vector<float>{0.6f, 1.0f}));
    EXPECT_EQ(parameter.writes.size(), 1u);
}

TEST(ControlMapper, SteppingWrapsAroundTheChoicesBothWays) {
    // Stepping goes by place in the list, not by arithmetic on the value: the choice after 2 is 5,
    // and mode 2 goes the other way. A value missing from the list has no place, so kNext takes
    // the first choice and mode 0 the last.
    const struct {
        const char* value;
        int mode;
        const char* written;
    } cases[] = {
        {"2", control_mapper_bmc_enum::kNext, "5"},
        {"7", control_mapper_bmc_enum::kNext, "2"},  // from the last to the first
        {"4", control_mapper_bmc_enum::kNext, "2"},  // a value not among the choices
        {"5", 2, "2"},
        {"2", 2, "7"},  // from the first to the last
        {"4", 0, "7"},
    };
    for (const auto& c : cases) {
        TestParameter parameter("Wave", DT_ENUM, c.value, kWaves);
        ShownValues control;
        control_mapper_bmc_enum mapper(control, &parameter, c.mode, "");
        mapper.SetValue(0.0f);  // a release only shows
        mapper.SetValue(1.0f);
        EXPECT_EQ(parameter.writes, (std::vector<std::string>{c.written})) << c.value << " mode " << c.mode;
        EXPECT_EQ(control.shown, (std::vector<float>{0.0f, 1.0f}));
        // A stepping control holds no state to read back, so it reads 0 even right after a press.
        EXPECT_EQ(mapper.GetValue(), 0.0f);
    }
}

TEST(ControlMapper, AnOnTextControlIsOnForItsOwnChoiceAndSetsIt) {
    TestParameter parameter("Wave", DT_ENUM, "2", kWaves);
    ShownValues saw;
    // The text names the choice: Saw stands for 5, so the control reads 0 while the parameter is
    // 2, and a press writes 5.
    control_mapper_bmc_enum mapper(saw, &parameter, 0, "Saw");
    EXPECT_EQ(mapper.GetValue(), 0.0f);
    // Letting go writes nothing; the control shows the choice's state again.
    mapper.SetValue(0.0f);
    EXPECT_TRUE(parameter.writes.empty());
    EXPECT_EQ(saw.shown, (std::vector<float>{0.0f, 0.0f}));
    mapper.SetValue(1.0f);
    EXPECT_EQ(parameter.writes, (std::vector<std::string>{"5"}));
    parameter.Notify(NC_VALUE_CHANGED);
    EXPECT_EQ(saw.shown, (std::vector<float>{0.0f, 0.0f, 1.0f}));
}

TEST(ControlMapper, ARangeMapperShowsThePlaceInTheRange) {
    // The result is (value - low) / (high - low): 15 in 10 to 20 gives 5 / 10 = 0.5. A range
    // without width and a list that is no range both read 0.
    const struct {
        const char* choices;
        const char* value;
        float expected;
    } cases[] = {
        {"range 10,20", "15", 0.5f},
        {"range 10,20", "20", 1.0f},
        {"range 3,3", "3", 0.0f},  // no span to divide by
        {kWaves, "5", 0.0f},       // not a range
    };
    for (const auto& c : cases) {
        TestParameter parameter("Amount", DT_ENUM, c.value, c.choices);
        ShownValues control;
        control_mapper_bmc_enum mapper(control, &parameter, control_mapper_bmc_enum::kRange, "");
        EXPECT_FLOAT_EQ(mapper.GetValue(), c.expected) << c.choices << " " << c.value;
        EXPECT_EQ(control.shown.size(), 1u);
    }
}

TEST(ControlMapper, ADeletedParameterGetsAndSendsNothingMore) {
    auto parameter = std::make_unique<TestParameter>("Wave", DT_ENUM, "2", kWaves);
    ShownValues control;
    control_mapper_bmc_param values(control, parameter.get());
    control_mapper_bmc_enum steps(control, parameter.get(), control_mapper_bmc_enum::kNext, "");
    control_mapper_bmc_enum saw(control, parameter.get(), 0, "Saw");
    // The count is taken after all three mappers are built, since building them may already show
    // values. From the parameter's end on it must not grow: neither the detaching nor a SetValue
    // reaches the control.
    const std::size_t shownBefore = control.shown.size();
    parameter.reset();
    for (control_mapper* mapper : std::initializer_list<control_mapper*>{&values, &steps, &saw}) {
        mapper->SetValue(1.0f);
        EXPECT_EQ(mapper->GetValue(), 0.0f);
        EXPECT_EQ(mapper->GetText(), "");
    }
    EXPECT_EQ(control.shown.size(), shownBefore);
}

TEST(ControlMapper, ProgramButtonsStepWithinTheProgramsOnRelease) {
    // Unlike the choices of a parameter, programs do not wrap: stepping back from 0 or on from
    // kProgramCount - 1 stays put. The buttons act on the release, SetValue(0.0f), where a
    // stepping enum mapper acts on the press.
    const struct {
        int program;
        int kind;
        int expected;
    } cases[] = {
        {5, control_mapper_bmc_menu::kPreviousProgram, 4},
        {0, control_mapper_bmc_menu::kPreviousProgram, 0},
        {5, control_mapper_bmc_menu::kNextProgram, 6},
        {CContainer::kProgramCount - 1, control_mapper_bmc_menu::kNextProgram, CContainer::kProgramCount - 1},
    };
    for (const auto& c : cases) {
        CContainer container;
        container.SetCurrentProgram(c.program);
        ShownValues control;
        control_mapper_bmc_menu mapper(control, c.kind, &container);
        mapper.SetValue(1.0f);
        EXPECT_EQ(container.currentProgram, c.program);
        mapper.SetValue(0.0f);
        EXPECT_EQ(container.currentProgram, c.expected) << c.program << " kind " << c.kind;
    }
}

/// A container that records the commands it is asked to run.
struct CommandedContainer : CContainer {
    void OnCommand(int id, int viewMode) override { commands.emplace_back(id, viewMode); }
    std::vector<std::pair<int, int>> commands;
};

/// Counts the two actions of a menu button's auxiliary object.
struct CountedActions : menu_auxiliary {
    void FirstAction() override { ++first; }
    void SecondAction() override { ++second; }
    int first = 0;
    int second = 0;
};

/// A 200 x 200 panel with a menu button at (10, 10) to (30, 30) acting on a container.
class MenuPanel {
public:
    // The tree is root, surface, button, each owned by the one before through AddOwnedChild, and
    // the button owns its mapper. The raw pointers kept here are only for reaching in, and must
    // not be used once the object's owner has deleted it.
    explicit MenuPanel(int kind) {
        const char* const names[] = {"Init", "Bass", "Lead", "Pad"};
        for (int i = 0; i < 4; ++i) container.SetProgramName(i, names[i]);
        container.SetCurrentProgram(1);
        root.SetRect({0, 0, 200, 200});
        surface = new CPaintObject;
        root.AddOwnedChild(surface, true);
        surface->SetRect({0, 0, 200, 200});
        button = new CMyBmpCtrl("none", false);
        auto owned = std::make_unique<control_mapper_bmc_menu>(*button, kind, &container, button, &actions);
        mapper = owned.get();
        button->SetMapper(std::move(owned));
        surface->AddOwnedChild(button, true);
        button->SetRect({10, 10, 30, 30});
        root.Open();
    }

    CPopupList* List() { return CPopupList::Showing(root); }
    /// Clicks at a point of the panel.
    void Click(int x, int y) {
        root.MouseDown(kMouseLeft, x, y);
        root.MouseUp(0, x, y);
    }
    /// Clicks the middle of entry `index` of the open list.
    void ClickEntry(int index) {
        // Needs an open list, and an entry that is scrolled into view. The row is counted from the
        // first one shown: with FirstShown at 0, entry 2 is hit two and a half row heights below
        // EntriesTop.
        const GfxRect box = List()->Box();
        const int height = List()->EntryHeight();
        Click(box.left + 5, List()->EntriesTop() + (index - List()->FirstShown()) * height + height / 2);
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const auto& entry : List()->Entries()) texts.push_back(entry.text);
        return texts;
    }

    // Order matters here: members are destroyed in reverse, so root, with the button and mapper it
    // owns, goes before the skins, actions and container they point to.
    CommandedContainer container;
    CountedActions actions;
    SkinManager skins;
    CQuorvelViewBase root{skins};
    CPaintObject* surface = nullptr;
    CMyBmpCtrl* button = nullptr;
    control_mapper_bmc_menu* mapper = nullptr;
};

TEST(MenuMapper, ThePlainKindsActOnReleaseOnly) {
    const struct {
        int kind;
        std::vector<std::pair<int, int>> commands;
        int first;
        int second;
    } cases[] = {
        {control_mapper_bmc_menu::kObjectAction, {{MC_OBJECT_ACTION, 512}}, 0, 0},
        {control_mapper_bmc_menu::kPanelAction, {{MC_PANEL_ACTION, 128}}, 0, 0},
        {control_mapper_bmc_menu::kFirstAuxiliary, {}, 1, 0},
        {control_mapper_bmc_menu::kSecondAuxiliary, {}, 0, 1},
    };
    for (const auto& c : cases) {
        MenuPanel panel(c.kind);
        // SetValue(1.0f) is the press and must leave no trace; the action comes with
        // SetValue(0.0f). Each kind in the table reaches one target, a command with its view mode
        // or one of the two auxiliary actions, and opens no list.
        panel.mapper->SetValue(1.0f);
        EXPECT_TRUE(panel.container.commands.empty());
        EXPECT_EQ(panel.actions.first + panel.actions.second, 0);
        panel.mapper->SetValue(0.0f);
        EXPECT_EQ(panel.container.commands, c.commands) << "kind " << c.kind;
        EXPECT_EQ(panel.actions.first, c.first) << "kind " << c.kind;
        EXPECT_EQ(panel.actions.second, c.second) << "kind " << c.kind;
        EXPECT_EQ(panel.List(), nullptr);
    }

    // Without an object or an auxiliary nothing happens, and nothing breaks.
    ShownValues control;
    for (int kind = 0; kind <= control_mapper_bmc_menu::kPanelAction; ++kind) {
        // With a null object, and no button or auxiliary given, each kind from 0 to kPanelAction
        // takes a release and both sorts of command, a list entry and a file command, without a
        // target to hand them to.
        control_mapper_bmc_menu mapper(control, kind, nullptr);
        mapper.SetValue(0.0f);
        mapper.OnCommand(MC_LIST_FIRST);
        mapper.OnCommand(MC_LOAD_BANK);
    }
}

TEST(MenuMapper, TheProgramListSelectsTheChosenProgramAndNeverRenamesIt) {
    MenuPanel panel(control_mapper_bmc_menu::kProgramList);
    panel.mapper->SetValue(1.0f);
    EXPECT_EQ(panel.List(), nullptr);
    panel.mapper->SetValue(0.0f);
    ASSERT_NE(panel.List(), nullptr);
    const std::vector<std::string> texts = panel.Texts();
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(CContainer::kProgramCount));
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 4),
              (std::vector<std::string>{"Init", "Bass", "Lead", "Pad"}));
    EXPECT_EQ(panel.List()->Marked(), 1);
    // An entry's id is MC_LIST_FIRST plus its program number, which is how a choice finds its way
    // back to a program.
    EXPECT_EQ(panel.List()->Entries()[2].id, MC_LIST_FIRST + 2);
    // It opens at the button, and as many programs as fit the panel show at a time.
    EXPECT_EQ(panel.List()->Box().left, 10);
    EXPECT_GE(panel.List()->Box().top, 0);
    EXPECT_LE(panel.List()->Box().bottom, 200);

    // The arrows below and above the entries scroll them by a page, choosing nothing.
    const GfxRect box = panel.List()->Box();
    ASSERT_GT(panel.List()->EntriesTop(), box.top + 1);  // room for the upper arrow
    // The scroll arrows lie three pixels inside the bottom and top edges. A click there moves
    // FirstShown and leaves the list open, whereas a click on an entry closes it.
    panel.Click(box.left + 5, box.bottom - 3);
    ASSERT_NE(panel.List(), nullptr);
    EXPECT_GT(panel.List()->FirstShown(), 0);
    panel.Click(box.left + 5, box.top + 3);
    EXPECT_EQ(panel.List()->FirstShown(), 0);
    EXPECT_EQ(panel.container.currentProgram, 1);

    panel.ClickEntry(2);
    EXPECT_EQ(panel.List(), nullptr);
    EXPECT_EQ(panel.container.currentProgram, 2);
    EXPECT_EQ(panel.container.programNames[2], "Lead");
    EXPECT_EQ(panel.container.programNames[1], "Bass");

    // Keys: Down twice from the mark and Enter; Escape and a click outside close it unchosen.
    panel.mapper->SetValue(0.0f);
    panel.root.KeyDown(kKeyDown, 1, 0);
    panel.root.KeyDown(kKeyDown, 1, 0);
    panel.root.KeyDown(kKeyEnter, 1, 0);
    EXPECT_EQ(panel.container.currentProgram, 4);
    // Up from the first program wraps to the last, scrolling the list to it.
    panel.mapper->SetValue(0.0f);
    // From 4, four steps up reach 0 and the fifth wraps to the last program.
    for (int i = 0; i < 5; ++i) panel.root.KeyDown(kKeyUp, 1, 0);
    EXPECT_EQ(panel.List()->Marked(), CContainer::kProgramCount - 1);
    EXPECT_GT(panel.List()->FirstShown(), 0);
    panel.root.KeyDown(kKeyEscape, 1, 0);
    EXPECT_EQ(panel.List(), nullptr);
    panel.mapper->SetValue(0.0f);
    panel.Click(199, 5);
    EXPECT_EQ(panel.List(), nullptr);
    EXPECT_EQ(panel.container.currentProgram, 4);

    // An id past the entries there are does nothing.
    panel.mapper->OnCommand(MC_LIST_LAST + 1);
    panel.mapper->OnCommand(MC_LIST_FIRST - 1);
    EXPECT_EQ(panel.container.currentProgram, 4);
}

TEST(MenuMapper, AChoiceWhoseButtonWentAwayReachesNobody) {
    MenuPanel panel(control_mapper_bmc_menu::kProgramList);
    panel.mapper->SetValue(0.0f);
    CPopupList* list = panel.List();
    ASSERT_NE(list, nullptr);
    const GfxRect box = list->Box();
    const int entry = list->EntriesTop() + 3;
    // The button owns the mapper, so panel.mapper is gone from here on and the test continues with
    // mouse clicks alone. After the click no list may be open, and program 1 stays current because
    // there is nobody to take the choice.
    delete panel.button;
    panel.Click(box.left + 5, entry);
    EXPECT_EQ(panel.List(), nullptr);
    EXPECT_EQ(panel.container.currentProgram, 1);
}

TEST(MenuMapper, TheFileMenuHandsTheChosenCommandToTheObject) {
    MenuPanel panel(control_mapper_bmc_menu::kPresetFiles);
    panel.mapper->SetValue(0.0f);
    ASSERT_NE(panel.List(), nullptr);
    EXPECT_EQ(panel.Texts(), (std::vector<std::string>{"Load Bank", "Save Bank", "Load Inst", "Save Inst"}));
    panel.ClickEntry(3);
    EXPECT_EQ(panel.container.commands, (std::vector<std::pair<int, int>>{{MC_SAVE_INSTRUMENT, 128}}));

    // A second list replaces the first; only one is ever open.
    panel.mapper->SetValue(0.0f);
    CPopupList* first = panel.List();
    panel.mapper->SetValue(0.0f);
    EXPECT_NE(panel.List(), nullptr);
    int lists = 0;
    // The popup is a child of the surface the button lies on, so counting the lists there finds a
    // leftover. Comparing the two pointers would not do, as a new list may be given the address of
    // a deleted one.
    for (auto it = panel.surface->CreateChildIterator(); !it->IsDone(); it->Next()) {
        lists += dynamic_cast<CPopupList*>(it->Current()) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(lists, 1);
    (void)first;
}

/// A control's parameter with MIDI numbers, telling of their changes as controls do.
struct MidiParameter : TestParameter {
    MidiParameter() : TestParameter("Cutoff", DT_ENUM, "0", "range 0,100") {}
    int MidiController() const override { return controller; }
    int MidiNrpn() const override { return nrpn; }
    void SetMidiController(int value) override {
        // The number is stored before listeners are told, since a listener may read it back from
        // within the notification.
        controller = value;
        Notify(NC_MIDI_CONTROLLER_CHANGED);
    }
    void SetMidiNrpn(int value) override {
        nrpn = value;
        Notify(NC_MIDI_NRPN_CHANGED);
    }
    int controller = -1;
    int nrpn = -1;
};

TEST(ParamMsgMap, ShowsAndSetsTheWrappedParametersNameAndMidiNumbers) {
    MidiParameter cutoff;
    ParamMsgMap name(&cutoff, NC_NAME_CHANGED, ParamMsgMap::kParameterName);
    ParamMsgMap controller(&cutoff, NC_MIDI_CONTROLLER_CHANGED, ParamMsgMap::kController);
    ParamMsgMap nrpn(&cutoff, NC_MIDI_NRPN_CHANGED, ParamMsgMap::kNrpn);
    ParamMsgMap other(&cutoff, NC_VALUE_CHANGED, 31);

    EXPECT_EQ(name.Name(), "Parameter Name");
    EXPECT_EQ(name.ValueText(), "Cutoff");
    EXPECT_FALSE(name.IsEditable());
    EXPECT_EQ(controller.Name(), "Controller");
    EXPECT_EQ(controller.ValueText(), "-1");
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the list open. The entry with value -1 stands for no controller, the
    // state the parameter starts in.
    EXPECT_EQ(controller.ChoiceListText().rfind("<None>=-1,0 - Bank Select,1 - Mod Wheel,", 0), 0u);
    EXPECT_EQ(nrpn.Name(), "Non Registered Parameter Number");
    EXPECT_EQ(nrpn.ChoiceListText(), "range 0,16383");
    EXPECT_EQ(other.ChoiceListText(), "");
    EXPECT_EQ(controller.GetRect(), (GfxRect{-1, -1, -1, -1}));
    EXPECT_NE(controller.Flags() & VF_OWNED, 0u);

    // Each hears only its own code and tells its listeners the value changed.
    CountingWatcher controllerField;
    CountingWatcher nrpnField;
    controllerField.Watch(&controller);
    nrpnField.Watch(&nrpn);
    // The write goes through the map to SetMidiController, whose notification is sent to the
    // listeners of cutoff. Only the map made for that code passes it on as a changed value, so
    // controllerField goes from 1, counted when it began to watch, to 2, while nrpnField stays at
    // 1.
    controller.SetValueText("7");
    EXPECT_EQ(cutoff.controller, 7);
    EXPECT_EQ(controller.ValueText(), "7");
    EXPECT_EQ(controllerField.changes, 2);
    EXPECT_EQ(nrpnField.changes, 1);
    nrpn.SetValueText("300");
    EXPECT_EQ(cutoff.nrpn, 300);
    EXPECT_EQ(nrpnField.changes, 2);
    EXPECT_EQ(controllerField.changes, 2);
}

TEST(ParamMsgMap, AWrappedParameterThatGoesAwayLeavesItEmpty) {
    auto cutoff = std::make_unique<MidiParameter>();
    ParamMsgMap controller(cutoff.get(), NC_MIDI_CONTROLLER_CHANGED, ParamMsgMap::kController);
    CountingWatcher field;
    field.Watch(&controller);
    cutoff.reset();
    EXPECT_EQ(controller.Wrapped(), nullptr);
    EXPECT_EQ(controller.ValueText(), "");
    EXPECT_FALSE(controller.IsEditable());
    // The loss of the wrapped parameter arrives as a change of editability, not of value: the
    // count of changes keeps the 1 from Watch even after the write that follows, which has nowhere
    // to go.
    EXPECT_EQ(field.editables, 1);
    controller.SetValueText("5");
    EXPECT_EQ(field.changes, 1);

    // Going away itself, it lets its watchers go.
    auto map = std::make_unique<ParamMsgMap>(nullptr, NC_MIDI_CONTROLLER_CHANGED, ParamMsgMap::kController);
    field.Watch(map.get());
    map.reset();
    EXPECT_EQ(field.Watched(), nullptr);
}

/// A value a module keeps, and an event that counts its firings.
struct Module {
    float level = 0.25f;
    float GetLevel() { return level; }
    void SetLevel(float value) { level = value; }
};
struct CountedEvent : generic_event {
    void Fire() override { ++fired; }
    int fired = 0;
};

TEST(FeatureLink, ADirectLinkJoinsOnlyMatchingKindsAndEndsWithEitherSide) {
    Module module;
    auto level = std::make_unique<variable_float_normalised_addin<Module>>(module, &Module::GetLevel, &Module::SetLevel);
    CountedEvent event;
    auto knob = std::make_unique<control_float_normalised>();
    event_trigger_control button;

    // A direct link returns null whether or not it joined anything, because no object is needed
    // between the two sides. Success has to be read from Feature or Controls: an event does not
    // fit a float control, so the knob stays without a feature and reads 0.
    EXPECT_EQ(LinkFeature(event, *knob, kDirectLink), nullptr);
    EXPECT_EQ(knob->Feature(), nullptr);
    EXPECT_EQ(knob->GetValue(), 0.0f);
    EXPECT_EQ(LinkFeature(*level, *knob, kDirectLink), nullptr);
    EXPECT_FLOAT_EQ(knob->GetValue(), 0.25f);
    knob->SetValue(0.75f);
    EXPECT_FLOAT_EQ(module.level, 0.75f);
    LinkFeature(event, button, kDirectLink);
    button.Trigger();
    EXPECT_EQ(event.fired, 1);
    EXPECT_EQ(LinkFeature(*level, button, 7), nullptr);
    EXPECT_EQ(level->Controls().size(), 1u);

    // Either side may go first. The end of the knob takes it out of the feature's controls, and
    // the end of the feature clears the new knob's pointer, after which it reads 0 again and not
    // the module's level.
    knob.reset();
    EXPECT_TRUE(level->Controls().empty());
    knob = std::make_unique<control_float_normalised>();
    LinkFeature(*level, *knob, kDirectLink);
    level.reset();
    EXPECT_EQ(knob->Feature(), nullptr);
    EXPECT_EQ(knob->GetValue(), 0.0f);
}

TEST(FeatureLink, FloatToEventFiresOnceOnEachFallAndHalfCountsAsOff) {
    const struct {
        std::vector<float> values;
        int fired;
    } cases[] = {
        {{0.6f, 0.5f}, 1},
        {{0.5f, 0.0f}, 0},
        {{1.0f, 1.0f, 0.0f, 0.0f}, 1},
        {{1.0f, 0.4f, 1.0f, 0.0f}, 2},
    };
    // A firing is a step from above 0.5 to 0.5 or below. So 0.6, 0.5 fires once; 0.5, 0.0 was
    // never on and does not fire; repeats of 1.0 or 0.0 add nothing; and 1.0, 0.4, 1.0, 0.0 falls
    // twice.
    for (const auto& c : cases) {
        CountedEvent event;
        control_float_normalised button;
        // Unlike a direct link, this one is an object that the caller owns and must keep for as
        // long as the binding is wanted: dropping it unbinds both sides.
        const std::unique_ptr<control_mapper_base> link = LinkFeature(event, button, kFloatToEvent);
        ASSERT_NE(link, nullptr);
        for (float value : c.values) button.SetValue(value);
        EXPECT_EQ(event.fired, c.fired);
    }

    // A link between kinds it cannot join is not made.
    Module module;
    variable_float_normalised_addin<Module> level(module, &Module::GetLevel, &Module::SetLevel);
    control_float_normalised knob;
    event_trigger_control trigger;
    CountedEvent event;
    EXPECT_EQ(LinkFeature(level, knob, kFloatToEvent), nullptr);
    EXPECT_EQ(LinkFeature(event, trigger, kFloatToEvent), nullptr);
    EXPECT_TRUE(event.Controls().empty());
}

TEST(FeatureLink, AFloatToEventLinkThatGoesAwayLeavesBothSidesUnbound) {
    CountedEvent event;
    control_float_normalised button;
    auto link = LinkFeature(event, button, kFloatToEvent);
    ASSERT_NE(link, nullptr);
    link.reset();
    EXPECT_TRUE(event.Controls().empty());
    EXPECT_EQ(button.Feature(), nullptr);
    // The button can still be used without its link: a press and release that would have fired
    // once now go nowhere.
    button.SetValue(1.0f);
    button.SetValue(0.0f);
    EXPECT_EQ(event.fired, 0);
}

}  // namespace
