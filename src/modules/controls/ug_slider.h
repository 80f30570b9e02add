#pragma once
// The "Slider" module: a value set on the panel between a low and a high voltage, ramped so that
// a jump does not click.

#include "modules/common/smart_output.h"
#include "modules/controls/ug_control.h"

/// A value the user sets on the panel (a slider, knob or button) between a low and a high
/// voltage, sent as a short ramp so that a jump does not click.
class ug_slider : public ug_control {
public:
    ug_slider() { flags |= UGF_NOT_SUSPENDABLE; }

    ug_base* Create() override { return new ug_slider; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;

    bool SetFromPanel(float position) noexcept override;
    float NormalisedPosition() const noexcept override;
    std::string ReadoutText() const override;
    void SetFromStoredValue(bool smooth) noexcept override;

private:
    /// Samples over which the output moves to a new value: buttons step almost at once.
    int TransitionLength() const noexcept;
    void MoveTo(float value, int length) noexcept;
    void Fill(int offset, int count) noexcept;

    float* signalOut_ = nullptr;
    float lo_ = 0.0f;
    float hi_ = 10.0f;
    short appearance_ = 1;
    bool showReadout_ = true;
    bool showTitle_ = true;
    float value_ = 0.0f; // sample value (1.0 = 10 V)
    smart_output output_;
};
