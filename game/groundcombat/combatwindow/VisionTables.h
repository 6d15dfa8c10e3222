#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/TRect.h"

#include <array>
#include <cstdint>

namespace Skarvelans
{

class CConfig;
class ICombatObject;

// The numbers that decide how far and where a unit looks, shared by the units' own fields of view and the
// combat window's refresh of changed areas.
namespace VisionTables
{

// Each level above the ground adds this much sight by day, up to the cap.
constexpr int32_t kHeightBonusPerLevel = 2;
constexpr int32_t kHeightBonusMax = 10;

// The direction a unit of each facing 0..7 looks along, in tenths of a tile (x along the columns, y along
// the rows): facing 1 looks toward +y, 3 toward +x, 5 toward -y, 7 toward -x.
constexpr std::array<KW50::TPoint, 8> kFacingVectors{{{-10, 10},
                                                      {0, 10},
                                                      {10, 10},
                                                      {10, 0},
                                                      {10, -10},
                                                      {0, -10},
                                                      {-10, -10},
                                                      {-10, 0}}};

// The sight radius in tiles by day: the sight range plus the height bonus, rounded.
int32_t DayRadius(const ICombatObject& unit);
// The sight radius in tiles at night: a vehicle's headlight reach; a character's sight range times
// "LOSNightMultiplier" plus its night sight bonus, rounded. The level gives nothing at night.
int32_t NightRadius(const ICombatObject& unit, const CConfig& config);
// The view cone in degrees of the refresh passes: a vehicle's headlight at night; else the worn armour's
// cone when the armour has sight values, else "LOSAngle" rounded to the nearest degree.
int32_t ViewCone(const ICombatObject& unit, const CConfig& config, bool night);
// The same cone for a unit's own field of view, where "LOSAngle" is cut to whole degrees instead.
int32_t FieldOfViewCone(const ICombatObject& unit, const CConfig& config, bool night);

// Whether a unit's sight square reaches a rectangle of tiles; both are compared with their bounds included.
constexpr bool SquareReaches(const KW50::TRect& square, const KW50::TRect& rect)
{
    return square.right >= rect.left && square.bottom >= rect.top && rect.right >= square.left &&
           rect.bottom >= square.top;
}

} // namespace VisionTables

} // namespace Skarvelans
