/*
 * Computes a gate's output from the number of high inputs and notifies receivers only when the
 * value changes. OnPlugStateChange handles state changes and ProcessRunning handles crossings
 * inside a stretch; both update levels_ before calling Evaluate, which works from its counts.
 * Between changes the routines just write value_.
 */
#include "modules/logic/ug_logic_gate.h"

#include <algorithm>

#include "engine/core/SampleSpan.h"

void ug_logic_gate::ListInterface(InterfaceObjectArray& list) {
    list.AddUnbound(DT_AUDIO, "Output", DR_OUT);
    list.AddUnbound(DT_AUDIO, "Input", DR_IN, "", "",
                    IO_POLYPHONIC_INPUT | IO_AUTODUPLICATE | IO_FROM_DOCUMENT_PLUG);
}

void ug_logic_gate::SetupBuffers() {
    ug_base::SetupBuffers();
    levels_.Setup(*this);
}

void ug_logic_gate::Open() {
    ug_base::Open();
    levels_.Bind(*this);
    // The output is searched for by direction because its place varies: the gates list it first,
    // the inverter after its input.
    for (int i = 0; i < PlugCount(); ++i) {
        if (plug(i)->direction == DR_OUT) {
            outPlug_ = plug(i);
            break;
        }
    }
    out_ = outPlug_->GetSamplePtr();
    // The starting value is set without a notification; Evaluate later reports only departures
    // from it.
    value_ = Function(levels_.HighCount(), levels_.Count()) ? LogicInput::kOutputHigh : 0.0f;
    SetProcess(&ug_logic_gate::ProcessStatic);
}

void ug_logic_gate::OnPlugStateChange(std::uint32_t time, connector*, state_type) noexcept {
    if (levels_.Update(BufferPosition())) {
        Evaluate(time);
    }
    if (levels_.Running()) {
        SetProcess(&ug_logic_gate::ProcessRunning);
    } else {
        SetProcess(&ug_logic_gate::ProcessStatic);
    }
}

void ug_logic_gate::Evaluate(std::uint32_t time) noexcept {
    const float value = Function(levels_.HighCount(), levels_.Count()) ? LogicInput::kOutputHigh : 0.0f;
    if (value != value_) {
        value_ = value;
        outPlug_->TransmitState(time, ST_ONE_OFF);
        // Restarts the countdown so that ProcessStatic writes the new value before the unit
        // sleeps.
        ResetStaticCountdown();
    }
}

void ug_logic_gate::ProcessRunning(int offset, int count) noexcept {
    const int end = offset + count;
    int position = offset;
    for (;;) {
        const int next = levels_.NextChange(position, end);
        std::fill(out_ + position, out_ + next, value_);
        if (next == end) {
            return;
        }
        levels_.Update(next);
        Evaluate(clock + static_cast<std::uint32_t>(next - offset));
        position = next;
    }
}

void ug_logic_gate::ProcessStatic(int offset, int count) noexcept {
    FillSpan(out_ + offset, count, value_);
    CountDownToSleep(*this, count);
}
