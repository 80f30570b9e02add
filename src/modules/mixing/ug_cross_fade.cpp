/*
 * Blends two inputs by weights taken from the fade law inherited from ug_pan. While Mix is static,
 * OnPlugStateChange works out both weights once and the static routines reuse them; while it runs,
 * ProcessRunning derives them anew for each sample. The law tables must be obtained before a
 * weight is read from a curve.
 */
#include "modules/mixing/ug_cross_fade.h"

#include <algorithm>

#include "engine/core/SampleSpan.h"

void ug_cross_fade::ListInterface(InterfaceObjectArray& list) {
    list.Add(a_, "Input A", DR_IN, "0", "", IO_NOT_POLYPHONIC);
    list.Add(b_, "Input B", DR_IN, "0", "", IO_NOT_POLYPHONIC);
    list.Add(mix_, "Mix", DR_IN, "0", "5,-5,5,-5", IO_POLYPHONIC_INPUT,
             "Varies the mix from +5V - Input A, to -5V - Input B");
    list.Add(out_, "Signal Out", DR_OUT, "5");
    list.Add(fadeLaw_, "Fade Law", DR_PARAMETER, "1", kLawChoices, 0, kLawHint);
}

void ug_cross_fade::Open() {
    ObtainLawTables();
    ug_base::Open();
    SetProcess(&ug_cross_fade::ProcessStatic);
}

void ug_cross_fade::OnPlugStateChange(std::uint32_t time, connector*, state_type) noexcept {
    // The law may have changed since the last call, so its table is chosen before Weight reads it
    // below.
    SelectLaw();
    const state_type inputs = std::max(plug(0)->state, plug(1)->state);
    state_type out = std::max(ST_ONE_OFF, inputs);
    if (plug(2)->state == ST_RUN) {
        // A moving Mix makes the output run even when both inputs are static.
        out = ST_RUN;
        if (fadeLaw_ == EqualIntensity) {
            SetProcess(&ug_cross_fade::ProcessRunning<true>);
        } else {
            SetProcess(&ug_cross_fade::ProcessRunning<false>);
        }
    } else {
        // Position falls as the control rises, so m is the share of Input B. Mix at 2.5 V is 0.25
        // and gives m = 0.25: under Equal Intensity, A weighs 0.75 and B 0.25.
        const float m = Position(plug(2)->GetValue());
        weightA_ = Weight(1.0f - m);
        weightB_ = Weight(m);
        if (inputs == ST_RUN) {
            SetProcess(&ug_cross_fade::ProcessStaticWeights);
        } else {
            SetProcess(&ug_cross_fade::ProcessStatic);
            ResetStaticCountdown();
        }
    }
    plug(3)->TransmitState(time, out);
}

bool ug_cross_fade::HasPolyphonicInput() const noexcept {
    // As for the panner, the control decides: a per-voice mix of a per-voice input stays per
    // voice, while a shared mix is applied once, to the voices' sum.
    const auto perVoice = [this](int i) { return (plug(i)->flags & UPF_FROM_NOTE_SOURCE) != 0; };
    return perVoice(2) && (perVoice(0) || perVoice(1));
}

void ug_cross_fade::ProcessStatic(int offset, int count) noexcept {
    FillSpan(out_ + offset, count, weightA_ * a_[offset] + weightB_ * b_[offset]);
    CountDownToSleep(*this, count);
}

void ug_cross_fade::ProcessStaticWeights(int offset, int count) noexcept {
    const float wa = weightA_;
    const float wb = weightB_;
    MapSpan(out_ + offset, count, [wa, wb](float a, float b) { return wa * a + wb * b; },
            a_ + offset, b_ + offset);
}

// The law is a template argument, so it is tested once when the routine is chosen and not at every
// sample.
template <bool Linear>
void ug_cross_fade::ProcessRunning(int offset, int count) noexcept {
    MapSpan(
        out_ + offset, count,
        [this](float a, float b, float mix) {
            const float m = Position(mix);
            return Weight<Linear>(1.0f - m) * a + Weight<Linear>(m) * b;
        },
        a_ + offset, b_ + offset, mix_ + offset);
}
