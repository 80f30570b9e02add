// What timed events cost on the audio path: one post and handle, and a block split at events.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/events/SplitAtEvents.h"
#include "engine/events/UEventPool.h"
#include "engine/events/UEventQueue.h"
#include "engine/events/ug_event.h"

namespace {

constexpr int kBlock = 96;

/// Taking a record from the pool, queueing it, taking it off and giving it back.
void EventPostAndHandle(benchmark::State& state) {
    UEventPool pool;
    UEventQueue queue;
    std::uint32_t time = 0;
    for (auto _ : state) {
        queue.Insert(pool.Acquire(++time, UET_MIDI, 0x90));
        ug_event* event = queue.PopFront();
        benchmark::DoNotOptimize(event->parm1);
        pool.Release(event);
    }
}
BENCHMARK(EventPostAndHandle);

/// One engine block with N events spread over it, each splitting the stretch.
void EventSplitBlock(benchmark::State& state) {
    const int events = static_cast<int>(state.range(0));
    UEventPool pool;
    UEventQueue queue;
    std::uint32_t clock = 0;
    float sum = 0.0f;
    for (auto _ : state) {
        for (int i = 0; i < events; ++i) {
            queue.Insert(pool.Acquire(clock + static_cast<std::uint32_t>(i * kBlock / events),
                                      UET_MIDI, i));
        }
        SplitAtEvents(
            queue, pool, clock, 0, kBlock,
            [&sum](int offset, int count) { sum += static_cast<float>(offset + count); },
            [&sum](ug_event& event) { sum += static_cast<float>(event.parm1); });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(EventSplitBlock)->Arg(0)->Arg(1)->Arg(8)->Arg(32);

} // namespace
