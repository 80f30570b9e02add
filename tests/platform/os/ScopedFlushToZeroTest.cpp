#include <gtest/gtest.h>

#include "platform/os/ScopedFlushToZero.h"

namespace {

/// A product that lands among the denormals, computed where the compiler cannot fold it.
float DenormalProduct() {
    volatile float small = 1e-38f;
    volatile float factor = 1e-3f;
    return small * factor;
}

TEST(ScopedFlushToZero, DenormalsAreZeroInsideAndTheModeComesBackAfter) {
    ASSERT_NE(DenormalProduct(), 0.0f) << "this thread starts with denormals on";
    {
        const ScopedFlushToZero off;
        EXPECT_EQ(DenormalProduct(), 0.0f);
        {
            const ScopedFlushToZero nested;
            EXPECT_EQ(DenormalProduct(), 0.0f);
        }
        EXPECT_EQ(DenormalProduct(), 0.0f) << "an inner guard restores the outer's mode";
    }
    EXPECT_NE(DenormalProduct(), 0.0f);
}

}  // namespace
