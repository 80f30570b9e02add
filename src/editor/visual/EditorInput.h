#pragma once

class CVisualOb;

/// Who receives the mouse and keyboard of one editor: the object holding the mouse capture,
/// the one with keyboard focus, and the one that sees every key first. Each open editor has
/// its own, so two editors never steal each other's input; an object that goes away is
/// cleared from all three.
struct EditorInput {
    CVisualOb* capture = nullptr;
    CVisualOb* focus = nullptr;
    CVisualOb* keyboardTarget = nullptr;

    void Forget(const CVisualOb* object) {
        if (capture == object) capture = nullptr;
        if (focus == object) focus = nullptr;
        if (keyboardTarget == object) keyboardTarget = nullptr;
    }
};
