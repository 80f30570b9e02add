#pragma once
// The "Pan" module: places a signal between two outputs by a fade law, with a volume input; the
// cross-fader reuses its laws.

#include <algorithm>

#include "engine/core/ug_base.h"
#include "engine/core/LookupTable.h"

/// The panner: places a signal between two outputs by a fade law and sets its volume on the
/// decibel law. The cross-fader is the same placement run the other way (two inputs, one
/// output), so it derives from this class for the law, its tables and the position rule.
class ug_pan : public ug_base {
public:
    enum FadeLaw : short { EqualIntensity, EqualPower, SqrRoot };

    ug_base* Create() override { return new ug_pan; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;
    bool HasPolyphonicInput() const noexcept override;

    /// The share of the first side for a control of -0.5 (-5 V, all first side) to 0.5 (+5 V,
    /// all second side), clamped beyond.
    static float Position(float control) noexcept {
        return std::min(1.0f, std::max(0.0f, 0.5f - control));
    }

protected:
    static constexpr const char* kLawChoices =
        "Equal Intensity (0dB), Equal Power(+3dB), Sqr Root";
    static constexpr const char* kLawHint = "Chooses different cross fade laws";

    /// Equal Intensity weighs linearly; the other laws read their curve.
    template <bool Linear>
    float Weight(float share) const noexcept {
        if constexpr (Linear) {
            return share;
        } else {
            return lawTable_->InterpolatedValue(share);
        }
    }
    /// The weight of a share on the current law.
    float Weight(float share) const noexcept;
    /// Obtains the curves of the laws (at open).
    void ObtainLawTables();
    /// Chooses the curve of the current law (none for Equal Intensity).
    void SelectLaw() noexcept;

    short fadeLaw_ = EqualPower;
    const ULookup* lawTable_ = nullptr;

private:
    void ProcessStatic(int offset, int count) noexcept;
    void ProcessStaticGains(int offset, int count) noexcept;
    template <bool Linear>
    void ProcessRunning(int offset, int count) noexcept;

    float* in_ = nullptr;
    float* pan_ = nullptr;
    float* left_ = nullptr;
    float* right_ = nullptr;
    float* volume_ = nullptr;
    const ULookup* equalPowerLaw_ = nullptr;
    const ULookup* sqrRootLaw_ = nullptr;
    const ULookup* decibelTable_ = nullptr;
    float leftGain_ = 0.0f;
    float rightGain_ = 0.0f;
};
