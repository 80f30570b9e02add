// Notes played through the plug-in as a host plays them, measured on the rendered outputs of
// "Midi to CV" and "Drum Trigger".
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "support/PatchBuilder.h"
#include "support/PlayedPatch.h"

namespace {

/// The patch's note source with the named outputs wired to the host outputs, in that order.
struct NotePatch {
    // Wires the host's MIDI into the source and each named output to a spare plug of the I/O
    // module. The position of a name in the list becomes the index for PlayedPatch::Output, and
    // each name must exist because the result of FindPlug is used unchecked.
    NotePatch(const char* type, std::initializer_list<const char*> outputs,
              std::initializer_list<std::pair<const char*, const char*>> values = {}) {
        CUG& io = *patch.Patch().IoModule();
        source = &patch.Add(type, "Notes");
        SpareOf(io).Connect(*source->FindPlug("MIDI In"));
        for (const char* name : outputs) source->FindPlug(name)->Connect(SpareOf(io));
        for (const auto& [plug, value] : values) {
            // Polyphony is a value of the patch, not of the note source. The std::string makes
            // this a comparison of text; two char pointers would compare addresses.
            if (std::string(plug) == "Polyphony") {
                patch.Set(patch.Patch(), plug, value);
            } else {
                patch.Set(*source, plug, value);
            }
        }
    }
    PatchBuilder patch;
    CUG* source = nullptr;
};

// These follow the order in which the tests name the outputs to NotePatch.
constexpr int kPitch = 0, kGate = 1;

// A sample value of 0.1 stands for one volt, and twelve steps of 0.008333334 make 0.1, one octave.
// Note 60 is nine steps below 69: 0.5 - 0.075 = 0.425, or 4.25 V.
float PitchOf(int note) { return 0.5f + static_cast<float>(note - 69) * 0.008333334f; }

TEST(NotesThroughPlugin, PitchIsOneVoltPerOctaveWithFiveVoltsAtNote69) {
    NotePatch notes("Midi to CV", {"Pitch", "Gate"}, {{"Polyphony", "1"}});
    PlayedPatch played(notes.patch);
    const struct {
        int note;
        float pitch;
    } cases[] = {{69, 0.5f}, {81, 0.6f}, {57, PitchOf(57)}, {60, PitchOf(60)}, {0, PitchOf(0)}, {127, PitchOf(127)}};
    // Each note takes 300 samples: on at t, measured at t + 100, off at t + 200, so the next one
    // starts after the single voice has been released.
    std::uint32_t t = 100;
    for (const auto& c : cases) {
        played.Midi(t, 0x90, static_cast<std::uint8_t>(c.note), 100);
        played.Midi(t + 200, 0x80, static_cast<std::uint8_t>(c.note), 0);
        played.RenderUntil(t + 300);
        EXPECT_FLOAT_EQ(played.Output(kPitch)[t + 100], c.pitch) << "note " << c.note;
        // EXPECT_FLOAT_EQ allows a few units in the last place; the reference note and the one an
        // octave above must match to the bit.
        if (c.note == 69 || c.note == 81) {
            EXPECT_EQ(played.Output(kPitch)[t + 100], c.pitch) << "exactly";
        }
        t += 300;
    }
}

TEST(NotesThroughPlugin, ANoteStartsAtItsExactSampleWithTheGateLowForThreeSamples) {
    for (const int blockSize : {16, 64, 100}) {
        SCOPED_TRACE(blockSize);
        NotePatch notes("Midi to CV", {"Pitch", "Gate"}, {{"Polyphony", "1"}});
        PlayedPatch played(notes.patch, blockSize);
        std::vector<std::uint32_t> starts, ends;
        for (int k = 0; k < blockSize; ++k) {
            // One note per pair of blocks, at offset k of its block; the note before it ended.
            const auto on = static_cast<std::uint32_t>((2 * k + 1) * blockSize + k);
            // With blocks of 16 and k = 3 the note starts at 7 * 16 + 3 = 115 and ends at 123; the
            // next starts at 148. Over the whole loop a note starts at each offset a block has.
            starts.push_back(on);
            ends.push_back(on + static_cast<std::uint32_t>(blockSize) / 2);
            played.Midi(on, 0x90, static_cast<std::uint8_t>(40 + k % 40), 100);
            played.Midi(ends.back(), 0x80, static_cast<std::uint8_t>(40 + k % 40), 0);
        }
        // This lies beyond the last release: for blocks of 16 that is sample 519, and rendering
        // goes on to 544.
        played.RenderUntil(static_cast<std::uint32_t>((2 * blockSize + 2) * blockSize));
        const std::vector<float>& gate = played.Output(kGate);
        int wrong = 0;
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const std::uint32_t on = starts[i];
            // The gate is low before the note and still low at on + 2, rises at on + 3, and
            // changes next at the release. The pitch is already right at the note's own sample,
            // before the gate rises.
            const bool exact = gate[on - 1] == 0.0f && gate[on + 2] == 0.0f && gate[on + 3] == 1.0f &&
                               played.NextChange(kGate, on + 3) == ends[i] &&
                               std::abs(played.Output(kPitch)[on] - PitchOf(40 + static_cast<int>(i) % 40)) < 1e-6f;
            wrong += !exact;
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(NotesThroughPlugin, TheSustainPedalHoldsTheGateUntilItRises) {
    NotePatch notes("Midi to CV", {"Pitch", "Gate"});
    PlayedPatch played(notes.patch);
    played.Midi(100, 0x90, 60, 100);
    played.Midi(200, 0xB0, 64, 127);
    // The key is released while the pedal (controller 64) is down, so the gate must not change
    // here but at 1000, when the pedal rises.
    played.Midi(300, 0x80, 60, 0);
    played.Midi(1000, 0xB0, 64, 0);
    played.RenderUntil(2000);
    EXPECT_EQ(played.NextChange(kGate, 103), 1000u);
    EXPECT_EQ(played.Output(kGate)[1000], 0.0f);
}

TEST(NotesThroughPlugin, AllNotesOffOnAnyChannelEndsEveryVoice) {
    NotePatch notes("Midi to CV", {"Pitch", "Gate"}, {{"Channel", "-1"}});
    PlayedPatch played(notes.patch);
    played.Midi(100, 0x90, 60, 100);
    played.Midi(110, 0x90, 64, 100);
    played.Midi(120, 0x91, 67, 100);
    // Controller 123 arrives on a channel on which none of the three notes was played; with
    // Channel at -1 it ends them all the same.
    played.Midi(500, 0xB5, 123, 0);
    played.RenderUntil(1000);
    EXPECT_EQ(played.Output(kGate)[400], 3.0f) << "three voices' gates summed";
    EXPECT_EQ(played.Output(kGate)[500], 0.0f);
}

TEST(NotesThroughPlugin, MonoModeWithoutRetriggerGlidesAndKeepsTheGateHigh) {
    NotePatch notes("Midi to CV", {"Pitch", "Gate"},
                    {{"Mono Mode", "1"}, {"Retrigger", "0"}, {"Portamento Time", "5"}});
    PlayedPatch played(notes.patch);
    played.Midi(100, 0x90, 60, 100);
    played.Midi(5000, 0x90, 72, 100);
    played.RenderUntil(12000);
    // No note is released, and NextChange answers the end of the rendering, 12000, when nothing
    // changes before it.
    EXPECT_EQ(played.NextChange(kGate, 103), 12000u) << "the gate stays high through the legato note";
    const std::vector<float>& pitch = played.Output(kPitch);
    // 5 V of portamento time: 2^(5 - 8.667) s, about 3472 samples at 44.1 kHz.
    EXPECT_FLOAT_EQ(pitch[4999], PitchOf(60));
    // Half the glide time gives half the distance, (0.425 + 0.525) / 2 = 0.475, so the glide is
    // linear. The tolerance of 0.002 is about 70 samples of glide.
    EXPECT_NEAR(pitch[5000 + 1736], (PitchOf(60) + PitchOf(72)) / 2, 0.002f);
    EXPECT_LT(pitch[5000 + 3400], PitchOf(72));
    // 3400 and 3600 samples bracket the computed 3472: still below the target at the first,
    // arrived at the second.
    EXPECT_FLOAT_EQ(pitch[5000 + 3600], PitchOf(72));
}

constexpr int kSnare = 0, kHiHat = 1, kHiHatDecay = 2, kUser1 = 3;

TEST(NotesThroughPlugin, TheDrumTriggerMapsNotesToItsDrums) {
    NotePatch drums("Drum Trigger", {"Snare Trig", "Hi Hat Trig", "Hi Hat Decay", "User1 Trig"}, {{"Channel", "9"}});
    PlayedPatch played(drums.patch);
    const struct {
        int note;
        int expectedOutput; // -1: nothing plays
    } cases[] = {{40, kSnare}, {38, kSnare}, {46, kHiHat}, {42, kHiHat}, {58, -1}, {100, -1}, {62, kUser1}};
    std::uint32_t t = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        played.Midi(t, 0x99, static_cast<std::uint8_t>(c.note), 100);
        played.Midi(t + 1000, 0x89, static_cast<std::uint8_t>(c.note), 0);
        played.RenderUntil(t + 2000);
        // All three triggers are checked for each note, so a note that also fires a wrong drum
        // fails. The decay output is left out because it carries a level and not a trigger.
        for (const int output : {kSnare, kHiHat, kUser1}) {
            EXPECT_EQ(played.Output(output)[t + 500], output == c.expectedOutput ? 1.0f : 0.0f) << output;
        }
        t += 2000;
    }
    // Note 46 is the open hi-hat: its decay is the "Open HH Decay" value, 5 V.
    EXPECT_EQ(played.Output(kHiHatDecay)[100 + 2 * 2000 + 500], 0.5f);
}

TEST(NotesThroughPlugin, ADrumTriggerLastsAtLeast20Milliseconds) {
    NotePatch drums("Drum Trigger", {"Snare Trig"}, {{"Channel", "9"}}); // MIDI channel 10
    PlayedPatch played(drums.patch);
    played.Midi(1000, 0x99, 40, 100);
    played.Midi(1044, 0x89, 40, 0); // 1 ms later
    played.RenderUntil(3000);
    EXPECT_EQ(played.NextChange(0, 0), 1003u) << "the trigger rises 3 samples after the note";
    // 20 ms at 44.1 kHz are 882 samples, counted from the note at 1000 and not from the rise at
    // 1003, so the trigger is high for 879 samples.
    EXPECT_EQ(played.NextChange(0, 1003), 1000u + 882u) << "and falls 20 ms after the note";
}

} // namespace
