#pragma once
// The "SV Filter" module: a state-variable filter with low-pass, high-pass, band-pass and
// band-reject outputs at once.

#include "modules/filters/ug_filter_base.h"
#include "engine/core/LookupTable.h"

/// The state-variable filter: one two-pole resonator that gives low-pass, high-pass, band-pass
/// and band-reject at once. Its frequency coefficient is linear in the cutoff and is kept below
/// a limit that grows with the resonance, beyond which the recursion would become unstable.
/// Only the outputs that are connected are computed.
class ug_filter_sv : public ug_filter_base {
public:
    ug_base* Create() override { return new ug_filter_sv; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;

private:
    enum Plug { kResonance = 2, kLowPass, kHiPass, kBandPass, kBandReject, kFreqScale };
    /// The outputs a routine writes.
    enum Outputs { kLowOnly, kHighOnly, kAll, kOutputSets };
    /// The resonance's part of the tuning: the damping and the highest stable frequency
    /// coefficient at that damping.
    struct Damping {
        float q;
        float limit;
    };
    using Routine = void (ug_filter_sv::*)(int offset, int count) noexcept;

    /// The highest stable frequency coefficient at resonance entry i (resonance i / 512).
    static double ResonanceLimit(int entry) noexcept;

    void UpdateCoefficients() noexcept override;
    void SelectRoutine() noexcept override;
    void ClearNonFinite() noexcept override;
    bool Settle(float input) noexcept override;

    /// The frequency coefficient of a pitch, before the limit.
    float CutoffFor(float pitch) const noexcept;
    Damping DampingFor(float resonance) const noexcept;
    /// A running pitch or resonance is followed sample by sample; a static one was turned
    /// into its part of the tuning at its state change.
    template <Outputs O, bool PitchRuns, bool ResonanceRuns>
    void Run(int offset, int count) noexcept;
    static const Routine kRoutines[kOutputSets][2][2];

    float* lowOut_ = nullptr;
    float* highOut_ = nullptr;
    float* bandOut_ = nullptr;
    float* rejectOut_ = nullptr;
    const ULookup* cutoffTable_ = nullptr;
    const ULookup* limitTable_ = nullptr;
    Outputs outputs_ = kAll;
    float cutoff_ = 0.0f;
    Damping damping_ = {2.0f, 0.78f};
    float low_ = 0.0f;
    float band_ = 0.0f;
};
