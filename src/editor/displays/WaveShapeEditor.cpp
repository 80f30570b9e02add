/*
 * Keeps a control's text and a drawn curve in step. FollowText leads from text to picture: Poll,
 * Paint and a button press call it, and it parses again when the text differs from shown_. A drag
 * leads the other way: the press picks an index into points_, moves rewrite that point and the
 * control's text, and the release clears the index. With a formula the press is ignored, so
 * dragged_ stays -1 and the other mouse handlers do nothing.
 */
#include "editor/displays/WaveShapeEditor.h"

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

constexpr int kSide = WaveShapeEditor::kSide;

/// Volts of a pixel column or row, the way the readout and the point list show them.
double VoltsOfX(int pixel) { return pixel * 0.1 - 5.0; }
// Rows count downwards, so row 0 is 5 V, row 50 is 0 V and row 100 is -5 V.
double VoltsOfY(int pixel) { return 5.0 - pixel * 0.1; }

/// A pixel coordinate far outside the area is drawn as one just outside it.
int NearArea(double pixel) { return static_cast<int>(std::lround(std::clamp(pixel, -1.0, kSide + 1.0))); }

/// The pixel column and row of volts.
int PixelX(double volts) { return NearArea((volts + 5.0) * 10.0); }
// 3 V lands on row 20, while 9 V would be row -40 and is held at -1. Limiting before rounding also
// keeps huge values within the range of int.
int PixelY(double volts) { return NearArea((5.0 - volts) * 10.0); }

}  // namespace

WaveShapeEditor::WaveShapeEditor(CControl& control, Source source) : control_(control), source_(source) {
    formulaCurve_.SetSize(ShaperCurve::kEntries);
}

bool WaveShapeEditor::FollowText() {
    std::string text = control_.ValueText();
    if (TrimBlanks(text).empty()) {
        text = source_ == Source::kPoints ? ShaperCurve::kDefaultPoints : ShaperCurve::kDefaultFormula;
        control_.SetValueText(text);
    }
    // shownOnce_ makes the first call build the curve whatever the text is; afterwards an equal
    // text costs no parsing.
    if (shownOnce_ && text == shown_) return false;
    shownOnce_ = true;
    shown_ = text;
    if (source_ == Source::kPoints) {
        points_ = ShaperCurve::ParsePoints(text);
        // A new text may hold fewer points. Paint and OnMouseMove index points_ with dragged_
        // unchecked, so an index past the end has to end the drag here.
        if (dragged_ >= static_cast<int>(points_.size())) dragged_ = -1;
    } else {
        ShaperCurve::FillFromFormula(formulaCurve_, text);
    }
    return true;
}

bool WaveShapeEditor::Poll() { return FollowText(); }

void WaveShapeEditor::Paint(CMyOwnerDrawn& window, DrawContext& dc) {
    // The text may have changed since the last idle turn, so the picture catches up before it is
    // drawn.
    FollowText();
    dc.FillRect(window.GetClientRect(), curve_painting::kBackground);
    if (source_ == Source::kPoints) {
        PaintPoints(dc);
    } else {
        PaintFormula(dc);
    }
    if (dragged_ < 0) return;
    const ShaperCurve::Point& point = points_[static_cast<std::size_t>(dragged_)];
    const auto style = ControlTextStyle(window, "tty");
    // Going through pixels and back makes the readout name the place of the square: 1.234 V is
    // drawn at column 62 and reads 1.2.
    const std::string readout =
        FormatFixedText(VoltsOfX(PixelX(point.x)), 1) + "," + FormatFixedText(VoltsOfY(PixelY(point.y)), 1);
    dc.Text(style.font, 0, 0, DrawContext::Align::Left, readout, style.colour);
}

void WaveShapeEditor::PaintPoints(DrawContext& dc) {
    // Starting at 1 means an empty list or a single point draws no line. The squares follow in a
    // second loop so that they lie on top of the lines.
    for (std::size_t k = 1; k < points_.size(); ++k) {
        curve_painting::DrawLine(dc, PixelX(points_[k - 1].x), PixelY(points_[k - 1].y), PixelX(points_[k].x),
                                 PixelY(points_[k].y), curve_painting::kCurve);
    }
    for (std::size_t k = 0; k < points_.size(); ++k) {
        curve_painting::DrawPointSquare(dc, PixelX(points_[k].x), PixelY(points_[k].y),
                                        static_cast<int>(k) == dragged_ ? curve_painting::kHighlight : curve_painting::kCurve);
    }
}

void WaveShapeEditor::PaintFormula(DrawContext& dc) {
    const auto rowAt = [this](int column) {
        // The table's entries are tenths of volts.
        return PixelY(10.0 * formulaCurve_.InterpolatedValue(static_cast<float>(column) / kSide));
    };
    // The row of column 0 starts the first segment; 100 segments then join columns 0 to 100. A
    // table value of 0.2 stands for 2 V and gives row 30.
    int previous = rowAt(0);
    for (int column = 1; column <= kSide; ++column) {
        const int row = rowAt(column);
        curve_painting::DrawLine(dc, column - 1, previous, column, row, curve_painting::kCurve);
        previous = row;
    }
}

void WaveShapeEditor::OnLButtonDown(CMyOwnerDrawn& window, unsigned, int x, int y) {
    if (source_ != Source::kPoints) return;
    FollowText();
    for (std::size_t k = 0; k < points_.size(); ++k) {
        // Where squares overlap, the point with the lower index is taken.
        if (curve_painting::HitsPoint(PixelX(points_[k].x), PixelY(points_[k].y), x, y)) {
            dragged_ = static_cast<int>(k);
            window.CaptureMouse();
            window.Invalidate();
            return;
        }
    }
}

void WaveShapeEditor::OnMouseMove(CMyOwnerDrawn& window, unsigned, int x, int y) {
    if (dragged_ < 0) return;
    // A captured mouse can report places outside the window; the limits keep the point between -5
    // V and 5 V.
    x = std::clamp(x, 0, kSide);
    y = std::clamp(y, 0, kSide);
    points_[static_cast<std::size_t>(dragged_)] = {VoltsOfX(x), VoltsOfY(y)};
    // shown_ takes the new text before the control does, so FollowText finds them equal and does
    // not parse the list again in the middle of a drag.
    shown_ = ShaperCurve::FormatPoints(points_);
    control_.SetValueText(shown_);
    window.Invalidate();
}

void WaveShapeEditor::OnLButtonUp(CMyOwnerDrawn& window, unsigned, int, int) {
    if (dragged_ < 0) return;
    // The last move has already written the text, so the release just drops the highlight and the
    // readout.
    dragged_ = -1;
    window.Invalidate();
}

void PopulateWaveShapeEditor(Ctl_WaveShape& module, Ctl_Wnd& frame) {
    const auto source = dynamic_cast<Ctl_WaveShape2*>(&module) != nullptr ? WaveShapeEditor::Source::kFormula
                                                                          : WaveShapeEditor::Source::kPoints;
    frame.AddControl(new CMyOwnerDrawn(std::make_unique<WaveShapeEditor>(module, source), &module));
}
