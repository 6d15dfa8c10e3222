#include "game/groundcombat/map/CPathEstimate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace Skarvelans;

namespace
{

struct tCosts
{
    int32_t straight;
    int32_t diagonal;
    int32_t flightStraight;
    int32_t flightDiagonal;
    int32_t climb;
};

// The estimate as the search has always summed it, in doubles from left to right, cut toward zero.
int64_t SumInDoubles(const tCosts& costs, int32_t distanceX, int32_t distanceY, int32_t levels, bool floor,
                     int32_t turning)
{
    const double low = std::min(distanceX, distanceY);
    const double high = std::max(distanceX, distanceY);
    const double straight = floor ? costs.straight : costs.flightStraight;
    const double diagonal = floor ? costs.diagonal : costs.flightDiagonal;
    const double estimate = std::sqrt(2.0 * low * low) * diagonal + (high - low) * straight +
                            static_cast<double>(turning) + static_cast<double>(levels) * costs.climb;
    return static_cast<int64_t>(estimate);
}

} // namespace

// One estimate readied in turn for each set of costs, as the searches of a battle ready it: the usual costs,
// odd and negative ones, costs too large for whole-number sums and diagonal parts beyond the tables, each
// with turns that take the sum below zero or out of range. Every shorter distance of a level is tried.
TEST(PathEstimateTest, GivesTheSumInDoublesForEveryDistanceOfALevel)
{
    constexpr std::array<tCosts, 6> kCostSets{{{4, 6, 4, 6, 8},
                                               {4, 6, 2, 3, 12},
                                               {7, 11, 5, 9, 3},
                                               {-3, -5, 6, -7, -2},
                                               {1 << 21, 6, 4, 1 << 21, 8},
                                               {4, 1 << 22, 4, 6, 1 << 21}}};
    constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
    constexpr int32_t kLeast = std::numeric_limits<int32_t>::min();
    constexpr std::array<int32_t, 8> kTurnings{0, 3, -40, -1000, 1 << 29, -(1 << 30), kMost, kLeast};
    constexpr std::array<int32_t, 3> kLevels{0, 1, 3};
    constexpr int32_t kLast = 254;
    CPathEstimate estimate;
    for (const tCosts& costs : kCostSets)
    {
        estimate.Prepare(costs.straight, costs.diagonal, costs.flightStraight, costs.flightDiagonal,
                         costs.climb);
        for (int32_t low = 0; low <= kLast; ++low)
        {
            for (const int32_t high : {low, low + 1, low + 37, kLast})
            {
                if (high > kLast)
                    continue;
                for (const int32_t turning : kTurnings)
                    for (const int32_t levels : kLevels)
                        for (const bool floor : {true, false})
                        {
                            const int64_t expected = SumInDoubles(costs, low, high, levels, floor, turning);
                            ASSERT_EQ(estimate.Of(low, high, levels, floor, turning), expected)
                                << costs.straight << "/" << costs.diagonal << " low " << low << " high "
                                << high << " turning " << turning << " levels " << levels << " floor "
                                << floor;
                            ASSERT_EQ(estimate.Of(high, low, levels, floor, turning), expected);
                        }
            }
        }
    }
}
