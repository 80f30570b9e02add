/*
 * Frames a module's controls and keeps the frame's place in step with the module. Open creates the
 * grid, has populate_ fill it through AddControl, and only then opens and sizes the border, so the
 * extent already counts the controls.
 */
#include "editor/layout/Ctl_Wnd.h"

#include "document/model/CControl.h"
#include "editor/layout/CGroup.h"
#include "editor/layout/StoredPanelRect.h"

Ctl_Wnd::Ctl_Wnd(CUG& module, Populate populate) : populate_(std::move(populate)) {
    SetFlags(VF_OWNED | VF_SELECTABLE | VF_FOCUS_FRAME | VF_TOOLTIP | VF_TRANSPARENT_TO_HITS, true);
    SetDocObject(&module);
}

void Ctl_Wnd::Open() {
    if (IsOpen()) return;
    // The grid must exist before populate_ runs, since AddControl adds nothing while grid_ is
    // null.
    grid_ = new CGroup();
    grid_->SetFlags(VF_PARENT_TOOLTIP, true);
    AddOwnedChild(grid_, false);
    if (auto* module = dynamic_cast<CUG*>(GetDocObject()); module != nullptr && populate_) populate_(*module, *this);
    CBorder::Open();
    if (CDocOb* module = GetDocObject()) SetRect(StoredPanelRect(*module, GetExtent()));
}

void Ctl_Wnd::Close() {
    CBorder::Close();
    grid_ = nullptr;  // owned: deleted with the others
}

void Ctl_Wnd::AddControl(CVisualOb* control) {
    if (grid_ != nullptr) grid_->AddOwnedChild(control, false);
}

void Ctl_Wnd::SetRect(const GfxRect& rect) {
    CBorder::SetRect(rect);
    // GetRect is stored rather than the argument, so the module gets the rectangle the border
    // settled on.
    if (CDocOb* module = GetDocObject()) StorePanelRect(*module, GetRect());
}

std::string Ctl_Wnd::GetToolTipText() {
    const auto* control = dynamic_cast<const CControl*>(GetDocObject());
    if (control == nullptr) return {};
    const std::string label = control->Name();
    // A label "Gain" with value "3" reads "Gain : 3"; without a label only "3" is shown.
    return label + (label.empty() ? "" : " : ") + control->ValueText();
}
