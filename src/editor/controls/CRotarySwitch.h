#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "editor/layout/GroupLoose.h"

class CMyBmpCtrl;
class CMyTextLabel;
class generic_parameter;

/// A "switch_rotary" knob that turns to the selected one of a list parameter's choices, with
/// the choices' texts placed around it, each with a short line from the knob towards it. Where
/// the texts go depends on their font, so they are placed when the switch opens.
class CRotarySwitch : public GroupLoose {
public:
    /// `labels` are the choices' texts in order; with none the knob stands alone.
    CRotarySwitch(generic_parameter& parameter, std::vector<std::string> labels);

    CMyBmpCtrl& Knob() const { return *knob_; }
    /// The labels in the order of the choices.
    const std::vector<CMyTextLabel*>& Labels() const { return labels_; }

    void Open() override;
    void DrawSelf(DrawContext& dc) override;

private:
    struct Line {
        int x0, y0, x1, y1;
    };
    /// Puts the knob's centre at (0, 0) and the labels around it; answers the lines.
    std::vector<Line> Place(double firstAngle, double step, double radius);

    generic_parameter& parameter_;
    CMyBmpCtrl* knob_;
    std::vector<CMyTextLabel*> labels_;
    std::vector<Line> lines_;
    std::uint32_t lineColour_ = 0;
};
