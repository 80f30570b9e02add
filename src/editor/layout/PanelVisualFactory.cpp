/*
 * Chooses a visual by testing the object's type in turn, with modules last. Layout objects that
 * hold others receive a copy of this factory, so their contents are made by the same rules at
 * every depth.
 */
#include "editor/layout/PanelVisualFactory.h"

#include "document/model/CContainer.h"
#include "document/model/PanelLayoutObjects.h"
#include "document/model/StoredRect.h"
#include "editor/layout/CPanelBoxWnd.h"
#include "editor/layout/CPortalWnd.h"
#include "editor/layout/CTabBoxWnd.h"
#include "editor/layout/control_frame.h"
#include "editor/layout/control_group.h"

PanelVisualFactory::PanelVisualFactory(SkinManager& skins, Ctl_Wnd::Populate populate)
    : skins_(&skins), populate_(std::move(populate)) {}

CVisualOb* PanelVisualFactory::operator()(CDocOb& object, int viewMode) const {
    // Every later test assumes panel mode, so this check must stay first.
    if (viewMode != kViewPanel) return nullptr;
    if (auto* box = dynamic_cast<CPanelBox2*>(&object)) return new CPanelBoxWnd(*box);
    if (auto* tabs = dynamic_cast<CTabBox*>(&object)) return new CTabBoxWnd(*tabs, *this);
    if (auto* portal = dynamic_cast<CPortal*>(&object)) return new CPortalWnd(*portal, *skins_, *this, populate_);
    if (auto* group = dynamic_cast<control_group_ob*>(&object)) return new control_group(*group, *this);
    if (auto* control = dynamic_cast<control_ob*>(&object)) return new control_frame(*control);
    // A container's panel rectangle is where its own panel is shown, not a place on its
    // parent's panel.
    auto* module = dynamic_cast<CUG*>(&object);
    // Three things must hold: the object is a module, it is no container, and it has a panel
    // rectangle. A module without that rectangle gets no frame.
    if (module != nullptr && dynamic_cast<CContainer*>(module) == nullptr && PanelRectOf(*module) != nullptr) {
        return new Ctl_Wnd(*module, populate_);
    }
    return nullptr;
}
