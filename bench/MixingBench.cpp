// What the arithmetic and mixing modules cost per sample, routine by routine: each case sets a
// module's inputs static or running, lets the engine choose the routine, then times that
// routine alone over one engine block (per_sample: processor time per sample).
#include <benchmark/benchmark.h>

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

/// An input level, static or running; a running one varies a little from sample to sample.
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
            out[offset + i] = level + 0.001f * static_cast<float>(i % 16);
        }
    }
    void Static(int offset, int count) noexcept {
        std::fill_n(out + offset, count, level);
        staticCountdown -= count;
        if (staticCountdown <= 0) SetProcess(&BenchSource::SleepIfIdle);
    }

    float* out = nullptr;
    float level = 0.0f;
    bool running = false;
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
    std::vector<std::pair<const char*, const char*>> settings;
};

/// One module of a registered type, fed by its sources and run for a block so that it has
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
            Place(source, order++);
            ug_base::Connect(source->plug(0), unit->FindPlug(input.plug));
        }
        master_.StartMaster(root_.get());
        master_.SetRunning(true);
        master_.Run(kBlock);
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
        rig.unit->staticCountdown = kBlock; // a static routine stays installed
        (rig.unit->*rig.routine)(0, kBlock);
        benchmark::ClobberMemory();
    }
    // Seconds of processor time per sample, shown with its prefix (ns, ps).
    state.counters["per_sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

constexpr bool S = false; // static input
constexpr bool R = true;  // running input

const std::vector<RoutineCase>& Cases() {
    static const std::vector<RoutineCase> cases = {
        {"Adder/Static", "Float Adder", {{"In", 0.1f, S}, {"In", 0.2f, S}}, {}},
        {"Adder/Running4", "Float Adder",
         {{"In", 0.1f, R}, {"In", 0.2f, R}, {"In", 0.3f, R}, {"In", 0.1f, S}}, {}},
        {"VCA/Static", "VCA", {{"Signal", 0.5f, S}, {"Volume", 0.8f, S}}, {}},
        {"VCA/StaticVolume", "VCA", {{"Signal", 0.5f, R}, {"Volume", 0.8f, S}}, {}},
        {"VCA/RunningLinear", "VCA",
         {{"Signal", 0.5f, R}, {"Volume", 0.8f, R}}, {{"Response Curve", "2"}}},
        {"VCA/RunningDecibel", "VCA",
         {{"Signal", 0.5f, R}, {"Volume", 0.8f, R}}, {{"Response Curve", "0"}}},
        {"Pan/Static", "Pan", {{"Input", 0.5f, S}, {"Pan", 0.1f, S}, {"Volume", 1.0f, S}}, {}},
        {"Pan/StaticGains", "Pan", {{"Input", 0.5f, R}, {"Pan", 0.1f, S}, {"Volume", 1.0f, S}}, {}},
        {"Pan/RunningEqualPower", "Pan",
         {{"Input", 0.5f, R}, {"Pan", 0.1f, R}, {"Volume", 1.0f, S}}, {}},
        {"XMix/StaticWeights", "X-Mix",
         {{"Input A", 0.5f, R}, {"Input B", 0.1f, R}, {"Mix", 0.1f, S}}, {}},
        {"XMix/RunningLinear", "X-Mix",
         {{"Input A", 0.5f, R}, {"Input B", 0.1f, R}, {"Mix", 0.1f, R}}, {{"Fade Law", "0"}}},
        {"XMix/RunningEqualPower", "X-Mix",
         {{"Input A", 0.5f, R}, {"Input B", 0.1f, R}, {"Mix", 0.1f, R}}, {}},
        {"Multiply/Static", "Multiply", {{"Input 1", 0.5f, S}, {"Input 2", 0.3f, S}}, {}},
        {"Multiply/Input2Static", "Multiply", {{"Input 1", 0.5f, R}, {"Input 2", 0.3f, S}}, {}},
        {"Multiply/Running", "Multiply", {{"Input 1", 0.5f, R}, {"Input 2", 0.3f, R}}, {}},
        {"Divide/Running", "Divide", {{"Input 1", 0.5f, R}, {"Input 2", 0.3f, R}}, {}},
        {"Quantiser/StepStatic", "Quantiser", {{"Signal In", 0.5f, R}, {"Step Size", 0.1f, S}}, {}},
        {"Rectifier/Running", "Rectifier", {{"Signal in", -0.2f, R}}, {}},
        {"Floor/Running", "Floor", {{"Signal in", -0.2f, R}}, {}},
        {"DenormalCleaner/Running", "Denormal Cleaner", {{"Signal in", 0.2f, R}}, {}},
        {"Clipper/StaticLimits", "Clipper",
         {{"Signal In", 0.3f, R}, {"Hi Limit", 0.5f, S}, {"Lo Limit", -0.2f, S}}, {}},
        {"Clipper/Running", "Clipper",
         {{"Signal In", 0.3f, R}, {"Hi Limit", 0.5f, R}, {"Lo Limit", -0.2f, R}}, {}},
        {"Comparator/BStatic", "Comparator", {{"Input A", 0.3f, R}, {"Input B", 0.2f, S}}, {}},
        {"Comparator/Running", "Comparator", {{"Input A", 0.3f, R}, {"Input B", 0.2f, R}}, {}},
        {"TestTone/Running", "1 KHz Tone", {}, {}},
    };
    return cases;
}

const bool registered = [] {
    for (const RoutineCase& c : Cases()) {
        const std::string name = std::string("MixingRoutine/") + c.label;
        benchmark::RegisterBenchmark(name.c_str(), RunRoutine, c);
    }
    return true;
}();

} // namespace
