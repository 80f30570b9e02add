// What the envelopes cost per sample, routine by routine: each case sets an envelope's inputs
// static or running and lets it reach the segment or hold that the case names (its slopes so
// slow that the segment outlasts the benchmark), then times the envelope's span routine, with
// the segment routine it runs, over one engine block (per_sample: processor time per sample).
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
#include "modules/controls/ug_control.h"

namespace {

constexpr int kBlock = 96;

/// A level, static or running (written every sample, marked running).
class HeldLevel : public ug_base {
public:
    ug_base* Create() override { return new HeldLevel; }
    void ListInterface(InterfaceObjectArray& list) override { list.Add(out, "Out", DR_OUT, "0"); }
    void Open() override {
        ug_base::Open();
        if (running) {
            SetProcess(&HeldLevel::Fill);
            plug(0)->TransmitState(clock, ST_RUN);
        } else {
            SetProcess(&HeldLevel::FillStatic);
        }
    }
    void Fill(int offset, int count) noexcept { std::fill_n(out + offset, count, level); }
    void FillStatic(int offset, int count) noexcept {
        Fill(offset, count);
        staticCountdown -= count;
        if (staticCountdown <= 0) SetProcess(&HeldLevel::SleepIfIdle);
    }

    float* out = nullptr;
    float level = 0.0f;
    bool running = false;
};

struct Input {
    const char* plug;
    float volts;
    bool running;
};

struct EnvelopeCase {
    const char* label;
    int type;                 // registry number: 2 "ADSR", 96 "Multistage Env"
    std::vector<Input> inputs;
    const char* drawing;      // the multistage envelope's points
};

/// One envelope fed by its held inputs, run until it has reached the case's segment.
class Rig {
public:
    explicit Rig(const EnvelopeCase& c) {
        ModuleRegistry& registry = ModuleRegistry::Acquire();
        EngineBlock::SetLength(kBlock);
        root_ = std::make_unique<ug_container>();
        root_->master = &master_;
        root_->IoMod()->sortOrder = 1000;
        unit = registry.EntryByNumber(c.type)->unitFactory();
        Place(unit, 50);
        int order = 100;
        for (const Input& input : c.inputs) {
            auto* source = new HeldLevel;
            source->level = 0.1f * input.volts;
            source->running = input.running;
            Place(source, order++);
            ug_base::Connect(source->plug(0), unit->FindPlug(input.plug));
        }
        InterfaceObjectArray list;
        unit->ListInterface(list);
        for (std::size_t i = 0; i < list.Items().size(); ++i) {
            UPlug* p = unit->plug(static_cast<int>(i));
            if (p->direction != DR_OUT && p->dataType != DT_MIDI && p->connectors.empty()) {
                p->SetValueFromString(list.Items()[i].defaultValue);
            }
        }
        if (c.drawing) {
            auto* control = static_cast<ug_control*>(unit);
            control->OfferStoredValue(0.0, c.drawing);
            control->HandleUINotify(2, 0);
        }
        master_.StartMaster(root_.get());
        master_.SetRunning(true);
        master_.Run(16 * kBlock); // past the fast segments to the one the case names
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

void RunEnvelope(benchmark::State& state, const EnvelopeCase& c) {
    Rig rig(c);
    for (auto _ : state) {
        rig.unit->staticCountdown = kBlock; // a settled envelope keeps filling
        (rig.unit->*rig.routine)(0, kBlock);
        benchmark::ClobberMemory();
    }
    state.counters["per_sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

constexpr bool S = false; // static input
constexpr bool R = true;  // running input
// A rate of 30 V: full scale takes some 10^7 seconds, so the segment never ends here.
constexpr float kEndless = 30.0f;

const std::vector<EnvelopeCase>& Cases() {
    static const std::vector<EnvelopeCase> cases = {
        {"ADSR/RampStatic", 2, {{"Gate", 10, S}, {"Attack", kEndless, S}}, nullptr},
        {"ADSR/RampOverallRunning", 2, {{"Gate", 10, S}, {"Attack", kEndless, S}, {"Overall Level", 8, R}}, nullptr},
        {"ADSR/RampRunningRate", 2, {{"Gate", 10, S}, {"Attack", kEndless, R}}, nullptr},
        {"ADSR/RampToRunningLevel", 2, {{"Gate", 10, S}, {"Decay", kEndless, S}, {"Sustain", 5, R}}, nullptr},
        {"ADSR/FollowLevel", 2, {{"Gate", 10, S}, {"Decay", 0, S}, {"Sustain", 5, R}}, nullptr},
        {"ADSR/FollowOverall", 2, {{"Gate", 10, S}, {"Decay", 0, S}, {"Overall Level", 8, R}}, nullptr},
        {"ADSR/Settled", 2, {{"Gate", 10, S}, {"Decay", 0, S}}, nullptr},
        {"ADSR/ScanGateRampStatic", 2, {{"Gate", 10, R}, {"Attack", kEndless, S}}, nullptr},
        {"Multistage/RampStatic", 96, {{"Gate", 10, S}}, "(1000000,1.0)S(2000000,0.5)"},
        {"Multistage/RampOverallRunning", 96, {{"Gate", 10, S}, {"Overall Level", 8, R}}, "(1000000,1.0)S(2000000,0.5)"},
    };
    return cases;
}

const bool registered = [] {
    for (const EnvelopeCase& c : Cases()) {
        const std::string name = std::string("EnvelopeRoutine/") + c.label;
        benchmark::RegisterBenchmark(name.c_str(), RunEnvelope, c);
    }
    return true;
}();

} // namespace
