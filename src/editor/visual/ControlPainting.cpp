/*
 * Builds the controls' frames and arrows from filled rectangles alone, whose right and bottom
 * edges are exclusive.
 */
#include "editor/visual/ControlPainting.h"

#include <algorithm>

namespace control_painting {

void DrawBevel(DrawContext& dc, const GfxRect& rect, bool raised) {
    const std::uint32_t topLeft = raised ? kLight : kShadow;
    const std::uint32_t bottomRight = raised ? kShadow : kLight;
    dc.FillRect({rect.left, rect.top, rect.right, rect.top + 1}, topLeft);
    dc.FillRect({rect.left, rect.top, rect.left + 1, rect.bottom}, topLeft);
    // Drawn after the light and dark of the other two sides, so the shared top-right and
    // bottom-left corner pixels take this colour.
    dc.FillRect({rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottomRight);
    dc.FillRect({rect.right - 1, rect.top, rect.right, rect.bottom}, bottomRight);
}

void DrawArrow(DrawContext& dc, const GfxRect& rect, bool up, std::uint32_t colour) {
    // The arrow has `half` rows, at least one: a 20 by 10 rectangle gives min(20, 20) / 4 = 5
    // rows, 1, 3, 5, 7 and 9 pixels wide.
    const int half = std::max(1, std::min(rect.Width(), rect.Height() * 2) / 4);
    const int centreX = (rect.left + rect.right) / 2;
    const int top = (rect.top + rect.bottom) / 2 - half / 2;
    for (int row = 0; row < half; ++row) {
        const int width = up ? row : half - 1 - row;
        dc.FillRect({centreX - width, top + row, centreX + width + 1, top + row + 1}, colour);
    }
}

}  // namespace control_painting
