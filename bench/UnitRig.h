#pragma once
// The harness of the routine benchmarks: one unit of a registered type in an engine of its own,
// fed by level sources, run until it has chosen its routine, then that routine timed alone
// over one engine block.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/ug_base.h"
#include "support/UnitRig.h"

namespace bench {

constexpr int kBlock = 96;

/// A level, static or running; a running one swings by `depth` around it from sample to sample
/// (by nothing with depth 0: still marked running, so its receivers take the running routines).
class BenchLevel : public ug_base {
public:
    ug_base* Create() override { return new BenchLevel; }
    void ListInterface(InterfaceObjectArray& list) override { list.Add(out, "Out", DR_OUT, "0"); }
    void Open() override {
        ug_base::Open();
        if (running) {
            SetProcess(&BenchLevel::Running);
            plug(0)->TransmitState(clock, ST_RUN);
        } else {
            SetProcess(&BenchLevel::Static);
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
        if (staticCountdown <= 0) SetProcess(&BenchLevel::SleepIfIdle);
    }

    float* out = nullptr;
    float level = 0.0f;
    float depth = 0.0f;
    bool running = false;
};

/// The engine around the unit under test; sources are added with Feed.
class RoutineRig : public ::UnitRig {
public:
    /// The unit of the registered type with this name, or of registry entry `typeNumber`.
    /// `spares` plugs of its auto-duplicating kind follow the plugs the type always has.
    template <class Type>
    explicit RoutineRig(Type type, int spares = 0) : ::UnitRig(kBlock), unit(&PlaceType(type, 50, spares)) {}

    /// A level source on one of the unit's inputs.
    void Feed(const char* plug, float level, bool running, float depth) {
        Feed(unit->FindPlug(plug), level, running, depth);
    }
    void Feed(UPlug* input, float level, bool running, float depth) {
        auto& source = Add<BenchLevel>(nextSource_++);
        source.level = level;
        source.running = running;
        source.depth = depth;
        ug_base::Connect(source.plug(0), input);
    }
    /// Opens everything and runs `samples`; the routine the unit then has is the one timed.
    void Start(int samples) {
        ::UnitRig::Start();
        master.Run(samples);
        routine = unit->processFunction;
    }

    /// Times the routine over one block per iteration; per_sample is processor time per sample.
    /// The static countdown is reset each time, so a static routine stays installed.
    void Time(benchmark::State& state) {
        for (auto _ : state) {
            unit->staticCountdown = kBlock;
            (unit->*routine)(0, kBlock);
            benchmark::ClobberMemory();
        }
        state.counters["per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    ug_base* unit;
    ug_base::ProcessFunction routine = nullptr;

private:
    int nextSource_ = 100;
};

/// A level source on one of the unit's inputs; envelopes read `level` in volts.
struct Input {
    const char* plug;
    float level;
    bool running;
};

constexpr bool S = false; // static input
constexpr bool R = true;  // running input

/// A unit of a registered type with some inputs fed and some settings made, for routines that
/// need nothing more.
struct RoutineCase {
    const char* label;
    const char* type;
    std::vector<Input> inputs;
    std::vector<std::pair<const char*, const char*>> settings;
};

/// Sets up the case (running inputs swing a little around their levels) and times the routine
/// the unit chose.
inline void RunRoutine(benchmark::State& state, const RoutineCase& c) {
    RoutineRig rig(c.type);
    for (const auto& [plug, text] : c.settings) rig.unit->FindPlug(plug)->SetValueFromString(text);
    for (const Input& input : c.inputs) rig.Feed(input.plug, input.level, input.running, 0.008f);
    rig.Start(kBlock);
    rig.Time(state);
}

/// Registers one benchmark per case, named PREFIX/LABEL, each running `run` on its case.
template <typename Case>
bool RegisterCases(const char* prefix, const std::vector<Case>& cases,
                   void (*run)(benchmark::State&, const Case&)) {
    for (const Case& c : cases) {
        benchmark::RegisterBenchmark((std::string(prefix) + "/" + c.label).c_str(), run, c);
    }
    return true;
}

} // namespace bench
