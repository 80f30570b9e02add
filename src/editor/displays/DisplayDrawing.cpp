/*
 * Turns values into rows and columns of an area and joins them with lines; DrawTrace asks RowOf
 * for each height, so both treat out-of-range values alike.
 */
#include "editor/displays/DisplayDrawing.h"

#include <algorithm>
#include <cmath>

namespace display_drawing {

int RowOf(const GfxRect& area, float value, float top, float bottom) {
    const int last = area.Height() - 1;
    // Works with top above or below bottom, as long as they differ: on 100 rows from 10 to -90,
    // the value -40 gives 0.5 * 99 = 49.5, rounded to 50 rows below the first.
    const float position = (value - top) / (bottom - top) * static_cast<float>(last);
    if (!(position > 0.0f)) return area.top;  // also a value that is not a number
    return area.top + std::min(static_cast<int>(std::lround(position)), last);
}

void DrawTrace(DrawContext& dc, const GfxRect& area, std::span<const float> values, float top, float bottom,
               std::uint32_t colour) {
    if (values.empty() || area.Width() <= 0 || area.Height() <= 0) return;
    const double step = values.size() > 1 ? (area.Width() - 1.0) / static_cast<double>(values.size() - 1) : 0.0;
    int x = area.left;
    int y = RowOf(area, values[0], top, bottom);
    for (std::size_t i = 1; i < values.size(); ++i) {
        // Each column is computed from i rather than by adding up rounded steps, so the last value
        // lands on the last column.
        const int nextX = area.left + static_cast<int>(std::lround(static_cast<double>(i) * step));
        const int nextY = RowOf(area, values[i], top, bottom);
        curve_painting::DrawLine(dc, x, y, nextX, nextY, colour);
        x = nextX;
        y = nextY;
    }
    if (values.size() == 1) dc.FillRect({x, y, x + 1, y + 1}, colour);
}

void DrawRow(DrawContext& dc, const GfxRect& area, int row, std::uint32_t colour) {
    dc.FillRect({area.left, row, area.right, row + 1}, colour);
}

}  // namespace display_drawing
