/*
 * Holds a 32-bit Mersenne Twister to fixed reference outputs and to std::mt19937, then checks the
 * floats, doubles and integer ranges built from its raw words. Several tests run two generators
 * from one seed in step: one gives the value under test, the other the plain words or doubles from
 * which the expected value is worked out. That only works while both consume the same number of
 * words, so how many words a call draws is part of the contract here, and a change to it breaks
 * these tests even if the values stay in range.
 */
#include "engine/foundation/TMersenneTwister.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <set>

using namespace KW50;

namespace TMersenneTwisterTestFile
{
namespace
{

// The published init_by_array test key.
constexpr uint32_t kReferenceKey[] = {0x123, 0x234, 0x345, 0x456};
constexpr int kReferenceKeyLength = 4;

} // namespace

TEST(TMersenneTwister, SeedGivesTheReferenceSequence)
{
    TMersenneTwister mt;
    mt.Seed(5489);
    const uint32_t expected[] = {3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u};
    for (uint32_t value : expected)
    {
        EXPECT_EQ(value, mt.NextUInt32());
    }
}

TEST(TMersenneTwister, SeedMatchesTheStandardLibraryAcrossRegenerations)
{
    // std::mt19937 seeds with the same init_genrand, so it is an independent reference for the twist
    // and the tempering over several regenerations of the state.
    const uint32_t seeds[] = {0u, 1u, 5489u, 0xffffffffu, 19650218u};
    for (uint32_t seed : seeds)
    {
        SCOPED_TRACE(seed);
        TMersenneTwister mt;
        mt.Seed(seed);
        std::mt19937 reference(seed);
        // Three full states plus seven words end the run inside a fourth block, so every seed is
        // compared across several regenerations and not just within the first one.
        for (int i = 0; i < 3 * TMersenneTwister::kStateSize + 7; ++i)
        {
            ASSERT_EQ(reference(), mt.NextUInt32()) << "output " << i;
        }
    }
    TMersenneTwister mt;
    mt.Seed(5489);
    constexpr int kCheckedOutput = 10000;
    uint32_t last = 0;
    for (int i = 0; i < kCheckedOutput; ++i)
    {
        last = mt.NextUInt32();
    }
    EXPECT_EQ(4123659995u, last) << "the 10000th output that the C++ standard fixes";
}

TEST(TMersenneTwister, SeedByArrayGivesTheReferenceSequence)
{
    TMersenneTwister mt;
    mt.SeedByArray(kReferenceKey, kReferenceKeyLength);
    const uint32_t expected[] = {1067595299u, 955945823u, 477289528u, 4107218783u, 4228976476u};
    for (uint32_t value : expected)
    {
        EXPECT_EQ(value, mt.NextUInt32());
    }
    // Five outputs are already drawn, and i from 5 to 998 discards 994 more, so the next word is
    // number 1000.
    for (int i = 5; i < 999; ++i)
    {
        mt.NextUInt32();
    }
    EXPECT_EQ(3460025646u, mt.NextUInt32()) << "the 1000th reference output";
}

TEST(TMersenneTwister, ReseedingRestartsTheSequence)
{
    TMersenneTwister mt;
    mt.Seed(7);
    const uint32_t first = mt.NextUInt32();
    mt.NextDouble();
    mt.Seed(7);
    EXPECT_EQ(first, mt.NextUInt32());

    mt.SeedByArray(kReferenceKey, kReferenceKeyLength);
    EXPECT_EQ(1067595299u, mt.NextUInt32());
}

TEST(TMersenneTwister, DefaultGeneratorsAreEqualAndUseTheFixedKey)
{
    TMersenneTwister a;
    TMersenneTwister b;
    TMersenneTwister keyed;
    const uint32_t defaultKey[] = {0xd4c4cf4bu, 0x3e2019a7u, 0xe6489797u, 0x5746fcb5u};
    keyed.SeedByArray(defaultKey, 4);
    EXPECT_EQ(3734551226u, a.NextUInt32());
    EXPECT_EQ(3734551226u, b.NextUInt32());
    EXPECT_EQ(3734551226u, keyed.NextUInt32());
    for (int i = 0; i < 2 * TMersenneTwister::kStateSize; ++i)
    {
        const uint32_t fromA = a.NextUInt32();
        ASSERT_EQ(fromA, b.NextUInt32()) << i;
        ASSERT_EQ(fromA, keyed.NextUInt32()) << i;
    }
}

TEST(TMersenneTwister, EmptyKeyActsAsTheKeyZero)
{
    const uint32_t zeroKey[] = {0};
    TMersenneTwister reference;
    reference.SeedByArray(zeroKey, 1);
    const uint32_t expected = reference.NextUInt32();
    EXPECT_EQ(3626764237u, expected);

    TMersenneTwister noWords;
    noWords.SeedByArray(nullptr, 0);
    EXPECT_EQ(expected, noWords.NextUInt32());
    TMersenneTwister negativeCount;
    // The key here has non-zero words, so matching the zero key shows that a negative count keeps
    // them from being used.
    negativeCount.SeedByArray(kReferenceKey, -3);
    EXPECT_EQ(expected, negativeCount.NextUInt32());
}

TEST(TMersenneTwister, NextDoubleCombinesTwoDrawsFirstDrawHigh)
{
    TMersenneTwister words;
    words.SeedByArray(kReferenceKey, kReferenceKeyLength);
    // The shifts leave 27 and 26 bits. Since 67108864 is 2^26 and 9007199254740992 is 2^53, a *
    // 2^26 + b is a 53-bit integer that a double holds exactly, which is why the result can be
    // compared with plain equality.
    const uint32_t a = words.NextUInt32() >> 5;
    const uint32_t b = words.NextUInt32() >> 6;

    TMersenneTwister mt;
    mt.SeedByArray(kReferenceKey, kReferenceKeyLength);
    const double value = mt.NextDouble();
    EXPECT_EQ((a * 67108864.0 + b) / 9007199254740992.0, value);
    EXPECT_DOUBLE_EQ(0.24856890158782508, value);
    EXPECT_EQ(words.NextUInt32(), mt.NextUInt32()) << "a double uses exactly two words";
}

TEST(TMersenneTwister, UnitValuesStayBelowOne)
{
    EXPECT_EQ(0.0f, TMersenneTwister::UnitFloatFromBits(0));
    EXPECT_LT(TMersenneTwister::UnitFloatFromBits(0xffffffffu), 1.0f);
    // 16777216 is 2^24, and 1 - 2^-24 is the largest float below one. Converting the all-ones word
    // to float unreduced would round it up to 2^32 and yield exactly 1.0.
    EXPECT_EQ(1.0f - 1.0f / 16777216.0f, TMersenneTwister::UnitFloatFromBits(0xffffffffu));
    EXPECT_EQ(0.5f, TMersenneTwister::UnitFloatFromBits(0x80000000u));

    TMersenneTwister mt;
    TMersenneTwister words;
    for (int i = 0; i < 1000; ++i)
    {
        const float f = mt.NextFloat();
        ASSERT_EQ(TMersenneTwister::UnitFloatFromBits(words.NextUInt32()), f) << "one word per float";
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        const double d = mt.NextDouble();
        // Skips the two words NextDouble took, so the next float is again compared with its own
        // word.
        words.NextUInt32();
        words.NextUInt32();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
}

TEST(TMersenneTwister, RandRangeCoversTheInclusiveRange)
{
    TMersenneTwister mt;
    mt.Seed(1);
    for (int i = 0; i < 100; ++i)
    {
        ASSERT_EQ(3, mt.RandRange(3, 3));
    }

    std::set<int> seen;
    for (int i = 0; i < 1000; ++i)
    {
        const int value = mt.RandRange(-2, 2);
        ASSERT_GE(value, -2);
        ASSERT_LE(value, 2);
        seen.insert(value);
    }
    EXPECT_EQ((std::set<int>{-2, -1, 0, 1, 2}), seen);
}

TEST(TMersenneTwister, RandRangeFollowsTheDoubleDraw)
{
    TMersenneTwister doubles;
    TMersenneTwister ranges;
    for (int i = 0; i < 100; ++i)
    {
        const double unit = doubles.NextDouble();
        // The factor 90 is 99 - 10 + 1. A unit of 0.5 gives 10 + 45 = 55, and since the unit stays
        // below one the top result is 99.
        ASSERT_EQ(10 + static_cast<int>(unit * 90), ranges.RandRange(10, 99));
    }
}

TEST(TMersenneTwister, RandRangeHandlesEmptyAndWidestRanges)
{
    const int kMin = std::numeric_limits<int>::min();
    const int kMax = std::numeric_limits<int>::max();
    TMersenneTwister mt;
    TMersenneTwister follower;
    for (int i = 0; i < 200; ++i)
    {
        ASSERT_EQ(5, mt.RandRange(5, 4)) << "an empty range answers low";
        ASSERT_EQ(kMax, mt.RandRange(kMax, kMin));
        // This range holds 2^32 values, more than an int can count, so its width has to be
        // computed in a wider type.
        const int wide = mt.RandRange(kMin, kMax);
        ASSERT_GE(wide, kMin);
        ASSERT_LE(wide, kMax);
        const int top = mt.RandRange(kMax - 1, kMax);
        ASSERT_GE(top, kMax - 1);
        // One double for each of the four RandRange calls above, the two empty ranges included.
        for (int draw = 0; draw < 4; ++draw)
        {
            follower.NextDouble();
        }
    }
    EXPECT_EQ(follower.NextUInt32(), mt.NextUInt32()) << "every call draws one double, even an empty range";
}
} // namespace TMersenneTwisterTestFile
