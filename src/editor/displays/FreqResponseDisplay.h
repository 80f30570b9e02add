#pragma once
#include "editor/visual/hasOwnerDrawn.h"

class CUG;

/// The frequency-response tool's plot: its frequency scale (by the module's "Frequency Scale"
/// when it has one, else logarithmic) and the 0 dB line. The tool's unit measures nothing, so
/// no response curve is drawn over them.
class FreqResponseDisplay : public hasOwnerDrawn {
public:
    static constexpr GfxRect kPlot{4, 4, 268, 104};

    explicit FreqResponseDisplay(CUG& module) : module_(module) {}

    void Paint(CMyOwnerDrawn& window, DrawContext& dc) override;
    CVisualOb::Extent GetSize() override { return {kPlot.right + 4, kPlot.bottom + 18}; }

private:
    CUG& module_;
};
