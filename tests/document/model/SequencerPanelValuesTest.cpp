// The values a sequencer's panel edits: each lands in the module's data, within its range, and
// every change hands the engine a new score at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/model/SequencerDocuments.h"
#include "document/model/SequencerScore.h"
#include "document/model/parameter_sequencer.h"

namespace {

/// The engine's side, keeping the last score it was handed.
struct ScoreCatcher : SequencerLink {
    // The score is copied because the reference is only known to be good during the call, while
    // the tests read it later.
    void PublishScore(const SequencerScore& score) noexcept override {
        last = std::make_unique<SequencerScore>(score);
        ++handed;
    }
    int Beat() const noexcept override { return 100; }
    std::unique_ptr<SequencerScore> last;
    int handed = 0;
};

// Twelve notes per octave, with C-1 as 0, so A#3 is (3 + 1) * 12 + 10 = 58 and G9 is 127. G#9
// would be 128, past the last MIDI note, and gives -1 like text that does not parse. Letters are
// read in either case, and nothing may follow the octave.
TEST(SequencerPanelValues, NoteNamesReadAsMidiNotes) {
    const struct {
        const char* name;
        int note;
    } cases[] = {{"C4", 60}, {"a4", 69}, {"A#3", 58}, {"C-1", 0}, {"G9", 127},
                 {"G#9", -1}, {"H2", -1}, {"E#", -1}, {"", -1}, {"C4x", -1}};
    for (const auto& c : cases) EXPECT_EQ(parameter_sequencer::NoteNumber(c.name), c.note) << c.name;
    // Names written by NoteName must read back as the same note, at both ends of the range too.
    for (int note : {0, 58, 60, 127}) {
        EXPECT_EQ(parameter_sequencer::NoteNumber(parameter_sequencer::NoteName(note)), note);
    }
}

TEST(SequencerPanelValues, StepValuesEditTheChosenStepAndReachTheEngine) {
    CStepSeq2 sequencer;
    ScoreCatcher engine;
    sequencer.sequencerLink = &engine;
    // Each write goes through a new parameter_sequencer, so the chosen pattern and step have to be
    // kept by the sequencer itself. That is why the pattern and step number are set first: the
    // note, velocity and slide land wherever those two point.
    const auto set = [&](parameter_sequencer::Which which, const std::string& text) {
        parameter_sequencer(sequencer, which).SetValueText(text);
    };
    set(parameter_sequencer::kPattern, "3");
    set(parameter_sequencer::kStepNumber, "5");
    set(parameter_sequencer::kNote, "D#2");
    set(parameter_sequencer::kVelocity, "300");
    set(parameter_sequencer::kSlide, "1");
    set(parameter_sequencer::kStepCount, "0");
    set(parameter_sequencer::kTempo, "480");
    // Held by reference, so the last check below sees the step as it is after the rejected writes.
    const SequencerStep& step = sequencer.steps[3][5];
    // D#2 is (2 + 1) * 12 + 3 = 39.
    EXPECT_EQ(step.note, 39);
    EXPECT_EQ(step.velocity, 127) << "kept in range";
    EXPECT_TRUE(step.slide);
    EXPECT_EQ(sequencer.stepCounts[3], 1) << "a pattern keeps at least one step";
    EXPECT_EQ(parameter_sequencer(sequencer, parameter_sequencer::kTempo).ValueText(), "300.0");
    EXPECT_EQ(parameter_sequencer(sequencer, parameter_sequencer::kNote).ValueText(), "D#2");
    ASSERT_NE(engine.last, nullptr);
    // Seven writes give seven scores: choosing a pattern or step counts, and so does a value that
    // was pulled into range.
    EXPECT_EQ(engine.handed, 7);
    EXPECT_EQ(engine.last->tempo, 300.0f);
    EXPECT_EQ(engine.last->steps[3][5].note, 39);
    EXPECT_EQ(engine.last->currentPattern, 3);

    set(parameter_sequencer::kNote, "not a note");
    set(parameter_sequencer::kVelocity, "loud");
    // A number out of range is clamped and published, but text that cannot be read leaves both the
    // step and the engine alone.
    EXPECT_EQ(engine.handed, 7) << "text that is no value changes nothing";
    EXPECT_EQ(step.note, 39);
}

// The bar picks the entry of songList, and in song mode a pattern choice is stored there: bar 2
// and pattern 7 give songList[2] = 7. This test links no engine, so the writes also have to work
// without one.
TEST(SequencerPanelValues, InSongModeChoosingAPatternWritesTheSong) {
    CDrumSeq sequencer;
    parameter_sequencer(sequencer, parameter_sequencer::kPattern).SetValueText("4");
    EXPECT_EQ(sequencer.songList[0], 1) << "pattern mode leaves the song alone";
    parameter_sequencer(sequencer, parameter_sequencer::kMode).SetValueText("1");
    parameter_sequencer(sequencer, parameter_sequencer::kBar).SetValueText("2");
    parameter_sequencer(sequencer, parameter_sequencer::kPattern).SetValueText("7");
    parameter_sequencer(sequencer, parameter_sequencer::kBar).SetValueText("3");
    parameter_sequencer(sequencer, parameter_sequencer::kPattern).SetValueText("-1");
    EXPECT_EQ(sequencer.songList[2], 7);
    EXPECT_EQ(sequencer.songList[3], -1) << "the end of the song";
    // The -1 is valid as a song entry but not as a pattern index, so the edited pattern becomes 0
    // instead.
    EXPECT_EQ(sequencer.currentPattern, 0) << "the edited pattern stays one that exists";
    EXPECT_EQ(parameter_sequencer(sequencer, parameter_sequencer::kNote).ValueText(), "") << "no steps of notes";
    EXPECT_FALSE(parameter_sequencer(sequencer, parameter_sequencer::kBeat).IsEditable());
}

} // namespace
