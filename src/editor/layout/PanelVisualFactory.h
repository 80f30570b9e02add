#pragma once
#include "editor/layout/Ctl_Wnd.h"

class CDocOb;
class SkinManager;

/// Makes the visual each document object shows on a panel: group boxes, tab boxes, sub
/// panels, free controls and control groups get their layout objects, and every module with
/// a place on the panel its module frame. Other objects, and every object outside panel
/// mode, have none. Copies share the skins they are given.
class PanelVisualFactory {
public:
    /// `populate` fills module frames with their modules' controls (null: frames stay empty).
    explicit PanelVisualFactory(SkinManager& skins, Ctl_Wnd::Populate populate = nullptr);

    /// The visual of `object` for `viewMode`, not yet open; null when it has none.
    CVisualOb* operator()(CDocOb& object, int viewMode) const;

private:
    SkinManager* skins_;
    Ctl_Wnd::Populate populate_;
};
