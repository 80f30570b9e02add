#pragma once
// The "Clipper" module: holds a signal between a high and a low limit.

#include "engine/core/ug_base.h"

/// Holds a signal between two limits. Limits are usually set on the panel and static, so that
/// case has its own routine that reads them once per stretch.
class ug_clipper : public ug_base {
public:
    ug_base* Create() override { return new ug_clipper; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

    /// The high limit is tested first, so crossed limits give hi above hi and lo elsewhere.
    static float Clip(float x, float hi, float lo) noexcept {
        return x > hi ? hi : (x < lo ? lo : x);
    }

private:
    void ProcessStatic(int offset, int count) noexcept;
    void ProcessStaticLimits(int offset, int count) noexcept;
    void ProcessRunning(int offset, int count) noexcept;

    float* in_ = nullptr;
    float* hi_ = nullptr;
    float* lo_ = nullptr;
    float* out_ = nullptr;
};
