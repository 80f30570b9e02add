/*
 * Splits one input over two outputs, each with its own gain: the fade law's weight for that side
 * times the volume's decibel gain. Open obtains the tables, and OnPlugStateChange selects the
 * law's table and then a routine. If pan and volume are both static, the two gains are computed
 * there and kept in leftGain_ and rightGain_; otherwise ProcessRunning computes them per sample.
 * The law functions also serve the cross-fader.
 */
#include "modules/mixing/ug_pan.h"

#include <algorithm>

#include "modules/mixing/GainCurves.h"
#include "engine/core/SampleSpan.h"

// The other methods address plugs by their place in this list. Volume comes after the outputs, so
// it is plug 4 and the outputs are 2 and 3.
void ug_pan::ListInterface(InterfaceObjectArray& list) {
    list.Add(in_, "Input", DR_IN, "0", "", IO_NOT_POLYPHONIC, "Audio signal input");
    list.Add(pan_, "Pan", DR_IN, "0", "5,-5,5,-5", IO_POLYPHONIC_INPUT, "-5V = Left, +5V = Right");
    list.Add(left_, "Left Out", DR_OUT, "5");
    list.Add(right_, "Right Out", DR_OUT, "5");
    list.Add(volume_, "Volume", DR_IN, "8", "", IO_POLYPHONIC_INPUT,
             "Controls the Volume of the input signal. 10 V = original volume, 0 V = silence");
    list.Add(fadeLaw_, "Fade Law", DR_PARAMETER, "1", kLawChoices, 0, kLawHint);
}

// Both curves are obtained up front, so a later change of law only moves a pointer.
void ug_pan::ObtainLawTables() {
    equalPowerLaw_ = &GainCurves::Obtain(*this, GainCurves::SinEqualPower);
    sqrRootLaw_ = &GainCurves::Obtain(*this, GainCurves::EqualPower);
    SelectLaw();
}

// Equal Intensity gets the Equal Power table here too, but leaves it unread, since Weight<true>
// returns the share itself.
void ug_pan::SelectLaw() noexcept {
    // A law this version does not know (from a patch) plays as the default, Equal Power.
    lawTable_ = fadeLaw_ == SqrRoot ? sqrRootLaw_ : equalPowerLaw_;
}

float ug_pan::Weight(float share) const noexcept {
    return fadeLaw_ == EqualIntensity ? Weight<true>(share) : Weight<false>(share);
}

void ug_pan::Open() {
    ObtainLawTables();
    decibelTable_ = &GainCurves::Obtain(*this, GainCurves::Decibel);
    ug_base::Open();
    SetProcess(&ug_pan::ProcessStatic);
}

void ug_pan::OnPlugStateChange(std::uint32_t time, connector*, state_type) noexcept {
    SelectLaw();
    const state_type input = plug(0)->state;
    const state_type pan = plug(1)->state;
    const state_type volume = plug(4)->state;
    // Either control running means the gains can differ at each sample, whether or not the input
    // is static.
    if (pan == ST_RUN || volume == ST_RUN) {
        if (fadeLaw_ == EqualIntensity) {
            SetProcess(&ug_pan::ProcessRunning<true>);
        } else {
            SetProcess(&ug_pan::ProcessRunning<false>);
        }
    } else {
        // Pan at 2.5 V is 0.25, so a = 0.25: under Equal Intensity the left side gets 0.25 of the
        // volume gain and the right side 0.75.
        const float a = Position(plug(1)->GetValue());
        const float gain =
            GainCurves::Tabulated<GainCurves::DecibelGain>(*decibelTable_, plug(4)->GetValue());
        leftGain_ = Weight(a) * gain;
        rightGain_ = Weight(1.0f - a) * gain;
        if (input == ST_RUN) {
            SetProcess(&ug_pan::ProcessStaticGains);
        } else {
            SetProcess(&ug_pan::ProcessStatic);
            ResetStaticCountdown();
        }
    }
    const state_type out = std::max({ST_ONE_OFF, input, pan, volume});
    plug(2)->TransmitState(time, out);
    plug(3)->TransmitState(time, out);
}

// A unit per voice pays off only if the input and at least one control differ between voices.
bool ug_pan::HasPolyphonicInput() const noexcept {
    const auto perVoice = [this](int i) { return (plug(i)->flags & UPF_FROM_NOTE_SOURCE) != 0; };
    return perVoice(0) && (perVoice(1) || perVoice(4));
}

void ug_pan::ProcessStatic(int offset, int count) noexcept {
    const float x = in_[offset];
    FillSpan(left_ + offset, count, x * leftGain_);
    FillSpan(right_ + offset, count, x * rightGain_);
    CountDownToSleep(*this, count);
}

void ug_pan::ProcessStaticGains(int offset, int count) noexcept {
    const float left = leftGain_;
    const float right = rightGain_;
    MapSpan(left_ + offset, count, [left](float x) { return x * left; }, in_ + offset);
    MapSpan(right_ + offset, count, [right](float x) { return x * right; }, in_ + offset);
}

// Weight and gain are multiplied together before the sample, in the same order as for leftGain_
// and rightGain_, so a control that stops moving keeps the level it had.
template <bool Linear>
void ug_pan::ProcessRunning(int offset, int count) noexcept {
    const ULookup& decibels = *decibelTable_;
    const float* in = in_ + offset;
    const float* pan = pan_ + offset;
    const float* volume = volume_ + offset;
    float* left = left_ + offset;
    float* right = right_ + offset;
    for (int i = 0; i < count; ++i) {
        const float a = Position(pan[i]);
        const float gain = GainCurves::Tabulated<GainCurves::DecibelGain>(decibels, volume[i]);
        left[i] = in[i] * (Weight<Linear>(a) * gain);
        right[i] = in[i] * (Weight<Linear>(1.0f - a) * gain);
    }
}
