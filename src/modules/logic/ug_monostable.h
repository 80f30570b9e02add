#pragma once
// The "Monostable" module: a pulse of a set length on each rising edge of its input.

#include <cstdint>

#include "engine/core/ug_base.h"
#include "modules/common/LogicInput.h"

/// Gives a 5 V pulse of "Pulse Length" (10 V = 1 s, at least one sample) on each rising edge
/// of its input (read as a logic level); an edge during a pulse is ignored. A pulse longer than
/// a block is ended by an event at its end, so with a static input the routine stops writing
/// one block into the pulse; a shorter one is ended by the routine itself. Between pulses the
/// module sleeps. Each start and end reaches the receivers as a ST_ONE_OFF at its own sample.
class ug_monostable final : public ug_base {
public:
    ug_base* Create() override { return new ug_monostable; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

private:
    bool Pulsing() const noexcept { return value_ != 0.0f; }
    /// Takes the input sample at buffer position `position` (time `time`); a rising edge
    /// starts a pulse unless one is on.
    void Apply(std::uint32_t time, int position) noexcept;
    void StartPulse(std::uint32_t time, int position) noexcept;
    /// The event at the end of a long pulse.
    void EndPulse() noexcept;
    /// A new output value from `time` on, sent on to the receivers.
    void SetOutput(std::uint32_t time, float value) noexcept;
    /// The buffer position of the pulse's end in the stretch that starts at `offset` (at the
    /// start when the end has passed while the unit was suspended).
    int PulseEndPosition(int offset) const noexcept;
    void ChooseRoutine() noexcept;
    void ProcessRunning(int offset, int count) noexcept;
    void ProcessStatic(int offset, int count) noexcept;

    float* in_ = nullptr;
    float* length_ = nullptr;
    float* out_ = nullptr;
    LogicInput level_;
    float value_ = 0.0f;
    std::uint32_t pulseEnd_ = 0;
    /// The pulse is ended by an event, not by the routine: the routine may stop writing.
    bool eventEnds_ = false;
};
