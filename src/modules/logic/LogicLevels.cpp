/*
 * Tracks the logic level of each audio input and how many are high. Setup sizes the array, Bind
 * then attaches plugs and buffers, and only after that may the scans run. NextChange merely looks
 * ahead; Update must take the sample it found, or the levels stay as they were.
 */
#include "modules/logic/LogicLevels.h"

#include "engine/core/ug_base.h"

void LogicLevels::Setup(const ug_base& unit) {
    count_ = unit.audioInputCount;
    inputs_ = std::make_unique<Input[]>(static_cast<std::size_t>(count_));
    high_ = 0;
}

void LogicLevels::Bind(ug_base& unit) {
    // The input buffers are listed in plug order, as the audio inputs are.
    int k = 0;
    for (int i = 0; i < unit.PlugCount() && k < count_; ++i) {
        UPlug* p = unit.plug(i);
        if (p->direction == DR_IN && p->dataType == DT_AUDIO) {
            Input& input = inputs_[static_cast<std::size_t>(k)];
            input.plug = p;
            input.samples = unit.inputBufferPtrs[static_cast<std::size_t>(k)];
            ++k;
        }
    }
}

std::uint32_t LogicLevels::Bits() const noexcept {
    std::uint32_t bits = 0;
    // Stops at 32 because a wider shift is undefined; inputs 0 and 2 high give 5.
    for (int k = 0; k < count_ && k < 32; ++k) {
        bits |= static_cast<std::uint32_t>(High(k)) << k;
    }
    return bits;
}

bool LogicLevels::Running() const noexcept {
    for (int k = 0; k < count_; ++k) {
        if (inputs_[static_cast<std::size_t>(k)].plug->state == ST_RUN) return true;
    }
    return false;
}

int LogicLevels::NextChange(int position, int end) const noexcept {
    // Each input scans only up to the nearest crossing found so far.
    int next = end;
    for (int k = 0; k < count_; ++k) {
        const Input& input = inputs_[static_cast<std::size_t>(k)];
        // If input 0 crosses at 40 from position 10, input 1 scans only 30 samples.
        next = position + input.level.NextChange(input.samples + position, next - position);
    }
    return next;
}

bool LogicLevels::Update(int position) noexcept {
    bool changed = false;
    for (int k = 0; k < count_; ++k) {
        Input& input = inputs_[static_cast<std::size_t>(k)];
        // No early exit: every input must take this sample, or high_ would drift from the levels.
        if (input.level.Update(input.samples[position])) {
            changed = true;
            high_ += input.level.High() ? 1 : -1;
        }
    }
    return changed;
}
