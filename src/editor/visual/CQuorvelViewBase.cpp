/*
 * Stands between the window and the tree of visuals. Mouse input is aimed at the capture object or
 * the object found under the point, and the point is converted to that object's coordinates before
 * the call; keys follow the focus held in input_. Repaint requests from below gather in invalid_
 * until TakeInvalidArea collects them. BuildPanel fills the tree and uses the view's rectangle and
 * About text as they are at that moment, so both must be set before it.
 */
#include "editor/visual/CQuorvelViewBase.h"

#include <algorithm>

#include "document/model/CContainer.h"
#include "document/model/CQuorvelDocBase.h"
#include "editor/skins/SkinManager.h"
#include "editor/visual/CPopupList.h"

// Releases the child here, while input_ and child_ still exist; both are destroyed once this body
// ends.
CQuorvelViewBase::~CQuorvelViewBase() { ReleaseChildren(); }

Skin* CQuorvelViewBase::GetSkin() { return skins_.GetSkinByName("default"); }

std::unique_ptr<it_visual_ob> CQuorvelViewBase::CreateChildIterator() {
    return std::make_unique<it_visual_ob_single>(child_);
}

void CQuorvelViewBase::Paint(DrawContext& dc) {
    if (child_ != nullptr) PaintChild(dc, child_);
}

GfxRect CQuorvelViewBase::Union(const GfxRect& a, const GfxRect& b) {
    // An empty rectangle adds nothing. Otherwise the cleared invalid_ at (0, 0) would stretch a
    // first request at (50, 50) back to the corner.
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

GfxRect CQuorvelViewBase::PanelArea(const CQuorvelDocBase& document) {
    const CContainer* container = document.root != nullptr ? document.root->FirstContainerChild() : nullptr;
    int width = document.panelWidth;
    int height = document.panelHeight;
    // One missing dimension discards both, so a stored width is never paired with the container's
    // height.
    if ((width <= 0 || height <= 0) && container != nullptr) {
        width = container->panelRect.right - container->panelRect.left;
        height = container->panelRect.bottom - container->panelRect.top;
    }
    // A panel larger than any screen is a damaged patch, not a picture to allocate.
    constexpr int kLargest = 4096;
    // The lower limit of 1 also covers a document with neither a stored size nor a container.
    return {0, 0, std::clamp(width, 1, kLargest), std::clamp(height, 1, kLargest)};
}

void CQuorvelViewBase::BuildPanel(CContainer& container, CMyView::VisualFactory factory) {
    auto* surface = new CMyView(container, skins_, std::move(factory));
    AddOwnedChild(surface, true);
    surface->SetRect(GetClientRect());
    surface->SetAboutText(about_);
    surface->AddVisualsOfContainer();
}

GfxRect CQuorvelViewBase::TakeInvalidArea() {
    const GfxRect area = invalid_;
    invalid_ = {};
    return area;
}

void CQuorvelViewBase::MouseDown(unsigned flags, int x, int y) {
    CVisualOb* target = FindObjectAt(x, y);
    target->ConvertPoint(this, x, y);
    target->OnLButtonDown(flags, x, y);
}

CVisualOb* CQuorvelViewBase::MouseTarget(int& x, int& y) {
    // A captured object also gets points outside itself, so after conversion x and y can be
    // negative or beyond its size.
    CVisualOb* target = input_.capture != nullptr ? input_.capture : FindObjectAt(x, y);
    target->ConvertPoint(this, x, y);
    return target;
}

void CQuorvelViewBase::MouseMove(unsigned flags, int x, int y) {
    CVisualOb* target = MouseTarget(x, y);
    target->OnMouseMove(flags, x, y);
}

void CQuorvelViewBase::MouseUp(unsigned flags, int x, int y) {
    CVisualOb* target = MouseTarget(x, y);
    target->OnLButtonUp(flags, x, y);
}

void CQuorvelViewBase::MouseWheel(unsigned flags, int x, int y, int delta) {
    CVisualOb* target = FindObjectAt(x, y);
    target->ConvertPoint(this, x, y);
    target->OnMouseWheel(flags, x, y, delta);
}

void CQuorvelViewBase::ContextMenu(int x, int y) {
    if (input_.capture != nullptr) return;
    CVisualOb* target = FindObjectAt(x, y);
    target->ConvertPoint(this, x, y);
    std::vector<MenuEntry> entries;
    target->AddMenuItems(entries);
    // The target becomes the list's owner, and the converted point comes back with its OnCommand.
    // Show does nothing with an empty list of entries.
    CPopupList::Show(*target, x, y, std::move(entries));
}

void CQuorvelViewBase::Idle() {
    // Goes through a copy, because a turn may change input_.idle; the live list is searched before
    // each call so that a removed object is skipped.
    const std::vector<CVisualOb*> turns = input_.idle;
    for (CVisualOb* object : turns) {
        // An earlier turn may have ended this object.
        if (std::find(input_.idle.begin(), input_.idle.end(), object) != input_.idle.end()) object->OnIdle();
    }
}

void CQuorvelViewBase::KeyDown(int key, int repeat, unsigned flags) {
    (input_.focus != nullptr ? input_.focus : this)->OnKeyDown(key, repeat, flags);
}

void CQuorvelViewBase::KeyUp(int key, int repeat, unsigned flags) {
    (input_.focus != nullptr ? input_.focus : this)->OnKeyUp(key, repeat, flags);
}

void CQuorvelViewBase::Char(int key, int repeat, unsigned flags) {
    if (input_.focus != nullptr) input_.focus->OnChar(key, repeat, flags);
}

CQuorvelViewBase::Tool CQuorvelViewBase::FindTool(int x, int y) {
    CVisualOb* object = FindObjectAt(x, y);
    if ((object->Flags() & VF_TOOLTIP) == 0) return {};
    int left = 0, top = 0;
    // Converting the object's own (0, 0) gives its place in the window, and the client rectangle
    // is then moved there to be compared with the window point.
    object->ToScreenPoint(left, top);
    const GfxRect client = object->GetClientRect();
    const GfxRect rect = client.Offset(left, top);
    if (!rect.Contains(x, y)) return {};
    return {object, rect};
}

std::string CQuorvelViewBase::ToolTipTextAt(int x, int y) {
    const Tool tool = FindTool(x, y);
    return tool.object != nullptr ? tool.object->GetToolTipText() : std::string();
}
