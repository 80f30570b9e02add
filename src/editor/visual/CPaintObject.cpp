#include "editor/visual/CPaintObject.h"

namespace {

void ForgetSubtree(EditorInput& input, CVisualOb* object) {
    input.Forget(object);
    for (auto it = object->CreateChildIterator(); !it->IsDone(); it->Next()) ForgetSubtree(input, it->Current());
}

}  // namespace

CPaintObject::~CPaintObject() {
    EditorInput* input = GetInput();
    while (!children_.empty()) {
        CVisualOb* child = children_.front();
        children_.pop_front();
        if ((child->Flags() & VF_OWNED) != 0) {
            child->SetFlags(VF_LISTED, false);  // already unlinked
            delete child;
        } else {
            // Kept by its creator, but no longer in this editor.
            if (input != nullptr) ForgetSubtree(*input, child);
            child->SetFlags(VF_LISTED, false);
        }
    }
}

std::unique_ptr<it_visual_ob> CPaintObject::CreateChildIterator() {
    return std::make_unique<it_visual_ob_list>(children_);
}

void CPaintObject::OnNotify(Notifier* source, int code, std::intptr_t data) {
    CVisualOb::OnNotify(source, code, data);
    if ((code == NC_SELECTION_CHANGED || code == 36) && (Flags() & VF_FOCUS_FRAME) != 0) InvalidateRect(GetClientRect());
}

void CPaintObject::Paint(DrawContext& dc) {
    DrawSelf(dc);
    for (auto child = children_.rbegin(); child != children_.rend(); ++child) {
        const GfxRect rect = (*child)->GetRect();
        if (!dc.RectVisible(rect)) continue;
        dc.Save();
        dc.Translate(rect.left, rect.top);
        (*child)->Paint(dc);
        dc.Restore();
    }
}

void CPaintObject::Close() {
    if (!IsOpen()) return;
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
    Parent()->InvalidateRect(area.Offset(rect_.left, rect_.top));
}

void CPaintObject::DoChar(int key, int repeat, unsigned flags) {
    if (key == kKeyTab) {
        MoveFocus((flags & kKeyShift) == 0);
    } else if (key == kKeyEnter) {
        MoveFocus(true);
    }
}
