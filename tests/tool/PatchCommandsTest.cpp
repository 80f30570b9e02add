// The build, dump and bundle commands as a user runs them.
#include <gtest/gtest.h>

#include <cstring>

#include "e2e/ProcessRun.h"
#include "platform/os/Files.h"
#include "support/TempFolder.h"

namespace {

const std::string kTool = QV_TOOL_PATH;
const std::string kPlugin = QV_PLUGIN_PATH;

ProcessRun Tool(const std::string& arguments) { return RunCommand(Quoted(kTool) + " " + arguments); }

const char* const kSource =
    "plugin: {id: QvBd, product: Bundled, vendor: Tests, options: [instrument], programs: 8}\n"
    "modules:\n"
    "  - {type: Container, title: Bundled Synth}\n";

TEST(PatchCommands, BuildDumpBuildGivesTheSameFileAndABundleNeedsNoDataFile) {
    TempFolder folder;
    ASSERT_TRUE(WriteFileBytes(folder.File("a.yaml"), std::vector<std::uint8_t>(kSource, kSource + strlen(kSource))));
    ASSERT_EQ(Tool("build " + Quoted(folder.File("a.yaml")) + " -o " + Quoted(folder.File("a.dat"))).exitCode, 0);
    const ProcessRun dump = Tool("dump " + Quoted(folder.File("a.dat")));
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    ASSERT_TRUE(WriteFileBytes(folder.File("b.yaml"), std::vector<std::uint8_t>(dump.out.begin(), dump.out.end())));
    ASSERT_EQ(Tool("build " + Quoted(folder.File("b.yaml")) + " -o " + Quoted(folder.File("b.dat"))).exitCode, 0);
    EXPECT_EQ(RunCommand("cmp " + Quoted(folder.File("a.dat")) + " " + Quoted(folder.File("b.dat"))).exitCode, 0);

    const std::string bundled = folder.File("Synth.so");
    ASSERT_EQ(Tool("bundle " + Quoted(kPlugin) + " " + Quoted(folder.File("a.dat")) + " -o " + Quoted(bundled)).exitCode, 0);
    const ProcessRun info = Tool("info " + Quoted(bundled));
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("name:       Bundled Synth\n"), std::string::npos) << info.out;
    // The patch inside is the one dump shows.
    EXPECT_EQ(Tool("dump " + Quoted(bundled)).out, dump.out);
}

TEST(PatchCommands, ErrorsNameTheirPlaceAndBadPatchesAreRefusedWithoutACrash) {
    TempFolder folder;
    const std::string bad = "modules:\n  - type: Oscilator\n";
    ASSERT_TRUE(WriteFileBytes(folder.File("bad.yaml"), std::vector<std::uint8_t>(bad.begin(), bad.end())));
    const ProcessRun build = Tool("build " + Quoted(folder.File("bad.yaml")) + " -o " + Quoted(folder.File("bad.dat")));
    EXPECT_EQ(build.exitCode, 1);
    EXPECT_NE(build.err.find(folder.File("bad.yaml") + ":2:11: unknown module type 'Oscilator'"), std::string::npos)
        << build.err;
    EXPECT_FALSE(FileReadable(folder.File("bad.dat")));

    ASSERT_TRUE(WriteFileBytes(folder.File("junk.dat"), {0x76, 0x71, 0x01, 0x00, 0x05}));
    for (const std::string& command : {"dump " + Quoted(folder.File("junk.dat")),
                                       "bundle " + Quoted(kPlugin) + " " + Quoted(folder.File("junk.dat")) + " -o " +
                                           Quoted(folder.File("junk.so"))}) {
        const ProcessRun run = Tool(command);
        EXPECT_EQ(run.exitCode, 1) << command;
        EXPECT_NE(run.err.find("junk.dat: "), std::string::npos) << run.err;
    }
    EXPECT_FALSE(FileReadable(folder.File("junk.so")));
}

}  // namespace

namespace {

TEST(PatchCommands, TypesListsEachTypesPlugsWithTheirChoices) {
    const ProcessRun vca = Tool("types VCA");
    ASSERT_EQ(vca.exitCode, 0) << vca.err;
    EXPECT_EQ(vca.out,
              "VCA\n"
              "  Signal: audio (volts) input, default 0\n"
              "  Volume: audio (volts) input, default 8\n"
              "  Output: audio (volts) output\n"
              "  Response Curve: list setting, default 1 (Decibel = 0, Exponential = 1, Linear = 2)\n");
    const ProcessRun all = Tool("types");
    EXPECT_NE(all.out.find("\nFloat Adder (kept for old patches, or made by the engine)\n  Out: audio (volts) output\n"
                           "  In: audio (volts) input, default 0\n"),
              std::string::npos);
    const ProcessRun unknown = Tool("types Nope");
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.err, "quorvel: no module type is named 'Nope'\n");
}

}  // namespace
