/*
 * Loads a VST 2 plug-in library and plays the host's side of the conversation. The constructor
 * finds the entry point, passes it Callback and opens the effect; a failed load leaves its reason
 * in error_. Calls to the plug-in go through Dispatch, while its calls back arrive at the static
 * Callback, which finds the PluginHost they belong to and lets Answer reply, largely from
 * transport_.
 */
#include "tool/PluginHost.h"

#include <cmath>
#include <filesystem>

namespace {
// The plug-in calls back from inside its entry point, before it has a record to carry our
// pointer; this names the host being created on this thread until then.
thread_local PluginHost* hostInCreation = nullptr;

using PluginEntry = AEffect* (*)(audioMasterCallback);
constexpr VstIntPtr kHostVstVersion = 2400;
}  // namespace

// A bare file name would make the dynamic loader search its library path instead of this folder.
PluginHost::PluginHost(const std::string& libraryPath) : library_(std::filesystem::absolute(libraryPath).string()) {
    if (!library_.IsLoaded()) {
        error_ = library_.Error();
        return;
    }
    auto entry = reinterpret_cast<PluginEntry>(library_.Symbol("VSTPluginMain"));
    // Older plug-ins export their entry point as "main", so that name is tried second.
    if (entry == nullptr) entry = reinterpret_cast<PluginEntry>(library_.Symbol("main"));
    if (entry == nullptr) {
        error_ = "no VST 2 entry point in " + libraryPath;
        return;
    }
    hostInCreation = this;
    effect_ = entry(&PluginHost::Callback);
    hostInCreation = nullptr;
    if (effect_ == nullptr) {
        error_ = "the plug-in refused to load";
        return;
    }
    if (effect_->magic != kEffectMagic) {
        // Cleared so that the destructor does not send effClose through a record that is no
        // plug-in's.
        effect_ = nullptr;
        error_ = "the entry point answered a record that is not a VST 2 plug-in";
        return;
    }
    // The first reserved field belongs to the host.
    effect_->resvd1 = reinterpret_cast<VstIntPtr>(this);
    // Sent only once resvd1 is set, because the plug-in may call back while opening and
    // hostInCreation is already null again.
    Dispatch(effOpen);
}

PluginHost::~PluginHost() {
    if (effect_ != nullptr) Dispatch(effClose);
}

// Needs a non-null effect_; the destructor checks for that itself.
VstIntPtr PluginHost::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) const {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

std::string PluginHost::Text(VstInt32 opcode, VstInt32 index) const {
    // Zero-filled, so a plug-in that writes nothing gives an empty string; the last byte is set
    // again after the call to end a text that fills the buffer.
    char buffer[256] = {};
    Dispatch(opcode, index, 0, buffer);
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

VstIntPtr PluginHost::Callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                               float opt) {
    PluginHost* host = effect != nullptr && effect->resvd1 != 0 ? reinterpret_cast<PluginHost*>(effect->resvd1)
                                                                : hostInCreation;
    // With no host to ask, only the version question gets a real answer, as a plug-in may ask it
    // before anything else.
    return host != nullptr ? host->Answer(opcode, index, ptr, opt) : (opcode == audioMasterVersion ? kHostVstVersion : 0);
}

VstIntPtr PluginHost::Answer(VstInt32 opcode, VstInt32 index, void* ptr, float opt) {
    // Recorded before the switch, so opcodes answered with 0 are listed too.
    hostCalls_.push_back(opcode);
    switch (opcode) {
        case audioMasterAutomate:
        case audioMasterBeginEdit:
        case audioMasterEndEdit:
            if (automation_) automation_(opcode, index, opcode == audioMasterAutomate ? opt : 0.0f);
            return 1;
        case audioMasterVersion: return kHostVstVersion;
        case audioMasterWantMidi:
        case audioMasterNeedIdle: return 1;
        case audioMasterGetTime: return reinterpret_cast<VstIntPtr>(TimeInfo());
        // The answer is an integer, so a fractional rate loses its fraction here; TimeInfo gives
        // it in full.
        case audioMasterGetSampleRate: return static_cast<VstIntPtr>(transport_.sampleRate);
        case audioMasterGetBlockSize: return transport_.blockSize;
        case audioMasterProcessEvents: {
            const auto* events = static_cast<const VstEvents*>(ptr);
            if (events == nullptr) return 0;
            // The list holds more pointers than the two its type declares: index through a pointer.
            const VstEvent* const* list = events->events;
            for (VstInt32 i = 0; i < events->numEvents; ++i) {
                if (list[i] == nullptr || list[i]->type != kVstMidiType) continue;
                const auto* midi = reinterpret_cast<const VstMidiEvent*>(list[i]);
                // Event offsets become absolute positions: at sample position 512, a deltaFrames
                // of 10 is stored as 522.
                midiReceived_.push_back({transport_.samplePosition + midi->deltaFrames,
                                         {static_cast<std::uint8_t>(midi->midiData[0]),
                                          static_cast<std::uint8_t>(midi->midiData[1]),
                                          static_cast<std::uint8_t>(midi->midiData[2])}});
            }
            return 1;
        }
        default: return 0;
    }
}

VstTimeInfo* PluginHost::TimeInfo() {
    constexpr int kBeatsPerBar = 4;
    // Samples to seconds to quarter notes: 144000 samples at 48000 Hz and tempo 120 are 3 seconds,
    // so 6 quarters, and the bar start below becomes 4.
    const double quarters = transport_.samplePosition / transport_.sampleRate * transport_.tempo / 60.0;
    timeInfo_ = VstTimeInfo{};
    timeInfo_.samplePos = transport_.samplePosition;
    timeInfo_.sampleRate = transport_.sampleRate;
    timeInfo_.ppqPos = quarters;
    timeInfo_.tempo = transport_.tempo;
    timeInfo_.barStartPos = std::floor(quarters / kBeatsPerBar) * kBeatsPerBar;
    timeInfo_.timeSigNumerator = kBeatsPerBar;
    timeInfo_.timeSigDenominator = 4;
    timeInfo_.flags = kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid |
                      (transport_.playing ? kVstTransportPlaying : 0);
    // Points into this object, so the next request overwrites what the plug-in was given.
    return &timeInfo_;
}
