// The output helper of modules whose values change now and then: steps, ramps, the stream
// states they send, and the sleep they allow.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/EngineFixture.h"
#include "modules/common/smart_output.h"

namespace {

/// A module with one output driven by a smart_output. The test schedules value changes at
/// sample times; the module sleeps as soon as its helper reports idle.
class SmartUnit : public ug_base {
public:
    ug_base* Create() override { return new SmartUnit; }
    void ListInterface(InterfaceObjectArray& list) override { list.Add(out_, "Out", DR_OUT, "0"); }
    void Open() override {
        ug_base::Open();
        output.Bind(plug(0), mode, 4);
        SetProcess(&SmartUnit::Generate);
    }
    void Resume() noexcept override {
        ug_base::Resume();
        output.Resume();
    }
    /// Changes must be scheduled in time order.
    void SetAt(std::uint32_t time, float value, int length) {
        pending_.push_back({value, length});
        PostRunFunction(time, &SmartUnit::ApplyNext);
    }
    void ApplyNext() noexcept {
        const Change& change = pending_[applied_++];
        SetProcess(&SmartUnit::Generate);
        output.SetValue(clock, change.value, change.length);
    }
    void Generate(int offset, int count) noexcept {
        if (output.Fill(offset, count)) {
            idleAt = master->BlockStart() + static_cast<std::uint32_t>(offset + count);
            SetProcess(&ug_base::SleepIfIdle);
        }
    }

    int mode = smart_output::MODE_LINEAR;
    smart_output output;
    std::uint32_t idleAt = 0;

private:
    struct Change {
        float value;
        int length;
    };
    float* out_ = nullptr;
    std::vector<Change> pending_;
    std::size_t applied_ = 0;
};

constexpr int kBlock = 32;

class SmartOutput : public EngineFixture {
protected:
    SmartOutput() : EngineFixture(kBlock) {}

    /// Starts the engine with the unit in `mode` feeding the sink, and runs the first block
    /// (the sink's record then starts at sample time 0; its opening state is dropped).
    void StartWith(int mode) {
        unit.mode = mode;
        ASSERT_TRUE(ug_base::Connect(unit.plug(0), sink.plug(0)));
        Start();
        master.Run(kBlock);
        sink.changes.clear();
    }
    /// What the sink received at sample time t.
    float At(std::uint32_t t) const { return sink.samples.at(t); }

    SmartUnit& unit = Add<SmartUnit>(10);
    TestSink& sink = Add<TestSink>(1);
};

using Changes = std::vector<TestSink::Change>;

TEST_F(SmartOutput, AValueEqualToTheCurrentOneSendsNothing) {
    StartWith(smart_output::MODE_LINEAR);
    unit.SetAt(40, 0.0f, 4); // the value the output's block holds from the start
    unit.SetAt(50, 0.5f, 0);
    unit.SetAt(60, 0.5f, 0);
    unit.SetAt(70, 0.9f, 4);
    unit.SetAt(72, 0.9f, 4); // the running ramp's target
    master.Run(3 * kBlock);
    EXPECT_EQ(sink.changes, (Changes{{50, ST_ONE_OFF}, {70, ST_RUN}, {73, ST_STOP}}));
    EXPECT_EQ(At(59), 0.5f);
    EXPECT_EQ(At(73), 0.9f);
}

TEST_F(SmartOutput, LinearRampEndsExactlyOnTargetAndStopsAtItsLastSample) {
    StartWith(smart_output::MODE_LINEAR);
    // A ramp inside a block, one ending with its block, one across the boundary at 160.
    unit.SetAt(40, 0.5f, 4);
    unit.SetAt(100, 0.0f, 0);
    unit.SetAt(124, 0.5f, 4);
    unit.SetAt(150, 0.0f, 0);
    unit.SetAt(158, 0.5f, 4);
    master.Run(7 * kBlock);
    EXPECT_EQ(sink.changes, (Changes{{40, ST_RUN},
                                     {43, ST_STOP},
                                     {100, ST_ONE_OFF},
                                     {124, ST_RUN},
                                     {127, ST_STOP},
                                     {150, ST_ONE_OFF},
                                     {158, ST_RUN},
                                     {161, ST_STOP}}));
    for (std::uint32_t t : {40u, 124u, 158u}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(At(t - 1), 0.0f);
        EXPECT_EQ(At(t), 0.125f);
        EXPECT_EQ(At(t + 1), 0.25f);
        EXPECT_EQ(At(t + 2), 0.375f);
        EXPECT_EQ(At(t + 3), 0.5f);
        EXPECT_EQ(At(t + 4), 0.5f);
    }
    // The block is refilled after the ramp: asleep, the module leaves no ramp sample in it.
    EXPECT_FALSE(Listed(unit));
    for (std::uint32_t t = 161; t < master.Now(); ++t) ASSERT_EQ(At(t), 0.5f) << t;
}

TEST_F(SmartOutput, StepFillsOneBlockThenTheModuleSleeps) {
    StartWith(smart_output::MODE_SMOOTHSTEP);
    const struct {
        std::uint32_t time;
        float value;
        std::uint32_t idleAt;
    } cases[] = {
        {64, 0.7f, 96},   // at a block start: exactly that block
        {136, 0.2f, 192}, // inside a block: the rest of it, then the whole next one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        sink.changes.clear();
        unit.SetAt(c.time, c.value, 0);
        // An idle report ends the fill and sends the module to sleep, so the last one is the
        // first after the step.
        master.Run(static_cast<int>(c.idleAt - master.Now()));
        EXPECT_EQ(unit.idleAt, c.idleAt);
        master.Run(kBlock);
        EXPECT_FALSE(Listed(unit)) << "asleep once idle";
        EXPECT_EQ(sink.changes, (Changes{{c.time, ST_ONE_OFF}}));
        for (std::uint32_t t = c.time; t < master.Now(); ++t) ASSERT_EQ(At(t), c.value) << t;
    }
}

TEST_F(SmartOutput, SmoothstepFollowsTheCurveAndEndsExactlyOnTarget) {
    StartWith(smart_output::MODE_SMOOTHSTEP);
    const struct {
        float from, to;
        int length;
    } cases[] = {{0.0f, 0.3f, 7}, {0.9f, 0.1f, 2}, {0.1f, 0.77f, 1000}, {0.5f, 0.6f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        unit.SetAt(master.Now(), c.from, 0);
        master.Run(kBlock);
        sink.changes.clear();
        const std::uint32_t start = master.Now() + 5;
        unit.SetAt(start, c.to, c.length);
        master.Run(c.length + 2 * kBlock);
        const auto last = start + static_cast<std::uint32_t>(c.length) - 1;
        EXPECT_EQ(sink.changes, (Changes{{start, ST_RUN}, {last, ST_STOP}}));
        for (int k = 1; k <= c.length; ++k) {
            const double s = static_cast<double>(k) / c.length;
            const double expected = c.from + (static_cast<double>(c.to) - c.from) * (3 * s * s - 2 * s * s * s);
            ASSERT_NEAR(At(start + k - 1), expected, 1e-6) << k;
        }
        EXPECT_EQ(At(last), c.to);
        EXPECT_EQ(At(last + 1), c.to);
    }
}

TEST_F(SmartOutput, NewValueDuringARampStartsFromTheValueReached) {
    StartWith(smart_output::MODE_LINEAR);
    unit.SetAt(40, 0.5f, 4); // 0.125, 0.25, then:
    unit.SetAt(42, 0.0f, 4); // from 0.25 down
    unit.SetAt(80, 0.5f, 4); // 0.125, 0.25, then:
    unit.SetAt(82, 0.8f, 0); // a step ends the ramp
    master.Run(3 * kBlock);
    EXPECT_EQ(sink.changes, (Changes{{40, ST_RUN}, {45, ST_STOP}, {80, ST_RUN}, {82, ST_ONE_OFF}}));
    const std::vector<float> expected{0.125f, 0.25f, 0.1875f, 0.125f, 0.0625f, 0.0f, 0.0f};
    EXPECT_EQ(std::vector<float>(sink.samples.begin() + 40, sink.samples.begin() + 47), expected);
    EXPECT_EQ(At(81), 0.25f);
    EXPECT_EQ(At(82), 0.8f);
    EXPECT_EQ(At(127), 0.8f);
}

TEST_F(SmartOutput, ResumeRestartsAPendingFillForAWholeBlock) {
    StartWith(smart_output::MODE_LINEAR);
    unit.SetAt(64, 0.4f, 0);
    master.Run(32 + 16); // 16 samples of the fill still to go
    unit.Suspend();
    master.Run(16 + 8);
    unit.Resume(); // at 104: a whole block is due again, from here on
    master.Run(24 + kBlock);
    EXPECT_EQ(unit.idleAt, 160u);
}

} // namespace
