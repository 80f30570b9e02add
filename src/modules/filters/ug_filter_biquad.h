#pragma once
// The "Moog Filter" module (also loaded for two older filter types): a four-pole resonant low-pass
// with a soft clip that bounds self-oscillation.

#include "modules/filters/ug_filter_base.h"
#include "engine/core/LookupTable.h"

/// The four-pole resonant low-pass, 24 dB per octave: four one-pole stages in a row with the
/// output fed back against the input, which makes the resonance, and a soft cubic clip on the
/// output that keeps a self-oscillating filter at a bounded level. Mode and Boost/Cut are
/// listed for older patches and ignored.
class ug_filter_biquad : public ug_filter_base {
public:
    ug_base* Create() override { return new ug_filter_biquad; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;

private:
    enum Plug { kResonance = 2 };
    /// The stages' pole coefficient k and the feedback scale that keeps the resonance even
    /// across the range, for the normalised cutoff f = 2 fc / fs.
    struct Ladder {
        double k;
        double scale;
    };
    struct Tuning {
        float k;
        float p; // (k + 1) / 2, the weight of each stage's input and previous input
        float r; // feedback
    };

    void UpdateCoefficients() noexcept override;
    void SelectRoutine() noexcept override;
    void ClearNonFinite() noexcept override;
    bool Settle(float input) noexcept override;

    static Ladder LadderAt(double f) noexcept;
    [[gnu::always_inline]] inline Tuning TuningFor(float pitch, float resonance) const noexcept;
    [[gnu::noinline]] Tuning ExactTuning(float pitch, float resonance) const noexcept;
    static Tuning Tuned(float k, float scale, float resonance) noexcept { return {k, (k + 1.0f) * 0.5f, resonance * scale}; }
    /// With the pitch running, the tuning follows the pitch and resonance samples; with it
    /// static, a running resonance takes effect at its state changes.
    template <bool PitchRuns>
    void Run(int offset, int count) noexcept;

    float* out_ = nullptr;
    short mode_ = 0;
    float* boost_ = nullptr;
    const ULookup* scaleTable_ = nullptr;
    const ULookup* kTable_ = nullptr;
    Tuning tuning_ = {-1.0f, 0.0f, 0.0f};
    /// The stage outputs, and the first stage's previous input; each later stage's previous
    /// input is the previous output of the stage before it.
    float y1_ = 0.0f, y2_ = 0.0f, y3_ = 0.0f, y4_ = 0.0f;
    float previousInput_ = 0.0f;
};
