#pragma once
// Writes WAVE files byte by byte for tests and fuzz seeds, so that each file reads as the bytes
// it holds.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

/// A RIFF "WAVE" file built chunk by chunk; the RIFF size is filled in when the bytes are
/// taken (or left as set, to make it lie).
class WaveFileBytes {
public:
    /// A "fmt " chunk of the usual 16 bytes, or cut to `size`.
    WaveFileBytes& Format(int tag, int channels, std::uint32_t rate, int bits, std::size_t size = 16) {
        std::vector<std::uint8_t> body;
        Put(body, static_cast<std::uint32_t>(tag), 2);
        Put(body, static_cast<std::uint32_t>(channels), 2);
        Put(body, rate, 4);
        Put(body, rate * static_cast<std::uint32_t>(channels * bits / 8), 4);
        Put(body, static_cast<std::uint32_t>(channels * bits / 8), 2);
        Put(body, static_cast<std::uint32_t>(bits), 2);
        body.resize(size);
        return Chunk("fmt ", body);
    }
    /// A "data" chunk holding 16-bit samples.
    WaveFileBytes& Data16(const std::vector<std::int16_t>& samples) {
        std::vector<std::uint8_t> body;
        for (std::int16_t s : samples) Put(body, static_cast<std::uint16_t>(s), 2);
        return Chunk("data", body);
    }
    /// A "data" chunk holding float samples.
    WaveFileBytes& DataFloat(const std::vector<float>& samples) {
        std::vector<std::uint8_t> body;
        for (float s : samples) {
            std::uint32_t bits;
            std::memcpy(&bits, &s, sizeof bits);
            Put(body, bits, 4);
        }
        return Chunk("data", body);
    }
    /// A "smpl" chunk with one loop from frame `start` to frame `end` (included).
    WaveFileBytes& Loop(std::uint32_t start, std::uint32_t end) {
        std::vector<std::uint8_t> body;
        for (int i = 0; i < 7; ++i) Put(body, 0, 4);
        Put(body, 1, 4); // loops
        Put(body, 0, 4); // sampler data
        for (std::uint32_t word : {0u, 0u, start, end, 0u, 0u}) Put(body, word, 4);
        return Chunk("smpl", body);
    }
    WaveFileBytes& Chunk(const char* id, const std::vector<std::uint8_t>& body) {
        bytes_.insert(bytes_.end(), id, id + 4);
        Put(bytes_, static_cast<std::uint32_t>(body.size()), 4);
        bytes_.insert(bytes_.end(), body.begin(), body.end());
        if (body.size() & 1) bytes_.push_back(0);
        return *this;
    }
    /// The file, its RIFF size counting every chunk.
    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> file = {'R', 'I', 'F', 'F'};
        Put(file, static_cast<std::uint32_t>(bytes_.size() + 4), 4);
        file.insert(file.end(), {'W', 'A', 'V', 'E'});
        file.insert(file.end(), bytes_.begin(), bytes_.end());
        return file;
    }

private:
    static void Put(std::vector<std::uint8_t>& to, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) to.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }

    std::vector<std::uint8_t> bytes_;
};
