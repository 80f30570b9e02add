// The MIDI file player: tracks merged by tick at the sample times the tempo map gives, with
// clock, Start and Stop, looping, the tempo input, and files it must refuse without hanging.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "modules/midi/MidiFileBytes.h"
#include "modules/midifile/MidiFileRig.h"
#include "modules/midifile/ug_midi_player.h"
#include "support/MidiProbes.h"
#include "support/PatchBuilder.h"
#include "support/PlayedPatch.h"

namespace {

using Timed = std::pair<std::uint32_t, std::uint32_t>;

Timed At(std::uint32_t time, int status, int d1 = 0, int d2 = 0) {
    return {time, UMidiMessage::Pack(status, d1, d2)};
}

/// A conductor track with 120 bpm and two note tracks at division 96: running status (a
/// note-on of velocity 0) in one, a program change in the other, both ending at tick 96.
std::vector<std::uint8_t> ThreeTrackFile() {
    return MidiFileBytes(1, 3, 96)
        .Chunk({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00})
        .Chunk({0x00, 0x90, 0x3C, 0x64, 0x60, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00})
        .Chunk({0x00, 0x91, 0x40, 0x64, 0x30, 0x81, 0x40, 0x40, 0x30, 0xC1, 0x05, 0x00, 0xFF, 0x2F, 0x00})
        .Bytes();
}

/// What the file plays at 48 kHz: 250 samples a tick, a clock every 4 ticks (1000 samples),
/// the clock before the events of its tick, Start after those of tick 0, Stop at the end.
std::vector<Timed> ThreeTrackPlayed() {
    std::vector<Timed> expected = {At(0, 0xF8), At(0, 0x90, 0x3C, 0x64), At(0, 0x91, 0x40, 0x64), At(0, 0xFA)};
    for (std::uint32_t k = 1; k <= 24; ++k) {
        expected.push_back(At(k * 1000, 0xF8));
        if (k == 12) expected.push_back(At(12000, 0x81, 0x40, 0x40));
    }
    expected.push_back(At(24000, 0x90, 0x3C, 0x00));
    expected.push_back(At(24000, 0xC1, 0x05));
    expected.push_back(At(24000, 0xFC));
    return expected;
}

/// A player of `file` (written as `name`; no file when empty) feeding a sink, with plugs set
/// from text after the type's defaults.
struct PlayerRig : MidiFileRig {
    PlayerRig(const std::string& name, const std::vector<std::uint8_t>& file,
              const std::vector<std::pair<int, std::string>>& values = {}) {
        if (!file.empty()) Put(name, file);
        player = &dynamic_cast<ug_midi_player&>(PlaceType("MIDI Player", 10));
        sink = &Add<MidiSink>(5);
        ug_base::Connect(player->plug(ug_midi_player::kMidiOut), sink->plug(0));
        player->plug(ug_midi_player::kFileName)->SetValueFromString(name);
        player->plug(ug_midi_player::kTempo)->SetValueFromString("12"); // as the type's default
        for (const auto& [plug, value] : values) player->plug(plug)->SetValueFromString(value);
        Start();
    }
    /// Runs until `samples` have passed, or the engine stopped.
    void RunUntil(std::uint32_t samples) {
        while (master.Now() < samples && master.Running()) master.Run(BlockLength());
    }
    /// The times of the messages whose status is `status`.
    std::vector<std::uint32_t> TimesOf(int status) const {
        std::vector<std::uint32_t> times;
        for (const auto& [time, message] : sink->Received()) {
            if (static_cast<int>(message & 0xFF) == status) times.push_back(time);
        }
        return times;
    }

    ug_midi_player* player = nullptr;
    MidiSink* sink = nullptr;
};

TEST(MidiPlayer, PlaysTheTracksMergedByTickWithClockStartAndStopThenStopsTheEngine) {
    PlayerRig rig("player-three-tracks.mid", ThreeTrackFile());
    rig.RunUntil(24000 + 23900);
    EXPECT_TRUE(rig.master.Running()) << "the engine runs on for half a second after the end";
    rig.RunUntil(60000);
    EXPECT_FALSE(rig.master.Running());
    EXPECT_LT(rig.master.Now(), 48000u + 2 * 96) << "the stop came half a second after the end";
    EXPECT_EQ(rig.sink->Received(), ThreeTrackPlayed());
}

TEST(MidiPlayer, PlaysThroughThePluginAtTheTimesOfTheTempoMap) {
    MidiFileRig files;
    files.Put("player-through-plugin.mid", ThreeTrackFile());
    PatchBuilder patch;
    CUG& io = *patch.Patch().IoModule();
    CUG& player = patch.Add("MIDI Player", "Player");
    patch.Set(player, "File Name", "player-through-plugin");
    player.FindPlug("MIDI Out")->Connect(SpareOf(io));
    PlayedPatch played(patch, 64, 48000.0f);
    played.RenderUntil(30000);
    std::vector<Timed> sent;
    for (const PlayedPatch::Sent& m : played.SentMidi()) sent.push_back(At(m.time, m.bytes[0], m.bytes[1], m.bytes[2]));
    // The host gets a program change with 0xFF as its unused byte.
    std::vector<Timed> expected = ThreeTrackPlayed();
    for (Timed& m : expected) {
        if ((m.second & 0xF0) == 0xC0) m.second |= 0xFF0000;
    }
    EXPECT_EQ(sent, expected);
}

TEST(MidiPlayer, FollowsTheFilesTempoOrTheTempoInputWithinItsLimits) {
    // Notes at ticks 0, 96 and 192; the tempo goes from 120 to 240 bpm at tick 96.
    const std::vector<std::uint8_t> file =
        MidiFileBytes(0, 1, 96)
            .Chunk({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0x90, 0x3C, 0x64, 0x60, 0xFF, 0x51, 0x03, 0x03, 0xD0,
                    0x90, 0x00, 0x3D, 0x64, 0x60, 0x3E, 0x64, 0x00, 0xFF, 0x2F, 0x00})
            .Bytes();
    const struct {
        const char* name;
        std::vector<std::pair<int, std::string>> values;
        std::vector<std::uint32_t> notes;
    } cases[] = {
        {"the file's tempo map: 250 then 125 samples a tick", {}, {0, 24000, 36000}},
        {"tempo changes ignored: the input's 12 V is 120 bpm", {{ug_midi_player::kIgnoreTempo, "1"}}, {0, 24000, 48000}},
        {"0.5 V is held at 10 bpm",
         {{ug_midi_player::kIgnoreTempo, "1"}, {ug_midi_player::kTempo, "0.5"}},
         {0, 288000, 576000}},
        {"40 V is held at 300 bpm",
         {{ug_midi_player::kIgnoreTempo, "1"}, {ug_midi_player::kTempo, "40"}},
         {0, 9600, 19200}},
    };
    for (const auto& c : cases) {
        PlayerRig rig("player-tempo.mid", file, c.values);
        rig.RunUntil(600000);
        EXPECT_EQ(rig.TimesOf(0x90), c.notes) << c.name;
    }
}

TEST(MidiPlayer, ATempoChangeAtTheInputMovesTheNextSteps) {
    const std::vector<std::uint8_t> file =
        MidiFileBytes(0, 1, 96).Chunk({0x00, 0x90, 0x3C, 0x64, 0x60, 0x3D, 0x64, 0x60, 0x3E, 0x64, 0x00, 0xFF, 0x2F, 0x00}).Bytes();
    PlayerRig rig("player-tempo-input.mid", file, {{ug_midi_player::kIgnoreTempo, "1"}});
    rig.RunUntil(12000);
    // From 120 to 240 bpm halfway to the second note: the step already scheduled keeps its
    // time, the next ones come twice as fast.
    rig.player->plug(ug_midi_player::kTempo)->SetValueFromString("24");
    rig.RunUntil(100000);
    const std::vector<std::uint32_t> notes = rig.TimesOf(0x90);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[2] - notes[1], 96u * 125);
}

TEST(MidiPlayer, LoopModeStartsOverAtTheEndOfTheFile) {
    // A note from tick 0 to 96 in a track that ends at tick 192 (48000 samples).
    const std::vector<std::uint8_t> file =
        MidiFileBytes(0, 1, 96).Chunk({0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00, 0x60, 0xFF, 0x2F, 0x00}).Bytes();
    PlayerRig rig("player-loop.mid", file, {{ug_midi_player::kLoop, "1"}});
    rig.RunUntil(150000);
    EXPECT_TRUE(rig.master.Running());
    EXPECT_EQ(rig.TimesOf(0x90), (std::vector<std::uint32_t>{0, 48000, 96000, 144000}));
    EXPECT_EQ(rig.TimesOf(0x80), (std::vector<std::uint32_t>{24000, 72000, 120000}));
    EXPECT_TRUE(rig.TimesOf(0xFC).empty());
    EXPECT_EQ(rig.TimesOf(0xF8).size(), 150000u / 1000 + 1) << "the clock runs on across the loop";
}

TEST(MidiPlayer, SmallDivisionsAndEmptyFilesKeepTheClockGoingWithoutHanging) {
    const std::vector<std::uint8_t> empty = MidiFileBytes(0, 1, 96).Chunk({0x00, 0xFF, 0x2F, 0x00}).Bytes();
    {
        // Division 12 at 120 bpm: 2000 samples a tick, a clock on every tick.
        PlayerRig rig("player-division-12.mid",
                      MidiFileBytes(0, 1, 12).Chunk({0x00, 0x90, 0x3C, 0x64, 0x0C, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00}).Bytes());
        rig.RunUntil(24001);
        EXPECT_EQ(rig.TimesOf(0xF8).size(), 13u);
        EXPECT_EQ(rig.TimesOf(0x80), std::vector<std::uint32_t>{24000});
    }
    {
        PlayerRig rig("player-empty-loop.mid", empty, {{ug_midi_player::kLoop, "1"}});
        rig.RunUntil(10000);
        EXPECT_TRUE(rig.master.Running());
        EXPECT_EQ(rig.TimesOf(0xF8).size(), 11u) << "at 0, 1000, ... 10000";
        EXPECT_EQ(rig.sink->Received().size(), 12u) << "clocks and Start only";
    }
    {
        PlayerRig rig("player-empty.mid", empty);
        rig.RunUntil(60000);
        EXPECT_EQ(rig.sink->Received(), (std::vector<Timed>{At(0, 0xF8), At(0, 0xFA), At(0, 0xFC)}));
        EXPECT_FALSE(rig.master.Running());
    }
}

TEST(MidiPlayer, RefusesMissingAndBrokenFilesWithAMessageAndPlaysNothing) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes; // empty: no file at all
        std::string message;
        bool stops;
    } cases[] = {
        {"no file", {}, "Cannot Find/Load this file.  Check your Audio Preferences MIDI path setting: ", false},
        {"no header", {'R', 'I', 'F', 'F', 0, 0, 0, 0}, "This is NOT a Standard MIDI File", true},
        {"division 0", MidiFileBytes(0, 1, 0).Chunk({0x00, 0x90, 0x3C, 0x64, 0x00, 0xFF, 0x2F, 0x00}).Bytes(),
         "the division is 0", true},
        {"time code division", MidiFileBytes(0, 1, 0xE728).Chunk({0x00, 0x90, 0x3C, 0x64}).Bytes(), "SMPTE", true},
        {"tempo of 0 microseconds",
         MidiFileBytes(0, 1, 96).Chunk({0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00, 0x00, 0x90, 0x3C, 0x64}).Bytes(),
         "tempo", true},
        {"a track cut off", MidiFileBytes(0, 1, 96).Chunk({0x00, 0x90, 0x3C}).Bytes(), "cut off", true},
    };
    for (const auto& c : cases) {
        PlayerRig rig("player-broken.mid", c.bytes);
        rig.RunUntil(2000);
        EXPECT_TRUE(rig.sink->Received().empty()) << c.name;
        EXPECT_EQ(rig.master.Running(), !c.stops) << c.name;
        const std::vector<std::string> reports = rig.Reports();
        ASSERT_EQ(reports.size(), 1u) << c.name;
        EXPECT_NE(reports[0].find(c.message), std::string::npos) << c.name << ": " << reports[0];
    }
}

TEST(MidiPlayer, ReportsUnknownChunksAndALateChangeOfFileName) {
    const std::vector<std::uint8_t> file =
        MidiFileBytes(0, 1, 96).Chunk({1, 2, 3}, "XYZW").Chunk({0x00, 0x90, 0x3C, 0x64, 0x00, 0xFF, 0x2F, 0x00}).Bytes();
    PlayerRig rig("player-unknown-chunk.mid", file);
    rig.RunUntil(1000);
    EXPECT_EQ(rig.TimesOf(0x90), std::vector<std::uint32_t>{0});
    rig.player->plug(ug_midi_player::kFileName)->SetValueFromString("another");
    rig.RunUntil(2000);
    const std::vector<std::string> reports = rig.Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("We've hit (and skipped over) an UNKNOWN CHUNK\n"), std::string::npos);
    EXPECT_NE(reports[1].find("Filename change will take effect next time you push 'Play'"), std::string::npos);
}

} // namespace
