/*
 * Serves the deployment of units on the battle map: it gathers numbered spawn points, measures the
 * zone they cover, turns points to another orientation, and puts up or takes away deployment marks
 * and drop pods. The spawn searches read level 0 of the combat window's map and find nothing
 * without one. Marks are remembered in deployMarkers and pods in each unit's dropPodSprite, and
 * the remove methods use these to take the sprites off the map again. Creating marks adds to the
 * list without emptying it, so RemoveDeployMarkers belongs between two creations.
 */
#include "game/groundcombat/units/CPlayerControl.h"

#include "engine/render/TTexture.h"
#include "game/geoscape/GetModTexture.h"
#include "game/groundcombat/combatwindow/BattleMutexGuard.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CVehicle.h"
#include "game/groundcombat/units/ICharacter.h"

#include <algorithm>
#include <climits>

namespace Skarvelans
{

namespace
{

// The picture of a deployment mark (shared with the walk's path marks).
constexpr const char* kDeployMarkTexture = "tiles/selectTile.png?alpha";
// Marks are drawn as marks, low among the floor's layers.
constexpr int32_t kDeployMarkKind = 1;
constexpr int32_t kDeployMarkLayer = 2;
// Edges of the map a spawn zone lies at.
constexpr int32_t kEdgeLeft = 0;
constexpr int32_t kEdgeRight = 1;
constexpr int32_t kEdgeTop = 2;
constexpr int32_t kEdgeBottom = 3;

} // namespace

// Turns a zone-relative point and moves it to offset; size is the extent of the zone in the
// result's axes. For point (1,2), offset (10,20) and size (5,5), orientation 0 gives (12,24), 1
// gives (13,21), 2 gives (14,23) and 3, which does not turn, gives (11,22).
KW50::TPoint RotateSpawnPoint(const KW50::TPoint& point, int32_t orientation, const KW50::TPoint& offset,
                              const KW50::TPoint& size)
{
    switch (orientation)
    {
    case 0:
        return KW50::TPoint(point.y + offset.x, size.y + offset.y - point.x);
    case 1:
        return KW50::TPoint(size.x + offset.x - point.y, offset.y + point.x);
    case 2:
        return KW50::TPoint(size.x + offset.x - point.x, size.y + offset.y - point.y);
    case 3:
        return KW50::TPoint(point.x + offset.x, point.y + offset.y);
    default:
        // An unknown orientation returns the point as it came, without the offset.
        return point;
    }
}

// Searches the rectangle from (x0,y0) up to but not including (x1,y1), and groups the tiles by
// spawn number, row by row.
void CPlayerControl::CollectSpawnPoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1, SpawnPointMap& soldiers,
                                        SpawnPointMap& vehicles) const
{
    // Emptied before the map is looked for, so callers never see old points, even when there is no
    // map.
    soldiers.clear();
    vehicles.clear();
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (!map)
        return;
    for (int32_t y = y0; y < y1; ++y)
    {
        for (int32_t x = x0; x < x1; ++x)
        {
            if (!map->IsInside(0, x, y))
                continue;
            const tMapCell& cell = map->GetCell(0, y, x);
            // A negative number means no spawn point; 0 is a valid one. A cell can count for
            // soldiers and vehicles at once.
            if (cell.spawnPoint >= 0)
                soldiers[cell.spawnPoint].push_back(KW50::TPoint(x, y));
            if (cell.vehicleSpawnPoint >= 0)
                vehicles[cell.vehicleSpawnPoint].push_back(KW50::TPoint(x, y));
        }
    }
}

// Gives the smallest rectangle around the soldiers' spawn points. On false, position and size are
// left untouched.
bool CPlayerControl::GetSpawnZoneBounds(KW50::TPoint& position, KW50::TPoint& size) const
{
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (!map || map->GetLevelCount() < 1)
        return false;
    // Starting from the opposite extremes lets the first spawn cell replace both corners; INT_MAX
    // left in least.x then means none was found.
    KW50::TPoint least(INT_MAX, INT_MAX);
    KW50::TPoint greatest(INT_MIN, INT_MIN);
    for (int32_t y = 0; y < map->height; ++y)
    {
        for (int32_t x = 0; x < map->width; ++x)
        {
            if (map->GetCell(0, y, x).spawnPoint < 0)
                continue;
            least = KW50::TPoint(std::min(least.x, x), std::min(least.y, y));
            greatest = KW50::TPoint(std::max(greatest.x, x), std::max(greatest.y, y));
        }
    }
    if (least.x == INT_MAX)
        return false;
    position = least;
    // The size is the distance between the outer tiles, not their count: columns 4 to 9 give 5,
    // and a single tile gives 0.
    size = KW50::TPoint(greatest.x - least.x, greatest.y - least.y);
    return true;
}

bool CPlayerControl::GetSpawnZoneEdge(KW50::TPoint& position, int32_t& edge, KW50::TPoint& size) const
{
    if (!GetSpawnZoneBounds(position, size))
        return false;
    // No test is needed here, since the bounds are found only where the combat window and its map
    // exist.
    const CBattleMap& map = *combatWindow->battleMap;
    if (size.x < size.y)
        edge = map.height / 2 < position.y + size.y / 2 ? kEdgeRight : kEdgeLeft;
    else
        edge = map.width / 2 < position.x + size.x / 2 ? kEdgeBottom : kEdgeTop;
    return true;
}

void CPlayerControl::CreateDeployMarkers()
{
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (!map)
        return;
    std::shared_ptr<KW50::TTexture> texture;
    {
        // The lock covers just the fetching of the texture and is released before the sprites are
        // made.
        BattleMutexGuard guard;
        texture = GetModTexture(kDeployMarkTexture);
    }
    const CConfig* config = CConfig::GetInstance();
    const float alpha = config ? config->rearrangementSpritesAlpha : CConfig::kDefaultRearrangementSpritesAlpha;
    // The bytes widen to int in the sums, so they cannot wrap at 255. A zone of {10, 20, 6, 8}
    // gets marks for x 10 to 14 and y 21 to 27, 35 in all; a width or height of 0 gets none.
    const std::array<uint8_t, 4>& zone = combatWindow->deployZone;
    for (int32_t y = zone[1] + 1; y <= zone[1] + zone[3] - 1; ++y)
    {
        for (int32_t x = zone[0]; x <= zone[0] + zone[2] - 2; ++x)
        {
            auto mark = CreateBareTileSprite(map, kDeployMarkKind, kDeployMarkLayer, 0, KW50::TPoint(x, y), false,
                                             texture);
            if (!mark)
                continue;
            if (texture)
            {
                // Half the picture's size puts the origin at its centre. Without a texture the
                // mark is still made and listed, with its origin left alone.
                mark->spec.origin = KW50::TVec2(static_cast<float>(texture->GetWidth()) / 2.0f,
                                                static_cast<float>(texture->GetHeight()) / 2.0f);
            }
            mark->spec.flags |= KW50::TTexture::kPlaceByOrigin;
            mark->spec.alpha = alpha;
            deployMarkers.push_back(mark);
        }
    }
}

void CPlayerControl::RemoveDeployMarkers()
{
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    for (const std::shared_ptr<CTileSprite>& mark : deployMarkers)
    {
        if (map && mark)
            map->RemoveSpriteFromCells(true, mark);
    }
    // The list is emptied even without a map, which drops these references to the marks.
    deployMarkers.clear();
}

// Units that are neither vehicles nor characters get no pod.
void CPlayerControl::CreateDropPods()
{
    for (ICombatObject* unit : units)
    {
        if (auto* vehicle = dynamic_cast<CVehicle*>(unit))
            vehicle->CreateDropPod();
        else if (auto* soldier = dynamic_cast<ICharacter*>(unit))
            soldier->CreateDropPodSprite();
    }
}

void CPlayerControl::RemoveDropPods()
{
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    for (ICombatObject* unit : units)
    {
        // Points at the unit's own field rather than a copy, so that the reset below clears the
        // unit's reference as well.
        std::shared_ptr<CTileSprite>* pod = nullptr;
        if (auto* vehicle = dynamic_cast<CVehicle*>(unit))
            pod = &vehicle->dropPodSprite;
        else if (auto* soldier = dynamic_cast<ICharacter*>(unit))
            pod = &soldier->dropPodSprite;
        if (!pod || !*pod)
            continue;
        if (map)
            map->RemoveSpriteFromCells(true, *pod);
        pod->reset();
    }
}

} // namespace Skarvelans
