/*
 * Runs a one-pole low-pass whose state closes part of its distance to the input at each sample,
 * and derives the high-pass by subtracting that state from the input. The base class calls
 * UpdateCoefficients and then SelectRoutine, which picks one of four versions of Run by output
 * side and by whether the pitch is running. The table must exist before either is called.
 */
#include "modules/filters/ug_filter_1pole.h"

#include <algorithm>
#include <cmath>

#include "modules/filters/FilterCutoff.h"

void ug_filter_1pole::ListInterface(InterfaceObjectArray& list) {
    ListSignalAndPitch(list, "Controls the Filter's 'Cutoff'. 1 Volt per Octave or 1 Volt / kHz switchable");
    list.Add(out_, "Output", DR_OUT, "0");
    ListFreqScale(list, IO_POLYPHONIC_INPUT);
}

double ug_filter_1pole::Coefficient(double hertz, double rate) noexcept {
    // The result is the part of the old distance that remains: 440 Hz at a rate of 44100 gives
    // exp(-0.0627), about 0.939, so each sample closes about 6%. At 0 Hz it is 1 and the state
    // stands still.
    return std::exp(-static_cast<double>(FilterCutoff::kTwoPi) * std::min(hertz, 0.495 * rate) / rate);
}

void ug_filter_1pole::Open() {
    table_ = &FilterCutoff::Obtain(*this, "1 pole l", true, [](int i, double fs) {
        return Coefficient(FilterCutoff::EntryHertz(i), fs);
    });
    // The base class computes the first coefficient in its Open, which already reads table_.
    ug_filter_base::Open();
}

float ug_filter_1pole::CoefficientFor(float pitch) const noexcept {
    if (FilterCutoff::ReadsTable(pitch, freqScale_)) {
        return table_->InterpolatedValue(pitch);
    }
    return static_cast<float>(Coefficient(FilterCutoff::Hertz(pitch, freqScale_), rate_));
}

void ug_filter_1pole::UpdateCoefficients() noexcept {
    a_ = CoefficientFor(plug(kPitch)->GetValue());
}

void ug_filter_1pole::SelectRoutine() noexcept {
    const bool pitchRuns = Runs(kPitch);
    if (highPass_) {
        SetProcess(pitchRuns ? &ug_filter_1pole::Run<true, true> : &ug_filter_1pole::Run<true, false>);
    } else {
        SetProcess(pitchRuns ? &ug_filter_1pole::Run<false, true> : &ug_filter_1pole::Run<false, false>);
    }
}

template <bool HighPass, bool PitchRuns>
void ug_filter_1pole::Run(int offset, int count) noexcept {
    const float* in = signal_ + offset;
    const float* pitch = pitch_ + offset;
    float* out = out_ + offset;
    float a = a_;
    float y = y_;
    for (int i = 0; i < count; ++i) {
        if constexpr (PitchRuns) {
            a = CoefficientFor(pitch[i]);
        }
        const float x = in[i];
        y = Flushed(x + a * (y - x));
        out[i] = HighPass ? x - y : y;
    }
    y_ = y;
}

void ug_filter_1pole::ClearNonFinite() noexcept {
    if (!std::isfinite(y_)) {
        y_ = 0.0f;
    }
}

bool ug_filter_1pole::Settle(float input) noexcept {
    // Written as a negated "less than" so that a NaN distance also refuses to settle.
    if (!(std::fabs(input - y_) < kSettleDistance)) {
        return false;
    }
    y_ = input;
    // A static input equals the low-pass state, which leaves nothing for the high-pass.
    held_[0] = highPass_ ? 0.0f : input;
    return true;
}
