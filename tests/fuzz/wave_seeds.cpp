// Writes valid WAVE files into the folder given on the command line, one file per seed, for the
// wave file fuzz target to start from.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "fuzz/SeedFolder.h"
#include "modules/wavefile/WaveFileBytes.h"

int main(int argc, char** argv) {
    const auto seedFolder = SeedFolder(argc, argv);
    if (!seedFolder) return 2;
    const std::filesystem::path& folder = *seedFolder;

    WriteSeedBytes(folder / "pcm8", WaveFileBytes().Format(1, 1, 22050, 8).Chunk("data", {0, 64, 128, 192, 255}).Bytes());
    // Stereo 16-bit with a list chunk before the data and a loop after it.
    WriteSeedBytes(folder / "pcm16-loop", WaveFileBytes()
                                              .Format(1, 2, 44100, 16)
                                              .Chunk("LIST", {'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 2, 0, 0, 0, 'a', 0})
                                              .Data16({-32768, 32767, 0, 1, 100, -100, 5, 6})
                                              .Loop(1, 2)
                                              .Bytes());
    WriteSeedBytes(folder / "float", WaveFileBytes().Format(3, 1, 48000, 32).DataFloat({0.5f, -0.25f, 1.0f}).Bytes());
    return 0;
}
