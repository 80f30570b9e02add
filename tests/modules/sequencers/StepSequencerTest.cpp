// The pattern sequencers: the bars their patterns become, and the engine that plays them at
// its own tempo or from an external clock, with transposition and song order.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "document/model/SequencerScore.h"
#include "modules/sequencers/ug_step_sequencer.h"
#include "support/MidiProbes.h"
#include "support/UnitRig.h"

namespace {

/// A message at an absolute tick (or sample): time, status, data 1, data 2.
using Timed = std::tuple<int, int, int, int>;

// Turns the relative ticks of a bar into absolute ones by adding them up, so events on the same
// tick carry a delta of 0. The status sits in the lowest byte of the message: 0x643C90 becomes
// 0x90, 60, 100.
std::vector<Timed> Unpacked(const MidiBar& bar) {
    std::vector<Timed> list;
    int tick = 0;
    for (int i = 0; i < bar.Count(); ++i) {
        tick += static_cast<int>(bar[i].deltaTicks);
        const std::uint32_t m = bar[i].message;
        list.emplace_back(tick, m & 0xFF, m >> 8 & 0xFF, m >> 16 & 0xFF);
    }
    return list;
}

// The 100 comes back as the last data byte of both the note-on and the note-off in the expected
// lists.
SequencerStep Note(int note, bool slide = false, int modulation = 0) { return {note, 100, 1, modulation, slide}; }
// A note of -1 makes the step silent. Its modulation is 0, so a rest after a modulated step also
// sends controller 1 back to 0.
const SequencerStep kRest{-1, 100, 1, 0, false};

// Fills a single pattern and leaves the rest of the score at its defaults. Pattern and step count
// index the arrays directly, so the caller must keep both within their sizes.
SequencerScore StepScore(int pattern, std::vector<SequencerStep> steps) {
    SequencerScore score;
    score.currentPattern = pattern;
    score.stepCounts[static_cast<std::size_t>(pattern)] = static_cast<int32_t>(steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) score.steps[static_cast<std::size_t>(pattern)][i] = steps[i];
    return score;
}

// A step is 6 ticks, so step n starts at tick 6n. The lists are compared in order, which also
// fixes the order of events that share a tick, such as the new note-on before the old note-off in
// a slide.
TEST(SequencerBar, StepPatternsBecomeTimedNotes) {
    struct Case {
        const char* name;
        std::vector<SequencerStep> steps;
        std::vector<Timed> expected;
        // In ticks: usually steps times 6, but a note still held at the end stretches it. Two
        // steps give 12, and the slide on the last one puts the note-off at 13 and the length at
        // 13.
        int length;
    };
    const std::vector<Case> cases = {
        {"a plain note ends a tick before the next step",
         {Note(60), Note(62)},
         {{0, 0xB0, 1, 0}, {0, 0x90, 60, 100}, {5, 0x80, 60, 100}, {6, 0x90, 62, 100}, {11, 0x80, 62, 100}},
         12},
        {"a slide into the same note holds one long note",
         {Note(60, true), Note(60)},
         {{0, 0xB0, 1, 0}, {0, 0x90, 60, 100}, {11, 0x80, 60, 100}},
         12},
        {"a slide into another note starts it before the held one ends",
         {Note(60, true), Note(64)},
         {{0, 0xB0, 1, 0}, {0, 0x90, 60, 100}, {6, 0x90, 64, 100}, {6, 0x80, 60, 100}, {11, 0x80, 64, 100}},
         12},
        {"a rest ends a held note; modulation is sent when it changes",
         {Note(60, true, 5), Note(60, true, 5), kRest},
         {{0, 0xB0, 1, 5}, {0, 0x90, 60, 100}, {12, 0xB0, 1, 0}, {12, 0x80, 60, 100}},
         18},
        {"a note held past the last step ends one tick after the bar",
         {Note(60), Note(67, true)},
         {{0, 0xB0, 1, 0}, {0, 0x90, 60, 100}, {5, 0x80, 60, 100}, {6, 0x90, 67, 100}, {13, 0x80, 67, 100}},
         13},
        {"a pattern without steps is a bar of no length", {}, {}, 0},
    };
    for (const Case& c : cases) {
        MidiBar bar;
        StepScore(3, c.steps).FillBar(3, bar);
        EXPECT_EQ(Unpacked(bar), c.expected) << c.name;
        EXPECT_EQ(bar.length, c.length) << c.name;
        EXPECT_EQ(bar.pattern, 3) << c.name;
    }
}

// Bit 0 of a drum step is the accent, which raises the velocity from 90 to 110 and sounds no note.
// Bit n, from 1 to 16, sounds drumNotes[n], so bit 16 gives note 75.
TEST(SequencerBar, DrumStepsSoundTheirRowsForOneTick) {
    SequencerScore score;
    score.kind = SequencerScore::Kind::kDrums;
    score.drumNotes = {0, 35, 38, 45, 47, 50, 37, 39, 56, 49, 51, 42, 46, 62, 64, 54, 75};
    score.stepCounts[2] = 3;
    score.drumSteps[2][0] = 1 | 1 << 1 | 1 << 2; // accent, kick, snare
    // 0xFFFE0000 sets bits 17 to 31, which must add no notes. The step has index 2, so it starts
    // at tick 12, and without bit 0 it plays at velocity 90.
    score.drumSteps[2][2] = 1 << 16 | static_cast<int32_t>(0xFFFE0000u); // claves; bits above 16 are not read
    MidiBar bar;
    score.FillBar(2, bar);
    EXPECT_EQ(Unpacked(bar), (std::vector<Timed>{{0, 0x90, 35, 110},
                                                 {0, 0x90, 38, 110},
                                                 {1, 0x80, 35, 110},
                                                 {1, 0x80, 38, 110},
                                                 {12, 0x90, 75, 90},
                                                 {13, 0x80, 75, 90}}));
    EXPECT_EQ(bar.length, 18);

    // The bar still holds the six events from above, so this also checks that FillBar drops
    // earlier content.
    score.stepCounts[2] = 0;
    score.FillBar(2, bar);
    EXPECT_EQ(bar.Count(), 0);
    EXPECT_EQ(bar.length, 6) << "a drum pattern without steps still lasts a step";
}

TEST(SequencerBar, PatternNumbersOutsideThePatternsAreSafe) {
    // 31 is the highest pattern number, the one that 99 has to fall back to. Its note 70 shows
    // which pattern was read.
    SequencerScore score = StepScore(31, {Note(70)});
    MidiBar bar;
    score.FillBar(-1, bar);
    EXPECT_EQ(bar.Count(), 0);
    EXPECT_EQ(bar.length, 6) << "no pattern: an empty step";
    score.FillBar(99, bar);
    // Event 0 is the modulation message that opens a step bar, so the note-on is event 1. at()
    // throws if the bar is too short, where [] would read past its end.
    EXPECT_EQ(Unpacked(bar).at(1), Timed(0, 0x90, 70, 100)) << "beyond the patterns: the last one";
    // A count above the steps a pattern can hold must be cut to kSequencerSteps, or the steps
    // would be read past their array.
    score.stepCounts[31] = 1000; // only a damaged score holds this
    score.FillBar(31, bar);
    EXPECT_EQ(bar.length, kSequencerSteps * kTicksPerStep);
}

/// A sequencer of a registered type between a MIDI source and a sink, at 48 kHz.
struct SequencerRig : UnitRig {
    // Wires source, sequencer and sink, then sets the sync and hands over the score, so both are
    // in place before a test calls Start. Sync "0" runs on the internal tempo, "1" on incoming
    // MIDI clocks.
    SequencerRig(const std::string& type, const SequencerScore& score, const char* sync = "0")
        : UnitRig(64, 48000.0f) {
        // The cast to a reference throws if the registered type is not built on ug_step_sequencer.
        // Both the step and the drum sequencer pass through here.
        sequencer = &dynamic_cast<ug_step_sequencer&>(PlaceType(type, 3));
        feed = &Add<MidiSource>(4);
        sink = &Add<MidiSink>(1);
        ug_base::Connect(feed->plug(0), sequencer->plug(ug_step_sequencer::kMidiIn));
        ug_base::Connect(sequencer->plug(ug_step_sequencer::kMidiOut), sink->plug(0));
        sequencer->plug(ug_step_sequencer::kSync)->SetValueFromString(sync);
        sequencer->PublishScore(score);
    }
    /// Sends a message into "MIDI In" at sample `time` (in the block about to run).
    void Feed(int time, int status, int d1 = 0, int d2 = 0) {
        // The time is absolute and may lie several blocks ahead: the clock tests queue messages up
        // to sample 280 and then run four blocks. The tests feed in rising time order.
        feed->out.Write(static_cast<std::uint32_t>(time), UMidiMessage::Pack(status, d1, d2));
        feed->plug(0)->WakeReceivers();
    }
    // The division rounds down and the 1 adds the block that holds `sample`, so events on that
    // very sample are included. From 2560 to 11000 it is 8440 / 64 + 1 = 132 blocks, ending at
    // 11008.
    void RunUntil(int sample) { RunBlocks((sample - static_cast<int>(master.Now())) / BlockLength() + 1); }
    /// What reached the sink, clocks left out unless asked for.
    std::vector<Timed> Received(bool clocks = false) const {
        std::vector<Timed> list;
        for (const UMidiMessage& m : sink->received) {
            // Only the clock 0xF8 is left out. Start, continue and stop stay in the list.
            if (m.Status() == 0xF8 && !clocks) continue;
            list.emplace_back(m.time, m.Status(), m.message >> 8 & 0xFF, m.message >> 16 & 0xFF);
        }
        return list;
    }
    /// The note-ons received, as (sample, note).
    std::vector<std::pair<int, int>> NoteOns() const {
        std::vector<std::pair<int, int>> list;
        for (const auto& [time, status, note, velocity] : Received()) {
            // The mask removes the channel. Velocity is not looked at, so a note-on with velocity
            // 0 would be listed too.
            if ((status & 0xF0) == 0x90) list.emplace_back(time, note);
        }
        return list;
    }

    ug_step_sequencer* sequencer;
    MidiSource* feed;
    MidiSink* sink;
};

TEST(StepSequencer, TicksFollowTheTempoAndABarRepeats) {
    std::vector<SequencerStep> steps(16, kRest);
    steps[0] = Note(60);
    SequencerScore score = StepScore(1, steps);
    // 48000 * 60 / (120 * 24) = 1000 samples, with 24 ticks to the beat.
    score.tempo = 120.0f; // a tick every 1000 samples at 48 kHz; 16 steps are 96 ticks
    SequencerRig rig("Step Sequencer", score);
    rig.Start();
    rig.RunUntil(96000);
    const auto received = rig.Received(true);
    ASSERT_GE(received.size(), 3u);
    EXPECT_EQ(received[0], Timed(0, 0xFA, 0, 0)) << "internal sync starts with MIDI Start";
    int clocks = 0;
    for (const auto& [time, status, d1, d2] : received) {
        if (status == 0xF8) {
            EXPECT_EQ(time, 1000 * clocks++);
        }
    }
    // Ticks 0 to 96, as RunUntil includes sample 96000, where the second bar begins.
    EXPECT_EQ(clocks, 97);
    // The note-off comes at tick 5, sample 5000. The modulation is sent again at the start of the
    // second bar although its value has not changed.
    EXPECT_EQ(rig.Received(), (std::vector<Timed>{{0, 0xFA, 0, 0},
                                                  {0, 0xB0, 1, 0},
                                                  {0, 0x90, 60, 100},
                                                  {5000, 0x80, 60, 100},
                                                  {96000, 0xB0, 1, 0},
                                                  {96000, 0x90, 60, 100}}));
}

TEST(StepSequencer, ANoteEndsWithTheTranspositionItStartedWith) {
    std::vector<SequencerStep> steps(2, Note(60));
    SequencerScore score = StepScore(0, steps);
    score.tempo = 120.0f;
    SequencerRig rig("Step Sequencer", score, "0");
    // The channel counts from 0 here: "2" puts the notes on 0x92, and 0x93 is a different channel.
    rig.sequencer->plug(ug_step_sequencer::kChannel)->SetValueFromString("2");
    rig.Start();
    rig.RunBlocks(40);                // to sample 2560, while the first note sounds
    // Transposition is measured from note 60, so 72 means 12 up. The note that already sounds must
    // still be ended as 60 at sample 5000, or it would hang in the receiver.
    rig.Feed(2600, 0x92, 72, 100);    // an octave up from now on
    rig.Feed(2700, 0x92, 40, 0);      // a note-on without velocity is a release: no change
    rig.Feed(2800, 0x93, 48, 100);    // another channel: not heard
    rig.RunUntil(11000);
    std::vector<Timed> notes;
    for (const Timed& m : rig.Received()) {
        // The mask 0xE0 turns both 0x8n and 0x9n into 0x80, so it keeps note-offs and note-ons of
        // every channel and drops the modulation and MIDI Start.
        if ((std::get<1>(m) & 0xE0) == 0x80) notes.push_back(m);
    }
    EXPECT_EQ(notes, (std::vector<Timed>{{0, 0x92, 60, 100},
                                         {5000, 0x82, 60, 100},
                                         {6000, 0x92, 72, 100},
                                         {11000, 0x82, 72, 100}}));
}

TEST(StepSequencer, ASongPlaysItsEntriesThenTheCurrentPattern) {
    SequencerScore score;
    score.tempo = 120.0f;
    score.songMode = true;
    score.currentPattern = 7;
    // Every entry not set below is -1, so entry 4 ends the song.
    score.songList.fill(-1);
    score.songList[0] = 9; // the first entry is never played
    score.songList[1] = 3;
    score.songList[2] = 4; // no steps: a bar of no length, over after a tick
    score.songList[3] = 5;
    // Pattern 9 gets a note of its own so that playing entry 0 by mistake would show up as a 90 in
    // the list.
    for (auto [pattern, note] : {std::pair{3, 40}, {5, 50}, {7, 70}, {9, 90}}) {
        score.stepCounts[static_cast<std::size_t>(pattern)] = 1;
        score.steps[static_cast<std::size_t>(pattern)][0] = Note(note);
    }
    SequencerRig rig("Step Sequencer", score);
    rig.Start();
    rig.RunUntil(31000);
    // Pattern 3 (6 ticks), pattern 4 (one tick), pattern 5, the -1 entry (an empty step), then
    // pattern 7 over and over.
    EXPECT_EQ(rig.NoteOns(), (std::vector<std::pair<int, int>>{{0, 40}, {7000, 50}, {19000, 70}, {25000, 70}, {31000, 70}}));
}

TEST(StepSequencer, ASongWithoutAnEndPlaysItsLastEntryThenTheCurrentPattern) {
    SequencerScore score;
    score.tempo = 300.0f; // a tick every 400 samples at 48 kHz: a one-step bar is 2400
    score.songMode = true;
    score.currentPattern = 7;
    // No entry is -1, so only the end of the list can end the song. Entry 0 is skipped, which
    // leaves entries 1 to 99 as bars 0 to 98.
    score.songList.fill(3);
    for (auto [pattern, note] : {std::pair{3, 40}, {7, 70}}) {
        score.stepCounts[static_cast<std::size_t>(pattern)] = 1;
        score.steps[static_cast<std::size_t>(pattern)][0] = Note(note);
    }
    SequencerRig rig("Step Sequencer", score);
    rig.Start();
    rig.RunUntil(101 * 2400);
    const auto notes = rig.NoteOns();
    // Bars 0 to 101 each start one note, the last exactly on the sample that RunUntil includes.
    // The ASSERT guards the indexing below.
    ASSERT_EQ(notes.size(), 102u);
    EXPECT_EQ(notes[98], std::pair(98 * 2400, 40)) << "the song's last entry, 99";
    EXPECT_EQ(notes[99], std::pair(99 * 2400, 70)) << "then the current pattern";
    EXPECT_EQ(notes[101], std::pair(101 * 2400, 70));
}

TEST(StepSequencer, ATempoThatIsNoNumberPlaysAtTheSlowestTempo) {
    SequencerScore score = StepScore(0, {Note(60)});
    // Every ordered comparison with NaN is false, so a plain range check can let it through. The
    // engine must still arrive at a finite tick length.
    score.tempo = std::numeric_limits<float>::quiet_NaN();
    SequencerRig rig("Step Sequencer", score);
    rig.Start();
    rig.RunUntil(240000);
    std::vector<int> clocks;
    for (const auto& [time, status, d1, d2] : rig.Received(true)) {
        if (status == 0xF8) clocks.push_back(time);
    }
    EXPECT_EQ(clocks, (std::vector<int>{0, 120000, 240000})) << "1 bpm: 48000 / 0.4 samples a tick";
}

TEST(StepSequencer, AnExternalClockDrivesItBetweenStartAndStop) {
    std::vector<SequencerStep> steps(4, kRest);
    steps[0] = Note(60);
    // The score keeps the step note 60 next to the drum row. Only 35 may sound, which shows that
    // the kind decides which of the two is read.
    SequencerRig rig("Drum Sequencer", [&] {
        SequencerScore score = StepScore(0, steps);
        score.kind = SequencerScore::Kind::kDrums;
        score.stepCounts[0] = 4;
        score.drumSteps[0][0] = 1 << 1; // kick
        score.drumNotes[1] = 35;
        return score;
    }(), "1");
    rig.Start();
    rig.Feed(10, 0xF8);               // before the start: ignored
    rig.RunBlocks(1);
    rig.Feed(100, 0xFA);
    for (int t = 110; t < 200; t += 10) rig.Feed(t, 0xF8);  // ticks 0 ... 8
    rig.Feed(201, 0x90, 67, 100);     // transposes what starts from now on
    rig.Feed(202, 0xF8);              // tick 9
    rig.Feed(250, 0xFC);
    rig.Feed(260, 0xF8);              // after the stop: ignored
    // Continue resumes at tick 10. A restart from tick 0 would sound the kick again at sample 280.
    rig.Feed(270, 0xFB);
    rig.Feed(280, 0xF8);              // tick 10
    rig.RunBlocks(4);
    // Start, stop, continue and the clocks that count are passed on, each clock ahead of the notes
    // it triggers. The incoming note-on 67 is used for transposition and not passed on.
    EXPECT_EQ(rig.Received(true), (std::vector<Timed>{{100, 0xFA, 0, 0},
                                                      {110, 0xF8, 0, 0},
                                                      {110, 0x90, 35, 90},
                                                      {120, 0xF8, 0, 0},
                                                      {120, 0x80, 35, 90},
                                                      {130, 0xF8, 0, 0},
                                                      {140, 0xF8, 0, 0},
                                                      {150, 0xF8, 0, 0},
                                                      {160, 0xF8, 0, 0},
                                                      {170, 0xF8, 0, 0},
                                                      {180, 0xF8, 0, 0},
                                                      {190, 0xF8, 0, 0},
                                                      {202, 0xF8, 0, 0},
                                                      {250, 0xFC, 0, 0},
                                                      {270, 0xFB, 0, 0},
                                                      {280, 0xF8, 0, 0}}));
}

TEST(StepSequencer, StopEndsTheNotesThatSound) {
    SequencerRig rig("Step Sequencer", StepScore(0, {Note(60), Note(62)}), "1");
    rig.Start();
    rig.Feed(100, 0xFA);
    rig.Feed(110, 0xF8);
    // Transposes by 12 while 60 sounds, so the stop has to release 60 and not 72.
    rig.Feed(120, 0x90, 72, 100);
    rig.Feed(130, 0xFC);
    for (int t = 140; t < 200; t += 10) rig.Feed(t, 0xF8); // stopped: no ticks, no late note-off
    rig.RunBlocks(4);
    // The note-off sent by a stop has velocity 0, unlike the 100 of one that is part of the bar.
    EXPECT_EQ(rig.Received(), (std::vector<Timed>{{100, 0xFA, 0, 0},
                                                  {110, 0xB0, 1, 0},
                                                  {110, 0x90, 60, 100},
                                                  {130, 0xFC, 0, 0},
                                                  {130, 0x80, 60, 0}}));
}

TEST(StepSequencerEdits, ScoresHandedOverWhilePlayingAreNeverTorn) {
    // Every score has one note on all its steps; a bar that mixed two scores would mix notes.
    auto uniform = [](int note) {
        // Without slides each of the four steps starts its own note, so a bar gives four note-ons
        // to compare.
        SequencerScore score = StepScore(0, std::vector<SequencerStep>(4, Note(note)));
        score.tempo = 300.0f;
        return score;
    };
    SequencerRig rig("Step Sequencer", uniform(30));
    rig.Start();
    std::atomic<bool> done{false};
    std::atomic<int> published{0};
    std::thread editor([&] {
        // Runs through 31 to 90 and round again, so two scores in a row never share a note. The
        // initial 30 is not used again.
        for (int note = 31; !done.load(); note = note == 90 ? 31 : note + 1) {
            rig.sequencer->PublishScore(uniform(note));
            // Counted after the hand-over, so a higher count proves that a new score has been
            // published.
            published.fetch_add(1);
        }
    });
    // A bar is 4 steps of 6 ticks at 400 samples a tick: 9600 samples, 150 blocks. Between
    // bars the editor is given the time to hand over at least one more score.
    constexpr int kBars = 300;
    for (int bar = 0; bar < kBars; ++bar) {
        // Read before the blocks run, so a score published while the bar plays also ends the wait
        // below.
        const int before = published.load();
        rig.RunBlocks(150);
        while (published.load() == before) std::this_thread::yield();
    }
    done = true;
    // The thread uses the rig and must have ended before the rig goes. Joining ahead of the ASSERT
    // matters too, since its early return would otherwise destroy a running thread, which
    // terminates the program.
    editor.join();
    const auto notes = rig.NoteOns();
    ASSERT_GE(notes.size(), 4u * kBars);
    int changes = 0;
    for (std::size_t i = 1; i < notes.size(); ++i) {
        // Dividing by the 9600 samples of a bar gives its number: the notes at 0, 2400, 4800 and
        // 7200 are all in bar 0, and the one at 9600 opens bar 1.
        const bool sameBar = notes[i].first / 9600 == notes[i - 1].first / 9600;
        if (sameBar) {
            EXPECT_EQ(notes[i].second, notes[i - 1].second) << "at sample " << notes[i].first;
        }
        changes += notes[i].second != notes[i - 1].second;
    }
    // Not every bar line has to bring a change, because the editor may have come round to the same
    // note after 60 scores. More than 150 changes among 300 bars is enough.
    EXPECT_GT(changes, kBars / 2) << "the edits reached the engine";
}

} // namespace
