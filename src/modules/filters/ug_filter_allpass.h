#pragma once
// The "All Pass" module: a second-order all-pass filter, the building block of phasers.

#include "modules/filters/ug_filter_base.h"
#include "engine/core/LookupTable.h"

/// The second-order all-pass: every frequency passes at full level, and the phase turns by a
/// full half cycle around the cutoff, more steeply the lower the resonance. Phasers are made
/// of chains of them. It never settles, as the phase of a static input is all it changes.
/// Its state is kept in double precision: at low cutoffs the state grows thousands of times
/// larger than the signal, and the output is the small difference of such values, which
/// single precision would bury in rounding noise.
class ug_filter_allpass : public ug_filter_base {
public:
    ug_base* Create() override { return new ug_filter_allpass; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;

private:
    enum Plug { kResonance = 2 };
    struct Tuning {
        double a1;
        double a2;
    };

    void UpdateCoefficients() noexcept override;
    void SelectRoutine() noexcept override;
    void ClearNonFinite() noexcept override;
    bool Settle(float input) noexcept override;

    Tuning TuningFor(float pitch, float resonance) const noexcept;
    template <bool PitchRuns>
    void Run(int offset, int count) noexcept;

    float* out_ = nullptr;
    const ULookup* cutoffTable_ = nullptr;
    const ULookup* decayTable_ = nullptr;
    const ULookup* cosineTable_ = nullptr;
    Tuning tuning_ = {0.0f, 0.0f};
    double w1_ = 0.0;
    double w2_ = 0.0;
};
