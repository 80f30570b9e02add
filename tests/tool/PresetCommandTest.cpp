// `quorvel preset` and the parameter listing of `quorvel info`, run as a user runs them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/CContainer.h"
#include "document/model/CControl.h"
#include "e2e/ProcessRun.h"
#include "platform/os/Files.h"
#include "document/archive/PresetFile.h"
#include "support/PatchBuilder.h"
#include "support/TempFolder.h"

namespace {

// Runs the built tool as a separate process against a copied plug-in and judges it by exit code,
// printed text and the bytes of the files it writes. The fixture puts the plug-in and its patch
// side by side in a temporary folder, and the tests then save presets, read them back as raw
// bytes, alter them and load them again. GoogleTest builds a new fixture for each test, so a
// preset damaged in one test cannot reach another. A saved file is the starting point for the
// damaged ones, so saving has to work before the refusals mean anything.
const std::string kTool = QV_TOOL_PATH;
const std::string kPlugin = QV_PLUGIN_PATH;

/// A copy of the plug-in beside a patch with programs and a slider whose value differs in each.
class PresetCommand : public ::testing::Test {
protected:
    // Program k gets the slider text 2k + 1, so programs 0 to 3 hold 1, 3, 5 and 7, and a value
    // read from the wrong program shows up as a different number. The patch is stored under the
    // plug-in's own base name, Synth.dat beside Synth.so. A failed ASSERT here keeps the test body
    // from running.
    void SetUp() override {
        PatchBuilder patch;
        patch.Add("Patch Select", "Programs");
        auto* cutoff = dynamic_cast<CControl*>(&patch.Add("Slider", "Cutoff"));
        for (int k = 0; k < 4; ++k) cutoff->SetProgramValueText(k, std::to_string(2 * k + 1));
        patch.Patch().SetProgramName(0, "Warm");
        ASSERT_TRUE(CopyFile(kPlugin, plugin));
        ASSERT_TRUE(WriteFileBytes(folder.File("Synth.dat"), patch.Store()));
    }
    ProcessRun Preset(const std::string& arguments) const {
        return RunCommand(Quoted(kTool) + " preset " + arguments);
    }
    // Joins four-byte codes into one byte string. It copies exactly four bytes from each pointer
    // instead of stopping at a zero, so "\0\0\0\x01" keeps its leading zeros; every literal passed
    // in must therefore hold at least four bytes.
    static std::vector<std::uint8_t> Words(std::initializer_list<const char*> codes) {
        std::vector<std::uint8_t> bytes;
        for (const char* code : codes) bytes.insert(bytes.end(), code, code + 4);
        return bytes;
    }

    // Must stay declared before the plug-in path: members are initialised in order of declaration,
    // and that path is made from this folder.
    TempFolder folder;
    const std::string plugin = folder.File("Synth.so");
};

// The expected 1.00 is the text "1" that SetUp gave program 0, shown with two decimals. The
// newline after "Warm" makes the match fail if anything follows the name.
TEST_F(PresetCommand, InfoListsParametersWithTheirTextsAndPrograms) {
    const ProcessRun run = RunCommand(Quoted(kTool) + " info " + Quoted(plugin));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("  parameter 0: Cutoff = 1.00"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  program 0: Warm\n"), std::string::npos) << run.out;
}

TEST_F(PresetCommand, SavedFilesHaveThePublishedHeadersAndLoadBack) {
    const std::string bank = folder.File("all.fxb"), program = folder.File("one.fxp");
    ASSERT_EQ(Preset("save " + Quoted(plugin) + " -o " + Quoted(bank)).exitCode, 0);
    const ProcessRun saved = Preset("save " + Quoted(plugin) + " --program 0 -o " + Quoted(program));
    ASSERT_EQ(saved.exitCode, 0) << saved.err;

    // The bank is laid out as 28 header bytes, 128 zero bytes, a four-byte chunk size and then the
    // chunk: 28 + 128 + 4 = 160. The size check comes first because the iterators and indexes
    // below rely on those bytes being there.
    const std::vector<std::uint8_t> fxb = *ReadFileRange(bank, 0, static_cast<std::size_t>(*FileSize(bank)));
    std::vector<std::uint8_t> header = Words({"CcnK", "\0\0\0\0", "FBCh", "\0\0\0\x01", "Qrvl", "\0\0\0\0", "\0\0\0\x80"});
    ASSERT_GT(fxb.size(), 160u);
    EXPECT_EQ(std::vector<std::uint8_t>(fxb.begin(), fxb.begin() + 28), header);
    EXPECT_EQ(std::vector<std::uint8_t>(fxb.begin() + 28, fxb.begin() + 156), std::vector<std::uint8_t>(128, 0));
    // The size is stored with its high byte first. The first byte is widened to unsigned before
    // the shift, since a value of 0x80 or more moved up 24 bits would not fit a signed int.
    const std::uint32_t chunkSize = static_cast<std::uint32_t>(fxb[156]) << 24 | fxb[157] << 16 | fxb[158] << 8 | fxb[159];
    EXPECT_EQ(chunkSize, fxb.size() - 160);

    // A single program has a 28-byte name where the bank has its 128 zero bytes, so its chunk
    // starts at 28 + 28 + 4 = 60.
    const std::vector<std::uint8_t> fxp = *ReadFileRange(program, 0, static_cast<std::size_t>(*FileSize(program)));
    header = Words({"CcnK", "\0\0\0\0", "FPCh", "\0\0\0\x01", "Qrvl", "\0\0\0\0", "\0\0\0\x01"});
    ASSERT_GT(fxp.size(), 60u);
    EXPECT_EQ(std::vector<std::uint8_t>(fxp.begin(), fxp.begin() + 28), header);
    // The name field has a fixed width: four letters, then 24 zeros that must be written too.
    std::vector<std::uint8_t> name(28, 0);
    name[0] = 'W', name[1] = 'a', name[2] = 'r', name[3] = 'm';
    EXPECT_EQ(std::vector<std::uint8_t>(fxp.begin() + 28, fxp.begin() + 56), name);

    const ProcessRun loaded = Preset("load " + Quoted(plugin) + " " + Quoted(bank));
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    EXPECT_NE(loaded.out.find("  program 0: Warm\n"), std::string::npos) << loaded.out;
    EXPECT_EQ(Preset("load " + Quoted(plugin) + " " + Quoted(program)).exitCode, 0);
}

TEST_F(PresetCommand, RefusesFilesForOtherPluginsAndFilesThatAreNotPresets) {
    const std::string program = folder.File("one.fxp");
    ASSERT_EQ(Preset("save " + Quoted(plugin) + " -o " + Quoted(program)).exitCode, 0);
    // The file starts out as one the tool itself saved, so the single byte changed below is the
    // only reason left to refuse it. Offset 16 is the first letter of "Qrvl", the fifth word of
    // the header.
    std::vector<std::uint8_t> foreign = *ReadFileRange(program, 0, static_cast<std::size_t>(*FileSize(program)));
    foreign[16] = 'X'; // another plug-in's ID
    ASSERT_TRUE(WriteFileBytes(program, foreign));
    const ProcessRun refused = Preset("load " + Quoted(plugin) + " " + Quoted(program));
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("This file not compatible"), std::string::npos) << refused.err;

    // An empty file, one that stops at byte 40, after the 28-byte header but before any chunk, and
    // one that opens with a different signature. Only the exit code is checked for these.
    for (const auto& bytes : {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>(foreign.begin(), foreign.begin() + 40),
                              Words({"RIFF", "\0\0\0\0"})}) {
        ASSERT_TRUE(WriteFileBytes(program, bytes));
        const ProcessRun run = Preset("load " + Quoted(plugin) + " " + Quoted(program));
        EXPECT_EQ(run.exitCode, 1) << run.out;
    }
    // Compares the whole error output, so an extra line or a changed path fails as well.
    EXPECT_EQ(Preset("load " + Quoted(plugin) + " " + Quoted(folder.File("missing.fxb"))).err,
              "quorvel: " + folder.File("missing.fxb") + ": Couldn't open file.\n");
}

TEST_F(PresetCommand, RefusesADamagedStateWithItsFaultBeforeThePluginSeesIt) {
    const std::string bank = folder.File("all.fxb");
    ASSERT_EQ(Preset("save " + Quoted(plugin) + " -o " + Quoted(bank)).exitCode, 0);
    const std::vector<std::uint8_t> saved = *ReadFileRange(bank, 0, static_cast<std::size_t>(*FileSize(bank)));
    constexpr std::size_t kChunkAt = 160; // after the header, the reserved bytes and the chunk size
    // Stops at byte 156, leaving out the old chunk size. The lambda below writes a new size for
    // each chunk, so the file stays consistent and the refusal has to come from the chunk's
    // content.
    const std::vector<std::uint8_t> header(saved.begin(), saved.begin() + kChunkAt - 4);
    // The saved bank file with its chunk replaced.
    const auto withChunk = [&](const std::vector<std::uint8_t>& chunk) {
        std::vector<std::uint8_t> file = header;
        for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<std::uint8_t>(chunk.size() >> shift));
        file.insert(file.end(), chunk.begin(), chunk.end());
        return file;
    };
    const std::vector<std::uint8_t> chunk(saved.begin() + kChunkAt, saved.end());
    // Overwrites bytes in a copy, leaving the good chunk intact for the next case; at() throws if
    // an edit would run past the end.
    const auto edited = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
        std::vector<std::uint8_t> copy = chunk;
        for (const std::uint8_t byte : bytes) copy.at(at++) = byte;
        return copy;
    };
    // The count at chunk offset 4 has its low byte first, unlike the size in front of the chunk:
    // 00 00 00 80 is -2147483648 and FF FF FF 7F is 2147483647, the two ends of a signed 32-bit
    // range.
    const struct {
        std::vector<std::uint8_t> chunk;
        const char* fault;
    } cases[] = {
        {{}, "the state chunk is empty"},
        {edited(4, {0x00, 0x00, 0x00, 0x80}), "the state chunk counts -2147483648 parameters"},
        {edited(4, {0xFF, 0xFF, 0xFF, 0x7F}), "the state chunk counts 2147483647 parameters, more than"},
        {std::vector<std::uint8_t>(chunk.begin(), chunk.end() - 1), "the state chunk is cut short or damaged in its values"},
        {edited(0, {0x01}), "the state chunk is of an unknown kind"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteFileBytes(bank, withChunk(c.chunk)));
        const ProcessRun run = Preset("load " + Quoted(plugin) + " " + Quoted(bank));
        EXPECT_EQ(run.exitCode, 1) << c.fault;
        // A search limited to position 0 is a test for a prefix. The fault texts may thus be only
        // the start of the message, whose end is checked on the next line.
        EXPECT_EQ(run.err.rfind("quorvel: " + bank + ": " + c.fault, 0), 0u) << run.err;
        EXPECT_TRUE(run.err.ends_with("; nothing was loaded\n")) << run.err;
        EXPECT_EQ(run.out, "") << c.fault;
    }
}

} // namespace
