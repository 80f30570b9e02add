// Writes valid Standard MIDI Files into the folder given on the command line, one file per seed,
// for the MIDI file fuzz target to start from.

#include <filesystem>
#include <vector>

#include "fuzz/SeedFolder.h"
#include "modules/midi/MidiFileBytes.h"

namespace {

void WriteSeed(const std::filesystem::path& file, const MidiFileBytes& midi) {
    const std::vector<std::uint8_t>& bytes = midi.Bytes();
    WriteSeedBytes(file, bytes);
}

}  // namespace

int main(int argc, char** argv) {
    const auto seedFolder = SeedFolder(argc, argv);
    if (!seedFolder) return 2;
    const std::filesystem::path& folder = *seedFolder;

    WriteSeed(folder / "empty", MidiFileBytes(1, 0, 96));
    // Running status, a two-byte delta, a one-data-byte message, text and end of track.
    WriteSeed(folder / "format0", MidiFileBytes(0, 1, 96).Chunk({
                                      0x00, 0x90, 0x3C, 0x64, 0x60, 0x3E, 0x64, 0x81, 0x00, 0x3C, 0x00,
                                      0x00, 0xC0, 0x05, 0x00, 0xFF, 0x03, 0x02, 'p', 'f', 0x00, 0xFF, 0x2F, 0x00,
                                  }));
    // A conductor track with tempo changes, two note tracks, system exclusive and an unknown chunk.
    WriteSeed(folder / "format1", MidiFileBytes(1, 3, 480)
                                      .Chunk({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x83, 0x60, 0xFF, 0x51, 0x03,
                                              0x0F, 0x42, 0x40, 0x00, 0xFF, 0x2F, 0x00})
                                      .Chunk({0x00, 0x00}, "XFih")
                                      .Chunk({0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7, 0x00, 0x91, 0x40, 0x50, 0x83, 0x60,
                                              0x81, 0x40, 0x00, 0x00, 0xFF, 0x2F, 0x00})
                                      .Chunk({0x81, 0x70, 0xE2, 0x00, 0x40, 0x10, 0xD2, 0x30, 0x00, 0xB2, 0x07,
                                              0x64, 0x00, 0xFF, 0x2F, 0x00}));
    return 0;
}
