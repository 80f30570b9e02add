/*
 * Sums the sources of one multi-input plug into a single output block. Each state change re-sorts
 * the connections: static ones are folded into staticSum_, running ones are listed by index, and
 * the matching process routine is installed. ProcessRunning relies on this, since it takes the
 * list as non-empty.
 */
#include "engine/core/ug_adder.h"

#include <algorithm>

#include "engine/core/connector.h"
#include "engine/core/SampleSpan.h"

// The order fixes the indices used here and in ug_base::InsertAdder: plug 0 is the sum, plug 1
// takes the sources.
void ug_adder::ListInterface(InterfaceObjectArray& list) {
    list.Add(out_, "Out", DR_OUT, "0");
    list.AddUnbound(DT_AUDIO, "In", DR_IN, "0", "", IO_MULTI_INPUT | IO_NOT_POLYPHONIC);
}

void ug_adder::SetupBuffers() {
    // Bound before the base call, which gives slots only to audio plugs that have no storage yet.
    inputs_ = plug(1)->BindInputArray<Inputs>();
    ug_base::SetupBuffers();
}

void ug_adder::Open() {
    ug_base::Open();
    SetProcess(&ug_adder::ProcessStatic);
}

void ug_adder::OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept {
    const auto& connections = plug(1)->connectors;
    const int index = static_cast<int>(std::find(connections.begin(), connections.end(), c) -
                                       connections.begin());
    if (newState != ST_RUN) {
        adder_input_info& entry = inputs_->Entry(index);
        // The clock has been moved up to the event, so this reads the source's value from the
        // change on.
        entry.staticValue = entry.block ? entry.block->Buffer()[BufferPosition()] : 0.0f;
    }
    std::vector<int>& running = inputs_->running;
    running.clear();
    staticSum_ = 0.0f;
    for (int i = 0; i < inputs_->Count(); ++i) {
        if (inputs_->State(i) == ST_RUN && inputs_->Entry(i).block) {
            running.push_back(i);
        } else {
            staticSum_ += inputs_->Entry(i).staticValue;
        }
    }
    if (running.empty()) {
        SetProcess(&ug_adder::ProcessStatic);
        ResetStaticCountdown();
        plug(0)->TransmitState(time, ST_ONE_OFF);
    } else {
        SetProcess(&ug_adder::ProcessRunning);
        plug(0)->TransmitState(time, ST_RUN);
    }
}

void ug_adder::ProcessStatic(int offset, int count) noexcept {
    FillSpan(out_ + offset, count, staticSum_);
    CountDownToSleep(*this, count);
}

void ug_adder::ProcessRunning(int offset, int count) noexcept {
    float* out = out_ + offset;
    const std::vector<int>& running = inputs_->running;
    // The first running input overwrites the output, which clears old samples; the others are then
    // added.
    const float* first = inputs_->Entry(running.front()).block->Buffer() + offset;
    if (staticSum_ == 0.0f) {
        MapSpan(out, count, [](float x) { return x; }, first);
    } else {
        const float sum = staticSum_;
        MapSpan(out, count, [sum](float x) { return x + sum; }, first);
    }
    for (std::size_t r = 1; r < running.size(); ++r) {
        AccumulateSpan(out, count, inputs_->Entry(running[r]).block->Buffer() + offset);
    }
}
