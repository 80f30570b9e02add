#pragma once
// The "VST Plugin" module's unit: runs the hosted plug-in of its document module inside the
// patch, with audio, MIDI in both directions and MIDI control of the plug-in's parameters.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "document/vsthost/VST_HostApp.h"
#include "document/vsthost/VST_Wrapper.h"
#include "engine/core/ug_base.h"
#include "engine/midi/midi_input.h"
#include "engine/midi/midi_output.h"
#include "platform/vst2/BlockEvents.h"

class Ctl_VST_Plugin;

/// Runs a hosted plug-in on the unit's audio and MIDI. The plug-in is called either directly on
/// the engine's buffers (replacing, or accumulating into cleared outputs for plug-ins whose
/// replacing call does not replace), or, with "Data Alignment Fix", only ever on 32-sample
/// chunks in the unit's own aligned buffers, which delays the outputs by exactly 32 samples.
/// The plug-in is told the longest call it can get as its block size (EngineBlockSize).
class ug_vst_plugin : public ug_base, public VST_EngineLink, public VST_MidiSink {
public:
    /// The chunk length of the aligned mode, and so its delay.
    static constexpr int kChunk = 32;

    ug_vst_plugin();
    ug_base* Create() override { return new ug_vst_plugin; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void Close() override;
    void Process(int count) noexcept override;
    void HandleEvent(ug_event* event) noexcept override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

    // VST_EngineLink
    const VstTimeInfo* TimeInfo(int flags) noexcept override;
    float EngineSampleRate() const noexcept override { return SampleRate(); }
    /// The most samples one call hands the plug-in: an engine block, or a chunk when blocks
    /// are shorter.
    int EngineBlockSize() const noexcept override { return std::max(BlockLength(), kChunk); }

    // VST_MidiSink
    void ReceiveMidi(int delta, const unsigned char (&data)[3]) noexcept override;

private:
    /// A chunk of one channel, aligned for plug-ins that load audio with aligned instructions.
    struct alignas(32) Chunk {
        float samples[kChunk];
    };
    struct SentMessage {
        int delta;
        int order;
        std::uint32_t message;
    };
    /// A parameter of the plug-in under MIDI control.
    struct Controlled {
        int index;
        int controller;
        int number;  // the NRPN or RPN number, for a parameter on controller 99 or 101
        int value14;  // the 14-bit value controllers set, in halves
    };

    void SelectMode() noexcept;
    void ProcessDirect(int offset, int count) noexcept;
    void ProcessChunked(int offset, int count) noexcept;
    /// Hands the plug-in the MIDI of `frames` samples from `start`, runs it, and writes what it
    /// sends to "MIDI Out" from `sentBase` on.
    void RunPlugin(float** inputs, float** outputs, int frames, std::uint32_t start, std::uint32_t sentBase) noexcept;
    void CollectMidi(std::uint32_t start, int frames) noexcept;
    bool ChannelMatches(int status) const noexcept;
    /// Whether a control change is taken for the plug-in's parameters instead of sent on.
    bool IsAutomation(std::uint32_t message) const noexcept;
    /// Posts a controller event for each not yet seen control change that moves parameters.
    void ScanAutomation() noexcept;
    void ApplyController(int controller, int value) noexcept;
    void BuildControllerLists();

    midi_input midiIn_;
    short channel_ = 0;
    midi_output midiOut_;
    bool replacingFix_ = false;
    bool alignmentFix_ = false;
    bool midiAutomation_ = false;

    Ctl_VST_Plugin* module_ = nullptr;
    VST_Wrapper* wrapper_ = nullptr;
    bool replacing_ = true;
    BlockEvents events_;

    // Per plug-in channel: the buffer the direct mode reads or writes (the unit's own, or a
    // spare one for a channel the module has no plug for), and the pointers handed over.
    std::vector<float*> inputBase_;
    std::vector<float*> outputBase_;
    std::vector<float*> inputPointers_;
    std::vector<float*> outputPointers_;
    std::vector<float> spareInput_;
    std::vector<float> spareOutputs_;

    std::vector<Chunk> chunkIn_;
    std::vector<Chunk> chunkOut_;
    std::vector<float*> chunkInPointers_;
    std::vector<float*> chunkOutPointers_;
    int fill_ = 0;

    std::array<SentMessage, VST_Wrapper::kMaxSentEvents> sent_{};
    int sentCount_ = 0;

    std::vector<Controlled> controlled_;
    /// Per controller number: the entries of `controlled_` it moves.
    std::array<std::vector<int>, 128> controllerLists_;
    /// Whether a parameter is on an NRPN or RPN number: the controllers selecting numbers are
    /// then taken too.
    bool numbersInUse_ = false;
    /// Unread messages of "MIDI In" already scanned for controllers.
    int scanned_ = 0;
    int selectedNrpn_ = -1;
    int selectedRpn_ = -1;
};
