#pragma once
#include "editor/visual/CPaintObject.h"

/// Frames exactly one child: the child fills the border's rectangle less the border width,
/// and the border never gets smaller than the child's extent plus that width.
class CBorder : public CPaintObject {
public:
    ~CBorder() override { ReleaseChildren(); }

    std::unique_ptr<it_visual_ob> CreateChildIterator() override;
    /// Nothing on the panel; a two-tone frame in the structure view.
    void DrawSelf(DrawContext& dc) override;
    /// Keeps the rectangle at least the child's extent plus the border, then lays the child
    /// out at (0, 0) to the rectangle's size less the border.
    void SetRect(const GfxRect& rect) override;
    Extent GetExtent() override;
    /// 1 pixel, or 3 when resizable.
    int BorderWidth() const { return (Flags() & VF_RESIZABLE) != 0 ? 3 : 1; }

private:
    CVisualOb* child_ = nullptr;
};
