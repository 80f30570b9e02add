#pragma once
// The "X-Mix" module: a cross-fader from one input to another by the panner's fade laws.

#include "modules/mixing/ug_pan.h"

/// The cross-fader: mixes two inputs into one output by the panner's fade laws and position
/// rule, +5 V on Mix giving Input A alone and -5 V Input B alone.
class ug_cross_fade : public ug_pan {
public:
    ug_base* Create() override { return new ug_cross_fade; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;
    bool HasPolyphonicInput() const noexcept override;

private:
    void ProcessStatic(int offset, int count) noexcept;
    void ProcessStaticWeights(int offset, int count) noexcept;
    template <bool Linear>
    void ProcessRunning(int offset, int count) noexcept;

    float* a_ = nullptr;
    float* b_ = nullptr;
    float* mix_ = nullptr;
    float* out_ = nullptr;
    float weightA_ = 0.0f;
    float weightB_ = 0.0f;
};
