/*
 * Appends encoded MIDI track events to bytes_. Callers write a Delta before each Message or Meta;
 * EndOfTrack brings its own.
 */
#include "modules/midi/MidiTrackWriter.h"

std::array<std::uint8_t, 22> MidiTrackWriter::FileHeader(std::uint16_t division, std::uint32_t trackLength) noexcept {
    const auto byte = [](std::uint32_t value, int shift) { return static_cast<std::uint8_t>(value >> shift); };
    // Format 0 with one track, then the track chunk's id and length.
    return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, byte(division, 8), byte(division, 0),
            'M', 'T', 'r', 'k', byte(trackLength, 24), byte(trackLength, 16), byte(trackLength, 8), byte(trackLength, 0)};
}

void MidiTrackWriter::Delta(std::uint64_t ticks) {
    // Ten groups of 7 bits cover all 64. They are split off lowest first and written in reverse,
    // each but the last with its top bit set: 200 gives 0x81 0x48. Zero still gives one byte.
    std::uint8_t groups[10];
    int count = 0;
    do {
        groups[count++] = static_cast<std::uint8_t>(ticks & 0x7F);
        ticks >>= 7;
    } while (ticks != 0);
    while (count > 0) {
        --count;
        bytes_.push_back(static_cast<std::uint8_t>(groups[count] | (count > 0 ? 0x80 : 0)));
    }
}

void MidiTrackWriter::Message(const std::uint8_t bytes[3]) {
    // The mask matches status bytes 0xC0 to 0xDF.
    const int dataBytes = (bytes[0] & 0xE0) == 0xC0 ? 1 : 2; // program change, channel pressure
    bytes_.push_back(bytes[0]);
    for (int i = 1; i <= dataBytes; ++i) bytes_.push_back(bytes[i] & 0x7F);
}

void MidiTrackWriter::Meta(std::uint8_t type, const std::vector<std::uint8_t>& data) {
    bytes_.push_back(0xFF);
    bytes_.push_back(type);
    // The data length uses the same variable-length form as a delta.
    Delta(data.size());
    bytes_.insert(bytes_.end(), data.begin(), data.end());
}

void MidiTrackWriter::EndOfTrack() {
    Delta(0);
    Meta(0x2F, {});
}
