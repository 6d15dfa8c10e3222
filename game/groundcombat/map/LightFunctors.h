#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/TVec2.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/map/SubTileBlock.h"

#include <cstdint>
#include <vector>

namespace Skarvelans
{

// The brightness of one light as a function of the distance from its tile: full up to an inner radius,
// then falling linearly to the map's unlit level at the radius and a half, and below it further out. Tile
// and sub-tile values are measured from the light's tile and from its middle sub-tile.
struct tLightFunctor
{
    tLightFunctor(const CBattleMap& onMap, CVisionGrid* visionGrid, const KW50::TPoint& tile,
                  float lightRadius);

    float TileValue(int32_t x, int32_t y) const;
    float SubTileValue(int32_t sx, int32_t sy) const;

    const CBattleMap* map;
    CVisionGrid* grid;
    KW50::TVec2 centre;
    float radius;
    float slope;
    float inner;
    float falloff;
    KW50::TVec2 subCentre;
    float subRadius;
    float subSlope;
    float subInner;
    float subFalloff;

private:
    float Value(const KW50::TVec2& from, float innerRadius, float reach, float fall, float x, float y) const;
};

// How a light application refreshes the sprites of the objects it lights.
enum class tLitSpriteRefresh
{
    kNone,
    // Raised to the sub-tile's light when brighter.
    kRaise,
    // Set to the full light of the time of day, once per object and tile.
    kFull,
};

// The test flag of the functors that read a sub-tile's inSideSight.
constexpr int32_t kLightSideSight = tVisionMarks::kSeenFlags;

// Applied by the area walk to each lit sub-tile of a light or of a unit's view: when the sub-tile's test
// flag is set (kLightSideSight: its inSideSight), its visible flag for the side is set and, for the player,
// the objects there are lit. The first template arguments are the vision flags of the side.
template <int32_t kTestFlag, int32_t kSetFlag, tLitSpriteRefresh kRefresh, bool kCollects, bool kLightsCells>
struct tLightFlagFunctor
{
    static constexpr bool kCollectsObjects = kCollects;
    static constexpr bool kLightsMapCells = kLightsCells;
    // Only the object light refresh reads the sub-tile's blocking record.
    static constexpr bool kReadsRecords = kRefresh != tLitSpriteRefresh::kNone;
    // Without it each sub-tile's flags are set from its own alone, in whatever order the sub-tiles come.
    static constexpr bool kMarksOnly = !kReadsRecords && !kCollects && !kLightsCells;

    void operator()(int32_t level, int32_t row, int32_t column, const tSubTileBlock& record,
                    std::vector<tBlockingObject>& objects, float value)
    {
        tVisionMarks& marks = grid.CellMarks(static_cast<uint32_t>(level), column, row);
        if (!MarkSubTile(marks))
            return;
        if constexpr (kRefresh != tLitSpriteRefresh::kNone)
            map.RaiseObjectLight(level, record, objects, value, kRefresh == tLitSpriteRefresh::kFull);
    }

    // Sets the side's visible flag when the test flag is set; whether it was.
    static bool MarkSubTile(tVisionMarks& marks)
    {
        if constexpr (kTestFlag == kLightSideSight)
        {
            if (marks.inSideSight == 0)
                return false;
        }
        else if (marks.seenFlags[static_cast<size_t>(kTestFlag)] == 0)
            return false;
        marks.seenFlags[static_cast<size_t>(kSetFlag)] = 1;
        return true;
    }

    CBattleMap& map;
    CVisionGrid& grid;
};

// The first light pass: each side's units' sight and the light areas' side sight.
using tLightPlayerSight = tLightFlagFunctor<1, 2, tLitSpriteRefresh::kRaise, true, true>;
using tLightPlayerSideSight = tLightFlagFunctor<kLightSideSight, 2, tLitSpriteRefresh::kRaise, true, true>;
using tLightAlienSight = tLightFlagFunctor<4, 5, tLitSpriteRefresh::kNone, false, false>;
using tLightAlienSideSight = tLightFlagFunctor<kLightSideSight, 5, tLitSpriteRefresh::kNone, false, false>;
using tLightSide5Sight = tLightFlagFunctor<6, 7, tLitSpriteRefresh::kNone, false, false>;
using tLightSide5SideSight = tLightFlagFunctor<kLightSideSight, 7, tLitSpriteRefresh::kNone, false, false>;
using tLightSide6Sight = tLightFlagFunctor<8, 9, tLitSpriteRefresh::kNone, false, false>;
using tLightSide6SideSight = tLightFlagFunctor<kLightSideSight, 9, tLitSpriteRefresh::kNone, false, false>;
// The second pass, over the fields each unit kept from its last sight computation.
using tLightPlayerSightFull = tLightFlagFunctor<1, 2, tLitSpriteRefresh::kFull, true, true>;
using tLightPlayerSightPlain = tLightFlagFunctor<1, 2, tLitSpriteRefresh::kNone, false, true>;
using tLightAlienSightPlain = tLightAlienSight;
using tLightSide5SightPlain = tLightSide5Sight;
using tLightSide6SightPlain = tLightSide6Sight;

} // namespace Skarvelans
