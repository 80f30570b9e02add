/*
 * Generates a sine by adding a fixed phase step per sample, starting in Open, which announces the
 * output as running since no input exists to do so.
 */
#include "modules/mixing/ug_test_tone.h"

#include <cmath>


namespace {
constexpr float kTwoPi = 6.2831855f;
}

void ug_test_tone::ListInterface(InterfaceObjectArray& list) {
    list.Add(out_, "Signal Out", DR_OUT, "0", "", 0, "Output Signal");
}

void ug_test_tone::Open() {
    ug_base::Open();
    phase_ = 0.0f;
    // Radians per sample: about 0.1425 at 44100 Hz.
    increment_ = 1000.0f * kTwoPi / SampleRate();
    SetProcess(&ug_test_tone::ProcessRunning);
    plug(0)->TransmitState(clock, ST_RUN);
}

void ug_test_tone::ProcessRunning(int offset, int count) noexcept {
    // The phase runs on from stretch to stretch, so every sample is computed exactly once.
    float* out = out_ + offset;
    float phase = phase_;
    for (int i = 0; i < count; ++i) {
        phase += increment_;
        out[i] = 0.5f * std::sin(phase);
        // Keeps the phase small, so float precision does not fade as the tone plays on.
        if (phase > kTwoPi) {
            phase -= kTwoPi;
        }
    }
    phase_ = phase;
}
