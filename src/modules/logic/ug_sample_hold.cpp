/*
 * Writes held_ to the output and replaces it with the audio sample at each Hold edge; armed_ and
 * held_ carry over between calls.
 */
#include "modules/logic/ug_sample_hold.h"

#include "engine/core/connector.h"

void ug_sample_hold::ListInterface(InterfaceObjectArray& list) {
    list.Add(audio_, "Audio", DR_IN, "8", "", IO_NOT_POLYPHONIC);
    list.Add(hold_, "Hold", DR_IN, "8", "", IO_POLYPHONIC_INPUT, "Freezes input signal on leading edge");
    list.Add(out_, "Output", DR_OUT, "0");
}

void ug_sample_hold::Open() {
    ug_base::Open();
    SetProcess(&ug_sample_hold::Process);
}

void ug_sample_hold::OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept {
    // Only the state of Hold is passed on; a change on Audio alone leaves the output as it was.
    if (c->to == plug(1)) {
        plug(2)->TransmitState(time, newState);
    }
}

void ug_sample_hold::Process(int offset, int count) noexcept {
    const float* audio = audio_ + offset;
    const float* hold = hold_ + offset;
    float* out = out_ + offset;
    for (int i = 0; i < count; ++i) {
        // From unarmed, Hold values -1, 1, 1 arm, capture and then hold. The captured sample
        // appears in the output at once.
        if (armed_) {
            if (hold[i] > 0.0f) {
                held_ = audio[i];
                armed_ = false;
            }
        } else if (hold[i] <= 0.0f) {
            armed_ = true;
        }
        out[i] = held_;
    }
}
