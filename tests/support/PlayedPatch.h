#pragma once
#include <cstdint>
#include <vector>

#include "platform/vst2/BlockEvents.h"
#include "platform/vst2/Vst2.h"

class PatchBuilder;

/// A patch played in the plug-in the way a host plays it: MIDI given at absolute sample times
/// reaches the plug-in as events of the host block they fall in, blocks of a chosen size are
/// processed with silent inputs, and every output channel is recorded from the first sample on.
class PlayedPatch {
public:
    /// A host that answers only the version question.
    static VstIntPtr QuietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float);
    /// A host that also keeps the MIDI the plug-in sends it, in the PlayedPatch that plays it.
    static VstIntPtr RecordingHost(AEffect* effect, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float);

    /// Takes the builder's document; the plug-in is resumed at the rate and block size.
    explicit PlayedPatch(PatchBuilder& patch, int blockSize = 64, float sampleRate = 44100.0f,
                         audioMasterCallback host = &RecordingHost);
    /// Takes over a plug-in a library's entry point made (closing it at the end); it is resumed
    /// at the rate and block size.
    PlayedPatch(AEffect* effect, int blockSize, float sampleRate);
    ~PlayedPatch();
    PlayedPatch(const PlayedPatch&) = delete;
    PlayedPatch& operator=(const PlayedPatch&) = delete;

    /// A MIDI message at a sample time not yet rendered.
    void Midi(std::uint32_t time, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    /// Renders until `frames` samples have been rendered in all.
    void RenderUntil(std::uint32_t frames);

    /// A MIDI message the plug-in sent, at its absolute sample time.
    struct Sent {
        std::uint32_t time;
        std::uint8_t bytes[3];
        bool operator==(const Sent& o) const {
            return time == o.time && bytes[0] == o.bytes[0] && bytes[1] == o.bytes[1] && bytes[2] == o.bytes[2];
        }
    };
    /// What the plug-in sent back (with the recording host).
    const std::vector<Sent>& SentMidi() const { return sent_; }

    const std::vector<float>& Output(int channel) const { return outputs_.at(static_cast<std::size_t>(channel)); }
    /// The first sample time at or after `from` where the channel's value differs from the one
    /// at `from`; the rendered length when there is none.
    std::uint32_t NextChange(int channel, std::uint32_t from) const;
    AEffect* Effect() const { return effect_; }

private:
    void Resume(float sampleRate);

    struct Message {
        std::uint32_t time;
        std::uint8_t bytes[3];
    };

    AEffect* effect_ = nullptr;
    int blockSize_;
    std::uint32_t rendered_ = 0;
    std::vector<Message> pending_;
    std::vector<std::vector<float>> outputs_;
    std::vector<Sent> sent_;
    BlockEvents events_{256};
};
