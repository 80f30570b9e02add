/*
 * Paints a fixed panel of text, top to bottom: four field names, two button captions on one row,
 * and a warning while the "Clone" plug is absent or has no lines.
 */
#include "editor/displays/GenProgDisplay.h"

#include "document/model/CUG.h"
#include "editor/displays/DisplayDrawing.h"
#include "editor/visual/CMyOwnerDrawn.h"
#include "editor/visual/ControlTextStyle.h"

namespace dd = display_drawing;

void GenProgDisplay::Paint(CMyOwnerDrawn& window, DrawContext& dc) {
    dc.FillRect(window.GetClientRect(), dd::kBackground);
    const GfxFont font = ControlTextStyle(window, "tty").font;
    // Row spacing follows the font, so the rows move apart with larger text.
    const int lineHeight = font.TextExtent("M").height;
    int top = 2;
    for (const char* field : {"Progress", "Current test", "Original", "Error"}) {
        dc.Text(font, 3, top, DrawContext::Align::Left, field, dd::kLabel);
        top += lineHeight;
    }
    dc.Text(font, 3, top, DrawContext::Align::Left, "<STOP>", dd::kTraceA);
    // The measured text includes a space, which sets the gap between the captions.
    dc.Text(font, 3 + font.TextExtent("<STOP> ").width, top, DrawContext::Align::Left, "<NEXT>", dd::kTraceA);
    top += lineHeight;
    const CPlug2* clone = module_.FindPlug("Clone");
    if (clone == nullptr || clone->lines.empty()) {
        dc.Text(font, 3, top, DrawContext::Align::Left, kNeedsClone, dd::kWarning);
    }
}
