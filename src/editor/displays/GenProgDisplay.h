#pragma once
#include "editor/visual/hasOwnerDrawn.h"

class CUG;

/// The patch-programming tool's panel: its "Progress", "Current test", "Original" and "Error"
/// fields and its "<STOP>" and "<NEXT>" buttons. The tool programs nothing, so the fields stay
/// empty and the buttons do nothing; while no synth is wired to its "Clone" input the panel
/// says so.
class GenProgDisplay : public hasOwnerDrawn {
public:
    static constexpr const char* kNeedsClone = "GenProg needs a synth connected to 'Clone' input";

    explicit GenProgDisplay(CUG& module) : module_(module) {}

    void Paint(CMyOwnerDrawn& window, DrawContext& dc) override;
    CVisualOb::Extent GetSize() override { return {330, 96}; }

private:
    CUG& module_;
};
