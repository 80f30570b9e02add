/*
 * Builds a knob and one label per choice, then arranges them around the knob on opening. The
 * constructor ties the knob to the parameter; Open asks RotarySwitchLayout for angles and radius,
 * lets Place set the rectangles around a centre at (0, 0), and shifts the result into the group's
 * own coordinates. DrawSelf then needs only the stored lines and colour.
 */
#include "editor/controls/CRotarySwitch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "document/parameters/generic_parameter.h"
#include "editor/binding/control_mapper.h"
#include "editor/controls/CMyBmpCtrl.h"
#include "editor/controls/CMyTextLabel.h"
#include "editor/controls/RotarySwitchGeometry.h"
#include "editor/visual/ControlTextStyle.h"

namespace {
constexpr const char* kLabelFont = "switch_label";
/// The lines start this far out, in knob widths, and stop this many pixels short of the
/// labels.
constexpr double kLineStart = 0.4;
constexpr int kLineGap = 3;
}  // namespace

CRotarySwitch::CRotarySwitch(generic_parameter& parameter, std::vector<std::string> labels)
    : parameter_(parameter), knob_(new CMyBmpCtrl("switch_rotary", false)) {
    SetFlags(VF_PARENT_TOOLTIP, true);
    // The knob's position is the choice's place between the first and the last.
    knob_->SetMapper(std::make_unique<control_mapper_bmc_param>(*knob_, &parameter_));
    // The group owns the knob and the labels; the pointers kept here are for access only.
    AddOwnedChild(knob_, false);
    for (const std::string& text : labels) {
        auto* label = new CMyTextLabel(text, CMyTextLabel::kTransparent, kLabelFont);
        labels_.push_back(label);
        AddOwnedChild(label, false);
    }
}

void CRotarySwitch::Open() {
    // A second call must not place everything again.
    if (IsOpen()) return;
    GroupLoose::Open();
    const Skin::TextStyle style = ControlTextStyle(*this, kLabelFont);
    lineColour_ = style.colour;
    const RotarySwitchGeometry geometry = RotarySwitchLayout(parameter_.MinChoiceValue(), parameter_.MaxChoiceValue(),
                                                             style.font.PixelHeight());
    knob_->SetWrap(static_cast<float>(geometry.WrapOffset()), static_cast<float>(geometry.WrapScale()));
    // The wrap values have just changed, so the knob's position is worked out anew.
    knob_->UpdatePosition();
    lines_ = Place(geometry.start, geometry.step, geometry.radius);
    // Normalise moves the children, but the lines are plain coordinates and would stay behind. The
    // knob's shift is measured and added to them: a knob going from left -20 to 35 moves each line
    // by 55.
    const GfxRect before = knob_->GetRect();
    Normalise();
    const int dx = knob_->GetRect().left - before.left;
    const int dy = knob_->GetRect().top - before.top;
    for (Line& line : lines_) line = {line.x0 + dx, line.y0 + dy, line.x1 + dx, line.y1 + dy};
    SetRect({GetRect().left, GetRect().top, GetRect().left + GetExtent().width, GetRect().top + GetExtent().height});
}

std::vector<CRotarySwitch::Line> CRotarySwitch::Place(double firstAngle, double step, double radius) {
    const Extent knob = knob_->GetExtent();
    // Subtracting the halved size keeps odd sizes whole: a width of 41 runs from -20 to 21.
    knob_->SetRect({-knob.width / 2, -knob.height / 2, knob.width - knob.width / 2, knob.height - knob.height / 2});
    std::vector<Line> lines;
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        const double angle = firstAngle + static_cast<double>(i) * step;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        const Extent size = labels_[i]->GetExtent();
        // With y growing downwards, angle 0 points right and a positive step goes clockwise.
        const int x = static_cast<int>(std::lround(radius * c));
        const int y = static_cast<int>(std::lround(radius * s));
        // Texts on the right start at their point, texts on the left end there, texts above
        // and below are centred on it.
        int left = x - size.width / 2;
        // The band of 0.1 on either side counts as above or below, within about 6 degrees of the
        // vertical. At radius 40 and angle 0, a text 30 wide starts at x = 40.
        if (c > 0.1) left = x;
        if (c < -0.1) left = x - size.width;
        const int top = y - size.height / 2;
        labels_[i]->SetRect({left, top, left + size.width, top + size.height});
        const double from = kLineStart * knob.width;
        const double to = radius - kLineGap;
        // A knob 40 wide with radius 30 gets a line from 16 to 27. When the labels sit too close
        // there is none, so lines_ can be shorter than labels_ and must not be indexed by choice.
        if (to > from) {
            lines.push_back({static_cast<int>(std::lround(from * c)), static_cast<int>(std::lround(from * s)),
                             static_cast<int>(std::lround(to * c)), static_cast<int>(std::lround(to * s))});
        }
    }
    return lines;
}

void CRotarySwitch::DrawSelf(DrawContext& dc) {
    for (const Line& line : lines_) {
        // One pixel per step along the longer axis leaves no gaps: (0, 0) to (6, 3) takes 7
        // pixels, the one at i = 3 being (3, 1). A line without length draws one pixel and skips
        // the division.
        const int steps = std::max(std::abs(line.x1 - line.x0), std::abs(line.y1 - line.y0));
        for (int i = 0; i <= steps; ++i) {
            const int x = line.x0 + (steps > 0 ? (line.x1 - line.x0) * i / steps : 0);
            const int y = line.y0 + (steps > 0 ? (line.y1 - line.y0) * i / steps : 0);
            dc.FillRect({x, y, x + 1, y + 1}, lineColour_);
        }
    }
}
