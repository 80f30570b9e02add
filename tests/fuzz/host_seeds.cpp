// Writes seeds for the host fuzz target into the folder given on the command line: long runs of
// bytes from a fixed pseudo-random sequence, each of which the target reads as a session of
// dozens of host calls, so that mutations start from whole sessions rather than single calls.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/SeedFolder.h"

int main(int argc, char** argv) {
    const auto seedFolder = SeedFolder(argc, argv);
    if (!seedFolder) return 2;
    std::uint32_t state = 12345;
    for (int seed = 0; seed < 8; ++seed) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(128) << (seed % 4));
        for (auto& byte : bytes) {
            state = state * 1664525u + 1013904223u; // a linear congruential sequence
            byte = static_cast<std::uint8_t>(state >> 24);
        }
        WriteSeedBytes(*seedFolder / ("session_" + std::to_string(seed)), bytes);
    }
    return 0;
}
