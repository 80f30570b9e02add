// Writes small valid SoundFont 2 banks into the folder given on the command line, one file per
// seed, for the SoundFont fuzz target to start from.

#include <filesystem>
#include <vector>

#include "fuzz/SeedFolder.h"
#include "support/SoundfontWriter.h"

namespace {

using Writer = SoundfontWriter;

void WriteSeed(const std::filesystem::path& file, const Writer& bank) {
    const std::vector<unsigned char> bytes = bank.Bytes();
    WriteSeedBytes(file, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

Writer::Sample Wave(const char* name, std::uint16_t type = 1, std::uint16_t link = 0) {
    Writer::Sample sample{name};
    for (int i = 0; i < 64; ++i) sample.data.push_back(static_cast<std::int16_t>((i % 16 - 8) * 1000));
    sample.loopStart = 16;
    sample.loopEnd = 48;
    sample.type = type;
    sample.link = link;
    return sample;
}

} // namespace

int main(int argc, char** argv) {
    const auto seedFolder = SeedFolder(argc, argv);
    if (!seedFolder) return 2;
    const std::filesystem::path& folder = *seedFolder;

    WriteSeed(folder / "empty", Writer());
    WriteSeed(folder / "mono", OneSampleBank(Wave("mono"), {{54, 1}}));
    // A stereo pair, a global instrument zone, key and velocity splits, a narrowing preset
    // range and a percussion preset.
    Writer layered;
    layered.samples = {Wave("left", 4, 1), Wave("right", 2, 0), Wave("rom", 0x8001)};
    layered.instruments.push_back({"Split",
                                   {{{54, 3}, {51, 2}},
                                    {{43, Writer::Range(0, 60)}, {44, Writer::Range(0, 100)}, {53, 0}},
                                    {{43, Writer::Range(61, 127)}, {0, 4}, {53, 1}}}});
    layered.instruments.push_back({"Rom", {{{53, 2}}}});
    layered.presets.push_back({"Split", 0, 0, {{{43, Writer::Range(30, 90)}, {41, 0}}}});
    layered.presets.push_back({"Kit", 0, 128, {{{42, 0}}, {{41, 1}}, {{41, 0}}}});
    WriteSeed(folder / "layered", layered);
    return 0;
}
