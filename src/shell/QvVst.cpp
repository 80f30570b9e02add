#include "shell/QvVst.h"

#include <algorithm>
#include <cstring>

#include "document/model/CContainer.h"
#include "platform/os/SystemClock.h"

namespace {

// Option bits of the document.
constexpr int kOptionIsSynth = 0x1;
constexpr int kOptionStereoPairs = 0x2;

// Host text buffers are small; names are cut to what every host can take.
constexpr std::size_t kEffectNameChars = 31;
constexpr std::size_t kVendorTextChars = 63;
constexpr std::size_t kPinLabelChars = 63;
constexpr std::size_t kPinShortLabelChars = 7;

void CopyCut(char* destination, const std::string& text, std::size_t maxChars) {
    const std::size_t n = std::min(text.size(), maxChars);
    std::memcpy(destination, text.data(), n);
    destination[n] = '\0';
}

}  // namespace

QvVst::QvVst(audioMasterCallback callback, bool& failed) : QvVst(callback, failed, nullptr) {}

QvVst::QvVst(audioMasterCallback callback, bool& failed, std::unique_ptr<CQuorvelDocVST> document)
    : AudioEffectX(callback, 16, 0) {
    app.plugin = this;
    programsAreChunks(true);
    Construct(failed, std::move(document));
}

void QvVst::Construct(bool& failed, std::unique_ptr<CQuorvelDocVST> document) {
    const bool started = document ? app.StartUp(std::move(document)) : app.StartUp();
    const CQuorvelDocVST* doc = app.document.get();
    patchContainer = started && doc->root ? doc->root->FirstContainerChild() : nullptr;
    if (patchContainer == nullptr) {
        failed = true;
        return;
    }
    patchContainer->SetCurrentProgram(0);

    setNumPrograms(patchContainer->HasPatchSelect() ? doc->programCount : 1);
    app.WireHostModules();

    setNumInputs(patchContainer->CountVisiblePlugs(DR_IN, DT_AUDIO));
    setNumOutputs(patchContainer->CountVisiblePlugs(DR_OUT, DT_AUDIO));

    canProcessReplacing(true);
    hasVu(false);
    hasClip(false);
    canMono(doc->canMono);
    isSynth((doc->optionFlags & kOptionIsSynth) != 0);

    needIdle();
    setUniqueID(UniqueIdFromPluginId(doc->pluginId));
}

QvVst::~QvVst() {
    suspend();
    app.DeleteDocument();
}

std::int32_t QvVst::UniqueIdFromPluginId(const std::string& pluginId) {
    const std::string padded = pluginId + "    ";
    std::uint32_t id = 0;
    for (int i = 0; i < 4; ++i) {
        // Characters count as signed bytes, as the patch format has always done.
        id = id * 256 + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(padded[i])));
    }
    return static_cast<std::int32_t>(id);
}

void QvVst::process(float** inputs, float** outputs, std::int32_t frames) noexcept {
    replacing.store(false, std::memory_order_relaxed);
    RunBlock(inputs, outputs, frames);
}

void QvVst::processReplacing(float** inputs, float** outputs, std::int32_t frames) noexcept {
    RunBlock(inputs, outputs, frames);
}

void QvVst::RunBlock(float** inputs, float** outputs, std::int32_t frames) noexcept {
    // `inProcess` is raised before `resumed` is read, and suspend/resume lower `resumed` before
    // they read `inProcess`: whichever side comes second sees the other, so a block can never
    // run on an engine that is being torn down.
    inProcess.store(true);
    if (resumed.load()) {
        // Without an engine nothing runs and the host's buffers are left as they are.
        pendingEvents.store(nullptr, std::memory_order_relaxed);
    }
    inProcess.store(false);
}

std::int32_t QvVst::processEvents(VstEvents* events) noexcept {
    pendingEvents.store(events, std::memory_order_release);
    return 1;
}

void QvVst::StopAudioCalls() noexcept {
    resumed.store(false);
    while (inProcess.load()) SleepMilliseconds(0);
}

void QvVst::suspend() noexcept {
    StopAudioCalls();
    app.StopEngine();
}

void QvVst::resume() noexcept {
    StopAudioCalls();
    app.SetSampleRate(sampleRate);
    pendingEvents.store(nullptr, std::memory_order_relaxed);
    if (MidiPlug(DR_IN) != nullptr) wantEvents(1);
    app.StartEngine(app.document->root.get(), blockSize);
    needIdle();
    replacing.store(true, std::memory_order_relaxed);
    resumed.store(true);
}

void QvVst::setSampleRate(float rate) noexcept {
    if (rate == sampleRate) return;
    AudioEffectX::setSampleRate(rate);
    if (resumed.load()) {
        suspend();
        resume();
    }
}

void QvVst::setProgram(std::int32_t program) noexcept {
    if (program < 0 || program >= numPrograms) return;
    curProgram = program;
    patchContainer->SetCurrentProgram(program);
}

const CPlug2* QvVst::MidiPlug(int direction) const {
    return patchContainer->FindVisiblePlug(direction, DT_MIDI, 0);
}

bool QvVst::getOutputProperties(std::int32_t index, VstPinProperties* properties) noexcept {
    std::memset(properties, 0, sizeof(VstPinProperties));
    const CPlug2* plug = index >= 0 ? patchContainer->FindVisiblePlug(DR_OUT, DT_AUDIO, index) : nullptr;
    if (plug == nullptr) return false;
    const int outputs = cEffect.numOutputs;
    const bool stereo = outputs >= 2 && outputs % 2 == 0 && (app.document->optionFlags & kOptionStereoPairs) != 0;
    properties->flags = stereo ? (kVstPinIsActive | kVstPinIsStereo) : kVstPinIsActive;
    CopyCut(properties->label, plug->Name(), kPinLabelChars);
    CopyCut(properties->shortLabel, plug->Name(), kPinShortLabelChars);
    return true;
}

bool QvVst::getEffectName(char* text) noexcept {
    CopyCut(text, patchContainer->title, kEffectNameChars);
    return true;
}

bool QvVst::getVendorString(char* text) noexcept {
    CopyCut(text, app.document->vendorName, kVendorTextChars);
    return true;
}

bool QvVst::getProductString(char* text) noexcept {
    CopyCut(text, app.document->productName, kVendorTextChars);
    return true;
}

std::int32_t QvVst::canDo(const char* text) noexcept {
    if (std::strcmp(text, "receiveVstMidiEvent") == 0) return MidiPlug(DR_IN) != nullptr ? 1 : -1;
    if (std::strcmp(text, "sendVstMidiEvent") == 0) return MidiPlug(DR_OUT) != nullptr ? 1 : -1;
    return 0;
}

std::int32_t QvVst::fxIdle() noexcept { return 1; }
