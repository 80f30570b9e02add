#pragma once
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/os/Files.h"

/// The folder a seed generator writes into: its only argument, created when missing. Prints the
/// usage and answers nothing when called wrongly.
inline std::optional<std::filesystem::path> SeedFolder(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return std::nullopt;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    return folder;
}

/// Writes one seed file.
inline void WriteSeedBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    if (!WriteFileBytes(file.string(), bytes)) std::fprintf(stderr, "cannot write %s\n", file.c_str());
}
