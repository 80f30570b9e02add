// OS Command: each rising edge of the trigger runs the command once, in the patch's folder,
// on a thread of the module's own, so that rendering never waits for it; edges that come while
// it runs give one more run. Nothing here is timed: a slow command waits for a file the test
// creates, and the test waits (up to ten seconds) for the files a command writes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "document/model/CUG.h"
#include "modules/switches/SwitchesRig.h"
#include "modules/switches/ug_system_command.h"
#include "support/TempFolder.h"

namespace {

using namespace switches_test;

std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

/// Waits until the condition holds, for ten seconds at most; answers whether it held.
bool Eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 1000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

/// A shell line that waits until the file "go" exists in the current folder (ten seconds at
/// most, so that a failed test cannot leave a process behind for long).
const std::string kWaitForGo = "i=0; while [ ! -e go ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done; ";

/// An "OS Command" module in a patch played in a folder of its own, its trigger set as the
/// panel would set it.
class CommandPatch {
public:
    explicit CommandPatch(const std::string& command) : rig_(folder_.Path() + "/"), module_(rig_.patch.Add("OS Command")) {
        rig_.patch.Set(module_, "Command", command);
        rig_.patch.Set(module_, "Trigger in", "0");
        rig_.Start();
        rig_.RunBlocks(2);
    }
    /// Lets a command waiting for "go" finish before the engine goes (and waits for it).
    ~CommandPatch() {
        Go();
        rig_.Stop();
    }

    /// Sets the trigger to each of the levels in turn, a few blocks each.
    void Trigger(std::initializer_list<const char*> volts) {
        for (const char* v : volts) {
            PatchRig::Change(module_, "Trigger in", v);
            rig_.RunBlocks(3);
        }
    }
    void SetCommand(const std::string& command) {
        PatchRig::Change(module_, "Command", command);
        rig_.RunBlocks(1);
    }
    void Go() { std::ofstream go(File("go")); }
    /// Ends the engine, and with it the module's thread once its command has ended.
    void Stop() { rig_.Stop(); }
    std::string File(const std::string& name) const { return folder_.File(name); }

private:
    TempFolder folder_;
    PatchRig rig_;
    CUG& module_;
};

TEST(SystemCommand, RunsInThePatchFolderAndLeavesTheProcessWhereItWas) {
    const auto before = std::filesystem::current_path();
    CommandPatch patch("pwd > out.txt");
    patch.Trigger({"5"});
    ASSERT_TRUE(Eventually([&] { return !Lines(patch.File("out.txt")).empty(); }));
    EXPECT_EQ(std::filesystem::path(Lines(patch.File("out.txt")).front()),
              std::filesystem::canonical(patch.File(".")));
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST(SystemCommand, EachRisingEdgeRunsTheCommandSetBeforeItOnce) {
    CommandPatch patch("echo a >> log");
    patch.Trigger({"5"});
    ASSERT_TRUE(Eventually([&] { return Lines(patch.File("log")).size() == 1; }));
    patch.SetCommand("echo b >> log");
    // 2 V is not low enough to end the first edge; 0 V is.
    patch.Trigger({"2", "5", "0", "5"});
    ASSERT_TRUE(Eventually([&] { return Lines(patch.File("log")).size() == 2; }));
    patch.Stop();
    EXPECT_EQ(Lines(patch.File("log")), (std::vector<std::string>{"a", "b"}));
}

TEST(SystemCommand, ASlowCommandDoesNotHoldUpRendering) {
    CommandPatch patch(kWaitForGo + "echo done > finished");
    patch.Trigger({"5", "0"});
    EXPECT_FALSE(std::filesystem::exists(patch.File("finished")))
        << "rendering went on while the command waits";
    patch.Go();
    EXPECT_TRUE(Eventually([&] { return std::filesystem::exists(patch.File("finished")); }));
}

TEST(SystemCommand, EdgesDuringARunGiveOneMoreRun) {
    CommandPatch patch("echo started >> log; " + kWaitForGo + "echo done >> log");
    patch.Trigger({"5"});
    ASSERT_TRUE(Eventually([&] { return Lines(patch.File("log")).size() == 1; }));
    patch.Trigger({"0", "5", "0", "5"}); // two more edges while the first run waits
    patch.Go();
    ASSERT_TRUE(Eventually([&] { return Lines(patch.File("log")).size() == 4; }));
    patch.Stop();
    EXPECT_EQ(Lines(patch.File("log")), (std::vector<std::string>{"started", "done", "started", "done"}));
}

TEST(SystemCommand, StoppingTheSoundEndsACommandThatDoesNotEnd) {
    // The command waits for a "go" that never comes while the sound stops; stopping must not
    // hang on it (the host waits for stopping), so it is ended, with what it started.
    CommandPatch patch("echo started >> log; sleep 30; echo done >> log");
    patch.Trigger({"5"});
    ASSERT_TRUE(Eventually([&] { return Lines(patch.File("log")).size() == 1; }));
    patch.Stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Lines(patch.File("log")), std::vector<std::string>{"started"});
}

class SystemCommandRunningTrigger : public UnitFixture {};

TEST_F(SystemCommandRunningTrigger, ANoisyPulseIsOneEdge) {
    TempFolder folder;
    auto& command = Add<ug_system_command>(50);
    command.FindPlug("Command")->SetValueFromString("echo x >> '" + folder.File("log") + "'");
    // Up at sample 100 with noise that never reaches the low threshold, down at 400.
    Feed(command.plug(0), [](std::uint32_t t) {
        if (t < 100 || t >= 400) return 0.0f;
        return t % 3 ? 0.5f : 0.2f;
    });
    Start();
    RunUntil(600);
    ASSERT_TRUE(Eventually([&] { return !Lines(folder.File("log")).empty(); }));
    root->Close();
    EXPECT_EQ(Lines(folder.File("log")).size(), 1u);
}

} // namespace
