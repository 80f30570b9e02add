// Small VST 2 plug-ins for the tests of hosting, built from this one file in several kinds
// (QV_TEST_KIND), on our own declarations of the interface alone:
//   1 echo:        two inputs, two outputs, replacing; adds a gate level (channel c: c + 1 while a
//                  note is held) to its inputs, sends every MIDI message it receives back to the
//                  host, and reports controller 20 as automation of parameter 0.
//   2 adding:      the echo without a replacing call, entered by "main" alone.
//   3 no-replace:  declares a replacing call that adds to its outputs instead.
//   4 misbehaving: over-long texts, a negative input count, and events that are damaged or sent
//                  from the wrong thread.
//   5 null record, 6 wrong magic, 7 no entry point: libraries that are no plug-in.
//   8 editor:      the echo with an editor of its own (a window of one colour inside the
//                  window its host gives it, of the size QvTestSetEditorRect sets) and its
//                  state in chunks: the current program's values, or every program's.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>

#include "TestVstPluginLog.h"
#include "platform/vst2/Vst2.h"

#if QV_TEST_KIND == 8
#include <xcb/xcb.h>

#include <cstdlib>
#endif

#define QV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kEcho = 1, kAdding = 2, kNoReplace = 3, kMisbehaving = 4, kNullRecord = 5, kBadMagic = 6, kEditor = 8;
constexpr int kKind = QV_TEST_KIND;
constexpr int kPrograms = 3;
constexpr int kParams = 4;

TestVstPluginLog logged;
audioMasterCallback host = nullptr;
AEffect effect{};
float parameters[kPrograms][kParams] = {};
std::string programNames[kPrograms] = {"First", "Second", "Third"};
int program = 0;
int heldNotes = 0;
/// Notes changing within the coming call: delta and +1 or -1.
struct NoteChange {
    int delta;
    int change;
};
NoteChange changes[TestVstPluginLog::kMaxMidi];
int changeCount = 0;
/// What the coming call sends back.
VstMidiEvent echoes[TestVstPluginLog::kMaxMidi];
int echoCount = 0;

const std::string kLongText(200, 'x');

/// The editor's rectangle as answered to its host; none at all when `editorRectNone`.
ERect editorRect{0, 0, 60, 80};
bool editorRectNone = false;
/// The state chunk handed out last: it stays valid until the next one.
std::string chunk;

#if QV_TEST_KIND == 8
/// The editor's own window, on a connection of its own, filled by the server with one colour.
xcb_connection_t* editorConnection = nullptr;

void OpenEditor(std::uintptr_t parent) {
    logged.editorParent = parent;
    editorConnection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(editorConnection) != 0) return;
    const xcb_window_t window = xcb_generate_id(editorConnection);
    const std::uint32_t values[] = {TestVstPluginLog::kEditorColour};
    xcb_create_window(editorConnection, XCB_COPY_FROM_PARENT, window, static_cast<xcb_window_t>(parent), 0, 0,
                      static_cast<std::uint16_t>(editorRect.right - editorRect.left),
                      static_cast<std::uint16_t>(editorRect.bottom - editorRect.top), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, values);
    xcb_map_window(editorConnection, window);
    xcb_flush(editorConnection);
}

void CloseEditor() {
    if (editorConnection == nullptr) return;
    // Whether the host's window still stands: a host closes the editor before its window goes.
    xcb_get_geometry_reply_t* parent = xcb_get_geometry_reply(
        editorConnection, xcb_get_geometry(editorConnection, static_cast<xcb_window_t>(logged.editorParent)), nullptr);
    logged.editorParentAliveAtClose = parent != nullptr;
    std::free(parent);
    xcb_disconnect(editorConnection);  // takes its window along
    editorConnection = nullptr;
}
#else
void OpenEditor(std::uintptr_t parent) { logged.editorParent = parent; }
void CloseEditor() {}
#endif

/// The chunk of the current program (`preset`) or of every program: their values as bytes.
VstIntPtr GetChunk(bool preset, void** data) {
    const auto* from = preset ? reinterpret_cast<const char*>(parameters[program]) : reinterpret_cast<const char*>(parameters);
    chunk.assign(from, preset ? sizeof parameters[0] : sizeof parameters);
    *data = chunk.data();
    return static_cast<VstIntPtr>(chunk.size());
}

void SetChunk(bool preset, const void* data, VstIntPtr size) {
    auto* to = preset ? reinterpret_cast<char*>(parameters[program]) : reinterpret_cast<char*>(parameters);
    const std::size_t wanted = preset ? sizeof parameters[0] : sizeof parameters;
    if (static_cast<std::size_t>(size) == wanted) std::memcpy(to, data, wanted);
}

void WriteText(void* ptr, const std::string& text) { std::strcpy(static_cast<char*>(ptr), text.c_str()); }

void Receive(const VstEvents* events) {
    const VstEvent* const* list = events->events;  // longer than the two entries declared
    for (int i = 0; i < events->numEvents; ++i) {
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(list[i]);
        if (logged.midiCount < TestVstPluginLog::kMaxMidi) {
            logged.midi[logged.midiCount++] = {logged.calls, midi->deltaFrames,
                                               {midi->midiData[0], midi->midiData[1], midi->midiData[2]},
                                               midi->byteSize};
        }
        if (echoCount < TestVstPluginLog::kMaxMidi) echoes[echoCount++] = *midi;
        const int status = midi->midiData[0] & 0xF0;
        const bool on = status == 0x90 && midi->midiData[2] > 0;
        const bool off = status == 0x80 || (status == 0x90 && midi->midiData[2] == 0);
        if ((on || off) && changeCount < TestVstPluginLog::kMaxMidi) changes[changeCount++] = {midi->deltaFrames, on ? 1 : -1};
        if (status == 0xB0 && midi->midiData[1] == 20) host(&effect, audioMasterAutomate, 0, 0, nullptr, midi->midiData[2] / 127.0f);
    }
}

/// Sends the echoes of the call, and for the misbehaving kind what no host should take.
void SendBack() {
    VstEvent* list[TestVstPluginLog::kMaxMidi + 2] = {};
    auto send = [](VstEvents* events) { host(&effect, audioMasterProcessEvents, 0, 0, events, 0.0f); };
    if (kKind == kMisbehaving) {
        send(nullptr);
        static VstMidiEvent valid{kVstMidiType, 24, 5, 0, 0, 0, {0x90, 61, 99, 0}, 0, 0, 0, 0};
        static VstMidiEvent early{kVstMidiType, 24, -50, 0, 0, 0, {0x90, 62, 99, 0}, 0, 0, 0, 0};
        static VstMidiEvent late{kVstMidiType, 24, 100000, 0, 0, 0, {0x90, 63, 99, 0}, 0, 0, 0, 0};
        static VstMidiEvent tiny{kVstMidiType, 4, 1, 0, 0, 0, {0x90, 64, 99, 0}, 0, 0, 0, 0};
        static VstMidiEvent other{6, 24, 1, 0, 0, 0, {0x90, 65, 99, 0}, 0, 0, 0, 0};
        static VstMidiEvent dataOnly{kVstMidiType, 24, 1, 0, 0, 0, {0x10, 66, 99, 0}, 0, 0, 0, 0};
        VstEvent* damaged[] = {nullptr, reinterpret_cast<VstEvent*>(&tiny), reinterpret_cast<VstEvent*>(&other),
                               reinterpret_cast<VstEvent*>(&dataOnly), reinterpret_cast<VstEvent*>(&valid),
                               reinterpret_cast<VstEvent*>(&early), reinterpret_cast<VstEvent*>(&late)};
        alignas(VstEvents) unsigned char storage[sizeof(VstEvents) + 8 * sizeof(VstEvent*)] = {};
        auto* events = reinterpret_cast<VstEvents*>(storage);
        events->numEvents = -3;
        send(events);
        events->numEvents = 7;
        std::memcpy(events->events, damaged, sizeof damaged);
        send(events);
        // From a thread of its own, while the host's call runs: not the processing thread.
        std::thread([&] {
            static VstMidiEvent stray{kVstMidiType, 24, 2, 0, 0, 0, {0x90, 67, 99, 0}, 0, 0, 0, 0};
            VstEvent* one[2] = {reinterpret_cast<VstEvent*>(&stray), nullptr};
            alignas(VstEvents) unsigned char box[sizeof(VstEvents)] = {};
            auto* strays = reinterpret_cast<VstEvents*>(box);
            strays->numEvents = 1;
            std::memcpy(strays->events, one, sizeof one);
            send(strays);
            host(&effect, audioMasterAutomate, 1, 0, nullptr, 0.25f);
        }).join();
    }
    if (echoCount == 0) return;
    alignas(VstEvents) unsigned char storage[sizeof(VstEvents) + sizeof list] = {};
    auto* events = reinterpret_cast<VstEvents*>(storage);
    events->numEvents = echoCount;
    for (int i = 0; i < echoCount; ++i) list[i] = reinterpret_cast<VstEvent*>(&echoes[i]);
    std::memcpy(events->events, list, sizeof(VstEvent*) * static_cast<std::size_t>(echoCount));
    send(events);
    echoCount = 0;
}

void Render(float** inputs, float** outputs, int frames, bool replacing) {
    const int ins = std::max(effect.numInputs, 0);
    for (int s = 0; s < frames; ++s) {
        for (int k = 0; k < changeCount; ++k) {
            if (changes[k].delta == s) heldNotes += changes[k].change;
        }
        const float gate = heldNotes > 0 ? 1.0f : 0.0f;
        for (int c = 0; c < effect.numOutputs; ++c) {
            const float value = (c < ins ? inputs[c][s] : 0.0f) + gate * static_cast<float>(c + 1);
            outputs[c][s] = replacing ? value : outputs[c][s] + value;
        }
    }
    changeCount = 0;
    if (logged.calls < TestVstPluginLog::kMaxCalls) logged.callFrames[logged.calls] = frames;
    ++logged.calls;
    (replacing ? logged.replacingCalls : logged.addingCalls)++;
    SendBack();
}

void ProcessReplacing(AEffect*, float** inputs, float** outputs, VstInt32 frames) {
    Render(inputs, outputs, frames, kKind != kNoReplace);
}
void ProcessAdding(AEffect*, float** inputs, float** outputs, VstInt32 frames) { Render(inputs, outputs, frames, false); }

void SetParameter(AEffect*, VstInt32 index, float value) {
    if (index < 0 || index >= kParams) return;
    parameters[program][index] = value;
    logged.parameters[index] = value;
    ++logged.parameterSets;
}
float GetParameter(AEffect*, VstInt32 index) { return index >= 0 && index < kParams ? parameters[program][index] : 0.0f; }

VstIntPtr Dispatcher(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    const bool longTexts = kKind == kMisbehaving;
    switch (opcode) {
    case effOpen:
        if (kKind == kMisbehaving) {
            // Events outside any processing call are no host's to take.
            static VstMidiEvent early{kVstMidiType, 24, 0, 0, 0, 0, {0x90, 70, 1, 0}, 0, 0, 0, 0};
            VstEvent* one[2] = {reinterpret_cast<VstEvent*>(&early), nullptr};
            alignas(VstEvents) unsigned char box[sizeof(VstEvents)] = {};
            auto* events = reinterpret_cast<VstEvents*>(box);
            events->numEvents = 1;
            std::memcpy(events->events, one, sizeof one);
            host(&effect, audioMasterProcessEvents, 0, 0, events, 0.0f);
        }
        return 0;
    case effSetProgram:
        if (value >= 0 && value < kPrograms) program = static_cast<int>(value);
        return 0;
    case effGetProgram:
        return program;
    case effSetProgramName:
        programNames[program] = static_cast<const char*>(ptr);
        ++logged.programNamesSet;
        return 0;
    case effGetProgramName:
        WriteText(ptr, longTexts ? kLongText : programNames[program]);
        return 0;
    case effGetProgramNameIndexed:
        if (index < 0 || index >= kPrograms) return 0;
        WriteText(ptr, longTexts ? kLongText : programNames[index]);
        return 1;
    case effGetParamName:
        WriteText(ptr, longTexts ? kLongText : "Param " + std::to_string(index));
        return 0;
    case effGetParamDisplay:
        if (index < 0 || index >= kParams) return 0;
        WriteText(ptr, longTexts ? kLongText : std::to_string(static_cast<int>(parameters[program][index] * 100.0f + 0.5f)));
        return 0;
    case effGetParamLabel:
        WriteText(ptr, longTexts ? kLongText : std::string("%"));
        return 0;
    case effGetEffectName:
        WriteText(ptr, longTexts ? kLongText : std::string("Echo"));
        return 1;
    case effGetVstVersion:
        return 2400;
    case effSetSampleRate:
        logged.sampleRate = opt;
        return 0;
    case effSetBlockSize:
        logged.blockSize = static_cast<int>(value);
        return 0;
    case effMainsChanged:
        // The record starts again at each resume: the host's trial call at load is not counted.
        if (value != 0) {
            const int blockSize = logged.blockSize;
            const float sampleRate = logged.sampleRate;
            logged = TestVstPluginLog{};
            logged.blockSize = blockSize;
            logged.sampleRate = sampleRate;
        }
        return 0;
    case effProcessEvents:
        Receive(static_cast<const VstEvents*>(ptr));
        return 1;
    case effEditGetRect:
        if (kKind != kEditor) return 0;
        *static_cast<ERect**>(ptr) = editorRectNone ? nullptr : &editorRect;
        return editorRectNone ? 0 : 1;
    case effEditOpen:
        if (kKind != kEditor) return 0;
        ++logged.editorOpens;
        OpenEditor(reinterpret_cast<std::uintptr_t>(ptr));
        return 1;
    case effEditClose:
        if (kKind != kEditor) return 0;
        ++logged.editorCloses;
        CloseEditor();
        return 0;
    case effEditIdle:
        ++logged.editorIdles;
        return 0;
    case effGetChunk:
        return kKind == kEditor ? GetChunk(index == 1, static_cast<void**>(ptr)) : 0;
    case effSetChunk:
        if (kKind == kEditor) SetChunk(index == 1, ptr, value);
        return 0;
    default:
        return 0;
    }
}

[[maybe_unused]] AEffect* Entry(audioMasterCallback callback) {
    host = callback;
    if (kKind == kNullRecord) return nullptr;
    // A new instance: a library the host loads again may not have been unloaded in between.
    for (auto& values : parameters) std::fill(std::begin(values), std::end(values), 0.0f);
    programNames[0] = "First";
    programNames[1] = "Second";
    programNames[2] = "Third";
    program = 0;
    editorRect = ERect{0, 0, 60, 80};
    editorRectNone = false;
    heldNotes = 0;
    changeCount = 0;
    echoCount = 0;
    effect = AEffect{};
    effect.magic = kKind == kBadMagic ? 0 : kEffectMagic;
    effect.dispatcher = &Dispatcher;
    effect.process = &ProcessAdding;
    effect.processReplacing = kKind == kAdding ? nullptr : &ProcessReplacing;
    effect.setParameter = &SetParameter;
    effect.getParameter = &GetParameter;
    effect.numPrograms = kPrograms;
    effect.numParams = kParams;
    effect.numInputs = kKind == kMisbehaving ? -4 : 2;
    effect.numOutputs = 2;
    effect.flags = kKind == kAdding ? 0 : effFlagsCanReplacing;
    if (kKind == kEditor) effect.flags |= effFlagsHasEditor | effFlagsProgramChunks;
    effect.uniqueID = vstFourCharCode('Q', 'v', 'T', static_cast<char>('0' + kKind));
    effect.version = 1;
    // The host's version, asked as every plug-in asks it while it starts.
    callback(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f);
    return &effect;
}

}  // namespace

QV_EXPORT TestVstPluginLog* QvTestPluginLog() { return &logged; }

/// What the editor answers for its rectangle from now on; `none`: no rectangle at all.
QV_EXPORT void QvTestSetEditorRect(short top, short left, short bottom, short right, bool none) {
    editorRect = ERect{top, left, bottom, right};
    editorRectNone = none;
}

#if QV_TEST_KIND == 2
// Entered only by the older name, which a C++ compiler reserves: exported under it by label.
QV_EXPORT AEffect* OldEntry(audioMasterCallback callback) __asm__("main");
AEffect* OldEntry(audioMasterCallback callback) { return Entry(callback); }
#elif QV_TEST_KIND != 7
QV_EXPORT AEffect* VSTPluginMain(audioMasterCallback callback) { return Entry(callback); }
#endif
