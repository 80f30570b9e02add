#pragma once
#include <list>

#include "editor/visual/CVisualOb.h"

/// A windowless object that paints itself and then its children into the drawing context of
/// the window above it. Input arrives through the Do... operations, which controls override.
class CPaintObject : public CVisualOb {
public:
    /// Deletes its owned children and lets the others go.
    ~CPaintObject() override;

    std::unique_ptr<it_visual_ob> CreateChildIterator() override;
    void OnKeyDown(int key, int repeat, unsigned flags) override { DoKeyDown(key, repeat, flags); }
    void OnKeyUp(int key, int repeat, unsigned flags) override { DoKeyUp(key, repeat, flags); }
    void OnChar(int key, int repeat, unsigned flags) override { DoChar(key, repeat, flags); }
    void OnLButtonDown(unsigned flags, int x, int y) override { DoLButtonDown(flags, x, y); }
    void OnLButtonUp(unsigned flags, int x, int y) override { DoLButtonUp(flags, x, y); }
    void OnMouseMove(unsigned flags, int x, int y) override { DoMouseMove(flags, x, y); }
    void OnNotify(Notifier* source, int code, std::intptr_t data) override;
    /// Draws itself, then the children whose rectangles meet the clip box, last child first,
    /// so that the first child lies on top.
    void Paint(DrawContext& dc) override;
    void Close() override;
    void Open() override;
    /// Stores the rectangle and asks for both the old and the new area to be repainted.
    void SetRect(const GfxRect& rect) override;
    GfxRect GetClientRect() override { return {0, 0, rect_.Width(), rect_.Height()}; }
    /// Passes the area up, moved into the parent's coordinates; nothing while closed.
    void InvalidateRect(const GfxRect& area) override;

    virtual void DoKeyDown(int key, int repeat, unsigned flags) { CVisualOb::OnKeyDown(key, repeat, flags); }
    virtual void DoKeyUp(int key, int repeat, unsigned flags) { CVisualOb::OnKeyUp(key, repeat, flags); }
    /// Tab and Enter move the focus forward, Shift+Tab backward.
    virtual void DoChar(int key, int repeat, unsigned flags);
    virtual void DrawSelf(DrawContext& dc) {}
    virtual void DoLButtonDown(unsigned flags, int x, int y) { CVisualOb::OnLButtonDown(flags, x, y); }
    virtual void DoLButtonUp(unsigned flags, int x, int y) { CVisualOb::OnLButtonUp(flags, x, y); }
    virtual void DoMouseMove(unsigned flags, int x, int y) { CVisualOb::OnMouseMove(flags, x, y); }

protected:
    std::list<CVisualOb*> children_;
};
