#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/VisionTables.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/map/LevelWalks.h"
#include "game/groundcombat/map/SubTileBlock.h"
#include "game/groundcombat/units/CArmourBase.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/ICombatObject.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Skarvelans
{

namespace
{
constexpr int32_t kVisionSub = CVisionGrid::kSubTilesPerTile;
constexpr double kHalfCircleDegrees = 180.0;
constexpr double kCircleDegrees = 360.0;
// Objects drawn this many layers above the base layers or more stand over the units.
constexpr int32_t kTallObjectLayersAboveBase = 3;

// The flags a vision side writes: its first visibility flag in the map cells and the vision grid, and how
// many follow it.
struct tVisionFlags
{
    int32_t first;
    int32_t count;
};

tVisionFlags VisionFlagsOf(int32_t visionSide)
{
    switch (visionSide)
    {
    case ICombatObject::kVisionPlayer:
        return {0, 3};
    case ICombatObject::kVisionCivilians:
        return {6, 2};
    case ICombatObject::kVisionFriendly:
        return {8, 2};
    default:
        return {3, 3};
    }
}

// What one field-of-view pass of a unit keeps fixed over its levels.
struct tVisionPass
{
    ICombatObject* unit;
    CCombatWindow* window;
    CBattleMap* map;
    CVisionGrid* grid;
    KW50::TPoint tile;
    int32_t level;
    int32_t reach;
    int32_t angle;
    int32_t cone;
    int32_t interiorId;
    int32_t visionSide;
    bool dark;
    bool maintainMasks;
    bool setBrightness;
    bool collectTallObjects;
    // False when the grid already holds this pass's field of view on every level.
    bool computeView;
};

// Sets the side's flags among the ten visibility flags of a map cell or a sub-tile, which share their order.
// Written out per count instead of as a loop: the compiler turns the loop into a library fill call per seen
// sub-tile, which cost more than the two or three stores.
template <size_t kFlagCount>
void SetSideFlags(std::array<uint8_t, kFlagCount>& row, const tVisionFlags& flags)
{
    static_assert(kFlagCount == tVisionMarks::kSeenFlags);
    uint8_t* first = row.data() + flags.first;
    first[0] = 1;
    first[1] = 1;
    if (flags.count > 2)
        first[2] = 1;
}

// The stamped sub-tiles of a tile by its stamp mask (CVisionGrid::TileStampMask), row by row of
// sub-tiles and along each row, the order in which the sweep lists them.
struct tStampedSubTiles
{
    uint8_t count = 0;
    std::array<uint8_t, tSubTileBlock::kPerTile> i{};
    std::array<uint8_t, tSubTileBlock::kPerTile> j{};
};
constexpr auto kStampedSubTiles = []
{
    std::array<tStampedSubTiles, size_t{1} << tSubTileBlock::kPerTile> table{};
    for (uint32_t mask = 0; mask < table.size(); ++mask)
    {
        tStampedSubTiles& stamped = table[mask];
        for (int32_t j = 0; j < kVisionSub; ++j)
        {
            for (int32_t i = 0; i < kVisionSub; ++i)
            {
                if (((mask >> tSubTileBlock::Index(i, j)) & 1u) == 0)
                    continue;
                stamped.i[stamped.count] = static_cast<uint8_t>(i);
                stamped.j[stamped.count] = static_cast<uint8_t>(j);
                ++stamped.count;
            }
        }
    }
    return table;
}();

void SetMaskBit(std::vector<std::vector<bool>>& masks, int32_t level, size_t position, bool value)
{
    if (level < 0 || static_cast<size_t>(level) >= masks.size())
        return;
    std::vector<bool>& mask = masks[static_cast<size_t>(level)];
    if (position < mask.size())
        mask[position] = value;
}

// The player's side reveals a tile object that came into view: seen, shown when its layer and cell allow,
// in its present state and, by day, at the light of the time of day.
void RevealSprite(const tVisionPass& pass, CTileSprite& seen)
{
    seen.seen = 1;
    if (seen.GetDepth() <= pass.map->maxBaseLayer)
        seen.SetVisible(true);
    else if (seen.notCutAway && pass.map->IsInside(seen.level, seen.tile.x, seen.tile.y) &&
             pass.map->GetCell(seen.level, seen.tile.y, seen.tile.x).shown)
        seen.SetVisible(true);
    seen.ApplySeenState();
    if (pass.setBrightness)
        seen.SetBrightness(pass.map->GetFogMax());
}

// Whether an object stands tall over several tiles: drawn well above the base layers, larger than a tile.
bool IsTallObject(const CBattleMap& map, const CTileSprite& sprite)
{
    return sprite.GetDepth() >= map.maxBaseLayer + kTallObjectLayersAboveBase && sprite.definition &&
           (sprite.definition->GetWidth() > 1 || sprite.definition->GetHeight() > 1);
}

// A piece of an alien craft's hull seen from anywhere shows the sprites its area reveals together.
void RevealCraftHull(const tVisionPass& pass, const CTileSprite& seen)
{
    const tSpectreState* state = seen.definition ? seen.definition->GetState(seen.GetStateName(1)) : nullptr;
    if (!state || !state->isUFOHull || !pass.map->IsInside(seen.level, seen.tile.x, seen.tile.y))
        return;
    CInteriorArea* area = pass.map->GetCellInterior(seen.level, seen.tile.y, seen.tile.x);
    if (area && area->HasRevealSprites())
        area->RevealSprites();
}

// Reveals an object met in this pass once; a tall one is collected for its footprint. True when the object
// revealed lies in the roof layer.
bool RevealObject(const tVisionPass& pass, tBlockingObject& object, std::vector<CTileSprite*>& tall)
{
    if (!object.pending || !object.sprite)
        return false;
    object.pending = 0;
    RevealSprite(pass, *object.sprite);
    RevealCraftHull(pass, *object.sprite);
    if (pass.collectTallObjects && IsTallObject(*pass.map, *object.sprite) &&
        std::find(tall.begin(), tall.end(), object.sprite) == tall.end())
        tall.push_back(object.sprite);
    return object.sprite->GetDepth() == pass.map->maxBaseLayer;
}

// A tall object seen anywhere shows the tile objects of every cell of its footprint.
void RevealFootprint(const tVisionPass& pass, const CTileSprite& tall)
{
    const int32_t width = tall.definition->GetWidth();
    const int32_t height = tall.definition->GetHeight();
    for (int32_t y = std::max(tall.tile.y, 0); y <= std::min(tall.tile.y + height - 1, pass.map->height - 1);
         ++y)
    {
        for (int32_t x = tall.tile.x; x > tall.tile.x - width && x >= 0; --x)
        {
            if (!pass.map->IsInside(tall.level, x, y))
                continue;
            for (const TTileSpriteHandle& sprite : pass.map->GetCell(tall.level, y, x).sprites)
            {
                if (sprite->kind == CTileSprite::kKindMapTile)
                    RevealSprite(pass, *sprite);
            }
        }
    }
}

// Fetches the bytes from first to last for writing, a cache line at a time.
void PrefetchSpan(const void* first, const void* last)
{
    constexpr size_t kCacheLine = 64;
    const auto* end = static_cast<const char*>(last);
    for (const auto* at = static_cast<const char*>(first); at < end; at += kCacheLine)
        __builtin_prefetch(at, 1);
    __builtin_prefetch(end, 1);
}

// Fetches what the sweep writes for the stamped tiles of a row: their map cells and the marks of their
// sub-tiles. The views of the other units have long pushed them out of the nearer caches, and the tiles a
// view reached are known a row ahead.
void PrefetchSweepRow(const tVisionPass& pass, int32_t scanned, int32_t row, int32_t left, int32_t right)
{
    PrefetchSpan(&pass.map->GetCell(scanned, row, left), &pass.map->GetCell(scanned, row, right));
    const auto onLevel = static_cast<uint32_t>(scanned);
    for (int32_t j = 0; j < kVisionSub; ++j)
        PrefetchSpan(
            &pass.grid->CellMarks(onLevel, kVisionSub * left, kVisionSub * row + j),
            &pass.grid->CellMarks(onLevel, kVisionSub * right + kVisionSub - 1, kVisionSub * row + j));
}

void SweepLevel(const tVisionPass& pass, int32_t scanned)
{
    if (pass.computeView)
        pass.window->ComputeAllRoundView(pass.tile, pass.reach, scanned, pass.angle, pass.cone, pass.level,
                                         pass.interiorId);
    const tWalkBox box(*pass.map, pass.tile, pass.reach);
    const int32_t originLeft = pass.tile.x - pass.reach;
    const int32_t originTop = pass.tile.y - pass.reach;
    const int32_t tileStride = 2 * pass.reach + 1;
    const int32_t subStride = kVisionSub * tileStride;
    const tVisionFlags flags = VisionFlagsOf(pass.visionSide);
    const bool player = pass.visionSide == ICombatObject::kVisionPlayer;
    std::array<tSubTileBlock, tSubTileBlock::kPerTile> records;
    std::vector<tBlockingObject> objects;
    std::vector<CTileSprite*> tall;
    std::vector<KW50::TPoint>& visible = pass.unit->visibleTiles[scanned];
    std::vector<KW50::TPoint>& spotted = pass.unit->spottedTiles[scanned];
    const auto onLevel = static_cast<uint32_t>(scanned);
    // The cells are only read here: one taken for writing would be copied again for the next field of view.
    const CVisionGrid& cells = *pass.grid;
    // The level's marks, row by row of the grid: a tile's sub-tiles are found from its corner without a
    // lookup of the level each.
    tVisionMarks* const levelMarks = &pass.grid->CellMarks(onLevel, 0, 0);
    const auto marksStride = static_cast<size_t>(pass.grid->GetWidth());
    // Only the tiles within the bounds of the stamps can hold one; the others only clear their mask bits.
    const CVisionGrid::tTileBounds stampedTiles = pass.grid->StampedTiles(onLevel);
    const int32_t top = pass.maintainMasks ? box.top : std::max(box.top, stampedTiles.top);
    const int32_t bottom = pass.maintainMasks ? box.bottom : std::min(box.bottom, stampedTiles.bottom);
    const int32_t left = pass.maintainMasks ? box.left : std::max(box.left, stampedTiles.left);
    const int32_t right = pass.maintainMasks ? box.right : std::min(box.right, stampedTiles.right);
    const int32_t fetchLeft = std::max(left, stampedTiles.left);
    const int32_t fetchRight = std::min(right, stampedTiles.right);
    const int32_t fetchTop = std::max(top, stampedTiles.top);
    const int32_t fetchBottom = std::min(bottom, stampedTiles.bottom);
    auto prefetchRow = [&](int32_t row)
    {
        if (row >= fetchTop && row <= fetchBottom && fetchLeft <= fetchRight)
            PrefetchSweepRow(pass, scanned, row, fetchLeft, fetchRight);
    };
    prefetchRow(top);
    for (int32_t w = top; w <= bottom; ++w)
    {
        prefetchRow(w + 1);
        for (int32_t c = left; c <= right; ++c)
        {
            // The stamps are at hand; the map cell, far larger, is only read for a tile the view reached,
            // but in the dark, where only a lit tile is seen, the cells of the row were fetched ahead and the
            // lit flag is tested before the stamps are gathered (a dark pass keeps no masks).
            const bool mayBeStamped = c >= stampedTiles.left && c <= stampedTiles.right &&
                                      w >= stampedTiles.top && w <= stampedTiles.bottom;
            if (pass.dark && (!mayBeStamped || !pass.map->GetCell(scanned, w, c).lit))
                continue;
            const uint32_t stampMask = mayBeStamped ? pass.grid->TileStampMask(onLevel, c, w) : 0u;
            const bool anyStamped = stampMask != 0;
            if (!anyStamped && !pass.maintainMasks)
                continue;
            // Looked up once for the tests and writes below, which all concern a stamped tile (a dark pass
            // keeps no masks, so it comes here with stamped tiles only).
            tMapCell* const cell = anyStamped ? &pass.map->GetCell(scanned, w, c) : nullptr;
            // A tile that no sight reached only clears its mask bits: its objects need no test. Nor do they
            // for the other sides when sight reached the tile's middle, which sees it whatever the objects
            // leave open; the player's side reveals the objects met.
            const bool centreStamped = ((stampMask >> tSubTileBlock::Index(1, 1)) & 1u) != 0;
            // The records are read only when the test finds objects, so they are reset only for a test.
            const bool tested = anyStamped && (player || !centreStamped);
            if (tested)
                ResetSubTileBlock(records.data());
            const bool hasObjects =
                tested && (player ? pass.window->TestTileBlockingPath(c, w, scanned, records.data(), objects)
                                  : pass.window->TestTileBlocking(c, w, scanned, records.data(), false));
            // A craft's hull ring is a sight barrier as a whole, whatever its objects leave free.
            const bool hullRing = hasObjects && (cell->ufoWallOutside || cell->ufoWallInside);
            bool openStamped = false;
            bool roofRevealed = false;
            tVisionMarks* const tileMarks = levelMarks + static_cast<size_t>(kVisionSub * w) * marksStride +
                                            static_cast<size_t>(kVisionSub * c);
            if (!hasObjects && !pass.maintainMasks)
            {
                // Most tiles: only the stamped sub-tiles are marked and listed, found from the mask at once.
                const tStampedSubTiles& stamped = kStampedSubTiles[stampMask];
                for (uint32_t k = 0; k < stamped.count; ++k)
                {
                    const int32_t i = stamped.i[k];
                    const int32_t j = stamped.j[k];
                    const size_t at = static_cast<size_t>(j) * marksStride + static_cast<size_t>(i);
                    SetSideFlags(tileMarks[at].seenFlags, flags);
                    spotted.push_back(KW50::TPoint(kVisionSub * c + i, kVisionSub * w + j));
                }
            }
            for (int32_t j = 0; j < kVisionSub && (hasObjects || pass.maintainMasks); ++j)
            {
                tVisionMarks* const rowMarks = tileMarks + static_cast<size_t>(j) * marksStride;
                for (int32_t i = 0; i < kVisionSub; ++i)
                {
                    const int32_t sx = kVisionSub * c + i;
                    const int32_t sy = kVisionSub * w + j;
                    const bool stamped = ((stampMask >> tSubTileBlock::Index(i, j)) & 1u) != 0;
                    const auto position = static_cast<size_t>((sy - kVisionSub * originTop) * subStride + sx -
                                                              kVisionSub * originLeft);
                    if (pass.maintainMasks)
                        SetMaskBit(pass.unit->viewMaskTiles, scanned, position, stamped);
                    if (!stamped)
                        continue;
                    SetSideFlags(rowMarks[i].seenFlags, flags);
                    spotted.push_back(KW50::TPoint(sx, sy));
                    if (!hasObjects)
                        continue;
                    const tSubTileBlock& record = records[tSubTileBlock::Index(i, j)];
                    // A sub-tile that the sight barrier shuts whole (a closed craft's hull ring) is no
                    // opening into the tile, whatever its objects leave free: the unit standing behind
                    // it stays hidden, as every line of fire to it ends on the hull.
                    openStamped = openStamped || ((record.wallFree != 0 || record.shotPassable != 0) &&
                                                  (!hullRing || cells.Cell(onLevel, sx, sy).openness > 0.0f));
                    if (!player)
                        continue;
                    for (int32_t blocker : record.blockers)
                    {
                        if (blocker >= 0 && static_cast<size_t>(blocker) < objects.size() &&
                            RevealObject(pass, objects[static_cast<size_t>(blocker)], tall))
                            roofRevealed = true;
                    }
                }
            }
            const bool seen = centreStamped || (hasObjects && openStamped);
            const auto tilePosition = static_cast<size_t>((w - originTop) * tileStride + c - originLeft);
            if (pass.maintainMasks)
                SetMaskBit(pass.unit->viewMasks, scanned, tilePosition, seen);
            if (!seen)
                continue;
            SetSideFlags(cell->flags, flags);
            visible.push_back(KW50::TPoint(c, w));
            if (!player)
                continue;
            const float light =
                pass.dark ? pass.map->GetCellBrightness(scanned, w, c) : pass.map->GetFogMax();
            for (const TTileSpriteHandle& sprite : cell->sprites)
                sprite->SetBrightness(light);
            if (roofRevealed)
            {
                if (CInteriorArea* area = pass.map->GetCellInterior(scanned, w, c))
                    area->SightRoof(scanned);
            }
        }
    }
    for (const CTileSprite* object : tall)
        RevealFootprint(pass, *object);
}

// The angle of the facing measured as the light walks measure it: from +row toward +column, degrees.
double LightWalkAngle(int32_t facingAngle)
{
    const double radians = static_cast<double>(facingAngle) * std::numbers::pi / kHalfCircleDegrees;
    double degrees =
        std::atan2(std::cos(radians), -std::sin(radians)) * kHalfCircleDegrees / std::numbers::pi;
    if (degrees < 0.0)
        degrees += kCircleDegrees;
    return degrees;
}

void SizeSweepFields(tLevelFields& fields, int32_t levelCount, int32_t radius)
{
    const auto tiles = static_cast<size_t>((2 * radius + 1) * (2 * radius + 1));
    if (fields.size() != static_cast<size_t>(levelCount) || fields.empty() ||
        fields.front().tiles.size() != tiles)
        SizeLevelFields(fields, levelCount, radius);
}
} // namespace

int32_t ICombatObject::GetVisionSide() const
{
    if (side == kSidePlayer)
        return kVisionPlayer;
    const CAIControl* ai = CAIControl::GetInstance();
    const int32_t kind = ai ? ai->GetAIRole(*this) : 0;
    if (kind == CAIControl::kRoleCivilian)
        return kVisionCivilians;
    if (kind == CAIControl::kRoleFriendly)
        return kVisionFriendly;
    return kVisionAliens;
}

void ICombatObject::UpdateVision(int32_t fromLevel, const KW50::TPoint& fromTile)
{
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    CVisionGrid* grid = combatWindow ? combatWindow->visionGrid.get() : nullptr;
    const CConfig* config = CConfig::GetInstance();
    if (!map || !grid || !config || combatWindow->frozen || !map->IsInside(fromLevel, fromTile.x, fromTile.y))
        return;
    const CPlayerControl* player = CPlayerControl::GetInstance();
    const bool revealed = player && player->mapRevealed;
    const bool dark = map->night != 0;
    const int32_t cone = VisionTables::FieldOfViewCone(*this, *config, false);
    const int32_t angle = FacingAngle(facing);
    const int32_t range = GetSightRange();
    const int32_t reach =
        range + std::min(VisionTables::kHeightBonusPerLevel * fromLevel, VisionTables::kHeightBonusMax);
    const CInteriorArea* area = map->GetCellInterior(fromLevel, fromTile.y, fromTile.x);
    const int32_t visionSide = GetVisionSide();
    const int32_t levelCount = map->GetLevelCount();

    dayViewKey = tViewKey{};
    // An AI side's night view is a field of view from the same sub-tile over the same levels in the same
    // order as this pass's. With the same cone from the same interior, stamped out to this pass's reach
    // when its own radius is no further, it leaves on the grid exactly the stamps this pass would make: if
    // no pass has run since, this pass takes them instead of making them again.
    const bool sharesNightView = dark && visionSide != kVisionPlayer &&
                                 VisionTables::FieldOfViewCone(*this, *config, true) == cone && map->owner &&
                                 map->owner->GetVisionGrid() == grid &&
                                 LevelWalk::SourceInteriorId(*map, fromLevel, fromTile) == (area ? area->id : -1);
    const bool nightComputed = dark && ComputeNightView(fromLevel, fromTile, sharesNightView ? reach : 0);
    const int32_t nightStamp = grid->GetStamp();

    const bool persistent = config->persistentLOS || config->originalMode;
    const bool maintainMasks = persistent && !dark && !revealed;
    if (maintainMasks)
    {
        const auto tileBits = static_cast<size_t>((2 * reach + 1) * (2 * reach + 1));
        const auto subBits = static_cast<size_t>((6 * reach + 3) * (6 * reach + 3));
        if (viewMasks.empty() || viewMasks.front().size() != tileBits)
        {
            viewMasks.assign(static_cast<size_t>(levelCount), std::vector<bool>(tileBits, false));
            viewMaskTiles.assign(static_cast<size_t>(levelCount), std::vector<bool>(subBits, false));
        }
    }

    for (auto& entry : visibleTiles)
        entry.second.clear();
    for (auto& entry : spottedTiles)
        entry.second.clear();
    const KW50::TRect around = combatWindow->ClampTileRect(CCombatWindow::GetTileRect(fromTile, reach));
    if (dark)
        combatWindow->RefreshSideLights(around, visionSide);
    const bool reuseNightView =
        sharesNightView && nightComputed && nightViewKey.radius <= reach && grid->GetStamp() == nightStamp;
    if (!reuseNightView)
        grid->AdvanceStamp();
    tVisionPass pass{};
    pass.unit = this;
    pass.window = combatWindow;
    pass.map = map;
    pass.grid = grid;
    pass.tile = fromTile;
    pass.level = fromLevel;
    pass.reach = reach;
    pass.angle = angle;
    pass.cone = cone;
    pass.interiorId = area ? area->id : -1;
    pass.visionSide = visionSide;
    pass.dark = dark;
    pass.maintainMasks = maintainMasks;
    pass.computeView = !reuseNightView;
    const bool playerSide = visionSide == kVisionPlayer;
    pass.setBrightness = playerSide && !dark && !config->persistentLOS && !revealed;
    pass.collectTallObjects =
        player && (config->originalMode || (!config->persistentLOS && !dark && !revealed));
    LevelWalk::ForLevelsFromSource(fromLevel, levelCount,
                                   [&](int32_t scanned) { SweepLevel(pass, scanned); });
    if (visionSide == kVisionPlayer && !dark)
        combatWindow->RefreshPlayerUnitsView();
    if (!isVehicle)
    {
        const AIBlackboard* blackboard = AIBlackboard::GetInstance();
        if (blackboard && blackboard->knowledge)
            blackboard->knowledge->UpdatePerception(*this);
    }

    if (!dark && !maintainMasks)
        return;
    const bool playerList = visionSide == kVisionPlayer;
    const int32_t listKind = playerList ? 0 : visionSide;
    if (viewRect[0] < viewRect[2] && viewRect[1] < viewRect[3])
        combatWindow->AddVisionDirtyRect(KW50::TRect(viewRect[0], viewRect[1], viewRect[2], viewRect[3]),
                                         listKind, playerList);
    const KW50::TRect next = combatWindow->ClampTileRect(CCombatWindow::GetTileRect(fromTile, range));
    combatWindow->AddVisionDirtyRect(next, listKind, playerList);
    viewRect = {next.left, next.top, next.right, next.bottom};
}

bool ICombatObject::ComputeNightView(int32_t fromLevel, const KW50::TPoint& fromTile, int32_t stampReach)
{
    nightViewKey = tViewKey{};
    visionSweepReach.clear();
    visionSweepRuns.clear();
    visionSweepRunsFound = false;
    visionSweepTileRuns.clear();
    visionSweepTileRunsFound = false;
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    const CConfig* config = CConfig::GetInstance();
    if (!map || !combatWindow->visionGrid || !config || !map->IsInside(fromLevel, fromTile.x, fromTile.y))
        return false;
    const int32_t lightCone = VisionTables::FieldOfViewCone(*this, *config, true);
    const int32_t distance = VisionTables::NightRadius(*this, *config);
    const int32_t angle = FacingAngle(facing);
    const int32_t visionSide = GetVisionSide();
    SizeSweepFields(visionSweep, map->GetLevelCount(), distance);
    bool computed = false;
    if (visionSide == kVisionPlayer)
    {
        const double middle = LightWalkAngle(angle);
        computed = map->SpreadLight(fromTile, fromLevel, distance, static_cast<float>(middle - lightCone / 2.0),
                                    static_cast<float>(middle + lightCone / 2.0), visionSweep);
    }
    else
    {
        tViewLimits limits;
        limits.facing = angle;
        limits.cone = lightCone;
        limits.stampRadius = stampReach;
        if (visionSide == kVisionCivilians)
            computed = map->ComputeSide5SightArea(fromLevel, fromTile, distance, limits, visionSweep);
        else if (visionSide == kVisionFriendly)
            computed = map->ComputeSide6SightArea(fromLevel, fromTile, distance, limits, visionSweep);
        else
            computed = map->ComputeAlienSightArea(fromLevel, fromTile, distance, limits, visionSweep);
    }
    if (!computed)
        return false;
    nightViewKey = tViewKey{fromLevel, fromTile, facing, distance};
    const tWalkBox box(*map, fromTile, distance);
    for (const tLevelField& field : visionSweep)
        visionSweepReach.push_back(LevelWalk::FieldReach(box, field));
    return true;
}

namespace
{
// The runs of the fields of a unit's computed night view, found once.
template <class tAppend>
const tFieldRuns& FindViewRuns(const ICombatObject& unit, tFieldRuns& runs, bool& found, tAppend append)
{
    const ICombatObject::tViewKey& view = unit.nightViewKey;
    if (found || view.radius < 0 || !unit.combatWindow || !unit.combatWindow->battleMap)
        return runs;
    found = true;
    const tWalkBox box(*unit.combatWindow->battleMap, view.tile, view.radius);
    const size_t levels = std::min(unit.visionSweep.size(), unit.visionSweepReach.size());
    for (size_t level = 0; level < levels; ++level)
        append(box, unit.visionSweep[level], static_cast<int32_t>(level), unit.visionSweepReach[level], runs);
    return runs;
}
} // namespace

const tFieldRuns& ICombatObject::NightViewRuns()
{
    return FindViewRuns(*this, visionSweepRuns, visionSweepRunsFound, LevelWalk::AppendSubTileRuns);
}

const tFieldRuns& ICombatObject::NightViewTileRuns()
{
    return FindViewRuns(*this, visionSweepTileRuns, visionSweepTileRunsFound, LevelWalk::AppendTileRuns);
}

void ICombatObject::RefreshSeenArea(bool withLights)
{
    const CConfig* config = CConfig::GetInstance();
    if (!combatWindow || !combatWindow->battleMap || !config)
        return;
    const CPlayerControl* player = CPlayerControl::GetInstance();
    const bool revealed = player && player->mapRevealed;
    if (!combatWindow->battleMap->night && !((config->persistentLOS || config->originalMode) && !revealed))
        return;
    const int32_t radius =
        static_cast<int32_t>(GetSightRangeF() * config->losNightMultiplier + 0.5f) + GetNightSightBonus();
    const int32_t visionSide = GetVisionSide();
    const KW50::TRect area = combatWindow->ClampTileRect(CCombatWindow::GetTileRect(tile, radius));
    if (withLights)
        combatWindow->RefreshSideLights(area, visionSide);
    const bool playerList = visionSide == kVisionPlayer;
    combatWindow->AddVisionDirtyRect(area, playerList ? 0 : visionSide, playerList);
}

void ICombatObject::SpotNewAliens(const std::function<void()>& stop)
{
    CPlayerControl* player = CPlayerControl::GetInstance();
    const CAIControl* ai = CAIControl::GetInstance();
    const CConfig* config = CConfig::GetInstance();
    if (!player || !ai || !config || !combatWindow)
        return;
    const bool night = combatWindow->battleMap && combatWindow->battleMap->night;
    const bool persistentSight =
        (config->persistentLOS || config->originalMode) && !player->mapRevealed && !night;
    if (persistentSight && path.empty() && !IsTurning())
        return;
    bool alerted = false;
    for (ICombatObject* unit : ai->units)
    {
        if (!unit || unit->IsOutOfAction())
            continue;
        const int32_t role = ai->GetAIRole(*unit);
        if (role == CAIControl::kRoleCivilian || role == CAIControl::kRoleFriendly || !CanSeeUnit(unit) ||
            player->IsAlienAlerting(unit))
            continue;
        if (!persistentSight)
        {
            player->AddAlienAlert(unit);
            alerted = true;
        }
        if (!path.empty() || IsTurning())
        {
            stop();
            break;
        }
    }
    if (alerted)
        player->ShowAlienAlerts();
}

} // namespace Skarvelans
