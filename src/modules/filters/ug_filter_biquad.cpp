/*
 * Runs a four-stage resonant low-pass, one filter at a time or several clones side by side. Open
 * fetches two tables over pitch, one for the pole coefficient and one for the feedback scale; the
 * tuning read from them, or computed exactly where they do not apply, drives Stages::Step for each
 * sample. With a static pitch the loops use the tuning stored by UpdateCoefficients; with a
 * running pitch they retune at each sample. Both loops start from stages_ and write it back
 * through Keep, so a filter can change between them from one stretch to the next.
 */
#include "modules/filters/ug_filter_biquad.h"

#include <algorithm>
#include <cmath>

#include "modules/filters/FilterCutoff.h"

void ug_filter_biquad::ListInterface(InterfaceObjectArray& list) {
    ListSignalAndPitch(list, "Controls the Filter's 'Cutoff'. 1 Volt per Octave or 1 Volt / kHz switchable");
    ListFourPolePlugs(list, out_, mode_, boost_, false);
}

// Over f = 0 to 1, k rises from -1 to 1 and p from 0 to 1, while the scale falls from about 4 to
// 1. For example f = 0.5 gives k = 1.8 - 0.4 - 1 = 0.4, p = 0.7 and a scale of exp(0.3 *
// 1.386249), about 1.52. Because 2p = k + 1, each stage passes a steady level with a gain of 1.
ug_filter_biquad::Ladder ug_filter_biquad::LadderAt(double f) noexcept {
    const double k = 3.6 * f - 1.6 * f * f - 1.0;
    const double p = (k + 1.0) * 0.5;
    return {k, std::exp((1.0 - p) * 1.386249)};
}

void ug_filter_biquad::Open() {
    // Entries above half the sample rate are held there, which keeps f at 1 or less; just past 1,
    // k would exceed 1 and a stage would no longer decay. TuningFor reads through both table
    // pointers, so they are set before the base class opens.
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
    // The limit keeps f at 0.99 or less, so k stays below about 0.996 and each stage's pole inside
    // the unit circle. At 48000 Hz it is 23760 Hz.
    const double hertz = std::min(FilterCutoff::Hertz(pitch, freqScale_), 0.495 * rate_);
    const Ladder ladder = LadderAt(2.0 * hertz / rate_);
    return Tuned(static_cast<float>(ladder.k), static_cast<float>(ladder.scale), resonance);
}

void ug_filter_biquad::UpdateCoefficients() noexcept {
    tuning_ = TuningFor(plug(kPitch)->GetValue(), plug(kResonance)->GetValue());
}

void ug_filter_biquad::SelectRoutine() noexcept {
    // Only the pitch decides: a resonance running over a static pitch still gets the routine that
    // reads tuning_.
    if (Runs(kPitch)) {
        SetProcess(&ug_filter_biquad::Run<true>, &ug_filter_biquad::RunLanes<true>);
    } else {
        SetProcess(&ug_filter_biquad::Run<false>, &ug_filter_biquad::RunLanes<false>);
    }
}

template <bool PitchRuns>
void ug_filter_biquad::Run(int offset, int count) noexcept {
    const float* in = signal_ + offset;
    const float* pitch = pitch_ + offset;
    const float* resonance = resonance_ + offset;
    float* out = out_ + offset;
    Tuning t = tuning_;
    Stages<float> s = stages_;
    for (int i = 0; i < count; ++i) {
        if constexpr (PitchRuns) {
            t = TuningFor(pitch[i], resonance[i]);
        }
        out[i] = s.Step(in[i], t.k, t.p, t.r);
    }
    Keep(s);
}

template <bool PitchRuns>
void ug_filter_biquad::RunLanes(ug_base* const* units, int unitCount, int offset, int count) noexcept {
    constexpr int kLanes = LaneFloat::kLanes;
    static_assert(ug_base::kMaxLanes <= kLanes, "the engine hands over no more clones than there are lanes");
    ug_filter_biquad* lane[kLanes];
    for (int l = 0; l < kLanes; ++l) {
        // With three clones and four lanes, lane 3 repeats clone 0, so every lane points at a real
        // filter and the gathers need no test.
        lane[l] = static_cast<ug_filter_biquad*>(units[l < unitCount ? l : 0]);
    }
    // Gathers one value of every lane into a register.
    auto across = [&lane](auto value) noexcept {
        return LaneFloat::Gather([&](int l) { return value(*lane[l]); });
    };
    Stages<LaneFloat> s = {across([](const ug_filter_biquad& f) { return f.stages_.y1; }),
                           across([](const ug_filter_biquad& f) { return f.stages_.y2; }),
                           across([](const ug_filter_biquad& f) { return f.stages_.y3; }),
                           across([](const ug_filter_biquad& f) { return f.stages_.y4; }),
                           across([](const ug_filter_biquad& f) { return f.stages_.previousInput; })};
    LaneFloat k = across([](const ug_filter_biquad& f) { return f.tuning_.k; });
    LaneFloat p = across([](const ug_filter_biquad& f) { return f.tuning_.p; });
    LaneFloat r = across([](const ug_filter_biquad& f) { return f.tuning_.r; });
    // Where every lane reads the same tables, a sample whose pitches all read them is tuned
    // in the lanes too; any other sample is tuned lane by lane.
    bool sameTables = true;
    for (int l = 0; l < kLanes; ++l) {
        // The lane path reads both tables through lane 0's pointers, so one clone with other
        // tables, or on the kHz scale, sends the whole group to TuningFor.
        sameTables = sameTables && lane[l]->freqScale_ != FilterCutoff::kKiloHertz &&
                     lane[l]->kTable_ == lane[0]->kTable_ && lane[l]->scaleTable_ == lane[0]->scaleTable_;
    }
    for (int i = offset; i < offset + count; ++i) {
        if constexpr (PitchRuns) {
            const LaneFloat pitch = across([i](const ug_filter_biquad& f) { return f.pitch_[i]; });
            // A single pitch below 0 takes all lanes of this sample down the slower path, where
            // each lane chooses between table and formula for itself.
            if (sameTables && !pitch.AnyBelow(0.0f)) {
                const TuningOf<LaneFloat> t =
                    Tuned(FilterCutoff::InterpolatedValues(*lane[0]->kTable_, pitch),
                          FilterCutoff::InterpolatedValues(*lane[0]->scaleTable_, pitch),
                          across([i](const ug_filter_biquad& f) { return f.resonance_[i]; }));
                k = t.k, p = t.p, r = t.r;
            } else {
                Tuning t[kLanes];
                for (int l = 0; l < kLanes; ++l) {
                    t[l] = lane[l]->TuningFor(lane[l]->pitch_[i], lane[l]->resonance_[i]);
                }
                k = LaneFloat::Gather([&t](int l) { return t[l].k; });
                p = LaneFloat::Gather([&t](int l) { return t[l].p; });
                r = LaneFloat::Gather([&t](int l) { return t[l].r; });
            }
        }
        float y[kLanes];
        s.Step(across([i](const ug_filter_biquad& f) { return f.signal_[i]; }), k, p, r).Store(y);
        // Only real clones are written; the results of repeated lanes are dropped here and again
        // when the state is kept.
        for (int l = 0; l < unitCount; ++l) lane[l]->out_[i] = y[l];
    }
    float y1[kLanes], y2[kLanes], y3[kLanes], y4[kLanes], previousInput[kLanes];
    s.y1.Store(y1), s.y2.Store(y2), s.y3.Store(y3), s.y4.Store(y4), s.previousInput.Store(previousInput);
    for (int l = 0; l < unitCount; ++l) {
        lane[l]->Keep({y1[l], y2[l], y3[l], y4[l], previousInput[l]});
    }
}

void ug_filter_biquad::Keep(const Stages<float>& s) noexcept {
    // y4 needs no flush here because Step has already flushed it.
    stages_ = {Flushed(s.y1), Flushed(s.y2), Flushed(s.y3), s.y4, Flushed(s.previousInput)};
}

void ug_filter_biquad::ClearNonFinite() noexcept {
    const Stages<float>& s = stages_;
    // An infinity or NaN in any term makes the sum non-finite, so one test covers all five. They
    // are cleared together because each stage feeds the next and y4 feeds the first.
    if (!std::isfinite(s.y1 + s.y2 + s.y3 + s.y4 + s.previousInput)) {
        stages_ = {};
    }
}

bool ug_filter_biquad::Settle(float input) noexcept {
    // Written as a negated "less than" so that a NaN in these stages counts as not settled.
    if (!(std::fabs(stages_.y2 - stages_.y1) + std::fabs(stages_.y3 - stages_.y2) < kSettleDistance)) {
        return false;
    }
    stages_.y4 = input;
    held_[0] = input;
    return true;
}
