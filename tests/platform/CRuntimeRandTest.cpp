/*
 * Pins PlatformRand to a known sequence for seed 1 and checks that equal seeds repeat and values
 * stay within 0 to kCRuntimeRandMax.
 */
#include "platform/CRuntimeRand.h"

#include <gtest/gtest.h>

using namespace KW50;

namespace CRuntimeRandTestFile
{
TEST(CRuntimeRandTest, FollowsTheLinearCongruentialSequence)
{
    // Seed 1 (the default) starts 41, 18467, 6334, 26500, 19169.
    PlatformSrand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int value : expected)
        EXPECT_EQ(PlatformRand(), value);
    PlatformSrand(12345);
    int first = PlatformRand();
    // Seeding again restarts the sequence, so its first value returns.
    PlatformSrand(12345);
    EXPECT_EQ(PlatformRand(), first);
    for (int i = 0; i < 1000; ++i)
    {
        int v = PlatformRand();
        EXPECT_GE(v, 0);
        EXPECT_LE(v, kCRuntimeRandMax);
    }
}
} // namespace CRuntimeRandTestFile
