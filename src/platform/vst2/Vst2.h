#pragma once
// The VST 2 binary interface as a 64-bit Linux host sees it: the record a plug-in hands out, the
// records passed in both directions, and the numbers both sides agree on. Everything here is
// binary contract: sizes, field order and values must not change (a test pins them).

#include <cstdint>

using VstInt32 = std::int32_t;
using VstIntPtr = std::intptr_t;

/// Packs four characters into one 32-bit code, first character in the highest byte.
constexpr VstInt32 vstFourCharCode(char a, char b, char c, char d) noexcept {
    return static_cast<VstInt32>(static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24 |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16 |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8 |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(d)));
}

/// First field of every plug-in record; a host refuses a record without it.
inline constexpr VstInt32 kEffectMagic = vstFourCharCode('V', 's', 't', 'P');

// ---------------------------------------------------------------------------------------------
// Entry and call signatures

struct AEffect;

/// The host's side of the conversation; the plug-in's dispatcher has the same shape.
using audioMasterCallback = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                          VstIntPtr value, void* ptr, float opt);
using AEffectDispatcherProc = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                            VstIntPtr value, void* ptr, float opt);
using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs,
                                    VstInt32 sampleFrames);
using AEffectProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs,
                                          VstInt32 sampleFrames);
using AEffectSetParameterProc = void (*)(AEffect* effect, VstInt32 index, float parameter);
using AEffectGetParameterProc = float (*)(AEffect* effect, VstInt32 index);

// ---------------------------------------------------------------------------------------------
// The plug-in record

/// What the entry point returns: the host reads capabilities from it and calls the plug-in only
/// through its function pointers, passing the record back as the first argument.
struct AEffect {
    VstInt32 magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;  // accumulating output; old hosts only
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags;  // effFlags... bits
    VstIntPtr resvd1;
    VstIntPtr resvd2;
    VstInt32 initialDelay;  // latency in samples
    VstInt32 realQualities;
    VstInt32 offQualities;
    float ioRatio;
    void* object;  // the plug-in's own object behind the record
    void* user;    // free for the host
    VstInt32 uniqueID;
    VstInt32 version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    char future[56];
};

// Capability bits of AEffect::flags.
inline constexpr VstInt32 effFlagsHasEditor = 0x1;
inline constexpr VstInt32 effFlagsHasClip = 0x2;
inline constexpr VstInt32 effFlagsHasVu = 0x4;
inline constexpr VstInt32 effFlagsCanMono = 0x8;
inline constexpr VstInt32 effFlagsCanReplacing = 0x10;
inline constexpr VstInt32 effFlagsProgramChunks = 0x20;
inline constexpr VstInt32 effFlagsIsSynth = 0x100;
inline constexpr VstInt32 effFlagsNoSoundInStop = 0x200;
inline constexpr VstInt32 effFlagsCanDoubleReplacing = 0x1000;

// Answers to effGetPlugCategory.
inline constexpr VstInt32 kPlugCategEffect = 1;
inline constexpr VstInt32 kPlugCategSynth = 2;

// Sizes of the text buffers a host passes, terminating zero included.
inline constexpr VstInt32 kVstMaxProgNameLen = 24;
inline constexpr VstInt32 kVstMaxEffectNameLen = 32;
inline constexpr VstInt32 kVstMaxVendorStrLen = 64;
inline constexpr VstInt32 kVstMaxProductStrLen = 64;

// ---------------------------------------------------------------------------------------------
// Host to plug-in: dispatcher opcodes. Arguments that matter are noted; the rest are 0.

enum : VstInt32 {
    effOpen = 0,
    effClose = 1,                      // the plug-in object is gone afterwards
    effSetProgram = 2,                 // value = program
    effGetProgram = 3,
    effSetProgramName = 4,             // ptr = text
    effGetProgramName = 5,             // ptr = buffer
    effGetParamLabel = 6,              // index, ptr = buffer
    effGetParamDisplay = 7,            // index, ptr = buffer
    effGetParamName = 8,               // index, ptr = buffer
    effSetSampleRate = 10,             // opt = rate
    effSetBlockSize = 11,              // value = frames
    effMainsChanged = 12,              // value 0 = suspend, otherwise resume
    effEditGetRect = 13,               // ptr = ERect**
    effEditOpen = 14,                  // ptr = parent window (an X11 Window id on Linux)
    effEditClose = 15,
    effEditIdle = 19,
    effIdentify = 22,
    effGetChunk = 23,                  // ptr = void**, index 1 = program, 0 = bank; answers size
    effSetChunk = 24,                  // ptr = data, value = size, index as for effGetChunk
    effProcessEvents = 25,             // ptr = VstEvents*
    effCanBeAutomated = 26,            // index
    effString2Parameter = 27,          // index, ptr = text (null asks whether it is supported)
    effGetProgramNameIndexed = 29,     // index = program, value = category, ptr = buffer
    effCopyProgram = 30,               // index = destination
    effGetInputProperties = 33,        // index, ptr = VstPinProperties*
    effGetOutputProperties = 34,       // index, ptr = VstPinProperties*
    effGetPlugCategory = 35,
    effSetBlockSizeAndSampleRate = 43, // value = frames, opt = rate
    effSetBypass = 44,                 // value = on/off
    effGetEffectName = 45,             // ptr = buffer
    effGetVendorString = 47,           // ptr = buffer
    effGetProductString = 48,          // ptr = buffer
    effGetVendorVersion = 49,
    effVendorSpecific = 50,            // all four arguments are the vendor's
    effCanDo = 51,                     // ptr = text; answers 1 yes, -1 no, 0 unknown
    effGetTailSize = 52,
    effIdle = 53,
    effGetParameterProperties = 56,    // index, ptr = VstParameterProperties*
    effGetVstVersion = 58,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effStartProcess = 71,
    effStopProcess = 72,
};

// ---------------------------------------------------------------------------------------------
// Plug-in to host: audioMaster opcodes.

enum : VstInt32 {
    audioMasterAutomate = 0,                 // index = parameter, opt = value
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterWantMidi = 6,                 // value = filter
    audioMasterGetTime = 7,                  // value = kVst...Valid bits; answers VstTimeInfo* or 0
    audioMasterProcessEvents = 8,            // ptr = VstEvents*
    audioMasterGetParameterQuantization = 12,
    audioMasterIOChanged = 13,
    audioMasterNeedIdle = 14,
    audioMasterSizeWindow = 15,              // index = width, value = height
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterCanDo = 37,                   // ptr = text
    audioMasterGetLanguage = 38,
    audioMasterGetDirectory = 41,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,               // index = parameter
    audioMasterEndEdit = 44,                 // index = parameter
};

// ---------------------------------------------------------------------------------------------
// Events

inline constexpr VstInt32 kVstMidiType = 1;

/// Any event in a VstEvents list; `type` says which concrete record it is.
struct VstEvent {
    VstInt32 type;
    VstInt32 byteSize;  // size of the record after these first two fields
    VstInt32 deltaFrames;  // offset of the event in the current block
    VstInt32 flags;
    char data[16];
};

/// A list of events handed over in one call. The host (or plug-in) allocates room for
/// `numEvents` pointers; the two declared entries only fix the start of the array.
struct VstEvents {
    VstInt32 numEvents;
    VstIntPtr reserved;
    VstEvent* events[2];
};

/// One short MIDI message. The data bytes are unsigned so that status and data bytes read
/// back as 0...255 without sign extension.
struct VstMidiEvent {
    VstInt32 type;  // kVstMidiType
    VstInt32 byteSize;  // 24
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 noteLength;
    VstInt32 noteOffset;
    unsigned char midiData[4];
    signed char detune;
    unsigned char noteOffVelocity;
    unsigned char reserved1;
    unsigned char reserved2;
};

// ---------------------------------------------------------------------------------------------
// Time information answered by audioMasterGetTime

struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;
    VstInt32 samplesToNextClock;
    VstInt32 flags;
};

// VstTimeInfo::flags: transport state, and which optional fields the host filled in (a plug-in
// asks for the optional ones by passing the same bits to audioMasterGetTime).
inline constexpr VstInt32 kVstTransportChanged = 0x1;
inline constexpr VstInt32 kVstTransportPlaying = 0x2;
inline constexpr VstInt32 kVstTransportCycleActive = 0x4;
inline constexpr VstInt32 kVstTransportRecording = 0x8;
inline constexpr VstInt32 kVstNanosValid = 0x100;
inline constexpr VstInt32 kVstPpqPosValid = 0x200;
inline constexpr VstInt32 kVstTempoValid = 0x400;
inline constexpr VstInt32 kVstBarsValid = 0x800;
inline constexpr VstInt32 kVstCyclePosValid = 0x1000;
inline constexpr VstInt32 kVstTimeSigValid = 0x2000;
inline constexpr VstInt32 kVstSmpteValid = 0x4000;
inline constexpr VstInt32 kVstClockValid = 0x8000;

// ---------------------------------------------------------------------------------------------
// Pins and editor geometry

/// Description of one audio input or output, filled in by the plug-in.
struct VstPinProperties {
    char label[64];
    VstInt32 flags;  // kVstPin... bits
    VstInt32 arrangementType;
    char shortLabel[8];
    char future[48];
};

inline constexpr VstInt32 kVstPinIsActive = 1;
inline constexpr VstInt32 kVstPinIsStereo = 2;
inline constexpr VstInt32 kVstPinUseSpeaker = 4;

/// Editor rectangle in pixels, answered to effEditGetRect.
struct ERect {
    std::int16_t top;
    std::int16_t left;
    std::int16_t bottom;
    std::int16_t right;
};

/// Passed with effGetParameterProperties. Our plug-ins never answer that call, so the record is
/// only named, never read or written.
struct VstParameterProperties;
