/*
 * Finds, reads and changes the panel rectangle of a document object whatever its class. The getter
 * and setter both go through PanelRectOf, which tries the classes in turn and points into the
 * object itself, so the pointer is good only while the object lives. Writing through that pointer
 * tells no listener; SetStoredRect does.
 */
#include "document/model/StoredRect.h"

#include "document/model/CContainer.h"
#include "document/model/CControl.h"
#include "document/model/ModuleDocuments.h"
#include "document/model/PanelLayoutObjects.h"

ArchiveRect* PanelRectOf(CDocOb& object) {
    if (auto* control = dynamic_cast<CControl*>(&object)) return &control->panelRect;
    if (auto* container = dynamic_cast<CContainer*>(&object)) return &container->panelRect;
    if (auto* keyboard = dynamic_cast<Ctl_Keyboard2*>(&object)) return &keyboard->panelRect;
    if (auto* led = dynamic_cast<CLED*>(&object)) return &led->panelRect;
    if (auto* free = dynamic_cast<control_ob*>(&object)) return &free->panelRect;
    if (auto* box = dynamic_cast<CPanelBox2*>(&object)) return &box->rect;
    if (auto* tabs = dynamic_cast<CTabBox*>(&object)) return &tabs->rect;
    if (auto* portal = dynamic_cast<CPortal*>(&object)) return &portal->rect;
    return nullptr;
}

const ArchiveRect* PanelRectOf(const CDocOb& object) { return PanelRectOf(const_cast<CDocOb&>(object)); }

namespace {

constexpr int kPanelMode = 128;

}  // namespace

ArchiveRect GetStoredRect(const CDocOb& object, int viewMode) {
    const ArchiveRect* rect = viewMode == kPanelMode ? PanelRectOf(object) : nullptr;
    return rect != nullptr ? *rect : ArchiveRect{};
}

void SetStoredRect(CDocOb& object, int viewMode, const ArchiveRect& rect) {
    ArchiveRect* stored = viewMode == kPanelMode ? PanelRectOf(object) : nullptr;
    // An unchanged rectangle ends here, so a listener that sets the same value again starts no
    // further round of notices.
    if (stored == nullptr || *stored == rect) return;
    *stored = rect;
    // Sent after storing, so listeners that read the rectangle get the new one.
    object.Notify(NC_RECTANGLE_CHANGED, viewMode);
}
