/*
 * Plays the host's part for a VST 2 plug-in. A constructor obtains the effect and Resume switches
 * it on; Midi then queues messages by absolute time, and RenderUntil goes forward block by block,
 * handing over the events due before it processes each one. The sample clock rendered_ is shared
 * with RecordingHost, which uses it to date what the plug-in sends back.
 */
#include "support/PlayedPatch.h"

#include <algorithm>
#include <stdexcept>

#include "shell/QvVst.h"
#include "support/PatchBuilder.h"

VstIntPtr PlayedPatch::QuietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

VstIntPtr PlayedPatch::RecordingHost(AEffect* effect, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
    // The effect's user field leads back to the PlayedPatch; the builder constructor sets it once
    // the plug-in exists. With either pointer null, events are not kept and the answer is 0.
    auto* played = effect ? static_cast<PlayedPatch*>(effect->user) : nullptr;
    if (opcode == audioMasterProcessEvents && played) {
        const auto* events = static_cast<const VstEvents*>(ptr);
        // The list holds more pointers than the two its type declares: index through a pointer.
        VstEvent* const* list = events->events;
        for (int i = 0; i < events->numEvents; ++i) {
            const auto* midi = reinterpret_cast<const VstMidiEvent*>(list[i]);
            if (midi->type != kVstMidiType) continue;
            // rendered_ still holds the start of the current block while that block is processed:
            // with 128 rendered, an offset of 5 is kept as time 133.
            played->sent_.push_back({played->rendered_ + static_cast<std::uint32_t>(midi->deltaFrames),
                                     {static_cast<std::uint8_t>(midi->midiData[0]), static_cast<std::uint8_t>(midi->midiData[1]),
                                      static_cast<std::uint8_t>(midi->midiData[2])}});
        }
        return 1;
    }
    return opcode == audioMasterVersion ? 2400 : 0;
}

PlayedPatch::PlayedPatch(PatchBuilder& patch, int blockSize, float sampleRate, audioMasterCallback host)
    : blockSize_(blockSize) {
    bool failed = false;
    auto* plugin = new QvVst(host, failed, patch.TakeDocument());
    effect_ = plugin->getAeffect();
    effect_->user = this;
    if (failed) {
        // A constructor that throws never reaches its destructor, so the plug-in is closed here.
        effect_->dispatcher(effect_, effClose, 0, 0, nullptr, 0);
        throw std::runtime_error("the patch did not load");
    }
    Resume(sampleRate);
}

PlayedPatch::PlayedPatch(AEffect* effect, int blockSize, float sampleRate) : effect_(effect), blockSize_(blockSize) {
    if (effect_ == nullptr) throw std::runtime_error("the plug-in did not load");
    Resume(sampleRate);
}

void PlayedPatch::Resume(float sampleRate) {
    // Rate and block size are set before the plug-in is switched on, as VST 2 expects.
    effect_->dispatcher(effect_, effSetSampleRate, 0, 0, nullptr, sampleRate);
    effect_->dispatcher(effect_, effSetBlockSize, 0, blockSize_, nullptr, 0);
    effect_->dispatcher(effect_, effMainsChanged, 0, 1, nullptr, 0);
    outputs_.resize(static_cast<std::size_t>(effect_->numOutputs));
}

PlayedPatch::~PlayedPatch() { effect_->dispatcher(effect_, effClose, 0, 0, nullptr, 0); }

void PlayedPatch::Midi(std::uint32_t time, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    pending_.push_back({time, {status, data1, data2}});
    // The stable sort keeps messages of equal time in the order they were given, so a note-off
    // followed by a note-on at the same sample stays that way round.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const Message& a, const Message& b) { return a.time < b.time; });
}

void PlayedPatch::RenderUntil(std::uint32_t frames) {
    std::vector<float> silence(static_cast<std::size_t>(blockSize_));
    std::vector<float> block(static_cast<std::size_t>(blockSize_) * outputs_.size());
    // All inputs share the one zeroed buffer, while each output gets its own stretch of `block`.
    std::vector<float*> inputs(static_cast<std::size_t>(effect_->numInputs), silence.data());
    std::vector<float*> channels;
    for (std::size_t c = 0; c < outputs_.size(); ++c) channels.push_back(block.data() + c * static_cast<std::size_t>(blockSize_));
    // A reference, so advancing it moves the clock RecordingHost reads and the next call resumes
    // here.
    std::uint32_t& position = rendered_;
    while (position < frames) {
        // The last block may be short: from 0 to 100 in blocks of 64 gives 64 and then 36.
        const int n = static_cast<int>(std::min<std::uint32_t>(static_cast<std::uint32_t>(blockSize_), frames - position));
        events_.Clear();
        auto due = pending_.begin();
        // The block's end is excluded: with blocks of 64, a message at 64 waits for the second
        // block and gets offset 0 there.
        for (; due != pending_.end() && due->time < position + static_cast<std::uint32_t>(n); ++due) {
            events_.Add(static_cast<VstInt32>(due->time - position), due->bytes);
        }
        pending_.erase(pending_.begin(), due);
        if (!events_.Empty()) effect_->dispatcher(effect_, effProcessEvents, 0, 0, events_.List(), 0);
        effect_->processReplacing(effect_, inputs.data(), channels.data(), n);
        for (std::size_t c = 0; c < outputs_.size(); ++c) outputs_[c].insert(outputs_[c].end(), channels[c], channels[c] + n);
        position += static_cast<std::uint32_t>(n);
    }
}

std::uint32_t PlayedPatch::NextChange(int channel, std::uint32_t from) const {
    const std::vector<float>& samples = Output(channel);
    // With `from` at or past the end the loop does not run, so samples[from] is not read.
    for (std::size_t i = from; i < samples.size(); ++i) {
        if (samples[i] != samples[from]) return static_cast<std::uint32_t>(i);
    }
    return static_cast<std::uint32_t>(samples.size());
}
