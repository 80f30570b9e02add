/*
 * Copies captured frames out of the running unit and paints them as two traces on a volt grid.
 * Poll is the one place that touches the unit; it fills frame_ and sets showing_, and Paint draws
 * from those two alone. While showing_ is false, frame_ is not read.
 */
#include "editor/displays/ScopeDisplay.h"

#include <cstdio>

#include "document/model/CUG.h"
#include "editor/displays/DisplayDrawing.h"
#include "editor/visual/CMyOwnerDrawn.h"
#include "editor/visual/ControlTextStyle.h"

namespace dd = display_drawing;

bool ScopeDisplay::Poll() {
    auto* scope = dynamic_cast<ug_scope*>(module_.unit);
    if (scope == nullptr) {
        // The engine went away: back to the empty grid, once.
        const bool wasShowing = showing_;
        showing_ = false;
        return wasShowing;
    }
    // Without a new frame the last one stays on screen and no repaint is asked for.
    if (!scope->TakeFrame(frame_)) return false;
    showing_ = true;
    return true;
}

void ScopeDisplay::Paint(CMyOwnerDrawn& window, DrawContext& dc) {
    const GfxRect client = window.GetClientRect();
    dc.FillRect(client, dd::kBackground);
    const GfxRect plot = PlotArea(client);
    const GfxFont font = ControlTextStyle(window, "tty").font;
    const int textHeight = font.TextExtent("0").height;
    // Grid and scale every 5 V; samples are tenths of the volts they stand for.
    for (float volts = kTopVolts; volts >= -kTopVolts; volts -= 5.0f) {
        const int row = dd::RowOf(plot, volts / 10.0f, kTopVolts / 10.0f, -kTopVolts / 10.0f);
        dd::DrawRow(dc, plot, row, dd::kGrid);
        char label[8];
        std::snprintf(label, sizeof label, "%2.0f", volts);
        dc.Text(font, plot.left - 2, row - textHeight / 2, DrawContext::Align::Right, label, dd::kLabel);
    }
    if (!showing_) return;
    const float top = kTopVolts / 10.0f;
    // Signal A is drawn second and so covers B where the traces meet.
    dd::DrawTrace(dc, plot, frame_.b, top, -top, dd::kTraceB);
    dd::DrawTrace(dc, plot, frame_.a, top, -top, dd::kTraceA);
    if (frame_.staticCrossing) {
        dc.Text(font, plot.left + 2, plot.top, DrawContext::Align::Left, "IN STATE ERR!", dd::kWarning);
    }
}
