// The audio master: engine block length, sub-blocks, the run list and the notification ring.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/EngineFixture.h"
#include "platform/os/MessageSink.h"
#include "support/PatchBuilder.h"

namespace {

// The result is a divisor of the host's block: 441 gives 63, seven blocks, since its next larger
// divisor, 147, is further from 96. For 256 both 64 and 128 lie 32 away and the larger is
// expected. A host length of 0 falls back to 96.
TEST(QvAudioMasterBlockSize, DividesTheHostBlockNear96Samples) {
    const std::pair<int, int> cases[] = {{64, 64}, {97, 97},  {200, 100}, {256, 128}, {441, 63},
                                         {512, 128}, {1024, 128}, {96, 96}, {1, 1},   {0, 96}};
    for (const auto& [host, block] : cases) {
        EXPECT_EQ(QvAudioMaster::BlockSizeFor(host), block) << host;
        if (host > 0) {
            EXPECT_EQ(host % block, 0) << host;
        }
    }
}

class Master : public EngineFixture {
protected:
    Master() : EngineFixture(128) {}
};

TEST_F(Master, SubBlocksEndAtEveryMultipleOfTheBlockLength) {
    auto& sink = Add<TestSink>(1);
    sink.plug(0)->SetValueFromString("0");
    Start();
    master.Run(100);
    master.Run(100);
    master.Run(100);
    // The first run stops at 100. The second takes 28 samples to reach 128, then 72 of the next
    // block; the third takes 56 to reach 256, then 44. Offsets restart at 0 with each engine
    // block.
    EXPECT_EQ(sink.calls, (std::vector<std::pair<int, int>>{{0, 100}, {100, 28}, {0, 72}, {72, 56}, {0, 44}}));
    EXPECT_EQ(master.Now(), 300u);
    // The block start is the last multiple of 128 at or before the current time of 300.
    EXPECT_EQ(master.BlockStart(), 256u);
}

TEST_F(Master, AUnitWokenDuringASubBlockRunsInItOnlyWhenItLandsAfterTheCurrentUnit) {
    struct Waker : TestSink {
        ug_base* Create() override { return new Waker; }
        void Process(int count) noexcept override {
            // Wakes the target before the waker does its own processing, while the run list is
            // being walked.
            if (target) target->Wake();
            ug_base::Process(count);
        }
        ug_base* target = nullptr;
    };
    // Higher sort orders run first, so the list is earlier (6), waker (5), later (4).
    auto& waker = Add<Waker>(5);
    auto& later = Add<TestSink>(4);  // lands after the waker
    auto& earlier = Add<TestSink>(6); // lands ahead of it
    for (ug_base* u : {static_cast<ug_base*>(&waker), static_cast<ug_base*>(&later), static_cast<ug_base*>(&earlier)})
        u->plug(0)->SetValueFromString("0");
    Start();
    master.Run(32);
    for (TestSink* s : {&later, &earlier}) {
        // Calls the sleeping process function by hand, so that both units are asleep and their
        // logs are empty when the waker acts.
        s->SleepIfIdle(0, 0);
        s->calls.clear();
    }
    waker.target = &later;
    master.Run(32);
    // This run covers samples 32 to 64. The later unit has not had its turn when it is woken, so
    // it still processes the whole sub-block.
    EXPECT_EQ(later.calls, (std::vector<std::pair<int, int>>{{32, 32}}));
    EXPECT_EQ(later.clock, 64u);

    earlier.SleepIfIdle(0, 0);
    waker.target = &earlier;
    master.Run(32);
    EXPECT_TRUE(earlier.calls.empty()) << "it missed this sub-block";
    // The run covers 64 to 96 and the unit's turn has passed. Its clock is set to the end of the
    // sub-block, so its time agrees with the master's when it next runs.
    EXPECT_EQ(earlier.clock, 96u) << "and starts with the next one";
    master.Run(32);
    EXPECT_EQ(earlier.calls, (std::vector<std::pair<int, int>>{{96, 32}}));
}

TEST_F(Master, TheClonesOfOneModuleStandTogetherInTheRunListAtTheirPlace) {
    // Two modules' clones listed voice by voice, as a polyphonic patch's voices are opened, and
    // units of no module at the same place.
    PatchBuilder patch;
    CUG* modules[] = {&patch.Add("Moog Filter"), &patch.Add("ADSR")};
    std::vector<ug_base*> units;
    // Each voice adds three units, so the first module owns units 0, 3 and 6, the second 1, 4 and
    // 7, and units 2, 5 and 8 have no module.
    for (int voice = 0; voice < 3; ++voice) {
        for (CUG* module : modules) {
            units.push_back(&Add<TestSink>(5));
            units.back()->documentModule = module;
        }
        units.push_back(&Add<TestSink>(5));
    }
    auto& before = Add<TestSink>(6);
    auto& after = Add<TestSink>(4);
    for (ug_base* u : units) u->plug(0)->SetValueFromString("0");
    before.plug(0)->SetValueFromString("0");
    after.plug(0)->SetValueFromString("0");
    Start();
    std::vector<ug_base*> listed;
    for (ug_base* u = master.RunList(); u; u = u->next) {
        // The run list may hold units that the test did not place; these are skipped so that only
        // the relative order is compared.
        if (u == &before || u == &after || std::find(units.begin(), units.end(), u) != units.end()) listed.push_back(u);
    }
    // At equal sort order, clones gather behind the first unit of their module, and units without
    // a module keep the order they were added in.
    const std::vector<ug_base*> expected = {&before,   units[0], units[3], units[6], units[1], units[4],
                                            units[7], units[2], units[5], units[8], &after};
    EXPECT_EQ(listed, expected);
}

TEST_F(Master, NotificationsWaitForTheNextBlockCoalescedAndNeverDropped) {
    struct Listener : TestSink {
        ug_base* Create() override { return new Listener; }
        void HandleUINotify(int code, int value) noexcept override { heard.emplace_back(code, clock); }
        std::vector<std::pair<int, std::uint32_t>> heard;
    };
    auto& unit = Add<Listener>(1);
    unit.plug(0)->SetValueFromString("0");
    auto& other = Add<Listener>(2);
    unit.PostUINotify(7);
    // This delivery stays in the list as entry 0, which is why later counts and indices are one
    // higher.
    EXPECT_EQ(unit.heard.size(), 1u) << "before the engine runs: at once";
    Start();
    master.Run(10);
    // Far more posts than any fixed queue would hold, with no block between them.
    for (int round = 0; round < 1000; ++round) {
        for (int code = 0; code < 32; ++code) master.PostNotify(&unit, code);
        master.PostNotify(&other, 3);
    }
    // Valid codes run from 0 to 31; this one is ignored and adds nothing to the count below.
    master.PostNotify(&unit, 32); // no such code
    EXPECT_EQ(unit.heard.size(), 1u) << "nothing before the next block";
    master.Run(10);
    ASSERT_EQ(unit.heard.size(), 33u) << "each code once";
    for (int code = 0; code < 32; ++code) {
        // A thousand posts of one code merge into a single delivery, in ascending order of code.
        // The clock reads 10 because the first run covered samples 0 to 9.
        EXPECT_EQ(unit.heard[1 + code], (std::pair<int, std::uint32_t>{code, 10})) << "at the block start";
    }
    EXPECT_EQ(other.heard, (std::vector<std::pair<int, std::uint32_t>>{{3, 10}}));
    master.PostNotify(&other, 4);
    master.Run(10);
    // Delivery clears the pending mark, so a later post is heard again, here at sample 20.
    EXPECT_EQ(other.heard.back(), (std::pair<int, std::uint32_t>{4, 20})) << "queued again after delivery";
    master.SetRunning(false);
    master.PostNotify(&unit, 5); // the engine stopped: the units are going away
    master.Run(10);
    EXPECT_EQ(unit.heard.size(), 33u);
}

TEST_F(Master, UnitReportsReachTheApplicationsMessageQueue) {
    auto& unit = Add<TestSink>(1);
    unit.Report("out of range");
    // Cleared after the report and before the queue is shown, so the text found below must have
    // come through the application's queue.
    MessageSink::Current().Clear();
    app.ShowQueuedMessages();
    EXPECT_EQ(MessageSink::Current().Texts(), (std::vector<std::string>{"TestSink : out of range"}));
}

TEST_F(Master, TimeInformationIsThatOfTheCurrentEngineBlock) {
    struct Asker : TestSink {
        ug_base* Create() override { return new Asker; }
        void Process(int count) noexcept override {
            // Asks in the second of the four 128-sample blocks, where the answer has to differ
            // from the host's record.
            if (master->BlockStart() == 128) {
                const VstTimeInfo* info = master->GetTimeInfo(kVstPpqPosValid | kVstBarsValid);
                // The record is copied because the expectations read it after the run; a null
                // answer leaves the zeroed one in place.
                if (info) answer = *info;
            }
            ug_base::Process(count);
        }
        VstTimeInfo answer{};
    };
    VstTimeInfo host{};
    host.samplePos = 1000;
    host.sampleRate = 44100;
    host.tempo = 120;
    host.ppqPos = 2.5;
    host.flags = kVstTempoValid | kVstPpqPosValid;
    app.hostTime = &host;
    auto& unit = Add<Asker>(1);
    unit.plug(0)->SetValueFromString("0");
    Start();
    master.Run(512);
    EXPECT_EQ(unit.answer.samplePos, 1128.0);
    // At 120 beats a minute, 128 samples last 128 * 2 / 44100, or about 0.0058 beats, which is
    // added to the host's 2.5. The sample position moves from 1000 to 1128 in the same way.
    EXPECT_DOUBLE_EQ(unit.answer.ppqPos, 2.5 + 128 * 120.0 / 60.0 / 44100.0);
    EXPECT_EQ(unit.answer.barStartPos, 2.0);
    EXPECT_EQ(host.samplePos, 1000.0) << "the host's record is left alone";
    app.hostTime = nullptr;
    // Without a host record there is nothing to derive a time from, and the answer is null.
    EXPECT_EQ(master.GetTimeInfo(0), nullptr);
}

TEST_F(Master, AStopRequestIsTakenUpAtTheNextBlock) {
    auto& sink = Add<TestSink>(1);
    sink.plug(0)->SetValueFromString("0");
    Start();
    master.Run(32);
    master.RequestStop();
    // The request is only noted here; the next Run takes it up before processing, so time stays at
    // 32 and the sink keeps its single call.
    EXPECT_TRUE(master.Running());
    master.Run(32);
    EXPECT_FALSE(master.Running()) << "the audio side lets go";
    EXPECT_EQ(sink.calls.size(), 1u) << "and processes nothing more";
    EXPECT_EQ(master.Now(), 32u);
}

} // namespace
