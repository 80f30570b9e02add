/*
 * Turns a panel position or a stored number into a sample value and ramps the output to it. Both
 * setters go through MoveTo, which wakes the unit and installs Fill; Fill gives way to the idle
 * routine when the ramp reports its end. A value stored before the unit opens waits in value_
 * until Open sends it.
 */
#include "modules/controls/ug_slider.h"

#include <cstdio>


void ug_slider::ListInterface(InterfaceObjectArray& list) {
    ug_control::ListInterface(list);
    // Must directly follow the base's plugs: Open binds the output by its index, plug(6).
    list.Add(signalOut_, "Signal Out", DR_OUT, "", "", 0);
    list.Add(lo_, "Lo Value", DR_PARAMETER, "0", "", 0, "Minimum output value");
    list.Add(hi_, "Hi Value", DR_PARAMETER, "10", "", 0, "Maximum output value");
    list.Add(appearance_, "Appearance", DR_PARAMETER, "1",
             "None=-1,Plain Slider, Vert Slider, Horiz Slider, Knob, Button, Button (toggle),Plain "
             "Button, Small Knob, Small Button, Small Button (Toggle)",
             0, "Sets the appearance of the control");
    list.Add(showReadout_, "Show Readout", DR_PARAMETER, "1", "", 0, "Adds text readout of value");
    list.Add(showTitle_, "Show Title On Panel", DR_PARAMETER, "1", "", 0,
             "Leaves control's title blank on Control Panel");
}

void ug_slider::Open() {
    ug_control::Open();
    output_.Bind(plug(6), smart_output::MODE_LINEAR, TransitionLength());
    // Length 0 puts the starting value out at once instead of ramping up from nothing.
    MoveTo(value_, 0);
}

int ug_slider::TransitionLength() const noexcept {
    // Appearances 4 to 6 move in 4 samples; the others take 1/32 second, which is 1378 samples at
    // 44100 Hz.
    if (appearance_ >= 4 && appearance_ <= 6) return 4;
    return static_cast<int>(SampleRate()) / 32;
}

void ug_slider::MoveTo(float value, int length) noexcept {
    Wake();
    output_.SetValue(clock, value, length);
    SetProcess(&ug_slider::Fill);
}

void ug_slider::Fill(int offset, int count) noexcept {
    if (output_.Fill(offset, count)) SetProcess(&ug_slider::SleepIfIdle);
}

bool ug_slider::SetFromPanel(float position) noexcept {
    // Volts become sample units through the factor 0.1: with Lo 2, Hi 6 and position 0.5 the value
    // is 0.4, or 4 V. An unchanged value returns false and starts no ramp.
    const float value = 0.1f * (lo_ + (hi_ - lo_) * position);
    if (value == value_) return false;
    value_ = value;
    MoveTo(value_, TransitionLength());
    return true;
}

float ug_slider::NormalisedPosition() const noexcept {
    // Inverse of SetFromPanel; equal limits give 0 instead of a division by zero.
    return hi_ != lo_ ? (10.0f * value_ - lo_) / (hi_ - lo_) : 0.0f;
}

std::string ug_slider::ReadoutText() const {
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", 10.0 * static_cast<double>(value_));
    return text;
}

void ug_slider::SetFromStoredValue(bool smooth) noexcept {
    value_ = static_cast<float>(0.1 * OfferedNumber());
    if (flags & UGF_OPEN) MoveTo(value_, smooth ? TransitionLength() : 0);
}
