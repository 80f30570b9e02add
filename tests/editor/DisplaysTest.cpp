// The displays the engine feeds: the volt meter's reading, the terminal's lines, and the
// scope's traces drawn where the captured levels put them (and nothing without an engine).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "document/model/ModuleDocuments.h"
#include "editor/displays/ScopeDisplay.h"
#include "editor/displays/TerminalDisplay.h"
#include "editor/displays/VoltMeterDisplay.h"
#include "editor/displays/DisplayDrawing.h"
#include "editor/skins/SkinManager.h"
#include "editor/visual/CMyOwnerDrawn.h"
#include "editor/visual/CQuorvelViewBase.h"
#include "editor/visual/ControlTextStyle.h"
#include "modules/analysis/ug_monitor.h"
#include "modules/analysis/ug_scope.h"
#include "modules/filters/FilterRig.h"
#include "platform/gfx/ImageSurface.h"

namespace {

TEST(VoltMeterDisplay, WritesThreeDecimalsBelowOneTwoBelowAHundredAndOneAbove) {
    const struct {
        double volts;
        const char* text;
    } cases[] = {
        {0.5, "0.500"}, {0.9994, "0.999"}, {-5.0, "-5.000"}, {1.0, "1.00"},
        {50.0, "50.00"}, {99.99, "99.99"}, {100.0, "100.0"}, {150.0, "150.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(VoltMeterDisplay::Text(c.volts), c.text) << c.volts;
}

TEST(TerminalText, KeepsTheLastSevenLinesAndClearsOnCls) {
    TerminalText terminal;
    for (int n = 1; n <= 9; ++n) terminal.Append("line " + std::to_string(n) + "\n");
    EXPECT_EQ(std::vector<std::string>(terminal.Lines().begin(), terminal.Lines().end()),
              (std::vector<std::string>{"line 3", "line 4", "line 5", "line 6", "line 7", "line 8", "line 9"}));
    terminal.Append("<HOME>\n");
    EXPECT_EQ(terminal.Lines().size(), 7u) << "other commands are ignored, not shown";
    EXPECT_EQ(terminal.Lines().back(), "line 9");
    terminal.Append("<CLS>\n");
    EXPECT_TRUE(terminal.Lines().empty());
    terminal.Append("after");
    EXPECT_EQ(terminal.Lines().front(), "after");
}

/// A 300 x 200 editor with one display at (10, 10), of the size it asks for unless given one.
class DisplayPanel {
public:
    static constexpr int kLeft = 10;
    static constexpr int kTop = 10;

    DisplayPanel(std::unique_ptr<hasOwnerDrawn> display, CDocOb& module, CVisualOb::Extent size = {0, 0}) {
        root.SetRect({0, 0, 300, 200});
        auto* surface = new CPaintObject;
        root.AddOwnedChild(surface, true);
        surface->SetRect({0, 0, 300, 200});
        window = new CMyOwnerDrawn(std::move(display), &module);
        surface->AddOwnedChild(window, false);
        if (size.width == 0) size = window->GetExtent();
        window->SetRect({kLeft, kTop, kLeft + size.width, kTop + size.height});
        root.Open();
    }
    std::unique_ptr<ImageSurface> Paint() {
        auto picture = std::make_unique<ImageSurface>(300, 200);
        root.Paint(*picture);
        return picture;
    }

    SkinManager skins;
    CQuorvelViewBase root{skins};
    CMyOwnerDrawn* window = nullptr;
};

/// The rows of a column of the scope's plot that hold trace A.
std::vector<int> TraceRows(const ImageSurface& picture, const GfxRect& plot, int column) {
    std::vector<int> rows;
    for (int y = plot.top; y < plot.bottom; ++y) {
        if (picture.Pixel(plot.left + column, y) == display_drawing::kTraceA) rows.push_back(y - plot.top);
    }
    return rows;
}

TEST(ScopeDisplay, DrawsTheCapturedFrameWhereItsLevelsPutIt) {
    UnitRig rig(64, 44100.0f);
    auto& scope = rig.Place(new ug_scope, 50);
    auto& source = rig.Add<SignalSource>(100);
    ASSERT_TRUE(ug_base::Connect(source.plug(0), scope.plug(0)));
    // 441 Hz at 5 V: a cycle every 100 samples, the first frame starting at its first sample.
    source.samples = Sine(44100, 441.0, 44100.0, 0.5f);
    Ctl_Scope module;
    module.unit = &scope;
    DisplayPanel panel(std::make_unique<ScopeDisplay>(module), module, {240, 120});
    rig.Start();
    rig.RunBlocks(2);
    panel.root.Idle();

    const auto picture = panel.Paint();
    const GfxRect plot = ScopeDisplay::PlotArea(panel.window->GetClientRect()).Offset(DisplayPanel::kLeft, DisplayPanel::kTop);
    const int columns = plot.Width();
    const int lastRow = plot.Height() - 1;
    for (int column = 0; column < columns; column += 3) {
        // +10 V on the first row, -10 V on the last; the 102 samples spread over the columns.
        const double sample = column * (ug_scope::kFrameLength - 1.0) / (columns - 1.0);
        const double level = 0.5 * std::sin(2.0 * std::numbers::pi * sample / 100.0);
        const int expected = static_cast<int>(std::lround((1.0 - level) / 2.0 * lastRow));
        const std::vector<int> rows = TraceRows(*picture, plot, column);
        ASSERT_FALSE(rows.empty()) << "column " << column;
        EXPECT_LE(std::abs(rows.front() - expected), 2) << "column " << column;
        EXPECT_LE(std::abs(rows.back() - expected), 2) << "column " << column;
    }

    // Without an engine the grid stays empty.
    module.unit = nullptr;
    panel.root.Idle();
    const auto idle = panel.Paint();
    for (int column = 0; column < columns; column += 3) EXPECT_TRUE(TraceRows(*idle, plot, column).empty()) << column;
}

TEST(TerminalDisplay, ShowsTheLastSevenLinesAMonitorPrinted) {
    UnitRig rig(64, 44100.0f);
    auto& monitor = rig.Place(new ug_monitor, 50);
    auto& source = rig.Add<SignalSource>(100);
    ASSERT_TRUE(ug_base::Connect(source.plug(0), monitor.plug(ug_monitor::kSignalIn)));
    // Every 441 samples the monitor prints the input's voltage; the input steps up by 0.1 V
    // halfway between prints, so each print shows the next step.
    constexpr int kPeriod = 441;
    constexpr int kPrints = 12;
    for (int n = 0; n < kPeriod * (kPrints + 1); ++n) source.samples.push_back(0.01f * static_cast<float>((n + kPeriod / 2) / kPeriod));
    monitor.plug(ug_monitor::kPrintTime)->SetValueFromString("0.01");
    monitor.plug(ug_monitor::kDisplayMode)->SetValueFromString("2");
    Ctl_tty module;
    module.unit = &monitor;
    DisplayPanel panel(std::make_unique<TerminalDisplay>(module), module);
    rig.Start();
    rig.RunBlocks(kPeriod * kPrints / 64 + 2);
    panel.root.Idle();
    const auto picture = panel.Paint();

    // What the window should hold: the prints of steps 6 to 12, top to bottom.
    const GfxFont font = ControlTextStyle(*panel.window, "tty").font;
    const int lineHeight = font.TextExtent("M").height;
    const GfxRect area = panel.window->GetRect();
    ImageSurface expected(300, 200);
    expected.FillRect(area, display_drawing::kBackground);
    for (int step = kPrints - 6; step <= kPrints; ++step) {
        char line[32];
        std::snprintf(line, sizeof line, "%f Volts", static_cast<double>(0.01f * static_cast<float>(step) * 10.0f));
        expected.Text(font, area.left + 3, area.top + 2 + (step - (kPrints - 6)) * lineHeight, DrawContext::Align::Left, line,
                      display_drawing::kTraceA);
    }
    int differing = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) differing += picture->Pixel(x, y) != expected.Pixel(x, y) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(module.Lines().size(), 7u);
}

}  // namespace
