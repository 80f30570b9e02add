#pragma once
// The "Sample and Hold" module: freezes its input on each rising edge of "Hold".

#include <cstdint>

#include "engine/core/ug_base.h"

/// Takes the "Audio" sample where "Hold" rises above 0 V and holds it until the next such
/// edge; the output starts at 0. The threshold has no gap, and an edge needs Hold to have been
/// at or below 0 V first, so a Hold input that starts high (as its default does) captures
/// nothing until it has gone down and up again. The routine always runs; the output follows
/// the state of Hold, since only Hold changes the held value.
class ug_sample_hold final : public ug_base {
public:
    ug_base* Create() override { return new ug_sample_hold; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

private:
    void Process(int offset, int count) noexcept;

    float* audio_ = nullptr;
    float* hold_ = nullptr;
    float* out_ = nullptr;
    /// Hold has been at or below 0 V since the last capture.
    bool armed_ = false;
    float held_ = 0.0f;
};
