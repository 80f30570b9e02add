/*
 * Scales a signal by a gain that one of three response curves derives from the volume.
 * OnPlugStateChange brings the table in line with the curve, computes the gain for the present
 * volume and picks a routine by what is running. It also detects silence, so that the output can
 * go static while an input still runs. Open must have obtained both tables before a curve is read.
 */
#include "modules/mixing/ug_vca.h"

#include <algorithm>

#include "engine/core/SampleSpan.h"

void ug_vca::ListInterface(InterfaceObjectArray& list) {
    list.Add(signal_, "Signal", DR_IN, "0", "", IO_NOT_POLYPHONIC,
             "The 2 inputs are Multiplied (Ring Modulated). Then 'normalised' eg 5V multiplied by "
             "2 V = 1V, (5 * 2 ) / 10 ");
    list.Add(volume_, "Volume", DR_IN, "8", "", IO_POLYPHONIC_INPUT);
    list.Add(out_, "Output", DR_OUT, "0");
    list.Add(curve_, "Response Curve", DR_PARAMETER, "1", "Decibel,Exponential,Linear", 0,
             "In db mode: 10V to 2V gives 0 to -40db, 2V to 0v gives -40db to -70db (silence)");
}

void ug_vca::Open() {
    decibelTable_ = &GainCurves::Obtain(*this, GainCurves::Decibel);
    exponentialTable_ = &GainCurves::Obtain(*this, GainCurves::TruncatedExponential);
    // Linear gets the exponential table here, which it never reads.
    table_ = curve_ == Decibel ? decibelTable_ : exponentialTable_;
    ug_base::Open();
    SetProcess(&ug_vca::ProcessStatic);
}

// Linear takes the volume itself as the gain, so 5 V halves the signal; below 0 it gives 0, which
// keeps a negative volume from inverting the signal.
float ug_vca::Gain(float volume) const noexcept {
    switch (curve_) {
    case Linear:
        return std::max(volume, 0.0f);
    case Decibel:
        return GainCurves::Tabulated<GainCurves::DecibelGain>(*table_, volume);
    default:
        return GainCurves::Tabulated<GainCurves::ExponentialGain>(*table_, volume);
    }
}

void ug_vca::OnPlugStateChange(std::uint32_t time, connector*, state_type) noexcept {
    // Linear reads no table; the last one chosen stays selected. A choice this version does
    // not know (from a patch) plays as the default, Exponential.
    if (curve_ != Linear) {
        table_ = curve_ == Decibel ? decibelTable_ : exponentialTable_;
    }
    const bool signalStatic = plug(0)->state < ST_RUN;
    const bool volumeStatic = plug(1)->state < ST_RUN;
    const float volume = plug(1)->GetValue();
    staticGain_ = Gain(volume);

    state_type out = std::max({ST_ONE_OFF, plug(0)->state, plug(1)->state});
    // A static zero signal gives zero at any gain, so the output is static even if the volume
    // runs. ProcessStatic then uses a staticGain_ that may be out of date, which does not matter
    // as the product stays 0.
    if (signalStatic && plug(0)->GetValue() == 0.0f) {
        out = ST_ONE_OFF;
    }
    // A gain that is zero (or the decibel law's floor) silences a running signal: one static
    // value instead of a stream of products.
    const bool silent = volumeStatic && (curve_ == Linear ? volume == 0.0f : volume <= 0.0f);
    if (silent || out < ST_RUN) {
        // Replaces the ST_RUN that a running signal would otherwise have given the output.
        out = ST_ONE_OFF;
        SetProcess(&ug_vca::ProcessStatic);
        ResetStaticCountdown();
    } else if (volumeStatic) {
        // Only the signal can be running here, as a static signal with a static volume was handled
        // above.
        SetProcess(&ug_vca::ProcessStaticGain);
    } else if (curve_ == Linear) {
        SetProcess(&ug_vca::ProcessLinear);
    } else if (curve_ == Decibel) {
        SetProcess(&ug_vca::ProcessCurve<GainCurves::DecibelGain>);
    } else {
        SetProcess(&ug_vca::ProcessCurve<GainCurves::ExponentialGain>);
    }
    plug(2)->TransmitState(time, out);
}

// The gain is applied per voice only if signal and volume both come from the voices.
bool ug_vca::HasPolyphonicInput() const noexcept {
    return (plug(0)->flags & UPF_FROM_NOTE_SOURCE) && (plug(1)->flags & UPF_FROM_NOTE_SOURCE);
}

void ug_vca::ProcessStatic(int offset, int count) noexcept {
    FillSpan(out_ + offset, count, signal_[offset] * staticGain_);
    CountDownToSleep(*this, count);
}

void ug_vca::ProcessStaticGain(int offset, int count) noexcept {
    const float gain = staticGain_;
    MapSpan(out_ + offset, count, [gain](float x) { return x * gain; }, signal_ + offset);
}

// Clamps at 0 just as Gain does, so the level agrees whether the volume is static or running.
void ug_vca::ProcessLinear(int offset, int count) noexcept {
    MapSpan(out_ + offset, count, [](float x, float v) { return x * std::max(v, 0.0f); },
            signal_ + offset, volume_ + offset);
}

template <double (*Exact)(double) noexcept>
void ug_vca::ProcessCurve(int offset, int count) noexcept {
    // The table must belong to the same law as Exact. OnPlugStateChange ensures this by choosing
    // both from curve_ in one call.
    const ULookup& table = *table_;
    const float* signal = signal_ + offset;
    const float* volume = volume_ + offset;
    float* out = out_ + offset;
    for (int i = 0; i < count; ++i) {
        out[i] = GainCurves::Tabulated<Exact>(table, volume[i]) * signal[i];
    }
}
