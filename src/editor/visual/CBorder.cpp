/*
 * Wraps one child in a margin whose width follows the resizable flag. The child's extent plus that
 * width is the smallest size SetRect accepts; without a child it is the border width alone.
 */
#include "editor/visual/CBorder.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kShadow = 0xA0A0A0;
constexpr std::uint32_t kLight = 0xB4B4B4;

}  // namespace

std::unique_ptr<it_visual_ob> CBorder::CreateChildIterator() { return std::make_unique<it_visual_ob_single>(child_); }

void CBorder::DrawSelf(DrawContext& dc) {
    if (GetViewMode() != kViewStructure) return;
    const GfxRect r = GetClientRect();
    dc.FillRect({r.left, r.top, r.right, r.top + 1}, kShadow);
    dc.FillRect({r.left, r.top, r.left + 1, r.bottom}, kShadow);
    // Drawn after the shadow, the light edges take the top right and bottom left corners.
    dc.FillRect({r.left, r.bottom - 1, r.right, r.bottom}, kLight);
    dc.FillRect({r.right - 1, r.top, r.right, r.bottom}, kLight);
}

void CBorder::SetRect(const GfxRect& rect) {
    const Extent least = GetExtent();
    GfxRect kept = rect;
    // Growth goes right and down: a child 50 wide with a border of 1 turns a width of 30 into 51.
    kept.right = std::max(kept.right, kept.left + least.width);
    kept.bottom = std::max(kept.bottom, kept.top + least.height);
    CPaintObject::SetRect(kept);
    if (child_ != nullptr) child_->SetRect({0, 0, kept.Width() - BorderWidth(), kept.Height() - BorderWidth()});
}

CVisualOb::Extent CBorder::GetExtent() {
    const Extent child = child_ != nullptr ? child_->GetExtent() : Extent{0, 0};
    return {child.width + BorderWidth(), child.height + BorderWidth()};
}
