#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

class CVisualOb;

/// Who receives the mouse and keyboard of one editor: the object holding the mouse capture,
/// the one with keyboard focus, the one that sees every key first, the pop-up list, and
/// the objects that take turns in idle calls. Each open editor has
/// its own, so two editors never steal each other's input; an object that goes away is
/// cleared from all of them.
struct EditorInput {
    CVisualOb* capture = nullptr;
    CVisualOb* focus = nullptr;
    CVisualOb* keyboardTarget = nullptr;
    /// The open pop-up list, if any, and the object its choice goes to.
    CVisualOb* popup = nullptr;
    CVisualOb* popupOwner = nullptr;
    /// The objects that take a turn in each idle call.
    std::vector<CVisualOb*> idle;
    /// The platform id of the editor's window, for objects that put windows of their own
    /// inside it; 0 while the editor has none (no display, or a picture drawn in memory).
    std::uintptr_t window = 0;

    void Forget(const CVisualOb* object) {
        if (capture == object) capture = nullptr;
        if (focus == object) focus = nullptr;
        if (keyboardTarget == object) keyboardTarget = nullptr;
        if (popup == object) popup = nullptr;
        if (popupOwner == object) popupOwner = nullptr;
        ForgetIdle(object);
    }
    void ForgetIdle(const CVisualOb* object) { idle.erase(std::remove(idle.begin(), idle.end(), object), idle.end()); }
};
