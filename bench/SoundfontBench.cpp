// What the SoundFont player costs: 32 voices sounding through the plug-in, each reading its
// sample through the windowed-sinc kernel at its own pitch, looped and unlooped (processor time
// per voice and sample); and what loading Debian's General MIDI bank costs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/model/CControl.h"
#include "document/soundfont/CSoundfontBank.h"
#include "platform/os/Files.h"
#include "platform/vst2/BlockEvents.h"
#include "shell/QvVst.h"
#include "support/PatchBuilder.h"
#include "support/SoundfontWriter.h"
#include "support/TempFolder.h"

namespace {

constexpr int kVoices = 32;
constexpr int kBlock = 512;
constexpr const char* kDebianBank = "/usr/share/sounds/sf2/TimGM6mb.sf2";

VstIntPtr SilentHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

/// A bank of one long recording (2^21 samples of a wandering signal), played looped by
/// program 0 and unlooped by program 1.
std::vector<unsigned char> LongSampleBank() {
    SoundfontWriter bank;
    SoundfontWriter::Sample sample{"long"};
    std::uint32_t seed = 1;
    std::int16_t value = 0;
    for (int i = 0; i < (1 << 21); ++i) {
        seed = seed * 1664525u + 1013904223u;
        value = static_cast<std::int16_t>(value / 2 + static_cast<std::int16_t>(seed >> 17) - 16384);
        sample.data.push_back(value);
    }
    sample.loopStart = 1000;
    sample.loopEnd = (1 << 21) - 1000;
    bank.samples.push_back(sample);
    bank.instruments.push_back({"Looped", {{{54, 1}, {53, 0}}}});
    bank.instruments.push_back({"Unlooped", {{{54, 0}, {53, 0}}}});
    bank.presets.push_back({"Looped", 0, 0, {{{41, 0}}}});
    bank.presets.push_back({"Unlooped", 1, 0, {{{41, 1}}}});
    return bank.Bytes();
}

/// A plug-in with a "Soundfont Player" of 32 voices playing `program`.
class SoundfontInstrument {
public:
    SoundfontInstrument(const std::string& bankPath, int program) : left_(kBlock), right_(kBlock), program_(program) {
        PatchBuilder patch;
        CUG& io = *patch.Patch().IoModule();
        patch.Set(patch.Patch(), "Polyphony", std::to_string(kVoices));
        auto& player = dynamic_cast<CControl&>(patch.Add("Soundfont Player", "Player"));
        player.SetProgramValueText(-1, bankPath);
        SpareOf(io).Connect(*player.FindPlug("MIDI In"));
        player.FindPlug("Left Out")->Connect(SpareOf(io));
        player.FindPlug("Right Out")->Connect(SpareOf(io));
        bool failed = false;
        auto* plugin = new QvVst(&SilentHost, failed, patch.TakeDocument());
        effect_ = plugin->getAeffect();
        failed_ = failed;
        effect_->dispatcher(effect_, effSetSampleRate, 0, 0, nullptr, 44100.0f);
        effect_->dispatcher(effect_, effSetBlockSize, 0, kBlock, nullptr, 0);
        effect_->dispatcher(effect_, effMainsChanged, 0, 1, nullptr, 0);
        Strike();
    }
    ~SoundfontInstrument() { effect_->dispatcher(effect_, effClose, 0, 0, nullptr, 0); }
    bool Failed() const { return failed_; }

    /// Ends the notes and starts all 32 again from their starts: keys 30 to 61 against the
    /// recording's key 60, so each voice steps at its own fractional rate.
    void Strike() {
        BlockEvents off(kVoices);
        for (int v = 0; v < kVoices; ++v) off.Add(0, {0x80, static_cast<std::uint8_t>(30 + v), 0});
        effect_->dispatcher(effect_, effProcessEvents, 0, 0, off.List(), 0);
        Block();
        BlockEvents on(kVoices + 1);
        on.Add(0, {0xC0, static_cast<std::uint8_t>(program_), 0});
        for (int v = 0; v < kVoices; ++v) on.Add(1, {0x90, static_cast<std::uint8_t>(30 + v), 100});
        effect_->dispatcher(effect_, effProcessEvents, 0, 0, on.List(), 0);
        Block();
    }
    void Block() {
        float* channels[] = {left_.data(), right_.data()};
        effect_->processReplacing(effect_, channels, channels, kBlock);
    }

private:
    AEffect* effect_;
    bool failed_ = false;
    std::vector<float> left_, right_;
    int program_;
};

void SoundfontPlayer32Voices(benchmark::State& state) {
    TempFolder folder;
    const std::string path = folder.File("long.sf2");
    const std::vector<unsigned char> bytes = LongSampleBank();
    WriteFileBytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    const int program = static_cast<int>(state.range(0));
    SoundfontInstrument instrument(path, program);
    if (instrument.Failed()) {
        state.SkipWithError("the patch did not load");
        return;
    }
    int blocks = 0;
    for (auto _ : state) {
        // Unlooped voices run out of recording after some 3800 blocks: they start again first.
        if (++blocks % 2000 == 0) {
            state.PauseTiming();
            instrument.Strike();
            state.ResumeTiming();
        }
        instrument.Block();
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_voice_sample"] =
        benchmark::Counter(static_cast<double>(kVoices) * kBlock / 1e9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(SoundfontPlayer32Voices)->Arg(0)->Arg(1)->ArgName("unlooped")->Unit(benchmark::kMicrosecond);

void SoundfontBankLoadDebian(benchmark::State& state) {
    const auto size = FileSize(kDebianBank);
    const auto bytes = size ? ReadFileRange(kDebianBank, 0, static_cast<std::size_t>(*size)) : std::nullopt;
    if (!bytes) {
        state.SkipWithError("timgm6mb-soundfont is not installed");
        return;
    }
    for (auto _ : state) {
        std::string fault;
        auto bank = CSoundfontBank::Load(*bytes, fault);
        if (!bank) state.SkipWithError(fault.c_str());
        benchmark::DoNotOptimize(bank);
    }
    state.counters["MB"] = static_cast<double>(bytes->size()) / (1 << 20);
}
BENCHMARK(SoundfontBankLoadDebian)->Unit(benchmark::kMillisecond);

} // namespace
