/*
 * Holds the constant tables for tile orientations, neighbour offsets and door approaches, with
 * range-checked lookups for covers and door facings. OrientationCover answers with a pointer into
 * its table, which the caller must not free.
 */
#include "game/groundcombat/combatwindow/TileTables.h"

#include <cstddef>

namespace Skarvelans
{

namespace
{
constexpr uint16_t SubTile(int32_t sx, int32_t sy)
{
    // Sub-tile (1, 2) is bit 1 * 3 + 2 = 5, so its mask is 0x20.
    return static_cast<uint16_t>(1u << (sx * 3 + sy));
}
constexpr uint8_t Step(int32_t direction)
{
    return static_cast<uint8_t>(1u << direction);
}
constexpr uint16_t kWholeTile = 0x1ff;
constexpr uint8_t kEveryStep = 0xff;
constexpr int32_t kNo = tOrientationCover::kNone;

// [orientation][dy + 1][dx + 1]
constexpr int32_t kDoorFacings[5][3][3] = {
    {{6, 5, 4}, {7, 0, 3}, {0, 1, 2}},       {{6, 5, 4}, {0, 1, 2}, {kNo, kNo, kNo}},
    {{kNo, 6, 4}, {kNo, 7, 3}, {kNo, 0, 2}}, {{kNo, kNo, kNo}, {6, 5, 4}, {0, 1, 2}},
    {{6, 4, kNo}, {7, 3, kNo}, {0, 2, kNo}},
};
} // namespace

// The index is the orientation, so the order of the rows matters. Row 1 covers the three sub-tiles
// with sy 2, bits 2, 5 and 8, which make 0x124.
const std::array<tOrientationCover, kOrientationCount> kOrientationCovers{{
    {kWholeTile, kEveryStep, 0, tOrientationCover::kAllSides, 0},
    {SubTile(0, 2) | SubTile(1, 2) | SubTile(2, 2), Step(3) | Step(7) | Step(6), 4, 3, 4},
    {SubTile(0, 0) | SubTile(0, 1) | SubTile(0, 2), Step(2) | Step(6) | Step(5), 3, 2, 3},
    {SubTile(0, 0) | SubTile(1, 0) | SubTile(2, 0), Step(1) | Step(4) | Step(5), 2, 1, 2},
    {SubTile(2, 0) | SubTile(2, 1) | SubTile(2, 2), Step(0) | Step(4) | Step(7), 1, 0, 1},
    {SubTile(2, 0), Step(4), 5, kNo, kNo},
    {SubTile(2, 2), Step(7), 8, kNo, kNo},
    {SubTile(0, 2), Step(6), 7, kNo, kNo},
    {SubTile(0, 0), Step(5), 6, kNo, kNo},
}};

// Opposite directions lie four places apart.
const std::array<KW50::TPoint, kNeighbourCount> kCompassOffsets{
    {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}}};
// Facings run the other way round from the compass directions, so the two indexes are not
// interchangeable: (1, 0) is compass 2 but facing 3.
const std::array<KW50::TPoint, kNeighbourCount> kFacingOffsets{
    {{-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}}};

const std::array<KW50::TPoint, kDoorApproachCount> kDoorApproachOffsets{
    {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};

const tOrientationCover* OrientationCover(int32_t orientation)
{
    if (orientation < 0 || orientation >= kOrientationCount)
        return nullptr;
    return &kOrientationCovers[static_cast<size_t>(orientation)];
}

int32_t DoorApproachFacing(int32_t orientation, const KW50::TPoint& offset)
{
    constexpr int32_t kDoorOrientations = 5;
    // The corner orientations 5 to 8 have no row in the table.
    if (orientation < 0 || orientation >= kDoorOrientations || offset.x < -1 || offset.x > 1 ||
        offset.y < -1 || offset.y > 1)
        return kNo;
    // Adding 1 maps offsets -1..1 to indexes 0..2: orientation 1 at offset (0, 0) gives facing 1.
    return kDoorFacings[orientation][offset.y + 1][offset.x + 1];
}

} // namespace Skarvelans
