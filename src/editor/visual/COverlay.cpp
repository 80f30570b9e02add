/*
 * Puts one overlay at a time on an editor's panel and takes it off again. The editor's EditorInput
 * holds the link: Place records the overlay and its owner there, Showing and Owner read it, and
 * Dismiss clears it before the overlay deletes itself.
 */
#include "editor/visual/COverlay.h"

namespace {

/// The panel surface: the topmost object below the root.
CVisualOb& Surface(CVisualOb& object) {
    // Climbs until the parent is the root, which has no parent itself; given the root, it returns
    // the root.
    CVisualOb* surface = &object;
    while (surface->Parent() != nullptr && surface->Parent()->Parent() != nullptr) surface = surface->Parent();
    return *surface;
}

}  // namespace

COverlay* COverlay::Showing(CVisualOb& object) {
    EditorInput* input = object.GetInput();
    return input != nullptr ? static_cast<COverlay*>(input->popup) : nullptr;
}

bool COverlay::Place(CVisualOb& owner, COverlay* overlay) {
    EditorInput* input = owner.GetInput();
    if (input == nullptr) {
        delete overlay;
        return false;
    }
    if (COverlay* shown = Showing(owner)) shown->Dismiss();
    CVisualOb& surface = Surface(owner);
    surface.AddOwnedChild(overlay, true);
    overlay->SetRect(surface.GetClientRect());
    input->popup = overlay;
    input->popupOwner = &owner;
    return true;
}

CVisualOb* COverlay::Owner() {
    EditorInput* input = GetInput();
    return input != nullptr && input->popup == this ? input->popupOwner : nullptr;
}

// The repaint request needs the parent link, so it comes before the delete. Callers must not use
// the overlay's members afterwards.
void COverlay::Dismiss() {
    if (EditorInput* input = GetInput(); input != nullptr && input->popup == this) {
        input->popup = nullptr;
        input->popupOwner = nullptr;
    }
    ReleaseCapture();
    InvalidateRect(GetClientRect());
    delete this;  // leaves the surface's children
}
