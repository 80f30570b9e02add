/*
 * Rectifies the input and smooths it with one coefficient for rising and another for falling.
 * level_ is the follower's memory; both routines load it at the start and store it at the end, so
 * switching between them causes no jump. OnPlugStateChange selects the routine from the states of
 * the two rate plugs.
 */
#include "modules/logic/ug_peak_det.h"

#include <algorithm>
#include <cmath>

namespace {

/// One step of the follower towards the magnitude `a` with coefficient `k`.
inline float Follow(float level, float a, float k) noexcept {
    // `k` is the share of the distance that remains: from level 0 towards 1 with k = 0.75 the
    // level goes to 0.25, then 0.4375.
    level = a + (level - a) * k;
    // A decaying level would end in denormals, which are slow on some processors: adding and
    // taking away a tiny constant flushes them to zero.
    constexpr float kFlush = 1e-18f;
    return (level + kFlush) - kFlush;
}

} // namespace

void ug_peak_det::ListInterface(InterfaceObjectArray& list) {
    list.Add(in_, "Signal in", DR_IN, "0", "", IO_POLYPHONIC_INPUT, "Input signal");
    list.Add(attack_, "Attack", DR_IN, "8", "", IO_POLYPHONIC_INPUT,
             "Rate at which current_level rises to track input level");
    list.Add(decay_, "Decay", DR_IN, "7", "", IO_POLYPHONIC_INPUT,
             "Rate at which current_level falls to track input level");
    list.Add(out_, "Signal Out", DR_OUT, "0", "", 0, "current_level Signal");
}

void ug_peak_det::Open() {
    ug_base::Open();
    SetProcess(&ug_peak_det::ProcessStaticRates);
    plug(3)->TransmitState(clock, ST_RUN);
}

void ug_peak_det::OnPlugStateChange(std::uint32_t, connector*, state_type) noexcept {
    // One running rate is enough to read both from their buffers.
    if (plug(1)->state == ST_RUN || plug(2)->state == ST_RUN) {
        SetProcess(&ug_peak_det::ProcessRunningRates);
    } else {
        attackCoefficient_ = Coefficient(plug(1)->GetValue());
        decayCoefficient_ = Coefficient(plug(2)->GetValue());
        SetProcess(&ug_peak_det::ProcessStaticRates);
    }
}

float ug_peak_det::Coefficient(float rate) const noexcept {
    // 8 V is a buffer value of 0.8, so at 48 kHz the time constant is 384 samples and the result
    // about 0.9974. The floor of 0.001 keeps a zero or negative rate from dividing by zero or
    // giving a growing level.
    return std::exp(-100.0f / (std::max(rate, 0.001f) * SampleRate()));
}

void ug_peak_det::ProcessStaticRates(int offset, int count) noexcept {
    const float attack = attackCoefficient_;
    const float decay = decayCoefficient_;
    float level = level_;
    for (int i = offset; i < offset + count; ++i) {
        const float a = std::fabs(in_[i]);
        level = Follow(level, a, a > level ? attack : decay);
        out_[i] = level;
    }
    level_ = level;
}

void ug_peak_det::ProcessRunningRates(int offset, int count) noexcept {
    float level = level_;
    for (int i = offset; i < offset + count; ++i) {
        const float a = std::fabs(in_[i]);
        // The exponential is computed once per sample, for the chosen rate only.
        level = Follow(level, a, Coefficient(a > level ? attack_[i] : decay_[i]));
        out_[i] = level;
    }
    level_ = level;
}
