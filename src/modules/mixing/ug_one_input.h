#pragma once
// The one-input modules ("Rectifier", "Inverter", "Floor", "Ceil", "Denormal Cleaner", "Denormal
// Detector") on one shared template that applies a function per sample.

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/core/ug_base.h"
#include "engine/core/SampleSpan.h"

/// The one-input family: a per-sample function of the input, whose state the output follows.
/// While the input is static its one value is mapped once per stretch until the unit may sleep.
template <class Derived>
class ug_one_input : public ug_base {
public:
    ug_base* Create() override { return new Derived; }

    void ListInterface(InterfaceObjectArray& list) override {
        list.Add(in_, "Signal in", DR_IN, "0", "", IO_POLYPHONIC_INPUT);
        list.Add(out_, "Signal Out", DR_OUT);
    }

    void Open() override {
        ug_base::Open();
        SetProcess(&ug_one_input::ProcessStatic);
    }

    void OnPlugStateChange(std::uint32_t time, connector*, state_type newState) noexcept override {
        if (newState == ST_RUN) {
            SetProcess(&ug_one_input::ProcessRunning);
        } else {
            SetProcess(&ug_one_input::ProcessStatic);
            ResetStaticCountdown();
        }
        plug(1)->TransmitState(time, newState);
    }

private:
    void ProcessRunning(int offset, int count) noexcept {
        MapSpan(out_ + offset, count, Derived::Apply, in_ + offset);
    }
    /// The input holds one value: the function is computed once for the stretch.
    void ProcessStatic(int offset, int count) noexcept {
        FillSpan(out_ + offset, count, Derived::Apply(in_[offset]));
        CountDownToSleep(*this, count);
    }

    float* in_ = nullptr;
    float* out_ = nullptr;
};

/// Full-wave rectification: envelope followers and octave effects start from it.
class ug_rectifier final : public ug_one_input<ug_rectifier> {
public:
    static float Apply(float x) noexcept { return std::fabs(x); }
};

/// Turns a signal or a control upside down (a falling control from a rising one).
class ug_inverter final : public ug_one_input<ug_inverter> {
public:
    static float Apply(float x) noexcept { return -x; }
};

/// Steps a control down to whole volts, which at one volt per octave are whole octaves.
class ug_math_floor final : public ug_one_input<ug_math_floor> {
public:
    static float Apply(float x) noexcept { return 0.1f * std::floor(10.0f * x); }
};

/// Steps a control up to whole volts.
class ug_math_ceil final : public ug_one_input<ug_math_ceil> {
public:
    static float Apply(float x) noexcept { return 0.1f * std::ceil(10.0f * x); }
};

/// Denormals are numbers too small to matter that make some processors many times slower;
/// this stops them before a feedback path or a slow filter.
class ug_denormal_stop final : public ug_one_input<ug_denormal_stop> {
public:
    static float Apply(float x) noexcept {
        return (std::bit_cast<std::uint32_t>(x) & 0x7F800000u) == 0 ? 0.0f : x;
    }
};

/// Shows where denormals occur (a debugging aid for patches that run slowly).
class ug_denormal_detect final : public ug_one_input<ug_denormal_detect> {
public:
    static float Apply(float x) noexcept {
        // Exponent field zero and fraction non-zero: magnitude bits 1 .. 0x7FFFFF.
        const std::uint32_t magnitude = std::bit_cast<std::uint32_t>(x) & 0x7FFFFFFFu;
        return magnitude - 1u < 0x7FFFFFu ? 5.0f : 0.0f;
    }
};
