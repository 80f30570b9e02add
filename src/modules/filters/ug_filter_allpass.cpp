/*
 * Filters through two poles and two zeros that mirror them, so that levels stay equal and only the
 * phase turns. TuningFor derives both coefficients from pitch and resonance, using one table that
 * depends on the sample rate and two that do not. Run keeps the last two internal values, w1_ and
 * w2_, from block to block.
 */
#include "modules/filters/ug_filter_allpass.h"

#include <cmath>
#include <numbers>

#include "modules/filters/FilterCutoff.h"

void ug_filter_allpass::ListInterface(InterfaceObjectArray& list) {
    ListSignalAndPitch(list, "Controls the Filter's 'Cutoff'. 1 Volt per Octave");
    list.Add(resonance_, "Resonance", DR_IN, "5", "", IO_POLYPHONIC_INPUT, "Controls the rollover frequency band width");
    list.Add(out_, "Output", DR_OUT, "0");
    ListFreqScale(list, 0);
}

void ug_filter_allpass::Open() {
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    cutoffTable_ = &FilterCutoff::AngularTable(*this);
    // Entry i holds the value at x = i / 512, so reading at g gives exp(-2 pi g), the squared pole
    // radius, and reading at g / 2 gives the radius itself.
    decayTable_ = &FilterCutoff::Obtain(*this, "ug_filter_allpass A", false,
                                        [](int i, double) { return std::exp(-kTwoPi * i / 512.0); });
    cosineTable_ = &FilterCutoff::Obtain(*this, "ug_filter_allpass B", false,
                                         [](int i, double) { return 2.0 * std::cos(kTwoPi * i / 512.0); });
    ug_filter_base::Open();
}

ug_filter_allpass::Tuning ug_filter_allpass::TuningFor(float pitch, float resonance) const noexcept {
    // The poles lie at radius exp(-pi d m) and angle 2 pi d: d is the cutoff as a fraction of
    // the rate, m widens the band. At 0 Hz both poles would sit on the unit circle.
    float m = 1.5f * resonance + 0.5f;
    // The order matters for a NaN: it fails this first comparison and becomes 4, which the next
    // line keeps.
    m = m < 4.0f ? m : 4.0f;
    m = m > 0.5f ? m : 0.5f; // and a NaN
    float d = FilterCutoff::Angular(*cutoffTable_, pitch, freqScale_, rate_) / FilterCutoff::kTwoPi;
    d = d < 0.5f ? d : 0.5f;
    d = d > static_cast<float>(FilterCutoff::kLowestRatio) ? d : static_cast<float>(FilterCutoff::kLowestRatio);
    // On the octave scale a negative pitch means a cutoff below 13.75 Hz, where a1 is close to 2
    // and a2 close to 1; here they are computed in double precision instead of being interpolated
    // from float entries.
    if (pitch < 0.0f) {
        const double pi = std::numbers::pi;
        return {2.0 * std::exp(-pi * d * m) * std::cos(2.0 * pi * d), std::exp(-2.0 * pi * d * m)};
    }
    const float g = d * m < 1.0f ? d * m : 1.0f;
    // With 440 Hz at a rate of 44100 and a resonance of 5 V, d is 0.00998, m is 1.25 and g is
    // 0.01247, which gives a2 of about 0.925 and a1 of about 1.919.
    return {decayTable_->InterpolatedValue(0.5f * g) * cosineTable_->InterpolatedValue(d),
            decayTable_->InterpolatedValue(g)};
}

void ug_filter_allpass::UpdateCoefficients() noexcept {
    tuning_ = TuningFor(plug(kPitch)->GetValue(), plug(kResonance)->GetValue());
}

void ug_filter_allpass::SelectRoutine() noexcept {
    SetProcess(Runs(kPitch) ? &ug_filter_allpass::Run<true> : &ug_filter_allpass::Run<false>);
}

template <bool PitchRuns>
void ug_filter_allpass::Run(int offset, int count) noexcept {
    const float* in = signal_ + offset;
    const float* pitch = pitch_ + offset;
    const float* resonance = resonance_ + offset;
    float* out = out_ + offset;
    Tuning t = tuning_;
    double w1 = w1_;
    double w2 = w2_;
    for (int i = 0; i < count; ++i) {
        if constexpr (PitchRuns) {
            t = TuningFor(pitch[i], resonance[i]);
        }
        const double w = Flushed(in[i] + t.a1 * w1 - t.a2 * w2);
        // The feedback coefficients return here in reverse order, which makes the gain 1 at every
        // frequency. Both older values are needed before the shift below overwrites them.
        out[i] = static_cast<float>(t.a2 * w - t.a1 * w1 + w2);
        w2 = w1;
        w1 = w;
    }
    w1_ = w1;
    w2_ = w2;
}

void ug_filter_allpass::ClearNonFinite() noexcept {
    // One test covers both values, since an infinity or NaN in either makes the sum non-finite,
    // even for two opposite infinities.
    if (!std::isfinite(w1_ + w2_)) {
        w1_ = w2_ = 0.0;
    }
}

// Answering false keeps the watchdog posting itself, so the state is still checked every second.
bool ug_filter_allpass::Settle(float) noexcept { return false; }
