/*
 * Paints a background, a frequency axis and a middle line, reading the scale setting afresh at
 * each paint.
 */
#include "editor/displays/FreqResponseDisplay.h"

#include "document/model/CUG.h"
#include "editor/displays/DisplayDrawing.h"
#include "editor/displays/FrequencyAxis.h"
#include "editor/visual/CMyOwnerDrawn.h"
#include "editor/visual/ControlTextStyle.h"

void FreqResponseDisplay::Paint(CMyOwnerDrawn& window, DrawContext& dc) {
    dc.FillRect(window.GetClientRect(), display_drawing::kBackground);
    const CPlug2* scale = module_.FindPlug("Frequency Scale");
    const FrequencyAxis axis{scale == nullptr || scale->ValueText() != "0"};
    axis.Draw(dc, ControlTextStyle(window, "tty").font, kPlot);
    // Row 54: the plot starts at 4 and is 100 high.
    display_drawing::DrawRow(dc, kPlot, kPlot.top + kPlot.Height() / 2, display_drawing::kGrid);
}
