// What one oscillator costs per sample in each of its routines, next to a plain sinf loop of
// the same length: the yardstick for "cheaper than computing the wave directly".
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "support/UnitRig.h"
#include "modules/oscillator/SharedNoise.h"
#include "modules/oscillator/ug_oscillator2.h"

namespace {

// Most benchmarks here merge a few changes into a default set of input values, build an engine
// around one oscillator and let it run until a routine has been chosen. The timed loop then calls
// that routine directly, leaving the engine's own work out of the figure. Inputs are either text
// values set before the start or Wobble units connected as running sources. The sinf loop needs no
// engine, but fills blocks of the same length and reports through the same counter.
constexpr int kBlock = 96;

/// A running signal around a centre value, so the inputs it feeds take their running routines.
class Wobble : public ug_base {
public:
    ug_base* Create() override { return new Wobble; }
    void ListInterface(InterfaceObjectArray& list) override { list.Add(out, "Out", DR_OUT); }
    void Open() override {
        ug_base::Open();
        SetProcess(&Wobble::Run);
        // Sent once and not followed by another state, so the connected input goes on being
        // treated as running.
        plug(0)->TransmitState(clock, ST_RUN);
    }
    void Run(int offset, int count) noexcept {
        // A staircase of 16 steps from centre up to centre plus 15/16 of depth. It is indexed by
        // position in the block, and 96 is six times 16, so the pattern joins up across blocks.
        for (int i = offset; i < offset + count; ++i) out[i] = centre + depth * static_cast<float>(i % 16) / 16.0f;
    }
    float* out = nullptr;
    float centre = 0.0f;
    float depth = 0.0f;
};

/// One oscillator in an engine, with the given input values (volts) and running inputs, run
/// until its start-up fades are over; the benchmark then calls its routine alone.
class Rig : public UnitRig {
public:
    Rig(const std::map<std::string, std::string>& values, const std::map<std::string, std::pair<float, float>>& running)
        : UnitRig(kBlock) {
        // The numbers fall along the signal path: 100 here, 2 for the sources, 1 for the
        // oscillator they feed.
        root->IoMod()->sortOrder = 100;
        osc_ = &Add<ug_oscillator2>(1);
        for (const auto& [plug, value] : values) osc_->FindPlug(plug)->SetValueFromString(value);
        for (const auto& [plug, wobble] : running) {
            auto& source = Add<Wobble>(2);
            source.centre = wobble.first;
            source.depth = wobble.second;
            ug_base::Connect(source.plug(0), osc_->FindPlug(plug));
        }
        Start();
        master.Run(kBlock * 4);
    }
    // The engine does not advance between calls, so a running input presents the same block of
    // samples each time.
    void Block() noexcept { (osc_->*(osc_->processFunction))(0, kBlock); }

private:
    ug_oscillator2* osc_ = nullptr;
};

void PerSample(benchmark::State& state) {
    // The inverse rate is time divided by samples: 1000 iterations in 192 microseconds are 96000
    // samples, which gives 2e-9 seconds each.
    state.counters["ns/sample"] = benchmark::Counter(
        kBlock, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void RunRig(benchmark::State& state, const std::map<std::string, std::string>& values,
            const std::map<std::string, std::pair<float, float>>& running = {}) {
    SharedNoise::Seed(1);
    Rig rig(values, running);
    for (auto _ : state) {
        rig.Block();
        benchmark::ClobberMemory();
    }
    PerSample(state);
}

const std::map<std::string, std::string> kDefaults = {
    {"Pitch", "5"}, {"Pulse Width", "0"}, {"Waveform", "1"}, {"Sync", "0"}, {"Phase Mod", "0"},
    {"Freq Scale", "0"}, {"PM Depth", "5"}, {"Smooth Peaks (Gibbs Effect)", "1"}};

// Driven plugs are erased last, so they get no text value even if changes names them. With
// Waveform changed to 4 and Pulse Width driven, seven of the eight defaults' entries remain.
std::map<std::string, std::string> With(std::map<std::string, std::string> changes, std::initializer_list<const char*> driven = {}) {
    auto values = kDefaults;
    for (const auto& [plug, value] : changes) values[plug] = value;
    for (const char* plug : driven) values.erase(plug);
    return values;
}

void OscillatorStaticSaw(benchmark::State& state) { RunRig(state, With({})); }
void OscillatorStaticSine(benchmark::State& state) { RunRig(state, With({{"Waveform", "0"}})); }
void OscillatorStaticPulse(benchmark::State& state) { RunRig(state, With({{"Waveform", "4"}})); }
void OscillatorRunningPitch(benchmark::State& state) {
    // A signal of 0.5 is 5 V, the default pitch, so this case stays close to the pitch of the
    // static saw.
    RunRig(state, With({}, {"Pitch"}), {{"Pitch", {0.5f, 0.001f}}});
}
void OscillatorRunningPulseWidth(benchmark::State& state) {
    RunRig(state, With({{"Waveform", "4"}}, {"Pulse Width"}), {{"Pulse Width", {0.0f, 0.2f}}});
}
void OscillatorRunningPhaseMod(benchmark::State& state) {
    RunRig(state, With({{"Waveform", "0"}}, {"Phase Mod"}), {{"Phase Mod", {0.0f, 0.1f}}});
}
void OscillatorRunningSync(benchmark::State& state) {
    // Runs from -0.05 to about 0.044, so it climbs through zero once every 16 samples, six times a
    // block.
    RunRig(state, With({}, {"Sync"}), {{"Sync", {-0.05f, 0.1f}}});
}
void OscillatorWhiteNoise(benchmark::State& state) { RunRig(state, With({{"Waveform", "5"}})); }
void OscillatorPinkNoise(benchmark::State& state) { RunRig(state, With({{"Waveform", "6"}})); }

/// The same block computed with sinf per sample.
void OscillatorPlainSinfLoop(benchmark::State& state) {
    alignas(16) float out[kBlock];
    float phase = 0.0f;
    const float step = 2.0f * 3.14159265f * 440.0f / 44100.0f;
    for (auto _ : state) {
        for (int i = 0; i < kBlock; ++i) {
            out[i] = 0.5f * std::sin(phase);
            phase += step;
        }
        // Wrapping once per block keeps fmod out of the inner loop. A block adds about 6.02
        // radians (96 steps of 0.0627), so the phase stays below 12.4.
        phase = std::fmod(phase, 6.28318531f);
        // Nothing else reads out, so without this the compiler could drop the sines.
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    PerSample(state);
}

} // namespace

BENCHMARK(OscillatorStaticSaw);
BENCHMARK(OscillatorStaticSine);
BENCHMARK(OscillatorStaticPulse);
BENCHMARK(OscillatorRunningPitch);
BENCHMARK(OscillatorRunningPulseWidth);
BENCHMARK(OscillatorRunningPhaseMod);
BENCHMARK(OscillatorRunningSync);
BENCHMARK(OscillatorWhiteNoise);
BENCHMARK(OscillatorPinkNoise);
BENCHMARK(OscillatorPlainSinfLoop);
