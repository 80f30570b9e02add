/*
 * Translates between the document's stored rectangles and the layout's, limiting values on the way
 * in and storing them unchanged on the way out.
 */
#include "editor/layout/StoredPanelRect.h"

#include <algorithm>

#include "document/model/StoredRect.h"

namespace {

/// Farther than any panel reaches, and far from overflowing when sizes are added up.
constexpr int kFarthest = 16384;

}  // namespace

GfxRect StoredPanelRect(const CDocOb& object, CVisualOb::Extent extent) {
    const ArchiveRect stored = GetStoredRect(object, kViewPanel);
    GfxRect rect{stored.left, stored.top, stored.right, stored.bottom};
    if (rect.IsEmpty()) return {0, 0, std::clamp(extent.width, 0, kFarthest), std::clamp(extent.height, 0, kFarthest)};
    rect.left = std::clamp(rect.left, -kFarthest, kFarthest);
    rect.top = std::clamp(rect.top, -kFarthest, kFarthest);
    // The right edge is measured from the clamped left: a stored 20000 to 20100 becomes 16384 to
    // 20100, and -20000 to 100 becomes -16384 to 0. Neither side gets longer than kFarthest.
    rect.right = std::clamp(stored.right, rect.left, rect.left + kFarthest);
    rect.bottom = std::clamp(stored.bottom, rect.top, rect.top + kFarthest);
    return rect;
}

void StorePanelRect(CDocOb& object, const GfxRect& rect) {
    SetStoredRect(object, kViewPanel, {rect.left, rect.top, rect.right, rect.bottom});
}
