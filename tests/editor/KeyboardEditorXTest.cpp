// The on-screen keyboard in `quorvel editor` on a private X server, driven by xdotool: a patch
// whose "KeyBoard" sends its notes out of the plug-in, the tool writing that MIDI down while
// the window is open.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "e2e/ProcessRun.h"
#include "platform/os/Files.h"
#include "support/TempFolder.h"
#include "support/XvfbDisplay.h"

extern char** environ;

namespace {

const std::string kTool = QV_TOOL_PATH;

const char* const kSource =
    "plugin: {id: QvKb, product: Keys, vendor: Tests, panel-size: [400, 120]}\n"
    "modules:\n"
    "  - type: Container\n"
    "    title: Keys\n"
    "    modules:\n"
    "      - {type: KeyBoard, title: Keys, panel: [0, 0, 400, 110]}\n"
    "    connections:\n"
    "      - Keys.MIDI Out -> IO Mod.Spare\n";

constexpr int kWidth = 400;
constexpr int kHeight = 120;

/// `quorvel editor` running in the background until the test ends, writing its MIDI to a file.
class EditorRun {
public:
    EditorRun(const std::string& plugin, const std::string& midi, const std::string& out) {
        const std::string command = "exec " + Quoted(kTool) + " editor " + Quoted(plugin) + " --midi-out " +
                                    Quoted(midi) + " >" + Quoted(out);
        const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
        if (posix_spawnp(&pid_, "sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    }
    ~EditorRun() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    EditorRun(const EditorRun&) = delete;
    EditorRun& operator=(const EditorRun&) = delete;

    bool Started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Waits a generous while for `done`; answers it.
bool WaitFor(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

class KeyboardEditorX : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XvfbDisplay::Installed() || !XvfbDisplay::Installed("xdotool")) {
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        }
        const std::vector<std::uint8_t> source(kSource, kSource + std::strlen(kSource));
        ASSERT_TRUE(WriteFileBytes(folder.File("k.yaml"), source));
        ASSERT_EQ(Tool("build " + Quoted(folder.File("k.yaml")) + " -o " + Quoted(folder.File("k.dat"))).exitCode, 0);
        ASSERT_EQ(Tool("bundle " + Quoted(QV_PLUGIN_PATH) + " " + Quoted(folder.File("k.dat")) + " -o " +
                       Quoted(plugin)).exitCode, 0);
        display = std::make_unique<XvfbDisplay>();
        ASSERT_TRUE(display->Running());
        x = std::make_unique<XHostConnection>();
        ASSERT_TRUE(x->Connected());

        editor = std::make_unique<EditorRun>(plugin, midi, folder.File("out.txt"));
        ASSERT_TRUE(editor->Started());
        unsigned long top = 0;
        ASSERT_TRUE(WaitFor([&] {
            const std::string out = ReadText(folder.File("out.txt"));
            return std::sscanf(out.c_str(), "editor open %*dx%*d in window %lu", &top) == 1;
        })) << ReadText(folder.File("out.txt"));
        // The plug-in's own window inside the tool's.
        ASSERT_TRUE(WaitFor([&] { return !x->Children(static_cast<xcb_window_t>(top)).empty(); }));
        panel = x->Children(static_cast<xcb_window_t>(top)).front();
        x->Focus(panel);
    }

    void TearDown() override {
        editor.reset();
        x.reset();
        display.reset();
    }

    static ProcessRun Tool(const std::string& arguments) { return RunCommand(Quoted(kTool) + " " + arguments); }

    /// Runs xdotool, then waits until the plug-in has sent `lines` MIDI lines in all; answers
    /// the status and note of each (as "90 60").
    std::vector<std::string> Drive(const std::string& actions, std::size_t lines) {
        const ProcessRun run = RunCommand("xdotool " + actions);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        WaitFor([&] { return Sent().size() >= lines; });
        return Sent();
    }
    std::vector<std::string> Sent() const {
        std::vector<std::string> notes;
        std::istringstream text(ReadText(midi));
        for (std::string line; std::getline(text, line);) {
            unsigned long sample = 0;
            char status[3] = {};
            int note = 0;
            if (std::sscanf(line.c_str(), "%lu %2s %d", &sample, status, &note) == 3) {
                notes.push_back(std::string(status) + " " + std::to_string(note));
            }
        }
        return notes;
    }

    /// The bounding box of the pixels of `colour` the panel shows, waiting for them to appear.
    GfxRect Find(std::uint32_t colour) {
        GfxRect box;
        WaitFor([&] {
            x->Sync();
            const ImageSurface::Picture picture = x->Grab(panel, kWidth, kHeight);
            box = {kWidth, kHeight, 0, 0};
            for (int py = 0; py < picture.height; ++py) {
                for (int px = 0; px < picture.width; ++px) {
                    if (picture.pixels[static_cast<std::size_t>(py) * picture.width + px] != colour) continue;
                    box = {std::min(box.left, px), std::min(box.top, py), std::max(box.right, px + 1),
                           std::max(box.bottom, py + 1)};
                }
            }
            return !box.IsEmpty();
        });
        return box;
    }

    std::string ClickAt(int px, int py) const {
        return "mousemove --window " + std::to_string(panel) + " " + std::to_string(px) + " " + std::to_string(py) +
               " click 1";
    }

    TempFolder folder;
    const std::string plugin = folder.File("Keys.so");
    const std::string midi = folder.File("midi.txt");
    std::unique_ptr<XvfbDisplay> display;
    std::unique_ptr<XHostConnection> x;
    std::unique_ptr<EditorRun> editor;
    xcb_window_t panel = 0;
};

using Lines = std::vector<std::string>;

TEST_F(KeyboardEditorX, QAndWPlayNotes60And62AndNeitherShiftNorAHeldKeyPlayMore) {
    EXPECT_EQ(Drive("keydown q keydown w keyup q", 3), (Lines{"90 60", "90 62", "80 60"}));
    EXPECT_EQ(Drive("keyup w", 4), (Lines{"90 60", "90 62", "80 60", "80 62"}));
    // R with Shift plays nothing; E held past the keyboard's repeat delay plays once.
    EXPECT_EQ(Drive("keydown shift key r keyup shift keydown e sleep 1.5 keyup e", 6),
              (Lines{"90 60", "90 62", "80 60", "80 62", "90 64", "80 64"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Sent().size(), 6u);
    // A key released while Shift is down (which makes 2 type "@") still ends its note.
    const std::vector<std::string> sent = Drive("keydown 2 keydown shift keyup 2 keyup shift", 8);
    EXPECT_EQ(std::vector<std::string>(sent.begin() + 6, sent.end()), (Lines{"90 61", "80 61"}));
}

TEST_F(KeyboardEditorX, InHoldModeAClickOnASoundingKeyReleasesIt) {
    // While Q is down its white key (the 15th) shows red over the keyboard's full height,
    // which tells where the keyboard lies and how wide its keys are.
    EXPECT_EQ(Drive("keydown q", 1), (Lines{"90 60"}));
    const GfxRect key = Find(0xFF0000);
    ASSERT_FALSE(key.IsEmpty());
    const int keyWidth = key.Width() + 1;
    const int left = key.left - 1 - 14 * keyWidth;
    EXPECT_EQ(Drive("keyup q", 2), (Lines{"90 60", "80 60"}));

    // The "T" in the corner turns hold mode on: Q now latches its note until a click on it.
    Drive(ClickAt(left + 4, key.top + 4), 2);
    EXPECT_EQ(Drive("key q", 3), (Lines{"90 60", "80 60", "90 60"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Sent().size(), 3u);
    EXPECT_EQ(Drive(ClickAt((key.left + key.right) / 2, key.bottom - 2), 4),
              (Lines{"90 60", "80 60", "90 60", "80 60"}));
}

}  // namespace
