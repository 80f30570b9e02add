// The build, dump and bundle commands as a user runs them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>

#include "e2e/ProcessRun.h"
#include "platform/os/Files.h"
#include "support/NoteGateExample.h"
#include "support/PatchBuilder.h"
#include "support/TempFolder.h"
#include "platform/gfx/BmpPicture.h"

namespace {

// Both paths are macros fixed at compile time, so the tests take neither of them from the
// environment or the command line.
const std::string kTool = QV_TOOL_PATH;
const std::string kPlugin = QV_PLUGIN_PATH;

// Only the program path is quoted here. The arguments are joined on as they are, so that one
// string can hold several words, and each caller has to wrap its own paths in Quoted.
ProcessRun Tool(const std::string& arguments) { return RunCommand(Quoted(kTool) + " " + arguments); }

const char* const kSource =
    "plugin: {id: QvBd, product: Bundled, vendor: Tests, options: [instrument], programs: 8}\n"
    "modules:\n"
    "  - {type: Container, title: Bundled Synth}\n";

TEST(PatchCommands, BuildDumpBuildGivesTheSameFileAndABundleNeedsNoDataFile) {
    TempFolder folder;
    // Taking the length with strlen leaves the terminating zero of kSource out of the file.
    ASSERT_TRUE(WriteFileBytes(folder.File("a.yaml"), std::vector<std::uint8_t>(kSource, kSource + strlen(kSource))));
    ASSERT_EQ(Tool("build " + Quoted(folder.File("a.yaml")) + " -o " + Quoted(folder.File("a.dat"))).exitCode, 0);
    const ProcessRun dump = Tool("dump " + Quoted(folder.File("a.dat")));
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    ASSERT_TRUE(WriteFileBytes(folder.File("b.yaml"), std::vector<std::uint8_t>(dump.out.begin(), dump.out.end())));
    ASSERT_EQ(Tool("build " + Quoted(folder.File("b.yaml")) + " -o " + Quoted(folder.File("b.dat"))).exitCode, 0);
    // cmp exits with 0 only when both files hold the same bytes. The two patches are compared, not
    // the sources, so the dump is free to word its text differently from kSource.
    EXPECT_EQ(RunCommand("cmp " + Quoted(folder.File("a.dat")) + " " + Quoted(folder.File("b.dat"))).exitCode, 0);

    const std::string bundled = folder.File("Synth.so");
    ASSERT_EQ(Tool("bundle " + Quoted(kPlugin) + " " + Quoted(folder.File("a.dat")) + " -o " + Quoted(bundled)).exitCode, 0);
    const ProcessRun info = Tool("info " + Quoted(bundled));
    ASSERT_EQ(info.exitCode, 0) << info.err;
    // The reported name is the container's title, Bundled Synth, and not the product, which is
    // Bundled. From the bundle step on, the tool is given Synth.so alone, so what it prints comes
    // from the patch inside.
    EXPECT_NE(info.out.find("name:       Bundled Synth\n"), std::string::npos) << info.out;
    // The patch inside is the one dump shows.
    EXPECT_EQ(Tool("dump " + Quoted(bundled)).out, dump.out);
}

// Takes a skin from folder to patch, back to a folder and into a second patch, then compares the
// two patches byte for byte.
TEST(PatchCommands, DumpWritesTheSkinsAsFoldersThatBuildTheSameFile) {
    TempFolder folder;
    // The ASSERT inside returns from the lambda alone, which is why the lambda must return
    // nothing. A failed write still marks the test as failed, though the lines after the call go
    // on running.
    const auto write = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::filesystem::create_directories(std::filesystem::path(folder.File(name)).parent_path());
        ASSERT_TRUE(WriteFileBytes(folder.File(name), bytes));
    };
    const auto text = [](const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); };
    BmpPicture knob;
    knob.width = 2;
    knob.height = 4;
    // Eight pixels for a 2 x 4 picture. With the frame_size 2 2 given in knob.txt they make two
    // frames, 4 / 2, one above the other.
    knob.pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0x808080, 0xFFFFFF, 0x000000, 0x123456, 0xFEDCBA};
    BmpPicture mask = knob;
    // The mask starts as a copy of the knob because it must have the same size as its picture. Its
    // greys run from 0 to 0xFFFFFF with values in between, so partial transparency has to survive
    // the trip too.
    mask.pixels = {0, 0x404040, 0x808080, 0xFFFFFF, 0x010101, 0, 0x202020, 0xC0C0C0};
    write("art/metal/knob.bmp", knob.Encode());
    write("art/metal/knob_mask.bmp", mask.Encode());
    write("art/metal/knob.txt", text("type knob\nframe_size 2 2\nmouse_response rotary\n"));
    write("art/metal/global.txt", text("FONT_CATEGORY control_label\nfont-family Verdana\nfont-size 11\n"));
    // The skin folder is given relative to the place of a.yaml, and the module then picks the skin
    // by the last part of that path, metal.
    write("a.yaml", text("skins: [art/metal]\nmodules:\n  - {type: Container, title: Skinned, skin: metal}\n"));
    ASSERT_EQ(Tool("build " + Quoted(folder.File("a.yaml")) + " -o " + Quoted(folder.File("a.dat"))).exitCode, 0);

    const std::string out = folder.File("out");
    const ProcessRun dump = Tool("dump " + Quoted(folder.File("a.dat")) + " --skins " + Quoted(out));
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_EQ(dump.out.find("NOTE"), std::string::npos) << dump.out;
    // The dumped source must name the folder just written, not art/metal. Otherwise the second
    // build would read the original pictures and the comparison would say nothing about the dumped
    // ones.
    EXPECT_NE(dump.out.find("skins:\n  - " + out + "/metal\n"), std::string::npos) << dump.out;
    write("b.yaml", text(dump.out));
    ASSERT_EQ(Tool("build " + Quoted(folder.File("b.yaml")) + " -o " + Quoted(folder.File("b.dat"))).exitCode, 0);
    EXPECT_EQ(RunCommand("cmp " + Quoted(folder.File("a.dat")) + " " + Quoted(folder.File("b.dat"))).exitCode, 0);

    // Skins are never written over files that are there; without --skins they are left out.
    const ProcessRun again = Tool("dump " + Quoted(folder.File("a.dat")) + " --skins " + Quoted(out));
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find(out + "/metal: already holds files"), std::string::npos) << again.err;
    EXPECT_NE(Tool("dump " + Quoted(folder.File("a.dat"))).out.find("# NOTE: the patch carries skins"),
              std::string::npos);
}

// The patch is made in code because a source could not give such a picture: the build takes BMP
// sizes from 1 x 1 to 16384 x 16384 only.
TEST(PatchCommands, DumpRefusesASkinPictureOfImpossibleSizeWithoutWritingIt) {
    TempFolder folder;
    {
        PatchBuilder patch;
        SkinInfo& skin = patch.Document().skins.emplace_back();
        skin.name = "metal";
        auto knob = std::make_unique<CAnimBitmap>();
        knob->name = "knob";
        knob->width = 1;
        knob->height = INT32_MIN;  // its frame count, height / frame height, overflows
        // -2147483648 / -1 would be 2147483648, one more than a 32-bit int can hold, and such a
        // division is undefined in C++. The sizes therefore have to be refused before the frames
        // are counted.
        knob->frameSize = {1, -1};
        skin.bitmaps.push_back(std::move(knob));
        ASSERT_TRUE(WriteFileBytes(folder.File("hostile.dat"), patch.Store()));
    }
    const std::string out = folder.File("out");
    const ProcessRun dump = Tool("dump " + Quoted(folder.File("hostile.dat")) + " --skins " + Quoted(out));
    EXPECT_EQ(dump.exitCode, 1) << dump.err;
    EXPECT_NE(dump.err.find("hostile.dat: skin 'metal': the picture 'knob' is 1 x -2147483648 pixels"),
              std::string::npos)
        << dump.err;
    // The refusal has to come before the skin's folder is made, so not even an empty one is left.
    EXPECT_FALSE(std::filesystem::exists(out + "/metal"));
}

TEST(PatchCommands, ErrorsNameTheirPlaceAndBadPatchesAreRefusedWithoutACrash) {
    TempFolder folder;
    const std::string bad = "modules:\n  - type: Oscilator\n";
    ASSERT_TRUE(WriteFileBytes(folder.File("bad.yaml"), std::vector<std::uint8_t>(bad.begin(), bad.end())));
    // The expected place 2:11 counts from 1 and points at the value, not the key: in "  - type:
    // Oscilator" the word type starts at column 5 and Oscilator at column 11.
    const ProcessRun build = Tool("build " + Quoted(folder.File("bad.yaml")) + " -o " + Quoted(folder.File("bad.dat")));
    EXPECT_EQ(build.exitCode, 1);
    EXPECT_NE(build.err.find(folder.File("bad.yaml") + ":2:11: unknown module type 'Oscilator'"), std::string::npos)
        << build.err;
    EXPECT_FALSE(FileReadable(folder.File("bad.dat")));

    ASSERT_TRUE(WriteFileBytes(folder.File("junk.dat"), {0x76, 0x71, 0x01, 0x00, 0x05}));
    for (const std::string& command : {"dump " + Quoted(folder.File("junk.dat")),
                                       "bundle " + Quoted(kPlugin) + " " + Quoted(folder.File("junk.dat")) + " -o " +
                                           Quoted(folder.File("junk.so"))}) {
        // The exit code has to be exactly 1 and the message has to name the file, so a run that
        // merely dies does not pass as a refusal. The bundle must also stop before it writes
        // junk.so.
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
    // The leading line break in the searched texts ties each heading to the start of a line, so
    // the same words inside another type's lines do not match.
    const ProcessRun all = Tool("types");
    EXPECT_NE(all.out.find("\nFloat Adder (kept for old patches, or made by the engine)\n  Out: audio (volts) output\n"
                           "  In: audio (volts) input, default 0\n"),
              std::string::npos);
    // The key comes first because it is what a source must use: PatchSourceTest.cpp shows "type: 8
    // Stage Env" being refused with BI50 as the suggestion.
    EXPECT_NE(all.out.find("\nBI50 (8 Stage Env)\n  Gate: audio (volts) input, default 1\n"), std::string::npos)
        << "a type without a display name is listed by the key sources name it by";
    const ProcessRun unknown = Tool("types Nope");
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.err, "quorvel: no module type is named 'Nope'\n");
}

}  // namespace

namespace {

TEST(PatchCommands, DumpAndPanelShowTheModulesOfCarriedLibrariesAndLeaveNoFilesBehind) {
    const TempFolder folder;
    std::string error;
    const std::string patch = BuildNoteGateExample(folder, error);
    ASSERT_FALSE(patch.empty()) << error;
    const std::string scratch = folder.File("tmp");
    ASSERT_TRUE(MakeFolder(scratch));
    // The assignment in front of the command sets TMPDIR for the tool's process alone. The folder
    // starts empty and nothing else here writes to it, so whatever is in it at the end was left by
    // the tool.
    const std::string inScratch = "TMPDIR=" + Quoted(scratch) + " " + Quoted(kTool) + " ";

    const ProcessRun dump = RunCommand(inScratch + "dump " + Quoted(patch));
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_EQ(dump.err, "");
    for (const char* line : {"type: Note Gate (C++)", "type: Gain (C)", "IO Mod.Spare -> Gate.MIDI In",
                             "Gate.Gate -> Level.In", "Level.Out -> IO Mod.Spare"}) {
        EXPECT_NE(dump.out.find(line), std::string::npos) << line << "\n" << dump.out;
    }
    // The dump's notes about things it leaves out start with '#', so the absence of that character
    // shows that there are none.
    EXPECT_EQ(dump.out.find("#"), std::string::npos) << "the source builds the same patch again:\n" << dump.out;

    // The picture goes to the outer folder, not to the scratch folder, where it would upset the
    // check for emptiness below.
    const ProcessRun panel = RunCommand(inScratch + "panel " + Quoted(patch) + " -o " + Quoted(folder.File("panel.png")));
    ASSERT_EQ(panel.exitCode, 0) << panel.err;
    EXPECT_EQ(panel.err, "");
    EXPECT_TRUE(std::filesystem::is_empty(scratch)) << "the libraries' temporary folder is removed";
}

}  // namespace
