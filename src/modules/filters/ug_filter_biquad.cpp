#include "modules/filters/ug_filter_biquad.h"

#include <algorithm>
#include <cmath>

#include "modules/filters/FilterCutoff.h"

void ug_filter_biquad::ListInterface(InterfaceObjectArray& list) {
    ListSignalAndPitch(list, "Controls the Filter's 'Cutoff'. 1 Volt per Octave or 1 Volt / kHz switchable");
    ListFourPolePlugs(list, out_, mode_, boost_, false);
}

ug_filter_biquad::Ladder ug_filter_biquad::LadderAt(double f) noexcept {
    const double k = 3.6 * f - 1.6 * f * f - 1.0;
    const double p = (k + 1.0) * 0.5;
    return {k, std::exp((1.0 - p) * 1.386249)};
}

void ug_filter_biquad::Open() {
    scaleTable_ = &FilterCutoff::Obtain(*this, "Moog LP Scale", true, [](int i, double fs) {
        return LadderAt(2.0 * std::min(FilterCutoff::EntryHertz(i), fs * 0.5) / fs).scale;
    });
    kTable_ = &FilterCutoff::Obtain(*this, "Moog LP kp", true, [](int i, double fs) {
        return LadderAt(2.0 * std::min(FilterCutoff::EntryHertz(i), fs * 0.5) / fs).k;
    });
    ug_filter_base::Open();
}

ug_filter_biquad::Tuning ug_filter_biquad::TuningFor(float pitch, float resonance) const noexcept {
    // The table read is the usual case and stays in the caller's loop; the exact formula,
    // with its exponential, is called out of it.
    if (FilterCutoff::ReadsTable(pitch, freqScale_)) {
        return Tuned(kTable_->InterpolatedValue(pitch), scaleTable_->InterpolatedValue(pitch), resonance);
    }
    return ExactTuning(pitch, resonance);
}

ug_filter_biquad::Tuning ug_filter_biquad::ExactTuning(float pitch, float resonance) const noexcept {
    const double hertz = std::min(FilterCutoff::Hertz(pitch, freqScale_), 0.495 * rate_);
    const Ladder ladder = LadderAt(2.0 * hertz / rate_);
    return Tuned(static_cast<float>(ladder.k), static_cast<float>(ladder.scale), resonance);
}

void ug_filter_biquad::UpdateCoefficients() noexcept {
    tuning_ = TuningFor(plug(kPitch)->GetValue(), plug(kResonance)->GetValue());
}

void ug_filter_biquad::SelectRoutine() noexcept {
    SetProcess(Runs(kPitch) ? &ug_filter_biquad::Run<true> : &ug_filter_biquad::Run<false>);
}

template <bool PitchRuns>
void ug_filter_biquad::Run(int offset, int count) noexcept {
    const float* in = signal_ + offset;
    const float* pitch = pitch_ + offset;
    const float* resonance = resonance_ + offset;
    float* out = out_ + offset;
    Tuning t = tuning_;
    float y1 = y1_, y2 = y2_, y3 = y3_, y4 = y4_;
    float previousInput = previousInput_;
    for (int i = 0; i < count; ++i) {
        if constexpr (PitchRuns) {
            t = TuningFor(pitch[i], resonance[i]);
        }
        const float input = in[i] - t.r * y4;
        const float n1 = t.p * (input + previousInput) - t.k * y1;
        const float n2 = t.p * (n1 + y1) - t.k * y2;
        const float n3 = t.p * (n2 + y2) - t.k * y3;
        const float n4 = t.p * (n3 + y3) - t.k * y4;
        previousInput = input;
        y1 = n1;
        y2 = n2;
        y3 = n3;
        y4 = Flushed(n4 - n4 * n4 * n4 * (1.0f / 6.0f));
        out[i] = y4;
    }
    // The output is flushed sample by sample; the inner stages decay with it, and flushing
    // them once a stretch keeps them out of denormals without lengthening the loop's chain.
    y1_ = Flushed(y1), y2_ = Flushed(y2), y3_ = Flushed(y3), y4_ = y4;
    previousInput_ = Flushed(previousInput);
}

void ug_filter_biquad::ClearNonFinite() noexcept {
    if (!std::isfinite(y1_ + y2_ + y3_ + y4_ + previousInput_)) {
        y1_ = y2_ = y3_ = y4_ = previousInput_ = 0.0f;
    }
}

bool ug_filter_biquad::Settle(float input) noexcept {
    if (!(std::fabs(y2_ - y1_) + std::fabs(y3_ - y2_) < kSettleDistance)) {
        return false;
    }
    y4_ = input;
    held_[0] = input;
    return true;
}
