/*
 * Keeps a windowless object's children in a list, paints them over the object itself, and hands
 * repaint requests to the parent whenever the object opens, closes or moves.
 */
#include "editor/visual/CPaintObject.h"

CPaintObject::~CPaintObject() { ReleaseChildren(); }

std::unique_ptr<it_visual_ob> CPaintObject::CreateChildIterator() {
    return std::make_unique<it_visual_ob_list>(children_);
}

void CPaintObject::OnNotify(Notifier* source, int code, std::intptr_t data) {
    CVisualOb::OnNotify(source, code, data);
    if ((code == NC_SELECTION_CHANGED || code == 36) && (Flags() & VF_FOCUS_FRAME) != 0) InvalidateRect(GetClientRect());
}

void CPaintObject::Paint(DrawContext& dc) {
    DrawSelf(dc);
    auto it = CreateChildIterator();
    for (it->Last(); !it->IsDone(); it->Prev()) PaintChild(dc, it->Current());
}

void CPaintObject::Close() {
    if (!IsOpen()) return;
    // Comes before the close because InvalidateRect ignores a closed object; Open asks after
    // opening for the same reason.
    InvalidateRect(GetClientRect());
    CVisualOb::Close();
}

void CPaintObject::Open() {
    CVisualOb::Open();
    InvalidateRect(GetClientRect());
}

void CPaintObject::SetRect(const GfxRect& rect) {
    InvalidateRect(GetClientRect());
    CVisualOb::SetRect(rect);
    InvalidateRect(GetClientRect());
}

void CPaintObject::InvalidateRect(const GfxRect& area) {
    if (!IsOpen() || Parent() == nullptr) return;
    // For an object at (100, 30), the area from (0, 0) to (50, 20) becomes (100, 30) to (150, 50)
    // in the parent.
    Parent()->InvalidateRect(area.Offset(rect_.left, rect_.top));
}

void CPaintObject::DoChar(int key, int repeat, unsigned flags) {
    if (key == kKeyTab) {
        MoveFocus((flags & kKeyShift) == 0);
    } else if (key == kKeyEnter) {
        MoveFocus(true);
    }
}
