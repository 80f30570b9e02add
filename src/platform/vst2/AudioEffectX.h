#pragma once
#include "platform/vst2/AudioEffect.h"

/// The second generation of the plug-in side: events, pins, names, capabilities and the host
/// calls that came with them. Its dispatcher answers the newer opcodes and leaves the rest to
/// AudioEffect. Defaults answer "not supported" (0 or false) unless noted.
class AudioEffectX : public AudioEffect {
public:
    /// The interface version we implement, answered to effGetVstVersion.
    static constexpr VstInt32 kVstVersion = 2400;

    AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams) noexcept
        : AudioEffect(audioMaster, numPrograms, numParams) {}

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                         float opt) noexcept override;

    // Operations the host reaches, with their default answers.
    /// The host's events for the next audio call; the block stays the host's.
    virtual VstInt32 processEvents(VstEvents* events) noexcept { return 0; }
    /// Every parameter is automatable unless a plug-in says otherwise.
    virtual bool canParameterBeAutomated(VstInt32 index) noexcept { return true; }
    /// A null `text` asks whether text entry is supported at all.
    virtual bool string2parameter(VstInt32 index, char* text) noexcept { return false; }
    virtual bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) noexcept {
        return false;
    }
    virtual bool copyProgram(VstInt32 destination) noexcept { return false; }
    virtual bool getInputProperties(VstInt32 index, VstPinProperties* properties) noexcept {
        return false;
    }
    virtual bool getOutputProperties(VstInt32 index, VstPinProperties* properties) noexcept {
        return false;
    }
    /// kPlugCategSynth when the record says the plug-in is a synth, else kPlugCategEffect.
    virtual VstInt32 getPlugCategory() noexcept;
    /// Passes both values on through setBlockSize and setSampleRate, in that order.
    virtual bool setBlockSizeAndSampleRate(VstInt32 size, float rate) noexcept;
    virtual bool setBypass(bool onOff) noexcept { return false; }
    virtual bool getEffectName(char* name) noexcept { return false; }
    virtual bool getVendorString(char* text) noexcept { return false; }
    virtual bool getProductString(char* text) noexcept { return false; }
    virtual VstInt32 getVendorVersion() noexcept { return 0; }
    virtual VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr,
                                     float opt) noexcept {
        return 0;
    }
    /// 1 = yes, -1 = no, 0 = don't know.
    virtual VstInt32 canDo(const char* text) noexcept { return 0; }
    virtual VstInt32 getTailSize() noexcept { return 0; }
    virtual bool getParameterProperties(VstInt32 index,
                                        VstParameterProperties* properties) noexcept {
        return false;
    }
    virtual VstInt32 getVstVersion() noexcept { return kVstVersion; }
    virtual bool beginSetProgram() noexcept { return false; }
    virtual bool endSetProgram() noexcept { return false; }
    virtual VstInt32 startProcess() noexcept { return 0; }
    virtual VstInt32 stopProcess() noexcept { return 0; }
    /// Idle time on the user-interface thread, asked for with needIdle.
    virtual VstInt32 fxIdle() noexcept { return 0; }

    // Calls to the host (all answer false or 0 without a host callback).
    /// Asks for MIDI events through processEvents; `filter` 1 = all channel messages.
    void wantEvents(VstInt32 filter = 1) noexcept;
    /// Asks for fxIdle calls.
    bool needIdle() noexcept;
    /// Hands MIDI to the host; the host reads the events during the call.
    bool sendVstEventsToHost(VstEvents* events) noexcept;
    /// Tells the host that the numbers of pins or the delay changed.
    bool ioChanged() noexcept;
    /// Asks the host to resize the editor window.
    bool sizeWindow(VstInt32 width, VstInt32 height) noexcept;
    /// Tells the host to read names, programs and parameter texts again.
    bool updateDisplay() noexcept;
    /// Brackets a user's gesture on a parameter so the host can record it as one edit.
    bool beginEdit(VstInt32 index) noexcept;
    bool endEdit(VstInt32 index) noexcept;
    /// The host's answer to a capability text: 1 = yes, -1 = no, 0 = don't know.
    VstInt32 canHostDo(const char* text) noexcept;
};
