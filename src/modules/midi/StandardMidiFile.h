#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

/// Why a MIDI file was refused; the message names the track and byte where reading stopped.
class MidiFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One event of a track, as stored: channel messages with running status applied, and meta
/// and system exclusive events with their payload.
struct MidiFileEvent {
    std::uint32_t deltaTicks = 0;
    std::uint64_t tick = 0;
    /// The channel status (type | channel), 0xF0 or 0xF7 for system exclusive, 0xFF for meta.
    std::uint8_t status = 0;
    /// The meta event's type (0x51 tempo, 0x2F end of track); 0 for other events.
    std::uint8_t metaType = 0;
    /// A channel message's data bytes; the second is 0 for program change and channel pressure.
    std::uint8_t data[2] = {};
    /// The bytes of a meta or system exclusive event; empty for channel messages.
    std::span<const std::uint8_t> payload;

    bool IsChannelMessage() const noexcept { return status < 0xF0; }
    bool IsMeta(std::uint8_t type) const noexcept { return status == 0xFF && metaType == type; }
    /// Microseconds per quarter note of a tempo event (checked to be three nonzero-valued bytes
    /// when the file was loaded).
    std::uint32_t Tempo() const noexcept;
};

/// A read position in one track of a `StandardMidiFile`. A player keeps one per track and asks
/// each for its events as its clock reaches them. The cursor reads the delta time of the
/// following event as soon as it hands one out, so `NextTick` always says when it is due.
/// Reading never throws: the file was checked when it was loaded, and a cursor that meets bad
/// bytes anyway (or the end-of-track event) simply ends.
class MidiTrackCursor {
public:
    bool AtEnd() const noexcept { return ended_; }
    /// Absolute tick of the event `Next` answers.
    std::uint64_t NextTick() const noexcept { return nextTick_; }
    /// The event due at `NextTick`, or nothing once the track has ended.
    std::optional<MidiFileEvent> Next() noexcept;

    /// What went wrong, or null when the track was read cleanly (so far).
    const char* Fault() const noexcept { return fault_; }
    /// Offset in the track's data where the fault was met.
    std::size_t Position() const noexcept { return position_; }

private:
    friend class StandardMidiFile;
    explicit MidiTrackCursor(std::span<const std::uint8_t> track) noexcept;
    bool ReadQuantity(std::uint32_t& value) noexcept;
    bool ReadPayload(MidiFileEvent& event) noexcept;
    void ReadDelta() noexcept;
    std::optional<MidiFileEvent> Fail(const char* fault) noexcept;

    std::span<const std::uint8_t> track_;
    std::size_t position_ = 0;
    std::uint8_t runningStatus_ = 0;
    std::uint32_t nextDelta_ = 0;
    std::uint64_t nextTick_ = 0;
    bool ended_ = false;
    const char* fault_ = nullptr;
};

/// A channel message of the merged file, with the time at which it plays.
struct TimedMidiMessage {
    double seconds = 0.0;
    /// Status and data bytes; the third is 0 for two-byte messages.
    std::uint8_t bytes[3] = {};
};

/// Every track's channel messages in play order, with the file's length and first tempo.
struct MidiTimeline {
    std::vector<TimedMidiMessage> messages;
    /// Time of the last event of any track, end-of-track events included.
    double lengthSeconds = 0.0;
    /// The tempo of the first tempo event in play order, or the default 120 without one.
    double firstTempoBpm = 120.0;
};

/// A Standard MIDI File (format 0 or 1) read from bytes that may come from anywhere. Loading
/// checks the header, finds every track chunk and reads each track once to the end, so a
/// truncated or hostile file is refused with a `MidiFileError` before anyone plays it; nothing
/// is read outside the bytes and nothing is allocated beyond what their size implies.
class StandardMidiFile {
public:
    /// Microseconds per quarter note until the first tempo event.
    static constexpr std::uint32_t kDefaultTempo = 500000;

    /// Throws `MidiFileError`.
    explicit StandardMidiFile(std::vector<std::uint8_t> bytes);

    int Format() const noexcept { return format_; }
    int TrackCount() const noexcept { return static_cast<int>(tracks_.size()); }
    /// Ticks per quarter note.
    int Division() const noexcept { return division_; }
    /// Chunks of unknown type that were passed over between the tracks.
    int SkippedChunks() const noexcept { return skippedChunks_; }

    /// A cursor at the first event of a track; the file must outlive it.
    MidiTrackCursor Track(int index) const noexcept;

    /// Every event of every track (end-of-track events included) in play order: by tick, lower
    /// tracks first within a tick. The payloads point into this file.
    std::vector<MidiFileEvent> Merged() const;

    /// All tracks merged by tick (lower tracks first within a tick) with every tempo change
    /// applied.
    MidiTimeline Timeline() const;

private:
    std::vector<std::uint8_t> bytes_;
    std::vector<std::span<const std::uint8_t>> tracks_;
    int format_ = 0;
    int division_ = 0;
    int skippedChunks_ = 0;
};
