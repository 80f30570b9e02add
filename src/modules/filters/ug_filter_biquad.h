#pragma once
// The "Moog Filter" module (also loaded for two older filter types): a four-pole resonant low-pass
// with a soft clip that bounds self-oscillation.

#include "modules/filters/ug_filter_base.h"
#include "engine/core/LaneFloat.h"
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
    /// For one filter (float) or several side by side (LaneFloat).
    template <class Real>
    struct TuningOf {
        Real k;
        Real p; // (k + 1) / 2, the weight of each stage's input and previous input
        Real r; // feedback
    };
    using Tuning = TuningOf<float>;
    /// The stage outputs, and the first stage's previous input; each later stage's previous
    /// input is the previous output of the stage before it. Written once for float (one
    /// filter) and LaneFloat (the clones of several voices side by side), so both compute the
    /// same operations in the same order.
    template <class Real>
    struct Stages {
        Real y1, y2, y3, y4, previousInput;
        /// One sample through the four stages, the feedback and the clip; returns the output.
        Real Step(Real in, Real k, Real p, Real r) noexcept {
            const Real input = in - r * y4;
            const Real n1 = p * (input + previousInput) - k * y1;
            const Real n2 = p * (n1 + y1) - k * y2;
            const Real n3 = p * (n2 + y2) - k * y3;
            const Real n4 = p * (n3 + y3) - k * y4;
            previousInput = input;
            y1 = n1;
            y2 = n2;
            y3 = n3;
            y4 = Flushed(n4 - n4 * n4 * n4 * Real(1.0f / 6.0f));
            return y4;
        }
    };

    void UpdateCoefficients() noexcept override;
    void SelectRoutine() noexcept override;
    void ClearNonFinite() noexcept override;
    bool Settle(float input) noexcept override;

    static Ladder LadderAt(double f) noexcept;
    [[gnu::always_inline]] inline Tuning TuningFor(float pitch, float resonance) const noexcept;
    [[gnu::noinline]] Tuning ExactTuning(float pitch, float resonance) const noexcept;
    template <class Real>
    static TuningOf<Real> Tuned(Real k, Real scale, Real resonance) noexcept {
        return {k, (k + Real(1.0f)) * Real(0.5f), resonance * scale};
    }
    /// With the pitch running, the tuning follows the pitch and resonance samples; with it
    /// static, a running resonance takes effect at its state changes.
    template <bool PitchRuns>
    void Run(int offset, int count) noexcept;
    /// Run<PitchRuns> for two to four clones at once, one in each lane; lanes left over
    /// repeat the first clone and are discarded.
    template <bool PitchRuns>
    static void RunLanes(ug_base* const* units, int unitCount, int offset, int count) noexcept;
    /// Keeps the state at the end of a stretch. The output is flushed sample by sample; the
    /// inner stages decay with it, and flushing them once a stretch keeps them out of
    /// denormals without lengthening the loop's chain.
    void Keep(const Stages<float>& s) noexcept;

    float* out_ = nullptr;
    short mode_ = 0;
    float* boost_ = nullptr;
    const ULookup* scaleTable_ = nullptr;
    const ULookup* kTable_ = nullptr;
    Tuning tuning_ = {-1.0f, 0.0f, 0.0f};
    Stages<float> stages_ = {};
};
