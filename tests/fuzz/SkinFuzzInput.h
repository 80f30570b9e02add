#pragma once
// How the skin fuzz target reads its bytes, shared with the seed generator that writes them.
// The first byte chooses: even, the rest is a skin as a patch stores it; odd, the rest is the
// files of a skin folder, each record one byte naming the file, two bytes (little-endian) of
// length, and the file's bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace skin_fuzz {

constexpr std::uint8_t kStoredSkin = 0;
constexpr std::uint8_t kSkinFolder = 1;

/// The files a folder record can name, by the record's first byte modulo their count.
inline const std::vector<std::string>& FileNames() {
    static const std::vector<std::string> names = {"knob.bmp",   "knob_mask.bmp", "knob.txt",
                                                   "global.txt", "lamp.bmp",      "lamp.txt"};
    return names;
}

/// Appends one folder record.
inline void AddFile(std::vector<std::uint8_t>& input, std::size_t file, const std::vector<std::uint8_t>& bytes) {
    input.push_back(static_cast<std::uint8_t>(file));
    input.push_back(static_cast<std::uint8_t>(bytes.size()));
    input.push_back(static_cast<std::uint8_t>(bytes.size() >> 8));
    input.insert(input.end(), bytes.begin(), bytes.end());
}

}  // namespace skin_fuzz
