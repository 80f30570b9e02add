/*
 * Writes one of two preset levels per sample, depending on whether the first input exceeds the
 * second. OnPlugStateChange converts the levels and picks one of four routines by which inputs are
 * running. A static input is read once per stretch, a running one at each sample.
 */
#include "modules/mixing/ug_comparator.h"

#include <algorithm>

#include "engine/core/SampleSpan.h"

void ug_comparator::ListInterface(InterfaceObjectArray& list) {
    list.Add(a_, "Input A", DR_IN, "8", "", IO_POLYPHONIC_INPUT,
             "The 2 inputs are compared.  The output goes either high or low depending");
    list.Add(b_, "Input B", DR_IN, "8", "", IO_POLYPHONIC_INPUT);
    list.Add(out_, "Output", DR_OUT, "0");
    list.Add(hiVolts_, "Hi Out Val", DR_PARAMETER, "5");
    list.Add(loVolts_, "Lo Out Val", DR_PARAMETER, "-5");
}

void ug_comparator::Open() {
    ug_base::Open();
    SetProcess(&ug_comparator::ProcessStatic);
}

void ug_comparator::OnPlugStateChange(std::uint32_t time, connector*, state_type) noexcept {
    // Parameters are in volts and samples count 10 V as 1, so 5 becomes 0.5. The conversion comes
    // before the choice of routine because all four read only hi_ and lo_.
    hi_ = static_cast<float>(hiVolts_ * 0.1);
    lo_ = static_cast<float>(loVolts_ * 0.1);
    const bool staticA = plug(0)->state < ST_RUN;
    const bool staticB = plug(1)->state < ST_RUN;
    if (staticA && staticB) {
        SetProcess(&ug_comparator::ProcessStatic);
        ResetStaticCountdown();
    } else if (staticA) {
        SetProcess(&ug_comparator::ProcessAStatic);
    } else if (staticB) {
        SetProcess(&ug_comparator::ProcessBStatic);
    } else {
        SetProcess(&ug_comparator::ProcessRunning);
    }
    // The state follows the inputs, not the result: a running input marks the output as running
    // even while the comparison stays the same.
    plug(2)->TransmitState(time, std::max({ST_ONE_OFF, plug(0)->state, plug(1)->state}));
}

void ug_comparator::ProcessStatic(int offset, int count) noexcept {
    FillSpan(out_ + offset, count, a_[offset] > b_[offset] ? hi_ : lo_);
    CountDownToSleep(*this, count);
}

void ug_comparator::ProcessAStatic(int offset, int count) noexcept {
    const float a = a_[offset];
    const float hi = hi_;
    const float lo = lo_;
    MapSpan(out_ + offset, count, [=](float b) { return a > b ? hi : lo; }, b_ + offset);
}

// Here the lambda's argument is A, in ProcessAStatic it is B; both keep the test as a > b, so
// equal inputs give the low value in either routine.
void ug_comparator::ProcessBStatic(int offset, int count) noexcept {
    const float b = b_[offset];
    const float hi = hi_;
    const float lo = lo_;
    MapSpan(out_ + offset, count, [=](float a) { return a > b ? hi : lo; }, a_ + offset);
}

void ug_comparator::ProcessRunning(int offset, int count) noexcept {
    const float hi = hi_;
    const float lo = lo_;
    MapSpan(out_ + offset, count, [=](float a, float b) { return a > b ? hi : lo; }, a_ + offset,
            b_ + offset);
}
