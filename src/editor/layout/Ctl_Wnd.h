#pragma once
#include <functional>

#include "editor/visual/CBorder.h"

class CGroup;
class CUG;

/// The frame of a module on its panel: a grid of the module's controls, stacked top to
/// bottom in the order the module adds them. Outside layout editing only the controls can
/// be hit. Where the frame stands lives in the module: it starts at the module's stored
/// rectangle (never smaller than what the controls need) and every layout is written back.
class Ctl_Wnd : public CBorder {
public:
    /// Adds the module's controls to its frame (AddControl), when the frame opens.
    using Populate = std::function<void(CUG& module, Ctl_Wnd& frame)>;

    Ctl_Wnd(CUG& module, Populate populate);

    /// Makes the grid, lets the module fill it, opens, and takes the stored rectangle.
    void Open() override;
    /// Lays out as a border does and stores the result in the module.
    void SetRect(const GfxRect& rect) override;
    /// A control module's label, " : " when there is one, and its value.
    std::string GetToolTipText() override;

    /// Puts `control` in a new row below the others; the frame owns it. Only while the grid
    /// exists (from Open until Close).
    void AddControl(CVisualOb* control);
    /// The grid of controls, or null while closed.
    CGroup* Grid() const { return grid_; }

    void Close() override;

private:
    Populate populate_;
    CGroup* grid_ = nullptr;
};
