// The shared tables: registry keys and kinds, the denormal rule, interpolated reads, the pitch
// table with its fixed-point conversion, and the interpolation kernel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/EngineFixture.h"
#include "engine/core/LookupTableRegistry.h"
#include "modules/tables/OscPitchLookup.h"
#include "modules/tables/SineCInterpolation.h"

namespace {

// A lookup that matches no name and kind adds a table, while the number passed as the key is
// compared only after a match. A different key therefore hands back the same object with its
// filled flag cleared, and whoever asked must check the flag before reading.
TEST(LookupTableRegistry, FindsByExactNameAndKindAndClearsFilledOnNewKey) {
    LookupTableRegistry registry;
    ULookup* curve = registry.GetFloatTable("db Curve", -1);
    curve->SetSize(514);
    curve->SetFilled(true);

    EXPECT_EQ(registry.GetFloatTable("db Curve", -1), curve);
    EXPECT_TRUE(curve->Filled());
    EXPECT_NE(registry.GetFloatTable("DB Curve", -1), curve);      // case-sensitive
    // The two kinds are different pointer types, so both are cast to their common base to compare
    // addresses.
    EXPECT_NE(static_cast<LookupTable*>(registry.GetIntegerTable("db Curve", -1)),
              static_cast<LookupTable*>(curve));                     // kinds never mix
    // The three are the float "db Curve", the float "DB Curve" and the integer "db Curve"; the
    // repeated lookup added none.
    EXPECT_EQ(registry.Count(), 3);

    EXPECT_EQ(registry.GetFloatTable("db Curve", 48000), curve);     // a new key: refill
    EXPECT_FALSE(curve->Filled());
    // Only the flag is reset: the size survives, so pointers held by earlier users still lead to a
    // table of the same length.
    EXPECT_EQ(curve->Size(), 514);
}

TEST(LookupTableRegistry, AnEngineSharesItsApplicationsTablesAndOneWithoutHasItsOwn) {
    TestApp application;
    QvAudioMaster withApplication(&application);
    QvAudioMaster without;
    QvAudioMaster alsoWithout;
    EXPECT_EQ(&withApplication.Context().LookupTables(), &application.LookupTables());
    EXPECT_NE(&without.Context().LookupTables(), &alsoWithout.Context().LookupTables());
}

// Both 1e-25 values are still normal floats, so the table zeroes tiny values well before the
// format's own denormal range; 1e-19 is kept.
TEST(ULookup, StoresNoDenormalsAndInterpolatesWithinTheCurve) {
    ULookup table;
    table.SetSize(514);
    // A straight line makes interpolation easy to check: position 100.25 lies between 200 and 202
    // and must read 200.5.
    for (int i = 0; i < 514; ++i) table.SetValue(i, static_cast<float>(i) * 2.0f);
    table.SetValue(7, 1e-25f);
    table.SetValue(8, -1e-25f);
    table.SetValue(9, 1e-19f);
    EXPECT_EQ(table.GetValue(7), 0.0f);
    EXPECT_EQ(table.GetValue(8), 0.0f);
    EXPECT_EQ(table.GetValue(9), 1e-19f);

    // An input of 0 to 1 spans 512 steps, so 1.0 lands exactly on entry 512; inputs outside that
    // range are held at its ends.
    EXPECT_EQ(table.InterpolatedValue(1.0f), table.GetValue(512));
    EXPECT_EQ(table.InterpolatedValue(-0.3f), table.GetValue(0));
    EXPECT_FLOAT_EQ(table.InterpolatedValue(100.25f / 512.0f), 200.5f);
    EXPECT_EQ(table.InterpolatedValue(7.0f), table.GetValue(512)); // never past the guard
    EXPECT_EQ(table.InterpolatedValue(NAN), table.GetValue(0));
}

struct IncrementCase {
    int rate;
    float volts;
    double hertz; // 0: expect 0; negative: expect saturation
};

class OscPitchLookupCases : public ::testing::TestWithParam<IncrementCase> {};

TEST_P(OscPitchLookupCases, IncrementFollowsOneVoltPerOctave) {
    const IncrementCase c = GetParam();
    ULookup_Integer table;
    OscPitchLookup::Fill(table, c.rate);
    // Signals carry a tenth of the voltage, so 5 V goes in as 0.5.
    const std::uint32_t increment = OscPitchLookup::Increment(table.Data(), c.volts * 0.1f);
    if (c.hertz < 0) {
        EXPECT_EQ(increment, 0xFFFFFFFFu);
    } else if (c.hertz == 0) {
        EXPECT_EQ(increment, 0u);
    } else {
        // A full cycle is 2^32 counts: 440 Hz at 44100 gives about 42852281 per sample. The
        // tolerance is two millionths of that plus one count for rounding, here about 87.
        const double expected = c.hertz * 4294967296.0 / c.rate;
        EXPECT_NEAR(increment, expected, expected * 2e-6 + 1.0) << c.volts << " V at " << c.rate;
    }
}

// At 44100, 11 V (28160 Hz) still fits in 32 unsigned bits, while 13 V would be 112640 Hz, more
// than a cycle per sample, and saturates. At -30 V the increment is far below one count and
// becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Pitches, OscPitchLookupCases,
    ::testing::Values(IncrementCase{44100, 5.0f, 440.0}, IncrementCase{44100, 6.0f, 880.0},
                      IncrementCase{44100, 0.0f, 13.75}, IncrementCase{48000, 5.5f, 440.0 * std::sqrt(2.0)},
                      IncrementCase{96000, 9.99f, 440.0 * std::pow(2.0, 4.99)},
                      IncrementCase{44100, -3.0f, 440.0 / 256.0}, IncrementCase{44100, 11.0f, 28160.0},
                      IncrementCase{44100, 13.0f, -1}, IncrementCase{44100, 1e9f, -1},
                      IncrementCase{44100, INFINITY, -1}, IncrementCase{44100, -30.0f, 0},
                      IncrementCase{44100, -1e9f, 0}));

TEST(OscPitchLookup, FiveVoltsIsTheFirstEntryShiftedByThree) {
    ULookup_Integer table;
    OscPitchLookup::Fill(table, 44100);
    EXPECT_EQ(table.GetValue(0), static_cast<std::uint32_t>(std::llround(3520.0 * 4294967296.0 / 44100)));
    // Entry 0 stands for 3520 Hz, three octaves above 440 Hz, and each right shift halves the
    // pitch: 342818251 >> 3 is 42852281.
    EXPECT_EQ(OscPitchLookup::Increment(table.Data(), 0.5f), table.GetValue(0) >> 3);
    // Entry 512 is the next octave, so the steps join up across a whole volt.
    EXPECT_NEAR(table.GetValue(512), 2.0 * table.GetValue(0), 1.0);
}

TEST(OscPitchLookup, RefillsOnlyForANewSampleRate) {
    TestApp application;
    QvAudioMaster master(&application, 48000.0f);
    TestSource unit;
    unit.master = &master;
    const ULookup_Integer& first = OscPitchLookup::Obtain(unit);
    const std::uint32_t at48k = first.GetValue(0);
    const_cast<ULookup_Integer&>(first).SetRawValue(1, 12345); // a refill would overwrite it
    EXPECT_EQ(OscPitchLookup::Obtain(unit).GetValue(1), 12345u);

    // The application's next engine runs at another rate.
    QvAudioMaster faster(&application, 96000.0f);
    unit.master = &faster;
    const ULookup_Integer& second = OscPitchLookup::Obtain(unit);
    // The table is refilled in place, so the reference taken at the first rate now reads the new
    // contents.
    EXPECT_EQ(&second, &first);
    // The same pitch at twice the rate needs half the increment.
    EXPECT_NEAR(second.GetValue(0), at48k / 2.0, 1.0);
    EXPECT_NE(second.GetValue(1), 12345u);
    // The second engine is declared after the unit and is destroyed first, so the unit must not
    // keep pointing to it.
    unit.master = nullptr;
}

// Each row holds eight taps for one of 33 positions between two samples, in steps of 1/32.
TEST(SineCInterpolation, RowsAreNormalisedMirroredAndShifted) {
    ULookup table;
    SineCInterpolation::Fill(table);
    ASSERT_EQ(table.Size(), 320);
    auto at = [&](int row, int tap) { return table.GetValue(row * 8 + tap); };
    for (int row = 0; row < 33; ++row) {
        double sum = 0;
        for (int tap = 0; tap < 8; ++tap) sum += at(row, tap);
        // Weights that add up to one leave a constant signal at its level.
        EXPECT_NEAR(sum, 1.0, 1e-6) << "row " << row;
    }
    for (int tap = 0; tap < 8; ++tap) {
        EXPECT_NEAR(at(0, tap), tap == 3 ? 1.0 : 0.0, 1e-6);
        // Position 32/32 is the next sample, so its row is row 0 moved one tap on, with the 1 at
        // tap 4.
        EXPECT_EQ(at(32, tap), tap == 0 ? 0.0f : at(0, tap - 1));
    }
    for (int row = 1; row < 32; ++row) {
        for (int tap = 0; tap < 8; ++tap) {
            // Reversing time swaps the two sides: row 8, tap 3 must equal row 24, tap 4.
            EXPECT_NEAR(at(32 - row, 7 - tap), at(row, tap), 1e-6) << row << "/" << tap;
        }
    }
    // Half way between samples, the two nearest taps weigh most, the outer ones least.
    EXPECT_GT(at(16, 3), 0.5);
    EXPECT_LT(std::fabs(at(16, 0)), 0.02);
    // The 33 rows of 8 use entries 0 to 263; the remainder must be zero.
    for (int i = 264; i < 320; ++i) EXPECT_EQ(table.GetValue(i), 0.0f);
}

} // namespace
