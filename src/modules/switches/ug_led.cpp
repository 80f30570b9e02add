/*
 * Drives the light from a repeating timer and a per-sample scan. PeriodEnd calls EndPeriod to
 * settle the display, then either posts its own next call or puts the unit to sleep; a plug's
 * state change starts a stopped timer again. Scan lights the display as soon as a sample passes
 * the threshold, so turning on is immediate while turning off waits for a period's end.
 */
#include "modules/switches/ug_led.h"

#include <algorithm>

#include "engine/core/QvAudioMaster.h"

namespace {
constexpr float kLit = 100.0f;
}

void ug_led::ListInterface(InterfaceObjectArray& list) {
    list.Add(in_, "Signal in", DR_IN, "0", "", IO_NOT_POLYPHONIC, "Input signal");
    list.Add(threshold_, "Threshold", DR_IN, "3.333", "100, 0, 10, 0", IO_NOT_POLYPHONIC,
             "Voltage where light switches on");
    list.Add(appearance_, "Appearance", DR_PARAMETER, "0", "LED", 0, "Not currently Used");
}

float ug_led::MovedPosition() const noexcept { return std::clamp(DisplayedValue() * 0.01f, 0.0f, 1.0f); }

void ug_led::Open() {
    ug_base::Open();
    // A rate no host would give (or none at all) still gives a period that moves on.
    const float rate = SampleRate();
    // At 44100 Hz this is 7350 samples. The lower bound keeps the quotient at 1 or more, and a NaN
    // fails the test before it reaches the cast.
    period_ = rate >= 6.0f && rate < 1e9f ? static_cast<std::uint32_t>(rate) / 6 : 1;
    shown_ = -1.0f; // so that the first period's end always updates the display
    published_.store(shown_, std::memory_order_release);
    latch_ = 0.0f;
    timerRunning_ = true;
    staticAtPeriodEnd_ = false;
    StartScan();
    PostRunFunction(clock, &ug_led::PeriodEnd);
}

void ug_led::OnPlugStateChange(std::uint32_t time, connector*, state_type newState) noexcept {
    // A new value gets at least one whole period before the timer may stop again.
    staticAtPeriodEnd_ = false;
    if (!timerRunning_ && newState != ST_STOP) {
        timerRunning_ = true;
        StartScan();
        PostRunFunction(time + period_, &ug_led::PeriodEnd);
    }
}

bool ug_led::EndPeriod() noexcept {
    if (shown_ != latch_) {
        Show(latch_);
    }
    latch_ = 0.0f;
    StartScan();
    const bool running = InputsRunning();
    // Stopping takes two period ends in a row with static inputs: the first only sets
    // staticAtPeriodEnd_, the second answers false.
    const bool again = running || !staticAtPeriodEnd_;
    staticAtPeriodEnd_ = !running;
    return again;
}

void ug_led::StartScan() noexcept { SetProcess(&ug_led::Scan); }

void ug_led::Show(float value) noexcept {
    shown_ = value;
    // Stored before the refresh is queued, so that the refresh finds the new value.
    published_.store(value, std::memory_order_release);
    QueueDocumentRefresh();
}

bool ug_led::InputsRunning() const noexcept {
    for (int i = 0; i < PlugCount(); ++i) {
        if (plug(i)->dataType == DT_AUDIO && plug(i)->direction == DR_IN && plug(i)->state == ST_RUN) {
            return true;
        }
    }
    return false;
}

void ug_led::PeriodEnd() noexcept {
    if (EndPeriod()) {
        PostRunFunction(clock + period_, &ug_led::PeriodEnd);
    } else {
        timerRunning_ = false;
        // Has to come after EndPeriod, whose StartScan has just installed the scan routine again.
        SetProcess(&ug_led::SleepIfIdle);
    }
}

void ug_led::Scan(int offset, int count) noexcept {
    const float* in = in_ + offset;
    const float* threshold = threshold_ + offset;
    for (int i = 0; i < count; ++i) {
        if (in[i] > threshold[i]) {
            latch_ = kLit;
            if (shown_ != kLit) {
                Show(kLit);
            }
            SetProcess(&ug_led::Wait); // lit for this period whatever follows
            return;
        }
    }
}
