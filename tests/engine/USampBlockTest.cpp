#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "engine/EngineBlock.h"
#include "engine/USampBlock.h"

namespace {

/// Sets the engine block length for one test and puts the default back.
class USampBlockLength : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { EngineBlock::SetLength(GetParam()); }
    void TearDown() override { EngineBlock::SetLength(EngineBlock::kDefaultLength); }
};

TEST_P(USampBlockLength, AlignedZeroedAndSpareSamplesIncluded) {
    const int length = GetParam();
    const int total = length + USampBlock::kSpareSamples;
    {
        // Leave garbage in freed memory of the same size, which the next block likely reuses,
        // so that zeroing is checked rather than fresh pages happening to be zero.
        USampBlock dirty;
        std::fill_n(dirty.Buffer(), total, 1.5f);
    }
    const auto block = std::make_unique<USampBlock>();
    EXPECT_EQ(block->Length(), length);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block->Buffer()) % 16, 0u);
    EXPECT_TRUE(std::all_of(block->Buffer(), block->Buffer() + total,
                            [](float sample) { return sample == 0.0f; }));
    EXPECT_EQ(block->reserved, 0);
}

INSTANTIATE_TEST_SUITE_P(Lengths, USampBlockLength, ::testing::Values(1, 63, 96, 128, 4093));

TEST(EngineBlock, RefusesLengthsOutOfRangeAndKeepsTheOldOne) {
    EngineBlock::SetLength(77);
    for (const int bad : {0, -96, EngineBlock::kMaxLength + 1}) {
        EXPECT_THROW(EngineBlock::SetLength(bad), std::out_of_range) << bad;
        EXPECT_EQ(EngineBlock::Length(), 77);
    }
    EngineBlock::SetLength(EngineBlock::kDefaultLength);
}

} // namespace
