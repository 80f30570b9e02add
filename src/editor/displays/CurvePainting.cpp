/*
 * Draws lines and point squares out of filled rectangles, and tests positions against the same
 * square that is drawn, so what the user sees is what can be hit.
 */
#include "editor/displays/CurvePainting.h"

#include <cstdlib>

namespace curve_painting {

namespace {

constexpr int kHalf = kPointSize / 2;

}  // namespace

void DrawLine(DrawContext& dc, int x0, int y0, int x1, int y1, std::uint32_t colour) {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int stepX = x0 < x1 ? 1 : -1;
    const int stepY = y0 < y1 ? 1 : -1;
    // Tracks the distance from the ideal line in whole numbers, so each pass steps in x, in y or
    // in both. From (0, 0) to (3, 1) it fills (0, 0), (1, 0), (2, 1) and (3, 1).
    int error = dx + dy;
    for (;;) {
        dc.FillRect({x0, y0, x0 + 1, y0 + 1}, colour);
        if (x0 == x1 && y0 == y1) return;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y0 += stepY;
        }
    }
}

void DrawPointSquare(DrawContext& dc, int x, int y, std::uint32_t colour, bool filled) {
    // Right and bottom edges are exclusive, hence the + 1: x = 10 covers columns 7 to 13.
    const GfxRect square{x - kHalf, y - kHalf, x + kHalf + 1, y + kHalf + 1};
    if (filled) {
        dc.FillRect(square, colour);
        return;
    }
    dc.FillRect({square.left, square.top, square.right, square.top + 1}, colour);
    dc.FillRect({square.left, square.bottom - 1, square.right, square.bottom}, colour);
    dc.FillRect({square.left, square.top, square.left + 1, square.bottom}, colour);
    dc.FillRect({square.right - 1, square.top, square.right, square.bottom}, colour);
}

bool HitsPoint(int px, int py, int x, int y) { return std::abs(x - px) <= kHalf && std::abs(y - py) <= kHalf; }

}  // namespace curve_painting
