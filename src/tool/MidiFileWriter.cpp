/*
 * Builds the whole file in memory, the track before the header, because the header needs the
 * track's length.
 */
#include "tool/MidiFileWriter.h"

#include <numeric>

#include "modules/midi/MidiTrackWriter.h"

std::optional<std::vector<std::uint8_t>> SampleExactMidiFile(const std::vector<TimedBytes>& messages, int rate) {
    if (rate <= 0) return std::nullopt;
    // At 44100, g is 100: 441 ticks to a quarter of 10000 microseconds, which is 44100 ticks a
    // second. At 44101, g is 1 and the division would be too large.
    const int g = std::gcd(rate, 1000000);
    const int division = rate / g;
    if (division > 0x7FFF) return std::nullopt;
    const auto tempo = static_cast<std::uint32_t>(1000000 / g);

    MidiTrackWriter track;
    track.Delta(0);
    track.Meta(0x51, {static_cast<std::uint8_t>(tempo >> 16), static_cast<std::uint8_t>(tempo >> 8),
                      static_cast<std::uint8_t>(tempo)});
    std::uint64_t previous = 0;
    for (const TimedBytes& m : messages) {
        // Only channel messages: system messages would need their own file encodings.
        if (m.bytes[0] < 0x80 || m.bytes[0] >= 0xF0) continue;
        // A delta cannot be negative, so a message stamped earlier than the one before it moves up
        // to that one's time: 100 then 90 gives a delta of 0.
        const std::uint64_t at = m.sample > previous ? m.sample : previous;
        track.Delta(at - previous);
        previous = at;
        track.Message(m.bytes);
    }
    track.EndOfTrack();

    const auto header = MidiTrackWriter::FileHeader(static_cast<std::uint16_t>(division),
                                                    static_cast<std::uint32_t>(track.Bytes().size()));
    std::vector<std::uint8_t> file(header.begin(), header.end());
    file.insert(file.end(), track.Bytes().begin(), track.Bytes().end());
    return file;
}
