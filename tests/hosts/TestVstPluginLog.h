#pragma once
// What the test plug-ins (test_vst_plugin.cpp) record of the calls their host makes since it last
// resumed them, read by the tests through the exported function QvTestPluginLog of the same
// loaded library.

#include <cstdint>

struct TestVstPluginLog {
    static constexpr int kMaxCalls = 512;
    static constexpr int kMaxMidi = 256;

    int blockSize = 0;
    float sampleRate = 0.0f;
    /// Frame counts of the processing calls, in order.
    int calls = 0;
    int callFrames[kMaxCalls] = {};
    int replacingCalls = 0;
    int addingCalls = 0;
    /// The MIDI events handed over (effProcessEvents), with the call they preceded.
    struct Midi {
        int call;
        int delta;
        unsigned char bytes[3];
        int byteSize;
    };
    int midiCount = 0;
    Midi midi[kMaxMidi] = {};
    /// The last value set for each of the first parameters.
    float parameters[8] = {};
    int parameterSets = 0;
    int programNamesSet = 0;
    /// The editor (kind 8): how often it was opened, closed and idled, and the last window it
    /// was opened in.
    static constexpr std::uint32_t kEditorColour = 0x30A050;
    int editorOpens = 0;
    int editorCloses = 0;
    int editorIdles = 0;
    std::uintptr_t editorParent = 0;
    bool editorParentAliveAtClose = false;
};

using TestVstPluginLogProc = TestVstPluginLog* (*)();
using TestVstSetEditorRectProc = void (*)(short top, short left, short bottom, short right, bool none);
