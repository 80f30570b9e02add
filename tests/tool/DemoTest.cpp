// The demo instrument as the README's demo command plays it: the example source built into a
// plug-in and the example tune rendered through it, the same bytes on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>

#include "e2e/ProcessRun.h"
#include "platform/os/Files.h"
#include "modules/midi/MidiFileBytes.h"
#include "support/TempFolder.h"
#include "tool/WaveFile.h"

namespace {

const std::string kTool = QV_TOOL_PATH;
const std::string kPlugin = QV_PLUGIN_PATH;
const std::string kExamples = std::string(QV_SOURCE_DIR) + "/examples/";

const std::string tool = Quoted(kTool) + " ";

/// Builds an example source into a plug-in carrying it, in the folder; answers its path.
std::string ExamplePlugin(const TempFolder& folder, const std::string& example) {
    const std::string patch = folder.File(example + ".dat"), plugin = folder.File(example + ".so");
    EXPECT_EQ(RunCommand(tool + "build " + Quoted(kExamples + example + ".yaml") + " -o " + Quoted(patch)).exitCode, 0);
    EXPECT_EQ(RunCommand(tool + "bundle " + Quoted(kPlugin) + " " + Quoted(patch) + " -o " + Quoted(plugin)).exitCode, 0);
    return plugin;
}

TEST(Demo, TheInstrumentPlaysTheTuneToTheSameBytesEveryTime) {
    TempFolder folder;
    const std::string plugin = ExamplePlugin(folder, "subtractive");
    std::string first;
    for (const char* name : {"a.wav", "b.wav"}) {
        const ProcessRun run = RunCommand(tool + "render " + Quoted(plugin) + " --midi " +
                                          Quoted(kExamples + "subtractive.mid") + " -o " + Quoted(folder.File(name)));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::smatch peak;
        ASSERT_TRUE(std::regex_search(run.out, peak, std::regex("peak (-?[0-9.]+) dBFS"))) << "it sounds: " << run.out;
        EXPECT_LT(std::stod(peak[1]), 0.0) << "below full scale: " << run.out;
        EXPECT_GT(std::stod(peak[1]), -30.0) << run.out;
        const auto bytes = ReadFileRange(folder.File(name), 0, static_cast<std::size_t>(*FileSize(folder.File(name))));
        ASSERT_TRUE(bytes);
        const std::string text(bytes->begin(), bytes->end());
        if (first.empty()) {
            first = text;
        } else {
            EXPECT_TRUE(text == first) << "the second render differs";
        }
    }
}

TEST(Demo, TheEchoExampleRepeatsAShortNoteThreeTenthsOfASecondLater) {
    TempFolder folder;
    const std::string plugin = ExamplePlugin(folder, "echo-shaper");
    // One note of a twentieth of a second at 120 bpm, 96 ticks a quarter (0.05 s is 9.6 ticks).
    MidiFileBytes midi(0, 1, 96);
    midi.Chunk({0x00, 0x90, 0x3C, 0x64, 0x0A, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00});
    ASSERT_TRUE(WriteFileBytes(folder.File("note.mid"), midi.Bytes()));
    const ProcessRun run = RunCommand(tool + "render " + Quoted(plugin) + " --seconds 1 --midi " +
                                      Quoted(folder.File("note.mid")) + " -o " + Quoted(folder.File("echo.wav")));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<float> out = WaveFile::Read(folder.File("echo.wav")).channels.at(0);
    // The first echo is the note as it was, once the note itself has died away; the second is
    // four tenths of it.
    const std::size_t delay = 13230;
    float loudest = 0.0f;
    for (std::size_t n = 0; n < delay; ++n) {
        loudest = std::max(loudest, std::abs(out[n]));
        ASSERT_NEAR(out[n + delay], out[n], 1e-4f) << "sample " << n;
        ASSERT_NEAR(out[n + 2 * delay], 0.4f * out[n], 1e-4f) << "sample " << n;
    }
    EXPECT_GT(loudest, 0.05f);
}

TEST(Demo, TheDrumAndBassExamplePlaysItsBarOverAndOverWithoutMidi) {
    TempFolder folder;
    const std::string plugin = ExamplePlugin(folder, "drum-and-bass");
    const ProcessRun run =
        RunCommand(tool + "render " + Quoted(plugin) + " --seconds 4.1 -o " + Quoted(folder.File("groove.wav")));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<float> out = WaveFile::Read(folder.File("groove.wav")).channels.at(0);
    // At 120 beats per minute a step (a sixteenth note) is 5512.5 samples at 44.1 kHz and the
    // 16-step bar two seconds. The loudest sample of each step: the kick on steps 0, 6 and 10
    // stands out, and the second bar is the first again.
    const auto stepPeak = [&](int step) {
        const auto first = static_cast<std::size_t>(step * 5512.5), last = static_cast<std::size_t>((step + 1) * 5512.5);
        float peak = 0.0f;
        for (std::size_t n = first; n < last; ++n) peak = std::max(peak, std::abs(out.at(n)));
        return peak;
    };
    for (int step = 0; step < 16; ++step) {
        const bool kick = step == 0 || step == 6 || step == 10;
        EXPECT_EQ(stepPeak(step) > 0.4f, kick) << "step " << step << ": " << stepPeak(step);
        EXPECT_NEAR(stepPeak(step + 16), stepPeak(step), 0.06f) << "step " << step;
    }
    EXPECT_GT(stepPeak(1), 0.01f) << "the bass sounds between the drums";
}

} // namespace
