/*
 * Keeps the visuals of all tabs in one tagged list and uses current_ as the filter through which
 * the rest of the visual tree sees it. Open measures the names, then makes each page's visual
 * under its own tag; SelectTab closes one set and opens another. Code that must reach or add to
 * other tabs changes current_ for a moment and then restores it. Drawing and presses add up the
 * same widths in tabs_, so names and press areas agree.
 */
#include "editor/layout/CTabBoxWnd.h"

#include <algorithm>
#include <sstream>

#include "document/model/PanelLayoutObjects.h"
#include "editor/layout/LayoutNesting.h"
#include "editor/layout/StoredPanelRect.h"
#include "editor/skins/Skin.h"

CTabBoxWnd::CTabBoxWnd(CTabBox& box, CMyView::VisualFactory factory) : factory_(std::move(factory)) {
    SetFlags(VF_OWNED | VF_SELECTABLE | VF_FOCUS_FRAME | VF_RESIZABLE, true);
    SetDocObject(&box);
}

CTabBoxWnd::~CTabBoxWnd() {
    // The filter is lifted so that children on hidden tabs are released too. It has to happen
    // here, because a base class destructor no longer reaches this class's CreateChildIterator.
    current_ = it_visual_ob_list_tagged::kAllTags;
    ReleaseChildren();
}

std::unique_ptr<it_visual_ob> CTabBoxWnd::CreateChildIterator() {
    return std::make_unique<it_visual_ob_list_tagged>(children_, current_);
}

void CTabBoxWnd::MeasureTabs(const CTabBox& box) {
    tabs_.clear();
    Skin* skin = GetSkin();
    std::istringstream names(box.caption);
    std::string name;
    // Empty names between commas count: "A,,B" gives three tabs, while "A," gives one and an empty
    // caption none.
    while (std::getline(names, name, ',')) {
        const int width = skin != nullptr ? skin->GetTextStyle("tabbox").font.TextExtent(name).width : 0;
        tabs_.push_back({width + kTabPadding, name});
    }
}

void CTabBoxWnd::TakeFromParent(const CDocOb* object) {
    if (Parent() == nullptr) return;
    CVisualOb* standing = nullptr;
    for (auto it = Parent()->CreateChildIterator(); !it->IsDone(); it->Next()) {
        if (it->Current() != this && it->Current()->GetDocObject() == object) standing = it->Current();
    }
    // The walk is over before anything is removed, so no iterator stands on a child that is being
    // deleted.
    if (standing == nullptr) return;
    if ((standing->Flags() & VF_OWNED) != 0) {
        delete standing;  // unlinks itself
    } else {
        auto it = Parent()->CreateChildIterator();
        if (it->Find(standing)) it->RemoveCurrent();
    }
}

void CTabBoxWnd::Open() {
    if (IsOpen()) return;
    auto* box = dynamic_cast<CTabBox*>(GetDocObject());
    if (box != nullptr) {
        MeasureTabs(*box);
        const int last = std::max(static_cast<int>(tabs_.size()) - 1, 0);
        // This writes to the box's own pages: with three tabs, a page stored on tab 5 moves to tab
        // 2. Without tabs, pages go to 0 while current_ becomes -1.
        for (CTabBox::Page& page : box->pages) page.tab = std::clamp<int32_t>(page.tab, 0, last);
        current_ = tabs_.empty() ? -1 : std::clamp(current_, 0, last);
        for (const CTabBox::Page& page : box->pages) {
            // The order matters: page.object may point to a removed object, and it is only
            // compared as a pointer until IsSiblingOf has found it among the living.
            if (!factory_ || !IsSiblingOf(*box, page.object) || !MayShowInside(*this, page.object)) continue;
            TakeFromParent(page.object);
            CVisualOb* visual = factory_(*page.object, GetViewMode());
            if (visual == nullptr) continue;
            // Children join the tab the iterator walks: walk the page's tab for a moment.
            const int shown = current_;
            current_ = page.tab;
            AddOwnedChild(visual, false);
            current_ = shown;
        }
    }
    CPaintObject::Open();
    if (box != nullptr) SetRect(StoredPanelRect(*box, GetExtent()));
}

void CTabBoxWnd::Close() {
    if (!IsOpen()) return;
    // Every tab's visuals are made again at the next Open, so all of them go.
    const int shown = current_;
    current_ = it_visual_ob_list_tagged::kAllTags;
    CPaintObject::Close();
    // The choice survives closing, so the next Open starts on the same tab if it still exists.
    current_ = shown;
}

void CTabBoxWnd::SelectTab(int tab) {
    // tabs_ is empty until the first Open, so no tab can be chosen before then.
    if (tab < 0 || tab >= static_cast<int>(tabs_.size()) || tab == current_) return;
    if (!IsOpen()) {
        current_ = tab;
        return;
    }
    // This walk needs the old current_ and the one below needs the new, so the assignment must
    // stay between them.
    for (auto it = CreateChildIterator(); !it->IsDone(); it->Next()) it->Current()->Close();
    current_ = tab;
    for (auto it = CreateChildIterator(); !it->IsDone(); it->Next()) it->Current()->Open();
    InvalidateRect(GetClientRect());
}

void CTabBoxWnd::DoLButtonDown(unsigned flags, int x, int y) {
    if (y < 0 || y >= kTabStripHeight) {
        CPaintObject::DoLButtonDown(flags, x, y);
        return;
    }
    int start = 0;
    for (std::size_t tab = 0; tab < tabs_.size(); ++tab) {
        // Each tab includes its left edge but not its right: with widths 30 and 40, x = 30 hits
        // the second tab and x = 70 hits none.
        if (x >= start && x < start + tabs_[tab].width) {
            SelectTab(static_cast<int>(tab));
            return;
        }
        start += tabs_[tab].width;
    }
}

void CTabBoxWnd::DrawSelf(DrawContext& dc) {
    CPaintObject::DrawSelf(dc);
    Skin* skin = GetSkin();
    if (skin == nullptr) return;
    const Skin::TextStyle style = skin->GetTextStyle("tabbox");
    int start = 0;
    for (std::size_t tab = 0; tab < tabs_.size(); ++tab) {
        const std::uint32_t colour = static_cast<int>(tab) == current_ ? kCurrentTabColour : kOtherTabColour;
        dc.Text(style.font, start, 1, DrawContext::Align::Left, tabs_[tab].name, colour);
        start += tabs_[tab].width;
    }
}
