/*
 * Builds the group's child visuals at opening time. The factory makes one visual for each member
 * that passes both checks, the base class then opens, and the stored rectangle is applied last.
 */
#include "editor/layout/control_group.h"

#include "document/model/PanelLayoutObjects.h"
#include "editor/layout/LayoutNesting.h"
#include "editor/layout/StoredPanelRect.h"

control_group::control_group(control_group_ob& group, CMyView::VisualFactory factory) : factory_(std::move(factory)) {
    SetFlags(VF_OWNED | VF_SELECTABLE | VF_TRANSPARENT_TO_HITS, true);
    SetDocObject(&group);
}

void control_group::Open() {
    if (IsOpen()) return;
    auto* group = dynamic_cast<control_group_ob*>(GetDocObject());
    if (group != nullptr && factory_) {
        for (CDocOb* member : group->groupMembers) {
            if (!IsSiblingOf(*group, member) || !MayShowInside(*this, member)) continue;
            // The factory may return null, and that member is then skipped.
            if (CVisualOb* visual = factory_(*member, GetViewMode())) AddOwnedChild(visual, false);
        }
    }
    GroupLoose::Open();
    if (group != nullptr) SetRect(StoredPanelRect(*group, GetExtent()));
}
