/*
 * Carries each host call from the C record to a virtual operation on the C++ object, and the
 * plug-in's own requests back through the host callback. The constructor fills the record with the
 * forwarding functions and stores `this` in it, which is how they find the object again. Program
 * and parameter counts live both in the object and in the record, so they must be changed through
 * their setters, which write both.
 */
#include "platform/vst2/AudioEffect.h"

#include <algorithm>
#include <cstdint>

#include "platform/vst2/AEffEditor.h"
#include "platform/vst2/HostTextBuffer.h"

namespace {

// The host calls these through the record; each finds its object again and forwards.

AudioEffect* effectOf(AEffect* record) noexcept {
    // The cast from void* adjusts no address, so `object` must hold exactly an AudioEffect
    // pointer, as the constructor stores it. A pointer to a derived class could differ under
    // multiple inheritance.
    return record ? static_cast<AudioEffect*>(record->object) : nullptr;
}

VstIntPtr dispatchCall(AEffect* record, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                       float opt) noexcept {
    AudioEffect* effect = effectOf(record);
    return effect ? effect->dispatcher(opcode, index, value, ptr, opt) : 0;
}

void processCall(AEffect* record, float** inputs, float** outputs, VstInt32 frames) noexcept {
    if (AudioEffect* effect = effectOf(record)) {
        effect->process(inputs, outputs, frames);
    }
}

void processReplacingCall(AEffect* record, float** inputs, float** outputs,
                          VstInt32 frames) noexcept {
    if (AudioEffect* effect = effectOf(record)) {
        effect->processReplacing(inputs, outputs, frames);
    }
}

void setParameterCall(AEffect* record, VstInt32 index, float value) noexcept {
    if (AudioEffect* effect = effectOf(record)) {
        effect->setParameter(index, value);
    }
}

float getParameterCall(AEffect* record, VstInt32 index) noexcept {
    AudioEffect* effect = effectOf(record);
    return effect ? effect->getParameter(index) : 0.0f;
}

}  // namespace

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms,
                         VstInt32 numParams) noexcept
    : numPrograms(numPrograms), numParams(numParams), audioMaster(audioMaster) {
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchCall;
    cEffect.process = processCall;
    cEffect.setParameter = setParameterCall;
    cEffect.getParameter = getParameterCall;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    // A plain stereo effect that renders into the host's buffers; derived classes say otherwise.
    cEffect.numInputs = 2;
    cEffect.numOutputs = 2;
    cEffect.flags = effFlagsCanReplacing;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingCall;
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                  float opt) noexcept {
    switch (opcode) {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        // The record is a member of this object and goes with it, so neither may be touched after
        // this line; the answer is a constant for that reason.
        delete this;
        return 1;
    case effSetProgram:
        // The range is tested before narrowing: cut to 32 bits first, 4294967296 would become 0
        // and select the first program.
        if (value >= 0 && value < numPrograms) {
            setProgram(static_cast<VstInt32>(value));
        }
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        if (ptr) {
            setProgramName(static_cast<char*>(ptr));
        }
        return 0;
    case effGetProgramName:
        // The operation runs even when `ptr` is null, and its text is then dropped. The scratch
        // starts zeroed, so an operation that writes nothing gives the host an empty text.
        return HostTextBuffer::answer(ptr, kVstMaxProgNameLen, [&](char* text) {
            getProgramName(text);
            return 0;
        });
    case effGetParamLabel:
        return HostTextBuffer::answer(ptr, kParameterTextSize, [&](char* text) {
            getParameterLabel(index, text);
            return 0;
        });
    case effGetParamDisplay:
        return HostTextBuffer::answer(ptr, kParameterTextSize, [&](char* text) {
            getParameterDisplay(index, text);
            return 0;
        });
    case effGetParamName:
        return HostTextBuffer::answer(ptr, kParameterTextSize, [&](char* text) {
            getParameterName(index, text);
            return 0;
        });
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(static_cast<VstInt32>(value));
        return 0;
    case effMainsChanged:
        if (value) {
            resume();
        } else {
            suspend();
        }
        return 0;
    case effEditGetRect:
        return editor && ptr && editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    case effEditOpen:
        return editor && editor->open(ptr) ? 1 : 0;
    case effEditClose:
        if (!editor) {
            return 0;
        }
        editor->close();
        return 1;
    case effEditIdle:
        if (!editor) {
            return 0;
        }
        editor->idle();
        return 1;
    case effIdentify:
        // The answer hosts of the first interface generation expected from any plug-in.
        return vstFourCharCode('N', 'v', 'E', 'f');
    case effGetChunk:
        return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    case effSetChunk:
        // A size that is negative or does not fit the operation's argument is refused outright.
        if (value < 0 || value > INT32_MAX || (!ptr && value != 0)) {
            return 0;
        }
        // A null `ptr` gets here only together with size 0, so overrides of setChunk must cope
        // with that pair.
        return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    default:
        return 0;
    }
}

void AudioEffect::processReplacing(float** inputs, float** outputs, VstInt32 frames) noexcept {
    if (!outputs || frames <= 0) {
        return;
    }
    // The count comes from the record, so `outputs` must hold at least numOutputs entries; null
    // entries are skipped. With 2 outputs and 64 frames this writes 128 zeros.
    for (VstInt32 channel = 0; channel < cEffect.numOutputs; ++channel) {
        if (outputs[channel]) {
            std::fill_n(outputs[channel], frames, 0.0f);
        }
    }
}

void AudioEffect::setNumPrograms(VstInt32 count) noexcept {
    numPrograms = count;
    cEffect.numPrograms = count;
}

void AudioEffect::setNumParams(VstInt32 count) noexcept {
    numParams = count;
    cEffect.numParams = count;
}

// Pointer and flag change together because the dispatcher goes by the pointer while the host sees
// only the flag.
void AudioEffect::setEditor(AEffEditor* newEditor) noexcept {
    editor = newEditor;
    setFlag(effFlagsHasEditor, newEditor != nullptr);
}

void AudioEffect::setFlag(VstInt32 flag, bool state) noexcept {
    // Only the named bit changes: from 0x10, setting effFlagsHasEditor gives 0x11, and clearing it
    // gives 0x10 again.
    if (state) {
        cEffect.flags |= flag;
    } else {
        cEffect.flags &= ~flag;
    }
}

VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                float opt) noexcept {
    // The record's address goes along so that the host can tell which plug-in is calling.
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

VstInt32 AudioEffect::getMasterVersion() noexcept {
    return static_cast<VstInt32>(callHost(audioMasterVersion));
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value) noexcept {
    setParameter(index, value);
    // The host is told the value passed in, not one read back through getParameter, so an override
    // of setParameter that rounds or clamps leaves the host with the original number.
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

VstTimeInfo* AudioEffect::getTimeInfo(VstInt32 filter) noexcept {
    // The host answers an address as an integer. A 0, which also stands for a missing callback,
    // becomes a null pointer, so callers must test the result before reading it.
    return reinterpret_cast<VstTimeInfo*>(callHost(audioMasterGetTime, 0, filter));
}
