// Programs as a host and `quorvel render` use them: a patch whose "Patch Select" offers sixteen
// programs, chosen by --program, by a MIDI program change, or by a preset file; the program
// change the selector passes on, written with sample-exact times.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "e2e/ProcessRun.h"
#include "modules/midi/MidiFileBytes.h"
#include "modules/midi/StandardMidiFile.h"
#include "platform/os/Files.h"
#include "support/TempFolder.h"
#include "tool/MidiFileWriter.h"
#include "tool/WaveFile.h"

namespace {

const std::string kTool = QV_TOOL_PATH;
const std::string kPlugin = QV_PLUGIN_PATH;

// A sine whose pitch a slider gives per program: 220 Hz everywhere but program 3, at 880 Hz.
const char* const kSource =
    "plugin: {id: QvPs, product: Programs, vendor: Tests, options: [instrument], programs: 16}\n"
    "modules:\n"
    "  - type: Container\n"
    "    title: Programs\n"
    "    program-names: {3: Bright}\n"
    "    modules:\n"
    "      - {type: Patch Select, title: Select}\n"
    "      - {type: Oscillator, title: Osc, values: {Waveform: 0}}\n"
    "      - {type: Slider, title: Pitch, programs: {all: 4, 3: 6}}\n"
    "    connections:\n"
    "      - IO Mod.Spare -> Select.MIDI In\n"
    "      - Select.MIDI Out -> IO Mod.Spare\n"
    "      - Pitch.Signal Out -> Osc.Pitch\n"
    "      - Osc.Audio Out -> IO Mod.Spare\n";

class ProgramsRender : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteFileBytes(folder.File("p.yaml"), std::vector<std::uint8_t>(kSource, kSource + strlen(kSource))));
        ASSERT_EQ(Tool("build " + Quoted(folder.File("p.yaml")) + " -o " + Quoted(folder.File("p.dat"))).exitCode, 0);
        ASSERT_EQ(Tool("bundle " + Quoted(kPlugin) + " " + Quoted(folder.File("p.dat")) + " -o " + Quoted(plugin)).exitCode, 0);
    }
    static ProcessRun Tool(const std::string& arguments) { return RunCommand(Quoted(kTool) + " " + arguments); }
    /// Renders a second with the extra arguments; answers the samples.
    std::vector<float> Render(const std::string& name, const std::string& arguments) {
        const ProcessRun run = Tool("render " + Quoted(plugin) + " --seconds 1 --block 64 " + arguments + " -o " +
                                    Quoted(folder.File(name)));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return WaveFile::Read(folder.File(name)).channels.at(0);
    }
    /// Rising zero crossings in the last half second: the pitch, in half-hertz.
    static int Crossings(const std::vector<float>& samples) {
        int crossings = 0;
        for (std::size_t n = samples.size() / 2 + 1; n < samples.size(); ++n) {
            crossings += samples[n - 1] < 0.0f && samples[n] >= 0.0f;
        }
        return crossings;
    }

    TempFolder folder;
    const std::string plugin = folder.File("Programs.so");
};

TEST_F(ProgramsRender, TheHostSeesSixteenNamedPrograms) {
    const ProcessRun info = Tool("info " + Quoted(plugin));
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("programs:   16\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("  program 3: Bright\n  program 4: Patch 5\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("  program 15: Patch 16\n"), std::string::npos) << info.out;
}

TEST_F(ProgramsRender, AProgramFromTheCommandLineAMidiProgramChangeAndAPresetSoundAlike) {
    const std::vector<float> first = Render("first.wav", "");
    const std::vector<float> chosen = Render("chosen.wav", "--program 3");
    EXPECT_NEAR(Crossings(first), 110, 1);
    EXPECT_NEAR(Crossings(chosen), 440, 1);

    MidiFileBytes midi(0, 1, 96);
    midi.Chunk({0x00, 0xC0, 0x03, 0x00, 0xFF, 0x2F, 0x00});
    ASSERT_TRUE(WriteFileBytes(folder.File("pc.mid"), midi.Bytes()));
    const std::vector<float> changed =
        Render("changed.wav", "--midi " + Quoted(folder.File("pc.mid")) + " --midi-out " + Quoted(folder.File("out.mid")));
    EXPECT_NEAR(Crossings(changed), Crossings(chosen), 1);

    // The selector passed the change on at the start of the first block.
    const auto bytes = ReadFileRange(folder.File("out.mid"), 0, static_cast<std::size_t>(*FileSize(folder.File("out.mid"))));
    ASSERT_TRUE(bytes);
    const MidiTimeline sent = StandardMidiFile(*bytes).Timeline();
    ASSERT_EQ(sent.messages.size(), 1u);
    EXPECT_EQ(sent.messages[0].seconds, 0.0);
    EXPECT_EQ(sent.messages[0].bytes[0], 0xC0);
    EXPECT_EQ(sent.messages[0].bytes[1], 3);

    ASSERT_EQ(Tool("preset save " + Quoted(plugin) + " --program 3 -o " + Quoted(folder.File("p3.fxp"))).exitCode, 0);
    EXPECT_TRUE(Render("preset.wav", "--preset " + Quoted(folder.File("p3.fxp"))) == chosen);
}

TEST_F(ProgramsRender, ParametersAreSetByNameOrNumberAndBadSettingsAreRefused) {
    // The slider's range is 0 to 10 V: 0.6 is 6 V, program 3's pitch.
    EXPECT_TRUE(Render("byname.wav", "--param Pitch=0.6") == Render("bynumber.wav", "--param 0=0.6"));
    EXPECT_NEAR(Crossings(Render("high.wav", "--param Pitch=0.6")), 440, 1);
    for (const char* wrong : {"--param Nope=0.5", "--param Pitch=2", "--program 16", "--preset /nonexistent.fxp"}) {
        const ProcessRun run = Tool("render " + Quoted(plugin) + " " + wrong + " -o " + Quoted(folder.File("x.wav")));
        EXPECT_EQ(run.exitCode, 1) << wrong;
        EXPECT_FALSE(run.err.empty()) << wrong;
    }
}

TEST(SampleExactMidiOut, EveryTimeComesBackAtItsSample) {
    // Rates whose ticks are exact samples, and one no division of 15 bits can serve.
    for (const int rate : {44100, 48000, 96000, 22050, 768000}) {
        std::vector<TimedBytes> messages = {{0, {0x90, 60, 100}}, {1, {0x80, 60, 0}}, {44099, {0xB0, 7, 99}},
                                            {1234567, {0xC1, 5, 0}}};
        const auto file = SampleExactMidiFile(messages, rate);
        ASSERT_TRUE(file) << rate;
        const MidiTimeline timeline = StandardMidiFile(*file).Timeline();
        ASSERT_EQ(timeline.messages.size(), messages.size());
        for (std::size_t i = 0; i < messages.size(); ++i) {
            EXPECT_EQ(std::llround(timeline.messages[i].seconds * rate), static_cast<long long>(messages[i].sample)) << rate;
            EXPECT_EQ(timeline.messages[i].bytes[0], messages[i].bytes[0]);
        }
    }
    EXPECT_FALSE(SampleExactMidiFile({}, 44101));
}

} // namespace
