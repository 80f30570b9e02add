// The LED and the peak meter: what they display, period by period, and that their display
// timer stops once nothing can change any more.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "document/model/CUG.h"
#include "document/model/Refreshable.h"
#include "modules/switches/SwitchesRig.h"
#include "modules/switches/ug_led.h"
#include "modules/switches/ug_peak_meter.h"

namespace {

using namespace switches_test;

/// At this rate a display period is 160 samples, five blocks.
constexpr float kRate = 960.0f;
constexpr std::uint32_t kPeriod = 160;

template <class Base>
class DisplayFixture : public Base {
protected:
    DisplayFixture() : Base(kRate) {}

    /// The value shown once every sample before `time` has been processed.
    float ShownAt(const ug_led& unit, std::uint32_t time) {
        this->RunUntil(time);
        return unit.DisplayedValue();
    }
};

class LedIndicator : public DisplayFixture<UnitFixture> {};

TEST_F(LedIndicator, ASingleSampleAboveTheThresholdLightsItUntilTheNextPeriodEnds) {
    auto& led = Add<ug_led>(50);
    led.FindPlug("Threshold")->SetValueFromString("3.333");
    Feed(led.plug(0), [](std::uint32_t t) { return t == 200 ? 0.34f : 0.3f; });
    Start();
    EXPECT_EQ(ShownAt(led, 192), 0.0f);
    for (std::uint32_t t = 224; t <= 480; t += kBlock) {
        EXPECT_EQ(ShownAt(led, t), 100.0f) << t;
    }
    EXPECT_EQ(ShownAt(led, 512), 0.0f);
}

/// A document module that notes when the engine asks for its panel to catch up.
struct WatchedModule : CUG, Refreshable {
    void Refresh() override { refreshed = true; }
    /// Whether a refresh came since the last question.
    bool Refreshed() {
        app->refreshQueue.Drain();
        return std::exchange(refreshed, false);
    }
    CQuorvelAppBase* app = nullptr;
    bool refreshed = false;
};

TEST_F(LedIndicator, ThePanelIsAskedToCatchUpWhenTheShownValueChangesAndOnlyThen) {
    WatchedModule module;
    module.app = &app;
    auto& led = Add<ug_led>(50);
    led.documentModule = &module;
    led.FindPlug("Threshold")->SetValueFromString("3.333");
    Feed(led.plug(0), [](std::uint32_t t) { return t >= 400 && t < 1000 ? 0.5f : 0.0f; });
    Start();
    RunUntil(32);
    EXPECT_TRUE(module.Refreshed()) << "the first period shows the input";
    RunUntil(384);
    EXPECT_FALSE(module.Refreshed());
    RunUntil(416);
    EXPECT_TRUE(module.Refreshed()) << "lit";
    RunUntil(1120);
    EXPECT_FALSE(module.Refreshed()) << "still lit";
    RunUntil(1280 + kBlock);
    EXPECT_TRUE(module.Refreshed()) << "dark at the end of the period after the last high sample";
    app.refreshQueue.Clear();
}

struct StaticCase {
    const char* signal;
    const char* threshold;
    float shown;
};

class LedIndicatorStatic : public DisplayFixture<UnitFixtureWithParam<StaticCase>> {};

TEST_P(LedIndicatorStatic, ShowsTheLevelAndLetsTheTimerStop) {
    auto& led = Add<ug_led>(50);
    led.FindPlug("Signal in")->SetValueFromString(GetParam().signal);
    led.FindPlug("Threshold")->SetValueFromString(GetParam().threshold);
    Start();
    EXPECT_EQ(ShownAt(led, 3 * kPeriod), GetParam().shown);
    EXPECT_FALSE(Listed(led));
}

INSTANTIATE_TEST_SUITE_P(Levels, LedIndicatorStatic,
                         ::testing::Values(StaticCase{"5", "3.333", 100.0f}, StaticCase{"2", "3.333", 0.0f},
                                           StaticCase{"2", "1", 100.0f}, StaticCase{"-5", "-6", 100.0f}));

struct MeterCase {
    const char* response;
    /// Larger negative swings between the peaks, which the meter does not measure.
    bool negativeSwings;
    /// The reading of the 5 V peaks, and the next three once the signal has fallen silent.
    std::vector<float> readings;
};

class PeakMeterReading : public DisplayFixture<UnitFixtureWithParam<MeterCase>> {};

TEST_P(PeakMeterReading, ReadsFiveVoltPeaksAndFallsAtMostTwentyAPeriod) {
    const MeterCase& c = GetParam();
    auto& meter = Add<ug_peak_meter>(50);
    meter.FindPlug("Response")->SetValueFromString(c.response);
    // 5 V peaks until sample 800, then silence.
    auto& source = Feed(meter.plug(0), [negative = c.negativeSwings](std::uint32_t t) {
        if (t >= 800) return 0.0f;
        return negative ? (t % 8 == 3 ? 0.5f : -0.9f) : 0.5f * static_cast<float>(std::sin(2 * M_PI * t / 16));
    });
    source.staticFrom = 800;
    Start();
    for (std::size_t i = 0; i < c.readings.size(); ++i) {
        // The period that ends at `end` is decided at the start of the block from `end` on.
        const std::uint32_t end = 800 + static_cast<std::uint32_t>(i) * kPeriod;
        EXPECT_NEAR(ShownAt(meter, end + kBlock), c.readings[i], 1e-3f) << "period ending at " << end;
    }
    RunUntil(40 * kPeriod);
    EXPECT_FALSE(Listed(meter)) << "at rest once the display has fallen to the silence";
}

INSTANTIATE_TEST_SUITE_P(Responses, PeakMeterReading,
                         ::testing::Values(MeterCase{"0", false, {90.0f, 70.0f, 50.0f, 30.0f}},
                                           MeterCase{"0", true, {90.0f, 70.0f, 50.0f, 30.0f}},
                                           MeterCase{"1", false, {50.0f, 30.0f, 10.0f, 0.0f}},
                                           MeterCase{"1", true, {50.0f, 30.0f, 10.0f, 0.0f}}));

} // namespace
