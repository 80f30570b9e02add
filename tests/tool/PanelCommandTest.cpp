// `quorvel panel`: an example's panel drawn from its patch and from a plug-in carrying it, the
// demo's panel, and a panel showing every control appearance and layout object, each against a
// picture kept with the tests; and the command's errors. Setting QV_REFRESH_GOLDEN writes the pictures
// drawn over the kept ones instead of comparing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/ProcessRun.h"
#include "platform/gfx/ImageSurface.h"
#include "support/TempFolder.h"
#include "support/XvfbDisplay.h"
#include "tool/PluginHost.h"

namespace {

// Already quoted and followed by a space, ready for a subcommand; kPlugin is a bare path and is
// quoted where it is used.
const std::string kTool = Quoted(QV_TOOL_PATH) + " ";
const std::string kPlugin = QV_PLUGIN_PATH;
const std::string kSource = QV_SOURCE_DIR;

/// How far two pictures of the same size differ: the count of pixels whose channels differ by
/// more than `slack`, and the largest difference of any channel.
struct Difference {
    int pixelsBeyondSlack = 0;
    int largest = 0;
};

// Runs over the pixels of `a`, so `b` must have at least as many; ExpectMatchesKept checks the
// sizes first. A pixel counts once, by its worst channel: 0x102030 against 0x10203A differs by 10
// in blue, which raises `largest` to 10 but adds nothing to the count at a slack of 24.
Difference Compare(const ImageSurface::Picture& a, const ImageSurface::Picture& b, int slack) {
    Difference difference;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        int worst = 0;
        for (int shift : {0, 8, 16}) {
            // Shifts of 0, 8 and 16 take out blue, green and red. The casts make the subtraction
            // signed; unsigned values would wrap when the second channel is the larger.
            worst = std::max(worst, std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFF) -
                                             static_cast<int>((b.pixels[i] >> shift) & 0xFF)));
        }
        difference.largest = std::max(difference.largest, worst);
        // A difference of exactly `slack` is still accepted.
        if (worst > slack) ++difference.pixelsBeyondSlack;
    }
    return difference;
}

/// Compares a picture with the kept one of that name, leaving room for text drawn by other
/// versions of the fonts (pictures are copied exactly).
void ExpectMatchesKept(const ImageSurface::Picture& picture, const std::string& name) {
    const auto golden = ImageSurface::ReadPng(kSource + "/tests/tool/golden/" + name);
    // A failed ASSERT leaves only this helper, which keeps Compare away from pictures of unequal
    // size; the calling test goes on.
    ASSERT_EQ(picture.width, golden.width);
    ASSERT_EQ(picture.height, golden.height);
    const Difference difference = Compare(picture, golden, 24);
    // Half a percent of the pixels may lie beyond the slack of 24: a 500 by 300 picture has 150000
    // pixels, so 750 may. Below 200 pixels the division gives 0 and none may.
    EXPECT_LE(difference.pixelsBeyondSlack, static_cast<int>(golden.pixels.size() / 200))
        << "largest channel difference " << difference.largest;
}

/// As ExpectMatchesKept for a picture `quorvel panel` drew into `drawnFile`, which replaces
/// the kept one instead when QV_REFRESH_GOLDEN is set.
void ExpectGolden(const std::string& drawnFile, const std::string& name) {
    // Whether the variable is set is what counts, so even an empty value refreshes. Nothing is
    // compared in that run, and the new pictures need looking at before they are kept. copy_file
    // throws when it cannot write, which fails the test.
    if (std::getenv("QV_REFRESH_GOLDEN") != nullptr) {
        std::filesystem::copy_file(drawnFile, kSource + "/tests/tool/golden/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
        return;
    }
    ExpectMatchesKept(ImageSurface::ReadPng(drawnFile), name);
}

// Builds the two-oscillators example into a patch before each test, in a folder that goes away
// with the fixture.
class PanelCommand : public ::testing::Test {
protected:
    void SetUp() override {
        const ProcessRun built = RunCommand(kTool + "build " + Quoted(kSource + "/examples/two-oscillators.yaml") +
                                            " -o " + Quoted(patch));
        ASSERT_EQ(built.exitCode, 0) << built.err;
    }

    // Declared before the patch's path, which is made from it during initialisation.
    TempFolder folder;
    const std::string patch = folder.File("two.dat");
};

TEST_F(PanelCommand, AnExamplePanelMatchesItsGoldenPicture) {
    const ProcessRun drawn = RunCommand(kTool + "panel " + Quoted(patch) + " -o " + Quoted(folder.File("panel.png")));
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    // The command has to succeed without a word on the error stream, so a mere warning fails the
    // test too.
    EXPECT_EQ(drawn.err, "");
    ExpectGolden(folder.File("panel.png"), "two-oscillators-panel.png");
    // Read back as the reference for the enlarged drawing below, so that check does not depend on
    // the kept picture or its tolerance.
    const auto picture = ImageSurface::ReadPng(folder.File("panel.png"));

    // The same panel from a plug-in that carries the patch, enlarged.
    const std::string plugin = folder.File("Two.so");
    ASSERT_EQ(RunCommand(kTool + "bundle " + Quoted(kPlugin) + " " + Quoted(patch) + " -o " + Quoted(plugin)).exitCode, 0);
    const ProcessRun scaled =
        RunCommand(kTool + "panel " + Quoted(plugin) + " --scale 2 -o " + Quoted(folder.File("scaled.png")));
    ASSERT_EQ(scaled.exitCode, 0) << scaled.err;
    const auto enlarged = ImageSurface::ReadPng(folder.File("scaled.png"));
    ASSERT_EQ(enlarged.width, 2 * picture.width);
    ASSERT_EQ(enlarged.height, 2 * picture.height);
    // The steps look at a sample of the pixels. Being odd, they land on both the first and the
    // second half of doubled pixels: x = 15, y = 7 is compared with pixel (7, 3) of the small
    // picture.
    for (int y = 0; y < enlarged.height; y += 7) {
        for (int x = 0; x < enlarged.width; x += 5) {
            // No slack here: each pixel must be repeated exactly as a 2 by 2 block, so a smoothed
            // enlargement or text drawn anew at the larger size would fail.
            ASSERT_EQ(enlarged.pixels[y * enlarged.width + x], picture.pixels[(y / 2) * picture.width + x / 2]);
        }
    }
}

TEST_F(PanelCommand, TheDemoPanelShowsItsKnobsKeyboardAndScope) {
    // The demo is the subtractive example, built here under another name beside the patch that the
    // fixture made.
    const std::string demo = folder.File("demo.dat");
    const ProcessRun built =
        RunCommand(kTool + "build " + Quoted(kSource + "/examples/subtractive.yaml") + " -o " + Quoted(demo));
    ASSERT_EQ(built.exitCode, 0) << built.err;
    const ProcessRun drawn = RunCommand(kTool + "panel " + Quoted(demo) + " -o " + Quoted(folder.File("demo.png")));
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    EXPECT_EQ(drawn.err, "");
    ExpectGolden(folder.File("demo.png"), "demo-panel.png");
}

/// A patch of our own with every slider and list appearance, a light, a group box, a tab box
/// and a sub panel scrolling another container's panel. Its skin is the examples' with the
/// knob standing in for the rotary switch's picture, which that skin lacks; its button
/// pictures are of the kind that has no frames to draw, so the buttons show as their readouts.
const char* const kControlsPatch = R"(# Every slider and list appearance, a light, a group box, a tab box and a scrolled sub panel.
plugin: {id: QvCt, product: Controls, panel-size: [900, 600]}
skins: [skins/default]
modules:
  - type: Container
    title: Controls
    modules:
      - {type: Panel Group, caption: Sliders, panel: [10, 10, 885, 185]}
      - {type: Slider, title: None, panel: [20, 30, 90, 60], values: {Appearance: -1}, programs: {all: 1}}
      - {type: Slider, title: Plain, panel: [98, 30, 168, 60], values: {Appearance: 0}, programs: {all: 2}}
      - {type: Slider, title: Vert, panel: [176, 30, 246, 60], values: {Appearance: 1}, programs: {all: 3}}
      - {type: Slider, title: Horiz, panel: [254, 30, 324, 60], values: {Appearance: 2}, programs: {all: 4}}
      - {type: Slider, title: Knob, panel: [370, 30, 440, 60], values: {Appearance: 3}, programs: {all: 5}}
      - {type: Slider, title: Button, panel: [448, 30, 518, 60], values: {Appearance: 4}, programs: {all: 0}}
      - {type: Slider, title: Toggle, panel: [526, 30, 596, 60], values: {Appearance: 5}, programs: {all: 10}}
      - {type: Slider, title: Push, panel: [604, 30, 674, 60], values: {Appearance: 6}, programs: {all: 0}}
      - {type: Slider, title: Small, panel: [682, 30, 752, 60], values: {Appearance: 7}, programs: {all: 8}}
      - {type: Slider, title: Sm Btn, panel: [760, 30, 830, 60], values: {Appearance: 8}, programs: {all: 0}}
      - {type: Slider, title: Sm Tgl, panel: [760, 110, 830, 140], values: {Appearance: 9}, programs: {all: 10}}
      - {type: Slider, title: Hidden, panel: [682, 110, 752, 140], values: {Appearance: 10}}
      - {type: LED Indicator, title: Light, panel: [604, 110, 674, 140]}
      - {type: List Entry, title: Combo, panel: [20, 200, 120, 220], values: {Appearance: 0}, programs: {all: 2}}
      - {type: List Entry, title: LEDs, panel: [130, 200, 230, 220], values: {Appearance: 1}, programs: {all: 2}}
      - {type: List Entry, title: Labelled, panel: [240, 200, 340, 220], values: {Appearance: 2}, programs: {all: 3}}
      - {type: List Entry, title: Selector, panel: [350, 200, 450, 220], values: {Appearance: 3}, programs: {all: 4}}
      - {type: List Entry, title: Buttons, panel: [460, 200, 560, 220], values: {Appearance: 4}, programs: {all: 1}}
      - {type: List Entry, title: Rotary, panel: [570, 200, 720, 220], values: {Appearance: 5}, programs: {all: 5}}
      - {type: List Entry, title: Bare, panel: [740, 200, 840, 220], values: {Appearance: 6}, programs: {all: 6}}
      - {type: Tabbed Box, caption: 'Up/Down,Other', panel: [20, 390, 330, 590], pages: [[Up Down, 0], [Fed, 1]]}
      - {type: List Entry, title: Up Down, panel: [10, 30, 150, 50], values: {Appearance: 7}, programs: {all: 3}}
      - {type: Sub Panel, caption: Inner, scroll-bars: Enable, panel: [360, 390, 560, 560]}
      - type: Container
        title: Inner
        modules:
          - {type: Slider, title: K0, panel: [10, 10, 80, 60], values: {Appearance: 3}, programs: {all: 2}}
          - {type: Slider, title: K1, panel: [100, 50, 170, 100], values: {Appearance: 3}, programs: {all: 6}}
          - {type: Slider, title: K2, panel: [190, 90, 260, 140], values: {Appearance: 7}, programs: {all: 9}}
      - {type: Oscillator, label: W0}
      - {type: Oscillator, label: W1}
      - {type: Oscillator, label: W2}
      - {type: Oscillator, label: W3}
      - {type: Oscillator, label: W4}
      - {type: Oscillator, label: W5}
      - {type: Oscillator, label: W6}
      - {type: Oscillator, label: W7}
      - {type: Slider, title: Fed, panel: [10, 30, 80, 60], values: {Appearance: 0}}
      - {type: List Entry, title: Channel, panel: [600, 390, 880, 590], values: {Appearance: 5}, programs: {all: 4}}
    connections:
      - Combo.Choice -> W0.Waveform
      - LEDs.Choice -> W1.Waveform
      - Labelled.Choice -> W2.Waveform
      - Selector.Choice -> W3.Waveform
      - Buttons.Choice -> W4.Waveform
      - Rotary.Choice -> W5.Waveform
      - Bare.Choice -> W6.Waveform
      - Up Down.Choice -> W7.Waveform
      - Channel.Choice -> Fed.Channel
)";

/// The patch above built from its source beside its skin.
class ControlsPanel : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        const fs::path skin = fs::path(folder.Path()) / "skins" / "default";
        // Makes only `skins`; the copy below creates `default` itself, and needs its parent to
        // exist for that. Without the recursive option it takes the files directly in the skin's
        // folder, not those in subfolders.
        fs::create_directories(skin.parent_path());
        fs::copy(kSource + "/examples/skins/default", skin);
        for (const char* part : {".bmp", ".txt", "_mask.bmp"}) {
            // Copies the picture, its description and its mask, such as knob_med.bmp to
            // switch_rotary.bmp. copy_file throws if the target exists, so the set-up fails, and
            // asks for a change here, once the examples' skin has a switch_rotary of its own.
            fs::copy_file(skin / (std::string("knob_med") + part), skin / (std::string("switch_rotary") + part));
        }
        // The unnamed stream is closed at the end of this statement, so the whole source is on
        // disk before the tool reads it in another process. A named stream could still hold part
        // of it in its buffer.
        std::ofstream(folder.File("controls.yaml")) << kControlsPatch;
        const ProcessRun built = RunCommand(kTool + "build " + Quoted(folder.File("controls.yaml")) + " -o " + Quoted(patch));
        ASSERT_EQ(built.exitCode, 0) << built.err;
    }

    TempFolder folder;
    const std::string patch = folder.File("controls.dat");
};

TEST_F(ControlsPanel, EveryAppearanceAndLayoutObjectMatchesItsGoldenPicture) {
    const ProcessRun drawn = RunCommand(kTool + "panel " + Quoted(patch) + " -o " + Quoted(folder.File("panel.png")));
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    // The editor window test below is held to this same picture, so refreshing it here changes
    // what both expect.
    ExpectGolden(folder.File("panel.png"), "controls-panel.png");
}

// Hosts the plug-in inside the test process and compares what the X server shows with the picture
// kept for `quorvel panel`, so the editor and the command cannot drift apart beyond the tolerance.
TEST_F(ControlsPanel, TheEditorWindowShowsTheSamePicture) {
    if (!XvfbDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    if (std::getenv("QV_REFRESH_GOLDEN") != nullptr) GTEST_SKIP() << "the picture is refreshed from quorvel panel";
    const std::string plugin = folder.File("Controls.so");
    ASSERT_EQ(RunCommand(kTool + "bundle " + Quoted(kPlugin) + " " + Quoted(patch) + " -o " + Quoted(plugin)).exitCode, 0);
    // Comes before the connection and the host because xcb_connect reads DISPLAY. Locals are
    // destroyed in reverse order, so the host and the connection are gone before the server is
    // stopped.
    XvfbDisplay display;
    ASSERT_TRUE(display.Running());
    XHostConnection x;
    ASSERT_TRUE(x.Connected());
    PluginHost host(plugin);
    ASSERT_NE(host.Effect(), nullptr) << host.Error();

    ERect* rect = nullptr;
    // The size is asked for before the editor is opened, since the parent window has to be made to
    // fit. The plug-in hands back a pointer to its own rectangle, which is not freed here.
    ASSERT_EQ(host.Dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    const xcb_window_t parent = x.CreateWindow(width, height);
    // A window is a number, not an address, so it is widened to pointer size before the cast.
    // CreateWindow has already waited for the server, so the parent exists whichever connection
    // the plug-in uses.
    ASSERT_EQ(host.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent))), 1);
    x.Sync();
    const std::vector<xcb_window_t> children = x.Children(parent);
    // The editor must put exactly one window into the parent; that window is the one grabbed
    // below.
    ASSERT_EQ(children.size(), 1u);
    // Painting depends on events that reach the editor from the server in their own time, so a
    // single idle call could come too early. Each round waits for the server first and then lets
    // the editor work.
    for (int i = 0; i < 3; ++i) {
        x.Sync();
        host.Dispatch(effEditIdle);
    }
    x.Sync();
    // Has to come before effEditClose, which takes the editor's window away.
    const ImageSurface::Picture shown = x.Grab(children[0], width, height);
    host.Dispatch(effEditClose);
    // Not ExpectGolden: this picture was never a file, and the kept one comes from the command
    // alone.
    ExpectMatchesKept(shown, "controls-panel.png");
}

TEST_F(PanelCommand, WrongCallsAndUnreadableFilesSaySo) {
    struct Case {
        std::string arguments;
        int exitCode;
    };
    const std::string out = " -o " + Quoted(folder.File("x.png"));
    // Code 2 stands for a refused command line: no output named, a scale of zero, a scale that is
    // no number, two patches. Code 1 stands for files that fail: an input that does not exist, and
    // an output in a folder that does not exist.
    const Case cases[] = {
        {Quoted(patch), 2},
        {Quoted(patch) + out + " --scale 0", 2},
        {Quoted(patch) + out + " --scale two", 2},
        {Quoted(patch) + " " + Quoted(patch) + out, 2},
        {Quoted(folder.File("missing.dat")) + out, 1},
        {Quoted(patch) + " -o " + Quoted(folder.File("no/folder/x.png")), 1},
    };
    for (const Case& c : cases) {
        const ProcessRun run = RunCommand(kTool + "panel " + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.err;
        // Only the tool's prefix is looked for, so the wording of these messages can change
        // without touching the test.
        EXPECT_NE(run.err.find("quorvel: "), std::string::npos) << c.arguments;
    }
}

}  // namespace
