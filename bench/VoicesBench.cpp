// What playing notes costs: a 16-voice patch (note source, oscillator, amplifier) played at 64
// notes a second, and what voices cost while they sleep.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/vst2/BlockEvents.h"
#include "shell/QvVst.h"
#include "support/PatchBuilder.h"

namespace {

constexpr int kHostBlock = 512;
constexpr double kRate = 44100.0;

VstIntPtr SilentHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

/// MIDI in -> "Midi to CV" -> oscillator (saw) -> amplifier opened by the gate -> out, with
/// the given number of voices.
AEffect* OpenVoicePatch(int polyphony) {
    PatchBuilder patch;
    CContainer& voices = patch.Patch();
    patch.Set(voices, "Polyphony", std::to_string(polyphony));
    CUG& io = *voices.IoModule();
    CUG& notes = patch.Add("Midi to CV", "Notes");
    CUG& osc = patch.Add("Oscillator", "Osc");
    CUG& amp = patch.Add("VCA", "Amp");
    SpareOf(io).Connect(*notes.FindPlug("MIDI In"));
    patch.Connect(notes, "Pitch", osc, "Pitch");
    patch.Connect(osc, "Audio Out", amp, "Signal");
    patch.Connect(notes, "Gate", amp, "Volume");
    amp.FindPlug("Output")->Connect(SpareOf(io));
    bool failed = false;
    auto* plugin = new QvVst(&SilentHost, failed, patch.TakeDocument());
    if (failed) return nullptr;
    AEffect* effect = plugin->getAeffect();
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
    effect->dispatcher(effect, effSetBlockSize, 0, kHostBlock, nullptr, 0);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);
    return effect;
}

void Close(AEffect* effect) { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0); }

/// 64 notes a second, each held a quarter of a second, so about 16 sound at once and voices
/// are stolen, released and woken all the time.
void VoicesPlaying(benchmark::State& state) {
    AEffect* effect = OpenVoicePatch(16);
    if (!effect) {
        state.SkipWithError("the patch did not load");
        return;
    }
    std::vector<float> left(kHostBlock), right(kHostBlock);
    float* channels[] = {left.data(), right.data()};
    const long notePeriod = static_cast<long>(kRate / 64);
    const long holdLength = static_cast<long>(kRate / 4);
    long position = 0;
    BlockEvents midi(16);
    const auto note = [&](long t) { return static_cast<std::uint8_t>(36 + t / notePeriod % 48); };
    for (auto _ : state) {
        midi.Clear();
        // Notes starting in this block, and notes started a hold length earlier ending in it.
        for (long t = (position + notePeriod - 1) / notePeriod * notePeriod; t < position + kHostBlock; t += notePeriod) {
            midi.Add(static_cast<VstInt32>(t - position), {0x90, note(t), 100});
        }
        for (long t = (position - holdLength + notePeriod - 1) / notePeriod * notePeriod;
             t + holdLength < position + kHostBlock; t += notePeriod) {
            if (t >= 0) midi.Add(static_cast<VstInt32>(t + holdLength - position), {0x80, note(t), 0});
        }
        effect->dispatcher(effect, effProcessEvents, 0, 0, midi.List(), 0);
        effect->processReplacing(effect, channels, channels, kHostBlock);
        benchmark::ClobberMemory();
        position += kHostBlock;
    }
    state.counters["realtime_x"] =
        benchmark::Counter(kHostBlock / kRate, benchmark::Counter::kIsIterationInvariantRate);
    Close(effect);
}
BENCHMARK(VoicesPlaying)->Unit(benchmark::kMicrosecond);

/// A patch with N voices and no note: every voice is suspended after the first blocks. The
/// difference between 16 and 1 voices, divided by 15, is what one sleeping voice costs.
void VoicesSleeping(benchmark::State& state) {
    AEffect* effect = OpenVoicePatch(static_cast<int>(state.range(0)));
    if (!effect) {
        state.SkipWithError("the patch did not load");
        return;
    }
    std::vector<float> left(kHostBlock), right(kHostBlock);
    float* channels[] = {left.data(), right.data()};
    for (int i = 0; i < 8; ++i) effect->processReplacing(effect, channels, channels, kHostBlock);
    for (auto _ : state) {
        effect->processReplacing(effect, channels, channels, kHostBlock);
        benchmark::ClobberMemory();
    }
    Close(effect);
}
BENCHMARK(VoicesSleeping)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

} // namespace
