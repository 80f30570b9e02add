/*
 * Moves one child surface behind a fixed window. Ranges works out from Content which bars are
 * needed, how much view is left and how far one can scroll; ScrollTo clamps to that and
 * PlaceSurface shifts the child. Opening, resizing and the wheel all go through ScrollTo, so the
 * position stays within the limits, and painting asks Ranges again instead of keeping a copy.
 */
#include "editor/layout/ScrollDecorator.h"

#include <algorithm>
#include <utility>

namespace {

/// The largest content older sub panels are given, whatever their surface's extent.
constexpr int kLargestOldPanel = 4096;
/// A thumb never gets shorter than this, so that it can still be seen.
constexpr int kShortestThumb = 8;

/// Where a bar's thumb starts and how long it is, for a window of `view` over `content`
/// scrolled to `position`, on a bar `length` long.
std::pair<int, int> Thumb(int length, int view, int content, int position) {
    // On a bar of 100, a view of 100 over content of 400 gives a thumb of 25; at position 150 of
    // 300 it starts at 37. The products are taken in long long so that large sizes cannot
    // overflow. content is not zero here, because DrawBars calls this only when there is something
    // to scroll.
    const int size = std::min(length, std::max(kShortestThumb, static_cast<int>(static_cast<long long>(length) * view / content)));
    const int limit = content - view;
    const int start = limit > 0 ? static_cast<int>(static_cast<long long>(length - size) * position / limit) : 0;
    return {start, size};
}

}  // namespace

ScrollDecorator::ScrollDecorator(CVisualOb* surface, int mode)
    : surface_(nullptr), mode_(mode >= kAuto && mode <= kFitOld ? static_cast<Mode>(mode) : kAuto) {
    SetFlags(VF_OWNED, true);
    // surface_ starts null and is filled through the single-child iterator made over it, which is
    // why CreateChildIterator must work this early.
    AddOwnedChild(surface, false);
}

std::unique_ptr<it_visual_ob> ScrollDecorator::CreateChildIterator() {
    return std::make_unique<it_visual_ob_single>(surface_);
}

void ScrollDecorator::Open() {
    if (IsOpen()) return;
    CPaintObject::Open();
    if (auto* surface = dynamic_cast<CMyView*>(surface_)) {
        // The place is read before ScrollTo, which overwrites the remembered one with the clamped
        // result.
        const ArchivePoint remembered = surface->RememberedScroll();
        ScrollTo(remembered.x, remembered.y);
    } else {
        PlaceSurface();
    }
}

void ScrollDecorator::SetRect(const GfxRect& rect) {
    CPaintObject::SetRect(rect);
    // Scrolling to the same place clamps it anew: with content 500 high at position 200, growing
    // the view from 300 to 400 pulls the position back to 100.
    ScrollTo(scrollX_, scrollY_);
}

CVisualOb::Extent ScrollDecorator::Content() {
    const GfxRect window = GetClientRect();
    if (surface_ == nullptr || mode_ == kNone) return {window.Width(), window.Height()};
    const Extent extent = surface_->GetExtent();
    // While editing, the whole extent can be reached in the automatic and old modes too, including
    // space where no object stands yet.
    if (mode_ == kEnable || IsEditMode()) return extent;
    if (mode_ == kFitOld) return {std::min(extent.width, kLargestOldPanel), std::min(extent.height, kLargestOldPanel)};
    // Auto: as far as the surface's objects reach.
    Extent reach{0, 0};
    for (auto it = surface_->CreateChildIterator(); !it->IsDone(); it->Next()) {
        const GfxRect at = it->Current()->GetRect();
        reach.width = std::max(reach.width, at.right);
        reach.height = std::max(reach.height, at.bottom);
    }
    return reach;
}

ScrollDecorator::Range ScrollDecorator::Ranges() {
    const GfxRect window = GetClientRect();
    const Extent content = Content();
    const bool taller = content.height > window.Height();
    // One bar can force the other. In a 100 by 100 window, content of 95 by 120 needs the vertical
    // bar, which leaves 92 across, so 95 no longer fits and both bars appear. Content of 120 by 95
    // gets there the other way round, through the second half of the test below.
    const bool across = content.width > window.Width() - (taller ? kBarThickness : 0);
    // A bar in one direction takes its thickness from the window in the other.
    const bool vertical = taller || (across && content.height > window.Height() - kBarThickness);
    Range range{content.width, content.height, std::max(window.Width() - (vertical ? kBarThickness : 0), 0),
                std::max(window.Height() - (across ? kBarThickness : 0), 0)};
    // In that example the view is 92 by 92, so the limits are 3 across and 28 down.
    range.limitX = std::max(range.contentWidth - range.viewWidth, 0);
    range.limitY = std::max(range.contentHeight - range.viewHeight, 0);
    return range;
}

void ScrollDecorator::PlaceSurface() {
    if (surface_ == nullptr) return;
    const Range range = Ranges();
    const int width = std::max(range.contentWidth, range.viewWidth);
    const int height = std::max(range.contentHeight, range.viewHeight);
    // The size stays the same while the place moves: 500 wide at scrollX_ 30 runs from -30 to 470.
    surface_->SetRect({-scrollX_, -scrollY_, width - scrollX_, height - scrollY_});
}

void ScrollDecorator::ScrollTo(int x, int y) {
    const Range range = Ranges();
    scrollX_ = std::clamp(x, 0, range.limitX);
    scrollY_ = std::clamp(y, 0, range.limitY);
    PlaceSurface();
    InvalidateRect(GetClientRect());
    // Only a container's surface has a remembered place; a module frame starts at the top left
    // again.
    if (auto* surface = dynamic_cast<CMyView*>(surface_)) surface->RememberScroll({scrollX_, scrollY_});
}

void ScrollDecorator::OnMouseWheel(unsigned flags, int x, int y, int delta) {
    // A turn away from the user shows what lies above.
    ScrollTo(scrollX_, scrollY_ - delta);
}

void ScrollDecorator::Paint(DrawContext& dc) {
    const Range range = Ranges();
    // The clip keeps the surface off the bars and must be undone before DrawBars, which paints
    // outside it.
    dc.Save();
    dc.Clip({0, 0, range.viewWidth, range.viewHeight});
    CPaintObject::Paint(dc);
    dc.Restore();
    DrawBars(dc, range);
}

void ScrollDecorator::DrawBars(DrawContext& dc, const Range& range) {
    if (range.limitY > 0) {
        // Each bar ends where the view ends, so with both shown the corner between them belongs to
        // neither.
        const GfxRect bar{range.viewWidth, 0, range.viewWidth + kBarThickness, range.viewHeight};
        dc.FillRect(bar, kBarColour);
        const auto [start, size] = Thumb(bar.Height(), range.viewHeight, range.contentHeight, scrollY_);
        dc.FillRect({bar.left + 1, start, bar.right - 1, start + size}, kThumbColour);
    }
    if (range.limitX > 0) {
        const GfxRect bar{0, range.viewHeight, range.viewWidth, range.viewHeight + kBarThickness};
        dc.FillRect(bar, kBarColour);
        const auto [start, size] = Thumb(bar.Width(), range.viewWidth, range.contentWidth, scrollX_);
        dc.FillRect({start, bar.top + 1, start + size, bar.bottom - 1}, kThumbColour);
    }
}
