/*
 * Sums any number of connections into one output, treating steady inputs and running ones apart.
 * OnPlugStateChange sorts the inputs into running_ and staticSum_ and picks the process function
 * to match. With nothing running the output is a constant and the unit can go to sleep; otherwise
 * each running buffer is added sample by sample.
 */
#include "modules/mixing/ug_adder.h"

#include <algorithm>

#include "engine/connector.h"

void ug_adder::ListInterface(InterfaceObjectArray& list) {
    list.Add(out_, "Out", DR_OUT, "0");
    list.AddUnbound(DT_AUDIO, "In", DR_IN, "0", "", IO_MULTI_INPUT | IO_NOT_POLYPHONIC);
}

void ug_adder::SetupBuffers() {
    auto inputs = std::make_unique<InputArray_Float>();
    // The plug takes ownership on the next line; inputs_ is a plain pointer kept for access.
    inputs_ = inputs.get();
    plug(1)->BindInputArray(std::move(inputs));
    ug_base::SetupBuffers();
}

void ug_adder::Open() {
    ug_base::Open();
    // Room for every input is reserved here so that push_back in the noexcept state handler need
    // not allocate. SetupBuffers must have run first to set inputs_.
    running_.reserve(static_cast<std::size_t>(inputs_->Count()));
    SetProcess(&ug_adder::ProcessStatic);
}

void ug_adder::OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept {
    const auto& connections = plug(1)->connectors;
    const int index = static_cast<int>(std::find(connections.begin(), connections.end(), c) -
                                       connections.begin());
    if (newState != ST_RUN) {
        adder_input_info& entry = inputs_->Entry(index);
        // An input that stops running is represented by its value at the current buffer position.
        entry.staticValue = entry.block ? entry.block->Buffer()[BufferPosition()] : 0.0f;
    }
    running_.clear();
    // The sum is rebuilt from nothing at each change, so rounding errors do not pile up. Steady
    // inputs of 0.2 and 0.3 beside a running one give 0.5.
    staticSum_ = 0.0f;
    for (int i = 0; i < inputs_->Count(); ++i) {
        if (inputs_->State(i) == ST_RUN && inputs_->Entry(i).block) {
            running_.push_back(i);
        } else {
            staticSum_ += inputs_->Entry(i).staticValue;
        }
    }
    if (running_.empty()) {
        SetProcess(&ug_adder::ProcessStatic);
        ResetStaticCountdown();
        plug(0)->TransmitState(time, ST_ONE_OFF);
    } else {
        SetProcess(&ug_adder::ProcessRunning);
        plug(0)->TransmitState(time, ST_RUN);
    }
}

void ug_adder::ProcessStatic(int offset, int count) noexcept {
    std::fill_n(out_ + offset, count, staticSum_);
    staticCountdown -= count;
    // The constant is written until the countdown runs out, and only then may the unit sleep.
    if (staticCountdown <= 0) {
        SetProcess(&ug_adder::SleepIfIdle);
    }
}

void ug_adder::ProcessRunning(int offset, int count) noexcept {
    float* out = out_ + offset;
    // front() is valid because this function is set only when running_ is not empty. The first
    // input overwrites the old output; the rest add to it.
    const float* first = inputs_->Entry(running_.front()).block->Buffer() + offset;
    if (staticSum_ == 0.0f) {
        std::copy_n(first, count, out);
    } else {
        const float sum = staticSum_;
        for (int i = 0; i < count; ++i) {
            out[i] = first[i] + sum;
        }
    }
    for (std::size_t r = 1; r < running_.size(); ++r) {
        const float* in = inputs_->Entry(running_[r]).block->Buffer() + offset;
        for (int i = 0; i < count; ++i) {
            out[i] += in[i];
        }
    }
}
