#pragma once
// The "1 Pole LP" and "1 Pole HP" modules: one-pole filters for smoothing controls and removing
// DC or rumble.

#include "modules/filters/ug_filter_base.h"
#include "engine/core/LookupTable.h"

/// The gentlest filter: one pole, 6 dB per octave, the usual way to smooth a control or to take
/// the edge off a signal. Each sample moves the state a fixed fraction of the way toward the
/// input; that fraction follows the pitch through a shared coefficient table.
class ug_filter_1pole : public ug_filter_base {
public:
    ug_filter_1pole() = default;
    ug_base* Create() override { return new ug_filter_1pole; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;

protected:
    /// The high-pass variant outputs what the low-pass state leaves out.
    explicit ug_filter_1pole(bool highPass) : highPass_(highPass) {}

private:
    /// The state's share of each new sample for a cutoff (limited to 0.495 fs).
    static double Coefficient(double hertz, double rate) noexcept;

    void UpdateCoefficients() noexcept override;
    void SelectRoutine() noexcept override;
    void ClearNonFinite() noexcept override;
    bool Settle(float input) noexcept override;

    float CoefficientFor(float pitch) const noexcept;
    template <bool HighPass, bool PitchRuns>
    void Run(int offset, int count) noexcept;

    const bool highPass_ = false;
    float* out_ = nullptr;
    const ULookup* table_ = nullptr;
    float a_ = 0.0f;
    float y_ = 0.0f;
};

/// The one-pole filter's high-pass side: the input minus the low-pass state, for removing a
/// DC offset or rumble with the least phase shift.
class ug_filter_1pole_hp final : public ug_filter_1pole {
public:
    ug_filter_1pole_hp() : ug_filter_1pole(true) {}
    ug_base* Create() override { return new ug_filter_1pole_hp; }
};
