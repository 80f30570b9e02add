/*
 * Implements the shared behaviour of the panel's tree nodes. The base class stores no children: it
 * reaches them through `CreateChildIterator`, which by default is empty. Questions such as which
 * input, skin or view mode applies climb `parent_` until an override answers or the top gives a
 * default. Since `GetInput` depends on that climb, an object being removed must keep its parent
 * until the editor's input has forgotten it. `listening_` records whether the document object has
 * this one subscribed, which keeps `SetDocObject`, `Open`, `Close` and the destructor from
 * doubling or missing a step.
 */
#include "editor/visual/CVisualOb.h"

#include <climits>

#include "document/model/CDocOb.h"
#include "document/model/StoredRect.h"

namespace {

constexpr int kNotifyRaise = 34;

/// Clears `object` and everything under it from `input`: a subtree that leaves its editor
/// must not keep the capture, focus or keyboard there.
void ForgetSubtree(EditorInput& input, CVisualOb* object) {
    input.Forget(object);
    for (auto it = object->CreateChildIterator(); !it->IsDone(); it->Next()) ForgetSubtree(input, it->Current());
}

/// Among the children of `parent` with a tab index, the one next after `from` (forward: the
/// smallest index above it; backward: the largest below it), or null.
CVisualOb* NextInTabOrder(CVisualOb* parent, int from, bool forward) {
    CVisualOb* best = nullptr;
    for (auto it = parent->CreateChildIterator(); !it->IsDone(); it->Next()) {
        CVisualOb* child = it->Current();
        const int index = child->TabIndex();
        // A negative index means outside the tab order. With indices 1, 3 and 5 and `from` 3,
        // forward picks 5 and backward picks 1; on a tie the child met first wins.
        if (index < 0 || (forward ? index <= from : index >= from)) continue;
        if (best == nullptr || (forward ? index < best->TabIndex() : index > best->TabIndex())) best = child;
    }
    return best;
}

}  // namespace

CVisualOb::~CVisualOb() {
    // During destruction this calls the base `GetInput`, which asks the parent, so `parent_` must
    // still be set and alive.
    if (EditorInput* input = GetInput()) input->Forget(this);
    if (listening_) docObject_->Unsubscribe(this);
    // `ReleaseChildren` and `Close` clear `VF_LISTED` once they have unlinked a child, which keeps
    // this search away from a list they are still walking.
    if (parent_ != nullptr && (flags_ & VF_LISTED) != 0) {
        auto it = parent_->CreateChildIterator();
        if (it->Find(this)) it->RemoveCurrent();
    }
}

void CVisualOb::ReleaseChildren() {
    EditorInput* input = GetInput();
    auto it = CreateChildIterator();
    // There is no `Next` in this loop: `RemoveCurrent` already moves on to the following child.
    for (it->First(); !it->IsDone();) {
        CVisualOb* child = it->RemoveCurrent();
        child->SetFlags(VF_LISTED, false);  // already unlinked
        if ((child->Flags() & VF_OWNED) != 0) {
            // Its parent stays known while it goes, so that it leaves this editor's input.
            delete child;
        } else {
            if (input != nullptr) ForgetSubtree(*input, child);
            // A child that outlives this parent must not climb to it later, from its destructor or
            // from any of the calls that pass upwards.
            child->parent_ = nullptr;
        }
    }
}

void CVisualOb::PaintChild(DrawContext& dc, CVisualOb* child) {
    const GfxRect rect = child->GetRect();
    if (!dc.RectVisible(rect)) return;
    dc.Save();
    // Moves the origin so the child paints from its own (0, 0): for a child at (30, 10), that
    // point lands on (30, 10) of the parent.
    dc.Translate(rect.left, rect.top);
    child->Paint(dc);
    dc.Restore();
}

void CVisualOb::SetDocObject(CDocOb* object) {
    // Leaving the old object first also keeps a repeated call with the same object down to one
    // subscription.
    if (listening_) docObject_->Unsubscribe(this);
    docObject_ = object;
    docNotifier_ = object;
    listening_ = docObject_ != nullptr;
    if (listening_) docObject_->Subscribe(this);
}

void CVisualOb::OnNotify(Notifier* source, int code, std::intptr_t data) {
    if (docObject_ == nullptr || source != docNotifier_) return;
    if (code == NC_DESTROYED) {
        // The notifier is going away, so it is dropped without `Unsubscribe`; clearing
        // `listening_` keeps `Close` and the destructor from touching it afterwards.
        docObject_ = nullptr;
        docNotifier_ = nullptr;
        listening_ = false;
    } else if (code == kNotifyRaise) {
        BringToTop();
    } else if (code == NC_RECTANGLE_CHANGED && data == GetViewMode() && !IsPartOfVisualOf(docObject_)) {
        // Rectangles are stored per view mode: a change announced for `kViewStructure` (256) does
        // not move an object shown in `kViewPanel` (128).
        const ArchiveRect stored = GetStoredRect(*docObject_, static_cast<int>(data));
        SetRect({stored.left, stored.top, stored.right, stored.bottom});
    }
}

bool CVisualOb::IsPartOfVisualOf(const CDocOb* object) const {
    // The search starts at the parent, since this object showing `object` itself does not make it
    // a part.
    for (const CVisualOb* above = parent_; above != nullptr; above = above->parent_) {
        if (above->docObject_ == object) return true;
    }
    return false;
}

std::string CVisualOb::GetToolTipText() {
    if ((flags_ & VF_PARENT_TOOLTIP) != 0 && parent_ != nullptr) return parent_->GetToolTipText();
    return {};
}

bool CVisualOb::IsEditMode() { return parent_ != nullptr && parent_->IsEditMode(); }

Skin* CVisualOb::GetSkin() { return parent_ != nullptr ? parent_->GetSkin() : nullptr; }

std::unique_ptr<it_visual_ob> CVisualOb::CreateChildIterator() { return std::make_unique<it_visual_ob_list_empty>(); }

EditorInput* CVisualOb::GetInput() { return parent_ != nullptr ? parent_->GetInput() : nullptr; }

void CVisualOb::OnKeyDown(int key, int repeat, unsigned flags) {
    EditorInput* input = GetInput();
    // Keys go on to the target, but not when this is the target: it would then call itself without
    // end.
    if (input != nullptr && input->keyboardTarget != nullptr && input->keyboardTarget != this) {
        input->keyboardTarget->OnKeyDown(key, repeat, flags);
    }
}

void CVisualOb::OnKeyUp(int key, int repeat, unsigned flags) {
    EditorInput* input = GetInput();
    if (input != nullptr && input->keyboardTarget != nullptr && input->keyboardTarget != this) {
        input->keyboardTarget->OnKeyUp(key, repeat, flags);
    }
}

void CVisualOb::OnKillFocus() {
    if (EditorInput* input = GetInput()) input->focus = nullptr;
}

void CVisualOb::ToScreenPoint(int& x, int& y) {
    // Each level adds its own offset: (1, 1) in an object at (5, 5) whose parent sits at (100, 20)
    // becomes (106, 26), if nothing above adds more.
    x += rect_.left;
    y += rect_.top;
    if (parent_ != nullptr) parent_->ToScreenPoint(x, y);
}

void CVisualOb::CaptureMouse() {
    if (EditorInput* input = GetInput()) input->capture = this;
}

void CVisualOb::ReleaseCapture() {
    if (EditorInput* input = GetInput()) input->capture = nullptr;
}

void CVisualOb::WantIdle(bool want) {
    EditorInput* input = GetInput();
    if (input == nullptr) return;
    // Removing first keeps an object in the list at most once, so asking twice does not give it
    // two turns; asking again moves it to the end.
    input->ForgetIdle(this);
    if (want) input->idle.push_back(this);
}

int CVisualOb::GetViewMode() { return parent_ != nullptr ? parent_->GetViewMode() : kViewPanel; }

void CVisualOb::OnChildPressed(CVisualOb* child) {
    if (parent_ != nullptr) parent_->OnChildPressed(child);
}

void CVisualOb::OnChildReleased(CVisualOb* child) {
    if (parent_ != nullptr) parent_->OnChildReleased(child);
}

void CVisualOb::OnLButtonUp(unsigned flags, int x, int y) { ReleaseCapture(); }

void CVisualOb::OnMouseWheel(unsigned flags, int x, int y, int delta) {
    if (parent_ != nullptr) parent_->OnMouseWheel(flags, x + rect_.left, y + rect_.top, delta);
}

void CVisualOb::RedrawArea(CVisualOb* object) {
    if (parent_ != nullptr) parent_->RedrawArea(object);
}

void CVisualOb::BringToTop() {
    for (auto it = CreateChildIterator(); !it->IsDone(); it->Next()) it->Current()->BringToTop();
}

void CVisualOb::SetFocus() {
    EditorInput* input = GetInput();
    if (input == nullptr) return;
    // The order matters: the base `OnKillFocus` sets `focus` to null, so the new holder is stored
    // afterwards. An object that already has the focus is not told it lost it.
    if (input->focus != nullptr && input->focus != this) input->focus->OnKillFocus();
    input->focus = this;
}

void CVisualOb::Close() {
    if (!IsOpen()) return;
    auto it = CreateChildIterator();
    // The first pass deletes owned children and the second closes those left. `RemoveCurrent`
    // steps forward by itself, so `Next` is called only for a child that stays.
    for (it->First(); !it->IsDone();) {
        CVisualOb* child = it->Current();
        if ((child->Flags() & VF_OWNED) != 0) {
            it->RemoveCurrent();
            // Already unlinked; its parent stays known so that it leaves this editor's input.
            child->SetFlags(VF_LISTED, false);
            delete child;
        } else {
            it->Next();
        }
    }
    for (it->First(); !it->IsDone(); it->Next()) it->Current()->Close();
    SetFlags(VF_OPEN, false);
    if (listening_) {
        // `docObject_` is kept, so that `Open` can subscribe to it again.
        docObject_->Unsubscribe(this);
        listening_ = false;
    }
}

void CVisualOb::Open() {
    SetFlags(VF_OPEN, true);
    // `SetDocObject` may have subscribed already, even before the first opening.
    if (docObject_ != nullptr && !listening_) {
        docObject_->Subscribe(this);
        listening_ = true;
    }
    for (auto it = CreateChildIterator(); !it->IsDone(); it->Next()) {
        if (!it->Current()->IsOpen()) it->Current()->Open();
    }
}

bool CVisualOb::HitTest(int x, int y) {
    // A child reaching outside this rectangle cannot be hit there, because its parent refuses the
    // point first.
    if (!GetClientRect().Contains(x, y)) return false;
    // `VF_HIT_CHILDREN` applies in every mode, while `VF_TRANSPARENT_TO_HITS` gives way in edit
    // mode, where the object is hit over its whole client area.
    const bool childrenOnly = (flags_ & VF_HIT_CHILDREN) != 0 || ((flags_ & VF_TRANSPARENT_TO_HITS) != 0 && !IsEditMode());
    if (!childrenOnly) return true;
    for (auto it = CreateChildIterator(); !it->IsDone(); it->Next()) {
        CVisualOb* child = it->Current();
        if (child->HitTest(x - child->rect_.left, y - child->rect_.top)) return true;
    }
    return false;
}

// Only the new parent's list is changed, so `child` must not still be listed under another parent.
void CVisualOb::AddChild(CVisualOb* child, bool atFront) {
    auto it = CreateChildIterator();
    if (atFront) {
        it->InsertFront(child);
    } else {
        it->InsertEnd(child);
    }
    child->parent_ = this;
}

void CVisualOb::AddOwnedChild(CVisualOb* child, bool atFront) {
    // From here on `Close` or `ReleaseChildren` deletes the child, so it must have been created
    // with `new`.
    child->SetFlags(VF_OWNED, true);
    AddChild(child, atFront);
}

CVisualOb* CVisualOb::FindObjectAt(int x, int y) {
    for (auto it = CreateChildIterator(); !it->IsDone(); it->Next()) {
        CVisualOb* child = it->Current();
        const int cx = x - child->rect_.left;
        const int cy = y - child->rect_.top;
        // The first child hit, in iteration order, settles the search; its later siblings are not
        // tried. For a child at (40, 10), the point (50, 30) is tested as (10, 20).
        if (child->HitTest(cx, cy)) return child->FindObjectAt(cx, cy);
    }
    return this;
}

void CVisualOb::ConvertPoint(CVisualOb* from, int& x, int& y) {
    int fromX = 0, fromY = 0, toX = 0, toY = 0;
    from->ToScreenPoint(fromX, fromY);
    ToScreenPoint(toX, toY);
    // Shifts by the distance between the two origins: with `from` at (100, 20) and this object at
    // (60, 50), (1, 1) becomes (41, -29).
    x += fromX - toX;
    y += fromY - toY;
}

void CVisualOb::MoveFocus(bool forward) {
    CVisualOb* level = this;
    CVisualOb* picked = nullptr;
    while (level->parent_ != nullptr) {
        picked = NextInTabOrder(level->parent_, level->tabIndex_, forward);
        // With no sibling left, the search goes on beside the parent, provided the parent has a
        // tab index itself. From the last object of a group with index 1, it looks for the group's
        // siblings above 1.
        if (picked != nullptr || level->parent_->tabIndex_ < 0) break;
        level = level->parent_;
    }
    // Without a parent there are no siblings to wrap among, so the focus stays where it is.
    if (level->parent_ == nullptr) return;
    // The bounds -1 and `INT_MAX` make a forward search restart at the smallest index and a
    // backward one at the largest.
    if (picked == nullptr) {
        // Wrap around at the level where the search stopped.
        picked = NextInTabOrder(level->parent_, forward ? -1 : INT_MAX, forward);
        if (picked == nullptr) return;
        if (picked == this) {
            // The focus may sit in a window of its own: give the panel's window the focus
            // first so that the object is told again.
            CVisualOb* host = this;
            while (host->parent_ != nullptr) host = host->parent_;
            host->SetFocus();
        }
    }
    picked->SetFocus();
}
