/*
 * Checks the random draws and the vector scaling used by the weapon code. Draws are compared with
 * a second generator in the same state, whose raw numbers go through the static transforms, so
 * both the values and the amount of random numbers consumed are pinned down. The transforms are
 * also tried directly on chosen inputs at their limits.
 */
#include "game/groundcombat/weapons/Math.h"

#include "engine/foundation/TMersenneTwister.h"
#include "engine/foundation/TVec2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace Skarvelans
{
namespace MathTestFile
{
namespace
{

using KW50::TMersenneTwister;

// The generator is not virtual: a twin of the same seed shows which numbers a draw took.
TEST(MathTest, ANormalDrawTakesTwoUniformsPerPairInTheOrderU1ThenU2)
{
    TMersenneTwister generator;
    TMersenneTwister twin;
    Math::norm_dist normal(2.0f, 3.0f);

    const float first = normal(generator);
    const float second = normal(generator);
    const double u1 = twin.NextDouble();
    const double u2 = twin.NextDouble();
    const Math::norm_dist::TPair pair = Math::norm_dist::PairFromUniforms(u1, u2, 2.0f, 3.0f);
    EXPECT_EQ(first, pair.first);
    EXPECT_EQ(second, pair.second);
    EXPECT_NE(first, second);
    // Takes one number from each side, so the two generators stay in step for the checks below.
    EXPECT_EQ(generator.NextUInt32(), twin.NextUInt32()); // the cached value drew nothing

    const float third = normal(generator);
    const double v1 = twin.NextDouble();
    const double v2 = twin.NextDouble();
    EXPECT_EQ(third, Math::norm_dist::PairFromUniforms(v1, v2, 2.0f, 3.0f).first);
    EXPECT_EQ(generator.NextUInt32(), twin.NextUInt32());

    // The transform itself, on a pair worked out by hand: u1 = e^-2 gives the radius sqrt(-2 ln u1) = 2 and
    // u2 = 1/6 the angle 60 degrees, so the pair is 2 + 3 * 2 * (cos 60, sin 60).
    const Math::norm_dist::TPair known =
        Math::norm_dist::PairFromUniforms(std::exp(-2.0), 1.0 / 6.0, 2.0f, 3.0f);
    EXPECT_NEAR(known.first, 5.0f, 1e-5f);
    EXPECT_NEAR(known.second, 7.1961524f, 1e-5f);
}

TEST(MathTest, NormalValuesStayFiniteAndASigmaOfZeroGivesTheMean)
{
    // The logarithm of a zero uniform is infinite, so the transform has to keep u1 = 0 from
    // reaching the result.
    const Math::norm_dist::TPair fromZero = Math::norm_dist::PairFromUniforms(0.0, 0.125, 1.0f, 1.0f);
    EXPECT_TRUE(std::isfinite(fromZero.first));
    EXPECT_TRUE(std::isfinite(fromZero.second));
    const Math::norm_dist::TPair flat = Math::norm_dist::PairFromUniforms(0.0, 0.3, 7.5f, 0.0f);
    EXPECT_EQ(flat.first, 7.5f);
    EXPECT_EQ(flat.second, 7.5f);

    TMersenneTwister generator;
    Math::norm_dist still(-4.0f, 0.0f);
    for (int draw = 0; draw < 5; ++draw)
        EXPECT_EQ(still(generator), -4.0f);
}

TEST(MathTest, AUniformFloatReachesBothEnds)
{
    EXPECT_EQ(Math::UniformFloatFromBits(0.0f, 5.0f, 4294967295u), 5.0f);
    EXPECT_EQ(Math::UniformFloatFromBits(0.0f, 5.0f, 0u), 0.0f);
    // These bits lie half a step above the middle of the range; rounding to float has to absorb
    // that for an exact 0.
    EXPECT_EQ(Math::UniformFloatFromBits(-1.0f, 1.0f, 2147483648u), 0.0f);

    EXPECT_FALSE(Math::HasInstance());
    {
        // The instance exists only as long as this object, which is why the checks around the
        // block expect none.
        Math math;
        EXPECT_EQ(Math::GetInstance(), &math);
        // A copy taken before the draw; a reference would advance together with the original.
        TMersenneTwister twin = math.GetGenerator();
        EXPECT_EQ(math.UniformFloat(2.0f, 3.0f), Math::UniformFloatFromBits(2.0f, 3.0f, twin.NextUInt32()));
    }
    EXPECT_FALSE(Math::HasInstance());
}

TEST(MathTest, ScaleVectorKeepsTheDirectionAndSetsTheLength)
{
    // The vector 3, 4 has length 5, so a length of 10 doubles it to 6, 8.
    const std::pair<KW50::TVec2, KW50::TVec2> cases[] = {
        {{3.0f, 4.0f}, {6.0f, 8.0f}},
        {{-1.0f, 0.0f}, {-10.0f, 0.0f}},
        {{0.0f, -5.0f}, {0.0f, -10.0f}},
        {{-2.0f, 2.0f}, {-7.0710678f, 7.0710678f}},
    };
    for (const auto& [input, expected] : cases)
    {
        KW50::TVec2 vector = input;
        ScaleVector(vector, 10.0f);
        EXPECT_NEAR(vector.x, expected.x, 1e-4f) << input.x << "," << input.y;
        EXPECT_NEAR(vector.y, expected.y, 1e-4f) << input.x << "," << input.y;
    }
}

} // namespace
} // namespace MathTestFile
} // namespace Skarvelans
