// What the logic, counting and timing modules cost per sample, routine by routine: each case
// sets a module's inputs static or running, lets the engine choose the routine, then times that
// routine alone over one engine block (per_sample: processor time per sample). A running input
// either stays on one side of the thresholds (the scan finds no crossing) or is a clock that
// crosses them twice every 16 samples. A static case costs a small fraction of a running one:
// the levels are read once, at the state change, and the routine only fills the outputs.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "UnitRig.h"
#include "engine/core/ug_base.h"

namespace {

using bench::kBlock;

/// How an input moves.
enum class Motion { Static, Running, Clock };

struct LogicInputCase {
    std::string plug; // empty: the next spare input of a gate
    float level;
    Motion motion;
};

struct LogicCase {
    std::string label;
    std::string type;
    int spares;
    std::vector<LogicInputCase> inputs;
};

void RunLogic(benchmark::State& state, const LogicCase& c) {
    bench::RoutineRig rig(c.type, c.spares);
    int spare = 0;
    for (const LogicInputCase& input : c.inputs) {
        UPlug* plug = input.plug.empty() ? rig.unit->plug(1 + spare++) : rig.unit->FindPlug(input.plug);
        // A clock swings from -2.5 V to 6.9 V round 2.5 V; a running level by 0.8 V round its own.
        const bool clock = input.motion == Motion::Clock;
        rig.Feed(plug, clock ? 0.25f : input.level, input.motion != Motion::Static, clock ? 0.5f : 0.08f);
    }
    // Less than a block, so that a static routine has not yet handed over to sleep.
    rig.Start(kBlock / 2);
    rig.Time(state);
}

constexpr Motion S = Motion::Static;
constexpr Motion R = Motion::Running;
constexpr Motion C = Motion::Clock;

const std::vector<std::pair<std::string, Motion>> kMotions = {{"Static", S}, {"Running", R}, {"Clocked", C}};

std::vector<LogicCase> Cases() {
    std::vector<LogicCase> cases;
    // Every gate with two inputs: both static, both running without a crossing, or the first
    // running and the second a clock.
    for (const std::string gate : {"AND", "OR", "XOR", "NAND", "NOR"}) {
        for (const auto& [routine, second] : kMotions) {
            const Motion first = second == S ? S : R;
            cases.push_back({"Gate/" + gate + "/" + routine, gate + " Gate", 2,
                             {{"", 0.5f, first}, {"", 0.0f, second}}});
        }
    }
    for (const auto& [routine, motion] : kMotions) {
        cases.push_back({"Gate/NOT/" + routine, "NOT Gate", 0, {{"Signal in", 0.5f, motion}}});
        // Counters: the clock moves, Reset rests low (running without crossings when the
        // clock runs).
        const Motion reset = motion == S ? S : R;
        cases.push_back({"Counter/Step4/" + routine, "Step Counter", 4,
                         {{"Clock", 0.0f, motion}, {"Reset", 0.0f, reset}}});
        cases.push_back({"Counter/Decade/" + routine, "Decade Counter", 0,
                         {{"Clock", 0.0f, motion}, {"Reset", 0.0f, reset}}});
        cases.push_back({"Counter/Binary/" + routine, "Binary Counter", 0,
                         {{"Clock", 0.0f, motion}, {"Reset", 0.0f, reset}}});
        cases.push_back({"ShiftRegister/" + routine, "Shift Register", 0,
                         {{"Clock", 0.0f, motion}, {"Input", 0.5f, reset}, {"Reset", 0.0f, reset}}});
        cases.push_back({"Monostable/" + routine, "Monostable", 0, {{"Signal in", 0.0f, motion}}});
    }
    cases.push_back({"SampleAndHold/Clocked", "Sample and Hold", 0, {{"Audio", 0.3f, R}, {"Hold", 0.0f, C}}});
    cases.push_back({"PeakFollower/StaticRates", "Peak Follower", 0, {{"Signal in", 0.3f, C}}});
    cases.push_back({"PeakFollower/RunningRates", "Peak Follower", 0,
                     {{"Signal in", 0.3f, C}, {"Attack", 0.8f, R}, {"Decay", 0.7f, R}}});
    return cases;
}

const std::vector<LogicCase> kCases = Cases();
const bool registered = bench::RegisterCases("LogicRoutine", kCases, RunLogic);

} // namespace
