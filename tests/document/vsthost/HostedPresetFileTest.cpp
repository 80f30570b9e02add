// A hosted plug-in's program and bank files: written from the plug-in and read back into it,
// in the chunk forms and the parameter forms, and refused when they do not fit.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "document/archive/PresetFile.h"
#include "document/model/HostedPluginDocument.h"
#include "document/vsthost/HostedPresetFile.h"
#include "platform/os/Files.h"
#include "platform/os/MessageSink.h"
#include "support/PatchBuilder.h"
#include "support/TempFolder.h"
#include "support/TestVstPlugins.h"

namespace {

using Kind = PresetFile::Kind;

struct Hosted {
    explicit Hosted(const std::string& kind)
        : module(static_cast<Ctl_VST_Plugin&>(patch.Add("VST Plugin", "Hosted"))) {
        loaded = module.LoadPlugin(TestVstPlugin(kind));
    }
    VST_Wrapper& plugin() { return module.wrapper; }
    /// Gives program `program` distinct values, all below 1, and a name.
    void Fill(int program, float base, const std::string& name) {
        plugin().SetProgram(program);
        for (int i = 0; i < 4; ++i) plugin().SetParameter(i, base + 0.1f * static_cast<float>(i));
        plugin().SetProgramName(name);
    }
    std::vector<float> Values(int program) {
        plugin().SetProgram(program);
        std::vector<float> values;
        for (int i = 0; i < 4; ++i) values.push_back(plugin().GetParameter(i));
        return values;
    }

    PatchBuilder patch;
    Ctl_VST_Plugin& module;
    bool loaded = false;
};

// "Echo" keeps its state in parameters, "Editor" in chunks.
class HostedPresetFileRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(HostedPresetFileRoundTrip, ABankRestoresEveryProgramAndAProgramFileOnlyTheCurrentOne) {
    Hosted hosted(GetParam());
    ASSERT_TRUE(hosted.loaded);
    TempFolder folder;
    hosted.Fill(0, 0.05f, "Low");
    hosted.Fill(1, 0.35f, "High");
    hosted.plugin().SetProgram(1);
    ASSERT_TRUE(HostedPresetFile::Save(hosted.plugin(), folder.File("all.fxb"), Kind::Bank));
    ASSERT_TRUE(HostedPresetFile::Save(hosted.plugin(), folder.File("one.fxp"), Kind::Program));
    const std::vector<float> low = hosted.Values(0);
    const std::vector<float> high = hosted.Values(1);

    hosted.Fill(0, 0.5f, "Changed");
    hosted.Fill(1, 0.6f, "Changed too");
    hosted.plugin().SetProgram(1);
    ASSERT_TRUE(HostedPresetFile::Load(hosted.plugin(), folder.File("all.fxb")));
    EXPECT_EQ(hosted.plugin().GetProgram(), 1);  // the bank leaves the current program chosen
    EXPECT_EQ(hosted.Values(0), low);
    EXPECT_EQ(hosted.Values(1), high);

    // The program file goes into whichever program is current now.
    hosted.plugin().SetProgram(2);
    ASSERT_TRUE(HostedPresetFile::Load(hosted.plugin(), folder.File("one.fxp")));
    EXPECT_EQ(hosted.Values(2), high);
    EXPECT_EQ(hosted.plugin().ProgramName(2), "High");
    EXPECT_EQ(hosted.Values(0), low);  // untouched
}

INSTANTIATE_TEST_SUITE_P(Forms, HostedPresetFileRoundTrip, ::testing::Values("Echo", "Editor"));

TEST(HostedPresetFile, FilesThatDoNotFitThePluginAreRefusedAndChangeNothing) {
    CapturedMessages messages;
    TempFolder folder;
    Hosted echo("Echo");
    Hosted chunks("Editor");
    ASSERT_TRUE(echo.loaded && chunks.loaded);
    ASSERT_TRUE(HostedPresetFile::Save(echo.plugin(), folder.File("echo.fxb"), Kind::Bank));
    ASSERT_TRUE(HostedPresetFile::Save(chunks.plugin(), folder.File("chunks.fxb"), Kind::Bank));
    const auto echoId = static_cast<std::uint32_t>(echo.plugin().UniqueId());
    // The echo's ID, but a chunk where its values belong.
    const std::vector<std::uint8_t> chunk(64, 0x3F);
    ASSERT_TRUE(WriteFileBytes(folder.File("chunk.fxb"), PresetFile::Build(Kind::Bank, chunk, "", echoId)));
    // Another plug-in's own file, with its ID.
    const std::vector<std::uint8_t> other = PresetFile::BuildParameters(
        Kind::Program, std::vector<PresetFile::Program>{{"X", {0.9f, 0.9f, 0.9f, 0.9f}}}, 0x41424344);
    ASSERT_TRUE(WriteFileBytes(folder.File("other.fxp"), other));
    // A bank that claims far more programs than its bytes hold.
    std::vector<std::uint8_t> claims =
        PresetFile::BuildParameters(Kind::Bank, std::vector<PresetFile::Program>{{"A", {0.9f}}}, echoId);
    claims[27] = 0xFF, claims[26] = 0xFF, claims[25] = 0xFF;
    ASSERT_TRUE(WriteFileBytes(folder.File("claims.fxb"), claims));
    ASSERT_TRUE(WriteFileBytes(folder.File("short.fxp"), {'C', 'c', 'n', 'K', 0, 0}));

    echo.Fill(0, 0.2f, "Kept");
    const std::vector<float> kept = echo.Values(0);
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"chunk.fxb", "This file not compatible\n"},
        {"chunks.fxb", "This file not compatible\n"},  // another plug-in's
        {"other.fxp", "This file not compatible\n"},
        {"claims.fxb", "This file is not a complete preset file.\n"},
        {"short.fxp", "This file is not a complete preset file.\n"},
        {"missing.fxp", "Couldn't open file.\n"},
    };
    for (const auto& c : cases) {
        messages.texts.clear();
        EXPECT_FALSE(HostedPresetFile::Load(echo.plugin(), folder.File(c.file))) << c.file;
        EXPECT_EQ(messages.texts, std::vector<std::string>{c.message}) << c.file;
        EXPECT_EQ(echo.Values(0), kept) << c.file;
    }
    messages.texts.clear();
    EXPECT_FALSE(HostedPresetFile::Load(chunks.plugin(), folder.File("echo.fxb")));
    EXPECT_EQ(messages.texts, std::vector<std::string>{"This file not compatible\n"});
}

}  // namespace
