// The logic gates: their functions over any number of inputs, the gap between the thresholds,
// the sample at which the output changes, and sleeping while nothing changes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "modules/logic/LogicRig.h"

namespace logic_test {
namespace {

struct GateCase {
    const char* type;
    std::vector<float> volts; // one level per input
    float out;                // volts
};

/// Spares of the gates; the inverter has its one fixed input.
int SparesOf(const GateCase& c) { return std::string(c.type) == "NOT Gate" ? 0 : static_cast<int>(c.volts.size()); }

const std::vector<GateCase> kGateCases = {
    {"AND Gate", {}, 5.0f},          {"AND Gate", {5, 5, 5}, 5.0f},   {"AND Gate", {5, 0, 5}, 0.0f},
    {"OR Gate", {}, 0.0f},           {"OR Gate", {0, 0}, 0.0f},       {"OR Gate", {0, 5, 0}, 5.0f},
    {"XOR Gate", {5, 5, 5}, 0.0f},   {"XOR Gate", {0, 5, 0}, 5.0f},   {"XOR Gate", {5, 5}, 0.0f},
    {"XOR Gate", {}, 0.0f},          {"NAND Gate", {}, 0.0f},         {"NAND Gate", {5, 5}, 0.0f},
    {"NAND Gate", {5, 0}, 5.0f},     {"NOR Gate", {}, 5.0f},          {"NOR Gate", {0, 0, 0}, 5.0f},
    {"NOR Gate", {0, 0, 5}, 0.0f},   {"NOT Gate", {5}, 0.0f},         {"NOT Gate", {0}, 5.0f},
};

TEST(LogicGates, GiveTheirFunctionOfTheInputLevelsFromStaticAndRunningInputs) {
    for (const GateCase& c : kGateCases) {
        for (const bool running : {false, true}) {
            SCOPED_TRACE(std::string(c.type) + " with " + std::to_string(c.volts.size()) + " inputs" +
                         (running ? ", running" : ", static"));
            LogicRig rig(c.type, SparesOf(c));
            // Inputs are fed by their index among the unit's input plugs.
            int k = 0;
            for (int i = 0; i < rig.unit.PlugCount(); ++i) {
                if (rig.unit.plug(i)->direction == DR_IN) {
                    rig.Feed(rig.unit.plug(i), Steps(c.volts[static_cast<std::size_t>(k++)]), running);
                }
            }
            int outPlug = 0;
            while (rig.unit.plug(outPlug)->direction != DR_OUT) ++outPlug;
            TestSink& sink = rig.Watch(rig.unit.plug(outPlug));
            rig.Start();
            rig.RunUntil(3 * LogicRig::kBlock);
            for (std::size_t i = 0; i < sink.samples.size(); ++i) {
                ASSERT_EQ(sink.samples[i], 0.1f * c.out) << "sample " << i;
            }
            if (!running) {
                EXPECT_FALSE(rig.Listed()) << "static inputs: asleep after one block";
            }
        }
    }
}

/// Each of the two inputs of an OR gate as a running signal or a static one: the output
/// follows the crossing of either at its own sample.
TEST(LogicGates, ChangeAtTheSampleOfTheCrossingAndTellTheReceiversThere) {
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "running inputs" : "static inputs");
        LogicRig rig("OR Gate", 2);
        rig.Feed(rig.unit.plug(1), Steps(0, {{37, 5}, {80, 0}}), running);
        rig.Feed(rig.unit.plug(2), Steps(0, {{61, 4}, {95, 1}}), running);
        TestSink& sink = rig.Watch("Output");
        rig.Start();
        rig.RunUntil(150);
        for (std::uint32_t t = 0; t < 150; ++t) {
            const float expected = t >= 37 && t < 95 ? 0.5f : 0.0f;
            ASSERT_EQ(sink.samples.at(t), expected) << "sample " << t;
        }
        const std::vector<TestSink::Change> changes = {{0, ST_ONE_OFF}, {37, ST_ONE_OFF}, {95, ST_ONE_OFF}};
        EXPECT_EQ(sink.changes, changes) << "one ST_ONE_OFF per change, never a running output";
    }
}

/// A level between 1.67 V and 3.33 V keeps the level the input had, however it wanders.
TEST(LogicGates, AnInputHoveringBetweenTheThresholdsNeverToggles) {
    const auto hover = [](float start) {
        return [start](std::uint32_t t) {
            return t < 20 ? 0.1f * start : 0.25f + 0.08f * std::sin(0.3f * static_cast<float>(t));
        };
    };
    for (const float start : {0.0f, 5.0f}) {
        SCOPED_TRACE("from " + std::to_string(start) + " V");
        LogicRig rig("NOT Gate");
        rig.Feed("Signal in", hover(start), true);
        TestSink& sink = rig.Watch("Signal Out");
        rig.Start();
        rig.RunUntil(400);
        const float expected = start > 0.0f ? 0.0f : 0.5f;
        for (std::uint32_t t = 0; t < 400; ++t) {
            ASSERT_EQ(sink.samples.at(t), expected) << "sample " << t;
        }
    }
}

TEST(LogicGates, SleepWhileTheirInputsStandAndWakeAtTheNextChange) {
    LogicRig rig("AND Gate", 2);
    rig.Feed(rig.unit.plug(1), Steps(5), false);
    rig.Feed(rig.unit.plug(2), Steps(0, {{200, 5}}), false);
    TestSink& sink = rig.Watch("Output");
    rig.Start();
    rig.RunUntil(150);
    EXPECT_FALSE(rig.Listed());
    rig.RunUntil(300);
    EXPECT_EQ(sink.samples.at(199), 0.0f);
    EXPECT_EQ(sink.samples.at(200), 0.5f);
    EXPECT_EQ(sink.samples.back(), 0.5f);
    EXPECT_FALSE(rig.Listed()) << "asleep again one block after the change";
}

} // namespace
} // namespace logic_test
