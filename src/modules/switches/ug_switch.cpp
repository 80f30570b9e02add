/*
 * Copies the input into one output's buffer and silences the outputs it has left. Open pairs each
 * audio output with its buffer, Select moves the signal when the choice changes, and Route does
 * the copying and clearing. Route indexes outputs_ with selected_, so it is installed only once
 * Select has found an output.
 */
#include "modules/switches/ug_switch.h"

#include <algorithm>

#include "engine/core/connector.h"

void ug_switch::ListInterface(InterfaceObjectArray& list) {
    list.Add(choice_, "Choice", DR_IN, "0", "1,2,3", 0,
             "Chooses which output to route the input signal to.  Connect to a 'List Entry' module.");
    list.Add(in_, "Input", DR_IN, "0", "", IO_NOT_POLYPHONIC);
    list.AddUnbound(DT_AUDIO, "Spare Output", DR_OUT, "", "",
                    IO_NAMEABLE | IO_AUTODUPLICATE | IO_FROM_DOCUMENT_PLUG);
}

void ug_switch::Open() {
    ug_base::Open();
    // The spares became the unit's audio outputs, in plug order, as the output buffers are.
    outputs_.clear();
    for (int i = 2; i < PlugCount(); ++i) {
        UPlug* p = plug(i);
        if (p->direction == DR_OUT && p->dataType == DT_AUDIO) {
            outputs_.push_back({p, outputBufferPtrs[outputs_.size()], 0});
        }
    }
    // With -1 the Select below neither returns early nor tries to clear a previous output.
    selected_ = -1;
    clearingCount_ = 0;
    Select(clock);
}

void ug_switch::OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept {
    if (c->to == plug(0)) {
        Select(time);
        return;
    }
    if (selected_ < 0) {
        return;
    }
    outputs_[static_cast<std::size_t>(selected_)].plug->TransmitState(time, newState);
    ResetStaticCountdown();
    SetProcess(&ug_switch::Route);
}

void ug_switch::Select(std::uint32_t time) noexcept {
    const int count = static_cast<int>(outputs_.size());
    if (count == 0) {
        SetProcess(&ug_switch::SleepIfIdle);
        return;
    }
    const int chosen = std::clamp(static_cast<int>(choice_), 0, count - 1);
    if (chosen == selected_) {
        return;
    }
    if (selected_ >= 0) {
        Output& old = outputs_[static_cast<std::size_t>(selected_)];
        // The selected output has no clearing left, so this is a fresh start and clearingCount_
        // stays equal to the number of outputs still being cleared.
        old.clearing = BlockLength();
        ++clearingCount_;
        old.plug->TransmitState(time, ST_ONE_OFF);
    }
    Output& now = outputs_[static_cast<std::size_t>(chosen)];
    // Switching away and back within a block finds the output still clearing. Route zeroes after
    // it copies, so without this the returning signal would be wiped.
    if (now.clearing > 0) {
        now.clearing = 0;
        --clearingCount_;
    }
    selected_ = chosen;
    // At least ST_ONE_OFF, so the receivers learn of the new signal even when the input itself is
    // not running.
    now.plug->TransmitState(time, std::max(ST_ONE_OFF, plug(1)->state));
    ResetStaticCountdown();
    SetProcess(&ug_switch::Route);
}

void ug_switch::Route(int offset, int count) noexcept {
    std::copy_n(in_ + offset, count, outputs_[static_cast<std::size_t>(selected_)].buffer + offset);
    if (clearingCount_ > 0) {
        for (Output& output : outputs_) {
            if (output.clearing <= 0) continue;
            // The whole stretch is zeroed even if less is due: with 10 samples left and a count of
            // 32, clearing falls to -22 and is set back to 0.
            std::fill_n(output.buffer + offset, count, 0.0f);
            output.clearing -= count;
            if (output.clearing <= 0) {
                output.clearing = 0;
                --clearingCount_;
            }
        }
    }
    if (plug(1)->state != ST_RUN) {
        staticCountdown -= count;
        // Sleeping before the clearing is done would leave old signal in a deselected output's
        // buffer.
        if (staticCountdown <= 0 && clearingCount_ == 0) {
            SetProcess(&ug_switch::SleepIfIdle);
        }
    }
}
