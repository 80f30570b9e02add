#pragma once
#include "platform/vst2/Vst2.h"

class AEffEditor;

/// The plug-in side of the VST 2 boundary: owns the AEffect record a host talks to, turns the
/// host's opcode calls into virtual operations with default answers, and wraps the calls a
/// plug-in makes back to its host. A plug-in derives from it and overrides what it supports.
///
/// Objects live on the heap: effClose deletes the object. Everything a host can reach is
/// noexcept, so no exception can cross into the host; overrides must be noexcept as well.
///
/// Texts answered to the host (program and parameter texts here, names in AudioEffectX) are
/// written by the operations into a HostTextBuffer of HostTextBuffer::kCapacity bytes and then
/// copied to the host cut to these sizes, terminating zero included: program names 24 bytes,
/// effect name 32, vendor and product 64, parameter label, display and name 32 (wider than the
/// 8 bytes of the published contract: our parameter texts run to 31 characters, and hosts
/// provide at least 64 bytes for them in practice).
class AudioEffect {
public:
    /// Size of the host's buffers for parameter label, display and name that we rely on.
    static constexpr VstInt32 kParameterTextSize = 32;

    AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams) noexcept;
    virtual ~AudioEffect() = default;
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    /// The record to hand to the host.
    AEffect* getAeffect() noexcept { return &cEffect; }

    /// Routes one host opcode to its operation; unknown opcodes answer 0.
    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                 float opt) noexcept;

    // Operations the host reaches, with their default answers.
    virtual void open() noexcept {}
    virtual void close() noexcept {}
    virtual void suspend() noexcept {}
    virtual void resume() noexcept {}
    virtual void setSampleRate(float rate) noexcept { sampleRate = rate; }
    virtual void setBlockSize(VstInt32 size) noexcept { blockSize = size; }
    /// Called only with a program in 0 ... numPrograms - 1.
    virtual void setProgram(VstInt32 program) noexcept { curProgram = program; }
    virtual VstInt32 getProgram() noexcept { return curProgram; }
    virtual void setProgramName(char* name) noexcept {}
    virtual void getProgramName(char* name) noexcept {}
    virtual void getParameterLabel(VstInt32 index, char* label) noexcept {}
    virtual void getParameterDisplay(VstInt32 index, char* text) noexcept {}
    virtual void getParameterName(VstInt32 index, char* text) noexcept {}
    virtual void setParameter(VstInt32 index, float value) noexcept {}
    virtual float getParameter(VstInt32 index) noexcept { return 0.0f; }
    /// Adds the plug-in's output to the host's buffers; the default adds nothing.
    virtual void process(float** inputs, float** outputs, VstInt32 frames) noexcept {}
    /// Overwrites the host's buffers; the default writes silence.
    virtual void processReplacing(float** inputs, float** outputs, VstInt32 frames) noexcept;
    /// Sets `*data` to the state block and answers its size; 0 = no state.
    virtual VstInt32 getChunk(void** data, bool isPreset) noexcept { return 0; }
    virtual VstInt32 setChunk(void* data, VstInt32 size, bool isPreset) noexcept { return 0; }

    // Record set-up: each call shows in the record at once.
    void setNumPrograms(VstInt32 count) noexcept;
    void setNumParams(VstInt32 count) noexcept;
    void setNumInputs(VstInt32 count) noexcept { cEffect.numInputs = count; }
    void setNumOutputs(VstInt32 count) noexcept { cEffect.numOutputs = count; }
    void setUniqueID(VstInt32 id) noexcept { cEffect.uniqueID = id; }
    void setInitialDelay(VstInt32 frames) noexcept { cEffect.initialDelay = frames; }
    void isSynth(bool state = true) noexcept { setFlag(effFlagsIsSynth, state); }
    void canProcessReplacing(bool state = true) noexcept { setFlag(effFlagsCanReplacing, state); }
    void programsAreChunks(bool state = true) noexcept { setFlag(effFlagsProgramChunks, state); }
    void hasVu(bool state = true) noexcept { setFlag(effFlagsHasVu, state); }
    void hasClip(bool state = true) noexcept { setFlag(effFlagsHasClip, state); }
    void canMono(bool state = true) noexcept { setFlag(effFlagsCanMono, state); }
    void noTail(bool state = true) noexcept { setFlag(effFlagsNoSoundInStop, state); }
    /// Attaches the editor (not owned) and says so in the record; null detaches it.
    void setEditor(AEffEditor* newEditor) noexcept;

    AEffEditor* getEditor() const noexcept { return editor; }
    float getSampleRate() const noexcept { return sampleRate; }
    VstInt32 getBlockSize() const noexcept { return blockSize; }

    // Calls to the host. Without a host callback every call answers 0.
    VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0.0f) noexcept;
    /// The host's VST version (2400 for 2.4); 0 without a host.
    VstInt32 getMasterVersion() noexcept;
    /// Sets the parameter here, then tells the host that it changed.
    void setParameterAutomated(VstInt32 index, float value) noexcept;
    /// The host's time information, with the optional fields named in `filter` (kVst...Valid
    /// bits) filled in where the host can; null when the host has none.
    VstTimeInfo* getTimeInfo(VstInt32 filter) noexcept;

protected:
    float sampleRate = 44100.0f;
    VstInt32 blockSize = 1024;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 curProgram = 0;
    AEffEditor* editor = nullptr;
    audioMasterCallback audioMaster;
    AEffect cEffect{};

private:
    void setFlag(VstInt32 flag, bool state) noexcept;
};
