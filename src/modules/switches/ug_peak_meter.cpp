/*
 * Replaces the light's threshold scan with a running maximum, while the timer of ug_led still sets
 * the pace. Measure raises peak_ through a period, then EndPeriod scales it, limits the fall and
 * shows the result. Measure stays installed from one period to the next, so StartScan is needed
 * only when the timer starts.
 */
#include "modules/switches/ug_peak_meter.h"

#include <algorithm>
#include <cmath>

namespace {
/// The most the display falls in one period.
constexpr float kFall = 20.0f;
}

void ug_peak_meter::ListInterface(InterfaceObjectArray& list) {
    list.Add(in_, "Signal in", DR_IN, "0", "", IO_NOT_POLYPHONIC, "Input signal");
    list.Add(response_, "Response", DR_IN, "0", "Decibel, Linear");
}

void ug_peak_meter::OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept {
    changed_ = true;
    ug_led::OnPlugStateChange(time, c, newState);
}

bool ug_peak_meter::EndPeriod() noexcept {
    // The floor keeps log10 finite: silence aims at 22.5 * -12 + 90 = -180, which MovedPosition
    // clamps to 0.
    const float target = response_ == Linear
                             ? 100.0f * peak_
                             : 22.5f * std::log10(std::max(2.0f * peak_, 1e-12f)) + 90.0f;
    const float shown = Shown();
    const float next = target >= shown ? target : std::max(target, shown - kFall);
    if (next != shown) {
        Show(next);
    }
    // changed_ does the work of the base's staticAtPeriodEnd_, which this override does not read.
    const bool again = changed_ || next > target || InputsRunning();
    changed_ = false;
    peak_ = plug(0)->GetValue();
    return again;
}

void ug_peak_meter::StartScan() noexcept {
    peak_ = plug(0)->GetValue();
    SetProcess(&ug_peak_meter::Measure);
}

void ug_peak_meter::Measure(int offset, int count) noexcept {
    const float* in = in_ + offset;
    float peak = peak_;
    for (int i = 0; i < count; ++i) {
        peak = std::max(peak, in[i]);
    }
    peak_ = peak;
}
