/*
 * Checks that messages written to a midi_output reach every attached midi_input in order through
 * the output's ring buffer. WriteTimes numbers the messages with consecutive times, so ReadTimes
 * and Range can compare plain lists in which a lost, repeated or swapped message shows. The
 * fixture attaches its input before the first write, because a reader sees only what is written
 * after it attaches.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/midi/UMidiBuffer.h"
#include "engine/midi/midi_input.h"
#include "engine/midi/midi_output.h"

namespace {

std::vector<std::uint32_t> ReadTimes(midi_input& in) {
    std::vector<std::uint32_t> times;
    while (!in.Empty()) {
        times.push_back(in.Read().time);
    }
    return times;
}

std::vector<std::uint32_t> Range(std::uint32_t first, std::uint32_t count) {
    std::vector<std::uint32_t> values;
    for (std::uint32_t i = 0; i < count; ++i) {
        values.push_back(first + i);
    }
    return values;
}

/// A MIDI output with one connected input.
class MidiConnection : public ::testing::Test {
protected:
    void SetUp() override { in.Attach(&out.Buffer()); }

    // Ignores the result of Write, so a test must leave room for count messages. The first data
    // byte is the time modulo 128 to fit MIDI's seven bits: time 130 gives 2.
    void WriteTimes(std::uint32_t first, std::uint32_t count) {
        for (std::uint32_t time = first; time < first + count; ++time) {
            out.Write(time, UMidiMessage::Pack(0x90, static_cast<int>(time % 128), 100));
        }
    }

    midi_output out;
    midi_input in;
};

TEST_F(MidiConnection, MessagesArriveInOrderAcrossTheWrap) {
    // Three rounds of 150 pass the end of the 400-slot ring once.
    for (std::uint32_t round = 0; round < 3; ++round) {
        WriteTimes(round * 150, 150);
        std::vector<std::uint32_t> times;
        while (!in.Empty()) {
            const UMidiMessage message = in.Read();
            EXPECT_EQ(message.Status(), 0x90);
            EXPECT_EQ(message.Data1(), static_cast<int>(message.time % 128));
            EXPECT_EQ(message.Data2(), 100);
            EXPECT_EQ(message.zero, 0);
            times.push_back(message.time);
        }
        EXPECT_EQ(times, Range(round * 150, 150));
    }
}

TEST_F(MidiConnection, OverflowDropsTheNewestAndCountsIt) {
    // The ring takes 399 unread messages, one fewer than its 400 slots, so the next two writes are
    // refused and the unread ones stay intact.
    WriteTimes(0, 399);
    EXPECT_FALSE(out.Write(1000, 0));
    EXPECT_FALSE(out.Write(1001, 0));
    EXPECT_EQ(out.Buffer().DroppedCount(), 2u);
    EXPECT_EQ(ReadTimes(in), Range(0, 399));

    // Reading frees the slots again.
    WriteTimes(2000, 399);
    EXPECT_EQ(ReadTimes(in), Range(2000, 399));
    EXPECT_EQ(out.Buffer().DroppedCount(), 2u);
}

TEST_F(MidiConnection, ReadersFollowTheOutputIndependently) {
    WriteTimes(0, 2);
    midi_input late;
    late.Attach(&out.Buffer()); // sees only what is written from now on
    WriteTimes(2, 2);
    EXPECT_EQ(ReadTimes(in), Range(0, 4));
    EXPECT_EQ(ReadTimes(late), Range(2, 2));
}

TEST(MidiInput, UnconnectedReaderIsAlwaysEmpty) {
    midi_input unconnected;
    midi_input detached;
    detached.Attach(nullptr);
    // An input that was never attached and one attached to null must behave alike: Read returns a
    // zeroed message.
    for (midi_input* in : {&unconnected, &detached}) {
        EXPECT_TRUE(in->Empty());
        const UMidiMessage message = in->Read();
        EXPECT_EQ(message.time, 0u);
        EXPECT_EQ(message.message, 0u);
        EXPECT_TRUE(in->Empty());
    }
}

} // namespace
