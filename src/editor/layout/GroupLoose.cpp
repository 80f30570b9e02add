/*
 * Measures and places children by their own rectangles, without any rows or columns.
 */
#include "editor/layout/GroupLoose.h"

#include <algorithm>
#include <climits>

CVisualOb::Extent GroupLoose::GetExtent() {
    Extent extent{0, 0};
    for (CVisualOb* child : children_) {
        const GfxRect at = child->GetRect();
        const Extent size = child->GetExtent();
        // A child at left 10 and 30 wide needs a width of 40. The maximum starts at 0, so children
        // wholly left of or above the origin add nothing.
        extent.width = std::max(extent.width, at.left + size.width);
        extent.height = std::max(extent.height, at.top + size.height);
    }
    return extent;
}

void GroupLoose::SetRect(const GfxRect& rect) {
    CPaintObject::SetRect(rect);
    for (CVisualOb* child : children_) {
        const GfxRect at = child->GetRect();
        const Extent size = child->GetExtent();
        child->SetRect({at.left, at.top, at.left + size.width, at.top + size.height});
    }
}

void GroupLoose::Normalise() {
    if (children_.empty()) return;
    int left = INT_MAX, top = INT_MAX;
    for (CVisualOb* child : children_) {
        left = std::min(left, child->GetRect().left);
        top = std::min(top, child->GetRect().top);
    }
    // Lefts of 15 and 40 become 0 and 25; a leftmost edge of -5 moves everything right by 5.
    for (CVisualOb* child : children_) child->SetRect(child->GetRect().Offset(-left, -top));
}
