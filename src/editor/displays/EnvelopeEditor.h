#pragma once
#include <string>

#include "document/model/EnvelopePoints.h"
#include "editor/visual/hasOwnerDrawn.h"

class Ctl_Env_Edit;
class Ctl_Wnd;

/// A multistage envelope drawn and edited on the panel: time runs left to right from 0 to the
/// latest point, level bottom to top (sample units, at least 0 .. 1). A click selects a point,
/// dragging moves it between its neighbours' times, and the context menu deletes the selected
/// point, inserts one before it or makes it the sustain point. Below the curve the selected
/// point's segment, rate and level are written. Every edit stores the envelope's text.
class EnvelopeEditor : public hasOwnerDrawn {
public:
    enum Command { kDeleteSegment = 34985, kInsertSegment = 34986, kSustainSegment = 34987 };

    explicit EnvelopeEditor(Ctl_Env_Edit& envelope) : envelope_(envelope) {}

    bool Poll() override;
    void Paint(CMyOwnerDrawn& window, DrawContext& dc) override;
    CVisualOb::Extent GetSize() override { return {kWidth, kCurveHeight + kReadoutHeight}; }
    void OnLButtonDown(CMyOwnerDrawn& window, unsigned flags, int x, int y) override;
    void OnMouseMove(CMyOwnerDrawn& window, unsigned flags, int x, int y) override;
    void OnLButtonUp(CMyOwnerDrawn& window, unsigned flags, int x, int y) override;
    void AddMenuItems(std::vector<MenuEntry>& entries) override;
    void OnCommand(CMyOwnerDrawn& window, int id, int x, int y) override;

    static constexpr int kWidth = 240;
    static constexpr int kCurveHeight = 100;
    /// Three lines of text under the curve.
    static constexpr int kReadoutHeight = 42;

    /// Where a point is drawn, in the window's pixels, on the scale of the points shown.
    struct Pixel {
        int x;
        int y;
    };
    Pixel PixelOf(const EnvelopePoints::Point& point) const;

private:
    /// The time and level ranges the curve area shows.
    struct Scale {
        double timeSpan;
        double levelBottom;
        double levelTop;
    };
    /// The ranges that show every point; kept while a point is dragged, so the point stays
    /// under the mouse.
    Scale ScaleOf(const EnvelopePoints& points) const;
    /// The point whose square holds (x, y), or -1.
    int PointAt(int x, int y);
    void PaintCurve(DrawContext& dc, const EnvelopePoints& points);
    void PaintReadouts(CMyOwnerDrawn& window, DrawContext& dc, const EnvelopePoints& points);

    Ctl_Env_Edit& envelope_;
    Scale scale_{1.0, 0.0, 1.0};
    bool dragging_ = false;
    /// The text the picture shows.
    std::string shown_;
};

/// Adds a multistage envelope's editor to its module's frame.
void PopulateEnvelopeEditor(Ctl_Env_Edit& module, Ctl_Wnd& frame);
