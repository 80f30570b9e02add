/*
 * Loads a VST 2 plug-in library, drives it and answers its calls back to the host. Load finds the
 * entry point, ties the plug-in's record to the wrapper, opens the plug-in and caches its program
 * names; Unload undoes this in reverse. Most requests go through Dispatch, which answers 0 when
 * nothing is loaded. Calls from the plug-in enter at HostCallback, which finds the wrapper and
 * passes them to Answer. Parameter changes reported off the user-interface thread wait in an
 * atomic table until DeliverAutomation runs, and MIDI events are accepted only during Process on
 * the same thread.
 */
#include "document/vsthost/VST_Wrapper.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <filesystem>

#include "document/vsthost/VST_HostApp.h"
#include "platform/os/MessageSink.h"
#include "platform/os/ScopedFlushToZero.h"

namespace {

using EntryProc = AEffect* (*)(audioMasterCallback);

/// The wrapper whose library's entry point runs on this thread: a plug-in may call back before
/// it has handed out its record.
thread_local VST_Wrapper* tLoading = nullptr;

/// The processing call running on this thread: only it may send events.
struct ProcessingCall {
    // Null outside a processing call, which is how ReceiveEvents knows to ignore events.
    const VST_Wrapper* wrapper = nullptr;
    VST_MidiSink* sink = nullptr;
    int frames = 0;
};
// One per thread, so plug-ins processed in parallel do not see each other's sink.
thread_local ProcessingCall tProcessing;

/// Plug-ins write texts into buffers their host hands them, often past the size the interface
/// names: the buffer is larger than any of them writes.
constexpr std::size_t kTextBufferSize = 256;

// The limit counts bytes, not characters.
std::string CutAt(std::string text, std::size_t limit) {
    if (text.size() > limit) text.resize(limit);
    return text;
}

/// Writes a text for the plug-in into its buffer, as far as the interface's buffer holds.
void WriteHostText(void* ptr, const char* text) {
    if (ptr == nullptr) return;
    // One byte is held back for the closing zero, so longer texts are cut.
    const std::size_t length = std::min(std::strlen(text), std::size_t{kVstMaxVendorStrLen - 1});
    std::memcpy(ptr, text, length);
    static_cast<char*>(ptr)[length] = '\0';
}

}  // namespace

VST_Wrapper::VST_Wrapper(VST_HostApp& owner) : owner_(owner) {}

VST_Wrapper::~VST_Wrapper() { Unload(); }

// Ends a failed Load: forgets the record, releases the library and shows the message. No effClose
// is sent, since the plug-in has not been opened at any point where this is called.
bool VST_Wrapper::Fail(const std::string& message) {
    effect_ = nullptr;
    library_ = DynamicLibrary();
    MessageSink::Current().Show(message, MessageIcon::Warning);
    return false;
}

bool VST_Wrapper::Load(const std::string& path) {
    Unload();
    // The thread that calls Load counts as the user-interface thread from now on; Answer compares
    // against it to deliver or queue parameter changes.
    userInterfaceThread_ = std::this_thread::get_id();
    {
        // Libraries built for fast arithmetic set the thread's mode from their initialisers.
        const ScopedFlushToZero restoresFloatMode;
        library_ = DynamicLibrary(path);
    }
    if (!library_.IsLoaded()) {
        return Fail("Can't load VST Plugin(" + library_.Error() + "). (" + path + ").");
    }
    auto entry = reinterpret_cast<EntryProc>(library_.Symbol("VSTPluginMain"));
    // Older plug-ins export their entry point as "main".
    if (entry == nullptr) entry = reinterpret_cast<EntryProc>(library_.Symbol("main"));
    if (entry == nullptr) {
        return Fail("Can't open VST Plugin. (Plugin Entrypoint call failed). (" + path + ").");
    }
    // The record cannot lead back to this wrapper until the entry point has returned, so calls
    // made during it are matched by thread.
    tLoading = this;
    AEffect* effect = nullptr;
    try {
        const ScopedFlushToZero restoresFloatMode;
        effect = entry(&VST_Wrapper::HostCallback);
    } catch (...) {
        effect = nullptr;
    }
    tLoading = nullptr;
    // The magic number is tested before any other field of the record is used.
    if (effect == nullptr || effect->magic != kEffectMagic) {
        return Fail("Can't open VST Plugin. (not a vst plugin). (" + path + ").");
    }
    // From here on the plug-in's calls find the wrapper through its record.
    effect->resvd1 = reinterpret_cast<VstIntPtr>(this);
    effect_ = effect;
    path_ = path;

    // The table is ready before effOpen, because a plug-in may report parameter changes from then
    // on. Its entries start at 0, which means nothing is waiting.
    automationSize_ = std::clamp(effect_->numParams, 0, kMaxParams);
    automation_ = std::make_unique<std::atomic<std::uint64_t>[]>(static_cast<std::size_t>(automationSize_));
    Dispatch(effOpen);
    // Must precede ReadProgramNames, which picks its way of asking by this version.
    vstVersion_ = static_cast<int>(Dispatch(effGetVstVersion));
    ReadProgramNames();
    return true;
}

// Fills the name cache. Names are asked for by index where the plug-in supports it; otherwise each
// program is selected and asked for its name.
void VST_Wrapper::ReadProgramNames() {
    const int count = NumPrograms();
    const int current = GetProgram();
    programNames_.assign(static_cast<std::size_t>(count), std::string());
    for (int i = 0; i < count; ++i) {
        VstIntPtr answer = 0;
        std::string name;
        if (vstVersion_ > 1) name = ReadText(effGetProgramNameIndexed, i, -1, kProgramNameLength, &answer);
        // Only an answer of 1 means the indexed name was given. For version 1 plug-ins the answer
        // stays 0, so they always take the selecting path.
        if (answer != 1) {
            SetProgram(i);
            name = ReadText(effGetProgramName, 0, 0, kProgramNameLength);
        }
        programNames_[static_cast<std::size_t>(i)] = std::move(name);
    }
    // The fallback may have moved the selection, so the program found at the start is selected
    // again.
    SetProgram(current);
}

// Closes the editor and the plug-in while its code is still loaded, then drops the record pointer
// before the library. Does nothing when no plug-in is open, so Load and the destructor can call it
// freely.
void VST_Wrapper::Unload() {
    if (effect_ == nullptr) return;
    // The editor's windows belong to the library about to go.
    EditorClose();
    Dispatch(effClose);
    effect_ = nullptr;
    library_ = DynamicLibrary();
    path_.clear();
    programNames_.clear();
    automation_.reset();
    automationSize_ = 0;
    automationPending_.store(false, std::memory_order_relaxed);
}

// The gateway for opcode calls. Without a plug-in it answers 0, so the simple wrappers around it
// need no check of their own.
VstIntPtr VST_Wrapper::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) const noexcept {
    if (effect_ == nullptr || effect_->dispatcher == nullptr) return 0;
    const ScopedFlushToZero restoresFloatMode;
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

std::string VST_Wrapper::ReadText(VstInt32 opcode, VstInt32 index, VstIntPtr value, std::size_t limit,
                                  VstIntPtr* answer) const {
    std::array<char, kTextBufferSize> buffer{};
    const VstIntPtr result = Dispatch(opcode, index, value, buffer.data());
    if (answer != nullptr) *answer = result;
    // The scan stops at 255 bytes even if the plug-in wrote no closing zero. The buffer starts
    // zeroed, so an unanswered request reads as an empty text.
    return CutAt(std::string(buffer.data(), strnlen(buffer.data(), buffer.size() - 1)), limit);
}

// The counts come from the plug-in's record and are clamped, so a negative or huge number cannot
// size a vector or a loop.
int VST_Wrapper::NumPrograms() const noexcept { return effect_ ? std::clamp(effect_->numPrograms, 0, kMaxPrograms) : 0; }
int VST_Wrapper::NumParams() const noexcept { return effect_ ? std::clamp(effect_->numParams, 0, kMaxParams) : 0; }
int VST_Wrapper::NumInputs() const noexcept { return effect_ ? std::clamp(effect_->numInputs, 0, kMaxPins) : 0; }
int VST_Wrapper::NumOutputs() const noexcept { return effect_ ? std::clamp(effect_->numOutputs, 0, kMaxPins) : 0; }
int VST_Wrapper::Flags() const noexcept { return effect_ ? effect_->flags : 0; }
int VST_Wrapper::UniqueId() const noexcept { return effect_ ? effect_->uniqueID : 0; }

std::string VST_Wrapper::PluginName() const {
    if (effect_ == nullptr) return {};
    std::string name;
    if (vstVersion_ > 1) name = ReadText(effGetEffectName, 0, 0, kEffectNameLength);
    // Falls back to the file name without its extension: "Synth.dll" gives "Synth".
    if (name.empty()) name = std::filesystem::path(path_).stem().string();
    return name;
}

// The number of parameters to save and restore. Two plug-ins, matched by exact name, get fixed
// counts instead of the one their record declares; the automation table is still sized by the
// record.
int VST_Wrapper::ParameterCount() const {
    if (effect_ == nullptr) return 0;
    const std::string name = PluginName();
    if (name == "GakStoar Delta") return 1000;
    if (name == "SampleTank") return 0;
    return NumParams();
}

bool VST_Wrapper::NeedsAlignedAudio() const {
    if (effect_ == nullptr) return false;
    const std::string name = PluginName();
    // The first four must match exactly; the last is matched by its beginning, so names with a
    // suffix count too.
    return name == "Model-E" || name == "Native Instruments B4" || name == "Mono One" || name == "SampleTank" ||
           name.starts_with("Pro-52");
}

void VST_Wrapper::SetProgram(int program) { Dispatch(effSetProgram, 0, program); }

int VST_Wrapper::GetProgram() const { return static_cast<int>(Dispatch(effGetProgram)); }

// Answers from the cache filled by Load and updated by SetProgramName, without calling the
// plug-in; an index outside it gives an empty text.
std::string VST_Wrapper::ProgramName(int program) const {
    if (program < 0 || static_cast<std::size_t>(program) >= programNames_.size()) return {};
    return programNames_[static_cast<std::size_t>(program)];
}

void VST_Wrapper::SetProgramName(const std::string& name) {
    if (effect_ == nullptr) return;
    std::array<char, kTextBufferSize> buffer{};
    // Cut first so the copy fits the zeroed buffer, whose remaining bytes then end the text.
    const std::string cut = CutAt(name, kProgramNameLength);
    std::memcpy(buffer.data(), cut.data(), cut.size());
    const int current = GetProgram();
    if (current >= 0 && static_cast<std::size_t>(current) < programNames_.size()) {
        // Keeps the cache in step, so ProgramName returns the new name at once.
        programNames_[static_cast<std::size_t>(current)] = cut;
    }
    Dispatch(effSetProgramName, 0, 0, buffer.data());
}

std::string VST_Wrapper::ParameterName(int index) const {
    std::string name = ReadText(effGetParamName, index, 0, kParameterNameLength);
    // Keeps only the leading ASCII part: a byte such as 0xE9 is negative as a signed char, so the
    // name ends before it.
    const auto end = std::find_if(name.begin(), name.end(), [](char c) { return static_cast<signed char>(c) <= 0; });
    name.erase(end, name.end());
    return name;
}

std::string VST_Wrapper::ParameterDisplay(int index) const {
    return ReadText(effGetParamDisplay, index, 0, kParameterTextLength);
}

std::string VST_Wrapper::ParameterLabel(int index) const {
    return ReadText(effGetParamLabel, index, 0, kParameterTextLength);
}

float VST_Wrapper::GetParameter(int index) const noexcept {
    if (effect_ == nullptr || effect_->getParameter == nullptr) return 0.0f;
    const ScopedFlushToZero restoresFloatMode;
    return effect_->getParameter(effect_, index);
}

void VST_Wrapper::SetParameter(int index, float value) noexcept {
    if (effect_ == nullptr || effect_->setParameter == nullptr) return;
    const ScopedFlushToZero restoresFloatMode;
    effect_->setParameter(effect_, index, value);
}

std::vector<std::uint8_t> VST_Wrapper::GetChunk(bool preset) const {
    void* data = nullptr;
    // Index 1 asks for the current program, 0 for the whole bank. The plug-in sets the pointer to
    // memory of its own, so the bytes are copied out right away.
    const VstIntPtr size = Dispatch(effGetChunk, preset ? 1 : 0, 0, &data);
    if (size <= 0 || data == nullptr) return {};
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return std::vector<std::uint8_t>(bytes, bytes + size);
}

void VST_Wrapper::SetChunk(const std::vector<std::uint8_t>& chunk, bool preset) {
    // The plug-in may keep the pointer only for the call, but some write through it: hand it a copy.
    std::vector<std::uint8_t> copy = chunk;
    Dispatch(effSetChunk, preset ? 1 : 0, static_cast<VstIntPtr>(copy.size()), copy.data());
}

bool VST_Wrapper::EditorSize(int& width, int& height) const {
    if (!HasEditor()) return false;
    // The plug-in points this at a rectangle it owns; it stays null when the request is not
    // answered.
    ERect* rect = nullptr;
    Dispatch(effEditGetRect, 0, 0, &rect);
    if (rect == nullptr) return false;
    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
    return width > 0 && height > 0;
}

bool VST_Wrapper::EditorOpen(std::uintptr_t parent) {
    if (effect_ == nullptr || editorOpen_ || !HasEditor()) return false;
    // Set before the call, so a nested EditorOpen made while the plug-in builds its window is
    // refused.
    editorOpen_ = true;
    Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent));
    return true;
}

void VST_Wrapper::EditorClose() {
    if (!editorOpen_) return;
    // Cleared first, so a nested close or idle call during closing does nothing.
    editorOpen_ = false;
    Dispatch(effEditClose);
}

void VST_Wrapper::EditorIdle() {
    if (editorOpen_) Dispatch(effEditIdle);
}

// The rate travels in the float argument, while the block size below travels in the value
// argument.
void VST_Wrapper::SetSampleRate(float rate) { Dispatch(effSetSampleRate, 0, 0, nullptr, rate); }
void VST_Wrapper::SetBlockSize(int frames) { Dispatch(effSetBlockSize, 0, frames); }
void VST_Wrapper::Suspend() { Dispatch(effMainsChanged, 0, 0); }
void VST_Wrapper::Resume() { Dispatch(effMainsChanged, 0, 1); }

void VST_Wrapper::ProcessEvents(VstEvents& events) noexcept { Dispatch(effProcessEvents, 0, 0, &events); }

bool VST_Wrapper::DeclaresReplacing() const noexcept {
    // Both the flag and the function must be present, since ReplacingLeavesOutputs calls through
    // the pointer without testing it.
    return effect_ != nullptr && (effect_->flags & effFlagsCanReplacing) != 0 && effect_->processReplacing != nullptr;
}

void VST_Wrapper::Process(float** inputs, float** outputs, int frames, bool replacing, VST_MidiSink& sink) noexcept {
    if (effect_ == nullptr || frames <= 0) return;
    // Saved and put back at the end, so a processing call nested inside another on this thread
    // does not erase the outer one's sink.
    const ProcessingCall outer = tProcessing;
    tProcessing = {this, &sink, frames};
    const ScopedFlushToZero restoresFloatMode;
    // Without a replacing function the accumulating one is used even when replacing was asked for;
    // it adds to what the outputs already hold.
    if (replacing && effect_->processReplacing != nullptr) {
        effect_->processReplacing(effect_, inputs, outputs, frames);
    } else if (effect_->process != nullptr) {
        effect_->process(effect_, inputs, outputs, frames);
    }
    tProcessing = outer;
}

// Tests whether the plug-in's replacing call really overwrites its outputs. They are filled with a
// huge marker, one short block of silence is processed, and a surviving marker shows that they
// were left alone or merely added to.
bool VST_Wrapper::ReplacingLeavesOutputs() {
    if (!DeclaresReplacing()) return false;
    constexpr int kFrames = 8;
    constexpr float kMarker = 124000000.0f;
    std::vector<std::array<float, kFrames>> in(static_cast<std::size_t>(NumInputs()));
    std::vector<std::array<float, kFrames>> out(static_cast<std::size_t>(NumOutputs()));
    std::vector<float*> inPointers, outPointers;
    for (auto& block : in) {
        block.fill(0.0f);
        inPointers.push_back(block.data());
    }
    for (auto& block : out) {
        block.fill(kMarker);
        outPointers.push_back(block.data());
    }
    SetSampleRate(44100.0f);
    SetBlockSize(kFrames);
    Resume();
    SetSampleRate(44100.0f);
    SetBlockSize(kFrames);
    {
        const ScopedFlushToZero restoresFloatMode;
        // Called directly rather than through Process, so no sink is set up for events sent from
        // this call.
        effect_->processReplacing(effect_, inPointers.data(), outPointers.data(), kFrames);
    }
    Suspend();
    // The limit of 100 lies far above normal audio, which stays around 1, and far below the
    // marker. A plug-in without outputs answers false.
    return !out.empty() && out[0][2] > 100.0f;
}

void VST_Wrapper::QueueAutomation(int index, float value) noexcept {
    if (index < 0 || index >= automationSize_) return;
    // Bit 32 marks the entry as waiting and the low half holds the float's bits, so a value of 0.0
    // (stored as 0x100000000) differs from an empty entry. A newer value replaces one not yet
    // delivered.
    automation_[static_cast<std::size_t>(index)].store(std::uint64_t{1} << 32 | std::bit_cast<std::uint32_t>(value),
                                                       std::memory_order_release);
    // Raised after the entry is stored, so a reader that sees the flag also sees the value.
    automationPending_.store(true, std::memory_order_release);
}

void VST_Wrapper::DeliverAutomation() {
    // Cleared before the scan: a change arriving meanwhile raises it again and is found by the
    // next pass at the latest.
    if (!automationPending_.exchange(false, std::memory_order_acq_rel)) return;
    for (int i = 0; i < automationSize_; ++i) {
        // Taking and emptying in one step means that no change is delivered twice or lost between
        // the two.
        const std::uint64_t waiting = automation_[static_cast<std::size_t>(i)].exchange(0, std::memory_order_acquire);
        if (waiting >> 32) owner_.Automate(i, std::bit_cast<float>(static_cast<std::uint32_t>(waiting)));
    }
}

void VST_Wrapper::ReceiveEvents(const VstEvents* events) noexcept {
    const ProcessingCall& call = tProcessing;
    // Refuses events sent outside this wrapper's own processing call, when there is no sink to
    // take them.
    if (call.wrapper != this || events == nullptr) return;
    const int count = std::clamp(events->numEvents, 0, kMaxSentEvents);
    // The list runs past the two entries the record declares.
    const VstEvent* const* list = events->events;
    for (int i = 0; i < count; ++i) {
        const VstEvent* event = list[i];
        // The size may be given without the event's own type and size fields, so a record short by
        // two 32-bit numbers is still accepted.
        if (event == nullptr || event->type != kVstMidiType ||
            event->byteSize < static_cast<VstInt32>(sizeof(VstMidiEvent) - 2 * sizeof(VstInt32))) {
            continue;
        }
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        const unsigned char data[3] = {midi->midiData[0], midi->midiData[1], midi->midiData[2]};
        if (data[0] < 0x80) continue;  // no status byte: not a message
        // Offsets are forced into the current block: with 64 frames, 70 becomes 63 and -3 becomes
        // 0. Process refuses empty blocks, so the upper bound is never negative.
        call.sink->ReceiveMidi(std::clamp(midi->deltaFrames, 0, call.frames - 1), data);
    }
}

VstIntPtr VST_Wrapper::HostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                    float opt) {
    // Once Load has stored the wrapper in the record, that is used; before then, the wrapper
    // loading on this thread is.
    VST_Wrapper* wrapper = effect != nullptr && effect->resvd1 != 0 ? reinterpret_cast<VST_Wrapper*>(effect->resvd1)
                                                                    : tLoading;
    // With no wrapper to ask, only the version question gets a real answer.
    if (wrapper == nullptr) return opcode == audioMasterVersion ? 2 : 0;
    return wrapper->Answer(opcode, index, value, ptr, opt);
}

VstIntPtr VST_Wrapper::Answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) noexcept {
    switch (opcode) {
    case audioMasterAutomate:
        // Parameter changes the plug-in reports from its processing (or any thread but the user
        // interface's) wait for the user-interface thread: listeners of the module are user
        // interface.
        if (std::this_thread::get_id() == userInterfaceThread_) {
            // An exception must not travel through the plug-in's code, nor leave this noexcept
            // method, so it ends here.
            try {
                owner_.Automate(index, opt);
            } catch (...) {
            }
        } else {
            QueueAutomation(index, opt);
        }
        return 0;
    case audioMasterVersion:
        return 2;
    case audioMasterWantMidi:
    case audioMasterGetParameterQuantization:
    case audioMasterGetVendorVersion:
    case audioMasterGetLanguage:
        return 1;
    case audioMasterGetTime:
        // The pointer is returned as an integer, so a null from the owner reaches the plug-in as
        // 0.
        return reinterpret_cast<VstIntPtr>(owner_.GetTimeInfo(static_cast<int>(value)));
    case audioMasterProcessEvents:
        ReceiveEvents(static_cast<const VstEvents*>(ptr));
        return 0;
    case audioMasterGetSampleRate:
        // Any fraction of the rate is dropped, as the answer is an integer.
        return static_cast<VstIntPtr>(owner_.GetSampleRate());
    case audioMasterGetBlockSize:
        return owner_.GetBlockSize();
    case audioMasterGetVendorString:
        WriteHostText(ptr, "Brightmoor");
        return 0;
    case audioMasterGetProductString:
        WriteHostText(ptr, "Quorvel");
        return 0;
    default:
        return 0;
    }
}
