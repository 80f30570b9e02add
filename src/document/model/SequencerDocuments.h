#pragma once
#include <array>
#include <cstdint>

#include "document/model/CControl.h"
#include "document/model/CUG.h"

// The pattern sequencers' document classes: patterns of steps, a song list that orders them and
// a tempo. The engine plays them; here they are held, read and stored.

/// Patterns a sequencer holds, steps a pattern holds and entries of a song list.
inline constexpr int kSequencerPatterns = 32;
inline constexpr int kSequencerSteps = 32;
inline constexpr int kSongListLength = 100;

using SongList = std::array<int32_t, kSongListLength>;

/// The short names of the drum sequencer's rows: row 0 is the accent, rows 1 ... 16 the drums.
inline constexpr const char* kDrumRowAbbreviations[] = {"AC", "BD", "SD", "LT", "MT", "HT", "RS", "CP", "CB",
                                                        "CR", "RD", "CH", "OH", "HC", "LC", "TB", "CL"};

/// One step of a step sequencer's pattern.
struct SequencerStep {
    /// MIDI note number, or -1 for a step without a note.
    int32_t note = 48;
    int32_t velocity = 100;
    /// Carried and stored; no other use.
    int32_t stepReserved = 1;
    /// Sent as the modulation controller at the step.
    int32_t modulation = 0;
    /// The note is tied into the next step.
    bool slide = false;
    bool operator==(const SequencerStep&) const = default;
};

using StepPatterns = std::array<std::array<SequencerStep, kSequencerSteps>, kSequencerPatterns>;
/// Per pattern and step a bit mask: bit 0 the accent, bit k drum row k (1 ... 16).
using DrumPatterns = std::array<std::array<int32_t, kSequencerSteps>, kSequencerPatterns>;

struct SequencerScore;
class SequencerLink;

/// The base of the drum and step sequencers: tempo, song and which pattern is edited. Its
/// subclasses store the patterns themselves.
class CPattSeq : public CControl {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
    void Serialize(Archive& ar) override;

    CPattSeq();

    /// Beats per minute.
    float tempo = 120.0f;
    /// Patterns play in the order of `songList` instead of the current one repeating.
    bool songMode = false;
    /// Where choosing a pattern in song mode writes it into `songList`, 0 ... 99. Not stored.
    int songEditPosition = 0;
    /// The step the panel edits, 0 ... 31. Not stored.
    int editStep = 0;
    /// Pattern numbers in playing order; -1 ends the list.
    SongList songList;
    /// Steps of each pattern, 0 ... 32.
    std::array<int32_t, kSequencerPatterns> stepCounts;
    /// The pattern being edited, 0 ... 31.
    int32_t currentPattern = 1;

    /// Its unit's side, while an engine runs.
    SequencerLink* sequencerLink = nullptr;
    /// The beat indicator the engine showed last (0 or 100).
    int beat = 0;

    /// Hands the tempo, song and patterns to its unit, if one runs; call after every change.
    void PublishScore() const;
    /// Makes `pattern` the one edited and played (clamped to the patterns held); in song mode
    /// it is also written into the song at the edited position.
    void ChoosePattern(int pattern);
    /// The step the panel edits, in the current pattern; null for a sequencer without steps
    /// of notes.
    virtual SequencerStep* EditedStep() { return nullptr; }
    const SequencerStep* EditedStep() const { return const_cast<CPattSeq*>(this)->EditedStep(); }
    /// Takes the engine's beat indicator.
    void Refresh() override;
    void ForgetUnit() override;

protected:
    /// Writes what the sequencer plays into `score`.
    virtual void FillScore(SequencerScore& score) const;
};

/// The drum sequencer: per step a bit mask of what sounds (bit 0 the accent, bit k drum row k).
class CDrumSeq : public CPattSeq {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
    void Serialize(Archive& ar) override;

    CDrumSeq();

    DrumPatterns drumSteps{};
    /// The MIDI note of each drum row (index 0, the accent, has none). Kept per module, not
    /// stored.
    std::array<std::uint8_t, 17> drumNotes{0, 35, 38, 45, 47, 50, 37, 39, 56, 49, 51, 42, 46, 62, 64, 54, 75};

protected:
    void FillScore(SequencerScore& score) const override;
};

/// The step sequencer: per step a note, its velocity, a modulation value and a slide.
class CStepSeq2 : public CPattSeq {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
    void Serialize(Archive& ar) override;

    StepPatterns steps;

    SequencerStep* EditedStep() override;

protected:
    void FillScore(SequencerScore& score) const override;
};

/// The step sequencer of old files, without slides; kept as read and stored in its own layout.
class CStepSeq : public CUG {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
    void Serialize(Archive& ar) override;

    CStepSeq();

    float tempo = 120.0f;
    bool songMode = false;
    SongList songList;
    ArchiveRect panelRect{10, 10, 100, 100};
    std::array<int32_t, kSequencerPatterns> stepCounts{};
    StepPatterns steps;
};
