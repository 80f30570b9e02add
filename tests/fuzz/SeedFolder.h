#pragma once
#include <cstdio>
#include <filesystem>
#include <optional>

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
