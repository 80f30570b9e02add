// What the plug-in costs a host per block (a patch of 100 modules, and the engine alone), and
// how long a host waits for a program change or a restored chunk.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "document/model/CControl.h"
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

/// Twelve sliders with programs, resumed, no audio block running: one host call that switches
/// program (index 0) or restores a preset chunk (index 1), alternating between two states so
/// every call changes every control. Each call posts twelve values for the engine's next block.
void PluginTwelveControls(benchmark::State& state) {
    PatchBuilder patch;
    CUG& io = *patch.Patch().IoModule();
    patch.Add("Patch Select", "Programs");
    for (int i = 0; i < 12; ++i) {
        auto* control = dynamic_cast<CControl*>(&patch.Add("Slider", "S" + std::to_string(i)));
        control->controlNumber = i + 1;
        control->SetProgramValueText(1, std::to_string(1 + i % 9));
        control->FindPlug("Signal Out")->Connect(SpareOf(io));
    }
    bool failed = false;
    auto* plugin = new QvVst(&SilentHost, failed, patch.TakeDocument());
    AEffect* effect = plugin->getAeffect();
    effect->dispatcher(effect, effSetBlockSize, 0, kHostBlock, nullptr, 0);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);
    std::vector<std::vector<std::uint8_t>> chunks;
    for (int program = 0; program < 2; ++program) {
        effect->dispatcher(effect, effSetProgram, 0, program, nullptr, 0);
        void* data = nullptr;
        const auto size = effect->dispatcher(effect, effGetChunk, 1, 0, &data, 0);
        chunks.emplace_back(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    }
    int i = 0;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            effect->dispatcher(effect, effSetProgram, 0, i % 2, nullptr, 0);
        } else {
            std::vector<std::uint8_t>& chunk = chunks[static_cast<std::size_t>(i % 2)];
            effect->dispatcher(effect, effSetChunk, 1, static_cast<VstIntPtr>(chunk.size()), chunk.data(), 0);
        }
        ++i;
    }
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
}
BENCHMARK(PluginTwelveControls)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
