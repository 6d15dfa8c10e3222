/*
 * Supplies the slower half of the path estimate: tables of diagonal parts and a fallback sum in
 * doubles. Prepare must run before a search asks for estimates, as it stores the step costs and
 * decides whether the tables can serve. The inline Of then adds integers to a table entry, or
 * calls InDoubles when some cost or part is out of range.
 */
#include "game/groundcombat/map/CPathEstimate.h"

#include <cmath>
#include <cstdlib>

namespace Skarvelans
{

namespace
{

// The length of the diagonal part for the shorter of the two distances to the target.
double DiagonalLengthOf(int32_t distance)
{
    const auto value = static_cast<double>(distance);
    return std::sqrt(2.0 * value * value);
}

} // namespace

void CPathEstimate::Prepare(int32_t straight, int32_t diagonal, int32_t flightStraight,
                            int32_t flightDiagonal, int32_t climb)
{
    tWay& walk = m_ways[1];
    tWay& flight = m_ways[0];
    walk.straight = straight;
    flight.straight = flightStraight;
    if (!m_made || diagonal != walk.diagonal || flightDiagonal != flight.diagonal)
    {
        walk.diagonal = diagonal;
        flight.diagonal = flightDiagonal;
        // Both tables must be filled even when the first is refused, so MakeParts(flight) stands
        // before the && and is not skipped.
        const bool walkWhole = MakeParts(walk);
        m_partsWhole = MakeParts(flight) && walkWhole;
        m_made = true;
    }
    m_climb = climb;
    const auto small = [](int64_t cost) { return std::abs(cost) <= kCostLimit; };
    m_whole = m_partsWhole && small(straight) && small(flightStraight) && small(climb);
}

bool CPathEstimate::MakeParts(tWay& way)
{
    bool whole = true;
    for (size_t low = 0; low < way.parts.size(); ++low)
    {
        const double part = DiagonalLengthOf(static_cast<int32_t>(low)) * static_cast<double>(way.diagonal);
        const double below = std::floor(part);
        const double fraction = part - below;
        if (std::abs(part) >= kPartLimit ||
            (fraction != 0.0 && (fraction < kMargin || fraction > 1.0 - kMargin)))
        {
            way.parts[low] = 0;
            whole = false;
            continue;
        }
        // With a diagonal cost of 10, distance 1 gives 14.14 and the entry 2 * 14 + 1 = 29;
        // distance 0 gives 0, without the fraction bit.
        way.parts[low] = 2 * static_cast<int32_t>(below) + (fraction != 0.0 ? kHasFraction : 0);
    }
    return whole;
}

int64_t CPathEstimate::InDoubles(int32_t low, int32_t high, int32_t levels, int64_t diagonal,
                                 int64_t straight, int64_t turning) const
{
    // Distances 1 and 3, diagonal 14 and straight 10 give 19.80 + 20 = 39.80, cut to 39.
    const double estimate =
        DiagonalLengthOf(low) * static_cast<double>(diagonal) +
        (static_cast<double>(high) - static_cast<double>(low)) * static_cast<double>(straight) +
        static_cast<double>(turning) + static_cast<double>(levels) * static_cast<double>(m_climb);
    return static_cast<int64_t>(estimate);
}

} // namespace Skarvelans
