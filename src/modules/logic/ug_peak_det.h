#pragma once
// The "Peak Follower" module: follows the level of a signal, rising and falling at set rates.

#include <cstdint>

#include "engine/core/ug_base.h"

/// Follows the magnitude of its input with a one-pole smoother whose time constant is "Attack"
/// while the magnitude is above the level and "Decay" while it is not; a rate value r gives r/100
/// seconds (8 V: 8 ms). The output always runs. Static rates are turned into coefficients once,
/// at their state change; running ones sample by sample.
class ug_peak_det final : public ug_base {
public:
    ug_base* Create() override { return new ug_peak_det; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

private:
    /// The smoothing coefficient of a rate value.
    float Coefficient(float rate) const noexcept;
    void ProcessStaticRates(int offset, int count) noexcept;
    void ProcessRunningRates(int offset, int count) noexcept;

    float* in_ = nullptr;
    float* attack_ = nullptr;
    float* decay_ = nullptr;
    float* out_ = nullptr;
    float level_ = 0.0f;
    float attackCoefficient_ = 0.0f;
    float decayCoefficient_ = 0.0f;
};
