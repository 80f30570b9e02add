// The patch-testing and patch-programming modules as a user meets them: their plugs in the type
// list, patches holding them built, stored and played, and the messages that say what the
// programmer lacks.
#include <gtest/gtest.h>

#include <string>

#include "e2e/ProcessRun.h"
#include "platform/os/Files.h"
#include "support/TempFolder.h"

namespace {

const std::string kTool = QV_TOOL_PATH;
const std::string kPlugin = QV_PLUGIN_PATH;

ProcessRun Tool(const std::string& arguments) { return RunCommand(Quoted(kTool) + " " + arguments); }

TEST(ToolModules, TheTypeListShowsTheirPlugs) {
    const struct {
        const char* type;
        const char* listing;
    } cases[] = {
        {"Thrasher",
         "Thrasher\n"
         "  Signal in: audio (volts) input, default 0\n"
         "  Freq: audio (volts) output\n"
         "  Resonance: audio (volts) output\n"
         "  Number of test points: number setting, default 20\n"},
        {"GenProg",
         "GenProg\n"
         "  Original: audio (volts) input\n"
         "  Clone: audio (volts) input\n"
         "  Mode: list setting, default 0 (Program = 0, Compare = 1)\n"},
        {"\"GenProg Trigger\"",
         "GenProg Trigger\n"
         "  MIDI Out(Original): MIDI output\n"
         "  MIDI Out(Clone): MIDI output\n"},
    };
    for (const auto& c : cases) {
        const ProcessRun run = Tool(std::string("types ") + c.type);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.listing);
    }
}

/// A patch with a programmer whose inputs and trigger are given by `extra` (modules and
/// connections), built, bundled and played for a tenth of a second; answers the messages.
std::string MessagesOfAPatchWith(const std::string& modules, const std::string& connections) {
    TempFolder folder;
    const std::string source =
        "plugin: {id: QvGp, product: Programmer, vendor: Tests, options: [instrument]}\n"
        "modules:\n"
        "  - type: Container\n"
        "    title: Tools\n"
        "    modules:\n"
        "      - {type: Oscillator, title: Osc}\n"
        "      - {type: GenProg, title: Programmer, values: {Mode: 1}}\n"
        "      - {type: Thrasher, title: Thrash, values: {Number of test points: 7}}\n" +
        modules +
        "    connections:\n"
        "      - Osc.Audio Out -> Programmer.Original\n"
        "      - Osc.Audio Out -> Thrash.Signal in\n"
        "      - Thrash.Freq -> IO Mod.Spare\n" +
        connections;
    const std::string yaml = folder.File("a.yaml"), patch = folder.File("a.dat"), plugin = folder.File("a.so");
    EXPECT_TRUE(WriteFileBytes(yaml, std::vector<std::uint8_t>(source.begin(), source.end())));
    EXPECT_EQ(Tool("build " + Quoted(yaml) + " -o " + Quoted(patch)).exitCode, 0);
    // Stored and read back like any module: the source dump gives builds the same file.
    const ProcessRun dump = Tool("dump " + Quoted(patch));
    EXPECT_NE(dump.out.find("Number of test points: 7"), std::string::npos) << dump.out;
    EXPECT_TRUE(WriteFileBytes(folder.File("b.yaml"), std::vector<std::uint8_t>(dump.out.begin(), dump.out.end())));
    EXPECT_EQ(Tool("build " + Quoted(folder.File("b.yaml")) + " -o " + Quoted(folder.File("b.dat"))).exitCode, 0);
    EXPECT_EQ(RunCommand("cmp " + Quoted(patch) + " " + Quoted(folder.File("b.dat"))).exitCode, 0);

    EXPECT_EQ(Tool("bundle " + Quoted(kPlugin) + " " + Quoted(patch) + " -o " + Quoted(plugin)).exitCode, 0);
    const ProcessRun render = Tool("render " + Quoted(plugin) + " --seconds 0.1 -o " + Quoted(folder.File("a.wav")));
    EXPECT_EQ(render.exitCode, 0) << render.err;
    return render.err;
}

TEST(ToolModules, TheProgrammerSaysWhatItLacksAndPlaysOn) {
    EXPECT_EQ(MessagesOfAPatchWith("", ""),
              "Programmer : GenProg needs a synth connected to 'Clone' input\n"
              "Programmer : You need a 'GenProg Trigger unit' to trigger the two synths\n");
    // A trigger anywhere in the patch, here in an instrument of its own (a container with a
    // note source keeps its own voices), and a synth on Clone.
    EXPECT_EQ(MessagesOfAPatchWith("      - type: Container\n"
                                   "        title: Inner\n"
                                   "        modules: [{type: Midi to CV, title: Keys}, {type: GenProg Trigger, title: Trigger}]\n"
                                   "      - {type: Oscillator, title: Clone Osc}\n",
                                   "      - Clone Osc.Audio Out -> Programmer.Clone\n"),
              "");
}

} // namespace
