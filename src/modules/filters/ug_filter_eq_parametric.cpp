/*
 * Filters audio through one second-order peaking section. A pitch, resonance and boost become an
 * angular cutoff, a bandwidth and a gain, from which PeakAt derives five coefficients. With a
 * static pitch Run keeps the set stored by UpdateCoefficients; with a running pitch it derives a
 * new set for each sample. The last two inputs and outputs carry over between stretches.
 */
#include "modules/filters/ug_filter_eq_parametric.h"

#include <cmath>
#include <numbers>

#include "modules/filters/FilterCutoff.h"

void ug_filter_eq_parametric::ListInterface(InterfaceObjectArray& list) {
    ListSignalAndPitch(list, "Controls the Filter's 'Cutoff'. 1 Volt per Octave or 1 Volt / kHz switchable");
    ListFourPolePlugs(list, out_, mode_, boost_, true);
}

void ug_filter_eq_parametric::Open() {
    cutoffTable_ = &FilterCutoff::AngularTable(*this);
    ug_filter_base::Open();
}

ug_filter_eq_parametric::Peak ug_filter_eq_parametric::PeakAt(double omega, double bandwidth,
                                                              double gain) noexcept {
    const double sine = std::sin(omega);
    const double cosine = std::cos(omega);
    const double alpha = sine * std::sinh(0.5 * std::numbers::ln2 * bandwidth * omega / sine);
    // The gain at the centre is gain squared, as alpha * gain stands over alpha / gain. At a gain
    // of 1 the b and a coefficients match and the signal passes unchanged.
    const double a0 = 1.0 + alpha / gain;
    return {(1.0 + alpha * gain) / a0, -2.0 * cosine / a0, (1.0 - alpha * gain) / a0,
            -2.0 * cosine / a0, (1.0 - alpha / gain) / a0};
}

double ug_filter_eq_parametric::GainFor(float boost) noexcept {
    float b = boost < 1.0f ? boost : 1.0f;
    b = b > -1.0f ? b : -1.0f; // and a NaN
    // A boost of 0.1 (1 V) gives 10^0.25, about 1.78; squared at the centre that is about 3.16, or
    // 10 dB.
    return std::pow(10.0, 2.5 * b);
}

ug_filter_eq_parametric::Peak ug_filter_eq_parametric::PeakFor(float pitch, float resonance,
                                                               double gain) const noexcept {
    // Between 0 Hz and the Nyquist frequency sin(omega) would reach 0; a bandwidth below 0
    // would move the poles out of the unit circle, and one above 10 octaves overflows.
    constexpr double kLowest = FilterCutoff::kTwoPi * FilterCutoff::kLowestRatio;
    constexpr double kHighest = FilterCutoff::kTwoPi * 0.495;
    double omega = FilterCutoff::Angular(*cutoffTable_, pitch, freqScale_, rate_);
    // A NaN fails this comparison and so becomes kHighest.
    omega = omega < kHighest ? omega : kHighest;
    omega = omega > kLowest ? omega : kLowest;
    double bandwidth = 10.0 * resonance;
    bandwidth = bandwidth < 10.0 ? bandwidth : 10.0;
    bandwidth = bandwidth > 0.0 ? bandwidth : 0.0; // and a NaN
    return PeakAt(omega, bandwidth, gain);
}

void ug_filter_eq_parametric::UpdateCoefficients() noexcept {
    // Recording the boost with its gain lets a running pitch start without converting the same
    // boost again.
    boostSeen_ = plug(kBoost)->GetValue();
    gain_ = GainFor(boostSeen_);
    peak_ = PeakFor(plug(kPitch)->GetValue(), plug(kResonance)->GetValue(), gain_);
}

void ug_filter_eq_parametric::SelectRoutine() noexcept {
    SetProcess(Runs(kPitch) ? &ug_filter_eq_parametric::Run<true> : &ug_filter_eq_parametric::Run<false>);
}

template <bool PitchRuns>
void ug_filter_eq_parametric::Run(int offset, int count) noexcept {
    const float* in = signal_ + offset;
    const float* pitch = pitch_ + offset;
    const float* resonance = resonance_ + offset;
    const float* boost = boost_ + offset;
    float* out = out_ + offset;
    Peak c = peak_;
    double x1 = x1_, x2 = x2_, y1 = y1_, y2 = y2_;
    for (int i = 0; i < count; ++i) {
        if constexpr (PitchRuns) {
            if (boost[i] != boostSeen_) {
                boostSeen_ = boost[i];
                gain_ = GainFor(boostSeen_);
            }
            c = PeakFor(pitch[i], resonance[i], gain_);
        }
        const double x = in[i];
        // The history holds y in double; rounding to float touches only the output buffer and
        // never re-enters the recursion.
        const double y = Flushed(c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2);
        // The older value moves first, or x1 would be overwritten before x2 had taken it.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        out[i] = static_cast<float>(y);
    }
    x1_ = x1, x2_ = x2, y1_ = y1, y2_ = y2;
}

void ug_filter_eq_parametric::ClearNonFinite() noexcept {
    if (!std::isfinite(x1_ + x2_ + y1_ + y2_)) {
        x1_ = x2_ = y1_ = y2_ = 0.0;
    }
}

// No distance test is needed: b0 + b1 + b2 equals 1 + a1 + a2, so a history filled with one level
// gives that level back.
bool ug_filter_eq_parametric::Settle(float input) noexcept {
    // The section passes a static level unchanged, so the history takes it at once.
    x1_ = x2_ = y1_ = y2_ = input;
    held_[0] = input;
    return true;
}
