/*
 * Turns the number a meter unit publishes into a short text and paints it against the right edge.
 * Poll does the conversion and keeps the text; Paint and Reading use that text without asking the
 * unit.
 */
#include "editor/displays/VoltMeterDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "document/model/CUG.h"
#include "editor/displays/DisplayDrawing.h"
#include "editor/visual/CMyOwnerDrawn.h"
#include "editor/visual/ControlTextStyle.h"
#include "modules/analysis/ug_volt_meter.h"

std::string VoltMeterDisplay::Text(double volts) {
    // The signed value picks the format, so 12.5 gives "12.50" and -12.5 gives "-12.500".
    const char* format = volts < 1.0 ? "%.3f" : volts < 100.0 ? "%.2f" : "%.1f";
    char text[32];
    std::snprintf(text, sizeof text, format, volts);
    return text;
}

bool VoltMeterDisplay::Poll() {
    std::string text;
    if (const auto* meter = dynamic_cast<const ug_volt_meter*>(module_.unit)) {
        const CPlug2* mode = module_.FindPlug("Mode");
        const bool rms = mode != nullptr && mode->ValueText() == "1";
        // A published 0.25 reads "5.00" in RMS mode, from 10 * sqrt(0.25), and "2.50" otherwise.
        // The root is taken of at least 0, since a negative number would give NaN.
        const float published = meter->Published();
        // The unit averages samples (tenths of volts); in RMS mode it keeps the mean square.
        text = Text(10.0 * (rms ? std::sqrt(std::max(published, 0.0f)) : published));
    }
    // Comparing texts rather than numbers avoids a repaint for changes too small to show.
    if (text == text_) return false;
    text_ = text;
    return true;
}

void VoltMeterDisplay::Paint(CMyOwnerDrawn& window, DrawContext& dc) {
    const GfxRect area = window.GetClientRect();
    dc.FillRect(area, display_drawing::kBackground);
    const GfxFont font = ControlTextStyle(window, "tty").font;
    const int top = (area.Height() - font.TextExtent(text_).height) / 2;
    dc.Text(font, area.right - 3, top, DrawContext::Align::Right, text_, display_drawing::kTraceA);
}
