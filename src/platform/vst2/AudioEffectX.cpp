/*
 * Answers the opcodes for events, pins, names and capabilities, and wraps the host requests that
 * belong to them. The dispatcher tries its own cases first and hands what is left to AudioEffect,
 * so an opcode listed here does not reach the base. The wrappers go through callHost and share its
 * answer of 0 when there is no callback.
 */
#include "platform/vst2/AudioEffectX.h"

#include "platform/vst2/HostTextBuffer.h"

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                   float opt) noexcept {
    switch (opcode) {
    case effProcessEvents:
        return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
    case effCanBeAutomated:
        return canParameterBeAutomated(index) ? 1 : 0;
    case effString2Parameter:
        // Null is passed on here, unlike in the pointer cases around it, because it is a question
        // in itself; overrides must test `text` before reading it.
        return string2parameter(index, static_cast<char*>(ptr)) ? 1 : 0;
    case effGetProgramNameIndexed:
        return HostTextBuffer::answer(ptr, kVstMaxProgNameLen, [&](char* text) {
            // The category travels in `value` and the program in `index`. Even when the answer is
            // false the scratch is copied out, so a host buffer ends up with an empty text if
            // nothing was written.
            return getProgramNameIndexed(static_cast<VstInt32>(value), index, text) ? 1 : 0;
        });
    case effCopyProgram:
        return copyProgram(index) ? 1 : 0;
    case effGetInputProperties:
        return ptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
        return ptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory:
        return getPlugCategory();
    case effSetBlockSizeAndSampleRate:
        return setBlockSizeAndSampleRate(static_cast<VstInt32>(value), opt) ? 1 : 0;
    case effSetBypass:
        return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName:
        return HostTextBuffer::answer(ptr, kVstMaxEffectNameLen,
                                      [&](char* text) { return getEffectName(text) ? 1 : 0; });
    case effGetVendorString:
        return HostTextBuffer::answer(ptr, kVstMaxVendorStrLen,
                                      [&](char* text) { return getVendorString(text) ? 1 : 0; });
    case effGetProductString:
        return HostTextBuffer::answer(ptr, kVstMaxProductStrLen,
                                      [&](char* text) { return getProductString(text) ? 1 : 0; });
    case effGetVendorVersion:
        return getVendorVersion();
    case effVendorSpecific:
        return vendorSpecific(index, value, ptr, opt);
    case effCanDo:
        return ptr ? canDo(static_cast<const char*>(ptr)) : 0;
    case effGetTailSize:
        return getTailSize();
    case effIdle:
        return fxIdle();
    case effGetParameterProperties:
        return ptr && getParameterProperties(index, static_cast<VstParameterProperties*>(ptr)) ? 1
                                                                                              : 0;
    case effGetVstVersion:
        return getVstVersion();
    case effBeginSetProgram:
        return beginSetProgram() ? 1 : 0;
    case effEndSetProgram:
        return endSetProgram() ? 1 : 0;
    case effStartProcess:
        return startProcess();
    case effStopProcess:
        return stopProcess();
    default:
        // The qualified name bypasses virtual dispatch; a plain call would come back to this
        // function and recurse without end.
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

VstInt32 AudioEffectX::getPlugCategory() noexcept {
    // The flag is read at each call, so a later isSynth shows in the next answer.
    return (cEffect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategEffect;
}

bool AudioEffectX::setBlockSizeAndSampleRate(VstInt32 size, float rate) noexcept {
    // Both calls are virtual, and an override of setBlockSize still sees the old rate: going from
    // 1024 at 44100 to 512 at 48000, it runs with 512 and 44100.
    setBlockSize(size);
    setSampleRate(rate);
    return true;
}

void AudioEffectX::wantEvents(VstInt32 filter) noexcept {
    callHost(audioMasterWantMidi, 0, filter);
}

bool AudioEffectX::needIdle() noexcept {
    return callHost(audioMasterNeedIdle) != 0;
}

bool AudioEffectX::sendVstEventsToHost(VstEvents* events) noexcept {
    return callHost(audioMasterProcessEvents, 0, 0, events) != 0;
}

bool AudioEffectX::ioChanged() noexcept {
    return callHost(audioMasterIOChanged) != 0;
}

bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height) noexcept {
    return callHost(audioMasterSizeWindow, width, height) != 0;
}

bool AudioEffectX::updateDisplay() noexcept {
    return callHost(audioMasterUpdateDisplay) != 0;
}

// setParameterAutomated does not send these brackets itself, so a gesture needs beginEdit, the
// parameter changes, then endEdit with the same index.
bool AudioEffectX::beginEdit(VstInt32 index) noexcept {
    return callHost(audioMasterBeginEdit, index) != 0;
}

bool AudioEffectX::endEdit(VstInt32 index) noexcept {
    return callHost(audioMasterEndEdit, index) != 0;
}

// Narrowing keeps the sign, so -1 stays -1. Callers should compare with 1 or test for above zero,
// since a plain truth test would take "no" for "yes".
VstInt32 AudioEffectX::canHostDo(const char* text) noexcept {
    // The host only reads the text; the call signature has no const.
    return static_cast<VstInt32>(callHost(audioMasterCanDo, 0, 0, const_cast<char*>(text)));
}
