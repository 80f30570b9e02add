#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/events/UEventPool.h"
#include "engine/events/UEventQueue.h"
#include "engine/events/ug_event.h"

namespace {

/// (time, id) of an event; the id is parm1 and tells events of equal time apart.
using Stamp = std::pair<std::uint32_t, int>;

class UEventQueueTest : public ::testing::Test {
protected:
    void Post(std::uint32_t time, int id, int type = UET_STAT_CHANGE, void* extra = nullptr) {
        queue.Insert(pool.Acquire(time, type, id, 0, extra));
    }

    std::vector<Stamp> Drain() {
        std::vector<Stamp> stamps;
        while (ug_event* event = queue.PopFront()) {
            stamps.emplace_back(event->time, event->parm1);
            pool.Release(event);
        }
        return stamps;
    }

    UEventPool pool{16};
    UEventQueue queue;
    int connectorA = 0;
    int connectorB = 0;
};

struct OrderCase {
    std::vector<std::uint32_t> postedTimes; // the id of each event is its posting position
    std::vector<Stamp> handled;
};

class UEventQueueOrder : public UEventQueueTest,
                         public ::testing::WithParamInterface<OrderCase> {};

TEST_P(UEventQueueOrder, ByTimeThenByPosting) {
    int id = 0;
    for (const std::uint32_t time : GetParam().postedTimes) {
        Post(time, id++);
    }
    EXPECT_EQ(Drain(), GetParam().handled);
}

constexpr std::uint32_t kNearWrap = 0xFFFFFFF0u;

INSTANTIATE_TEST_SUITE_P(
    Cases, UEventQueueOrder,
    ::testing::Values(
        OrderCase{{7, 7, 7}, {{7, 0}, {7, 1}, {7, 2}}},
        OrderCase{{9, 3}, {{3, 1}, {9, 0}}},
        OrderCase{{5, 9, 5, 1, 9, 5}, {{1, 3}, {5, 0}, {5, 2}, {5, 5}, {9, 1}, {9, 4}}},
        // Sample times wrap: an event just past the wrap comes after one just before it.
        OrderCase{{5, kNearWrap, kNearWrap + 8}, {{kNearWrap, 1}, {kNearWrap + 8, 2}, {5, 0}}}));

TEST_F(UEventQueueTest, DropStateChangesRemovesOnlyThatConnectionsChanges) {
    Post(1, 0, UET_STAT_CHANGE, &connectorA);
    Post(2, 1, UET_STAT_CHANGE, &connectorB);
    Post(3, 2, UET_MIDI, &connectorA);
    Post(4, 3, UET_STAT_CHANGE, &connectorA);
    queue.DropStateChanges(&connectorA, pool);
    // The last record went: a later post must still land at the end.
    Post(4, 4);
    EXPECT_EQ(Drain(), (std::vector<Stamp>{{2, 1}, {3, 2}, {4, 4}}));

    // Dropping every event leaves a queue that still takes new ones.
    Post(1, 5, UET_STAT_CHANGE, &connectorA);
    queue.DropStateChanges(&connectorA, pool);
    Post(2, 6);
    EXPECT_EQ(Drain(), (std::vector<Stamp>{{2, 6}}));
}

TEST_F(UEventQueueTest, PruningKeepsTheFirstStaleChangeAndTheCurrentBlock) {
    const std::uint32_t blockStart = 100;
    Post(10, 0, UET_STAT_CHANGE, &connectorA);
    Post(15, 1, UET_STAT_CHANGE, &connectorB);
    Post(20, 2, UET_STAT_CHANGE, &connectorA);
    Post(25, 3, UET_MIDI, &connectorA);
    Post(30, 4, UET_STAT_CHANGE, &connectorA);
    Post(100, 5, UET_STAT_CHANGE, &connectorA);
    Post(120, 6, UET_STAT_CHANGE, &connectorA);
    queue.PruneStaleStateChanges(&connectorA, blockStart, pool);
    EXPECT_EQ(Drain(), (std::vector<Stamp>{{10, 0}, {15, 1}, {25, 3}, {100, 5}, {120, 6}}));
}

TEST_F(UEventQueueTest, ResumeMovesMissedEventsToNowInOrder) {
    Post(5, 0);
    Post(7, 1);
    Post(7, 2);
    Post(10, 3);
    Post(50, 4);
    queue.MoveEarlierEventsTo(10);
    Post(10, 5); // posted after the move, so handled after everything moved
    EXPECT_EQ(Drain(), (std::vector<Stamp>{{10, 0}, {10, 1}, {10, 2}, {10, 3}, {10, 5}, {50, 4}}));
}

} // namespace
