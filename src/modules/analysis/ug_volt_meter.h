#pragma once
// The "Volt Meter" module: the average or the RMS level of its input, for the panel.

#include <atomic>
#include <cstdint>

#include "engine/core/ug_base.h"

/// Follows the mean (DC mode) or the mean square (AC RMS mode) of its input over about the last
/// thousand samples, and publishes it two or five times a second when it changed. Once the
/// value stands still while the input is static, the unit sleeps until the input changes.
class ug_volt_meter : public ug_base {
public:
    enum Plug { kSignal, kMode, kUpdateRate };
    enum Mode : short { kDc, kAcRms };

    ug_volt_meter();
    ug_base* Create() override { return new ug_volt_meter; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

    /// The value last published (a sample value; its square in AC RMS mode), -1 before the first
    /// (any thread).
    float Published() const noexcept { return published_.load(std::memory_order_acquire); }

private:
    template <Mode M>
    void Average(int offset, int count) noexcept;
    /// The averaging routine of the current mode.
    void SelectAverage() noexcept;
    void Update() noexcept;
    int UpdatePeriod() const noexcept;

    float* in_ = nullptr;
    short mode_ = kDc;
    short updateRate_ = 2;
    float value_ = 0.0f;
    std::atomic<float> published_{-1.0f};
    bool staticSinceUpdate_ = false;
    bool updating_ = false;
};
