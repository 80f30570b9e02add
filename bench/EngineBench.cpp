// What the engine's own mechanics cost per block: units that sleep, units that run, events.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "support/UnitRig.h"
#include "engine/core/ug_base.h"

namespace {

constexpr int kBlock = 96;

/// Passes its input on, sample by sample while it runs, as a static value otherwise (and then
/// sleeps), following the state convention of modules.
class PassThrough : public ug_base {
public:
    ug_base* Create() override { return new PassThrough; }
    void ListInterface(InterfaceObjectArray& list) override {
        list.Add(in, "In", DR_IN);
        list.Add(out, "Out", DR_OUT);
    }
    void Open() override {
        ug_base::Open();
        SetProcess(&PassThrough::Static);
    }
    void OnPlugStateChange(std::uint32_t time, connector*, state_type state) noexcept override {
        if (state == ST_RUN) {
            SetProcess(&PassThrough::Running);
        } else {
            SetProcess(&PassThrough::Static);
            ResetStaticCountdown();
        }
        plug(1)->TransmitState(time, state == ST_RUN ? ST_RUN : ST_ONE_OFF);
    }
    void Running(int offset, int count) noexcept { std::copy_n(in + offset, count, out + offset); }
    void Static(int offset, int count) noexcept {
        std::fill_n(out + offset, count, in[offset]);
        staticCountdown -= count;
        if (staticCountdown <= 0) SetProcess(&PassThrough::SleepIfIdle);
    }
    void Tick() {}

    float* in = nullptr;
    float* out = nullptr;
};

/// A chain of units fed by one value source, opened and run for a few blocks.
class Chain : public UnitRig {
public:
    explicit Chain(int length) : UnitRig(kBlock) {
        root->IoMod()->sortOrder = length + 1;
        PassThrough* previous = nullptr;
        for (int i = 0; i < length; ++i) {
            auto& unit = Add<PassThrough>(length - i);
            if (previous) {
                ug_base::Connect(previous->plug(1), unit.plug(0));
            } else {
                unit.plug(0)->SetValueFromString("1");
                first = &unit;
            }
            previous = &unit;
        }
        Start();
        RunBlocks(4);
    }
    /// Makes the whole chain run sample by sample from now on.
    void SetRunning() {
        first->plug(1)->TransmitState(first->clock, ST_RUN);
        master.Run(kBlock);
    }

    PassThrough* first = nullptr;
};

void EngineBlockSleepingChain(benchmark::State& state) {
    Chain chain(static_cast<int>(state.range(0)));
    for (auto _ : state) chain.master.Run(kBlock);
}
BENCHMARK(EngineBlockSleepingChain)->Arg(100);

void EngineBlockRunningChain(benchmark::State& state) {
    Chain chain(static_cast<int>(state.range(0)));
    chain.SetRunning();
    for (auto _ : state) chain.master.Run(kBlock);
}
BENCHMARK(EngineBlockRunningChain)->Arg(100);

/// One deferred call posted to a unit and handled by it within a block, with the block's cost
/// for a one-unit engine subtracted by comparing with EngineBlockSleepingChain/1.
void EngineEventThroughUnit(benchmark::State& state) {
    Chain chain(1);
    for (auto _ : state) {
        chain.first->PostRunFunction(chain.master.Now() + 5, &PassThrough::Tick);
        chain.master.Run(kBlock);
    }
}
BENCHMARK(EngineEventThroughUnit);
BENCHMARK(EngineBlockSleepingChain)->Arg(1);

} // namespace
