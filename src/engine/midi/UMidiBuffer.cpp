/*
 * Appends to the ring unless the advanced write index would meet the read index: with readIndex_
 * 0, a write at 399 is refused.
 */
#include "engine/midi/UMidiBuffer.h"

bool UMidiBuffer::Write(std::uint32_t time, std::uint32_t message) noexcept {
    const int next = Advance(writeIndex_);
    if (next == readIndex_) {
        dropped_.store(dropped_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        return false;
    }
    events_[writeIndex_] = UMidiMessage{time, 0, message};
    writeIndex_ = next;
    return true;
}
