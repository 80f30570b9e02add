#pragma once
#include <string>
#include <vector>

#include "engine/core/LookupTable.h"
#include "editor/visual/hasOwnerDrawn.h"
#include "modules/waveshapers/ShaperCurve.h"
#include "modules/waveshapers/ug_wave_shaper.h"

class CControl;
class Ctl_WaveShape;
class Ctl_Wnd;

/// A waveshaper's transfer curve on a 100 x 100 pixel area, 10 pixels a volt, -5 V at the
/// left and bottom edges. The "WaveShaper" module's eleven points are squares that the mouse
/// drags, each move rewriting the module's point list; the "WaveShaper2" module's formula is
/// drawn as the curve its engine table holds, without points. An empty text is replaced by
/// the default one in the module.
class WaveShapeEditor : public hasOwnerDrawn {
public:
    using Source = ug_wave_shaper::Source;

    WaveShapeEditor(CControl& control, Source source);

    void OnOpen(CMyOwnerDrawn& window) override { Poll(); }
    bool Poll() override;
    void Paint(CMyOwnerDrawn& window, DrawContext& dc) override;
    CVisualOb::Extent GetSize() override { return {kSide + 1, kSide + 1}; }
    void OnLButtonDown(CMyOwnerDrawn& window, unsigned flags, int x, int y) override;
    void OnMouseMove(CMyOwnerDrawn& window, unsigned flags, int x, int y) override;
    void OnLButtonUp(CMyOwnerDrawn& window, unsigned flags, int x, int y) override;

    /// The area's side in pixels.
    static constexpr int kSide = 100;

private:
    /// Takes the module's current text, writing the default for an empty one; answers whether
    /// it differs from the one shown.
    bool FollowText();
    void PaintPoints(DrawContext& dc);
    void PaintFormula(DrawContext& dc);

    CControl& control_;
    Source source_;
    /// The text the picture shows.
    std::string shown_;
    bool shownOnce_ = false;
    std::vector<ShaperCurve::Point> points_;
    /// The formula's curve, filled as the engine's table is.
    ULookup formulaCurve_;
    /// The point being dragged, -1 for none.
    int dragged_ = -1;
};

/// Adds a waveshaper's editor to its module's frame.
void PopulateWaveShapeEditor(Ctl_WaveShape& module, Ctl_Wnd& frame);
