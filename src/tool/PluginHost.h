#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/DynamicLibrary.h"
#include "platform/vst2/Vst2.h"

/// Buffers of one host block for each of a plug-in's pins, with the pointer list that the
/// plug-in's process calls take.
struct PinBuffers {
    PinBuffers(int channels, int frames) : samples(channels, std::vector<float>(frames)) {
        for (auto& channel : samples) pointers.push_back(channel.data());
    }
    std::vector<std::vector<float>> samples;
    std::vector<float*> pointers;
};

/// Loads a VST 2 plug-in library and talks to it exactly as a host does: the dynamic loader,
/// the entry point with a host callback, and the dispatcher. The command-line tool and the
/// end-to-end tests go through it so that they exercise the real plug-in boundary.
class PluginHost {
public:
    explicit PluginHost(const std::string& libraryPath);
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    /// The plug-in record, or null when the library did not load or the plug-in refused.
    AEffect* Effect() const { return effect_; }
    /// Why there is no plug-in record.
    const std::string& Error() const { return error_; }

    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f) const;
    /// A text answer of the dispatcher, asked with a generous buffer.
    std::string Text(VstInt32 opcode, VstInt32 index = 0) const;

    /// What the plug-in's editor told the host of a parameter: a value it set
    /// (audioMasterAutomate), or the start or end of a gesture (audioMasterBeginEdit,
    /// audioMasterEndEdit; `value` is 0 then).
    using AutomationListener = std::function<void(VstInt32 opcode, VstInt32 index, float value)>;
    void OnAutomation(AutomationListener listener) { automation_ = std::move(listener); }

    /// Every host opcode the plug-in called, in order.
    const std::vector<VstInt32>& HostCalls() const { return hostCalls_; }

    /// What the host reports of its stream and transport: the answers to
    /// audioMasterGetSampleRate, audioMasterGetBlockSize and audioMasterGetTime (4/4 time, the
    /// musical position following from the sample position at a steady tempo).
    struct Transport {
        double sampleRate = 44100.0;
        VstInt32 blockSize = 512;
        double tempo = 120.0;
        double samplePosition = 0.0;
        bool playing = false;
    };
    /// May be changed between calls into the plug-in; a renderer moves the position on by block.
    Transport& TransportState() { return transport_; }

    /// A MIDI message the plug-in sent, at its sample time: the transport's position when it
    /// was sent plus its offset in the block.
    struct ReceivedMidi {
        double samplePosition;
        std::uint8_t bytes[3];
    };
    /// MIDI events the plug-in sent to the host (audioMasterProcessEvents).
    std::size_t MidiEventsReceived() const { return midiReceived_.size(); }
    const std::vector<ReceivedMidi>& MidiReceived() const { return midiReceived_; }

private:
    static VstIntPtr Callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                              float opt);
    VstIntPtr Answer(VstInt32 opcode, VstInt32 index, void* ptr, float opt);
    VstTimeInfo* TimeInfo();

    DynamicLibrary library_;
    AEffect* effect_ = nullptr;
    std::string error_;
    std::vector<VstInt32> hostCalls_;
    Transport transport_;
    VstTimeInfo timeInfo_{};
    std::vector<ReceivedMidi> midiReceived_;
    AutomationListener automation_;
};
