// Controls bound to parameters and features: watchers, the parameter, list and program mappers,
// and the links a panel object makes between a module's features and its controls.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "document/model/CContainer.h"
#include "document/parameters/ParameterTestSupport.h"
#include "editor/binding/control_mapper.h"
#include "editor/binding/control_mapper_base.h"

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

constexpr const char* kWaves = "Sine=2,Saw=5,Square=7";

TEST(ParamWatcher, ShowsAtOnceFollowsItsCodesAndLetsGoOfADeletedParameter) {
    CountingWatcher watcher;
    watcher.Watch(nullptr);
    EXPECT_EQ(watcher.changes, 0);

    auto parameter = std::make_unique<TestParameter>("Wave", DT_ENUM, "2", kWaves);
    watcher.Watch(parameter.get());
    EXPECT_EQ(watcher.changes, 1);
    parameter->Notify(NC_VALUE_CHANGED);
    parameter->Notify(NC_LIST_CHANGED);
    parameter->Notify(NC_EDITABLE_CHANGED);
    parameter->Notify(NC_NAME_CHANGED);
    EXPECT_EQ(watcher.changes, 2);
    EXPECT_EQ(watcher.lists, 1);
    EXPECT_EQ(watcher.editables, 1);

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
    parameter.Notify(NC_VALUE_CHANGED);
    EXPECT_EQ(first.changes, 2);
    EXPECT_EQ(third.changes, 2);

    // Watching again in the middle shows at once; the new registration hears from the next
    // notification on.
    third.react = [&] {
        third.react = nullptr;
        third.Watch(&parameter);
    };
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
        EXPECT_EQ(mapper.GetValue(), 0.0f);
    }
}

TEST(ControlMapper, AnOnTextControlIsOnForItsOwnChoiceAndSetsIt) {
    TestParameter parameter("Wave", DT_ENUM, "2", kWaves);
    ShownValues saw;
    control_mapper_bmc_enum mapper(saw, &parameter, 0, "Saw");
    EXPECT_EQ(mapper.GetValue(), 0.0f);
    mapper.SetValue(0.0f);
    EXPECT_TRUE(parameter.writes.empty());
    mapper.SetValue(1.0f);
    EXPECT_EQ(parameter.writes, (std::vector<std::string>{"5"}));
    parameter.Notify(NC_VALUE_CHANGED);
    EXPECT_EQ(saw.shown, (std::vector<float>{0.0f, 1.0f}));
}

TEST(ControlMapper, ARangeMapperShowsThePlaceInTheRange) {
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
    for (const auto& c : cases) {
        CountedEvent event;
        control_float_normalised button;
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
    button.SetValue(1.0f);
    button.SetValue(0.0f);
    EXPECT_EQ(event.fired, 0);
}

}  // namespace
