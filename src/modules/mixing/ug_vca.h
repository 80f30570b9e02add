#pragma once
// The "VCA" module: scales a signal by a gain set by its volume input through a choice of
// response curves.

#include "engine/core/ug_base.h"
#include "modules/mixing/GainCurves.h"

/// The amplifier: scales a signal by a gain that its volume input sets through a choice of
/// response curves. A static volume is turned into one gain per state change, so the usual
/// case (a held volume, a running signal) costs one multiply per sample.
class ug_vca : public ug_base {
public:
    enum Curve : short { Decibel, Exponential, Linear };

    ug_base* Create() override { return new ug_vca; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;
    bool HasPolyphonicInput() const noexcept override;

private:
    /// The gain of a volume value on the current curve.
    float Gain(float volume) const noexcept;
    void ProcessStatic(int offset, int count) noexcept;
    void ProcessStaticGain(int offset, int count) noexcept;
    void ProcessLinear(int offset, int count) noexcept;
    /// A running volume read through the current curve's table; `Exact` gives the gain above
    /// 10 V, where the table ends.
    template <double (*Exact)(double) noexcept>
    void ProcessCurve(int offset, int count) noexcept;

    float* signal_ = nullptr;
    float* volume_ = nullptr;
    float* out_ = nullptr;
    short curve_ = Exponential;
    const ULookup* decibelTable_ = nullptr;
    const ULookup* exponentialTable_ = nullptr;
    const ULookup* table_ = nullptr;
    float staticGain_ = 0.0f;
};
