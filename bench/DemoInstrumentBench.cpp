// The demo instrument (examples/subtractive.yaml) with 1, 8, 16 and 32 voices sounding: the
// real-time factor at host blocks of 64 and 512 samples, the processor time per voice and
// sample, and the memory one instance with 32 voices adds.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/model/CContainer.h"
#include "document/registry/ModuleRegistry.h"
#include "platform/vst2/BlockEvents.h"
#include "shell/QvVst.h"
#include "support/PatchBuilder.h"
#include "tool/PatchTool.h"

namespace {

constexpr double kRate = 44100.0;

VstIntPtr SilentHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

/// The demo patch, built from its source, with the given polyphony.
std::unique_ptr<CQuorvelDocVST> DemoPatch(int polyphony) {
    const std::string folder = std::string(QV_SOURCE_DIR) + "/examples";
    std::ifstream file(folder + "/subtractive.yaml");
    std::stringstream text;
    text << file.rdbuf();
    std::vector<SourceError> errors;
    const auto bytes = BuildPatch(text.str(), folder, errors);
    if (!bytes) return nullptr;
    auto document = LoadDocument(*bytes);
    CContainer* patch = document->root->FirstContainerChild();
    patch->FindPlug("Polyphony")->SetValueText(std::to_string(polyphony));
    return document;
}

/// Heap memory in use by the process, in bytes: what an instance allocates is resident once
/// its blocks are written, which every engine buffer is at its first block.
long HeapBytesInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>(info.uordblks + info.hblkhd);
}

/// A plug-in around the demo patch, resumed, with `voices` notes held (and sounding).
class DemoInstrument {
public:
    DemoInstrument(int voices, int block, int polyphony) : block_(block), left_(block), right_(block) {
        // The patch refers to the registry's types: it is held until the plug-in holds it too.
        ModuleRegistry::Acquire();
        std::unique_ptr<CQuorvelDocVST> patch = DemoPatch(polyphony);
        failed_ = patch == nullptr;
        bool failed = false;
        auto* plugin = new QvVst(&SilentHost, failed, failed_ ? nullptr : std::move(patch));
        ModuleRegistry::Release();
        effect_ = plugin->getAeffect();
        failed_ = failed_ || failed;
        effect_->dispatcher(effect_, effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
        effect_->dispatcher(effect_, effSetBlockSize, 0, block, nullptr, 0);
        effect_->dispatcher(effect_, effMainsChanged, 0, 1, nullptr, 0);
        BlockEvents notes(static_cast<std::size_t>(voices));
        for (int v = 0; v < voices; ++v) notes.Add(0, {0x90, static_cast<std::uint8_t>(36 + v * 2), 100});
        effect_->dispatcher(effect_, effProcessEvents, 0, 0, notes.List(), 0);
        for (int i = 0; i < 4096 / block + 1; ++i) Block(); // past the attacks
    }
    ~DemoInstrument() { effect_->dispatcher(effect_, effClose, 0, 0, nullptr, 0); }
    bool Failed() const { return failed_; }
    void Block() {
        float* channels[] = {left_.data(), right_.data()};
        effect_->processReplacing(effect_, channels, channels, block_);
    }

private:
    AEffect* effect_;
    bool failed_ = false;
    int block_;
    std::vector<float> left_, right_;
};

void DemoVoices(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    const int block = static_cast<int>(state.range(1));
    DemoInstrument demo(voices, block, std::max(voices, 8));
    if (demo.Failed()) {
        state.SkipWithError("the demo patch did not load");
        return;
    }
    for (auto _ : state) {
        demo.Block();
        benchmark::ClobberMemory();
    }
    state.counters["realtime_x"] = benchmark::Counter(block / kRate, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["ns_per_voice_sample"] =
        benchmark::Counter(static_cast<double>(voices) * block / 1e9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(DemoVoices)
    ->ArgsProduct({{1, 8, 16, 32}, {64, 512}})
    ->ArgNames({"voices", "block"})
    ->Unit(benchmark::kMicrosecond);

/// What one instance of the demo with 32 voices allocated and sounding adds to the process's
/// memory (the module registry, shared by every instance, is held throughout and not counted).
void DemoMemory32Voices(benchmark::State& state) {
    ModuleRegistry::Acquire();
    const long before = HeapBytesInUse();
    long added = 0;
    for (auto _ : state) {
        DemoInstrument demo(32, 512, 32);
        added = HeapBytesInUse() - before;
    }
    ModuleRegistry::Release();
    state.counters["instance_MB"] = static_cast<double>(added) / (1 << 20);
}
BENCHMARK(DemoMemory32Voices)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
