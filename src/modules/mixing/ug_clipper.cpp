/*
 * Limits a signal sample by sample, choosing the cheapest routine that fits what is moving.
 * OnPlugStateChange makes that choice from the three input states; the chosen routine then fills
 * the output until the next change. Plugs are numbered in the order ListInterface adds them.
 */
#include "modules/mixing/ug_clipper.h"

#include <algorithm>

#include "engine/core/SampleSpan.h"

void ug_clipper::ListInterface(InterfaceObjectArray& list) {
    list.Add(in_, "Signal In", DR_IN, "0", "", IO_POLYPHONIC_INPUT);
    list.Add(hi_, "Hi Limit", DR_IN, "5", "", IO_POLYPHONIC_INPUT,
             "Clips any input signal above this voltage");
    list.Add(lo_, "Lo Limit", DR_IN, "-2", "-100, 0, 0, -10", IO_POLYPHONIC_INPUT,
             "Clips any input signal below this voltage");
    list.Add(out_, "Signal Out", DR_OUT);
}

void ug_clipper::Open() {
    ug_base::Open();
    SetProcess(&ug_clipper::ProcessStatic);
}

void ug_clipper::OnPlugStateChange(std::uint32_t time, connector*, state_type) noexcept {
    const bool limitsStatic = std::max(plug(1)->state, plug(2)->state) < ST_RUN;
    // ST_ONE_OFF is the least state passed on, so a change between static values still reaches
    // whatever the output feeds.
    const state_type out = std::max({ST_ONE_OFF, plug(0)->state, plug(1)->state, plug(2)->state});
    if (out < ST_RUN) {
        SetProcess(&ug_clipper::ProcessStatic);
        ResetStaticCountdown();
    } else if (limitsStatic) {
        SetProcess(&ug_clipper::ProcessStaticLimits);
    } else {
        SetProcess(&ug_clipper::ProcessRunning);
    }
    plug(3)->TransmitState(time, out);
}

// With all inputs static, the sample at offset stands for the whole stretch: 0.7 against limits of
// 0.5 and -0.2 fills it with 0.5.
void ug_clipper::ProcessStatic(int offset, int count) noexcept {
    FillSpan(out_ + offset, count, Clip(in_[offset], hi_[offset], lo_[offset]));
    CountDownToSleep(*this, count);
}

void ug_clipper::ProcessStaticLimits(int offset, int count) noexcept {
    const float hi = hi_[offset];
    const float lo = lo_[offset];
    MapSpan(out_ + offset, count, [hi, lo](float x) { return Clip(x, hi, lo); }, in_ + offset);
}

void ug_clipper::ProcessRunning(int offset, int count) noexcept {
    MapSpan(out_ + offset, count, Clip, in_ + offset, hi_ + offset, lo_ + offset);
}
