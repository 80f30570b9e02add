#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

/// Writes Standard MIDI Files byte by byte for tests and fuzz seeds, so that each file reads as
/// the bytes it holds: a header, then chunks whose length fields are filled in.
class MidiFileBytes {
public:
    MidiFileBytes(int format, int trackCount, int division) {
        Append({'M', 'T', 'h', 'd', 0, 0, 0, 6});
        AppendWord(format);
        AppendWord(trackCount);
        AppendWord(division);
    }

    /// Adds a chunk ("MTrk" unless told otherwise) holding `body`.
    MidiFileBytes& Chunk(std::initializer_list<std::uint8_t> body, const char* id = "MTrk") {
        Append({static_cast<std::uint8_t>(id[0]), static_cast<std::uint8_t>(id[1]), static_cast<std::uint8_t>(id[2]),
                static_cast<std::uint8_t>(id[3])});
        const auto length = static_cast<std::uint32_t>(body.size());
        Append({static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
                static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)});
        Append(body);
        return *this;
    }

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    void Append(std::initializer_list<std::uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes); }
    void AppendWord(int value) { Append({static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)}); }

    std::vector<std::uint8_t> bytes_;
};
