#pragma once
// The engine of the step and drum sequencers: plays the bars of its module's patterns as MIDI,
// at its own tempo or following an external MIDI clock.

#include <array>
#include <atomic>
#include <cstdint>

#include "document/model/SequencerScore.h"
#include "engine/core/TripleBuffer.h"
#include "engine/midi/midi_output.h"
#include "modules/midi/ug_midi_device.h"

/// Sends the notes of its patterns, one bar after another, with MIDI clock, start and stop on
/// "MIDI Out". The bars are made from the newest score its document module handed over, so an
/// edit on another thread never changes what a tick is reading. A note-on on "MIDI In"
/// transposes what follows (note 60 plays as written); a note keeps the transposition it
/// started with until it ends.
class ug_step_sequencer : public ug_midi_device, public SequencerLink {
public:
    enum Plug { kChannel, kMidiIn, kIgnoreProgramChange, kMidiOut, kSync };
    enum Sync { kInternal = 0, kExternal = 1 };

    ug_base* Create() override { return new ug_step_sequencer; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

    void PublishScore(const SequencerScore& score) noexcept override;
    int Beat() const noexcept override { return beat_.load(std::memory_order_relaxed); }

protected:
    void OnMidi(std::uint32_t time, std::uint32_t message) noexcept override;

private:
    /// Reads one bar's messages tick by tick.
    struct Cursor {
        const MidiBar* bar = nullptr;
        int next = 0;
        /// Ticks counted since the previous message taken.
        int ticks = 0;
        bool Pending() const noexcept { return bar != nullptr && next < bar->Count(); }
    };
    static constexpr std::int16_t kNotSounding = 9999;

    /// The scheduled tick of the sequencer's own clock.
    void InternalTick() noexcept;
    /// One tick: clock out, the messages due, the beat, the next bar at the end of this one.
    void Tick() noexcept;
    /// Takes a newer score when one was handed over.
    void TakeScore() noexcept;
    /// Sets the tempo of the score held and has the next bar made from its patterns.
    void ApplyScore() noexcept;
    void NextBar() noexcept;
    /// Ends what sounds and starts again from the first bar of the song.
    void Rewind() noexcept;
    /// Sends the note-offs a cursor still holds and leaves it with nothing pending, so its bar
    /// can be refilled without leaving a note sounding.
    void Flush(Cursor& cursor) noexcept;
    void AllNotesOff() noexcept;
    /// Sends one message of a bar: the channel stamped in, notes transposed.
    void SendBarMessage(std::uint32_t message) noexcept;
    void Send(std::uint32_t message) noexcept;

    bool ignoreProgramChange_ = false;
    short sync_ = kInternal;
    midi_output out_;

    TripleBuffer<SequencerScore> score_;
    std::array<MidiBar, 2> bars_;
    int currentBar_ = 0;
    std::array<Cursor, 2> cursors_;
    float tickInterval_ = 1.0f;
    float carry_ = 0.0f;
    bool tickScheduled_ = false;
    int tickCount_ = 0;
    int transposition_ = 0;
    /// Per note, the transposition it sounds with, or kNotSounding.
    std::array<std::int16_t, 128> sounding_{};
    int songPosition_ = 0;
    bool songEnded_ = false;
    bool running_ = false;
    std::atomic<int> beat_{0};
};
