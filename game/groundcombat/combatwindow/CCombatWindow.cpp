/*
 * Builds and tears down the battle window and answers questions about units, tiles, sight and
 * doors for the rest of ground combat. Units are not stored here: each call reads the rosters of
 * the CPlayerControl and CAIControl instances, and the player's roster followed by the AI's forms
 * one range of indices. Queries that need battleMap or visionGrid test for it first and answer
 * false or an empty rectangle without it. Teardown has a fixed order: the loader thread stops
 * first, then the battlefield objects go, then a loaded battle's sides, map and tile caches.
 */
#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TPlatformData.h"
#include "engine/ui/TWindowManager.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/CombatWindowLoaderThread.h"
#include "game/groundcombat/combatwindow/DeleteLoadedBattle.h"
#include "game/groundcombat/combatwindow/TileTables.h"
#include "game/groundcombat/combatwindow/hud/TCustomCursor.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileMapContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/map/LevelWalks.h"
#include "game/groundcombat/units/CArmourManager.h"
#include "game/groundcombat/units/CMoraleManager.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/CVehicleProps.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/units/ICombatObject.h"
#include "game/groundcombat/weapons/CCorpseManager.h"
#include "game/groundcombat/weapons/CGasTypeManager.h"
#include "game/groundcombat/weapons/CRootGameObject.h"
#include "game/groundcombat/weapons/CVehicleWeaponManager.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "game/groundcombat/weapons/IItem.h"
#include "game/groundcombat/weapons/MissionLog.h"
#include "game/groundcombat/weapons/CBaseBullet.h"
#include "game/groundcombat/weapons/Suppression.h"
#include "game/groundcombat/weapons/CThrowableAmmo.h"
#include "game/model/Soldier.h"

#include <algorithm>
#include <array>
#include <numbers>

namespace Skarvelans
{

namespace
{
// Read by the loader thread of a window made after it was set; set only while no battle runs.
std::atomic<bool> g_seedFixed{false};
std::atomic<uint32_t> g_fixedSeed{0};
} // namespace

void CCombatWindow::FixSeed(std::optional<uint32_t> seed)
{
    // The seed is stored before the flag, so a reader that sees the flag newly set also finds its
    // seed. The flag, not the value, tells whether a seed is fixed: 0 is a valid one.
    g_fixedSeed.store(seed.value_or(0));
    g_seedFixed.store(seed.has_value());
}

std::optional<uint32_t> CCombatWindow::GetFixedSeed()
{
    if (!g_seedFixed.load())
        return std::nullopt;
    return g_fixedSeed.load();
}

CCombatWindow::CCombatWindow() : objectTree(std::make_unique<CRootGameObject>())
{
    if (KW50::TPlatform* platform = KW50::TPlatform::Get())
    {
        // The platform's generator is reseeded before the draw below, which seeds m_random; the
        // other way round a fixed seed would not make the battle repeat.
        if (const std::optional<uint32_t> seed = GetFixedSeed(); seed && platform->GetData())
            platform->GetData()->GetRandom().Seed(*seed);
        m_random.Seed(platform->Rand());
    }
    CombatWindowInterface::SetInstance(this);
    // A new battle has no projectile in flight and no shot for the camera, whatever the last one left behind.
    CBaseBullet::ResetFlightState();
}

CCombatWindow::~CCombatWindow()
{
    // The loader builds into this window: it stops before anything goes.
    StopLoader();
    loaderThread.reset();
    // Battlefield objects may still reach the map while they go, but no longer the window's services,
    // whose bodies are gone with the derived window.
    closing = 1;
    // The equipment screen must not reach a window that is gone, nor the soldiers it made.
    SetGroundInterface(false);
    combatSetupSquad.clear();
    fireSound.Stop();
    // The objects go here and not with the members, because DeleteLoadedBattle below may release
    // the map they still reach.
    objectTree.reset();
    // A battle that never reached its shutdown (the program ends) still takes its cursor window along.
    if (cursor)
    {
        // Taken off the manager's tracked windows before the delete, so that the manager is not
        // left with a pointer to a freed window.
        if (KW50::TWindowManager* manager = KW50::GetWindowManager())
            manager->RemoveTrackedWindow(cursor);
        delete cursor;
        cursor = nullptr;
    }
    // A battle load makes its tile caches before its sides: with the caches go the sides, the map and
    // then the caches. Other windows' maps go with the members.
    if (loadedTileMaps || loadedSpectres)
        DeleteLoadedBattle(*this);
}

// The order matches the saved indices: the element at i is the unit GetUnitByIndex(i) answers, as
// long as neither roster changes.
std::vector<ICombatObject*> CCombatWindow::GetAllUnits()
{
    std::vector<ICombatObject*> all;
    if (const CPlayerControl* player = CPlayerControl::GetInstance())
        all = player->units;
    if (const CAIControl* ai = CAIControl::GetInstance())
        all.insert(all.end(), ai->units.begin(), ai->units.end());
    return all;
}

// With 8 player units, the third AI unit has index 8 + 2 = 10. An index holds only while the order
// of the rosters and the player's count stay the same; one more player unit shifts every AI index.
int32_t CCombatWindow::GetPlayerUnitIndex(const ICombatObject* unit)
{
    if (!unit)
        return -1;
    const CPlayerControl* player = CPlayerControl::GetInstance();
    const size_t playerCount = player ? player->units.size() : 0;
    if (player)
    {
        auto found = std::find(player->units.begin(), player->units.end(), unit);
        if (found != player->units.end())
            return static_cast<int32_t>(found - player->units.begin());
    }
    if (const CAIControl* ai = CAIControl::GetInstance())
    {
        auto found = std::find(ai->units.begin(), ai->units.end(), unit);
        if (found != ai->units.end())
            return static_cast<int32_t>(playerCount + static_cast<size_t>(found - ai->units.begin()));
    }
    return -1;
}

ICombatObject* CCombatWindow::GetUnitByIndex(int32_t index)
{
    if (index < 0)
        return nullptr;
    auto position = static_cast<size_t>(index);
    if (const CPlayerControl* player = CPlayerControl::GetInstance())
    {
        if (position < player->units.size())
            return player->units[position];
        // What is left counts from the start of the AI's roster: with 8 player units, index 10
        // becomes 2, the third AI unit.
        position -= player->units.size();
    }
    const CAIControl* ai = CAIControl::GetInstance();
    return ai && position < ai->units.size() ? ai->units[position] : nullptr;
}

bool CCombatWindow::ExplodeNextTurnEndObject()
{
    if (turnEndObjects.empty())
        return false;
    // Taken off first: going off may add to the list.
    const std::shared_ptr<CThrowableAmmo> object = turnEndObjects.front();
    // The copy above keeps the object alive after the list has let it go and until its explosion
    // is over.
    turnEndObjects.pop_front();
    object->ExplodeAtTurnEnd();
    return true;
}

void CCombatWindow::AddArmedExplosive(IItem* item)
{
    if (!item || item->kind != IItem::kKindExplosive || item->GetTimer() <= 0)
        return;
    // Listed once, so that a charge armed again does not stand in line twice. The list holds bare
    // pointers: an item must leave it through RemoveArmedExplosive before it is deleted.
    if (std::find(armedExplosives.begin(), armedExplosives.end(), item) == armedExplosives.end())
        armedExplosives.push_back(item);
}

void CCombatWindow::RemoveArmedExplosive(IItem* item)
{
    auto found = std::find(armedExplosives.begin(), armedExplosives.end(), item);
    if (found != armedExplosives.end())
        armedExplosives.erase(found);
}

bool CCombatWindow::IsSubCellKnown(const ICombatObject* unit, int32_t level, int32_t row, int32_t column)
{
    // The level is tested for a negative value before the cast, which would turn it into a huge
    // one. Contains takes the column first, the flag getters below the row first.
    if (!visionGrid || level < 0 || static_cast<uint32_t>(level) >= visionGrid->GetLevelCount() ||
        !visionGrid->Contains(column, row))
        return false;
    if (!unit)
        return true;
    const auto onLevel = static_cast<uint32_t>(level);
    if (unit->IsPlayerSide())
        return visionGrid->GetExploredFlag(onLevel, row, column);
    if (const CAIControl* ai = CAIControl::GetInstance())
    {
        const int32_t role = ai->GetAIRole(*unit);
        if (role == CAIControl::kRoleCivilian || role == CAIControl::kRoleFriendly)
            return true;
    }
    // Aliens end here, and so does any unit off the player's side when there is no AI side to tell
    // its role.
    return visionGrid->GetOtherSideFlag(onLevel, row, column);
}

bool CCombatWindow::ComputeAllRoundView(const KW50::TPoint& tile, int32_t radius, int32_t scannedLevel,
                                        int32_t angle, int32_t cone, int32_t viewerLevel,
                                        int32_t viewerInteriorId)
{
    constexpr int32_t kSub = CVisionGrid::kSubTilesPerTile;
    if (!visionGrid || scannedLevel < 0 || viewerLevel < 0)
        return false;
    // With three sub-tiles a side, tile 5 covers sub-tiles 15 to 17, and 3 * 5 + 1 = 16 is the
    // middle one.
    return visionGrid->ComputeFieldOfView(kSub * tile.x + 1, kSub * tile.y + 1, angle, cone,
                                          static_cast<uint32_t>(viewerLevel), viewerInteriorId,
                                          LevelWalk::SightRange(radius), 0.0, 2.0 * std::numbers::pi,
                                          static_cast<uint32_t>(scannedLevel));
}

KW50::TRect CCombatWindow::GetTileRect(const KW50::TPoint& tile, int32_t radius)
{
    // Radius 2 around (10, 5) gives left 8, top 3, right 13, bottom 8: five tiles each way. The
    // result may reach past the map; ClampTileRect cuts it.
    return KW50::TRect(tile.x - radius, tile.y - radius, tile.x + radius + 1, tile.y + radius + 1);
}

KW50::TRect CCombatWindow::ClampTileRect(const KW50::TRect& rect) const
{
    if (!battleMap)
        return KW50::TRect(0, 0, 0, 0);
    // Right and bottom are excluded, so they may equal the map's size. A rectangle wholly off the
    // map shrinks to an empty one on its edge.
    return KW50::TRect(std::clamp(rect.left, 0, battleMap->width), std::clamp(rect.top, 0, battleMap->height),
                       std::clamp(rect.right, 0, battleMap->width),
                       std::clamp(rect.bottom, 0, battleMap->height));
}

bool CCombatWindow::IsInDeployZone(const KW50::TPoint& tile) const
{
    // A zone of left 10, top 20, width 6, height 8 takes columns 10 to 14 and rows 21 to 27. A
    // zone of width 0 holds no tile.
    const int32_t left = deployZone[0];
    const int32_t top = deployZone[1];
    return tile.x >= left && tile.x <= left + deployZone[2] - 2 && tile.y >= top + 1 &&
           tile.y <= top + deployZone[3] - 1;
}

namespace
{
// The neighbour of the tile at the offset of the direction (wrapped once) in the table, when it lies on
// the map.
bool NeighbourByTable(const CBattleMap* map, const std::array<KW50::TPoint, kNeighbourCount>& offsets,
                      const KW50::TPoint& tile, int32_t direction, KW50::TPoint& out)
{
    // Callers may step one past either end without a modulo: -1 becomes 7 and 8 becomes 0. A
    // direction further out, such as -9 or 16, is still outside after one wrap and is refused
    // below.
    if (direction < 0)
        direction += kNeighbourCount;
    else if (direction >= kNeighbourCount)
        direction -= kNeighbourCount;
    if (!map || direction < 0 || direction >= kNeighbourCount)
        return false;
    const KW50::TPoint& offset = offsets[static_cast<size_t>(direction)];
    const KW50::TPoint neighbour(tile.x + offset.x, tile.y + offset.y);
    if (neighbour.x < 0 || neighbour.y < 0 || neighbour.x >= map->width || neighbour.y >= map->height)
        return false;
    // Written only on success and from a local copy, so a caller may pass the same point as tile
    // and out to walk along a direction.
    out = neighbour;
    return true;
}
} // namespace

bool CCombatWindow::NeighbourTile(const KW50::TPoint& tile, int32_t direction, KW50::TPoint& out) const
{
    return NeighbourByTable(battleMap.get(), kCompassOffsets, tile, direction, out);
}

bool CCombatWindow::NeighbourInFacing(const KW50::TPoint& tile, int32_t facing, KW50::TPoint& out) const
{
    // Straight directions are odd as facings but even as compass directions, so a value meant for
    // one method gives a wrong tile in the other.
    return NeighbourByTable(battleMap.get(), kFacingOffsets, tile, facing, out);
}

bool CCombatWindow::IsFireNear(int32_t x, int32_t y, int32_t level)
{
    if (!battleMap || level < 0 || level >= battleMap->GetLevelCount())
        return false;
    for (int32_t row = y - 1; row <= y + 1; ++row)
    {
        for (int32_t column = x - 1; column <= x + 1; ++column)
        {
            // Tiles off the map are passed over by the cell test.
            if (battleMap->HasFireInCell(KW50::TPoint(column, row), level))
                return true;
        }
    }
    return false;
}

void CCombatWindow::CloseDoor(CTileSprite& door)
{
    static constexpr char kClosedDoorState[] = "default";
    door.SetState(KW50::str(kClosedDoorState));
    // Read after SetState, so the orientation is that of the closed door. From here on an early
    // return leaves the door shown shut and the movement grid as it was.
    const tSpectreState* state = door.definition ? door.definition->GetState(door.GetStateName(0)) : nullptr;
    if (!state)
        return;
    const int32_t slot = ICharacter::DoorSlotOfOrientation(state->orientation);
    tMoveLevel* cells = movementGrid ? movementGrid->GetLevel(door.level) : nullptr;
    if (slot < 0 || !cells || !cells->IsInside(door.tile.x, door.tile.y))
        return;
    cells->Cell(door.tile.x, door.tile.y).doorValue[static_cast<size_t>(slot)] = tMoveCell::kDoorClosed;
    // The changed area is a single cell, named as both of its corners.
    movementGrid->MarkCellsChanged(door.level, door.tile.x, door.tile.y, door.tile.x, door.tile.y);
}

KW50::TWindow::TTypeTag CCombatWindow::GetCreateFn()
{
    // The window is made by its battle screen only; its tag is this function.
    return reinterpret_cast<TTypeTag>(&CCombatWindow::GetCreateFn);
}

const char* CCombatWindow::GetClassName() const
{
    return "CCombatWindow";
}

bool CCombatWindow::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool CCombatWindow::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

} // namespace Skarvelans
