// The built plug-in as hosts and users meet it: the file's exported symbols, the dynamic loader,
// the entry point, and the command-line tool that loads it like a host.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "document/archive/Archive.h"
#include "e2e/ProcessRun.h"
#include "support/TempFolder.h"
#include "platform/os/DynamicLibrary.h"
#include "platform/os/Files.h"
#include "platform/vst2/Vst2.h"
#include "shell/PatchPayload.h"
#include "support/PatchBuilder.h"

namespace {

const std::string kPlugin = QV_PLUGIN_PATH;
const std::string kTool = QV_TOOL_PATH;

/// Patch bytes that hold only a file version: enough to tell which source a plug-in read.
std::vector<std::uint8_t> PatchOfVersion(int version) {
    // The version is the whole patch, with nothing after it. Tests choose numbers such as 94711,
    // which the refusal shows as V947.11, so the message tells whose bytes were read.
    Archive ar = Archive::OpenForStoring();
    ar.WriteInt(version);
    return ar.TakeBytes();
}

std::vector<std::uint8_t> WithTrailer(std::vector<std::uint8_t> patch) {
    // The trailer is worked out from the bare patch and then placed behind it, so the result can
    // be appended to a library as it stands: patch first, trailer last.
    const auto trailer = PatchPayload::Trailer(patch);
    patch.insert(patch.end(), trailer.begin(), trailer.end());
    return patch;
}

std::string NewerVersionMessage(const char* version) {
    return std::string("Load Cancelled.  File created by a newer version of Quorvel (V") + version +
           "). See Quorvel web site for latest version.";
}

ProcessRun Info(const std::string& plugin) { return RunCommand(Quoted(kTool) + " info " + Quoted(plugin)); }

TEST(PluginFile, ExportsOnlyItsTwoEntryPoints) {
    // With -D and --defined-only, nm leaves out imported symbols, which have no address. Each line
    // then holds three words, address, kind and name, and the loop below can read them in threes
    // without falling out of step.
    const ProcessRun nm = RunCommand("nm -D --defined-only " + Quoted(kPlugin));
    ASSERT_EQ(nm.exitCode, 0) << nm.err;
    std::set<std::string> symbols;
    std::istringstream lines(nm.out);
    std::string address, kind, name;
    while (lines >> address >> kind >> name) symbols.insert(name);
    EXPECT_EQ(symbols, (std::set<std::string>{"main", "VSTPluginMain"}));
}

TEST(PluginFile, WithoutItsPatchReportsTheDataFileItLookedFor) {
    const struct {
        const char* library;
        const char* shownName;
        const char* dataFile;
    } cases[] = {
        {"Lonely.so", "Lonely", "Lonely.dat"},
        {"My.Synth.v2.so", "My.Synth.v2", "My.Synth.v2.dat"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        // Copying gives the library a new name in a folder with nothing else in it. The data file
        // takes that name with just the last extension replaced: My.Synth.v2.so asks for
        // My.Synth.v2.dat, not My.dat.
        ASSERT_TRUE(CopyFile(kPlugin, folder.File(c.library)));
        const ProcessRun run = Info(folder.File(c.library));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        const std::string message =
            std::string(c.shownName) + ": Can't find plugin data file. (" + folder.File(c.dataFile) + ")";
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }
}

TEST(PluginFile, EntryPointsAnswerNullWithoutAPatchOrAHost) {
    TempFolder folder;
    ASSERT_TRUE(CopyFile(kPlugin, folder.File("Alone.so")));
    DynamicLibrary library(folder.File("Alone.so"));
    ASSERT_TRUE(library.IsLoaded()) << library.Error();
    using Entry = AEffect* (*)(audioMasterCallback);
    for (const char* name : {"main", "VSTPluginMain"}) {
        auto entry = reinterpret_cast<Entry>(library.Symbol(name));
        ASSERT_NE(entry, nullptr) << name;
        // A host that answers 0 to the version query gets nothing.
        EXPECT_EQ(entry([](AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) -> VstIntPtr { return 0; }),
                  nullptr);
        // A proper host gets nothing either while there is no patch.
        EXPECT_EQ(entry([](AEffect*, VstInt32 op, VstInt32, VstIntPtr, void*, float) -> VstIntPtr {
                      // 2400 is how a host says VST 2.4. With the version query answered, the null
                      // comes from the missing patch and not from the host.
                      return op == audioMasterVersion ? 2400 : 0;
                  }),
                  nullptr);
    }
}

TEST(PluginFile, ThePatchInsideTheLibraryWinsOverTheDataFile) {
    TempFolder folder;
    const std::string library = folder.File("Both.so");
    ASSERT_TRUE(CopyFile(kPlugin, library));
    // The two sources hold different versions, 94711 inside the library and 94712 beside it. Both
    // are too new to load, so the run fails either way and the version in the message shows which
    // was read.
    ASSERT_TRUE(AppendFileBytes(library, WithTrailer(PatchOfVersion(94711))));
    ASSERT_TRUE(WriteFileBytes(folder.File("Both.dat"), PatchOfVersion(94712)));
    const ProcessRun run = Info(library);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(NewerVersionMessage("947.11")), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("947.12"), std::string::npos) << run.err;
}

TEST(PluginFile, BadPatchDataIsReportedAndRefused) {
    const struct {
        const char* what;
        std::vector<std::uint8_t> dataFile;
        bool damagePayload;
        std::string expected;
    } cases[] = {
        {"newer version", PatchOfVersion(94711), false, NewerVersionMessage("947.11")},
        {"truncated", {0x01, 0x02}, false, "Bad: Can't read plugin data."},
        {"damaged payload", {}, true, "The patch carried inside the plugin is damaged."},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const std::string library = folder.File("Bad.so");
        ASSERT_TRUE(CopyFile(kPlugin, library));
        // A damaged payload gets no Bad.dat beside it, so the expected message can only come from
        // the appended bytes.
        if (c.damagePayload) {
            auto payload = WithTrailer(PatchOfVersion(94710));
            // The trailer was made from the intact bytes and stays whole. Inverting the first
            // patch byte makes the two disagree, and the report must be of damage, not of a
            // version.
            payload[0] ^= 0xFF;
            ASSERT_TRUE(AppendFileBytes(library, payload));
        } else {
            ASSERT_TRUE(WriteFileBytes(folder.File("Bad.dat"), c.dataFile));
        }
        const ProcessRun run = Info(library);
        EXPECT_EQ(run.exitCode, 1) << c.what;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << c.what << ": " << run.err;
    }
}

TEST(PluginFile, ShowsWhatItsPatchSaysItIs) {
    PatchBuilder patch;
    patch.Patch().title = "Test Synth";
    patch.Add("Patch Select");
    auto& document = patch.Document();
    document.pluginId = "QvTs";
    document.vendorName = "Quorvel Tests";
    document.productName = "Round Synth";
    document.optionFlags = 1;
    document.programCount = 8;
    TempFolder folder;
    ASSERT_TRUE(CopyFile(kPlugin, folder.File("Round.so")));
    ASSERT_TRUE(WriteFileBytes(folder.File("Round.dat"), patch.Store()));
    const ProcessRun run = Info(folder.File("Round.so"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The unique ID is the four characters read as one big-endian number: Q, v, T and s are 0x51,
    // 0x76, 0x54 and 0x73, and 0x51765473 is 1366709363. The newline ends each expected text so
    // that 8 programs cannot match 80.
    for (const char* line : {"name:       Test Synth\n", "vendor:     Quorvel Tests\n", "product:    Round Synth\n",
                             "unique ID:  'QvTs' (1366709363)\n", "category:   instrument\n", "programs:   8\n",
                             "parameters: 0\n"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
    }
}

TEST(Tool, FollowsCommandLineConventions) {
    const struct {
        const char* arguments;
        int exitCode;
        bool printsUsage;
    } cases[] = {
        {"--help", 0, true}, {"info --help", 0, true}, {"", 2, false},
        {"frobnicate", 2, false}, {"info", 2, false}, {"info a.so b.so", 2, false},
    };
    for (const auto& c : cases) {
        // The arguments go in unquoted so that the shell splits them: "info a.so b.so" arrives as
        // three words, one too many. Misuse exits with 2, while a library that cannot be used
        // exits with 1.
        const ProcessRun run = RunCommand(Quoted(kTool) + " " + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
        EXPECT_EQ(run.out.find("usage:") == 0, c.printsUsage) << c.arguments << ": " << run.out;
        if (c.exitCode != 0) {
            EXPECT_NE(run.err, "") << c.arguments;
        }
    }
}

TEST(Tool, InfoReportsALibraryThatDoesNotLoad) {
    const ProcessRun run = Info("/nonexistent/Nothing.so");
    EXPECT_EQ(run.exitCode, 1);
    // Just the tool's name and the path are fixed; what follows them is left open, as the loader's
    // wording differs between systems.
    EXPECT_NE(run.err.find("quorvel: /nonexistent/Nothing.so: "), std::string::npos) << run.err;
}

}  // namespace
