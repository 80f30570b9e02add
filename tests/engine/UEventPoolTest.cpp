#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "engine/events/SplitAtEvents.h"
#include "engine/events/UEventPool.h"
#include "engine/events/UEventQueue.h"
#include "engine/events/UMemberCall.h"
#include "engine/events/ug_event.h"

namespace {

/// Counts its calls; stands in for a unit with a deferred member function.
struct Counter {
    void Step() noexcept { ++steps; }
    int steps = 0;
};

// The allocation guarantee is checked through the pool's own fallback counter rather than a
// replaced global operator new: every test runs in one executable, so a global replacement
// would count the allocations of unrelated tests and of GoogleTest itself, while the counter
// sees exactly the one place where the audio path may reach the heap.
TEST(UEventPool, SteadyStateBlocksNeedNoHeap) {
    UEventPool pool(64);
    UEventQueue queue;
    Counter unit;
    std::uint32_t clock = 0;
    constexpr int kBlock = 96;
    for (int block = 0; block < 5000; ++block) {
        // Each block posts a burst of changes, a deferred call and an event for the next block.
        for (int i = 0; i < 8; ++i) {
            queue.Insert(pool.Acquire(clock + static_cast<std::uint32_t>(i * 11), UET_MIDI, i));
        }
        ug_event* call = pool.Acquire(clock + 40, UET_RUN_FUNCTION);
        call->SetCall(UMemberCall(&unit, &Counter::Step));
        queue.Insert(call);
        queue.Insert(pool.Acquire(clock + kBlock + 3, UET_UI_NOTIFY));
        SplitAtEvents(
            queue, pool, clock, 0, kBlock, [](int, int) {},
            [](ug_event& event) {
                if (event.type == UET_RUN_FUNCTION) {
                    event.Call()();
                }
            });
        if (block % 100 == 0) {
            pool.RefillOffAudioThread();
        }
    }
    EXPECT_EQ(unit.steps, 5000);
    EXPECT_EQ(pool.FallbackAllocations(), 0u);
    queue.DeleteAll(pool);
}

TEST(UEventPool, EmptyPoolFallsBackToTheHeapAndKeepsTheRecords) {
    UEventPool pool(4);
    std::vector<ug_event*> held;
    for (int i = 0; i < 6; ++i) {
        held.push_back(pool.Acquire(0, UET_MIDI, i));
        ASSERT_NE(held.back(), nullptr);
    }
    EXPECT_EQ(pool.FallbackAllocations(), 2u);
    for (ug_event* event : held) {
        pool.Release(event);
    }
    held.clear();
    // The burst's records stay in the pool, so the same burst again needs no heap.
    for (int i = 0; i < 6; ++i) {
        held.push_back(pool.Acquire(0, UET_MIDI, i));
    }
    EXPECT_EQ(pool.FallbackAllocations(), 2u);
    for (ug_event* event : held) {
        pool.Release(event);
    }
}

TEST(UEventPool, RecycledRecordsCarryNoOldCall) {
    UEventPool pool(1);
    Counter unit;
    ug_event* event = pool.Acquire(5, UET_RUN_FUNCTION, 1, 2, &unit);
    event->SetCall(UMemberCall(&unit, &Counter::Step));
    pool.Release(event);

    ug_event* reused = pool.Acquire(9, UET_MIDI);
    EXPECT_EQ(reused->time, 9u);
    EXPECT_EQ(reused->parm1, 0);
    EXPECT_EQ(reused->parm2, 0u);
    EXPECT_EQ(reused->extra, nullptr);
    reused->Call()();
    EXPECT_EQ(unit.steps, 0);
    pool.Release(reused);
}

TEST(UEventPool, RefillWhileTheAudioThreadRunsNeverHandsOutARecordTwice) {
    UEventPool pool(8);
    std::atomic<bool> done{false};
    std::thread refiller([&] {
        while (!done.load()) {
            pool.RefillOffAudioThread();
        }
    });
    for (int round = 0; round < 2000; ++round) {
        std::set<ug_event*> burst;
        for (int i = 0; i < 12; ++i) {
            ASSERT_TRUE(burst.insert(pool.Acquire(0, UET_MIDI, i)).second);
        }
        for (ug_event* event : burst) {
            pool.Release(event);
        }
    }
    done = true;
    refiller.join();
}

} // namespace
