#pragma once
// The "Parametric EQ" module: a peaking equaliser that raises or lowers a band around the cutoff.

#include "modules/filters/ug_filter_base.h"
#include "engine/core/LookupTable.h"

/// The peaking equaliser: raises or lowers a band around the cutoff by the Boost/Cut voltage
/// (1 V = 10 dB) and leaves the rest of the spectrum as it is; at 0 V it passes the signal
/// unchanged. Resonance sets the band's width (1 V = one octave). It computes in double
/// precision, because a narrow band at a low cutoff puts its poles so close to the unit circle
/// that single-precision coefficients would not hold them inside.
class ug_filter_eq_parametric : public ug_filter_base {
public:
    ug_base* Create() override { return new ug_filter_eq_parametric; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;

private:
    enum Plug { kResonance = 2, kBoost = 5 };
    /// The coefficients of one peaking section, divided by a0.
    struct Peak {
        double b0, b1, b2, a1, a2;
    };

    /// omega = 2 pi fc / fs, bandwidth in octaves, gain A = 10^(dB / 40).
    static Peak PeakAt(double omega, double bandwidth, double gain) noexcept;

    void UpdateCoefficients() noexcept override;
    void SelectRoutine() noexcept override;
    void ClearNonFinite() noexcept override;
    bool Settle(float input) noexcept override;

    /// A = 10^(2.5 b), the boost limited to the plug's range of -10 to 10 V.
    static double GainFor(float boost) noexcept;
    Peak PeakFor(float pitch, float resonance, double gain) const noexcept;
    template <bool PitchRuns>
    void Run(int offset, int count) noexcept;

    float* out_ = nullptr;
    short mode_ = 0;
    float* boost_ = nullptr;
    const ULookup* cutoffTable_ = nullptr;
    Peak peak_ = {1.0, 0.0, 0.0, 0.0, 0.0};
    /// The last boost converted and its gain, so a running pitch converts a held boost once.
    float boostSeen_ = 0.0f;
    double gain_ = 1.0;
    double x1_ = 0.0, x2_ = 0.0, y1_ = 0.0, y2_ = 0.0;
};
