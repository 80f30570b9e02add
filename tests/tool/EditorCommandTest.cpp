// `quorvel editor`: the plug-in's editor in a window of the tool's own, on a private X server,
// closed by a signal as a user's Ctrl+C would, writing what the plug-in plays; and its errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "e2e/ProcessRun.h"
#include "support/TempFolder.h"
#include "support/XvfbDisplay.h"
#include "tool/WaveFile.h"

namespace {

// Ends in a space so that a subcommand can be appended directly.
const std::string kTool = Quoted(QV_TOOL_PATH) + " ";

// Gives every test its own freshly built plug-in carrying the two-oscillators example. If a step
// of the set-up fails, gtest does not run the test body.
class EditorCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RunCommand(kTool + "build " + Quoted(std::string(QV_SOURCE_DIR) + "/examples/two-oscillators.yaml") +
                             " -o " + Quoted(patch)).exitCode, 0);
        ASSERT_EQ(RunCommand(kTool + "bundle " + Quoted(QV_PLUGIN_PATH) + " " + Quoted(patch) + " -o " + Quoted(plugin))
                      .exitCode, 0);
    }

    // Has to stay ahead of the two paths: members are initialised in the order of declaration, and
    // both paths are made from the folder.
    TempFolder folder;
    const std::string patch = folder.File("two.dat");
    const std::string plugin = folder.File("Two.so");
};

TEST_F(EditorCommand, OpensTheEditorAtThePanelSizeAndClosesItOnASignal) {
    if (!XvfbDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    XvfbDisplay display;
    ASSERT_TRUE(display.Running());
    // When the time is up, timeout sends SIGINT and exits with 124 itself, so the closing line in
    // the output, not the exit code, shows that the editor ended properly.
    const ProcessRun run = RunCommand("timeout -s INT 2 " + kTool + "editor " + Quoted(plugin));
    EXPECT_EQ(run.err, "");
    // Searching backwards from position 0 can match only at the very start; the window number that
    // follows differs between runs.
    EXPECT_EQ(run.out.rfind("editor open 500x300 in window ", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("\neditor closed\n"), std::string::npos) << run.out;
}

TEST_F(EditorCommand, WritesWhatThePlugInPlaysWhileTheWindowIsOpen) {
    if (!XvfbDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    XvfbDisplay display;
    ASSERT_TRUE(display.Running());
    const std::string wave = folder.File("out.wav"), midi = folder.File("midi.txt");
    // --preserve-status hands on the tool's own exit code in place of 124, so the 0 below is the
    // tool's answer to the signal.
    const ProcessRun run = RunCommand("timeout --preserve-status -s INT 2 " + kTool + "editor " + Quoted(plugin) +
                                      " --wave-out " + Quoted(wave) + " --midi-out " + Quoted(midi));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The demo's oscillators sound from the first block, in both outputs; it sends no MIDI.
    const WaveAudio audio = WaveFile::Read(wave);
    EXPECT_EQ(audio.sampleRate, 44100);
    ASSERT_EQ(audio.channels.size(), 2u);
    // More than 22050 frames is over half a second of sound, which leaves most of the two seconds
    // for starting up.
    EXPECT_GT(audio.Frames(), 44100u / 2);
    float peak = 0.0f;
    for (float sample : audio.channels[1]) peak = std::max(peak, std::fabs(sample));
    EXPECT_GT(peak, 0.1f);
    EXPECT_TRUE(std::filesystem::exists(midi));
    EXPECT_EQ(std::filesystem::file_size(midi), 0u);
}

TEST_F(EditorCommand, WrongCallsAndMissingDisplaysSaySo) {
    // Exit code 2 goes with a command line that is refused, 1 with a valid one that fails when
    // carried out. The DISPLAY in the last case holds for that one process.
    const struct {
        std::string commandLine;
        int exitCode;
        std::string error;
    } cases[] = {
        {kTool + "editor", 2, "editor takes one plug-in"},
        {kTool + "editor " + Quoted(plugin) + " " + Quoted(plugin), 2, "editor takes one plug-in"},
        {kTool + "editor " + Quoted(plugin) + " --wave-out", 2, "--wave-out needs a value"},
        {kTool + "editor " + Quoted(plugin) + " --loud", 2, "unknown option --loud"},
        {kTool + "editor " + Quoted(folder.File("missing.so")), 1, "missing.so"},
        {"DISPLAY=:99999 " + kTool + "editor " + Quoted(plugin), 1, "no display to open a window on"},
    };
    for (const auto& c : cases) {
        const ProcessRun run = RunCommand(c.commandLine);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.commandLine << "\n" << run.err;
        EXPECT_NE(run.err.find("quorvel: "), std::string::npos) << c.commandLine;
        // Checking the particular message keeps a case from passing because the tool failed for
        // another reason.
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    }
}

}  // namespace
