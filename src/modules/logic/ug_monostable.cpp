/*
 * Turns a rising input edge into a pulse whose length is read at that same sample. Apply finds the
 * edge, StartPulse fixes the end time, and SetOutput changes value_, which is both the level
 * written and the flag that a pulse is on. The end comes from the processing routine for short
 * pulses and may come from the EndPulse event for long ones, so both compare against pulseEnd_.
 */
#include "modules/logic/ug_monostable.h"

#include <algorithm>

#include "engine/core/SampleSpan.h"
#include "engine/events/SampleTime.h"

namespace {

/// The longest pulse in samples (about six hours at 48 kHz): events are ordered by the
/// difference of two times, which must stay far below 2^31.
constexpr float kLongestPulse = 1 << 30;

} // namespace

void ug_monostable::ListInterface(InterfaceObjectArray& list) {
    list.Add(in_, "Signal in", DR_IN, "0", "", IO_POLYPHONIC_INPUT);
    list.Add(length_, "Pulse Length", DR_IN, "0.1", "", IO_POLYPHONIC_INPUT, "10 Volt = 1 Second");
    list.Add(out_, "Signal Out", DR_OUT);
}

void ug_monostable::Open() {
    ug_base::Open();
    SetProcess(&ug_monostable::ProcessStatic);
}

void ug_monostable::OnPlugStateChange(std::uint32_t time, connector*, state_type) noexcept {
    Apply(time, BufferPosition());
    ChooseRoutine();
}

// SetOutput calls this too, so a unit that had gone to SleepIfIdle gets a writing routine back
// when its output changes.
void ug_monostable::ChooseRoutine() noexcept {
    if (plug(0)->state == ST_RUN) {
        SetProcess(&ug_monostable::ProcessRunning);
    } else {
        SetProcess(&ug_monostable::ProcessStatic);
    }
}

void ug_monostable::Apply(std::uint32_t time, int position) noexcept {
    // Rising is called first so that level_ follows the input during a pulse as well; with the
    // tests swapped it would keep an old level.
    if (level_.Rising(in_[position]) && !Pulsing()) {
        StartPulse(time, position);
    }
}

void ug_monostable::StartPulse(std::uint32_t time, int position) noexcept {
    // A length of nothing, below nothing or not a number gives the shortest pulse.
    const float samples = length_[position] * SampleRate();
    // The buffer value counts seconds: 0.1 at 48 kHz gives 4800 samples. The cap comes before the
    // cast, since converting a float too large for the integer is undefined.
    const std::uint32_t length =
        samples > 1.0f ? static_cast<std::uint32_t>(std::min(samples, kLongestPulse)) : 1u;
    pulseEnd_ = time + length;
    eventEnds_ = length > static_cast<std::uint32_t>(BlockLength());
    if (eventEnds_) {
        PostRunFunction(pulseEnd_, &ug_monostable::EndPulse);
    }
    SetOutput(time, LogicInput::kOutputHigh);
}

void ug_monostable::EndPulse() noexcept {
    // The routine may already have ended this pulse, and a newer one may be on with its end still
    // ahead; in both cases the event does nothing.
    if (Pulsing() && !TimeBefore(clock, pulseEnd_)) {
        SetOutput(clock, 0.0f);
    }
}

void ug_monostable::SetOutput(std::uint32_t time, float value) noexcept {
    value_ = value;
    plug(2)->TransmitState(time, ST_ONE_OFF);
    ResetStaticCountdown();
    ChooseRoutine();
}

int ug_monostable::PulseEndPosition(int offset) const noexcept {
    // The signed difference stays right when the 32-bit time wraps: an end at 0x10 with clock at
    // 0xFFFFFFF0 lies 32 samples ahead.
    return offset + std::max(0, static_cast<int>(static_cast<std::int32_t>(pulseEnd_ - clock)));
}

void ug_monostable::ProcessRunning(int offset, int count) noexcept {
    const int end = offset + count;
    int position = offset;
    for (;;) {
        const int stop = Pulsing() ? std::min(end, PulseEndPosition(offset)) : end;
        const int next = position + level_.NextChange(in_ + position, stop - position);
        std::fill(out_ + position, out_ + next, value_);
        position = next;
        const std::uint32_t time = clock + static_cast<std::uint32_t>(next - offset);
        // Tested before `stop`: a pulse ending exactly at `end` stays on here and is ended at the
        // first sample of the following stretch.
        if (next == end) {
            return;
        }
        if (next == stop) {
            SetOutput(time, 0.0f); // an edge at this same sample is taken on the next turn
        } else {
            Apply(time, next);
        }
    }
}

void ug_monostable::ProcessStatic(int offset, int count) noexcept {
    const int end = offset + count;
    int position = offset;
    if (Pulsing()) {
        const int at = PulseEndPosition(offset);
        if (at < end) {
            std::fill(out_ + offset, out_ + at, value_);
            SetOutput(clock + static_cast<std::uint32_t>(at - offset), 0.0f);
            position = at;
        }
    }
    FillSpan(out_ + position, end - position, value_);
    // A pulse the routine itself has to end keeps the unit awake.
    if (!Pulsing() || eventEnds_) {
        // Only samples after a pulse's end found above are counted, as SetOutput has just
        // restarted the countdown.
        staticCountdown -= end - position;
        if (staticCountdown <= 0) {
            SetProcess(&ug_monostable::SleepIfIdle);
        }
    }
}
