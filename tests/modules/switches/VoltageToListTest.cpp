// Voltage To List: the choices come from the list its output is connected to; a static input
// is rounded to the nearest choice, a running one reaches every choice below 10 V and does not
// flip between two choices while it wanders near the threshold between them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "document/model/CUG.h"
#include "document/model/ModuleTypes.h"
#include "document/registry/Module_Info.h"
#include "modules/switches/SwitchesRig.h"
#include "modules/switches/ug_voltage_to_enum.h"

namespace {

using namespace switches_test;

/// A converter whose output reaches a list input with the choices "Low=5, Mid, High=9", so
/// that the values it sends (5, 6, 9) differ from the positions of the choices.
template <class Base>
class ConverterFixture : public Base {
protected:
    ConverterFixture() {
        InterfaceObject pick;
        pick.dataType = DT_ENUM;
        pick.direction = DR_IN;
        pick.name = "Pick";
        pick.defaultValue = "5";
        pick.listItems = "Low=5, Mid, High=9";
        listType_.documentClass = "CUG";
        listType_.name = "Chooser";
        listType_.plugDescriptions = {pick};
        auto chooser = CreateModule(listType_);
        auto* chooserModule = dynamic_cast<CUG*>(chooser.get());
        patch_.Patch().AddChild(std::move(chooser));
        CUG& module = patch_.Add("Voltage To List");
        EXPECT_NE(module.FindPlug("List Out")->Connect(*chooserModule->FindPlug("Pick")), nullptr);

        unit = &this->template Add<ug_voltage_to_enum>(50);
        unit->documentModule = &module;
        sink = &this->template Add<ListSink>(10);
        EXPECT_TRUE(ug_base::Connect(unit->plug(1), sink->plug(0)));
    }

    ug_voltage_to_enum* unit = nullptr;
    ListSink* sink = nullptr;

private:
    PatchBuilder patch_;
    Module_Info listType_;
};

struct StaticCase {
    const char* volts;
    short value;
};

class VoltageToListStatic : public ConverterFixture<UnitFixtureWithParam<StaticCase>> {};

TEST_P(VoltageToListStatic, TakesTheNearestChoice) {
    unit->FindPlug("Signal in")->SetValueFromString(GetParam().volts);
    Start();
    RunUntil(64);
    EXPECT_EQ(sink->value, GetParam().value);
    EXPECT_FALSE(Listed(*unit)) << "a static input is converted once";
}

INSTANTIATE_TEST_SUITE_P(Levels, VoltageToListStatic,
                         ::testing::Values(StaticCase{"0", 5}, StaticCase{"2.4", 5}, StaticCase{"2.6", 6},
                                           StaticCase{"5", 6}, StaticCase{"7.4", 6}, StaticCase{"7.6", 9},
                                           StaticCase{"10", 9}, StaticCase{"-3", 5}, StaticCase{"12", 9}));

class VoltageToListRunning : public ConverterFixture<UnitFixture> {};

TEST_F(VoltageToListRunning, ARampReachesEveryChoiceBelowTenVoltsAndComesBack) {
    // Up from 0 V to 10 V over 1200 samples, held, and down again from sample 1600.
    constexpr float kLength = 1200.0f;
    Feed(unit->plug(0), [=](std::uint32_t t) {
        const float up = std::min(static_cast<float>(t) / kLength, 1.0f);
        return t < 1600 ? up : std::max(0.0f, 1.0f - static_cast<float>(t - 1600) / kLength);
    });
    Start();
    RunUntil(1600);
    EXPECT_EQ(sink->Values(), (std::vector<short>{0, 5, 6, 9}));
    EXPECT_LT(sink->changes.back().time, kLength) << "the last choice comes before 10 V";
    RunUntil(3200);
    EXPECT_EQ(sink->Values(), (std::vector<short>{0, 5, 6, 9, 6, 5}));
}

TEST_F(VoltageToListRunning, NoiseAtAThresholdDoesNotFlipTheChoice) {
    // Around 2.5 V, halfway between the first two choices, a tenth of a step either way.
    Feed(unit->plug(0), [](std::uint32_t t) { return t % 2 ? 0.275f : 0.225f; });
    Start();
    RunUntil(640);
    EXPECT_EQ(sink->Values(), (std::vector<short>{0, 5}));
}

} // namespace
