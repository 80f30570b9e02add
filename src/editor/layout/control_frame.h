#pragma once
#include "editor/visual/CPaintObject.h"

class control_ob;

/// The frame of a free control on the panel: it stands at the control object's stored
/// rectangle and holds the one visual of the control. Outside layout editing only the
/// control can be hit.
class control_frame : public CPaintObject {
public:
    explicit control_frame(control_ob& control);
    ~control_frame() override { ReleaseChildren(); }

    /// Opens, at the stored rectangle.
    void Open() override;
    std::unique_ptr<it_visual_ob> CreateChildIterator() override;
    /// The control fills the frame.
    void SetRect(const GfxRect& rect) override;

private:
    CVisualOb* control_ = nullptr;
};
