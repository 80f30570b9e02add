#pragma once
// The "MIDI Player" module: plays a Standard MIDI File onto its MIDI output, with MIDI clock.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ug_base.h"
#include "engine/midi/midi_output.h"

/// Plays a Standard MIDI File, all tracks merged by tick, with MIDI Start, a MIDI clock every
/// division / 24 ticks and the file's tempo changes (or the "Tempo" input), and stops the
/// engine half a second after the file ends unless it loops.
///
/// The whole file is read and decoded when the unit opens (while the engine is built, never on
/// the audio thread) into a fixed list of messages and tempo changes; the audio thread only
/// walks the list. The unit is never cloned per voice, since a clone can be opened on the audio
/// thread.
class ug_midi_player : public ug_base {
public:
    enum Plug { kFileName, kTempo, kMidiOut, kIgnoreTempo, kLoop };

    ug_midi_player() { flags |= UGF_NEVER_POLYPHONIC; }

    ug_base* Create() override { return new ug_midi_player; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

private:
    /// A channel message (status | data1 << 8 | data2 << 16), or a tempo change when `tempo`
    /// is not 0, at its tick from the start of the file.
    struct Event {
        std::uint64_t tick = 0;
        std::uint32_t message = 0;
        std::uint32_t tempo = 0;
    };

    /// Reads and decodes the file the patch names; false (reported) when there is nothing to
    /// play.
    bool Load();
    /// The first step, at the tempo of the "Tempo" input until the file sets one.
    void Begin();
    /// One scheduled step: the clock and the events due at the current tick.
    void Step();
    /// Sends the clock and the events due at the current tick (then MIDI Start when
    /// `starting`); at the end of the file starts the next pass or stops.
    void PlayTick(bool starting) noexcept;
    /// Schedules the step at the next clock or event tick, by the current tempo.
    void ScheduleNext() noexcept;
    void Send(std::uint32_t message) noexcept;
    /// Lets the receivers of "MIDI Out" read what was sent.
    void Flush() noexcept;
    void SetBpm(double bpm) noexcept;
    /// The tempo a value of the "Tempo" input sets.
    static double InputBpm(float value) noexcept;
    void StopEngine();
    /// The tick of the next event of the current pass, or of its end.
    std::uint64_t NextEventTick() const noexcept;

    std::string fileName_;
    float* tempoIn_ = nullptr;
    midi_output out_;
    bool ignoreTempo_ = false;
    bool loop_ = false;

    std::vector<Event> events_;
    /// The length of one pass through the file: the tick of its last event (end-of-track
    /// included).
    std::uint64_t length_ = 0;
    int division_ = 96;
    /// Ticks between MIDI clock messages: division / 24, at least one.
    std::uint64_t clockInterval_ = 4;
    double samplesPerTick_ = 0.0;
    double carry_ = 0.0;
    std::uint64_t currentTick_ = 0;
    std::uint64_t nextClockTick_ = 0;
    /// Where the current pass through the file started, in ticks.
    std::uint64_t passStart_ = 0;
    std::size_t nextEvent_ = 0;
    bool playing_ = false;
    bool sent_ = false;
};
