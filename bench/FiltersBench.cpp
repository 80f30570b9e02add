// What each filter costs per sample, routine by routine: a running signal through the filter
// with its cutoff static (coefficients computed once per state change) or running (coefficients
// per sample, from the tables in 1 V/octave mode). Each case lets the engine choose the routine,
// then times that routine alone over one engine block (per_sample: processor time per sample).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/registry/ModuleRegistry.h"
#include "engine/EngineBlock.h"
#include "engine/QvAudioMaster.h"
#include "engine/ug_base.h"
#include "engine/ug_container.h"

namespace {

constexpr int kBlock = 96;

/// A level, static or running; a running one varies from sample to sample around it.
class BenchSource : public ug_base {
public:
    ug_base* Create() override { return new BenchSource; }
    void ListInterface(InterfaceObjectArray& list) override { list.Add(out, "Out", DR_OUT, "0"); }
    void Open() override {
        ug_base::Open();
        if (running) {
            SetProcess(&BenchSource::Running);
            plug(0)->TransmitState(clock, ST_RUN);
        } else {
            SetProcess(&BenchSource::Static);
        }
    }
    void Running(int offset, int count) noexcept {
        for (int i = 0; i < count; ++i) {
            out[offset + i] = level + depth * static_cast<float>((offset + i) % 16 - 8) / 8.0f;
        }
    }
    void Static(int offset, int count) noexcept {
        std::fill_n(out + offset, count, level);
        staticCountdown -= count;
        if (staticCountdown <= 0) SetProcess(&BenchSource::SleepIfIdle);
    }

    float* out = nullptr;
    float level = 0.0f;
    float depth = 0.0f;
    bool running = false;
};

/// Takes an output, so that a filter that computes only its connected outputs computes it.
class BenchSink : public ug_base {
public:
    ug_base* Create() override { return new BenchSink; }
    void ListInterface(InterfaceObjectArray& list) override { list.Add(in, "In", DR_IN, "0"); }
    float* in = nullptr;
};

struct Input {
    const char* plug;
    float level;
    bool running;
};

struct RoutineCase {
    const char* label;
    const char* type;
    std::vector<Input> inputs;
    std::vector<const char*> outputs;
    std::vector<std::pair<const char*, const char*>> settings;
};

/// One filter of a registered type, fed by its sources and run for a few blocks so that it has
/// chosen its routine.
class Rig {
public:
    explicit Rig(const RoutineCase& c) {
        ModuleRegistry& registry = ModuleRegistry::Acquire();
        EngineBlock::SetLength(kBlock);
        root_ = std::make_unique<ug_container>();
        root_->master = &master_;
        root_->IoMod()->sortOrder = 1000;
        unit = registry.EntryByNumber(registry.FindNumberByName(c.type))->unitFactory();
        Place(unit, 50);
        for (const auto& [plug, text] : c.settings) unit->FindPlug(plug)->SetValueFromString(text);
        int order = 100;
        for (const Input& input : c.inputs) {
            auto* source = new BenchSource;
            source->level = input.level;
            source->running = input.running;
            // The signal swings widely; a running control moves a little around its level.
            source->depth = std::string(input.plug) == "Signal" ? 0.5f : 0.01f;
            Place(source, order++);
            ug_base::Connect(source->plug(0), unit->FindPlug(input.plug));
        }
        for (const char* output : c.outputs) {
            auto* sink = new BenchSink;
            Place(sink, 1);
            ug_base::Connect(unit->FindPlug(output), sink->plug(0));
        }
        master_.StartMaster(root_.get());
        master_.SetRunning(true);
        master_.Run(kBlock * 4);
        routine = unit->processFunction;
    }
    ~Rig() {
        root_.reset();
        ModuleRegistry::Release();
    }

    ug_base* unit = nullptr;
    ug_base::ProcessFunction routine = nullptr;

private:
    void Place(ug_base* u, int sortOrder) {
        u->master = &master_;
        u->sortOrder = sortOrder;
        u->CreatePlugs();
        u->SetupBuffers();
        root_->AddUnit(root_->LastVoice(), u);
    }

    QvAudioMaster master_;
    std::unique_ptr<ug_container> root_;
};

void RunRoutine(benchmark::State& state, const RoutineCase& c) {
    Rig rig(c);
    for (auto _ : state) {
        (rig.unit->*rig.routine)(0, kBlock);
        benchmark::ClobberMemory();
    }
    state.counters["per_sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

constexpr bool S = false; // static input
constexpr bool R = true;  // running input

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

const bool registered = [] {
    for (const RoutineCase& c : Cases()) {
        const std::string name = std::string("FilterRoutine/") + c.label;
        benchmark::RegisterBenchmark(name.c_str(), RunRoutine, c);
    }
    return true;
}();

} // namespace
