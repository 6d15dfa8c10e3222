/*
 * Turns the battle map's cells into the values that movement and sight work with, and answers
 * questions about tiles from them. UpdateTile collects one cell into two scratch records, then
 * writes them to the movement grid and to the finer vision grid. UpdateTileGas and
 * SetVisionOccupant write other fields of the same vision cells, so the three can run
 * independently. IsTilePassable and FindFreeTile read the movement grid and depend on the tiles
 * having been updated first. The key prop functions skip the grids and count map objects directly,
 * once for the intact total and later for what remains.
 */
#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "game/groundcombat/combatwindow/RandomIntInRange.h"
#include "game/groundcombat/combatwindow/TileTables.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/units/ICombatObject.h"
#include "game/groundcombat/weapons/CFireSmoke.h"
#include "game/groundcombat/weapons/CGasTypeManager.h"

#include <algorithm>
#include <array>

namespace Skarvelans
{

namespace
{
// The vision grid is finer than the map, with three sub-tiles along a tile's edge: tile (4, 2)
// covers the vision cells (12 to 14, 6 to 8), and its middle one is (13, 7).
constexpr int32_t kSub = CVisionGrid::kSubTilesPerTile;
constexpr int32_t kSubTiles = kSub * kSub;
// What a sub-tile with nothing in it lets through: more than anything standing there can.
constexpr float kNothingThere = 1.1f;
// Slot 0 of the walls stands for the tile as a whole. As IsTilePassable reads them, slots 1 to 4
// are the right, upper, left and lower edges, and 5 to 8 the corners from upper right by way of
// upper left and lower left to lower right.
constexpr int32_t kWholeTileSlot = 0;
constexpr const char* kOpenState = "open";
constexpr const char* kDefaultState = "default";
constexpr const char* kDamagedState = "damaged";

// The sight values of one sub-tile while a tile update collects them.
struct tSubTileSight
{
    // Both values start above the scores of objects, so the first object that covers the sub-tile
    // lowers them; where nothing does, 1.1 itself reaches the grid.
    float sight = kNothingThere;
    float shot = kNothingThere;
    uint8_t cover = 0;
    // Identity of whatever stops shots here; 0 means nothing does, which is why the stamp counters
    // skip 0.
    int32_t blocker = 0;
    uint8_t window = 0;
    uint8_t indestructible = 0;
    int32_t hitPoints = 0;
    uint8_t structural = 0;
};

// The movement values of a tile while a tile update collects them.
struct tTileMoves
{
    // Stays 0 until a ground object or a block of the whole tile sets it, so a tile that holds
    // nothing but standing objects has no floor.
    uint8_t walkable = 0;
    // Cost of moving in each direction: 1 is the plain cost, a higher number is dearer, and 0
    // means closed.
    std::array<int32_t, tMoveCell::kDirections> passValues{1, 1, 1, 1, 1, 1, 1, 1};
    std::array<int32_t, tMoveCell::kSides> walls{};
    std::array<uint8_t, tMoveCell::kVaultSides> vaultSides{};
    std::array<int32_t, tMoveCell::kDoorSlots> doors{};
    std::array<uint8_t, tMoveCell::kDoorSlots> playerOnlyDoors{};
    std::array<uint8_t, tMoveCell::kSides> crushable{};
};

using tTileSight = std::array<tSubTileSight, kSubTiles>;

// A stamp as the grids store identities.
int32_t AsIdentity(uint32_t stamp)
{
    // Stamps above the signed range turn negative here, but they stay distinct and non-zero, so
    // identities may be compared for equality but not for order or sign.
    return static_cast<int32_t>(stamp);
}

// The next value of a counter that only grows and hands out no 0, also when it wraps.
uint32_t NextNonZero(uint32_t& counter)
{
    ++counter;
    // After 4294967295 the counter wraps to 0 and is pushed on to 1.
    if (counter == 0)
        ++counter;
    return counter;
}

// One counter for the whole program, so blockers of different tiles and levels do not share a
// number; gas has a counter of its own and its stamps may equal a blocker's.
uint32_t g_blockStamp = 0;
uint32_t g_gasStamp = 0;

int32_t SpriteIdentity(CTileSprite& sprite)
{
    // The number is handed out on first need and kept in the sprite. All sub-tiles the object
    // blocks carry it, and rebuilding the tile later does not change it.
    if (sprite.blockerSerial == 0)
        sprite.blockerSerial = CCombatWindow::NextBlockStamp();
    return AsIdentity(sprite.blockerSerial);
}

// Every sub-tile stopped as a whole by one identity; the tile stands on solid ground behind a tall wall.
void BlockWholeTile(tTileSight& sight, tTileMoves& moves, float sightValue, bool indestructible,
                    int32_t hitPoints)
{
    // One stamp for all nine sub-tiles makes them a single obstacle. It is drawn anew with each
    // update, so it does not identify the tile over time.
    const int32_t stamp = AsIdentity(CCombatWindow::NextBlockStamp());
    for (tSubTileSight& sub : sight)
    {
        sub = tSubTileSight{};
        sub.sight = sightValue;
        sub.shot = 0.0f;
        sub.blocker = stamp;
        sub.indestructible = indestructible ? 1 : 0;
        sub.hitPoints = hitPoints;
    }
    // The floor counts as present, yet the wall in slot 0 keeps units out: IsTilePassable refuses
    // a tile whose slot 0 is above 0.
    moves.walkable = 1;
    moves.walls[kWholeTileSlot] = tSpectreState::kWallTall;
}

// The sight a UFO hull cell lets through: its inner ring blocks while nobody is inside, its outer ring while
// somebody is, so that a viewer sees the hull from the side it stands on; a cell of both rings always blocks.
float UfoHullSight(bool outside, bool inside, const CInteriorArea* interior)
{
    // A hull cell without an interior area counts as seen from outside. With two viewers inside,
    // an outer cell gives 0 and an inner one 1; with none it is the reverse.
    const bool viewedFromInside = interior && interior->viewers >= 1;
    if (outside && inside)
        return 0.0f;
    if (outside)
        return viewedFromInside ? 0.0f : 1.0f;
    if (inside)
        return viewedFromInside ? 1.0f : 0.0f;
    // A cell of neither ring, such as one with just an internal wall, lets sight through, while
    // BlockWholeTile still stops shots there.
    return 1.0f;
}

bool IsClosedOrOpenDoorName(const KW50::str& name)
{
    return name.IsEmpty() || name == kDefaultState || name == kOpenState;
}

// The hit points a shot must take from the object: a window in its first state breaks at its "damaged"
// threshold, not at 0.
int32_t ObjectHitPoints(const CTileSprite& sprite, const tSpectreState& state, const KW50::str& stateName)
{
    // In any other state, and for objects that are no windows, the full remaining hit points
    // count.
    if (!state.isWindow || !(stateName.IsEmpty() || stateName == kDefaultState))
        return sprite.hitPoints;
    const tSpectreState* damaged = sprite.definition->GetState(kDamagedState);
    // A window with 40 hit points whose damaged state has hp 25 gives 15. The floor of 0 covers a
    // sprite already below that threshold.
    return damaged ? std::max(0, sprite.hitPoints - damaged->hp) : sprite.hitPoints;
}

// What an object standing on the ground adds to the tile's walls, vaulting, grass and doors.
void ApplyStandingObject(const CTileSprite& sprite, const tSpectreState& state, const KW50::str& stateName,
                         const tOrientationCover& cover, tTileMoves& moves)
{
    // Several objects may share a slot; the highest wall type wins, whatever their order in the
    // cell.
    int32_t& wall = moves.walls[static_cast<size_t>(cover.wallSlot)];
    wall = std::max(wall, state.wallType);
    // Vaulting marks are added and not taken back: once one object makes a side vaultable, a later
    // one that is not vaultable leaves the mark in place.
    if (cover.vaultSide == tOrientationCover::kAllSides)
    {
        if (state.isVaultable)
            moves.vaultSides.fill(1);
    }
    else if (cover.vaultSide != tOrientationCover::kNone)
    {
        uint8_t& side = moves.vaultSides[static_cast<size_t>(cover.vaultSide)];
        if (!side)
            side = state.isVaultable ? 1 : 0;
    }
    if (state.isCrushableGrass)
        moves.crushable[static_cast<size_t>(cover.wallSlot)] = 1;

    const CSpectre& definition = *sprite.definition;
    // Having an "open" state is what makes an object a door. A door in some other state, such as
    // "damaged", writes no door value, so its slot keeps 0 unless another door fills it.
    if (!definition.GetState(kOpenState) || !IsClosedOrOpenDoorName(stateName))
        return;
    // There is no fallback to the default state here, unlike in ApplyTileObject: a name the
    // definition lacks adds no door.
    const tSpectreState* doorState = definition.GetState(stateName);
    const tOrientationCover* doorCover = doorState ? OrientationCover(doorState->orientation) : nullptr;
    if (!doorCover || doorCover->doorSlot == tOrientationCover::kNone)
        return;
    const auto slot = static_cast<size_t>(doorCover->doorSlot);
    // Of two doors in the same slot, the later one in the cell's list decides.
    moves.doors[slot] = stateName == kOpenState ? tMoveCell::kDoorOpen : tMoveCell::kDoorClosed;
    moves.playerOnlyDoors[slot] = doorState->isPlayerOnlyDoor ? 1 : 0;
}

// One map object of the cell merged into the tile's values.
void ApplyTileObject(CTileSprite& sprite, int32_t maxBaseLayer, tTileSight& sight, tTileMoves& moves)
{
    const CSpectre& definition = *sprite.definition;
    const KW50::str stateName = sprite.GetStateName(0);
    const tSpectreState* state = definition.GetState(stateName);
    // A state name the definition lacks falls back to the default state. An object with no state
    // at all, or with no cover for its orientation, adds nothing to the tile, not even a floor.
    if (!state)
        state = definition.GetDefaultState();
    const tOrientationCover* cover = state ? OrientationCover(state->orientation) : nullptr;
    if (!cover)
        return;

    for (int32_t d = 0; d < tMoveCell::kDirections; ++d)
    {
        if (!cover->CoversDirection(d))
            continue;
        // Path scores 1 and 3 give a cost of 3; adding an object with 0 closes the direction, and
        // no later score reopens it.
        int32_t& pass = moves.passValues[static_cast<size_t>(d)];
        // One impassable object closes the direction for good; the dearest object sets its cost.
        if (state->pathScore == 0)
            pass = 0;
        else if (pass != 0)
            pass = std::max(pass, state->pathScore);
    }

    const int32_t hitPoints = ObjectHitPoints(sprite, *state, stateName);
    for (int32_t i = 0; i < kSubTiles; ++i)
    {
        if (!cover->CoversSubTile(i))
            continue;
        tSubTileSight& sub = sight[static_cast<size_t>(i)];
        // Sight and shots are settled separately, so they may come from different objects. With A
        // at sight 0.2 and shot 0.8, and B at sight 0.9 and shot 0.3, the sub-tile gets sight 0.2
        // and shot 0.3, and B is the blocker.
        sub.sight = std::min(sub.sight, state->visibilityScore);
        // On equal scores the earlier object stays the blocker.
        if (state->bulletScore < sub.shot)
        {
            // The fields below describe the blocker and must change together with the shot value,
            // or a hit would be charged to one object with the hit points of another.
            sub.shot = state->bulletScore;
            sub.blocker = SpriteIdentity(sprite);
            sub.cover = state->isCover ? 1 : 0;
            sub.window = state->isWindow ? 1 : 0;
            sub.indestructible = state->hp == 0 ? 1 : 0;
            sub.hitPoints = hitPoints;
            // Unlike cover and window, this mark is not reset when a stronger blocker takes over
            // the sub-tile.
            if (state->isCollapsibleTile)
                sub.structural = 1;
        }
    }

    // Depth separates ground from standing objects: up to maxBaseLayer the object is floor, and
    // above it the object can add walls, vaulting, grass and doors.
    if (sprite.GetDepth() > maxBaseLayer)
        ApplyStandingObject(sprite, *state, stateName, *cover, moves);
    else
        moves.walkable = 1;
}

void WriteMoveCell(tMoveLevel& grid, int32_t x, int32_t y, const tTileMoves& moves)
{
    tMoveCell& cell = grid.Cell(x, y);
    cell.hasFloor = moves.walkable;
    // Direction costs and walls go through the grid's setters, the other values straight into the
    // cell. The setters order their arguments differently: one takes the value before the
    // position, the other after it.
    for (int32_t d = 0; d < tMoveCell::kDirections; ++d)
        grid.SetDirCosts(d, moves.passValues[static_cast<size_t>(d)], x, y);
    for (int32_t slot = 0; slot < tMoveCell::kSides; ++slot)
        grid.SetSideValue(x, y, moves.walls[static_cast<size_t>(slot)], slot);
    cell.vaultable = moves.vaultSides;
    cell.doorValue = moves.doors;
    cell.playerOnlyDoor = moves.playerOnlyDoors;
    cell.crushableGrass = moves.crushable;
}

// Visits the vision cells of the tile's nine sub-tiles that lie on the grid, with the sub-tile's index
// sx * 3 + sy; nothing for a level the grid lacks.
template <class tVisit>
void ForEachSubTileCell(CVisionGrid* grid, int32_t level, const KW50::TPoint& tile, tVisit&& visit)
{
    if (!grid || level < 0 || static_cast<uint32_t>(level) >= grid->GetLevelCount())
        return;
    for (int32_t sx = 0; sx < kSub; ++sx)
    {
        for (int32_t sy = 0; sy < kSub; ++sy)
        {
            // Each sub-tile is checked by itself, so a tile that lies partly off the grid still
            // has its remaining cells visited. For sx 2 and sy 1 the index is 7, the same
            // numbering CoversSubTile is asked with.
            if (grid->Contains(kSub * tile.x + sx, kSub * tile.y + sy))
                visit(grid->Cell(static_cast<uint32_t>(level), kSub * tile.x + sx, kSub * tile.y + sy),
                      static_cast<size_t>(sx * kSub + sy));
        }
    }
}

// Leaves the occupant and the cloud fields alone, so rebuilding a tile after a wall falls loses
// neither the unit standing there nor the smoke.
void WriteVisionCells(CVisionGrid* grid, int32_t level, const KW50::TPoint& tile, const tTileSight& sight,
                      uint8_t walkable, int32_t interiorId)
{
    ForEachSubTileCell(grid, level, tile,
                       [&](tVisionCell& cell, size_t index)
                       {
                           const tSubTileSight& sub = sight[index];
                           cell.openness = sub.sight;
                           // Mind the names: the sight value is stored in openness, and the shot
                           // value in sightFactor.
                           cell.sightFactor = sub.shot;
                           cell.tileByte1 = sub.cover;
                           cell.objectId = sub.blocker;
                           cell.interiorId = interiorId;
                           cell.hasFloor = walkable;
                           cell.penetrable = sub.window;
                           cell.stopsHypervelocity = sub.indestructible;
                           cell.penetrationCost = sub.hitPoints;
                           cell.tileByte3 = sub.structural;
                       });
}
} // namespace

uint32_t CCombatWindow::NextBlockStamp()
{
    return NextNonZero(g_blockStamp);
}

uint32_t CCombatWindow::NextGasStamp()
{
    return NextNonZero(g_gasStamp);
}

// Builds the tile's values from scratch, so it can be called again after any change to the cell. A
// position off the map is ignored, and either grid may be absent without keeping the other from
// being written.
void CCombatWindow::UpdateTile(int32_t level, const KW50::TPoint& tile)
{
    if (!battleMap || !battleMap->IsInside(level, tile.x, tile.y))
        return;
    tTileSight sight;
    tTileMoves moves;
    // GetCell takes the row before the column, while IsInside and the grids take x first.
    tMapCell& cell = battleMap->GetCell(level, tile.y, tile.x);
    // The occupant comes from the movement grid, so a vehicle must be entered there before the
    // update for its wreck to block the tile.
    const ICombatObject* occupant = movementGrid ? movementGrid->GetOccupant(level, tile) : nullptr;

    // Tiles that block as a whole, in this order; the first that applies decides.
    if (cell.ufoWallOutside || cell.ufoWallInside || cell.ufoWallInternal)
        BlockWholeTile(sight, moves, UfoHullSight(cell.ufoWallOutside, cell.ufoWallInside, cell.interior),
                       true, 0);
    else if (cell.ufoRoof)
        BlockWholeTile(sight, moves, 0.0f, true, 0);
    else if (cell.sprites.empty())
    {
        // An empty cell gets an identity but keeps the open sight and shot values and has no
        // floor: one can see and shoot through it, but IsTilePassable refuses it.
        const int32_t stamp = AsIdentity(NextBlockStamp());
        for (tSubTileSight& sub : sight)
            sub.blocker = stamp;
    }
    else if (occupant && occupant->isVehicle && occupant->state == ICombatObject::kStateDown)
        BlockWholeTile(sight, moves, 0.0f, false, occupant->hitPoints);
    else
    {
        // The order of the sprites matters, because the earlier one remains the blocker on equal
        // shot scores and the later door wins its slot.
        for (const TTileSpriteHandle& sprite : cell.sprites)
        {
            if (sprite && sprite->kind == CTileSprite::kKindMapTile && sprite->definition)
                ApplyTileObject(*sprite, battleMap->maxBaseLayer, sight, moves);
        }
    }

    if (tMoveLevel* grid = movementGrid ? movementGrid->GetLevel(level) : nullptr)
    {
        if (grid->IsInside(tile.x, tile.y))
        {
            WriteMoveCell(*grid, tile.x, tile.y, moves);
            movementGrid->MarkCellsChanged(level, tile.x, tile.y, tile.x, tile.y);
        }
    }
    WriteVisionCells(visionGrid.get(), level, tile, sight, moves.walkable,
                     cell.interior ? cell.interior->id : -1);
}

void CCombatWindow::UpdateAllTiles()
{
    if (!battleMap)
        return;
    for (int32_t level = 0; level < battleMap->GetLevelCount(); ++level)
        for (int32_t y = 0; y < battleMap->height; ++y)
            for (int32_t x = 0; x < battleMap->width; ++x)
                UpdateTile(level, KW50::TPoint(x, y));
}

// The given tile is the corner with the lowest x and y, and the footprint grows towards higher
// ones. Sizes below 2 are tested as a single tile; anything off the map or the grid is refused.
bool CCombatWindow::IsTilePassable(int32_t level, int32_t x, int32_t y, int32_t size, bool checkOccupied)
{
    const tMoveLevel* grid = movementGrid ? movementGrid->GetLevel(level) : nullptr;
    if (!battleMap || !grid || !battleMap->IsInside(level, x, y) || !grid->IsInside(x, y))
        return false;
    auto occupied = [&](const tMoveCell& cell) { return checkOccupied && cell.occupant; };
    if (size < 2)
    {
        const tMoveCell& cell = grid->Cell(x, y);
        // Walls on three edges still leave a way in, so a single tile is refused only when all
        // four are closed.
        const bool walledAround =
            cell.sideValue[1] > 0 && cell.sideValue[2] > 0 && cell.sideValue[3] > 0 && cell.sideValue[4] > 0;
        return cell.hasFloor && !occupied(cell) && cell.sideValue[kWholeTileSlot] <= 0 && !walledAround;
    }
    // Walls between two tiles of the footprint keep the unit out; those on its outer edge do not matter.
    for (int32_t k = 0; k < size; ++k)
    {
        for (int32_t i = 0; i < size; ++i)
        {
            if (!battleMap->IsInside(level, x + i, y + k) || !grid->IsInside(x + i, y + k))
                return false;
            const tMoveCell& cell = grid->Cell(x + i, y + k);
            if (!cell.hasFloor || occupied(cell) || cell.sideValue[kWholeTileSlot] >= 1)
                return false;
            // For a footprint of 2, the first tile (i 0, k 0) has inner sides to the right and
            // below, so slots 1, 4 and 8 are tested and walls in its other slots are ignored.
            const bool left = i > 0;
            const bool right = i < size - 1;
            const bool up = k > 0;
            const bool down = k < size - 1;
            const struct
            {
                bool inner;
                size_t slot;
            } sides[] = {{up, 2},         {down, 4},        {left, 3},         {right, 1},
                         {left && up, 6}, {right && up, 5}, {left && down, 7}, {right && down, 8}};
            for (const auto& side : sides)
            {
                if (side.inner && cell.sideValue[side.slot] > 0)
                    return false;
            }
        }
    }
    return true;
}

// Searches the lowest level for a place where a unit of this size fits, without regard to units
// already standing there. An empty predicate accepts every tile, and on failure the output tile is
// left unchanged.
bool CCombatWindow::FindFreeTile(int32_t size, int32_t firstColumn, int32_t firstRow, int32_t lastColumn,
                                 int32_t lastRow, const tTilePredicate& predicate, KW50::TPoint& tile)
{
    if (!battleMap)
        return false;
    size = std::max(size, 1);
    // The last corner from which the footprint still fits: on a map 50 wide, a size of 2 gives 48,
    // covering columns 48 and 49.
    const int32_t maxColumn = battleMap->width - size;
    const int32_t maxRow = battleMap->height - size;
    if (maxColumn < 0 || maxRow < 0)
        return false;
    // Equal ends mean the whole span, as callers that pass one point expect.
    auto range = [](int32_t a, int32_t b, int32_t top)
    {
        // The ends may come in either order and are compared after clamping: 20 and 5 give the
        // span 5 to 20, while 7 and 7 give 0 to top.
        a = std::clamp(a, 0, top);
        b = std::clamp(b, 0, top);
        return a == b ? std::pair<int32_t, int32_t>(0, top)
                      : std::pair<int32_t, int32_t>(std::min(a, b), std::max(a, b));
    };
    const auto [columnLow, columnHigh] = range(firstColumn, lastColumn, maxColumn);
    const auto [rowLow, rowHigh] = range(firstRow, lastRow, maxRow);
    auto accepts = [&](int32_t column, int32_t row)
    { return (!predicate || predicate(column, row)) && IsTilePassable(0, column, row, size, false); };

    // The random draws find a tile of a normal map within a few attempts; the bound only ends the search
    // when no tile qualifies, and the row-order scan then settles the question.
    constexpr int64_t kMinDraws = 1024;
    constexpr int64_t kDrawsPerTile = 8;
    // Counted in 64 bits so that the product cannot overflow. A span of 10 by 10 gets the minimum
    // of 1024 draws, since 800 is less; one of 50 by 50 gets 20000.
    const int64_t tiles = int64_t{columnHigh - columnLow + 1} * (rowHigh - rowLow + 1);
    const int64_t draws = std::max(kMinDraws, kDrawsPerTile * tiles);
    for (int64_t attempt = 0; attempt < draws; ++attempt)
    {
        // Both numbers are drawn in every attempt, also when the predicate refuses.
        const int32_t column = RandomIntInRange(m_random, columnLow, columnHigh);
        // The column is drawn before the row; swapping them would lead the same random sequence to
        // other tiles.
        const int32_t row = RandomIntInRange(m_random, rowLow, rowHigh);
        if (accepts(column, row))
        {
            tile = KW50::TPoint(column, row);
            return true;
        }
    }
    for (int32_t row = rowLow; row <= rowHigh; ++row)
    {
        for (int32_t column = columnLow; column <= columnHigh; ++column)
        {
            if (accepts(column, row))
            {
                tile = KW50::TPoint(column, row);
                return true;
            }
        }
    }
    return false;
}

void CCombatWindow::UpdateTileGas(int32_t x, int32_t y, int32_t level)
{
    if (!visionGrid || level < 0 || static_cast<uint32_t>(level) >= visionGrid->GetLevelCount())
        return;
    std::vector<IGameObject*>* objects = nullptr;
    const bool any = battleMap && battleMap->GetCellObjects(KW50::TPoint(x, y), level, objects) && objects &&
                     !objects->empty();
    // A cell without objects is written with these starting values, which wipes the traces of a
    // cloud that has gone.
    int32_t stamp = 0;
    float factor = 1.0f;
    bool blocks = false;
    if (any)
    {
        constexpr float kPercent = 100.0f;
        for (IGameObject* object : *objects)
        {
            IGameObject* found = nullptr;
            if (!object || !object->IsKindOf(IGameObject::kTypeFireSmoke, &found))
                continue;
            const auto* smoke = static_cast<const CFireSmoke*>(found);
            if (smoke->kind != CFireSmoke::kKindSmoke || !smoke->gasType)
                continue;
            // Capped at 1, so a reduction of 100 percent or more brings the factor to 0 and not
            // below it.
            const float reduction =
                std::min(1.0f, static_cast<float>(smoke->gasType->accuracyReduction) / kPercent);
            // Clouds in one cell multiply: reductions of 30 and 50 percent leave 0.7 * 0.5 = 0.35.
            // A single one that blocks sight is enough to block the tile.
            factor *= 1.0f - reduction;
            blocks = blocks || smoke->gasType->blockLOS;
        }
        stamp = AsIdentity(NextGasStamp());
    }
    // A negative reduction lifts the factor above 1, for example -20 to 1.2. The flag stays set
    // once that has happened, as nothing here clears it.
    m_cloudRaisedSight = m_cloudRaisedSight || factor > 1.0f;
    bool sightChanged = false;
    ForEachSubTileCell(visionGrid.get(), level, KW50::TPoint(x, y),
                       [&](tVisionCell& cell, size_t)
                       {
                           // The old mark has to be read before it is overwritten below, or no
                           // change would ever be noticed.
                           sightChanged = sightChanged || (cell.denseCloud != 0) != blocks;
                           cell.cloudId = stamp;
                           cell.cloudFactor = factor;
                           cell.denseCloud = blocks ? 1 : 0;
                       });
    // A cloud that settles or clears opens or shuts the sight through the whole tile: the units that
    // look at it see again, as when a door opens.
    if (sightChanged)
        changedTiles.push_back(tChangedTile{level, x, y, 0});
}

// Takes the row before the column, unlike UpdateTileGas. A null unit clears the tile; the cells
// hold a bare pointer, so it must be cleared before the unit is destroyed.
void CCombatWindow::SetVisionOccupant(int32_t row, int32_t column, int32_t level, ICombatObject* unit)
{
    ForEachSubTileCell(visionGrid.get(), level, KW50::TPoint(column, row),
                       [unit](tVisionCell& cell, size_t) { cell.occupant = unit; });
}

// Sight runs between the middle sub-tiles of both tiles, hence the + 1: from tile (4, 2) it starts
// at (13, 7). A position or level off the grid gives 0, the same as no sight.
float CCombatWindow::ComputeVisibility(const KW50::TPoint& from, int32_t fromLevel, const KW50::TPoint& to,
                                       int32_t toLevel, ICombatObject* /*observer*/)
{
    if (!visionGrid || fromLevel < 0 || toLevel < 0 ||
        static_cast<uint32_t>(std::max(fromLevel, toLevel)) >= visionGrid->GetLevelCount() ||
        !visionGrid->Contains(kSub * from.x + 1, kSub * from.y + 1) ||
        !visionGrid->Contains(kSub * to.x + 1, kSub * to.y + 1))
        return 0.0f;
    // The trace takes the unit at the start as the viewer itself.
    return visionGrid->TraceSight(fromLevel, kSub * from.x + 1, kSub * from.y + 1, toLevel, kSub * to.x + 1,
                                  kSub * to.y + 1, tSightTraceOutput{}, false, nullptr, true);
}

// Appends without emptying the lists, so a second run would enter the cells twice. The target
// tiles found here are the ones IsOnCaptureCell looks through.
void CCombatWindow::CollectMarkedCells()
{
    if (!battleMap)
        return;
    for (int32_t level = 0; level < battleMap->GetLevelCount(); ++level)
    {
        for (int32_t y = 0; y < battleMap->height; ++y)
        {
            for (int32_t x = 0; x < battleMap->width; ++x)
            {
                const tMapCell& cell = battleMap->GetCell(level, y, x);
                // A cell with both marks goes to the command room list alone.
                if (cell.cmdRoomPoint)
                    commandRoomTiles.push_back({level, x, y});
                else if (cell.targetPoint)
                    targetTiles.push_back({level, x, y});
            }
        }
    }
}

// Counts over all levels; right and bottom are exclusive and the area is cut to the map. With
// useDefaultState the objects count as if undamaged, which gives the total to compare a later
// count of their present states with.
int32_t CCombatWindow::CountKeyProps(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                     bool useDefaultState, std::vector<tLevelTile>* cells,
                                     std::vector<std::shared_ptr<CTileSprite>>* sprites) const
{
    if (!battleMap)
        return 0;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, battleMap->width);
    bottom = std::min(bottom, battleMap->height);
    int32_t count = 0;
    for (int32_t level = 0; level < battleMap->GetLevelCount(); ++level)
    {
        for (int32_t y = top; y < bottom; ++y)
        {
            for (int32_t x = left; x < right; ++x)
            {
                int32_t inCell = 0;
                for (const TTileSpriteHandle& sprite : battleMap->GetCell(level, y, x).sprites)
                {
                    if (!sprite || sprite->kind != CTileSprite::kKindMapTile || !sprite->definition)
                        continue;
                    const CSpectre& definition = *sprite->definition;
                    // A state name the definition lacks counts nothing here.
                    const tSpectreState* state = definition.GetState(
                        useDefaultState ? definition.GetDefaultStateName() : sprite->GetStateName(0));
                    if (!state || !state->isKeyProp)
                        continue;
                    ++inCell;
                    // An object listed in several cells counts in each of them, but is collected
                    // only at its own tile, so it is not entered once per cell.
                    if (sprites && sprite->level == level && sprite->tile == KW50::TPoint(x, y))
                        sprites->push_back(sprite);
                }
                count += inCell;
                if (cells && inCell > 0)
                    cells->push_back({level, x, y});
            }
        }
    }
    return count;
}

// Must run before MeasureBuildingDamage, which divides by the totals stored here. The two lists
// are emptied once and then filled by all areas together.
void CCombatWindow::CountBuildingObjects()
{
    keyPropCells.clear();
    keyPropSprites.clear();
    for (tBaseBuildingArea& area : baseBuildingAreas)
        area.intactAtStart = CountKeyProps(area.left, area.top, area.left + area.width,
                                           area.top + area.height, true, &keyPropCells, &keyPropSprites);
}

void CCombatWindow::MeasureBuildingDamage()
{
    constexpr int64_t kPercent = 100;
    for (tBaseBuildingArea& area : baseBuildingAreas)
    {
        // An area without key props keeps its percentage as it is, and the division by zero is
        // avoided.
        if (area.intactAtStart <= 0)
            continue;
        const int32_t remaining = CountKeyProps(area.left, area.top, area.left + area.width,
                                                area.top + area.height, false, nullptr, nullptr);
        // Rounded towards zero: with 40 at the start and 25 left, 15 * 100 / 40 gives 37.
        area.destroyedPercent =
            static_cast<int32_t>(int64_t{area.intactAtStart - remaining} * kPercent / area.intactAtStart);
    }
}

// Returns the percentage of the last MeasureBuildingDamage without counting again. An index out of
// range gives false and leaves the outputs untouched.
bool CCombatWindow::GetBuildingDamage(int32_t index, int32_t& column, int32_t& row,
                                      int32_t& destroyedPercent) const
{
    if (index < 0 || static_cast<size_t>(index) >= baseBuildingAreas.size())
        return false;
    const tBaseBuildingArea& area = baseBuildingAreas[static_cast<size_t>(index)];
    column = area.column;
    row = area.row;
    destroyedPercent = area.destroyedPercent;
    return true;
}

} // namespace Skarvelans
