/*
 * Fills a slider's panel from two of its numeric settings: the first picks a control, the second
 * decides on a readout. PopulateSlider checks the number, MakeControl turns it into a control, and
 * both the control and the readout are attached to the same slider, so they work on one value.
 * Skinned pictures attach through a mapper, the others by watching the slider. Buttons deal only
 * in the ends of the range, so they get a readout of their own kind.
 */
#include "editor/controls/SliderPanel.h"

#include <memory>

#include "document/model/ModuleDocuments.h"
#include "document/parameters/NumberText.h"
#include "editor/binding/control_mapper.h"
#include "editor/controls/CMyBmpCtrl.h"
#include "editor/controls/CMyButton.h"
#include "editor/controls/CMyEdit.h"
#include "editor/controls/CMySliderCtrl.h"
#include "editor/controls/ModulePlugNumber.h"
#include "editor/layout/Ctl_Wnd.h"

namespace {

/// The readout's width in characters.
constexpr int kReadoutWidth = 5;

// The number read from "Appearance" is compared with these values directly, so reordering them
// changes which control a given number shows.
enum Appearance {
    kNone = -1,
    kPlainSlider = 0,
    kVerticalSlider,
    kHorizontalSlider,
    kKnob,
    kButton,
    kToggleButton,
    kPlainButton,
    kSmallKnob,
    kSmallButton,
    kSmallToggleButton,
};

/// The readout of a button: a number typed into it goes to the nearer end of the range, as
/// the button's own presses do.
class CEndsReadout : public CMyEdit {
public:
    explicit CEndsReadout(Ctl_Slider& slider) : CMyEdit(kReadoutWidth), slider_(slider) {}

protected:
    void Write(generic_parameter& parameter, const std::string& text) override {
        const auto [lo, hi] = slider_.Range();
        // The typed number becomes its place in the range: in -5 to 5, typing 2 gives 7 / 10 =
        // 0.7, nearer the upper end. When both ends are equal the division has no meaning, so the
        // position is 0.
        const double position = hi != lo ? (ParseDoubleText(text) - lo) / (static_cast<double>(hi) - lo) : 0.0;
        parameter.SetNormalisedValue(NearerEnd(static_cast<float>(position)));
    }

private:
    // A reference, so the slider has to outlive the readout.
    Ctl_Slider& slider_;
};

bool IsButton(int appearance) {
    return appearance == kButton || appearance == kToggleButton || appearance == kPlainButton ||
           appearance == kSmallButton || appearance == kSmallToggleButton;
}

/// A skinned control on the slider's value. A button writes only the two ends of the range.
CVisualOb* Skinned(Ctl_Slider& slider, const char* bitmap, bool button, bool latching = false) {
    auto* control = new CMyBmpCtrl(bitmap, latching);
    if (button) {
        control->SetMapper(std::make_unique<control_mapper_bmc_ends>(*control, &slider));
    } else {
        control->SetMapper(std::make_unique<control_mapper_bmc_param>(*control, &slider));
    }
    return control;
}

/// The control an appearance shows, or null.
CVisualOb* MakeControl(Ctl_Slider& slider, int appearance) {
    switch (appearance) {
        case kPlainSlider: {
            auto* track = new CMySliderCtrl();
            track->Watch(&slider);
            return track;
        }
        case kVerticalSlider: return Skinned(slider, "vslider_med", false);
        case kHorizontalSlider: return Skinned(slider, "hslider_med", false);
        case kKnob: return Skinned(slider, "knob_med", false);
        case kButton: return Skinned(slider, "button", true);
        case kToggleButton: return Skinned(slider, "button", true, true);
        case kPlainButton: {
            // Writes the range's ends itself: on while held, off when let go.
            auto* button = new CMyButton("");
            button->Watch(&slider);
            return button;
        }
        case kSmallKnob: return Skinned(slider, "knob_sm", false);
        case kSmallButton: return Skinned(slider, "button_sm", true);
        case kSmallToggleButton: return Skinned(slider, "button_sm", true, true);
        default: return nullptr;
    }
}

}  // namespace

void PopulateSlider(Ctl_Slider& slider, Ctl_Wnd& frame) {
    const int appearance = ModulePlugNumber(slider, "Appearance", kVerticalSlider);
    // kNone passes this check: it gets no control but can still have a readout, while a number
    // outside the list gets neither.
    if (appearance < kNone || appearance > kSmallToggleButton) return;
    if (CVisualOb* control = MakeControl(slider, appearance)) {
        control->SetTabIndex(1);
        frame.AddControl(control);
    }
    if (ModulePlugNumber(slider, "Show Readout", 1) != 1) return;
    CMyEdit* readout = IsButton(appearance) ? new CEndsReadout(slider) : new CMyEdit(kReadoutWidth);
    readout->Watch(&slider);
    readout->SetTabIndex(2);
    frame.AddControl(readout);
}
