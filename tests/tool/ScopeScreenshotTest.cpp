// A patch of our own, an oscillator's sine into a scope, played by the plug-in with its
// editor open on a private X server: in the editor window's picture the sine's peaks lie on
// the scope's +5 V and -5 V lines and the trace runs across the plot.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/ProcessRun.h"
#include "editor/displays/DisplayDrawing.h"
#include "support/TempFolder.h"
#include "support/XvfbDisplay.h"
#include "tool/PluginHost.h"

namespace {

const std::string kTool = Quoted(QV_TOOL_PATH) + " ";

const char* const kScopePatch = R"(# A sine at 5 V into a scope that fills the panel.
plugin:
  id: QvSc
  product: Scope Test
  vendor: Quorvel Tests
  options: [stereo-outputs]
  panel-size: [300, 200]
modules:
  - type: Container
    title: Scope Test
    modules:
      - type: Oscillator
        title: Sine
        values: {Waveform: 0, Pitch: 5}
      - type: Scope
        title: Scope
        panel: [10, 10, 290, 190]
    connections:
      - Sine.Audio Out -> Scope.Signal A
      - Sine.Audio Out -> IO Mod.Spare
)";

TEST(ScopeScreenshot, ASineIntoAScopeAppearsOnItsFiveVoltLines) {
    if (!XvfbDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    TempFolder folder;
    std::ofstream(folder.File("scope.yaml")) << kScopePatch;
    const ProcessRun built =
        RunCommand(kTool + "build " + Quoted(folder.File("scope.yaml")) + " -o " + Quoted(folder.File("scope.dat")));
    ASSERT_EQ(built.exitCode, 0) << built.err;
    const std::string plugin = folder.File("Scope.so");
    const ProcessRun bundled =
        RunCommand(kTool + "bundle " + Quoted(QV_PLUGIN_PATH) + " " + Quoted(folder.File("scope.dat")) + " -o " + Quoted(plugin));
    ASSERT_EQ(bundled.exitCode, 0) << bundled.err;

    XvfbDisplay display;
    ASSERT_TRUE(display.Running());
    XHostConnection x;
    ASSERT_TRUE(x.Connected());
    PluginHost host(plugin);
    AEffect* effect = host.Effect();
    ASSERT_NE(effect, nullptr) << host.Error();
    constexpr int kBlock = 512;
    host.Dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    host.Dispatch(effSetBlockSize, 0, kBlock);
    host.Dispatch(effMainsChanged, 0, 1);
    const xcb_window_t parent = x.CreateWindow(300, 200);
    ASSERT_EQ(host.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent))), 1);
    x.Sync();
    const std::vector<xcb_window_t> children = x.Children(parent);
    ASSERT_EQ(children.size(), 1u);

    // Half a second of sound, then idle turns in which the display takes the newest frame.
    PinBuffers inputs(effect->numInputs, kBlock);
    PinBuffers outputs(effect->numOutputs, kBlock);
    for (int block = 0; block < 44100 / 2 / kBlock; ++block) {
        effect->processReplacing(effect, inputs.pointers.data(), outputs.pointers.data(), kBlock);
    }
    for (int i = 0; i < 3; ++i) {
        x.Sync();
        host.Dispatch(effEditIdle);
    }
    x.Sync();
    const ImageSurface::Picture shown = x.Grab(children[0], 300, 200);
    host.Dispatch(effEditClose);
    host.Dispatch(effMainsChanged, 0, 0);
    ASSERT_EQ(shown.width, 300);

    const auto pixel = [&](int px, int py) { return shown.pixels[static_cast<std::size_t>(py) * 300 + px]; };
    // The grid's lines at +10, +5, 0, -5 and -10 V run across the plot; the 0 V line lies
    // under Signal B's trace, which is unconnected.
    std::vector<int> gridRows;
    for (int py = 0; py < 200; ++py) {
        int grid = 0;
        for (int px = 0; px < 300; ++px) {
            grid += pixel(px, py) == display_drawing::kGrid || pixel(px, py) == display_drawing::kTraceB ? 1 : 0;
        }
        if (grid >= 100) gridRows.push_back(py);
    }
    ASSERT_EQ(gridRows.size(), 5u);
    int top = 200;
    int bottom = -1;
    int tracedColumns = 0;
    for (int px = 0; px < 300; ++px) {
        bool traced = false;
        for (int py = gridRows.front(); py <= gridRows.back(); ++py) {
            if (pixel(px, py) != display_drawing::kTraceA) continue;
            top = std::min(top, py);
            bottom = std::max(bottom, py);
            traced = true;
        }
        tracedColumns += traced ? 1 : 0;
    }
    EXPECT_NEAR(top, gridRows[1], 2) << "the sine's crests at +5 V";
    EXPECT_NEAR(bottom, gridRows[3], 2) << "its troughs at -5 V";
    EXPECT_GE(tracedColumns, 200) << "the trace runs across the plot";
}

}  // namespace
