// The gain-law tables: their entries against the laws, and one fill per application.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "modules/mixing/GainCurves.h"
#include "modules/mixing/MixingRig.h"
#include "engine/core/LookupTableRegistry.h"

namespace {

// The entry index is the control level times 512, so entry 410 stands for 0.8008 and its Decibel
// gain is 10^(5 x 0.8008 - 5), about 0.101. The two Decibel branches meet at level 0.2, where both
// exponents come to -4.
TEST(GainCurves, EntriesFollowTheirLaws) {
    const double pi = std::numbers::pi;
    const struct {
        GainCurves::Curve curve;
        int entry;
        double expected;
    } cases[] = {
        {GainCurves::Decibel, 512, 1.0},                  // 10 V: 0 dB
        {GainCurves::Decibel, 410, std::pow(10.0, 5.0 * 410 / 512 - 5)}, // above 2 V: 10 dB a volt
        {GainCurves::Decibel, 0, 1e-7},                   // 0 V: -70 dB
        // Below 2 V: three times as steep.
        {GainCurves::Decibel, 51, std::pow(10.0, 3 * (5.0 * 51 / 512 - 1) - 4)},
        {GainCurves::TruncatedExponential, 512, 1.0},
        {GainCurves::TruncatedExponential, 0, 0.0},
        {GainCurves::TruncatedExponential, 256, 1 - (1 - std::exp(-1.5)) / (1 - std::exp(-3.0))},
        {GainCurves::EqualPower, 128, 0.5},
        {GainCurves::EqualPower, 512, 1.0},
        {GainCurves::SinEqualPower, 256, std::sin(pi / 4)},
        {GainCurves::SinEqualPower, 512, 1.0},
        {GainCurves::SinEqualPower, 0, 0.0},
    };
    // One table takes the curves in turn, so a checked entry that Fill left over from the previous
    // curve would fail the next case.
    ULookup table;
    for (const auto& c : cases) {
        GainCurves::Fill(table, c.curve);
        ASSERT_EQ(table.Size(), GainCurves::kEntries);
        // The tolerance is relative down to an expected 1e-6 and stays at 1e-12 below that, so a
        // law that gives 0 still has room for rounding.
        EXPECT_NEAR(table.GetValue(c.entry), c.expected, 1e-6 * std::max(c.expected, 1e-6))
            << GainCurves::Name(c.curve) << " entry " << c.entry;
    }
}

TEST(GainCurves, LawsBeyondTheTableAreComputed) {
    ULookup table;
    GainCurves::Fill(table, GainCurves::Decibel);
    // 10^(5 x 1.2 - 5) = 10, far above the 1.0 at entry 512, so holding the end of the table would
    // fail here.
    EXPECT_NEAR(GainCurves::Tabulated<GainCurves::DecibelGain>(table, 1.2f), 10.0f, 1e-4f);
    EXPECT_EQ(GainCurves::Tabulated<GainCurves::DecibelGain>(table, -0.3f), table.GetValue(0));
    // The table still holds the Decibel curve; the exponential law can be tried on it because a
    // level past the end is computed, not looked up.
    EXPECT_GT(GainCurves::Tabulated<GainCurves::ExponentialGain>(table, 1.1f), 1.0f);
}

TEST(GainCurves, EachTableIsFilledOncePerApplicationUnderItsName) {
    const struct {
        GainCurves::Curve curve;
        const char* name;
    } cases[] = {
        {GainCurves::Decibel, "db Curve"},
        {GainCurves::TruncatedExponential, "UVCA Trunc Exp Curve"},
        {GainCurves::EqualPower, "Equal Power Curve"},
        {GainCurves::SinEqualPower, "Sin Equal Power Curve"},
    };
    MixingRig rig("VCA");
    for (const auto& c : cases) {
        ULookup& table = const_cast<ULookup&>(GainCurves::Obtain(rig.unit, c.curve));
        EXPECT_EQ(GetSharedLookup(rig.unit, c.name, -1), &table) << c.name;
        EXPECT_TRUE(table.Filled());
        const float entry = table.GetValue(3);
        // The marker survives the second Obtain only if that call leaves the table alone. The old
        // entry is put back afterwards because the table is shared under its name.
        table.SetValue(3, 42.0f);
        EXPECT_EQ(GainCurves::Obtain(rig.unit, c.curve).GetValue(3), 42.0f) << "filled again";
        table.SetValue(3, entry);
    }
}

} // namespace
