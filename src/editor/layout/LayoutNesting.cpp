/*
 * Guards against missing objects and endless nesting by searching the container's children and
 * walking up the visual parents.
 */
#include "editor/layout/LayoutNesting.h"

#include "document/model/CContainer.h"
#include "editor/visual/CVisualOb.h"

bool IsSiblingOf(const CDocOb& object, const CDocOb* candidate) {
    if (object.parent == nullptr || candidate == nullptr) return false;
    for (const auto& child : object.parent->children) {
        if (child.get() == candidate) return true;
    }
    return false;
}

bool MayShowInside(CVisualOb& host, const CDocOb* shown) {
    int depth = 0;
    for (CVisualOb* above = &host; above != nullptr; above = above->Parent()) {
        const CDocOb* object = above->GetDocObject();
        if (object == nullptr) continue;
        // The host itself counts. Nine document objects on the way up pass; the tenth refuses.
        // Visuals without one are skipped.
        if (object == shown || ++depth >= kMaxLayoutNesting) return false;
    }
    return true;
}
