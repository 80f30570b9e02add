#pragma once
#include "editor/visual/CMyView.h"

/// A scrolling window around one panel surface, drawn by the panel itself: the surface
/// stands at minus the scroll position, so painting, hits and repaint requests all see it
/// moved; the part outside the window is cut off, and a bar along the right and bottom edges
/// shows where the window is. The wheel scrolls vertically, one notch (120) by 120 pixels,
/// never before the start nor past the end of the content.
class ScrollDecorator : public CPaintObject {
public:
    /// How the content's size is found: as the surface's objects reach (Auto), the window's
    /// own size (None: never scrolls), the surface's extent (Enable), or the extent of older
    /// sub panels, limited to the largest panel.
    enum Mode { kAuto = 0, kNone = 1, kEnable = 2, kFitOld = 3 };
    /// The bars' thickness, taken from the window in the other direction while it scrolls.
    static constexpr int kBarThickness = 8;
    static constexpr std::uint32_t kBarColour = 0x303030;
    static constexpr std::uint32_t kThumbColour = 0xA0A0A0;

    /// Hosts `surface` (a container's panel surface, or a module's frame), which it owns; an
    /// unknown mode scrolls as Auto.
    ScrollDecorator(CVisualOb* surface, int mode);
    ~ScrollDecorator() override { ReleaseChildren(); }

    std::unique_ptr<it_visual_ob> CreateChildIterator() override;
    /// Opens the surface and returns to where the surface's container was last scrolled to.
    void Open() override;
    void SetRect(const GfxRect& rect) override;
    /// The surface inside the window, then the bars.
    void Paint(DrawContext& dc) override;
    void OnMouseWheel(unsigned flags, int x, int y, int delta) override;

    /// Scrolls to (x, y), clamped to the range, repaints, and lets the surface's container
    /// remember the place.
    void ScrollTo(int x, int y);
    int ScrollX() const { return scrollX_; }
    int ScrollY() const { return scrollY_; }
    /// The largest scroll positions: how far the content reaches past the window.
    int LimitX() { return Ranges().limitX; }
    int LimitY() { return Ranges().limitY; }

private:
    struct Range {
        int contentWidth = 0;
        int contentHeight = 0;
        /// The window less the bars shown.
        int viewWidth = 0;
        int viewHeight = 0;
        int limitX = 0;
        int limitY = 0;
    };
    Range Ranges();
    /// The content's size in the current mode.
    CVisualOb::Extent Content();
    /// Puts the surface at minus the scroll position, at least as large as the window.
    void PlaceSurface();
    void DrawBars(DrawContext& dc, const Range& range);

    CVisualOb* surface_;
    Mode mode_;
    int scrollX_ = 0;
    int scrollY_ = 0;
};
