#pragma once
#include "editor/visual/hasOwnerDrawn.h"
#include "modules/analysis/ug_scope.h"

class CUG;

/// The scope's panel picture: the newest frame its unit captured, "Signal A" and "Signal B"
/// as two traces over a grid scaled in volts (+10 V at the top, -10 V at the bottom). A frame
/// started by a crossing inside a block of a static input says "IN STATE ERR!". Without an
/// engine it shows the empty grid.
class ScopeDisplay : public hasOwnerDrawn {
public:
    /// Where the traces are drawn, in the window's coordinates: two columns per sample.
    static constexpr GfxRect kPlot{22, 8, 22 + 2 * ug_scope::kFrameLength, 8 + 101};
    /// The volts at the top of the plot (its bottom is the negative).
    static constexpr float kTopVolts = 10.0f;

    explicit ScopeDisplay(CUG& module) : module_(module) {}

    void Paint(CMyOwnerDrawn& window, DrawContext& dc) override;
    CVisualOb::Extent GetSize() override { return {kPlot.right + 4, kPlot.bottom + 4}; }
    void OnOpen(CMyOwnerDrawn& window) override { Poll(); }
    bool Poll() override;

private:
    CUG& module_;
    ug_scope::Frame frame_;
    bool showing_ = false;
};
