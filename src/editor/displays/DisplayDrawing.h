#pragma once
#include <cstdint>
#include <span>

#include "editor/displays/CurvePainting.h"
#include "platform/gfx/DrawContext.h"

/// What the engine-fed displays share: their colours and the way a series of values becomes a
/// trace across an area.
namespace display_drawing {

constexpr std::uint32_t kBackground = curve_painting::kBackground;
constexpr std::uint32_t kTraceA = curve_painting::kCurve;
constexpr std::uint32_t kTraceB = 0xFFFF00;
constexpr std::uint32_t kGrid = 0x305030;
constexpr std::uint32_t kLabel = 0xA0C0A0;
constexpr std::uint32_t kWarning = 0xFF4040;

/// The row of `area` at which `value` stands when `top` is drawn on its first row and
/// `bottom` on its last; values beyond either end stay on the edge.
int RowOf(const GfxRect& area, float value, float top, float bottom);
/// Draws `values` spread evenly over the columns of `area` (the first on its first column,
/// the last on its last), each joined to the next by a line.
void DrawTrace(DrawContext& dc, const GfxRect& area, std::span<const float> values, float top, float bottom,
               std::uint32_t colour);
/// A one-pixel horizontal line across `area` at `row`.
void DrawRow(DrawContext& dc, const GfxRect& area, int row, std::uint32_t colour);

}  // namespace display_drawing
