#include "editor/displays/DisplayDrawing.h"

#include <algorithm>
#include <cmath>

namespace display_drawing {

int RowOf(const GfxRect& area, float value, float top, float bottom) {
    const int last = area.Height() - 1;
    const float position = (value - top) / (bottom - top) * static_cast<float>(last);
    if (!(position > 0.0f)) return area.top;  // also a value that is not a number
    return area.top + std::min(static_cast<int>(std::lround(position)), last);
}

void DrawTrace(DrawContext& dc, const GfxRect& area, std::span<const float> values, float top, float bottom,
               std::uint32_t colour) {
    if (values.empty() || area.Width() <= 0 || area.Height() <= 0) return;
    const int columns = area.Width();
    const float step = columns > 1 ? static_cast<float>(values.size() - 1) / static_cast<float>(columns - 1) : 0.0f;
    int previous = -1;
    for (int column = 0; column < columns; ++column) {
        const float at = static_cast<float>(column) * step;
        const std::size_t index = std::min(static_cast<std::size_t>(at), values.size() - 1);
        const std::size_t next = std::min(index + 1, values.size() - 1);
        const float fraction = at - static_cast<float>(index);
        const float value = values[index] + (values[next] - values[index]) * fraction;
        const int row = RowOf(area, value, top, bottom);
        const int from = previous < 0 ? row : std::min(previous, row);
        const int to = previous < 0 ? row : std::max(previous, row);
        dc.FillRect({area.left + column, from, area.left + column + 1, to + 1}, colour);
        previous = row;
    }
}

void DrawRow(DrawContext& dc, const GfxRect& area, int row, std::uint32_t colour) {
    dc.FillRect({area.left, row, area.right, row + 1}, colour);
}

}  // namespace display_drawing
