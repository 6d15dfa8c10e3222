#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

namespace Skarvelans
{

// The path search's estimate of the rest of a way: diagonal steps as far as the shorter distance to the
// target goes, straight ones after, the turn toward the target and the climbs between levels, summed in
// doubles and cut toward zero. The search opens a cell with it for nearly every step, so it takes the whole
// number of the diagonal part from a table and adds the rest as integers, which gives the same number as the
// sum in doubles (see Of).
class CPathEstimate
{
public:
    // Distances and level differences inside the grid lie below this.
    static constexpr int32_t kReach = 256;

    // Readies the estimate for a search's step costs on ground and in a jump pack's flight; the tables are
    // made again only when the diagonal costs differ from the last search's.
    void Prepare(int32_t straight, int32_t diagonal, int32_t flightStraight, int32_t flightDiagonal,
                 int32_t climb);
    // The estimate from a cell at the distances from the target and levels above or below it (each 0 to
    // kReach - 1), with a floor (else the flight costs count), for the turn's cost toward the target.
    int64_t Of(int32_t distanceX, int32_t distanceY, int32_t levels, bool floor, int32_t turning) const
    {
        if (m_whole)
            return WithTurn(Rest(distanceX, distanceY, levels, floor), turning);
        const tWay& way = m_ways[floor ? 1 : 0];
        return InDoubles(std::min(distanceX, distanceY), std::max(distanceX, distanceY), levels, way.diagonal,
                         way.straight, turning);
    }
    // Whether Rest and WithTurn serve for this search's costs.
    bool IsWhole() const { return m_whole; }
    // The part of Of that the turn does not change, for WithTurn; only while IsWhole. A search keeps it for
    // each cell it opens, as it opens many cells again by another way.
    int32_t Rest(int32_t distanceX, int32_t distanceY, int32_t levels, bool floor) const
    {
        assert(m_whole && distanceX >= 0 && distanceY >= 0 && levels >= 0 && distanceX < kReach &&
               distanceY < kReach && levels < kReach);
        const int32_t low = std::min(distanceX, distanceY);
        const int32_t high = std::max(distanceX, distanceY);
        const tWay& way = m_ways[floor ? 1 : 0];
        // Twice the whole number of the sum without the turn, with the diagonal part's fraction bit.
        return way.parts[static_cast<size_t>(low)] + 2 * ((high - low) * way.straight + levels * m_climb);
    }
    static int64_t WithTurn(int32_t rest, int32_t turning)
    {
        // The sum in doubles lies strictly between whole and whole + 1 when the diagonal part has a fraction
        // and is whole otherwise; cutting toward zero takes the upper one below zero.
        const int64_t whole = int64_t{rest >> 1} + turning;
        return whole + ((rest & kHasFraction) & static_cast<int32_t>(whole < 0));
    }

    // The estimate as a sum in doubles: what Of gives for every argument.
    int64_t InDoubles(int32_t low, int32_t high, int32_t levels, int64_t diagonal, int64_t straight,
                      int64_t turning) const;

private:
    // The diagonal part and the straight and climb terms stay below 2^28 (so that twice their sum fits a
    // Rest) and the turn below 2^31, so the three roundings of the sum move it by less than 2^-20 together:
    // a diagonal part whose fraction lies kMargin or farther from a whole number keeps the sum's whole
    // number.
    static constexpr double kPartLimit = 1 << 28;
    static constexpr int64_t kCostLimit = int64_t{1} << 20;
    static constexpr double kMargin = 1.0 / (1 << 18);
    // A table entry is twice the diagonal part's whole number (rounded down), plus kHasFraction when it has
    // a fraction.
    static constexpr int32_t kHasFraction = 1;

    struct tWay
    {
        std::array<int32_t, kReach> parts{};
        int32_t straight = 0;
        int32_t diagonal = 0;
    };
    // Whether the diagonal parts are within reach of whole-number sums: false when one lies too near a whole
    // number or too far from zero.
    static bool MakeParts(tWay& way);

    // In flight (0) and on ground (1).
    std::array<tWay, 2> m_ways{};
    int32_t m_climb = 0;
    bool m_made = false;
    bool m_partsWhole = false;
    // Whether the sum is taken as integers: the costs lie within kCostLimit and the parts within reach.
    bool m_whole = false;
};

} // namespace Skarvelans
