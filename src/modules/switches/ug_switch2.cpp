/*
 * Copies the selected input's buffer to the output and passes that input's state along. Open pairs
 * each audio input with its buffer, Select picks one by the choice, and Follow announces the state
 * and starts Copy. Copy relies on a valid selected_, which holds because Follow is reached only
 * after an input has been selected.
 */
#include "modules/switches/ug_switch2.h"

#include <algorithm>

#include "engine/core/connector.h"

void ug_switch2::ListInterface(InterfaceObjectArray& list) {
    list.Add(choice_, "Choice", DR_IN, "0", "1,2,3", 0,
             "Chooses which output to route the input signal to.  Connect to a 'List Entry' module.");
    list.Add(out_, "Output", DR_OUT);
    list.AddUnbound(DT_AUDIO, "Spare Input", DR_IN, "", "",
                    IO_NAMEABLE | IO_AUTODUPLICATE | IO_FROM_DOCUMENT_PLUG | IO_NOT_POLYPHONIC);
}

void ug_switch2::Open() {
    ug_base::Open();
    // The spares became the unit's audio inputs, in plug order, as the input buffers are.
    inputs_.clear();
    for (int i = 2; i < PlugCount(); ++i) {
        UPlug* p = plug(i);
        if (p->direction == DR_IN && p->dataType == DT_AUDIO) {
            inputs_.push_back({p, inputBufferPtrs[inputs_.size()]});
        }
    }
    // Forgets the earlier selection, so that the Select below takes effect even if the choice is
    // the same as before.
    selected_ = -1;
    Select(clock);
}

void ug_switch2::OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept {
    if (c->to == plug(0)) {
        Select(time);
    } else if (selected_ >= 0 && c->to == inputs_[static_cast<std::size_t>(selected_)].plug) {
        Follow(time, newState);
    }
}

void ug_switch2::Select(std::uint32_t time) noexcept {
    const int count = static_cast<int>(inputs_.size());
    if (count == 0) {
        SetProcess(&ug_switch2::SleepIfIdle);
        return;
    }
    // With three inputs a choice of 7 gives index 2 and a choice of -1 gives index 0.
    const int chosen = std::clamp(static_cast<int>(choice_), 0, count - 1);
    if (chosen == selected_) {
        return;
    }
    selected_ = chosen;
    // State changes of an unselected input are ignored, so its present state is read from the plug
    // here. The minimum of ST_ONE_OFF tells the receivers of the switch even if the new input is
    // static.
    Follow(time, std::max(ST_ONE_OFF, inputs_[static_cast<std::size_t>(chosen)].plug->state));
}

void ug_switch2::Follow(std::uint32_t time, state_type state) noexcept {
    plug(1)->TransmitState(time, state);
    ResetStaticCountdown();
    SetProcess(&ug_switch2::Copy);
}

void ug_switch2::Copy(int offset, int count) noexcept {
    const Input& input = inputs_[static_cast<std::size_t>(selected_)];
    std::copy_n(input.buffer + offset, count, out_ + offset);
    if (input.plug->state != ST_RUN) {
        // Counts down only while the input is not running; Follow resets the countdown at each
        // change, so copying goes on for a while before the unit sleeps.
        staticCountdown -= count;
        if (staticCountdown <= 0) {
            SetProcess(&ug_switch2::SleepIfIdle);
        }
    }
}
