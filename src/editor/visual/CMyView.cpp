/*
 * Turns the container's notifications into changes of the visual children, and draws the skin's
 * background behind them. A factory makes the visual for a document object; from then on it lives
 * in children_ and is found again by comparing document object pointers. Visuals added in bulk are
 * left unopened, while one added by a notification is opened at once and pulled back inside the
 * surface.
 */
#include "editor/visual/CMyView.h"

#include <algorithm>

#include "document/model/CContainer.h"
#include "document/model/MenuCommands.h"
#include "editor/skins/SkinManager.h"
#include "platform/os/SystemClock.h"

namespace {

// Sent by the container to have the whole surface repainted; no child is reopened for it.
constexpr int kNotifyRepaint = 4;
/// How much of a child added at run time must lie inside the surface.
constexpr int kKeepInside = 20;

}  // namespace

CMyView::CMyView(CContainer& container, SkinManager& skins, VisualFactory factory)
    : container_(container), skins_(skins), factory_(std::move(factory)), clock_(MillisecondClock) {
    SetDocObject(&container);
}

void CMyView::DoLButtonDown(unsigned flags, int x, int y) {
    CPaintObject::DoLButtonDown(flags, x, y);
    if (IsEditMode()) return;
    const std::uint32_t now = clock_();
    // The unsigned difference stays right when the clock wraps: a press at 0xFFFFFFF0 and one at
    // 0x20 are 48 ms apart. Without pressed_, a first press while the clock reads below 200 would
    // count as a double click, because lastPress_ starts at 0.
    const bool doubleClick = pressed_ && now - lastPress_ < kDoubleClick;
    lastPress_ = now;
    pressed_ = true;
    if (doubleClick) CAboutBox::Show(*this, about_);
}

void CMyView::AddMenuItems(std::vector<MenuEntry>& entries) {
    if (!about_.about.empty()) entries.push_back({MC_ABOUT, "About..."});
}

void CMyView::OnCommand(int id, int x, int y) {
    if (id == MC_ABOUT) CAboutBox::Show(*this, about_);
}

Skin* CMyView::GetSkin() {
    if (GetViewMode() == kViewPanel) return skins_.GetSkinByName(container_.skinName);
    return CPaintObject::GetSkin();
}

void CMyView::DrawSelf(DrawContext& dc) {
    Skin* skin = GetSkin();
    const SkinPicture* background = skin != nullptr ? skin->GetBitmap("background", SkinPicture::kBackground) : nullptr;
    if (background != nullptr) background->PaintBackground(dc);
}

CVisualOb* CMyView::VisualOf(const CDocOb* object) {
    for (CVisualOb* child : children_) {
        if (child->GetDocObject() == object) return child;
    }
    return nullptr;
}

CVisualOb* CMyView::AddVisual(CDocOb& object) {
    CVisualOb* visual = factory_ ? factory_(object, GetViewMode()) : nullptr;
    if (visual != nullptr) AddOwnedChild(visual, false);
    return visual;
}

void CMyView::AddVisualsOfContainer() {
    for (const auto& object : container_.children) AddVisual(*object);
}

void CMyView::AddVisualOf(CDocOb& object) {
    CVisualOb* visual = AddVisual(object);
    if (visual == nullptr) return;
    visual->Open();
    const GfxRect surface = GetClientRect();
    GfxRect rect = visual->GetRect();
    int dx = 0;
    if (rect.right < kKeepInside) dx = kKeepInside - rect.right;
    // On a surface 400 wide, an object with its left edge at 500 gets dx = 380 - 500 = -120 and so
    // starts at 380.
    if (rect.left > surface.right - kKeepInside) dx = surface.right - kKeepInside - rect.left;
    // The outer max wins, so on a surface less than 20 pixels high the top edge goes to 0 and not
    // above the surface.
    const int top = std::max(0, std::min(rect.top, surface.bottom - kKeepInside));
    visual->SetRect(rect.Offset(dx, top - rect.top));
}

void CMyView::RememberScroll(const ArchivePoint& position) { container_.panelScroll = position; }

ArchivePoint CMyView::RememberedScroll() const { return container_.panelScroll; }

void CMyView::OnNotify(Notifier* source, int code, std::intptr_t data) {
    CPaintObject::OnNotify(source, code, data);
    // Codes from other sources stop here, since the cases below take data as a CDocOb pointer on
    // the container's word.
    if (source != static_cast<Notifier*>(&container_)) return;
    auto* object = reinterpret_cast<CDocOb*>(data);
    switch (code) {
        case kNotifyRepaint:
            InvalidateRect(GetClientRect());
            break;
        case NC_CONTENTS_CHANGED:
            if (CVisualOb* visual = VisualOf(object)) {
                visual->Close();
                visual->Open();
                visual->BringToTop();
            }
            break;
        case NC_CHILD_REMOVING:
            if (CVisualOb* visual = VisualOf(object)) delete visual;  // unlinks itself
            break;
        case NC_CHILD_ADDED:
            if (object != nullptr) AddVisualOf(*object);
            break;
        case NC_SKIN_CHANGED:
            // Walks a copy, since reopening a child can change children_ and spoil an iterator
            // into it. The search compares pointers alone, so a child deleted meanwhile is not
            // touched.
            for (CVisualOb* child : std::list<CVisualOb*>(children_)) {
                // Reopening one child may take another off the surface (a tab box takes the
                // objects of its tabs).
                if (std::find(children_.begin(), children_.end(), child) == children_.end()) continue;
                if (!child->IsOpen()) continue;
                child->Close();
                child->Open();
            }
            InvalidateRect(GetClientRect());
            break;
        default:
            break;
    }
}
