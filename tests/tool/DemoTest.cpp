// The demo instrument as the README's demo command plays it: the example source built into a
// plug-in and the example tune rendered through it, the same bytes on every run.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "e2e/ProcessRun.h"
#include "platform/os/Files.h"
#include "support/TempFolder.h"

namespace {

const std::string kTool = QV_TOOL_PATH;
const std::string kPlugin = QV_PLUGIN_PATH;
const std::string kExamples = std::string(QV_SOURCE_DIR) + "/examples/";

TEST(Demo, TheInstrumentPlaysTheTuneToTheSameBytesEveryTime) {
    TempFolder folder;
    const std::string patch = folder.File("Demo.dat"), plugin = folder.File("Demo.so");
    const std::string tool = Quoted(kTool) + " ";
    ASSERT_EQ(RunCommand(tool + "build " + Quoted(kExamples + "subtractive.yaml") + " -o " + Quoted(patch)).exitCode, 0);
    ASSERT_EQ(RunCommand(tool + "bundle " + Quoted(kPlugin) + " " + Quoted(patch) + " -o " + Quoted(plugin)).exitCode, 0);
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

} // namespace
