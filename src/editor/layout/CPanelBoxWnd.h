#pragma once
#include "editor/visual/CPaintObject.h"

class CPanelBox2;
class SkinPicture;

/// A group box: a frame with an optional title, drawn from pieces of the skin's "lines"
/// picture. The picture's first frame gives the four corners (one quadrant each); below it
/// lie a horizontal strip (from x = segment count, as thick as the picture is wider than a
/// frame) and, right of the frame, a vertical strip (from y = segment count). Edges are
/// tiled from those strips. Without a usable picture the box draws nothing but keeps its
/// place.
class CPanelBoxWnd : public CPaintObject {
public:
    explicit CPanelBoxWnd(CPanelBox2& box);

    /// Opens at the stored rectangle and fetches the "lines" picture.
    void Open() override;
    void DrawSelf(DrawContext& dc) override;
    /// A new title repaints the box.
    void OnNotify(Notifier* source, int code, std::intptr_t data) override;

private:
    const SkinPicture* lines_ = nullptr;
};
