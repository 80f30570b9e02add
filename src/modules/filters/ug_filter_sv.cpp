/*
 * Runs a two-integrator resonator whose whole state is low_ and band_. Open fetches the tables and
 * picks the set of outputs to write from the plugs that are connected; SelectRoutine combines that
 * set with which controls are running to pick one instance of Run. The pitch gives a frequency
 * coefficient, the resonance gives a damping and an upper limit for that coefficient, and the
 * smaller of coefficient and limit drives the loop.
 */
#include "modules/filters/ug_filter_sv.h"

#include <cmath>

#include "modules/filters/FilterCutoff.h"

void ug_filter_sv::ListInterface(InterfaceObjectArray& list) {
    ListSignalAndPitch(list, "Controls the Filter's 'Cutoff'. 1 Volt per Octave");
    list.Add(resonance_, "Resonance", DR_IN, "5", "", IO_POLYPHONIC_INPUT, "Emphasises the Cutoff frequency");
    list.Add(lowOut_, "Low Pass", DR_OUT, "0");
    list.Add(highOut_, "Hi Pass", DR_OUT, "0");
    list.Add(bandOut_, "Band Pass", DR_OUT, "0");
    list.Add(rejectOut_, "Band Reject", DR_OUT, "0");
    ListFreqScale(list, 0);
}

// Entry 0 gives 0.78, entry 256 gives (1.6384 + 2.304 + 7.8) * 0.1, about 1.17, and entry 511
// about 1.89.
double ug_filter_sv::ResonanceLimit(int entry) noexcept {
    return (0.000025 * entry * entry + 0.009 * entry + 7.8) * 0.1;
}

void ug_filter_sv::Open() {
    cutoffTable_ = &FilterCutoff::AngularTable(*this);
    // The limit depends on the resonance alone, so the sample rate passed to the lambda is
    // ignored.
    limitTable_ = &FilterCutoff::Obtain(*this, "ug_filter_sv Resonance Limit", false,
                                        [](int i, double) { return ResonanceLimit(i); });
    // Band-pass and band-reject need every part of the state; low-pass or high-pass alone
    // need only what leads to them.
    const auto connected = [this](int index) { return !plug(index)->connectors.empty(); };
    if (connected(kBandPass) || connected(kBandReject)) {
        outputs_ = kAll;
    } else if (!connected(kHiPass)) {
        // This also covers a filter with no output connected, which then does the least work.
        outputs_ = kLowOnly;
    } else if (!connected(kLowPass)) {
        outputs_ = kHighOnly;
    } else {
        outputs_ = kAll;
    }
    ug_filter_base::Open();
}

float ug_filter_sv::CutoffFor(float pitch) const noexcept {
    return FilterCutoff::Angular(*cutoffTable_, pitch, freqScale_, rate_);
}

ug_filter_sv::Damping ug_filter_sv::DampingFor(float resonance) const noexcept {
    // A NaN resonance counts as none.
    const float r = resonance > 0.0f ? (resonance < 0.9992f ? resonance : 0.9992f) : 0.0f;
    return {2.0f - 2.0f * r, limitTable_->GetValue(static_cast<int>(512.0f * r))};
}

void ug_filter_sv::UpdateCoefficients() noexcept {
    cutoff_ = CutoffFor(plug(kPitch)->GetValue());
    damping_ = DampingFor(plug(kResonance)->GetValue());
}

void ug_filter_sv::SelectRoutine() noexcept {
    SetProcess(kRoutines[outputs_][Runs(kPitch) ? 1 : 0][Runs(kResonance) ? 1 : 0]);
}

// The inner order is pitch static then running, and within each, resonance static then running, to
// match the indices SelectRoutine uses.
#define QV_SV_ROUTINES(outputs)                                                                  \
    {                                                                                            \
        {&ug_filter_sv::Run<outputs, false, false>, &ug_filter_sv::Run<outputs, false, true>},   \
            {&ug_filter_sv::Run<outputs, true, false>, &ug_filter_sv::Run<outputs, true, true>}  \
    }

// The rows must follow the order of the Outputs enumerators, since outputs_ is the first index.
const ug_filter_sv::Routine ug_filter_sv::kRoutines[kOutputSets][2][2] = {
    QV_SV_ROUTINES(kLowOnly), QV_SV_ROUTINES(kHighOnly), QV_SV_ROUTINES(kAll)};

#undef QV_SV_ROUTINES

template <ug_filter_sv::Outputs O, bool PitchRuns, bool ResonanceRuns>
void ug_filter_sv::Run(int offset, int count) noexcept {
    const float* in = signal_ + offset;
    const float* pitch = pitch_ + offset;
    const float* resonance = resonance_ + offset;
    float* lowOut = lowOut_ + offset;
    float* highOut = highOut_ + offset;
    float* bandOut = bandOut_ + offset;
    float* rejectOut = rejectOut_ + offset;
    float cutoff = cutoff_;
    Damping damping = damping_;
    // A NaN cutoff fails the comparison and takes the limit.
    float f = cutoff < damping.limit ? cutoff : damping.limit;
    float low = low_;
    float band = band_;
    for (int i = 0; i < count; ++i) {
        if constexpr (PitchRuns) {
            cutoff = CutoffFor(pitch[i]);
        }
        if constexpr (ResonanceRuns) {
            damping = DampingFor(resonance[i]);
        }
        if constexpr (PitchRuns || ResonanceRuns) {
            f = cutoff < damping.limit ? cutoff : damping.limit;
        }
        // The order matters: low moves with the previous band, high uses the new low, and band
        // uses the new high. From rest with f = 0.5, q = 1 and an input of 1, the first sample
        // gives low 0, high 1, band 0.5; the second gives low 0.25, high 0.25, band 0.625.
        low += f * band;
        const float high = in[i] - damping.q * band - low;
        band = Flushed(band + f * high);
        if constexpr (O != kHighOnly) {
            lowOut[i] = low;
        }
        if constexpr (O != kLowOnly) {
            highOut[i] = high;
        }
        if constexpr (O == kAll) {
            bandOut[i] = band;
            rejectOut[i] = high + low;
        }
    }
    // Once band has been flushed to 0, low no longer moves: a denormal left in it would stay
    // for good, so it is flushed once a stretch.
    low_ = Flushed(low);
    band_ = band;
}

void ug_filter_sv::ClearNonFinite() noexcept {
    if (!std::isfinite(low_)) {
        low_ = 0.0f;
    }
    if (!std::isfinite(band_)) {
        band_ = 0.0f;
    }
}

bool ug_filter_sv::Settle(float input) noexcept {
    // At rest on a steady input low equals the input and band and high are 0, so band-reject,
    // their sum high + low, equals the input too. A NaN fails the test and leaves the filter
    // running.
    if (!(std::fabs(low_ - input) + std::fabs(band_) < kSettleDistance)) {
        return false;
    }
    low_ = input;
    band_ = 0.0f;
    held_[0] = input; // Low Pass
    held_[1] = 0.0f;  // Hi Pass
    held_[2] = 0.0f;  // Band Pass
    held_[3] = input; // Band Reject
    return true;
}
