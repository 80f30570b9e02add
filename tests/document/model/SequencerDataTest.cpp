// The stored data of the pattern sequencers and the old step sequencer: round trips, the layouts
// of older files, and counts beyond what a sequencer holds or what the file has left.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "document/model/ModuleBodyBytes.h"
#include "document/model/SequencerDocuments.h"

namespace {

/// The sequencer part shared by both pattern sequencers: 16 bytes before version 18, the pattern
/// count, tempo 90, song mode on, the song list 3, 0, -1 and the current pattern (from version
/// 25).
ModuleBodyBytes PatternSequencerBody(int version) {
    ModuleBodyBytes body(version);
    body.ControlBody();
    if (version < 18) body.Raw(std::string(16, 'x'));
    body.Int(32).Float(90.0f).Int(1).Int(3).Int(3).Int(0).Int(-1);
    if (version >= 25) body.Int(7);
    return body;
}

/// Step i of a test pattern: every field different, slides on odd steps.
SequencerStep TestStep(int i) { return {40 + i, 60 + i, 5 + i, 10 + i, i % 2 == 1}; }

/// A step sequencer body whose pattern 0 has three steps and the others none.
Bytes StepSequencerFile(int version) {
    ModuleBodyBytes body = PatternSequencerBody(version);
    body.Int(3);
    for (int i = 0; i < 3; ++i) {
        const SequencerStep step = TestStep(i);
        body.Int(step.note).Int(step.velocity).Int(step.modulation).Int(step.stepReserved);
        if (version >= 23) body.Int(step.slide ? 1 : 0);
        if (version == 14) body.Int(-123);
    }
    for (int p = 1; p < kSequencerPatterns; ++p) body.Int(0);
    return body.bytes();
}

TEST(SequencerData, StepSequencerKeepsEveryStepFieldThroughStoreAndLoad) {
    CStepSeq2 stored;
    stored.tempo = 133.5f;
    stored.songMode = true;
    stored.songList[0] = 4;
    stored.songList[1] = 31;
    stored.songList[2] = -1;
    stored.currentPattern = 9;
    stored.stepCounts[0] = 32;
    stored.stepCounts[7] = 5;
    stored.stepCounts[31] = 1;
    for (int i = 0; i < kSequencerSteps; ++i) stored.steps[0][i] = TestStep(i);
    stored.steps[7][4] = {-1, 127, 99, -7, true};
    stored.steps[31][0] = {0, 1, 2, 3, true};
    const Bytes bytes = StoreBody(stored);

    CStepSeq2 loaded;
    EXPECT_EQ(LoadBody(loaded, bytes, Archive::CurrentFileVersion), 0u);
    EXPECT_EQ(loaded.tempo, 133.5f);
    EXPECT_TRUE(loaded.songMode);
    EXPECT_EQ(loaded.songList, stored.songList);
    EXPECT_EQ(loaded.currentPattern, 9);
    EXPECT_EQ(loaded.stepCounts, stored.stepCounts);
    for (int p : {0, 7, 31}) {
        for (int i = 0; i < stored.stepCounts[p]; ++i) EXPECT_EQ(loaded.steps[p][i], stored.steps[p][i]) << p << ":" << i;
    }
    EXPECT_EQ(StoreBody(loaded), bytes);
}

TEST(SequencerData, OlderStepSequencerLayouts) {
    struct Case {
        int version;
        bool slides;
        bool currentPatternStored;
    };
    for (const Case c : {Case{14, false, false}, Case{17, false, false}, Case{22, false, false},
                         Case{23, true, false}, Case{24, true, false}, Case{25, true, true}}) {
        SCOPED_TRACE(c.version);
        CStepSeq2 seq;
        ASSERT_EQ(LoadBody(seq, StepSequencerFile(c.version), c.version), 0u);
        EXPECT_EQ(seq.tempo, 90.0f);
        EXPECT_TRUE(seq.songMode);
        EXPECT_EQ(seq.songList[1], 0);
        EXPECT_EQ(seq.songList[3], -1);  // beyond the stored three: as constructed
        EXPECT_EQ(seq.currentPattern, c.currentPatternStored ? 7 : 1);
        EXPECT_EQ(seq.stepCounts[0], 3);
        EXPECT_EQ(seq.stepCounts[1], 0);
        for (int i = 0; i < 3; ++i) {
            SequencerStep expected = TestStep(i);
            expected.slide = c.slides && expected.slide;
            EXPECT_EQ(seq.steps[0][i], expected) << i;
        }
        EXPECT_EQ(seq.steps[0][3], SequencerStep{});
    }
}

TEST(SequencerData, DrumPatternStoresOnlyItsSteps) {
    CDrumSeq seq;
    EXPECT_EQ(seq.stepCounts[0], 16);
    EXPECT_EQ(seq.drumSteps[3][4], 6);  // kick and snare on the backbeat
    seq.stepCounts.fill(0);
    const std::size_t empty = StoreBody(seq).size();
    seq.stepCounts[5] = 12;
    for (int i = 0; i < kSequencerSteps; ++i) seq.drumSteps[5][i] = 1000 + i;
    const Bytes bytes = StoreBody(seq);
    EXPECT_EQ(bytes.size(), empty + 12 * sizeof(int32_t));

    CDrumSeq loaded;
    EXPECT_EQ(LoadBody(loaded, bytes, Archive::CurrentFileVersion), 0u);
    EXPECT_EQ(loaded.stepCounts, seq.stepCounts);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(loaded.drumSteps[5][i], 1000 + i);
    EXPECT_EQ(loaded.drumSteps[5][14], CDrumSeq().drumSteps[5][14]);  // not stored: as constructed
    EXPECT_EQ(StoreBody(loaded), bytes);
}

/// Counts beyond what a sequencer holds are read and dropped; what follows them still reads.
TEST(SequencerData, ExcessEntriesAreReadAndDropped) {
    const int v = Archive::CurrentFileVersion;
    ModuleBodyBytes drum(v);
    drum.ControlBody().Int(32).Float(120.0f).Int(0).Int(kSongListLength + 3);
    for (int i = 0; i < kSongListLength + 3; ++i) drum.Int(i < kSongListLength ? i % 32 : 99);
    drum.Int(4);  // current pattern
    drum.Int(kSequencerSteps + 2);
    for (int i = 0; i < kSequencerSteps + 2; ++i) drum.Int(i < kSequencerSteps ? i : -5);
    for (int p = 1; p < kSequencerPatterns; ++p) drum.Int(1).Int(p);

    CDrumSeq seq;
    ASSERT_EQ(LoadBody(seq, drum.bytes(), v), 0u);
    EXPECT_EQ(seq.songList[kSongListLength - 1], (kSongListLength - 1) % 32);
    EXPECT_EQ(seq.currentPattern, 4);
    EXPECT_EQ(seq.stepCounts[0], kSequencerSteps);
    EXPECT_EQ(seq.drumSteps[0][kSequencerSteps - 1], kSequencerSteps - 1);
    EXPECT_EQ(seq.stepCounts[1], 1);
    EXPECT_EQ(seq.drumSteps[31][0], 31);

    // A step sequencer step beyond 32, and a pattern number beyond the held patterns.
    ModuleBodyBytes step(v);
    step.ControlBody().Int(32).Float(120.0f).Int(0).Int(0).Int(45);
    step.Int(kSequencerSteps + 1);
    for (int i = 0; i <= kSequencerSteps; ++i) step.Int(i).Int(1).Int(2).Int(3).Int(i == kSequencerSteps ? 1 : 0);
    for (int p = 1; p < kSequencerPatterns; ++p) step.Int(p == 31 ? 1 : 0);
    step.Int(77).Int(1).Int(2).Int(3).Int(1);

    CStepSeq2 steps;
    ASSERT_EQ(LoadBody(steps, step.bytes(), v), 0u);
    EXPECT_EQ(steps.currentPattern, kSequencerPatterns - 1);
    EXPECT_EQ(steps.stepCounts[0], kSequencerSteps);
    EXPECT_EQ(steps.steps[0][kSequencerSteps - 1].note, kSequencerSteps - 1);
    EXPECT_FALSE(steps.steps[0][kSequencerSteps - 1].slide);
    EXPECT_EQ(steps.steps[31][0], (SequencerStep{77, 1, 3, 2, true}));
}

/// A count that the bytes left cannot hold is refused with the archive's error before anything
/// is sized by it.
TEST(SequencerData, HostileCountsAreRefused) {
    const int v = Archive::CurrentFileVersion;
    const auto songCount = [&](int32_t count) {
        ModuleBodyBytes body(v);
        body.ControlBody().Int(32).Float(120.0f).Int(0).Int(count).Int(1).Int(2);
        return body.bytes();
    };
    const auto stepCount = [&](int32_t count, int version = Archive::CurrentFileVersion) {
        ModuleBodyBytes body = PatternSequencerBody(version);
        body.Int(count).Int(1).Int(2).Int(3).Int(4).Int(0);
        return body.bytes();
    };
    // The refusal comes from the count itself, before anything is read by it.
    struct Case {
        Bytes bytes;
        std::string needed;
        int version = Archive::CurrentFileVersion;
    };
    const Case cases[] = {
        {songCount(INT32_MIN), "needed 8589934592 bytes"},
        {songCount(-1), "needed 17179869180 bytes"},
        {songCount(1000), "needed 4000 bytes"},
        {stepCount(INT32_MIN), "needed 42949672960 bytes"},
        {stepCount(-1), "needed 85899345900 bytes"},
        {stepCount(1000), "needed 20000 bytes"},
        {stepCount(1000, 22), "needed 16000 bytes", 22},  // steps without a slide flag
        {stepCount(1000, 14), "needed 20000 bytes", 14},  // steps with an unused integer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.needed);
        CStepSeq2 seq;
        try {
            LoadBody(seq, c.bytes, c.version);
            ADD_FAILURE() << "no error";
        } catch (const ArchiveException& e) {
            EXPECT_EQ(e.code(), ArchiveError::EndOfFile);
            EXPECT_NE(std::string(e.what()).find(c.needed), std::string::npos) << e.what();
        }
    }
}

TEST(SequencerData, OldStepSequencerKeepsItsLayout) {
    CStepSeq fresh;
    EXPECT_EQ(fresh.stepCounts[0], 8);
    EXPECT_EQ(fresh.stepCounts[1], 0);
    EXPECT_EQ(fresh.songList[0], 1);

    // Version 14: an unused integer after every step, and a 33rd pattern that is dropped.
    const int v = 14;
    ModuleBodyBytes body(v);
    body.ModuleBody().Int(1).Int(2).Int(3).Int(4).Int(kSequencerPatterns + 1).Float(100.0f);
    for (int p = 0; p <= kSequencerPatterns; ++p) {
        body.Int(p == 2 || p == kSequencerPatterns ? 1 : 0);
        if (p == 2 || p == kSequencerPatterns) body.Int(60).Int(90).Int(11).Int(2).Int(0);
    }
    body.Int(1).Int(2).Int(5).Int(-1);
    CStepSeq seq;
    ASSERT_EQ(LoadBody(seq, body.bytes(), v), 0u);
    EXPECT_EQ(seq.panelRect, (ArchiveRect{1, 2, 3, 4}));
    EXPECT_EQ(seq.tempo, 100.0f);
    EXPECT_EQ(seq.stepCounts[0], 0);
    EXPECT_EQ(seq.stepCounts[2], 1);
    EXPECT_EQ(seq.steps[2][0], (SequencerStep{60, 90, 2, 11, false}));
    EXPECT_TRUE(seq.songMode);
    EXPECT_EQ(seq.songList[0], 5);
    EXPECT_EQ(seq.songList[1], -1);

    const Bytes stored = StoreBody(seq);
    CStepSeq again;
    ASSERT_EQ(LoadBody(again, stored, Archive::CurrentFileVersion), 0u);
    EXPECT_EQ(again.stepCounts, seq.stepCounts);
    EXPECT_EQ(again.steps[2][0], seq.steps[2][0]);
    EXPECT_EQ(again.songList, seq.songList);
    EXPECT_EQ(StoreBody(again), stored);
}

}  // namespace
