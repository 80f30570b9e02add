/*
 * Builds small MIDI files in memory and checks how StandardMidiFile reads them at two levels. A
 * track cursor gives the raw events of one track in ticks, while the timeline merges all tracks,
 * applies the tempo and gives channel messages in seconds. The last test feeds in damaged bytes
 * and only constructs the file, so every fault, even one deep inside a track, has to be found by
 * the constructor and thrown as a MidiFileError.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "modules/midi/MidiFileBytes.h"
#include "modules/midi/StandardMidiFile.h"

namespace {

// What the cursor should yield for one event. Meta and system exclusive events carry their content
// in the payload, so their rows leave both data bytes 0.
struct Expected {
    std::uint64_t tick;
    std::uint32_t delta;
    std::uint8_t status;
    std::uint8_t data0;
    std::uint8_t data1;
};

// The status 0x91 is given once and must still hold for the note after the meta and system
// exclusive events. Ticks add up the deltas: 0, 96, then 96 + 128 = 224, then 224 + 16 = 240. The
// two-byte delta 0x81 0x00 is 1 x 128 + 0.
TEST(StandardMidiFile, TrackCursorYieldsEventsWithRunningStatusAcrossMetaAndSysex) {
    const StandardMidiFile file(MidiFileBytes(0, 1, 96)
                                    .Chunk({
                                        0x00, 0x91, 0x3C, 0x64,        // note on, channel 2
                                        0x60, 0x3E, 0x50,              // running status
                                        0x00, 0xFF, 0x01, 0x02, 'h', 'i',  // text meta
                                        0x00, 0xF0, 0x02, 0x7E, 0xF7,  // system exclusive
                                        0x81, 0x00, 0x40, 0x00,        // still running status, delta 128
                                        0x00, 0xC3, 0x05,              // program change: one data byte
                                        0x10, 0x06,                    // running program change
                                        0x00, 0xFF, 0x2F, 0x00,        // end of track
                                        0x00, 0x90, 0x01, 0x02,        // after the end: never read
                                    })
                                    .Bytes());
    EXPECT_EQ(file.Format(), 0);
    EXPECT_EQ(file.Division(), 96);
    ASSERT_EQ(file.TrackCount(), 1);

    MidiTrackCursor cursor = file.Track(0);
    std::vector<MidiFileEvent> events;
    while (!cursor.AtEnd()) {
        // Asked before Next, which moves the cursor on; the event returned must then carry the
        // tick that was announced.
        const std::uint64_t due = cursor.NextTick();
        const std::optional<MidiFileEvent> event = cursor.Next();
        ASSERT_TRUE(event);
        EXPECT_EQ(event->tick, due);
        events.push_back(*event);
    }
    // The cursor also has a way to report a fault, so reaching the end is not enough: this shows
    // that it stopped at the end-of-track event and not at bad data.
    EXPECT_EQ(cursor.Fault(), nullptr);
    const Expected expected[] = {
        {0, 0, 0x91, 0x3C, 0x64},  {96, 96, 0x91, 0x3E, 0x50},  {96, 0, 0xFF, 0, 0},      {96, 0, 0xF0, 0, 0},
        {224, 128, 0x91, 0x40, 0}, {224, 0, 0xC3, 0x05, 0},    {240, 16, 0xC3, 0x06, 0}, {240, 0, 0xFF, 0, 0},
    };
    // Eight events, not nine, since the note after the end of track is left out. The sizes must
    // match before the loop indexes both lists.
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].tick, expected[i].tick) << i;
        EXPECT_EQ(events[i].deltaTicks, expected[i].delta) << i;
        EXPECT_EQ(events[i].status, expected[i].status) << i;
        EXPECT_EQ(events[i].data[0], expected[i].data0) << i;
        EXPECT_EQ(events[i].data[1], expected[i].data1) << i;
    }
    EXPECT_EQ(events[2].metaType, 0x01);
    EXPECT_EQ(std::string(events[2].payload.begin(), events[2].payload.end()), "hi");
    // The payload leaves out the status and length bytes but keeps the closing 0xF7, so it is 0x7E
    // 0xF7.
    EXPECT_EQ(events[3].payload.size(), 2u);
    // The end of track is itself yielded, as the last event.
    EXPECT_TRUE(events[7].IsMeta(0x2F));
    // Asking again at the end gives an empty result.
    EXPECT_FALSE(cursor.Next());
}

// Each stretch of ticks is timed with the tempo in force there: tick 96 is at 0.5 s, tick 192 at
// 0.5 + 1 = 1.5 s and tick 288 at 2.5 s. The note-off shares tick 96 with the tempo change, which
// affects only the time after it.
TEST(StandardMidiFile, TimelineAppliesATempoChangeInTheMiddle) {
    // 96 ticks per quarter: at the default 120 bpm a quarter is 0.5 s; from tick 96 on, 1 s.
    const StandardMidiFile file(MidiFileBytes(0, 1, 96)
                                    .Chunk({
                                        0x00, 0x90, 0x3C, 0x64,                    // 0 s
                                        0x60, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,  // 1000000 us per quarter
                                        0x00, 0x80, 0x3C, 0x00,                    // 0.5 s
                                        0x60, 0xB0, 0x07, 0x7F,                    // 1.5 s
                                        0x60, 0xFF, 0x2F, 0x00,                    // 2.5 s
                                    })
                                    .Bytes());
    const MidiTimeline timeline = file.Timeline();
    // The file has five events, but the tempo and end-of-track metas are not messages to play.
    ASSERT_EQ(timeline.messages.size(), 3u);
    const double seconds[] = {0.0, 0.5, 1.5};
    const std::uint8_t statuses[] = {0x90, 0x80, 0xB0};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(timeline.messages[i].seconds, seconds[i]) << i;
        EXPECT_EQ(timeline.messages[i].bytes[0], statuses[i]) << i;
    }
    EXPECT_EQ(timeline.messages[2].bytes[1], 0x07);
    EXPECT_EQ(timeline.messages[2].bytes[2], 0x7F);
    // The length runs to the end of track, a second after the last message.
    EXPECT_DOUBLE_EQ(timeline.lengthSeconds, 2.5);
    // The first tempo the file states is reported, although it comes only at tick 96 and the
    // default of 120 applies until then.
    EXPECT_DOUBLE_EQ(timeline.firstTempoBpm, 60.0);
}

// The tempo stands in the first track alone but times the notes of the others. A delta of 0x18 is
// 24 ticks, half a quarter, so key 3 falls at 0.125 s. Keys 2 and 4 both fall on tick 48, where
// the lower track goes first.
TEST(StandardMidiFile, TimelineMergesFormatOneTracksByTickLowerTracksFirst) {
    // A conductor track at 240 bpm (a quarter of 48 ticks lasts 0.25 s) between two note tracks
    // and an unknown chunk that is passed over.
    const StandardMidiFile file(MidiFileBytes(1, 3, 48)
                                    .Chunk({0x00, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90, 0x00, 0xFF, 0x2F, 0x00})
                                    .Chunk({0x01, 0x02}, "XFih")
                                    .Chunk({0x00, 0x91, 1, 1, 0x30, 0x91, 2, 1, 0x00, 0xFF, 0x2F, 0x00})
                                    .Chunk({0x18, 0x92, 3, 1, 0x18, 0x92, 4, 1, 0x60, 0xFF, 0x2F, 0x00})
                                    .Bytes());
    EXPECT_EQ(file.TrackCount(), 3);
    // The unknown chunk is counted here and not as a track, so the three MTrk chunks still satisfy
    // the header's count of three.
    EXPECT_EQ(file.SkippedChunks(), 1);
    const MidiTimeline timeline = file.Timeline();
    const struct {
        double seconds;
        std::uint8_t status, key;
    } expected[] = {{0.0, 0x91, 1}, {0.125, 0x92, 3}, {0.25, 0x91, 2}, {0.25, 0x92, 4}};
    ASSERT_EQ(timeline.messages.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_DOUBLE_EQ(timeline.messages[i].seconds, expected[i].seconds) << i;
        EXPECT_EQ(timeline.messages[i].bytes[0], expected[i].status) << i;
        EXPECT_EQ(timeline.messages[i].bytes[1], expected[i].key) << i;
    }
    // The longest track sets the length: the last one ends at 24 + 24 + 96 = 144 ticks, three
    // quarters of 0.25 s each.
    EXPECT_DOUBLE_EQ(timeline.lengthSeconds, 0.75);
    EXPECT_DOUBLE_EQ(timeline.firstTempoBpm, 240.0);
}

TEST(StandardMidiFile, AHeaderWithoutTracksIsAnEmptyFile) {
    const StandardMidiFile file(MidiFileBytes(1, 0, 480).Bytes());
    EXPECT_EQ(file.TrackCount(), 0);
    const MidiTimeline timeline = file.Timeline();
    EXPECT_TRUE(timeline.messages.empty());
    EXPECT_EQ(timeline.lengthSeconds, 0.0);
    // With no tempo event the default of 120 bpm is reported.
    EXPECT_EQ(timeline.firstTempoBpm, 120.0);
}

// A complete file around one track body. The header takes 14 bytes and the chunk's id and length 8
// more, so the body starts at byte 22; the tests below rely on this when they patch bytes or
// expect a position. No end-of-track event is added.
std::vector<std::uint8_t> OneTrack(std::initializer_list<std::uint8_t> body) {
    return MidiFileBytes(0, 1, 96).Chunk(body).Bytes();
}

TEST(StandardMidiFile, RefusesDamagedFilesWithTheReason) {
    std::vector<std::uint8_t> lengthBeyondEnd = OneTrack({0x00, 0x90, 0x3C, 0x64});
    // Bytes 18 to 21 hold the track's length, highest byte first, so this turns 4 into 5.
    lengthBeyondEnd[21] = 0x05;  // the track claims one byte more than there is
    std::vector<std::uint8_t> hugeLength = OneTrack({0x00, 0x90, 0x3C, 0x64});
    // Setting the highest byte gives 0x7F000004, which is 2130706436. The claim must be checked
    // against the bytes that remain before it is used.
    hugeLength[18] = 0x7F;
    std::vector<std::uint8_t> cutHeader = MidiFileBytes(0, 1, 96).Bytes();
    // Two bytes short of a full header, which loses the division.
    cutHeader.resize(12);
    // Each row has one fault and a part of the message it must cause. In "truncated note" the
    // body's three bytes fill 22 to 24, so the reader runs out at byte 25, the position the
    // message names.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"no header", {'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96}, "not a Standard MIDI File"},
        {"cut header", cutHeader, "not a Standard MIDI File"},
        {"format 2", MidiFileBytes(2, 0, 96).Bytes(), "format 2 is not supported"},
        {"SMPTE division", MidiFileBytes(0, 0, 0xE728).Bytes(), "SMPTE time division is not supported"},
        {"zero division", MidiFileBytes(0, 0, 0).Bytes(), "division is 0"},
        {"missing track", MidiFileBytes(1, 2, 96).Chunk({0x00, 0xFF, 0x2F, 0x00}).Bytes(),
         "the file ends before track 2 of 2"},
        {"length beyond the end", lengthBeyondEnd, "claims 5 bytes but only 4 remain"},
        {"2 GiB length", hugeLength, "claims 2130706436 bytes"},
        {"truncated note", OneTrack({0x00, 0x90, 0x3C}), "track 1, byte 25: an event is cut off"},
        {"truncated after a delta", OneTrack({0x00, 0x90, 0x3C, 0x40, 0x83}), "an event is cut off"},
        {"meta length past the end", OneTrack({0x00, 0xFF, 0x01, 0x05, 'a'}), "length runs past the end"},
        {"sysex length past the end", OneTrack({0x00, 0xF0, 0x8F, 0xFF, 0xFF, 0x7F}), "length runs past the end"},
        {"data before status", OneTrack({0x00, 0x3C, 0x64}), "a data byte comes before any status byte"},
        {"status as data", OneTrack({0x00, 0x90, 0x3C, 0x90}), "a data byte has its high bit set"},
        {"five-byte delta", OneTrack({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 0x3C, 0x64}), "longer than four bytes"},
        {"short tempo", OneTrack({0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1}), "nonzero three-byte tempo"},
        {"zero tempo", OneTrack({0x00, 0xFF, 0x51, 0x03, 0, 0, 0}), "nonzero three-byte tempo"},
        {"system common status", OneTrack({0x00, 0xF2, 0x01, 0x01}), "a system status byte"},
    };
    for (const auto& c : cases) {
        try {
            StandardMidiFile file(c.bytes);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const MidiFileError& error) {
            // Only part of the text is compared, so a message may say more around it, such as the
            // track and byte.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.what << ": " << error.what();
        }
    }
}

}  // namespace
