#include "tool/MidiFileWriter.h"

#include <numeric>

namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutQuantity(std::vector<std::uint8_t>& out, std::uint64_t value) {
    std::uint8_t groups[10];
    int count = 0;
    do {
        groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 0) {
        --count;
        out.push_back(static_cast<std::uint8_t>(groups[count] | (count > 0 ? 0x80 : 0)));
    }
}

/// The number of data bytes after a status byte.
int DataBytes(std::uint8_t status) {
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0: return 1;
    default: return 2;
    }
}

} // namespace

std::optional<std::vector<std::uint8_t>> SampleExactMidiFile(const std::vector<TimedBytes>& messages, int rate) {
    if (rate <= 0) return std::nullopt;
    const int g = std::gcd(rate, 1000000);
    const int division = rate / g;
    if (division > 0x7FFF) return std::nullopt;
    const auto tempo = static_cast<std::uint32_t>(1000000 / g);

    std::vector<std::uint8_t> track = {0x00, 0xFF, 0x51, 0x03, static_cast<std::uint8_t>(tempo >> 16),
                                       static_cast<std::uint8_t>(tempo >> 8), static_cast<std::uint8_t>(tempo)};
    std::uint64_t previous = 0;
    for (const TimedBytes& m : messages) {
        // Only channel messages: system messages would need their own file encodings.
        if (m.bytes[0] < 0x80 || m.bytes[0] >= 0xF0) continue;
        const std::uint64_t at = m.sample > previous ? m.sample : previous;
        PutQuantity(track, at - previous);
        previous = at;
        track.push_back(m.bytes[0]);
        for (int i = 1; i <= DataBytes(m.bytes[0]); ++i) track.push_back(m.bytes[i] & 0x7F);
    }
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});

    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1,
                                      static_cast<std::uint8_t>(division >> 8), static_cast<std::uint8_t>(division)};
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    Put32(file, static_cast<std::uint32_t>(track.size()));
    file.insert(file.end(), track.begin(), track.end());
    return file;
}
