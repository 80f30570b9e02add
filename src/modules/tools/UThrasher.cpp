/*
 * Declares four plugs and rests both outputs at zero: Open announces them once, then WriteRest
 * clears each span and counts down to sleep.
 */
#include "modules/tools/UThrasher.h"

#include <algorithm>

#include "engine/core/SampleSpan.h"

void UThrasher::ListInterface(InterfaceObjectArray& list) {
    list.Add(signal_, "Signal in", DR_IN, "0", "", IO_POLYPHONIC_INPUT);
    list.Add(frequency_, "Freq", DR_OUT, "", "", IO_POLYPHONIC_INPUT);
    list.Add(resonance_, "Resonance", DR_OUT, "", "", IO_POLYPHONIC_INPUT);
    list.Add(testPoints_, "Number of test points", DR_PARAMETER, "20");
}

void UThrasher::Open() {
    ug_base::Open();
    SetProcess(&UThrasher::WriteRest);
    // Plugs 1 and 2 are Freq and Resonance by their order in ListInterface, so reordering that
    // list changes what is announced here.
    plug(1)->TransmitState(clock, ST_ONE_OFF);
    plug(2)->TransmitState(clock, ST_ONE_OFF);
}

void UThrasher::WriteRest(int offset, int count) noexcept {
    std::fill_n(frequency_ + offset, count, 0.0f);
    std::fill_n(resonance_ + offset, count, 0.0f);
    CountDownToSleep(*this, count);
}
