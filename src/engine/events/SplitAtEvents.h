#pragma once
// Splits a stretch of samples at the events due within it, which is what makes events
// sample-accurate.

#include <cstdint>

#include "engine/events/SampleTime.h"
#include "engine/events/UEventPool.h"
#include "engine/events/UEventQueue.h"
#include "engine/events/ug_event.h"

/// Processes `count` samples from buffer position `offset`, starting at sample time `clock`,
/// and handles every event due before the end of that stretch at its own sample: the samples
/// before an event are computed first, then the event is handled and returned to the pool,
/// then processing goes on from that sample. This is what makes events sample-accurate.
///
/// - Events due at one sample are all handled before that sample is computed.
/// - An event earlier than the clock is handled at once, with no samples before it.
/// - An event at clock + count or later stays queued for a later stretch.
/// - `handle` may post further events to the same queue, also for the current sample; they
///   are handled in the same pass. It may also change what `process` does next.
///
/// `process` is never called with 0 samples. On return `clock` is the end of the stretch.
template <class ProcessStretch, class HandleEvent>
void SplitAtEvents(UEventQueue& queue, UEventPool& pool, std::uint32_t& clock, int offset,
                   int count, ProcessStretch&& process, HandleEvent&& handle) noexcept {
    const std::uint32_t end = clock + static_cast<std::uint32_t>(count);
    while (ug_event* event = queue.Front()) {
        if (!TimeBefore(event->time, end)) {
            break;
        }
        if (TimeBefore(clock, event->time)) {
            const int samples = static_cast<int>(event->time - clock);
            process(offset, samples);
            clock = event->time;
            offset += samples;
        }
        queue.PopFront();
        handle(*event);
        pool.Release(event);
    }
    const int remaining = static_cast<int>(end - clock);
    if (remaining > 0) {
        process(offset, remaining);
    }
    clock = end;
}
