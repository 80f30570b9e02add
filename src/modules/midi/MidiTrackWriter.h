#pragma once
// The bytes of a Standard MIDI File's single track and its chunk headers, shared by whatever
// writes MIDI files.

#include <array>
#include <cstdint>
#include <vector>

/// Builds the event bytes of one track: delta times as variable-length quantities, channel
/// messages with the data bytes their type carries, and the end-of-track event. The bytes
/// collect until taken, so a writer can hand them to its file piece by piece.
class MidiTrackWriter {
public:
    /// The header chunk and the track chunk's header of a format 0 file with one track of
    /// `trackLength` bytes; `division` is stored as given (ticks per quarter, or a time code).
    static std::array<std::uint8_t, 22> FileHeader(std::uint16_t division, std::uint32_t trackLength) noexcept;

    void Delta(std::uint64_t ticks);
    /// A channel message: the status byte, then one data byte for program change and channel
    /// pressure and two for the other types.
    void Message(const std::uint8_t bytes[3]);
    /// A meta event of `type` with its data, after its delta.
    void Meta(std::uint8_t type, const std::vector<std::uint8_t>& data);
    void EndOfTrack();

    const std::vector<std::uint8_t>& Bytes() const noexcept { return bytes_; }
    void Clear() noexcept { bytes_.clear(); }

private:
    std::vector<std::uint8_t> bytes_;
};
