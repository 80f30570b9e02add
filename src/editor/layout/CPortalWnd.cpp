/*
 * Builds and tears down a live panel of another object inside a sub panel. Open looks the target
 * up by title, subscribes to it, wraps its surface or frame in a ScrollDecorator and lays that out
 * through SetRect. Close and the target's destruction notice both end in DropHosted, so target_
 * and hosted_ are set and cleared together.
 */
#include "editor/layout/CPortalWnd.h"

#include <algorithm>

#include "document/model/CContainer.h"
#include "document/model/HostedPluginDocument.h"
#include "document/model/PanelLayoutObjects.h"
#include "editor/layout/LayoutNesting.h"
#include "editor/layout/ScrollDecorator.h"
#include "editor/layout/StoredPanelRect.h"

CPortalWnd::CPortalWnd(CPortal& portal, SkinManager& skins, CMyView::VisualFactory factory,
                       Ctl_Wnd::Populate populate)
    : skins_(skins), factory_(std::move(factory)), populate_(std::move(populate)) {
    SetFlags(VF_OWNED | VF_SELECTABLE | VF_FOCUS_FRAME | VF_RESIZABLE, true);
    SetDocObject(&portal);
}

CPortalWnd::~CPortalWnd() {
    // The target keeps a pointer to watch_, a member that dies with this object, so the
    // subscription must end here.
    if (target_ != nullptr) target_->Unsubscribe(&watch_);
}

void CPortalWnd::TargetWatch::OnNotify(Notifier* source, int code, std::intptr_t data) {
    if (code == NC_DESTROYED) owner_.DropHosted();
}

CUG* CPortalWnd::FindTarget(const CPortal& portal) const {
    if (portal.parent == nullptr) return nullptr;
    for (const auto& child : portal.parent->children) {
        auto* module = dynamic_cast<CUG*>(child.get());
        // A child that is no CUG leaves module null; both casts then give null and the title is
        // not read.
        const bool shown =
            dynamic_cast<CContainer*>(module) != nullptr || dynamic_cast<Ctl_VST_Plugin*>(module) != nullptr;
        // Titles need not be unique: the first matching child in the container's order wins.
        if (shown && module->title == portal.caption) return module;
    }
    return nullptr;
}

void CPortalWnd::Open() {
    if (IsOpen()) return;
    auto* portal = dynamic_cast<CPortal*>(GetDocObject());
    CUG* target = portal != nullptr ? FindTarget(*portal) : nullptr;
    if (target != nullptr && MayShowInside(*this, target)) {
        target_ = target;
        target_->Subscribe(&watch_);
        if (auto* container = dynamic_cast<CContainer*>(target)) {
            auto* surface = new CMyView(*container, skins_, factory_);
            hosted_ = new ScrollDecorator(surface, portal->style);
            AddOwnedChild(hosted_, false);
            surface->AddVisualsOfContainer();
        } else {
            hosted_ = new ScrollDecorator(new Ctl_Wnd(*target, populate_), portal->style);
            AddOwnedChild(hosted_, false);
        }
    }
    CPaintObject::Open();
    // The rectangle is set once hosted_ exists, so this call also lays out the hosted window.
    if (portal != nullptr) SetRect(StoredPanelRect(*portal, GetExtent()));
}

void CPortalWnd::Close() {
    if (!IsOpen()) return;
    DropHosted();
    CPaintObject::Close();
}

void CPortalWnd::DropHosted() {
    if (target_ != nullptr) target_->Unsubscribe(&watch_);
    target_ = nullptr;
    if (hosted_ == nullptr) return;
    InvalidateRect(GetClientRect());
    delete hosted_;  // unlinks itself
    hosted_ = nullptr;
}

void CPortalWnd::SetRect(const GfxRect& rect) {
    CPaintObject::SetRect(rect);
    if (hosted_ == nullptr) return;
    const GfxRect client = GetClientRect();
    // A client 100 wide gives 4 to 96; one 6 wide gives 4 to 4, empty rather than inverted.
    hosted_->SetRect({client.left + kInset, client.top + kInset, std::max(client.right - kInset, client.left + kInset),
                      std::max(client.bottom - kInset, client.top + kInset)});
}
