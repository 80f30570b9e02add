/*
 * Moves printed lines from a monitor unit into its module and paints the module's text. The lines
 * live in the module, not here, so they do not depend on this display or on the unit to stay
 * readable. Poll does the moving and Paint reads the result.
 */
#include "editor/displays/TerminalDisplay.h"

#include <string>

#include "document/model/ModuleDocuments.h"
#include "editor/displays/DisplayDrawing.h"
#include "editor/visual/CMyOwnerDrawn.h"
#include "editor/visual/ControlTextStyle.h"
#include "modules/analysis/ug_monitor.h"
#include "modules/midi/ug_midi_monitor.h"

namespace {

/// The oldest line the monitor unit has not handed over yet; false when there is none (or no
/// monitor runs).
bool TakeLine(ug_base* unit, std::string& line) {
    if (auto* monitor = dynamic_cast<ug_monitor*>(unit)) return monitor->TakeLine(line);
    if (auto* monitor = dynamic_cast<ug_midi_monitor*>(unit)) return monitor->TakeLine(line);
    return false;
}

}  // namespace

bool TerminalDisplay::Poll() {
    bool changed = false;
    // Takes lines until the unit has none left, so one turn catches up with a burst of output. The
    // flag is set after a line has been appended, so it stays false when the first attempt finds
    // nothing.
    for (std::string line; TakeLine(module_.unit, line); changed = true) module_.Append(std::move(line));
    return changed;
}

void TerminalDisplay::Paint(CMyOwnerDrawn& window, DrawContext& dc) {
    const GfxRect area = window.GetClientRect();
    dc.FillRect(area, display_drawing::kBackground);
    const GfxFont font = ControlTextStyle(window, "tty").font;
    const int lineHeight = font.TextExtent("M").height;
    int top = 2;
    for (const std::string& line : module_.Lines()) {
        dc.Text(font, 3, top, DrawContext::Align::Left, line, display_drawing::kTraceA);
        top += lineHeight;
    }
}
