#pragma once
#include "editor/visual/hasOwnerDrawn.h"
#include "modules/analysis/ug_scope.h"

class CUG;

/// The scope's panel picture: the newest frame its unit captured, "Signal A" and "Signal B"
/// as two traces over a grid scaled in volts (+10 V at the top, -10 V at the bottom). A frame
/// started by a crossing inside a block of a static input says "IN STATE ERR!". Without an
/// engine it shows the empty grid. The plot takes whatever room its window is given.
class ScopeDisplay : public hasOwnerDrawn {
public:
    /// The volts at the top of the plot (its bottom is the negative).
    static constexpr float kTopVolts = 10.0f;

    /// Where the traces are drawn in a window whose client area is `client`: right of the
    /// scale's numbers, with room above and below for the numbers of its top and bottom lines.
    static GfxRect PlotArea(const GfxRect& client) {
        return {client.left + 22, client.top + 8, client.right - 4, client.bottom - 6};
    }

    explicit ScopeDisplay(CUG& module) : module_(module) {}

    void Paint(CMyOwnerDrawn& window, DrawContext& dc) override;
    CVisualOb::Extent GetSize() override { return {100, 80}; }
    void OnOpen(CMyOwnerDrawn& window) override { Poll(); }
    bool Poll() override;

private:
    CUG& module_;
    ug_scope::Frame frame_;
    bool showing_ = false;
};
