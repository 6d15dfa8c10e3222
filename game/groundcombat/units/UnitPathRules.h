#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/TPoint.h"
#include "engine/foundation/TRect.h"
#include "game/groundcombat/map/CMovementGrid.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace KW50
{
class TTexture;
}

namespace Skarvelans
{

class CBattleMap;
class CInteriorArea;
class CTileSprite;
class ICombatObject;
struct tSpectreState;

// The rules of paths and map objects that soldiers and vehicles share: walking a stored path in order,
// the objects a unit stands among, the test of a path for walls that came into view, and the roofed area
// a unit of the player stands in.

// A tile of a path with its level.
struct tPathTile
{
    int32_t level = -1;
    KW50::TPoint tile;
};

// The tiles of a path in walking order (the destination, stored first, comes last).
std::vector<tPathTile> WalkingOrder(const tPath& walked);

// A step of a path in walking order, with the cell it leaves and the points the search gave it.
struct tWalkedStep
{
    int32_t fromLevel = -1;
    KW50::TPoint from;
    int32_t level = -1;
    KW50::TPoint at;
    int32_t cost = 0;
};

// The steps of a path in walking order, the first leaving the unit's own cell. The path preview of soldiers
// and of vehicles prices these.
std::vector<tWalkedStep> WalkedSteps(const tPath& walked, int32_t level, const KW50::TPoint& tile);

// The points of leaving the cell for another level by its link: the link's own cost, or stairAP once the
// path has run onto unexplored ground (whose links the unit cannot know). Empty where the cell has no link;
// how a unit gets up there then (a soldier's jump pack) is its own rule.
std::optional<int32_t> LinkClimbCost(const CMovementGrid& grid, int32_t fromLevel, const KW50::TPoint& from,
                                     bool unexplored);

// The state a sprite shows: its actual state (index 0) or the one the player last saw (index 1), or the
// definition's default state when that name has none; null without a definition.
const tSpectreState* CurrentState(const CTileSprite& sprite, int32_t stateIndex = 0);
// A map object above the map's base layers: the kind of sprite walls, props and grass are.
bool IsStandingObject(const CTileSprite& sprite, const CBattleMap& map);
// Whether an object on the edge of a trampled rectangle faces out of it, and so is left standing.
bool FacesOutward(int32_t orientation, bool firstColumn, bool lastColumn, bool firstRow, bool lastRow);
// The marks of a walk's or a drive's path preview: a marker per step, picked by the running cost of the
// path up to it (plain within the points left beyond the reserve, yellow into the reserve, red beyond the
// points left), on the preview's layer, and the colour of the label with the points left.
class tPathPreviewMarkers
{
public:
    static constexpr int32_t kLayer = 8;

    tPathPreviewMarkers();
    const std::shared_ptr<KW50::TTexture>& For(int32_t cost, int32_t ap, int32_t reservedAP) const;
    // White while points are left, red below none.
    static KW50::TColor LabelColour(int32_t left);

private:
    std::shared_ptr<KW50::TTexture> m_plain;
    std::shared_ptr<KW50::TTexture> m_red;
    std::shared_ptr<KW50::TTexture> m_yellow;
};

// Tramples the tiles of the rectangle (corners inclusive; tiles off the map passed over): every standing
// object whose state (CurrentState's index) the rule crushes is damaged to destruction, except one on the
// edge that faces out of it.
void CrushStandingObjects(CBattleMap& map, int32_t level, const KW50::TRect& tiles, int32_t stateIndex,
                          const std::function<bool(const tSpectreState&)>& crushes);
// The ground of a cell: its sprite of the highest base layer (the last of equal layers); null when there
// is none or the cell lies off the map.
const CTileSprite* FindGroundSprite(const CBattleMap& map, int32_t level, const KW50::TPoint& tile);

// Whether the unit's remaining path now meets an obstacle it cannot pass, looked at up to the stop point;
// a closed door, ground the unit has not explored, or a step the unit may pass after all ends the test
// with false.
bool IsUnitPathBlocked(const ICombatObject& unit, const tPath& walked, int32_t stopLevel,
                       const KW50::TPoint& stopTile);

// Follows a unit of the player's side that is not out of action into and out of the interior area (a
// roofed building) over its tile, from level 0 upward; answers the area it is in now (current when
// nothing changed or the unit does not take part).
CInteriorArea* FollowInteriorArea(const ICombatObject& unit, CInteriorArea* current);

} // namespace Skarvelans
