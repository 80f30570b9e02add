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
#include "editor/displays/FreqAnalyserDisplay.h"
#include "editor/displays/FrequencyAxis.h"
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

/// The panel of a running patch as the plug-in's editor shows it after an idle turn, painted.
struct PaintedPanel {
    explicit PaintedPanel(switches_test::PatchRig& rig)
        : area(CQuorvelViewBase::PanelArea(rig.patch.Document())), picture(area.Width(), area.Height()) {
        root.SetRect(area);
        root.BuildPanel(rig.patch.Patch(), PanelVisualFactory(skins, &PopulateVisual));
        root.Open();
        root.Idle();
        root.Paint(picture);
        display = FindDisplay(root);
    }
    /// A rectangle of the display's coordinates in the picture's.
    GfxRect InPicture(const GfxRect& rect) {
        int left = rect.left;
        int top = rect.top;
        root.ConvertPoint(display, left, top);
        return {left, top, left + rect.Width(), top + rect.Height()};
    }

    SkinManager skins;
    CQuorvelViewBase root{skins};
    GfxRect area;
    ImageSurface picture;
    CMyOwnerDrawn* display = nullptr;
};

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

    PaintedPanel panel(rig);
    ASSERT_NE(panel.display, nullptr) << "the scope's frame holds its display";
    const GfxRect window = panel.InPicture(panel.display->GetClientRect());
    EXPECT_GE(window.left, 40) << "the display lies inside the scope's frame";
    EXPECT_GE(window.top, 30 + 10) << "below the frame's title row";
    const GfxRect plot = panel.InPicture(ScopeDisplay::PlotArea(panel.display->GetClientRect()));
    EXPECT_GE(plot.Width(), 200) << "the display takes the room its frame has";
    EXPECT_GE(plot.Height(), 100);
    const ImageSurface& picture = panel.picture;
    const int left = plot.left;
    const int top = plot.top;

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

TEST(AnalyserInAPatch, ASinePeaksAtItsFrequencyOnEitherScale) {
    for (const char* scale : {"0", "1"}) {
        switches_test::PatchRig rig;
        CUG& oscillator = rig.patch.Add("Oscillator");
        rig.patch.Set(oscillator, "Waveform", "0");
        rig.patch.Set(oscillator, "Pitch", "7");  // 1760 Hz
        CUG& analyser = rig.patch.Add("Freq Analyser");
        rig.patch.Set(analyser, "Frequency Scale", scale);
        rig.patch.Connect(oscillator, "Audio Out", analyser, "Signal in");
        rig.Start();
        rig.RunBlocks(44100 / 4 / switches_test::PatchRig::kBlock);

        PaintedPanel panel(rig);
        ASSERT_NE(panel.display, nullptr);
        const GfxRect plot = panel.InPicture(FreqAnalyserDisplay::kPlot);
        // The trace's highest point is the sine's peak.
        int peakColumn = -1;
        int peakRow = plot.bottom;
        for (int x = plot.left; x < plot.right; ++x) {
            for (int y = plot.top; y < peakRow; ++y) {
                if (panel.picture.Pixel(x, y) != display_drawing::kTraceA) continue;
                peakColumn = x;
                peakRow = y;
            }
        }
        const FrequencyAxis axis{std::string(scale) == "1", 44100.0};
        EXPECT_NEAR(peakColumn, axis.ColumnOf(plot, 1760.0), 2) << "scale " << scale;
        EXPECT_LT(peakRow, plot.top + plot.Height() / 4) << "scale " << scale;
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
