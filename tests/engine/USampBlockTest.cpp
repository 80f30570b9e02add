/*
 * Checks the sample buffer that USampBlock hands out and the argument limits of EngineContext. The
 * block test runs once per length and covers the spare samples behind the nominal length as well,
 * since they must be zeroed too. The context test expects the constructor to throw for bad
 * arguments.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>

#include "engine/core/EngineContext.h"
#include "engine/core/USampBlock.h"

namespace {

class USampBlockLength : public ::testing::TestWithParam<int> {};

TEST_P(USampBlockLength, AlignedZeroedAndSpareSamplesIncluded) {
    const int length = GetParam();
    const int total = length + USampBlock::kSpareSamples;
    {
        // Leave garbage in freed memory of the same size, which the next block likely reuses,
        // so that zeroing is checked rather than fresh pages happening to be zero.
        USampBlock dirty(length);
        std::fill_n(dirty.Buffer(), total, 1.5f);
    }
    const auto block = std::make_unique<USampBlock>(length);
    EXPECT_EQ(block->Length(), length);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block->Buffer()) % 16, 0u);
    EXPECT_TRUE(std::all_of(block->Buffer(), block->Buffer() + total,
                            [](float sample) { return sample == 0.0f; }));
    EXPECT_EQ(block->reserved, 0);
}

// Odd lengths such as 1, 63 and 4093 show that alignment and zeroing don't depend on a round size.
INSTANTIATE_TEST_SUITE_P(Lengths, USampBlockLength, ::testing::Values(1, 63, 96, 128, 4093));

TEST(EngineContext, RefusesBlockLengthsAndRatesNoEngineCanRunAt) {
    for (const int bad : {0, -96, EngineContext::kMaxBlockLength + 1}) {
        EXPECT_THROW(EngineContext(nullptr, 44100.0f, bad), std::out_of_range) << bad;
    }
    // NaN compares false with every number and infinity is above zero, so a plain test for rate <=
    // 0 would let both through.
    for (const float bad : {0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()}) {
        EXPECT_THROW(EngineContext(nullptr, bad, 96), std::out_of_range) << bad;
    }
    const EngineContext context(nullptr, 96000.0f, 77);
    EXPECT_EQ(context.BlockLength(), 77);
    EXPECT_EQ(context.SampleRate(), 96000.0f);
}

} // namespace
