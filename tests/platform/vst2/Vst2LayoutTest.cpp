/*
 * Compares the sizes, field offsets and constant values that Vst2.h yields in this build with
 * literal numbers, so that a change to the header fails here first. The layout test fills a table
 * through two macros, the value test fills one by hand, and in both a loop compares actual with
 * expected and prints the row's name on a mismatch. No plug-in is loaded and no callback is
 * called.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "platform/vst2/Vst2.h"

// Hosts read and write these records by byte offset; any drift in size or field position
// breaks every host at once, so each one is pinned to the published 64-bit layout.

namespace {

// The name travels with the two numbers because a mismatch such as 56 against 64 would not tell
// which of the many rows it came from.
struct Placement {
    const char* what;
    std::size_t actual;
    std::size_t expected;
};

// A macro is needed because offsetof takes a field name, which a function cannot receive.
// AT(ERect, left, 2) becomes {"ERect::left", offsetof(ERect, left), 2}, the adjacent string
// literals joining into one.
#define AT(Record, field, offset) Placement{#Record "::" #field, offsetof(Record, field), offset}
#define SIZE(Record, bytes) Placement{"sizeof " #Record, sizeof(Record), bytes}

TEST(Vst2Layout, RecordsMatchThePublishedBinaryLayout) {
    // The expected numbers count alignment padding and assume 8-byte pointers: dispatcher sits at
    // 8 although magic takes only 4 bytes. VstEvent and VstMidiEvent agree in size and in their
    // first four offsets, so an event's type can be read before its exact record is known.
    const Placement placements[] = {
        SIZE(AEffect, 192),
        AT(AEffect, magic, 0),
        AT(AEffect, dispatcher, 8),
        AT(AEffect, process, 16),
        AT(AEffect, setParameter, 24),
        AT(AEffect, getParameter, 32),
        AT(AEffect, numPrograms, 40),
        AT(AEffect, numParams, 44),
        AT(AEffect, numInputs, 48),
        AT(AEffect, numOutputs, 52),
        AT(AEffect, flags, 56),
        AT(AEffect, resvd1, 64),
        AT(AEffect, resvd2, 72),
        AT(AEffect, initialDelay, 80),
        AT(AEffect, realQualities, 84),
        AT(AEffect, offQualities, 88),
        AT(AEffect, ioRatio, 92),
        AT(AEffect, object, 96),
        AT(AEffect, user, 104),
        AT(AEffect, uniqueID, 112),
        AT(AEffect, version, 116),
        AT(AEffect, processReplacing, 120),
        AT(AEffect, processDoubleReplacing, 128),
        AT(AEffect, future, 136),

        SIZE(VstEvent, 32),
        AT(VstEvent, type, 0),
        AT(VstEvent, byteSize, 4),
        AT(VstEvent, deltaFrames, 8),
        AT(VstEvent, flags, 12),
        AT(VstEvent, data, 16),

        SIZE(VstEvents, 32),
        AT(VstEvents, numEvents, 0),
        AT(VstEvents, reserved, 8),
        AT(VstEvents, events, 16),

        SIZE(VstMidiEvent, 32),
        AT(VstMidiEvent, type, 0),
        AT(VstMidiEvent, byteSize, 4),
        AT(VstMidiEvent, deltaFrames, 8),
        AT(VstMidiEvent, flags, 12),
        AT(VstMidiEvent, noteLength, 16),
        AT(VstMidiEvent, noteOffset, 20),
        AT(VstMidiEvent, midiData, 24),
        AT(VstMidiEvent, detune, 28),
        AT(VstMidiEvent, noteOffVelocity, 29),
        AT(VstMidiEvent, reserved1, 30),
        AT(VstMidiEvent, reserved2, 31),

        SIZE(VstTimeInfo, 88),
        AT(VstTimeInfo, samplePos, 0),
        AT(VstTimeInfo, sampleRate, 8),
        AT(VstTimeInfo, nanoSeconds, 16),
        AT(VstTimeInfo, ppqPos, 24),
        AT(VstTimeInfo, tempo, 32),
        AT(VstTimeInfo, barStartPos, 40),
        AT(VstTimeInfo, cycleStartPos, 48),
        AT(VstTimeInfo, cycleEndPos, 56),
        AT(VstTimeInfo, timeSigNumerator, 64),
        AT(VstTimeInfo, timeSigDenominator, 68),
        AT(VstTimeInfo, smpteOffset, 72),
        AT(VstTimeInfo, smpteFrameRate, 76),
        AT(VstTimeInfo, samplesToNextClock, 80),
        AT(VstTimeInfo, flags, 84),

        SIZE(VstPinProperties, 128),
        AT(VstPinProperties, label, 0),
        AT(VstPinProperties, flags, 64),
        AT(VstPinProperties, arrangementType, 68),
        AT(VstPinProperties, shortLabel, 72),
        AT(VstPinProperties, future, 80),

        SIZE(ERect, 8),
        AT(ERect, top, 0),
        AT(ERect, left, 2),
        AT(ERect, bottom, 4),
        AT(ERect, right, 6),
    };
    for (const Placement& placement : placements) {
        // EXPECT rather than ASSERT keeps the loop going, so one run lists each field that moved;
        // an inserted field usually shifts those after it too.
        EXPECT_EQ(placement.actual, placement.expected) << placement.what;
    }
}

#undef AT
#undef SIZE

TEST(Vst2Layout, ValuesMatchThePublishedNumbers) {
    // The magic must read "VstP" as a big-endian code, i.e. "PtsV" in little-endian memory.
    EXPECT_EQ(kEffectMagic, 0x56737450);
    char bytes[4];
    // Copying the bytes out shows the order in memory: 0x56737450 stored low byte first is 50 74
    // 73 56. The array has no terminator, hence memcmp over exactly four bytes.
    std::memcpy(bytes, &kEffectMagic, 4);
    EXPECT_EQ(std::memcmp(bytes, "PtsV", 4), 0);

    // Brace initialisation refuses narrowing, so a constant that does not fit VstInt32 stops the
    // build instead of being cut to a matching value.
    const struct {
        const char* what;
        VstInt32 actual;
        VstInt32 expected;
    } values[] = {
        {"kVstMidiType", kVstMidiType, 1},
        {"kVstPinIsActive", kVstPinIsActive, 1},
        {"kVstPinIsStereo", kVstPinIsStereo, 2},
        {"kVstPinUseSpeaker", kVstPinUseSpeaker, 4},
        {"kVstTransportChanged", kVstTransportChanged, 0x1},
        {"kVstTransportPlaying", kVstTransportPlaying, 0x2},
        {"kVstTransportCycleActive", kVstTransportCycleActive, 0x4},
        {"kVstTransportRecording", kVstTransportRecording, 0x8},
        {"kVstNanosValid", kVstNanosValid, 0x100},
        {"kVstPpqPosValid", kVstPpqPosValid, 0x200},
        {"kVstTempoValid", kVstTempoValid, 0x400},
        {"kVstBarsValid", kVstBarsValid, 0x800},
        {"kVstCyclePosValid", kVstCyclePosValid, 0x1000},
        {"kVstTimeSigValid", kVstTimeSigValid, 0x2000},
        {"kVstSmpteValid", kVstSmpteValid, 0x4000},
        {"kVstClockValid", kVstClockValid, 0x8000},
        {"effFlagsCanDoubleReplacing", effFlagsCanDoubleReplacing, 0x1000},
    };
    for (const auto& value : values) {
        EXPECT_EQ(value.actual, value.expected) << value.what;
    }
}

}  // namespace
