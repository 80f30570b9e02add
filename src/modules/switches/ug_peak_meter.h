#pragma once
// The "Peak Meter" module: shows the highest sample of each display period, in decibels or
// linearly.

#include "modules/switches/ug_led.h"

/// Shows the highest sample of each display period, in decibels (5 V reads 90) or linearly
/// (5 V reads 50). A rise shows at once; a fall is slowed to 20 per period so that the eye can
/// follow it, and the timer keeps running until the display has come to rest.
class ug_peak_meter : public ug_led {
public:
    enum Response : short { Decibel, Linear };

    ug_base* Create() override { return new ug_peak_meter; }
    void ListInterface(InterfaceObjectArray& list) override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

protected:
    bool EndPeriod() noexcept override;
    void StartScan() noexcept override;

private:
    void Measure(int offset, int count) noexcept;

    short response_ = Decibel;
    float peak_ = 0.0f;
    /// An input changed state during the period.
    bool changed_ = false;
};
