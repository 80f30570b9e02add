#include "shell/QvVst.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/model/CContainer.h"
#include "engine/core/QvEngine.h"
#include "engine/host/ug_vst_in.h"
#include "engine/host/ug_vst_out.h"
#include "platform/os/MessageSink.h"
#include "platform/os/ScopedFlushToZero.h"
#include "platform/os/SystemClock.h"
#include "shell/StateChunk.h"
#include "shell/qv_vst_editor.h"

namespace {

// Option bits of the document.
constexpr int kOptionIsSynth = 0x1;
constexpr int kOptionStereoPairs = 0x2;

// Host text buffers are small; names are cut to what every host can take.
constexpr std::size_t kEffectNameChars = 31;
constexpr std::size_t kVendorTextChars = 63;
constexpr std::size_t kPinLabelChars = 63;
constexpr std::size_t kPinShortLabelChars = 7;
constexpr std::size_t kParameterTextChars = 31;

void CopyCut(char* destination, const std::string& text, std::size_t maxChars) {
    const std::size_t n = std::min(text.size(), maxChars);
    std::memcpy(destination, text.data(), n);
    destination[n] = '\0';
}

/// Answers a parameter text that `make` builds; an empty one when building it fails (out of
/// memory), since nothing may be thrown into the host.
template <class Make>
void AnswerParameterText(char* destination, Make make) noexcept {
    try {
        CopyCut(destination, make(), kParameterTextChars);
    } catch (...) {
        destination[0] = '\0';
    }
}

}  // namespace

QvVst::QvVst(audioMasterCallback callback, bool& failed) : QvVst(callback, failed, nullptr) {}

QvVst::QvVst(audioMasterCallback callback, bool& failed, std::unique_ptr<CQuorvelDocVST> document)
    : AudioEffectX(callback, 16, 0),
      midiOutEvents(UMidiBuffer::kCapacity),
      midiOutBlock((sizeof(VstEvents) + UMidiBuffer::kCapacity * sizeof(VstEvent*)) / sizeof(VstIntPtr) + 1) {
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
    const std::vector<generic_parameter*> controls = patchContainer->CollectHostParameters();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        paramTable.push_back(std::make_unique<param_info>(static_cast<int>(i), controls[i], this));
    }
    setNumParams(static_cast<VstInt32>(paramTable.size()));

    // Programs beyond those the container can name would be read past its names.
    setNumPrograms(patchContainer->HasPatchSelect() ? std::clamp(doc->programCount, 1, CContainer::kProgramCount) : 1);
    app.WireHostModules();

    setNumInputs(patchContainer->CountVisiblePlugs(DR_IN, DT_AUDIO));
    setNumOutputs(patchContainer->CountVisiblePlugs(DR_OUT, DT_AUDIO));

    canProcessReplacing(true);
    hasVu(false);
    hasClip(false);
    canMono(doc->canMono);
    isSynth((doc->optionFlags & kOptionIsSynth) != 0);

    editor = std::make_unique<qv_vst_editor>(*this);
    setEditor(editor.get());

    needIdle();
    setUniqueID(UniqueIdFromPluginId(doc->pluginId));
    app.document->root->documentHost = this;
}

QvVst::~QvVst() {
    // What the document's objects do while they go no longer reaches this plug-in.
    if (app.document != nullptr && app.document->root != nullptr) app.document->root->documentHost = nullptr;
    suspend();
    setEditor(nullptr);
    editor.reset();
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
    const ScopedFlushToZero denormalsOff;
    QvEngine* engine = resumed.load() ? app.engine.get() : nullptr;
    if (engine && frames > 0) {
        QvAudioMaster& master = engine->Master();
        master.replacing = replacing.load(std::memory_order_relaxed);
        if (master.vstOut) master.vstOut->SetHostBuffers(outputs);
        if (master.vstIn) master.vstIn->SetHostBuffers(inputs);
        ReceiveHostMidi(master);
        if (hostValuesWaiting.exchange(false, std::memory_order_acq_rel)) master.RequestParameterDelivery();
        master.Run(frames);
        pendingEvents.store(nullptr, std::memory_order_relaxed);
        SendMidiToHost(master, frames);
        if (!master.Running()) Silence(outputs, frames);
    } else {
        // No engine (none was built, or the host runs blocks while suspended): silence.
        pendingEvents.store(nullptr, std::memory_order_relaxed);
        Silence(outputs, frames);
    }
    inProcess.store(false);
}

void QvVst::Silence(float** outputs, std::int32_t frames) const noexcept {
    if (!replacing.load(std::memory_order_relaxed) || outputs == nullptr || frames <= 0) return;
    for (int i = 0; i < cEffect.numOutputs; ++i) {
        if (outputs[i]) std::fill_n(outputs[i], frames, 0.0f);
    }
}

void QvVst::ReceiveHostMidi(QvAudioMaster& master) noexcept {
    VstEvents* events = pendingEvents.load(std::memory_order_acquire);
    if (events == nullptr || master.vstIn == nullptr) return;
    // The record declares room for two events; hosts pass as many as numEvents says.
    VstEvent* const* list = events->events;
    for (int i = 0; i < events->numEvents; ++i) {
        VstEvent* event = list[i];
        if (event == nullptr || event->type != kVstMidiType) continue;
        auto* midi = reinterpret_cast<VstMidiEvent*>(event);
        midi->deltaFrames = std::max(midi->deltaFrames, 0);
        master.vstIn->WriteHostMidi(midi->deltaFrames,
                                    UMidiMessage::Pack(midi->midiData[0], midi->midiData[1], midi->midiData[2]));
    }
    master.vstIn->HostMidiWritten();
}

void QvVst::SendMidiToHost(QvAudioMaster& master, std::int32_t frames) noexcept {
    if (master.vstOut == nullptr) return;
    midi_input& sent = master.vstOut->MidiIn();
    if (sent.Empty()) return;
    auto* block = reinterpret_cast<VstEvents*>(midiOutBlock.data());
    VstEvent** list = block->events; // reserved for as many events as midiOutEvents holds
    const std::uint32_t blockStart = master.vstOut->clock - static_cast<std::uint32_t>(frames);
    int count = 0;
    // Messages stamped for later blocks stay in the buffer until their block comes.
    while (const UMidiMessage* next = sent.Peek()) {
        const auto offset = static_cast<std::int32_t>(next->time - blockStart);
        if (offset >= frames || count == static_cast<int>(midiOutEvents.size())) break;
        const UMidiMessage message = sent.Read();
        VstMidiEvent& event = midiOutEvents[static_cast<std::size_t>(count)];
        event = VstMidiEvent{};
        event.type = kVstMidiType;
        event.byteSize = 24; // the record after type and byteSize
        event.deltaFrames = std::max(offset, 0);
        const int status = message.Status();
        event.midiData[0] = static_cast<unsigned char>(status);
        event.midiData[1] = static_cast<unsigned char>(message.Data1());
        // Program change and channel pressure have one data byte; hosts expect 0xFF after it.
        const bool oneDataByte = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0;
        event.midiData[2] = oneDataByte ? 0xFF : static_cast<unsigned char>(message.Data2());
        list[count++] = reinterpret_cast<VstEvent*>(&event);
    }
    if (count == 0) return;
    block->numEvents = count;
    block->reserved = 0;
    sendVstEventsToHost(block);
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
    const std::lock_guard lock(patchMutex);
    StopAudioCalls();
    try {
        CatchUpHostValues();
        app.StopEngine();
    } catch (...) {
        // Out of memory while showing what the engine reported: the engine is gone regardless.
    }
}

void QvVst::resume() noexcept {
    const std::lock_guard lock(patchMutex);
    StopAudioCalls();
    app.SetSampleRate(sampleRate);
    pendingEvents.store(nullptr, std::memory_order_relaxed);
    if (MidiPlug(DR_IN) != nullptr) wantEvents(1);
    try {
        // The engine is built from the document, which must hold what the host set.
        CatchUpHostValues();
        app.StartEngine(app.document->root.get(), blockSize);
    } catch (const std::exception& error) {
        // Out of memory, most likely: the plug-in stays silent rather than ending the host, and
        // says so when there is memory enough for the message.
        try {
            MessageSink::Current().Show(std::string("The patch cannot play: ") + error.what(), MessageIcon::Warning);
        } catch (...) {
        }
    }
    needIdle();
    replacing.store(true, std::memory_order_relaxed);
    resumed.store(true);
}

void QvVst::setSampleRate(float rate) noexcept {
    const std::lock_guard lock(patchMutex);
    if (!(rate >= kLowestSampleRate && rate <= kHighestSampleRate) || rate == sampleRate) return;
    AudioEffectX::setSampleRate(rate);
    if (resumed.load()) {
        suspend();
        resume();
    }
}

void QvVst::setProgram(std::int32_t program) noexcept {
    const std::lock_guard lock(patchMutex);
    if (program < 0 || program >= numPrograms) return;
    try {
        CatchUpHostValues();
        patchContainer->SetCurrentProgram(program);
    } catch (...) {
        // Out of memory while switching: the controls that switched keep their new values.
    }
}

const CPlug2* QvVst::MidiPlug(int direction) const {
    return patchContainer->FindVisiblePlug(direction, DT_MIDI, 0);
}

bool QvVst::StopEngineForEdit() {
    const std::lock_guard lock(patchMutex);
    const bool running = app.engine != nullptr;
    suspend();
    return running;
}

void QvVst::RestartEngine() { resume(); }

void QvVst::WantIdle(CDocOb& object) { app.idleList.Add(object); }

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

std::int32_t QvVst::fxIdle() noexcept {
    if (editor != nullptr && editor->IsOpen()) return 1;
    try {
        IdleStep();
    } catch (...) {
        // Out of memory: the panel catches up at the next idle call.
    }
    return 1;
}

void QvVst::IdleStep() {
    const std::lock_guard lock(patchMutex);
    CatchUpHostValues();
    app.Idle();
}

// ---- Programs -------------------------------------------------------------------------------

std::int32_t QvVst::getProgram() noexcept {
    const std::lock_guard lock(patchMutex);
    const int program = patchContainer->currentProgram;
    return program < numPrograms ? program : 0;
}

void QvVst::getProgramName(char* name) noexcept {
    const std::lock_guard lock(patchMutex);
    getProgramNameIndexed(0, getProgram(), name);
}

void QvVst::setProgramName(char* name) noexcept {
    const std::lock_guard lock(patchMutex);
    try {
        patchContainer->SetCurrentProgramName(std::string(name, strnlen(name, kVstMaxProgNameLen)));
    } catch (...) {
        // Out of memory: the program keeps its name.
    }
}

bool QvVst::getProgramNameIndexed(std::int32_t, std::int32_t index, char* text) noexcept {
    const std::lock_guard lock(patchMutex);
    if (index < 0 || index >= numPrograms) return false;
    CopyCut(text, patchContainer->programNames[static_cast<std::size_t>(index)], kVstMaxProgNameLen - 1);
    return true;
}

bool QvVst::copyProgram(std::int32_t destination) noexcept {
    const std::lock_guard lock(patchMutex);
    // The answer is always yes, as hosts have always been told; only a program the patch has
    // takes the copy.
    if (destination < 0 || destination >= numPrograms) return true;
    try {
        CatchUpHostValues();
        patchContainer->CopyCurrentProgram(destination, destination);
    } catch (...) {
        // Out of memory: the copy stops where it failed.
    }
    return true;
}

// ---- Parameters -----------------------------------------------------------------------------

param_info* QvVst::Param(std::int32_t index) const noexcept {
    return index >= 0 && static_cast<std::size_t>(index) < paramTable.size() ? paramTable[static_cast<std::size_t>(index)].get()
                                                                                : nullptr;
}

void QvVst::setParameter(std::int32_t index, float value) noexcept {
    param_info* entry = Param(index);
    // Parameter values run from 0 to 1. One outside is brought to the nearest end and one that
    // is not a number is ignored, so that no control, and no stored program, takes a value it
    // cannot hold.
    // The value only waits here: this call may come from any thread, so it touches neither
    // the engine, which another thread may be tearing down, nor the document.
    if (entry == nullptr || std::isnan(value)) return;
    if (entry->SetFromHost(std::clamp(value, 0.0f, 1.0f))) hostValuesWaiting.store(true, std::memory_order_release);
}

float QvVst::getParameter(std::int32_t index) noexcept {
    const param_info* entry = Param(index);
    return entry ? entry->value.load() : 0.0f;
}

void QvVst::getParameterName(std::int32_t index, char* text) noexcept {
    const std::lock_guard lock(patchMutex);
    const param_info* entry = Param(index);
    AnswerParameterText(text, [&] { return entry && entry->parameter ? entry->parameter->Name() : std::string(); });
}

void QvVst::getParameterDisplay(std::int32_t index, char* text) noexcept {
    const std::lock_guard lock(patchMutex);
    const param_info* entry = Param(index);
    AnswerParameterText(text, [&] {
        CatchUpHostValues();
        return entry && entry->parameter ? entry->parameter->DisplayText() : std::string();
    });
}

void QvVst::getParameterLabel(std::int32_t index, char* label) noexcept {
    const std::lock_guard lock(patchMutex);
    const param_info* entry = Param(index);
    AnswerParameterText(label, [&] { return entry && entry->parameter ? entry->parameter->UnitLabel() : std::string(); });
}

bool QvVst::canParameterBeAutomated(std::int32_t index) noexcept {
    const param_info* entry = Param(index);
    return entry && entry->parameter && entry->parameter->IsAutomatable();
}

void QvVst::DeliverHostParameters() noexcept {
    for (auto entry = paramTable.rbegin(); entry != paramTable.rend(); ++entry) (*entry)->Deliver();
}

void QvVst::CatchUpHostValues() {
    for (const auto& entry : paramTable) entry->CatchUp();
}

// ---- State ----------------------------------------------------------------------------------

std::vector<generic_parameter*> QvVst::TableParameters() const {
    std::vector<generic_parameter*> parameters;
    for (const auto& entry : paramTable) {
        if (entry->parameter) parameters.push_back(entry->parameter);
    }
    return parameters;
}

std::int32_t QvVst::getChunk(void** data, bool isPreset) noexcept {
    const std::lock_guard lock(patchMutex);
    try {
        CatchUpHostValues();      // what the host set belongs to the state...
        app.refreshQueue.Drain(); // ...and so does what the engine changed
        chunkBlock = StateChunk::Write(*patchContainer, TableParameters(), isPreset);
    } catch (...) {
        chunkBlock.clear();
    }
    *data = chunkBlock.data();
    return static_cast<std::int32_t>(chunkBlock.size());
}

std::int32_t QvVst::setChunk(void* data, std::int32_t size, bool isPreset) noexcept {
    const std::lock_guard lock(patchMutex);
    if (data == nullptr || size <= 0) return 0;
    try {
        CatchUpHostValues();
        const auto outcome = StateChunk::Read(*patchContainer, TableParameters(),
                                              {static_cast<const std::uint8_t*>(data), static_cast<std::size_t>(size)},
                                              isPreset);
        if (outcome == StateChunk::Outcome::SomeMissing) {
            MessageSink::Current().Show("Some parameters could not be loaded", MessageIcon::Warning);
        } else if (outcome == StateChunk::Outcome::Damaged) {
            MessageSink::Current().Show(StateChunk::kDamagedMessage, MessageIcon::Warning);
        }
    } catch (...) {
        // Out of memory while applying: what was applied stays, the host goes on.
    }
    return 0;
}
