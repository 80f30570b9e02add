// The clocked logic modules: the step, decade and binary counters and the shift register,
// counting rising edges from running and from static inputs, their reset, wrapping, and
// sleeping once their outputs stand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "modules/logic/LogicRig.h"

namespace logic_test {
namespace {

/// Rising edges 40 samples apart, the first at 40.
std::vector<std::uint32_t> Clocks(int count, std::uint32_t first = 40) {
    std::vector<std::uint32_t> times;
    // Clocks(3) gives 40, 80 and 120.
    for (int i = 0; i < count; ++i) times.push_back(first + 40 * static_cast<std::uint32_t>(i));
    return times;
}

/// The levels of a module's outputs in plug order, read from their sinks at sample `time`
/// (well after a change: the outputs ramp over a few samples).
std::string Levels(const std::vector<TestSink*>& sinks, std::uint32_t time) {
    std::string levels;
    for (const TestSink* sink : sinks) {
        // at() throws if `time` has not been rendered yet, so a test must run past the last sample
        // it reads.
        const float v = sink->samples.at(time);
        // A value still on its ramp becomes '?', which matches no expected string, so reading too
        // early fails visibly instead of passing as high or low.
        levels += v == 0.5f ? '1' : v == 0.0f ? '0' : '?';
    }
    return levels;
}

struct Rigged {
    // Held by pointer, so the rig keeps its address when a Rigged is returned or moved.
    std::unique_ptr<LogicRig> rig;
    std::vector<TestSink*> outputs;
};

/// A module with every output watched (`spares` outputs for the step counter).
Rigged Make(const std::string& type, int spares = 0) {
    Rigged r{std::make_unique<LogicRig>(type, spares), {}};
    for (int i = 0; i < r.rig->unit.PlugCount(); ++i) {
        // Going through the plugs in order makes character i of Levels the i-th output of the
        // module.
        if (r.rig->unit.plug(i)->direction == DR_OUT) r.outputs.push_back(&r.rig->Watch(r.rig->unit.plug(i)));
    }
    return r;
}

struct CounterCase {
    const char* label;
    const char* type;
    int spares;
    std::vector<std::uint32_t> clocks;
    std::vector<std::uint32_t> resets;
    /// The outputs after each 40 samples, from sample 30 on.
    std::vector<std::string> levels;
};

// Entry i of `levels` is read at 30 + 40 * i, which is 30 samples after the i-th clock of
// Clocks(); entry 0 is the state before any clock. With a reset at 100, the three-output step
// counter reads "010" at 70, "100" at 110 and "010" again at 150, after the clock at 120. Binary
// outputs show the lowest bit first, so a count of 3 is "11000000".
const std::vector<CounterCase> kCounterCases = {
    {"step counter of four cycles 0,1,2,3,0", "Step Counter", 4, Clocks(5), {},
     {"1000", "0100", "0010", "0001", "1000", "0100"}},
    {"step counter: a rising reset returns to the first output", "Step Counter", 3, Clocks(5), {100},
     {"100", "010", "100", "010", "001", "100"}},
    {"step counter of one output stays on it", "Step Counter", 1, Clocks(3), {}, {"1", "1", "1", "1"}},
    {"step counter with no output counts nowhere", "Step Counter", 0, Clocks(3), {}, {"", "", "", ""}},
    {"decade counter", "Decade Counter", 0, Clocks(11), {},
     {"1000000000", "0100000000", "0010000000", "0001000000", "0000100000", "0000010000",
      "0000001000", "0000000100", "0000000010", "0000000001", "1000000000", "0100000000"}},
    {"binary counter", "Binary Counter", 0, Clocks(5), {},
     {"00000000", "10000000", "01000000", "11000000", "00100000", "10100000"}},
    {"binary counter reset", "Binary Counter", 0, Clocks(3), {90},
     {"00000000", "10000000", "00000000", "10000000"}},
};

void RunCounter(const CounterCase& c, bool running) {
    SCOPED_TRACE(std::string(c.label) + (running ? ", running inputs" : ", static inputs"));
    Rigged r = Make(c.type, c.spares);
    r.rig->Feed("Clock", Pulses(c.clocks), running);
    r.rig->Feed("Reset", Pulses(c.resets), running);
    r.rig->Start();
    // Ends 40 samples after the last level is read.
    r.rig->RunUntil(30 + 40 * static_cast<std::uint32_t>(c.levels.size()));
    for (std::size_t i = 0; i < c.levels.size(); ++i) {
        EXPECT_EQ(Levels(r.outputs, 30 + 40 * static_cast<std::uint32_t>(i)), c.levels[i]) << "step " << i;
    }
}

TEST(ClockedLogic, CountersCountRisingClocksAndReset) {
    for (const CounterCase& c : kCounterCases) {
        RunCounter(c, false);
        RunCounter(c, true);
    }
}

TEST(ClockedLogic, ClocksWhileResetIsHighAreNotCounted) {
    for (const char* type : {"Step Counter", "Binary Counter"}) {
        for (const bool running : {false, true}) {
            SCOPED_TRACE(std::string(type) + (running ? ", running inputs" : ", static inputs"));
            // Tells the two types apart by their first letter. A count of 0 is "1000" on the step
            // counter, which has one output high, but all low on the binary counter.
            const bool step = type[0] == 'S';
            Rigged r = Make(type, step ? 4 : 0);
            r.rig->Feed("Clock", Pulses({40, 80, 120, 160}), running);
            // Reset is high from 80 up to 130, so it rises together with the second clock and
            // covers the third. The clock at 160 comes after it has fallen and counts from zero to
            // one.
            r.rig->Feed("Reset", Steps(0, {{80, 5}, {130, 0}}), running);
            r.rig->Start();
            r.rig->RunUntil(200);
            EXPECT_EQ(Levels(r.outputs, 70), step ? "0100" : "10000000");
            EXPECT_EQ(Levels(r.outputs, 110), step ? "1000" : "00000000") << "reset, with the clock of its sample";
            EXPECT_EQ(Levels(r.outputs, 150), step ? "1000" : "00000000") << "a clock while Reset is high";
            EXPECT_EQ(Levels(r.outputs, 190), step ? "0100" : "10000000");
        }
    }
}

TEST(ClockedLogic, BinaryCounterShowsAllLowAfter256ClocksAndCountsOn) {
    for (const bool running : {false, true}) {
        // The wave rises at 4, 12, 20 and so on, the n-th edge at 8 * n - 4, and stays low after
        // period 257.
        Rigged r = Make("Binary Counter");
        // A square wave of period 8: 257 rising edges in its first 257 periods.
        r.rig->Feed("Clock", [](std::uint32_t t) { return t % 8 >= 4 && t < 257 * 8 ? 0.5f : 0.0f; }, running);
        r.rig->Start();
        r.rig->RunUntil(257 * 8 + 40);
        // Sample 2042 lies between edge 255 at 2036 and edge 256 at 2044. That leaves six samples
        // for the outputs to finish their ramp, and a later reading would meet the next count.
        EXPECT_EQ(Levels(r.outputs, 255 * 8 + 2), "11111111") << "255 clocks";
        EXPECT_EQ(Levels(r.outputs, 256 * 8 + 2), "00000000") << "256 clocks";
        // Eight outputs hold a count modulo 256, so 257 clocks show as 1.
        EXPECT_EQ(Levels(r.outputs, 257 * 8 + 30), "10000000") << "257 clocks";
    }
}

TEST(ClockedLogic, ShiftRegisterMovesABitFromB0ToB9AndOut) {
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "running inputs" : "static inputs");
        Rigged r = Make("Shift Register");
        // Ten clocks bring the bit to the last output and the eleventh moves it out.
        r.rig->Feed("Clock", Pulses(Clocks(11)), running);
        r.rig->Feed("Input", Steps(5, {{60, 0}}), running);  // high only at the first clock
        r.rig->Start();
        r.rig->RunUntil(40 * 12 + 30);
        EXPECT_EQ(Levels(r.outputs, 30), "0000000000");
        for (int shifts = 1; shifts <= 10; ++shifts) {
            std::string expected(10, '0');
            // The first clock takes the high input into the first output, and each further clock
            // moves it on by one: after 3 clocks the string is "0010000000".
            expected[static_cast<std::size_t>(shifts - 1)] = '1';
            EXPECT_EQ(Levels(r.outputs, 30 + 40 * static_cast<std::uint32_t>(shifts)), expected) << shifts << " clocks";
        }
        EXPECT_EQ(Levels(r.outputs, 30 + 40 * 11), "0000000000") << "shifted out of view";
    }
}

TEST(ClockedLogic, ShiftRegisterResetClearsBeforeTheClockOfTheSameSample) {
    Rigged r = Make("Shift Register");
    r.rig->Feed("Clock", Pulses({40, 80, 120}), false);
    // Input stays high, so every clock shifts in a one and the number of ones tells how many
    // clocks came since the last clear.
    r.rig->Feed("Input", Steps(5), false);
    r.rig->Feed("Reset", Pulses({120}), false);
    r.rig->Start();
    r.rig->RunUntil(160);
    EXPECT_EQ(Levels(r.outputs, 110), "1100000000");
    // At 120 the register is emptied first and then takes in one bit. The opposite order would
    // leave all outputs low, and an ignored reset would leave "1110000000".
    EXPECT_EQ(Levels(r.outputs, 150), "1000000000");
}

/// Outputs ramp over four samples to their new level, and the module sleeps once they stand.
TEST(ClockedLogic, OutputsRampToTheirLevelAndTheModuleSleeps) {
    Rigged r = Make("Step Counter", 2);
    r.rig->Feed("Clock", Pulses({100}), false);
    r.rig->Start();
    r.rig->RunUntil(90);
    EXPECT_FALSE(r.rig->Listed()) << "nothing changes before the clock";
    r.rig->RunUntil(180);
    const std::vector<float>& second = r.outputs[1]->samples;
    EXPECT_EQ(second.at(99), 0.0f);
    // The ramp already moves at the sample of the clock: 0.5 / 4 = 0.125 at 100, then equal steps
    // up to 0.5 at 103.
    EXPECT_EQ(second.at(100), 0.125f);
    EXPECT_EQ(second.at(103), 0.5f);
    // The output that was high falls over the same four samples, so both stand at 103.
    EXPECT_EQ(r.outputs[0]->samples.at(103), 0.0f);
    EXPECT_FALSE(r.rig->Listed()) << "asleep again once the outputs stand";
}

} // namespace
} // namespace logic_test
