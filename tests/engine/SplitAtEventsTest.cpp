/*
 * Drives SplitAtEvents with a real queue, pool and clock, and checks how it cuts a run of samples
 * at the events that fall inside it. Post queues an event and Run starts the pass; its two hooks
 * write processed stretches and handled events into one log, so their relative order can be
 * compared as text. The clock is shared with the code under test, which moves it on past the
 * processed samples.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/events/SplitAtEvents.h"
#include "engine/events/UEventPool.h"
#include "engine/events/UEventQueue.h"
#include "engine/events/ug_event.h"

namespace {

/// A unit's queue and clock with hooks that log "P offset+count" for each processed stretch and
/// "E id@clock" for each handled event, the clock being the sample it was handled at.
class SplitAtEventsTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t kStart = 1000;
    // The start time and the offset are both nonzero and different, so a mix-up of absolute time,
    // time within the stretch and buffer position shows in the log.
    static constexpr int kOffset = 10;

    // The id travels in parm1, where the event hook reads it back.
    void Post(std::uint32_t time, int id) { queue.Insert(pool.Acquire(time, UET_MIDI, id)); }

    void Run(int count) {
        SplitAtEvents(
            queue, pool, clock, kOffset, count,
            [this](int offset, int samples) {
                log.push_back("P " + std::to_string(offset) + "+" + std::to_string(samples));
            },
            [this](ug_event& event) {
                log.push_back("E " + std::to_string(event.parm1) + "@" +
                              std::to_string(clock - kStart));
                // Optional: the table cases leave it empty, and calling an empty std::function
                // would throw.
                if (onEvent) {
                    onEvent(event);
                }
            });
    }

    UEventPool pool{16};
    UEventQueue queue;
    std::uint32_t clock = kStart;
    std::vector<std::string> log;
    std::function<void(const ug_event&)> onEvent; // runs after logging an event
};

struct SplitCase {
    const char* name;
    std::vector<int> eventTimes; // relative to the clock; the id is the position here
    std::vector<std::string> log;
    bool eventLeftQueued;
};

class SplitAtEventsCases : public SplitAtEventsTest,
                           public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SplitAtEventsCases, StretchesAndEventsInSampleOrder) {
    int id = 0;
    for (const int time : GetParam().eventTimes) {
        // A negative time wraps when cast, and the unsigned addition wraps back: 1000 with -3
        // gives 997, an event earlier than the clock.
        Post(kStart + static_cast<std::uint32_t>(time), id++);
    }
    Run(32);
    EXPECT_EQ(log, GetParam().log);
    // The clock ends 32 samples on however often the stretch was cut, even when nothing was
    // queued.
    EXPECT_EQ(clock, kStart + 32);
    EXPECT_EQ(!queue.Empty(), GetParam().eventLeftQueued);
}

// With events at 3, 3 and 7, the log has 3 samples from position 10, both events in posting order,
// 4 samples from 13, the third event, and 25 samples from 17; together 32. The end is exclusive,
// so an event at 31 is handled before the last sample and one at 32 stays queued.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitAtEventsCases,
    ::testing::Values(
        SplitCase{"NoEvents", {}, {"P 10+32"}, false},
        SplitCase{"AtTheClock", {0}, {"E 0@0", "P 10+32"}, false},
        SplitCase{"InsideTheStretch", {5}, {"P 10+5", "E 0@5", "P 15+27"}, false},
        SplitCase{"AtTheEndStaysQueued", {32}, {"P 10+32"}, true},
        SplitCase{"EarlierThanTheClockHandledAtOnce", {-3}, {"E 0@0", "P 10+32"}, false},
        SplitCase{"SeveralAtOneSampleThenAnother",
                  {3, 3, 7},
                  {"P 10+3", "E 0@3", "E 1@3", "P 13+4", "E 2@7", "P 17+25"},
                  false},
        SplitCase{"OnTheLastSample", {31}, {"P 10+31", "E 0@31", "P 41+1"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplitAtEventsTest, EventsPostedByAHandlerAreHandledInTheSamePass) {
    Post(kStart + 4, 0);
    onEvent = [this](const ug_event& event) {
        // Only the first event posts more; if each did, every handled event would add another one
        // due at the same sample and the pass would not end.
        if (event.parm1 == 0) {
            Post(event.time, 1);     // due now
            Post(event.time + 6, 2); // later in this stretch
            Post(kStart + 32, 3);    // next stretch
        }
    };
    Run(32);
    EXPECT_EQ(log, (std::vector<std::string>{"P 10+4", "E 0@4", "E 1@4", "P 14+6", "E 2@10",
                                             "P 20+22"}));
    ASSERT_FALSE(queue.Empty());
    // The event at 32 falls on the first sample of the next stretch, so it is the one left in the
    // queue.
    EXPECT_EQ(queue.Front()->parm1, 3);
}

} // namespace
