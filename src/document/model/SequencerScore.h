#pragma once
// What a pattern sequencer plays, as one value that can be handed whole to the audio thread,
// and the bar of timed MIDI messages one of its patterns becomes.

#include <array>
#include <cstdint>

#include "document/model/SequencerDocuments.h"

/// Clock ticks in a quarter note, and in one step (a sixteenth note).
inline constexpr int kTicksPerQuarter = 24;
inline constexpr int kTicksPerStep = 6;
/// Drum rows 1 ... 16; row 0 is the accent.
inline constexpr int kDrumRows = 16;

/// One message of a bar: the ticks since the bar's previous message, and the message packed
/// as status | data1 << 8 | data2 << 16.
struct MidiEvent {
    std::uint32_t deltaTicks = 0;
    std::uint32_t reserved = 0;
    std::uint32_t message = 0;
};

/// One pattern as timed messages. Its room is fixed, large enough for the fullest pattern
/// (every drum row on every step), so filling it never allocates.
class MidiBar {
public:
    static constexpr int kCapacity = kSequencerSteps * (2 * kDrumRows) + 1;
    /// The pattern a bar holds at creation: none.
    static constexpr int kNoPattern = -99;

    /// Empties the bar for pattern `pattern`, with length 0.
    void Clear(int pattern) noexcept;
    /// Appends a message at tick `tick`, which is not before the last one appended.
    void Append(int tick, std::uint32_t message) noexcept;

    int Count() const noexcept { return count_; }
    const MidiEvent& operator[](int index) const noexcept { return events_[static_cast<std::size_t>(index)]; }
    int length = 0;
    int pattern = kNoPattern;

private:
    std::array<MidiEvent, kCapacity> events_{};
    int count_ = 0;
    int lastTick_ = 0;
};

/// Everything a sequencer's engine needs of its module: tempo, song and patterns. The document
/// module writes one whenever it changes and hands it over whole.
struct SequencerScore {
    enum class Kind { kSteps, kDrums };

    Kind kind = Kind::kSteps;
    float tempo = 120.0f;
    bool songMode = false;
    SongList songList{};
    int32_t currentPattern = 0;
    std::array<int32_t, kSequencerPatterns> stepCounts{};
    StepPatterns steps{};
    DrumPatterns drumSteps{};
    /// The MIDI note each drum row plays (index 0, the accent, plays none).
    std::array<std::uint8_t, kDrumRows + 1> drumNotes{};

    /// Fills `bar` with pattern `pattern` (a number beyond the patterns plays the last; a
    /// negative one gives an empty bar of one step).
    void FillBar(int pattern, MidiBar& bar) const noexcept;

private:
    void FillStepBar(int pattern, MidiBar& bar) const noexcept;
    void FillDrumBar(int pattern, MidiBar& bar) const noexcept;
};

/// The engine's side of a pattern sequencer, as its document module uses it.
class SequencerLink {
public:
    /// Hands a new score to the engine, which plays from it at its next tick.
    virtual void PublishScore(const SequencerScore& score) noexcept = 0;
    /// The beat indicator: 100 for the first twelve ticks of every 48 (two quarter notes) of
    /// the bar, else 0.
    virtual int Beat() const noexcept = 0;

protected:
    ~SequencerLink() = default;
};
