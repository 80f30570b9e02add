#pragma once
// The two-input arithmetic modules ("Multiply", "Divide", "Subtract", "Level Adj", "Ring
// Modulator", "Quantiser") on one shared template of state rules and routines.

#include <algorithm>
#include <cmath>

#include "engine/core/ug_base.h"
#include "engine/core/SampleSpan.h"

/// How a member of the two-input family presents its plugs: 0 and 1 are the inputs, 2 the
/// output.
struct MathPlugList {
    const char* input1;
    const char* default1;
    int flags1;
    const char* hint1;
    const char* input2;
    const char* default2;
    int flags2;
    const char* hint2;
    const char* output;
    const char* outputDefault;
    /// A static 0 on either input makes the output a static 0, whatever the other does.
    bool zeroDominant;
};

/// The two-input arithmetic family: one state rule and one routine per combination of running
/// and static inputs, around the member's per-sample operation. A static input is read once per
/// stretch, so the compiler vectorises the loop over the running one.
template <class Derived>
class ug_math_base : public ug_base {
public:
    ug_base* Create() override { return new Derived; }

    void ListInterface(InterfaceObjectArray& list) override {
        const MathPlugList& p = Derived::kPlugs;
        list.Add(in1_, p.input1, DR_IN, p.default1, "", p.flags1, p.hint1);
        list.Add(in2_, p.input2, DR_IN, p.default2, "", p.flags2, p.hint2);
        list.Add(out_, p.output, DR_OUT, p.outputDefault);
    }

    void Open() override {
        ug_base::Open();
        SetProcess(&ug_math_base::ProcessStatic);
    }

    void OnPlugStateChange(std::uint32_t time, connector*, state_type) noexcept override {
        const bool static1 = plug(0)->state < ST_RUN;
        const bool static2 = plug(1)->state < ST_RUN;
        state_type out = std::max({ST_ONE_OFF, plug(0)->state, plug(1)->state});
        if (Derived::kPlugs.zeroDominant && ((static1 && plug(0)->GetValue() == 0.0f) ||
                                             (static2 && plug(1)->GetValue() == 0.0f))) {
            out = ST_ONE_OFF;
        }
        if (out < ST_RUN) {
            SetProcess(&ug_math_base::ProcessStatic);
            ResetStaticCountdown();
        } else if (static1) {
            SetProcess(&ug_math_base::ProcessInput1Static);
        } else if (static2) {
            SetProcess(&ug_math_base::ProcessInput2Static);
        } else {
            SetProcess(&ug_math_base::ProcessRunning);
        }
        plug(2)->TransmitState(time, out);
    }

    /// A unit per voice only when both inputs come from the voices; with one shared input the
    /// operation is applied once, to the voices' sum.
    bool HasPolyphonicInput() const noexcept override {
        return (plug(0)->flags & UPF_FROM_NOTE_SOURCE) && (plug(1)->flags & UPF_FROM_NOTE_SOURCE);
    }

private:
    void ProcessStatic(int offset, int count) noexcept {
        FillSpan(out_ + offset, count, Derived::Apply(in1_[offset], in2_[offset]));
        CountDownToSleep(*this, count);
    }
    void ProcessInput1Static(int offset, int count) noexcept {
        const float x = in1_[offset];
        MapSpan(out_ + offset, count, [x](float y) { return Derived::Apply(x, y); }, in2_ + offset);
    }
    void ProcessInput2Static(int offset, int count) noexcept {
        const float y = in2_[offset];
        MapSpan(out_ + offset, count, [y](float x) { return Derived::Apply(x, y); }, in1_ + offset);
    }
    void ProcessRunning(int offset, int count) noexcept {
        MapSpan(out_ + offset, count, Derived::Apply, in1_ + offset, in2_ + offset);
    }

    float* in1_ = nullptr;
    float* in2_ = nullptr;
    float* out_ = nullptr;
};

/// Multiplies as voltages do: 5 V times 2 V is 10 V.
class ug_math_mult final : public ug_math_base<ug_math_mult> {
public:
    static constexpr MathPlugList kPlugs{
        "Input 1", "8", IO_NOT_POLYPHONIC, "The 2 inputs are Multiplied",
        "Input 2", "8", IO_POLYPHONIC_INPUT, "", "Output", "0", true};
    static float Apply(float x, float y) noexcept { return 10.0f * x * y; }
};

/// Divides as voltages do: 10 V over 2 V is 5 V. Division by 0 gives what the processor gives.
class ug_math_div final : public ug_math_base<ug_math_div> {
public:
    static constexpr MathPlugList kPlugs{
        "Input 1", "8", IO_NOT_POLYPHONIC, "Input 1 is Divided by Input 2",
        "Input 2", "8", IO_POLYPHONIC_INPUT, "", "Output", "0", false};
    static float Apply(float x, float y) noexcept { return x / y * 0.1f; }
};

/// The difference of two signals or controls (an offset taken away, a balance of two levels).
class ug_math_sub final : public ug_math_base<ug_math_sub> {
public:
    static constexpr MathPlugList kPlugs{
        "Input 1", "8", IO_POLYPHONIC_INPUT, "Input 2 is Subtracted from Input 1",
        "Input 2", "8", IO_POLYPHONIC_INPUT, "", "Output", "0", false};
    static float Apply(float x, float y) noexcept { return x - y; }
};

/// The normalised product (10 V stands for 1): 5 V times 2 V is 1 V, a level control or ring
/// modulator.
class ug_multiplier final : public ug_math_base<ug_multiplier> {
public:
    static constexpr MathPlugList kPlugs{
        "Input 1", "8", IO_NOT_POLYPHONIC,
        "The 2 inputs are Multiplied. Then 'normalised' eg 5V multiplied by 2 V = 1V, (5 * 2 ) "
        "/ 10 ",
        "Input 2", "8", IO_NOT_POLYPHONIC, "", "Output", "0", true};
    static float Apply(float x, float y) noexcept { return x * y; }
};

/// Rounds a signal to the nearest multiple of a step, halves rounding up. A step of (nearly)
/// nothing stands for 1e-9, which leaves the signal as it is instead of dividing by zero.
class ug_quantiser final : public ug_math_base<ug_quantiser> {
public:
    static constexpr MathPlugList kPlugs{
        "Signal In", "0", IO_POLYPHONIC_INPUT, "",
        "Step Size", "1", IO_POLYPHONIC_INPUT, "Quantisation step size in Volts",
        "Signal Out", "", false};
    static float Apply(float x, float y) noexcept {
        const float step = y > 1e-9f ? y : 1e-9f;
        return step * std::floor((x + step * 0.5f) / step);
    }
};
