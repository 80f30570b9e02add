/*
 * Describes a three-segment envelope to the shared base, which does the processing. Open sets the
 * segment limits and bindings first, because the base's Open comes last and starts from them.
 */
#include "modules/envelopes/ug_adsr.h"

void ug_adsr::ListInterface(InterfaceObjectArray& list) {
    list.Add(gateIn_, "Gate", DR_IN, "1", "", IO_POLYPHONIC_INPUT,
             "Triggers the Attack phase when greater then 0 V ");
    list.AddUnbound(DT_AUDIO, "Attack", DR_IN, "0", "", IO_POLYPHONIC_INPUT,
                    "Controls the rate of the attack, 0 V is quickest, 10 V slowest");
    list.AddUnbound(DT_AUDIO, "Decay", DR_IN, "5", "", IO_POLYPHONIC_INPUT, "The Decay rate");
    list.AddUnbound(DT_AUDIO, "Sustain", DR_IN, "7", "", IO_POLYPHONIC_INPUT,
                    "The 'hold' level, while the gate is high (key is down)");
    list.AddUnbound(DT_AUDIO, "Release", DR_IN, "4", "", IO_POLYPHONIC_INPUT, "The Release rate");
    list.Add(overallIn_, "Overall Level", DR_IN, "10", "", IO_POLYPHONIC_INPUT,
             "Controls the overall output level.  Handy for adding Velocity sensitivity");
    list.Add(signalOut_, "Signal Out", DR_OUT, "0", "", 0);
}

void ug_adsr::Open() {
    segmentCount_ = 3;
    // Segment numbers count from 0: decay, segment 1, is the one that holds, and release, segment
    // 2, is the end.
    sustain_ = 1;
    end_ = 2;
    // Attack and release have no level input, so they aim at fixed levels: 1.0 is 10 V and 0.0 is
    // 0 V. Names must match those in ListInterface.
    BindSegment(0, "Attack", nullptr, 1.0f);
    BindSegment(1, "Decay", "Sustain", 0.0f);
    BindSegment(2, "Release", nullptr, 0.0f);
    ug_envelope::Open();
}
