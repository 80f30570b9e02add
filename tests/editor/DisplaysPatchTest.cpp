// Patches of our own played for a while: an oscillator's sine into a scope, its panel painted
// as the plug-in paints it, appears in the scope's plot; a volt meter reads its input in the
// mode its module chose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "document/model/ModuleDocuments.h"
#include "editor/controls/PopulateVisual.h"
#include "editor/displays/DisplayDrawing.h"
#include "editor/displays/ScopeDisplay.h"
#include "editor/displays/VoltMeterDisplay.h"
#include "editor/layout/PanelVisualFactory.h"
#include "editor/skins/SkinManager.h"
#include "editor/visual/CMyOwnerDrawn.h"
#include "editor/visual/CQuorvelViewBase.h"
#include "modules/switches/SwitchesRig.h"
#include "platform/gfx/ImageSurface.h"

namespace {

/// The first owner-drawn window below `object`, or null.
CMyOwnerDrawn* FindDisplay(CVisualOb& object) {
    if (auto* window = dynamic_cast<CMyOwnerDrawn*>(&object)) return window;
    auto children = object.CreateChildIterator();
    if (!children) return nullptr;
    for (children->First(); !children->IsDone(); children->Next()) {
        if (CMyOwnerDrawn* found = FindDisplay(*children->Current())) return found;
    }
    return nullptr;
}

TEST(ScopeInAPatch, ASineFromAnOscillatorAppearsInThePaintedPanel) {
    switches_test::PatchRig rig;
    CUG& oscillator = rig.patch.Add("Oscillator");
    rig.patch.Set(oscillator, "Waveform", "0");  // a sine at 5 V (440 Hz)
    auto& scope = dynamic_cast<Ctl_Scope&>(rig.patch.Add("Scope"));
    scope.panelRect = {40, 30, 290, 180};
    rig.patch.Connect(oscillator, "Audio Out", scope, "Signal A");
    rig.Start();
    // A second: the scope's later frames start at a rising crossing of the sine.
    rig.RunBlocks(44100 / switches_test::PatchRig::kBlock);

    SkinManager skins;
    CQuorvelViewBase root(skins);
    const GfxRect area = CQuorvelViewBase::PanelArea(rig.patch.Document());
    root.SetRect(area);
    root.BuildPanel(rig.patch.Patch(), PanelVisualFactory(skins, &PopulateVisual));
    root.Open();
    root.Idle();
    ImageSurface picture(area.Width(), area.Height());
    root.Paint(picture);

    CMyOwnerDrawn* display = FindDisplay(root);
    ASSERT_NE(display, nullptr) << "the scope's frame holds its display";
    int corner = 0;
    int below = 0;
    root.ConvertPoint(display, corner, below);
    EXPECT_GE(corner, 40) << "the display lies inside the scope's frame";
    EXPECT_GE(below, 30 + 10) << "below the frame's title row";
    const GfxRect plot = ScopeDisplay::PlotArea(display->GetClientRect());
    EXPECT_GE(plot.Width(), 200) << "the display takes the room its frame has";
    EXPECT_GE(plot.Height(), 100);
    int left = plot.left;
    int top = plot.top;
    root.ConvertPoint(display, left, top);

    // 440 Hz at 44.1 kHz: 2.3 cycles in the frame's 102 samples, starting within a sample
    // after a rising crossing; 5 V is a quarter of the plot's height from its middle.
    const int columns = plot.Width();
    const int lastRow = plot.Height() - 1;
    for (int column = 0; column < columns; column += 2) {
        const double sample = column * 101.0 / (columns - 1.0);
        const double level = 0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * sample / 44100.0);
        const int expected = top + static_cast<int>(std::lround((1.0 - level) / 2.0 * lastRow));
        int nearest = 1000;
        int traced = 0;
        for (int y = top; y <= top + lastRow; ++y) {
            if (picture.Pixel(left + column, y) != display_drawing::kTraceA) continue;
            nearest = std::min(nearest, std::abs(y - expected));
            ++traced;
        }
        EXPECT_LE(nearest, 4) << "column " << column;
        EXPECT_LE(traced, 6) << "a trace, not a bar, in column " << column;
    }
}

TEST(VoltMeterInAPatch, ReadsTheMeanOrTheRootMeanSquareAsItsModeSays) {
    const struct {
        const char* mode;
        const char* reading;
    } cases[] = {{"0", "-5.000"}, {"1", "5.00"}};
    for (const auto& c : cases) {
        switches_test::PatchRig rig;
        CUG& meter = rig.patch.Add("Volt Meter");
        rig.patch.Set(meter, "Signal in", "-5");
        rig.patch.Set(meter, "Mode", c.mode);
        VoltMeterDisplay display(meter);
        EXPECT_FALSE(display.Poll()) << "nothing to read without an engine";
        EXPECT_EQ(display.Reading(), "");
        rig.Start();
        rig.RunBlocks(44100 / switches_test::PatchRig::kBlock);
        EXPECT_TRUE(display.Poll());
        EXPECT_EQ(display.Reading(), c.reading) << "mode " << c.mode;
        rig.Stop();
        meter.ForgetUnit();
        EXPECT_TRUE(display.Poll()) << "the reading goes with the engine";
        EXPECT_EQ(display.Reading(), "");
    }
}

}  // namespace
