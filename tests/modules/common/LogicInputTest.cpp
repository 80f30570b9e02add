// Reading a signal as a logic level: an edge only where the level crosses from below 1/6 to
// above 1/3, never while it stays between the two.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "modules/common/LogicInput.h"

namespace {

TEST(LogicInput, RisesOnlyAfterFallingBelowTheLowThreshold) {
    const struct {
        float sample;
        bool rising;
    } steps[] = {
        {0.0f, false},    {0.3333f, false}, // at 3.33 V, not above it
        {0.34f, true},    {0.5f, false},    {0.2f, false},  // still high between the thresholds
        {0.5f, false},    {0.17f, false},   {0.16f, false}, // low below 1.67 V
        {0.3f, false},    {0.34f, true},    {NAN, false},   // a NaN does not change the level
        {0.5f, false},    {-1.0f, false},   {1.0f, true},
    };
    LogicInput level;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(level.Rising(steps[i].sample), steps[i].rising) << "step " << i;
    }
}

/// The scan stops at the first sample that changes the level: above 1/3 while low, below 1/6
/// while high; samples between the two and NaNs do not stop it.
TEST(LogicInput, ScansToTheSampleThatChangesTheLevel) {
    const std::vector<float> samples = {0.0f, 0.3f, NAN, 0.2f, 0.34f, 0.2f, 0.17f, NAN, 0.1f, 0.5f};
    LogicInput level;
    const int n = static_cast<int>(samples.size());
    std::vector<int> changes;
    for (int position = level.NextChange(samples.data(), n); position < n;
         position += level.NextChange(samples.data() + position, n - position)) {
        ASSERT_TRUE(level.Update(samples[static_cast<std::size_t>(position)])) << position;
        changes.push_back(position);
    }
    EXPECT_EQ(changes, (std::vector<int>{4, 8, 9}));
    EXPECT_TRUE(level.High());
}

} // namespace
