#pragma once
#include <cstdint>

#include "platform/gfx/DrawContext.h"

/// The lines and point marks of the graphical editors, drawn pixel by pixel since the drawing
/// context only fills rectangles.
namespace curve_painting {

constexpr std::uint32_t kBackground = 0x000000;
constexpr std::uint32_t kCurve = 0x00FF00;
/// A point being edited, and the readouts.
constexpr std::uint32_t kHighlight = 0xFFFFFF;
/// The width and height of a point's square.
constexpr int kPointSize = 7;

/// A one-pixel line from (x0, y0) to (x1, y1), both ends included. Callers keep the ends near
/// their area: every pixel of the line is visited.
void DrawLine(DrawContext& dc, int x0, int y0, int x1, int y1, std::uint32_t colour);
/// The outline of a point's square centred on (x, y); filled when asked.
void DrawPointSquare(DrawContext& dc, int x, int y, std::uint32_t colour, bool filled = false);
/// Whether (x, y) lies on the square of the point at (px, py).
bool HitsPoint(int px, int py, int x, int y);

}  // namespace curve_painting
