#pragma once
// The "Comparator" module: a high or low output voltage depending on which of two signals is
// higher.

#include "engine/core/ug_base.h"

/// Compares two signals: the high value while A is above B, else the low one (equal counts as
/// low). There is no hysteresis, so a noisy input near the other toggles the output.
class ug_comparator : public ug_base {
public:
    ug_base* Create() override { return new ug_comparator; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

private:
    void ProcessStatic(int offset, int count) noexcept;
    void ProcessAStatic(int offset, int count) noexcept;
    void ProcessBStatic(int offset, int count) noexcept;
    void ProcessRunning(int offset, int count) noexcept;

    float* a_ = nullptr;
    float* b_ = nullptr;
    float* out_ = nullptr;
    double hiVolts_ = 5.0;
    double loVolts_ = -5.0;
    /// The two output values as samples.
    float hi_ = 0.5f;
    float lo_ = -0.5f;
};
