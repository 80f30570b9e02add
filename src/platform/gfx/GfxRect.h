#pragma once
#include <algorithm>

/// A rectangle of pixels, right and bottom excluded, as panels store them.
struct GfxRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    GfxRect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    /// The common part; empty rectangles stay empty whatever their corners.
    GfxRect Intersect(const GfxRect& other) const {
        GfxRect common{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                       std::min(bottom, other.bottom)};
        if (common.IsEmpty()) return {};
        return common;
    }
    bool Intersects(const GfxRect& other) const { return !Intersect(other).IsEmpty(); }
    bool operator==(const GfxRect&) const = default;
};
