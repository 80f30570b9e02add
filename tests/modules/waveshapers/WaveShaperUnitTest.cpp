// The waveshaper unit in a running engine: inputs through the curve up to and beyond the ends,
// the curve following its stored value while the input sleeps or runs, voice clones on the
// same curve, and a curve rewritten from another thread while the audio runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

#include "modules/mixing/MixingRig.h"
#include "modules/waveshapers/ug_wave_shaper.h"

namespace {

/// A running input that sweeps from -6 V to +6 V over every block, so each block reads the whole
/// curve in order.
class Sweep : public ug_base {
public:
    ug_base* Create() override { return new Sweep; }
    void ListInterface(InterfaceObjectArray& list) override { list.Add(out, "Out", DR_OUT, "0"); }
    void Open() override {
        ug_base::Open();
        SetProcess(&Sweep::Run);
        plug(0)->TransmitState(clock, ST_RUN);
    }
    void Run(int offset, int count) noexcept {
        for (int i = offset; i < offset + count; ++i) out[i] = -0.6f + 1.2f * static_cast<float>(i) / static_cast<float>(BlockLength() - 1);
    }
    float* out = nullptr;
};

ug_wave_shaper& Shaper(MixingRig& rig) { return static_cast<ug_wave_shaper&>(rig.unit); }

TEST(WaveShaperUnit, InputsBeyondTheEndsReadTheEndEntries) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float input;
        float output;
    };
    // The curve "x * 3 + 2": -13 V at -5 V, +17 V at +5 V.
    const Case cases[] = {{0.1f, 0.5f}, {-0.5f, -1.3f}, {0.5f, 1.7f}, {0.7f, 1.7f}, {-0.9f, -1.3f},
                          {inf, 1.7f},  {-inf, -1.3f},  {nan, -1.3f}};
    for (const bool running : {false, true}) {
        for (const Case& c : cases) {
            MixingRig rig("WaveShaper2");
            rig.Feed("Signal In", c.input, running);
            TestSink& out = rig.Watch("Signal Out");
            rig.Start();
            Shaper(rig).SendStoredValue(0.0, "x * 3 + 2", 2);
            rig.RunBlocks(3);
            EXPECT_NEAR(out.samples.back(), c.output, 1e-5f) << c.input << (running ? " running" : " static");
        }
    }
}

TEST(WaveShaperUnit, EachTypeStartsWithItsDefaultCurveAndInterpolates) {
    MixingRig points("WaveShaper");
    points.Feed("Signal In", 0.123f);
    TestSink& pointsOut = points.Watch("Signal Out");
    points.Start();
    points.RunBlocks(1);
    EXPECT_NEAR(pointsOut.samples.back(), 0.123f, 1e-6f) << "the straight line";

    MixingRig formula("WaveShaper2");
    formula.Feed("Signal In", 0.3f);
    TestSink& formulaOut = formula.Watch("Signal Out");
    formula.Start();
    formula.RunBlocks(1);
    EXPECT_NEAR(formulaOut.samples.back(), 0.5 * std::sin(3.0 / 3.141592653589793), 1e-4) << "5 * sin(x/PI)";
}

TEST(WaveShaperUnit, ANewCurveWakesAStaticOutput) {
    MixingRig rig("WaveShaper");
    rig.Feed("Signal In", -0.5f);
    TestSink& out = rig.Watch("Signal Out");
    rig.Start();
    rig.RunBlocks(5);
    EXPECT_FALSE(rig.Listed()) << "a static input lets the shaper sleep";
    EXPECT_NEAR(out.samples.back(), -0.5f, 1e-6f);

    const std::size_t changesBefore = out.changes.size();
    Shaper(rig).SendStoredValue(0.0, "(-5.0,2.5)(5.0,-5.0)", 1);
    rig.RunBlocks(5);
    EXPECT_NEAR(out.samples.back(), 0.25f, 1e-6f);
    ASSERT_GT(out.changes.size(), changesBefore);
    EXPECT_EQ(out.changes.back().state, ST_ONE_OFF);
    EXPECT_FALSE(rig.Listed()) << "and sleeps again";
}

TEST(WaveShaperUnit, AVoiceCloneReadsTheCurveOfItsUnit) {
    MixingRig rig("WaveShaper2");
    rig.Feed("Signal In", 0.2f, true);
    auto& clone = rig.Place(static_cast<ug_wave_shaper*>(Shaper(rig).Create()), 49);
    auto& cloneInput = rig.Add<LevelSource>(120);
    cloneInput.level = -0.4f;
    cloneInput.running = true;
    ASSERT_TRUE(ug_base::Connect(cloneInput.plug(0), clone.FindPlug("Signal In")));
    TestSink& cloneOut = rig.Watch(clone.FindPlug("Signal Out"));
    rig.Start();
    Shaper(rig).SendStoredValue(0.0, "x ^ 2", 1);
    rig.RunBlocks(2);
    EXPECT_NEAR(cloneOut.samples.back(), 1.6f, 1e-4f) << "16 V, between two entries";
}

TEST(WaveShaperUnit, ACurveRewrittenWhileTheAudioRunsIsTakenWholeAndNewest) {
    MixingRig rig("WaveShaper2");
    auto& sweep = rig.Add<Sweep>(120);
    ASSERT_TRUE(ug_base::Connect(sweep.plug(0), rig.Plug("Signal In")));
    TestSink& out = rig.Watch("Signal Out");
    rig.Start();
    Shaper(rig).SendStoredValue(0.0, "0", 2);
    rig.RunBlocks(1);

    // Each curve is level: n volts everywhere. A curve read while it was being written would
    // show as two levels within one sweep, or as a level that goes back.
    constexpr int kCurves = 300;
    std::atomic<bool> written{false};
    std::thread writer([&] {
        for (int n = 1; n <= kCurves; ++n) Shaper(rig).SendStoredValue(0.0, std::to_string(n), 1);
        written = true;
    });
    while (!written) rig.RunBlocks(1);
    writer.join();
    rig.RunBlocks(2);

    float previous = 0.0f;
    for (const float sample : out.samples) {
        const float volts = sample * 10.0f;
        ASSERT_NEAR(volts, std::round(volts), 1e-3f) << "between two curves";
        ASSERT_GE(sample, previous) << "an older curve after a newer one";
        previous = sample;
    }
    EXPECT_EQ(out.samples.back(), static_cast<float>(kCurves * 0.1)) << "the last curve is taken";
}

} // namespace
