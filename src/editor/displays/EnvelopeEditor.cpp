/*
 * Shows an envelope as a curve with a square per point, and turns mouse and menu actions into
 * edits of the points. Paint sets the scale unless a drag is under way, and PixelOf, PointAt and
 * the drag arithmetic all read it, so a click is judged against the picture last drawn. Edits
 * change the envelope's own EnvelopePoints, are then written back with StorePoints, and ask for a
 * repaint. Poll compares the envelope's text with the text last painted.
 */
#include "editor/displays/EnvelopeEditor.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "document/model/ModuleDocuments.h"
#include "document/parameters/NumberText.h"
#include "editor/displays/CurvePainting.h"
#include "editor/layout/Ctl_Wnd.h"
#include "editor/visual/CMyOwnerDrawn.h"
#include "editor/visual/ControlTextStyle.h"

namespace {

/// Room around the curve for the squares of points on its edges.
constexpr int kMargin = 4;
// Three readout lines of 14 pixels fill the 42 of kReadoutHeight, so the two change together.
constexpr int kLineHeight = 14;
constexpr double kPlotWidth = EnvelopeEditor::kWidth - 2 * kMargin;
constexpr double kPlotHeight = EnvelopeEditor::kCurveHeight - 2 * kMargin;

std::string Number(double value) { return FormatFixedText(value, 3); }

}  // namespace

EnvelopeEditor::Scale EnvelopeEditor::ScaleOf(const EnvelopePoints& points) const {
    // These are the narrowest ranges shown. The small time span keeps PixelOf from dividing by
    // zero when there are no points or all sit at time 0, and the levels always take in 0 to 1.
    Scale scale{0.001, 0.0, 1.0};
    for (const EnvelopePoints::Point& point : points.Points()) {
        scale.timeSpan = std::max(scale.timeSpan, point.time);
        scale.levelBottom = std::min(scale.levelBottom, point.level);
        scale.levelTop = std::max(scale.levelTop, point.level);
    }
    return scale;
}

EnvelopeEditor::Pixel EnvelopeEditor::PixelOf(const EnvelopePoints::Point& point) const {
    // The plot is 232 by 92 pixels inside the margin: on levels 0 to 1, a point at half the time
    // span and level 0.5 lands at (120, 50). Rows grow downwards, so the level is measured from
    // the top.
    const double x = kMargin + point.time / scale_.timeSpan * kPlotWidth;
    const double y = kMargin + (scale_.levelTop - point.level) / (scale_.levelTop - scale_.levelBottom) * kPlotHeight;
    // Points are kept near the area (a time before 0 is possible in a stored text).
    return {static_cast<int>(std::lround(std::clamp(x, -1.0, kWidth + 1.0))),
            static_cast<int>(std::lround(std::clamp(y, -1.0, kCurveHeight + 1.0)))};
}

int EnvelopeEditor::PointAt(int x, int y) {
    const auto& points = envelope_.Points().Points();
    // Where squares overlap, the earliest point in the list wins.
    for (std::size_t k = 0; k < points.size(); ++k) {
        const Pixel pixel = PixelOf(points[k]);
        if (curve_painting::HitsPoint(pixel.x, pixel.y, x, y)) return static_cast<int>(k);
    }
    return -1;
}

bool EnvelopeEditor::Poll() { return envelope_.ValueText() != shown_; }

void EnvelopeEditor::Paint(CMyOwnerDrawn& window, DrawContext& dc) {
    shown_ = envelope_.ValueText();
    const EnvelopePoints& points = envelope_.Points();
    if (!dragging_) scale_ = ScaleOf(points);
    dc.FillRect(window.GetClientRect(), curve_painting::kBackground);
    PaintCurve(dc, points);
    PaintReadouts(window, dc, points);
}

void EnvelopeEditor::PaintCurve(DrawContext& dc, const EnvelopePoints& points) {
    // The curve starts from time 0 and level 0, a place that is not a point itself and gets no
    // square.
    Pixel previous = PixelOf({0.0, 0.0});
    for (const EnvelopePoints::Point& point : points.Points()) {
        const Pixel pixel = PixelOf(point);
        curve_painting::DrawLine(dc, previous.x, previous.y, pixel.x, pixel.y, curve_painting::kCurve);
        previous = pixel;
    }
    // The sustain point is filled; the selected one is drawn in the highlight colour.
    for (int k = 0; k < static_cast<int>(points.Points().size()); ++k) {
        const Pixel pixel = PixelOf(points.Points()[static_cast<std::size_t>(k)]);
        curve_painting::DrawPointSquare(dc, pixel.x, pixel.y,
                                        k == points.Selected() ? curve_painting::kHighlight : curve_painting::kCurve,
                                        k == points.Sustain());
    }
}

void EnvelopeEditor::PaintReadouts(CMyOwnerDrawn& window, DrawContext& dc, const EnvelopePoints& points) {
    const int selected = points.Selected();
    if (selected < 0) return;
    const EnvelopePoints::Point& point = points.Points()[static_cast<std::size_t>(selected)];
    const auto style = ControlTextStyle(window, "tty");
    const auto line = [&](int row, const std::string& text) {
        dc.Text(style.font, kMargin, kCurveHeight + row * kLineHeight, DrawContext::Align::Left, text, style.colour);
    };
    line(0, "Cur Segment " + FormatIntText(selected));
    line(1, "Segment Rate " + Number(points.Rate(selected)));
    line(2, "Segment Level " + Number(point.level));
    if (dragging_) {
        dc.Text(style.font, 0, 0, DrawContext::Align::Left, Number(point.time) + "," + Number(point.level), style.colour);
    }
}

void EnvelopeEditor::OnLButtonDown(CMyOwnerDrawn& window, unsigned, int x, int y) {
    const int hit = PointAt(x, y);
    envelope_.Points().Select(hit);
    dragging_ = hit >= 0;
    // Capturing the mouse keeps the moves coming when the pointer leaves the window.
    if (dragging_) window.CaptureMouse();
    window.Invalidate();
}

void EnvelopeEditor::OnMouseMove(CMyOwnerDrawn& window, unsigned, int x, int y) {
    if (!dragging_) return;
    EnvelopePoints& points = envelope_.Points();
    const int selected = points.Selected();
    if (selected < 0) {
        dragging_ = false;
        return;
    }
    const auto& list = points.Points();
    const auto index = static_cast<std::size_t>(selected);
    // A point moves between its neighbours' times, so the envelope keeps its order.
    const double earliest = index > 0 ? list[index - 1].time : 0.0;
    // The last point has no right neighbour and stops at the span shown, which stays fixed during
    // the drag.
    const double latest = index + 1 < list.size() ? list[index + 1].time : scale_.timeSpan;
    // The reverse of PixelOf: x = 120 gives 116 / 232, half the span. std::clamp needs its lower
    // bound no higher than its upper one, and std::max ensures that even if the neighbours' times
    // are out of order.
    const double time = std::clamp((x - kMargin) / kPlotWidth * scale_.timeSpan, earliest, std::max(earliest, latest));
    const double level = std::clamp(scale_.levelTop - (y - kMargin) / kPlotHeight * (scale_.levelTop - scale_.levelBottom),
                                    scale_.levelBottom, scale_.levelTop);
    points.Move(selected, {time, level});
    envelope_.StorePoints();
    window.Invalidate();
}

void EnvelopeEditor::OnLButtonUp(CMyOwnerDrawn& window, unsigned, int, int) {
    if (!dragging_) return;
    dragging_ = false;
    // With dragging_ cleared, the next Paint fits the scale to the points again and drops the
    // coordinates from the corner.
    window.Invalidate();
}

void EnvelopeEditor::AddMenuItems(std::vector<MenuEntry>& entries) {
    entries.push_back({kDeleteSegment, "Del Segment"});
    entries.push_back({kInsertSegment, "Ins Segment"});
    entries.push_back({kSustainSegment, "Sustain Seg"});
}

void EnvelopeEditor::OnCommand(CMyOwnerDrawn& window, int id, int x, int y) {
    EnvelopePoints& points = envelope_.Points();
    // A menu asked for over a point acts on that point.
    if (const int hit = PointAt(x, y); hit >= 0) points.Select(hit);
    bool changed = false;
    switch (id) {
        case kDeleteSegment: changed = points.DeleteSelected(); break;
        case kInsertSegment: changed = points.InsertBeforeSelected(); break;
        case kSustainSegment: changed = points.ToggleSustain(); break;
        default: return;
    }
    // Only a real change is stored, but the repaint is asked for either way, as the selection may
    // have moved.
    if (changed) envelope_.StorePoints();
    window.Invalidate();
}

void PopulateEnvelopeEditor(Ctl_Env_Edit& module, Ctl_Wnd& frame) {
    frame.AddControl(new CMyOwnerDrawn(std::make_unique<EnvelopeEditor>(module), &module));
}
