#include "document/model/SequencerDocuments.h"

#include <algorithm>
#include <memory>

#include "document/model/SequencerScore.h"

const ArchiveClass CPattSeq::archiveClass = ArchiveClass::Of<CPattSeq, CControl>("CPattSeq", 1);
const ArchiveClass CDrumSeq::archiveClass = ArchiveClass::Of<CDrumSeq, CPattSeq>("CDrumSeq", 1);
const ArchiveClass CStepSeq2::archiveClass = ArchiveClass::Of<CStepSeq2, CPattSeq>("CStepSeq2", 1);
const ArchiveClass CStepSeq::archiveClass = ArchiveClass::Of<CStepSeq, CUG>("CStepSeq", 1);

namespace {

constexpr uint64_t kIntBytes = sizeof(int32_t);

SongList NewSongList() {
    SongList list;
    list.fill(-1);
    list[0] = 1;
    return list;
}

/// A count of items followed by the items; what lies beyond the `held` items is read and
/// dropped. `item(i)` reads or writes item i (only below `held`), `skip()` passes over one.
/// Storing writes `storedCount`, kept within 0 ... `held`. Answers the number of items held.
template <class Item, class SkipItem>
uint32_t IoCountedItems(Archive& ar, int32_t storedCount, uint32_t held, uint64_t itemBytes, Item item,
                        SkipItem skip) {
    uint32_t count = 0;
    if (ar.IsStoring()) {
        count = static_cast<uint32_t>(std::clamp<int64_t>(storedCount, 0, held));
        ar.WriteUInt(count);
    } else {
        count = ar.ReadIntCount(itemBytes);
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (i < held) {
            item(i);
        } else {
            skip();
        }
    }
    return std::min(count, held);
}

void SkipInts(Archive& ar, uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) ar.ReadInt();
}

/// The song list: its length (100 when storing), then its entries; entries beyond 100 are
/// dropped, entries a shorter list leaves out keep their values.
void IoSongList(Archive& ar, SongList& list) {
    IoCountedItems(ar, kSongListLength, kSongListLength, kIntBytes, [&](uint32_t i) { ar.Io(list[i]); },
                   [&] { ar.ReadInt(); });
}

/// Bytes one stored step record takes: four integers, a slide flag from version 23 on and an
/// unused integer in files of version 14.
uint64_t StepBytes(const Archive& ar, bool withSlide) {
    const int version = ar.FileVersion();
    return 4 * kIntBytes + (withSlide && version >= 23 ? kIntBytes : 0) + (version == 14 ? kIntBytes : 0);
}

void IoStep(Archive& ar, SequencerStep& step, bool withSlide) {
    ar.Io(step.note);
    ar.Io(step.velocity);
    ar.Io(step.modulation);
    ar.Io(step.stepReserved);
    if (withSlide && (ar.IsStoring() || ar.FileVersion() >= 23)) ar.IoIntFlag(step.slide);
    if (ar.IsLoading() && ar.FileVersion() == 14) ar.ReadInt();
}

/// Pattern p's step count, then its steps; a count beyond the steps a pattern holds is kept as
/// the number held.
void IoPatternSteps(Archive& ar, int32_t& stepCount, std::array<SequencerStep, kSequencerSteps>& pattern,
                    bool withSlide) {
    const uint64_t stepBytes = StepBytes(ar, withSlide);
    stepCount = static_cast<int32_t>(IoCountedItems(
        ar, stepCount, kSequencerSteps, stepBytes, [&](uint32_t i) { IoStep(ar, pattern[i], withSlide); },
        [&] { SkipInts(ar, stepBytes / kIntBytes); }));
}

}  // namespace

CPattSeq::CPattSeq() : CControl(kDoubles, 0), songList(NewSongList()) { stepCounts.fill(16); }

void CPattSeq::Serialize(Archive& ar) {
    CControl::Serialize(ar);
    if (ar.IsLoading() && ar.FileVersion() < 18) ar.ReadBlock(16);
    // The number of patterns: always 32 here, so what a file says is passed over.
    int32_t patterns = kSequencerPatterns;
    ar.Io(patterns);
    ar.Io(tempo);
    ar.IoIntFlag(songMode);
    IoSongList(ar, songList);
    if (ar.IsStoring() || ar.FileVersion() >= 25) {
        ar.Io(currentPattern);
        if (ar.IsLoading()) currentPattern = std::clamp(currentPattern, 0, kSequencerPatterns - 1);
    }
}

CDrumSeq::CDrumSeq() {
    // Kick on the downbeats, kick and snare on the backbeats, open hi-hat off the beat.
    constexpr int32_t kick = 1 << 1, snare = 1 << 2, openHiHat = 1 << 12;
    for (auto& pattern : drumSteps) {
        for (int step : {0, 8}) pattern[step] = kick;
        for (int step : {4, 12}) pattern[step] = kick | snare;
        for (int step : {2, 6, 10, 14}) pattern[step] = openHiHat;
    }
}

void CDrumSeq::Serialize(Archive& ar) {
    CPattSeq::Serialize(ar);
    for (int p = 0; p < kSequencerPatterns; ++p) {
        stepCounts[p] = static_cast<int32_t>(IoCountedItems(
            ar, stepCounts[p], kSequencerSteps, kIntBytes, [&](uint32_t i) { ar.Io(drumSteps[p][i]); },
            [&] { ar.ReadInt(); }));
    }
}

void CStepSeq2::Serialize(Archive& ar) {
    CPattSeq::Serialize(ar);
    for (int p = 0; p < kSequencerPatterns; ++p) IoPatternSteps(ar, stepCounts[p], steps[p], true);
}

CStepSeq::CStepSeq() : songList(NewSongList()) { stepCounts[0] = 8; }

void CStepSeq::Serialize(Archive& ar) {
    CUG::Serialize(ar);
    ar.Io(panelRect);
    uint32_t patterns = kSequencerPatterns;
    if (ar.IsStoring()) {
        ar.WriteUInt(patterns);
    } else {
        // Each stored pattern takes at least its step count.
        patterns = ar.ReadIntCount(kIntBytes);
    }
    ar.Io(tempo);
    for (uint32_t p = 0; p < patterns; ++p) {
        if (p < kSequencerPatterns) {
            IoPatternSteps(ar, stepCounts[p], steps[p], false);
        } else {
            int32_t droppedCount = 0;
            std::array<SequencerStep, kSequencerSteps> dropped;
            IoPatternSteps(ar, droppedCount, dropped, false);
        }
    }
    ar.IoIntFlag(songMode);
    IoSongList(ar, songList);
}

void CPattSeq::PublishScore() const {
    if (sequencerLink == nullptr) return;
    // A score is large: it is built off the stack.
    auto score = std::make_unique<SequencerScore>();
    FillScore(*score);
    sequencerLink->PublishScore(*score);
}

void CPattSeq::ChoosePattern(int pattern) {
    // The song list takes -1 (its end) too; the edited pattern is always one of those held.
    if (songMode) songList[static_cast<std::size_t>(std::clamp(songEditPosition, 0, kSongListLength - 1))] =
        std::clamp(pattern, -1, kSequencerPatterns - 1);
    currentPattern = std::clamp(pattern, 0, kSequencerPatterns - 1);
}

void CPattSeq::FillScore(SequencerScore& score) const {
    score.tempo = tempo;
    score.songMode = songMode;
    score.songList = songList;
    score.currentPattern = currentPattern;
    score.stepCounts = stepCounts;
}

void CPattSeq::Refresh() {
    if (sequencerLink) beat = sequencerLink->Beat();
}

void CPattSeq::ForgetUnit() {
    CControl::ForgetUnit();
    sequencerLink = nullptr;
}

void CDrumSeq::FillScore(SequencerScore& score) const {
    CPattSeq::FillScore(score);
    score.kind = SequencerScore::Kind::kDrums;
    score.drumSteps = drumSteps;
    score.drumNotes = drumNotes;
}

SequencerStep* CStepSeq2::EditedStep() {
    return &steps[static_cast<std::size_t>(std::clamp(currentPattern, 0, kSequencerPatterns - 1))]
                 [static_cast<std::size_t>(std::clamp(editStep, 0, kSequencerSteps - 1))];
}

void CStepSeq2::FillScore(SequencerScore& score) const {
    CPattSeq::FillScore(score);
    score.kind = SequencerScore::Kind::kSteps;
    score.steps = steps;
}
