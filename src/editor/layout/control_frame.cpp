/*
 * Wraps a single control so that it can be selected and placed on a panel; the control always
 * follows the frame's size.
 */
#include "editor/layout/control_frame.h"

#include "document/model/PanelLayoutObjects.h"
#include "editor/layout/StoredPanelRect.h"

control_frame::control_frame(control_ob& control) {
    SetFlags(VF_OWNED | VF_SELECTABLE | VF_TRANSPARENT_TO_HITS, true);
    SetDocObject(&control);
}

std::unique_ptr<it_visual_ob> control_frame::CreateChildIterator() {
    return std::make_unique<it_visual_ob_single>(control_);
}

void control_frame::Open() {
    if (IsOpen()) return;
    CPaintObject::Open();
    // The extent is asked for after opening and counts only when the stored rectangle is empty.
    if (CDocOb* control = GetDocObject()) SetRect(StoredPanelRect(*control, GetExtent()));
}

void control_frame::SetRect(const GfxRect& rect) {
    CPaintObject::SetRect(rect);
    if (control_ != nullptr) control_->SetRect(GetClientRect());
}
