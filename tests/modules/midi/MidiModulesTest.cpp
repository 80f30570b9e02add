// The MIDI modules in a small engine: notes from gate voltages, the panel keyboard's bounded
// key ring, and the monitor's text lines.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/midi/midi_input.h"
#include "engine/midi/midi_output.h"
#include "modules/filters/FilterRig.h"
#include "modules/midi/MidiBurst.h"
#include "support/MidiProbes.h"
#include "modules/midi/ug_midi_keyboard.h"
#include "modules/midi/ug_midi_monitor.h"

namespace {

using Timed = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

std::uint32_t Pack(int status, int d1, int d2) { return UMidiMessage::Pack(status, d1, d2); }

// The sink's timestamps count samples from the start of the run, so each expected pair checks both
// the message and the exact sample it left at. A pulse high on samples 5 to 8 gives a note-on at 5
// and a note-off at 9, the first low sample.
TEST(TriggerToMidi, EachGateEdgeSendsItsNoteAtItsOwnSample) {
    FilterRig rig("Trigger to MIDI");
    // Two pulses in the first block, a third in the second; the pitch moves while the first
    // note is held, which must not change the note its note-off ends.
    std::vector<float> gate(200, 0.0f), pitch(200, 0.5f);
    for (int n = 5; n < 9; ++n) gate[n] = 1.0f;
    // 0.3 is enough to open the gate, so a pulse need not reach full level to play a note.
    for (int n = 20; n < 40; ++n) gate[n] = 0.3f;
    for (int n = 100; n < 150; ++n) gate[n] = 1.0f;
    // The change at sample 7 falls inside the first pulse, whose note-off at 9 must still name
    // note 69. The pulse at 20 then reads 0.6 and plays 81, and by 100 the pitch is back at 0.5.
    for (int n = 7; n < 100; ++n) pitch[n] = 0.6f;
    rig.Play("Gate", gate);
    rig.Play("Pitch", pitch);
    rig.Hold("Velocity", 0.0f);
    auto& sink = rig.Add<MidiSink>(1);
    ASSERT_TRUE(ug_base::Connect(rig.Plug("MIDI Data"), sink.plug(0)));
    rig.Set("Channel", "3");
    rig.Start();
    rig.Run(200);
    EXPECT_EQ(sink.Received(), (Timed{{5, Pack(0x93, 69, 1)},   // 5 V is note 69; velocity at least 1
                                      {9, Pack(0x83, 69, 64)},
                                      {20, Pack(0x93, 81, 1)},  // 6 V: an octave up
                                      {40, Pack(0x83, 81, 64)},
                                      {100, Pack(0x93, 69, 1)},
                                      {150, Pack(0x83, 69, 64)}}));
}

// Each gate is one sample long, so every note-off follows its note-on by one sample. The huge
// pitch must end as note 127 rather than overflow the seven-bit data byte.
TEST(TriggerToMidi, ExtremeVoltagesStayWithinTheNoteAndVelocityRanges) {
    FilterRig rig("Trigger to MIDI");
    std::vector<float> gate(64, 0.0f);
    gate[2] = gate[10] = gate[20] = 1.0f;
    rig.Play("Gate", gate);
    rig.Play("Pitch", std::vector<float>(64, 1e30f));
    // The note at sample 2 reads NaN and the one at 20 reads -3; both must give velocity 1, since
    // a note-on of velocity 0 would mean a note-off. The 5 at sample 10 is capped at 127.
    rig.Play("Velocity", [] {
        std::vector<float> v(64, std::numeric_limits<float>::quiet_NaN());
        v[10] = 5.0f;
        v[20] = -3.0f;
        return v;
    }());
    auto& sink = rig.Add<MidiSink>(1);
    ASSERT_TRUE(ug_base::Connect(rig.Plug("MIDI Data"), sink.plug(0)));
    rig.Start();
    rig.Run(64);
    EXPECT_EQ(sink.Received(), (Timed{{2, Pack(0x90, 127, 1)}, {3, Pack(0x80, 127, 64)}, {10, Pack(0x90, 127, 127)},
                                      {11, Pack(0x80, 127, 64)}, {20, Pack(0x90, 127, 1)}, {21, Pack(0x80, 127, 64)}}));
}

TEST(KeyBoard, PanelKeysBecomeNotesAtTheNextBlockAndABurstBeyondTheRingIsLost) {
    UnitRig rig(64);
    auto& keyboard = rig.Place(new ug_midi_keyboard, 50);
    auto& sink = rig.Place(new MidiSink, 1);
    ASSERT_TRUE(ug_base::Connect(keyboard.plug(1), sink.plug(0)));
    keyboard.plug(0)->SetValueFromString("2"); // channel 3
    rig.Start();
    // Two blocks of 64 samples bring the engine to sample 128, which is the time both queued keys
    // must carry.
    rig.RunBlocks(2);
    EXPECT_TRUE(keyboard.QueueKey(60, true));
    // 188 keeps only its low seven bits, 188 - 128 = 60, so this releases the key pressed just
    // before.
    EXPECT_TRUE(keyboard.QueueKey(60 + 128, false)); // keys are seven bits
    rig.RunBlocks(1);
    EXPECT_EQ(sink.Received(), (Timed{{128, Pack(0x92, 60, 90)}, {128, Pack(0x82, 60, 64)}}));

    int accepted = 0;
    // No block runs during this loop, so nothing empties the ring and the count of accepted keys
    // is its true capacity, one less than kPendingKeys.
    for (int i = 0; i < 1000; ++i) accepted += keyboard.QueueKey(i % 128, i % 2 == 0) ? 1 : 0;
    EXPECT_EQ(accepted, ug_midi_keyboard::kPendingKeys - 1);
    rig.RunBlocks(1);
    // The sink still holds the two messages from before. One block must deliver every accepted
    // key, and the refused ones must not turn up later.
    EXPECT_EQ(sink.received.size(), 2u + static_cast<std::size_t>(accepted));
    EXPECT_TRUE(keyboard.QueueKey(61, true)) << "the ring is free again";
}

TEST(MidiMonitor, ShowsEachMessageAsALine) {
    // Channels and programs are shown counting from 1, so status 0x9F reads C16 and program 4
    // reads 5. A note-on of velocity 0 is shown as a note-off, and a bender at its centre (0, 64)
    // as 0.
    const struct {
        std::uint32_t message;
        const char* line;
    } cases[] = {
        {Pack(0x90, 60, 0), "C 1 Note Off ( 60,  0)\n"},
        {Pack(0x9F, 61, 100), "C16 Note On  ( 61,100)\n"},
        {Pack(0x81, 5, 64), "C 2 Note Off (  5, 64)\n"},
        {Pack(0xB0, 98, 3), "C 1 Cntlr:  98 (3)\n"},
        {Pack(0xB0, 1, 3), "C 1 Cntlr: 1 - Mod Wheel (3)\n"},
        {Pack(0xB0, 200, 3), "C 1 Cntlr: ILEGAL CNTRLR\n"},
        {Pack(0xC0, 4, 0), "C 1 Prg change (  5)\n"},
        {Pack(0xD2, 17, 0), "C 3 Channel Pressure ( 17)\n"},
        {Pack(0xE0, 0, 64), "C 1 Bender (  0)\n"},
        {Pack(0xA0, 9, 9), "C 1 Pattern (9)\n"},
        {0xF8, "CLOCK\n"},
        {0xFA, "CLOCK - Start\n"},
        {0xFB, "CLOCK - Continue\n"},
        {0xFC, "CLOCK - Stop\n"},
        {0xFF, "SYSTEM (ff)\n"},
        {Pack(0x00, 0, 0), "Zeros bytes!\n"},
        {Pack(0x35, 1, 2), "Byte = 30 01 02\n"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(ug_midi_monitor::Describe(c.message).data(), c.line);
    }
}

TEST(MidiMonitor, LinesWaitForTheReaderAndABacklogDropsNewLines) {
    UnitRig rig(64);
    auto& burst = rig.Place(new MidiBurst, 10);
    auto& monitor = rig.Place(new ug_midi_monitor, 1);
    ASSERT_TRUE(ug_base::Connect(burst.plug(0), monitor.plug(0)));
    rig.Start();
    // The monitor also writes one line of its own, "Sound ON", which makes 1001 lines in all.
    rig.RunBlocks(10); // 1000 messages, far more than the ring holds, and nobody reads
    std::string line;
    // The oldest lines survive a backlog: the first two read are the first two written, and what
    // came after the ring filled is what was lost.
    ASSERT_TRUE(monitor.TakeLine(line));
    EXPECT_EQ(line, "Sound ON\n");
    ASSERT_TRUE(monitor.TakeLine(line));
    EXPECT_EQ(line, "C 1 Note On  (  0,100)\n");
    int taken = 2;
    while (monitor.TakeLine(line)) ++taken;
    EXPECT_EQ(taken, static_cast<int>(TextLines::kLines) - 1);
    // Every line is either kept or counted as dropped. This is exact because nothing was read
    // while the blocks ran.
    EXPECT_EQ(monitor.DroppedLines(), 1001u - (TextLines::kLines - 1));
    burst.perBlock = 3;
    rig.RunBlocks(1);
    taken = 0;
    while (monitor.TakeLine(line)) ++taken;
    EXPECT_EQ(taken, 3) << "lines flow again once read";
}

// The blocks run on this thread while a second thread reads, so the ring is written and read at
// the same time. How many lines get through depends on scheduling; only the total at the end is
// fixed.
TEST(MidiMonitorFlood, ASlowReaderLosesLinesButNeverStallsTheAudioThread) {
    UnitRig rig(64);
    auto& flood = rig.Place(new MidiBurst, 10);
    flood.perBlock = 300;
    auto& monitor = rig.Place(new ug_midi_monitor, 1);
    ASSERT_TRUE(ug_base::Connect(flood.plug(0), monitor.plug(0)));
    rig.Start();
    std::atomic<bool> done{false};
    std::atomic<long> read{0};
    std::thread reader([&] {
        std::string line;
        while (!done.load()) {
            if (monitor.TakeLine(line)) {
                // The newline is the last character of each line, so finding it there shows that
                // the line arrived with its end intact.
                EXPECT_EQ(line.back(), '\n');
                ++read;
            }
            // The pause comes after every attempt, even a successful one, which keeps the reader
            // far slower than 300 lines a block.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    rig.RunBlocks(2000);
    done = true;
    // The join must come before the loop that drains the ring below, so that two threads never
    // take lines at once and the count in read is final.
    reader.join();
    EXPECT_GT(read.load(), 0);
    EXPECT_GT(monitor.DroppedLines(), 0u);
    std::string line;
    long rest = 0;
    while (monitor.TakeLine(line)) ++rest;
    // 2000 blocks of 300 messages and the "Sound ON" line make 600001. A line lost without being
    // counted, or delivered twice, would break the sum.
    EXPECT_EQ(read.load() + rest + static_cast<long>(monitor.DroppedLines()), 2000L * 300 + 1);
}

} // namespace
