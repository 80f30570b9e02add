// What each filter costs per sample, routine by routine: a running signal through the filter
// with its cutoff static (coefficients computed once per state change) or running (coefficients
// per sample, from the tables in 1 V/octave mode). Each case lets the engine choose the routine,
// then times that routine alone over one engine block (per_sample: processor time per sample).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UnitRig.h"
#include "engine/core/ug_base.h"

namespace {

using bench::Input;
using bench::kBlock;
using bench::R;
using bench::S;

/// Takes an output, so that a filter that computes only its connected outputs computes it.
class BenchSink : public ug_base {
public:
    ug_base* Create() override { return new BenchSink; }
    void ListInterface(InterfaceObjectArray& list) override { list.Add(in, "In", DR_IN, "0"); }
    float* in = nullptr;
};


struct RoutineCase {
    const char* label;
    const char* type;
    std::vector<Input> inputs;
    std::vector<const char*> outputs;
    std::vector<std::pair<const char*, const char*>> settings;
};

void RunRoutine(benchmark::State& state, const RoutineCase& c) {
    bench::RoutineRig rig(c.type);
    for (const auto& [plug, text] : c.settings) rig.unit->FindPlug(plug)->SetValueFromString(text);
    for (const Input& input : c.inputs) {
        // The signal swings widely; a running control moves a little around its level.
        rig.Feed(input.plug, input.level, input.running, std::string(input.plug) == "Signal" ? 0.5f : 0.01f);
    }
    for (const char* output : c.outputs) {
        auto* sink = new BenchSink;
        rig.Place(sink, 1);
        ug_base::Connect(rig.unit->FindPlug(output), sink->plug(0));
    }
    rig.Start(kBlock * 4);
    rig.Time(state);
}


const std::vector<RoutineCase>& Cases() {
    static const std::vector<RoutineCase> cases = {
        {"OnePole/StaticCutoff", "1 Pole LP", {{"Signal", 0.0f, R}, {"Pitch", 0.5f, S}}, {"Output"}, {}},
        {"OnePole/RunningCutoff", "1 Pole LP", {{"Signal", 0.0f, R}, {"Pitch", 0.5f, R}}, {"Output"}, {}},
        {"OnePole/RunningCutoffKiloHertz", "1 Pole LP", {{"Signal", 0.0f, R}, {"Pitch", 0.2f, R}}, {"Output"},
         {{"Freq Scale", "1"}}},
        {"OnePoleHP/StaticCutoff", "1 Pole HP", {{"Signal", 0.0f, R}, {"Pitch", 0.5f, S}}, {"Output"}, {}},
        {"SV/LowPassStaticCutoff", "SV Filter",
         {{"Signal", 0.0f, R}, {"Pitch", 0.5f, S}, {"Resonance", 0.5f, S}}, {"Low Pass"}, {}},
        {"SV/LowPassRunningCutoff", "SV Filter",
         {{"Signal", 0.0f, R}, {"Pitch", 0.5f, R}, {"Resonance", 0.5f, S}}, {"Low Pass"}, {}},
        {"SV/HighPassStaticCutoff", "SV Filter",
         {{"Signal", 0.0f, R}, {"Pitch", 0.5f, S}, {"Resonance", 0.5f, S}}, {"Hi Pass"}, {}},
        {"SV/AllOutputsStaticCutoff", "SV Filter",
         {{"Signal", 0.0f, R}, {"Pitch", 0.5f, S}, {"Resonance", 0.5f, S}},
         {"Low Pass", "Hi Pass", "Band Pass", "Band Reject"}, {}},
        {"SV/AllOutputsRunningCutoff", "SV Filter",
         {{"Signal", 0.0f, R}, {"Pitch", 0.5f, R}, {"Resonance", 0.5f, R}},
         {"Low Pass", "Hi Pass", "Band Pass", "Band Reject"}, {}},
        {"FourPole/StaticCutoff", "Moog Filter",
         {{"Signal", 0.0f, R}, {"Pitch", 0.5f, S}, {"Resonance", 0.5f, S}}, {"Output"}, {}},
        {"FourPole/RunningCutoff", "Moog Filter",
         {{"Signal", 0.0f, R}, {"Pitch", 0.5f, R}, {"Resonance", 0.5f, S}}, {"Output"}, {}},
        {"AllPass/StaticCutoff", "All Pass",
         {{"Signal", 0.0f, R}, {"Pitch", 0.5f, S}, {"Resonance", 0.5f, S}}, {"Output"}, {}},
        {"AllPass/RunningCutoff", "All Pass",
         {{"Signal", 0.0f, R}, {"Pitch", 0.5f, R}, {"Resonance", 0.5f, S}}, {"Output"}, {}},
        {"Equaliser/StaticCutoff", "Parametric EQ",
         {{"Signal", 0.0f, R}, {"Pitch", 0.5f, S}, {"Resonance", 0.1f, S}, {"Boost/Cut", 0.1f, S}}, {"Output"}, {}},
        {"Equaliser/RunningCutoff", "Parametric EQ",
         {{"Signal", 0.0f, R}, {"Pitch", 0.5f, R}, {"Resonance", 0.1f, S}, {"Boost/Cut", 0.1f, S}}, {"Output"}, {}},
    };
    return cases;
}

const bool registered = bench::RegisterCases("FilterRoutine", Cases(), RunRoutine);

/// Four four-pole filters side by side, as the clones of four voices stand in the run list,
/// timed through the lane routine the engine hands them to; per_voice_sample is processor time
/// per voice and sample, to compare with the FourPole cases above.
void RunFourPoleLanes(benchmark::State& state, bool pitchRuns) {
    bench::RoutineRig rig("Moog Filter");
    std::vector<ug_base*> units = {rig.unit};
    for (int v = 1; v < ug_base::kMaxLanes; ++v) units.push_back(&rig.PlaceType("Moog Filter", 50));
    for (ug_base* unit : units) {
        rig.Feed(unit->FindPlug("Signal"), 0.0f, R, 0.5f);
        rig.Feed(unit->FindPlug("Pitch"), 0.5f, pitchRuns, 0.01f);
        rig.Feed(unit->FindPlug("Resonance"), 0.5f, S, 0.01f);
        auto* sink = new BenchSink;
        rig.Place(sink, 1);
        ug_base::Connect(unit->FindPlug("Output"), sink->plug(0));
    }
    rig.Start(kBlock * 4);
    const ug_base::LaneFunction lanes = rig.unit->laneFunction;
    for (auto _ : state) {
        lanes(units.data(), static_cast<int>(units.size()), 0, kBlock);
        benchmark::ClobberMemory();
    }
    state.counters["per_voice_sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBlock * static_cast<double>(units.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const bool lanesRegistered = [] {
    benchmark::RegisterBenchmark("FilterLanes/FourPole/StaticCutoff", RunFourPoleLanes, false);
    benchmark::RegisterBenchmark("FilterLanes/FourPole/RunningCutoff", RunFourPoleLanes, true);
    return true;
}();

} // namespace
