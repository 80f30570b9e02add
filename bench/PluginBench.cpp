// What the plug-in costs a host per block: a patch of 100 modules, and the engine alone.
#include <benchmark/benchmark.h>

#include <vector>

#include "shell/QvVst.h"
#include "support/PatchBuilder.h"

namespace {

constexpr int kHostBlock = 512;
constexpr double kRate = 44100.0;

VstIntPtr SilentHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

/// Runs host blocks of 512 samples through a plug-in built around the patch, and reports the
/// real-time factor (seconds of audio per second of processing) besides the time per block.
void RenderBlocks(benchmark::State& state, PatchBuilder& patch) {
    bool failed = false;
    auto* plugin = new QvVst(&SilentHost, failed, patch.TakeDocument());
    if (failed) {
        state.SkipWithError("the patch did not load");
        return;
    }
    AEffect* effect = plugin->getAeffect();
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
    effect->dispatcher(effect, effSetBlockSize, 0, kHostBlock, nullptr, 0);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);
    std::vector<float> left(kHostBlock, 0.1f), right(kHostBlock, -0.1f);
    float* channels[] = {left.data(), right.data()};
    for (auto _ : state) {
        effect->processReplacing(effect, channels, channels, kHostBlock);
        benchmark::ClobberMemory();
    }
    state.counters["realtime_x"] =
        benchmark::Counter(kHostBlock / kRate, benchmark::Counter::kIsIterationInvariantRate);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
}

/// Host input through a chain of N running modules to the host output.
void PluginChain(benchmark::State& state) {
    PatchBuilder patch;
    CUG& io = *patch.Patch().IoModule();
    CPlug2* previous = &SpareOf(io);
    for (int i = 0; i < state.range(0); ++i) {
        CUG& module = patch.Add("Float Adder");
        previous->Connect(*module.FindPlug("In"));
        previous = module.FindPlug("Out");
    }
    previous->Connect(SpareOf(io));
    RenderBlocks(state, patch);
}
BENCHMARK(PluginChain)->Arg(100)->Unit(benchmark::kMicrosecond);

/// A patch with nothing in it: what the engine's own machinery costs per host block.
void PluginEmptyPatch(benchmark::State& state) {
    PatchBuilder patch;
    RenderBlocks(state, patch);
}
BENCHMARK(PluginEmptyPatch)->Unit(benchmark::kMicrosecond);

} // namespace
