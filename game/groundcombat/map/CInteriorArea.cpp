/*
 * Keeps the cells of one interior by level and hides the levels above the one being looked at, so
 * that its inside can be seen. Views and tracked units share one counter, viewers: the first
 * viewer applies the full cut with ApplyCut, later changes move it with SetCutawayLevel, and the
 * last to leave restores the map. For a UFO the hull walls at the cut level are also hidden while
 * it is open. CheckCollapse compares the structural walls left with the counts taken by
 * RecountStructuralWalls, so the recount must come first; a collapse wrecks columns from the top
 * down and drops their contents. Save and Load carry the cells and three flags, but not viewers,
 * tracked units or wall counts.
 */
#include "game/groundcombat/map/CInteriorArea.h"

#include "engine/foundation/Log.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/COverlaySprite.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CFireSmoke.h"
#include "game/groundcombat/weapons/IItem.h"

#include <algorithm>
#include <limits>

using KW50::str;

namespace Skarvelans
{

namespace
{

// Inside-only floors draw behind what else stands in their tile.
constexpr float kInsideSortPoint = 0.1f;
constexpr float kOpaque = 1.0f;
// SetTileVisionBlock writes these two values as the openness of vision sub-tiles.
constexpr float kSightBlocked = 0.0f;
constexpr float kSightOpen = 1.0f;
constexpr char kRubbleDefinition[] = "tiles/rubble";
constexpr char kHeavyAbility[] = "Heavy";
// A rubble pile lies on the first layer above the floors.
constexpr int32_t kRubbleLayerAboveBase = 1;
// The smallest saved record of a level entry (level and cell count) and of a cell (x and y).
constexpr size_t kLevelEntryBytes = 8;
constexpr size_t kCellBytes = 8;

bool SamePoint(const KW50::TPoint& a, const KW50::TPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

// Compares unit levels with the view level so that "no level" (-1) lies above every level.
bool UnsignedLessOrEqual(int32_t a, int32_t b)
{
    // The cast turns -1 into 4294967295, so with no view level set (-1) a unit on level 2 passes
    // the test, while with view level 1 it does not.
    return static_cast<uint32_t>(a) <= static_cast<uint32_t>(b);
}

} // namespace

CInteriorArea::CInteriorArea(CBattleMap* ownerMap, int32_t areaId) : map(ownerMap), id(areaId) {}

// --- membership ---

void CInteriorArea::AddCell(int32_t level, const KW50::TPoint& cell)
{
    if (level < 0 || level >= map->GetLevelCount())
        return;
    // The cell is recorded even when its x and y lie outside the map; the later passes over the
    // cells check IsInside themselves before they read sprites.
    levelCells[level].cells.push_back(cell);
    // The first hull cell marks the area as a UFO for good: once the flag is set it is not tested
    // again, and RemoveCell does not clear it.
    if (isUfo || !map->IsInside(level, cell.x, cell.y))
        return;
    isUfo = IsUfoWallCell(level, cell) ? 1 : 0;
}

void CInteriorArea::RemoveCell(int32_t level, const KW50::TPoint& cell)
{
    auto entry = levelCells.find(level);
    if (entry == levelCells.end())
        return;
    std::vector<KW50::TPoint>& cells = entry->second.cells;
    auto found = std::find_if(cells.begin(), cells.end(),
                              [&cell](const KW50::TPoint& p) { return SamePoint(p, cell); });
    if (found == cells.end())
        return;
    cells.erase(found);
    // A level without cells must not stay in the map: GetLowestUnitLevel takes the last key as the
    // highest level with cells, and FindFallingColumns takes its columns from the first entry.
    if (cells.empty())
        levelCells.erase(entry);
}

int32_t CInteriorArea::GetCellCount() const
{
    size_t count = 0;
    for (const auto& [level, entry] : levelCells)
        count += entry.cells.size();
    return static_cast<int32_t>(count);
}

bool CInteriorArea::IsUfoWallCell(int32_t level, const KW50::TPoint& cell) const
{
    if (!map->IsInside(level, cell.x, cell.y))
        return false;
    // Mind the argument order: IsInside takes x before y, while the cell queries take y before x.
    return map->IsCellUfoWallOutside(level, cell.y, cell.x) || map->IsCellUfoWallInside(level, cell.y, cell.x) ||
           map->IsCellUfoWallInternal(level, cell.y, cell.x);
}

bool CInteriorArea::IsWallSprite(const CTileSprite& sprite) const
{
    // Depths up to maxBaseLayer are floors, so a map tile counts as a wall only above that layer.
    return sprite.kind == CTileSprite::kKindMapTile && sprite.GetDepth() > map->maxBaseLayer;
}

void CInteriorArea::ShowWhenShowable(CTileSprite& sprite) const
{
    // Works on the sprite's own map, which may be null; such a sprite is left as it is.
    CBattleMap* on = sprite.map;
    if (!on || !on->IsInside(sprite.level, sprite.tile.x, sprite.tile.y))
        return;
    if (!on->GetCell(sprite.level, sprite.tile.y, sprite.tile.x).shown)
        return;
    // A floor needs only a shown cell, but anything else must also have been seen, so lifting a
    // cut does not give away walls the player has not found yet.
    if (sprite.IsFloor() || sprite.seen)
        sprite.TSprite::SetVisible(true);
}

void CInteriorArea::SetWallsCutAway(int32_t level, const KW50::TPoint& cell, bool notCutAway)
{
    const std::vector<TTileSpriteHandle> sprites = map->GetCellSprites(level, cell.y, cell.x);
    for (const TTileSpriteHandle& sprite : sprites)
    {
        if (!IsWallSprite(*sprite))
            continue;
        // The flag outlasts this call: RevealSprites and SightRoof read it, so a wall that is seen
        // for the first time while cut away stays hidden.
        sprite->notCutAway = notCutAway ? 1 : 0;
        if (notCutAway)
            ShowWhenShowable(*sprite);
        else
            sprite->TSprite::SetVisible(false);
    }
}

// --- display ---

namespace
{

// The fade of a wall while the area is viewed (viewed) or not: walls see-through with a unit inside fade
// while viewed, walls see-through from outside while not. A wall without a seen state keeps its alpha.
void FadeWall(CTileSprite& sprite, bool viewed, float wallAlpha)
{
    const tSpectreState* seen = sprite.definition ? sprite.definition->GetState(sprite.GetStateName(1)) : nullptr;
    if (!seen)
        return;
    // With a wallAlpha of 0.4, a transparentWithUnit wall gets 0.4 while viewed and 1.0 otherwise;
    // a transparentWithoutUnit wall gets the reverse. The first flag wins when both are set.
    if (seen->transparentWithUnit)
        sprite.spec.alpha = viewed ? wallAlpha : kOpaque;
    else if (seen->transparentWithoutUnit)
        sprite.spec.alpha = viewed ? kOpaque : wallAlpha;
}

} // namespace

void CInteriorArea::CutAway(int32_t level)
{
    ApplyCut(true, level);
}

void CInteriorArea::Restore()
{
    // The level has no effect here, because ApplyCut shows all cells and hull walls when viewed is
    // false.
    ApplyCut(false, kNoLevel);
}

void CInteriorArea::ApplyCut(bool viewed, int32_t level)
{
    for (const auto& [lv, entry] : levelCells)
        for (const KW50::TPoint& p : entry.cells)
        {
            // Viewed at level 1, levels 0 and 1 are shown and level 2 is hidden. This comes before
            // the walls are handled because ShowWhenShowable reads the cell's shown flag.
            map->SetCellShown(!viewed || lv <= level, lv, p.y, p.x);
            if (!map->IsInside(lv, p.x, p.y))
                continue;
            // While viewed only an open hull is cut at the level; restored, every hull stands whole.
            const bool hullCell = IsUfoWallCell(lv, p) && (!viewed || !ufoClosed);
            const std::vector<TTileSpriteHandle> sprites = map->GetCellSprites(lv, p.y, p.x);
            for (const TTileSpriteHandle& sprite : sprites)
            {
                if (!IsWallSprite(*sprite))
                    continue;
                FadeWall(*sprite, viewed, map->wallAlpha);
                if (!hullCell)
                    continue;
                // With an open hull viewed at level 1, only the hull walls of level 1 are cut.
                // Those of level 0 are put back, and those of level 2 keep the flag set but stay
                // hidden with their cell.
                sprite->notCutAway = !viewed || lv != level ? 1 : 0;
                if (sprite->notCutAway)
                    ShowWhenShowable(*sprite);
                else
                    sprite->TSprite::SetVisible(false);
            }
            // The sight barrier of a hull: the outer ring while viewed, the inner ring otherwise.
            const bool outside = map->IsCellUfoWallOutside(lv, p.y, p.x);
            const bool inside = map->IsCellUfoWallInside(lv, p.y, p.x);
            // While viewed, an outer cell blocks sight and an inner one is open; otherwise the two
            // swap. Cells that are both or neither keep their openness.
            if (outside != inside)
                SetTileVisionBlock(p.x, p.y, lv, outside == viewed ? kSightBlocked : kSightOpen);
        }
}

void CInteriorArea::Enter()
{
    // Puts the present display state on the map again without changing the viewer count or the cut
    // level.
    if (viewers == 0)
        Restore();
    else if (cutLevel != kNoLevel)
    {
        // ApplyCut is called directly because SetCutawayLevel returns at once when the level is
        // the one already set.
        ApplyCut(true, cutLevel);
        // The floors shown only from inside follow the cut as SetCutawayLevel sets them.
        ShowInsideSprites(cutLevel == 0);
    }
}

void CInteriorArea::SetCutawayLevel(int32_t level)
{
    // A caller that needs the same level applied again has to reset cutLevel first, as OpenUfo
    // does.
    if (level == cutLevel)
        return;
    cutLevel = level;
    for (const auto& [lv, entry] : levelCells)
        for (const KW50::TPoint& p : entry.cells)
        {
            map->SetCellShown(lv <= level, lv, p.y, p.x);
            // Only the hull cut moves here; wall fading and the sight barrier depend on being
            // viewed, not on the level, and stay as ApplyCut left them. Going from level 1 to 0
            // frees the walls of level 1, though their cells are now hidden, and cuts those of
            // level 0.
            if (!ufoClosed && IsUfoWallCell(lv, p))
                SetWallsCutAway(lv, p, lv != level);
        }
    // The inside-only floors are shown only while the cut lies at the lowest level, 0.
    ShowInsideSprites(level == 0);
}

void CInteriorArea::ShowInsideSprites(bool show)
{
    // insideShown holds the last state applied, so repeated calls cost nothing and leave the
    // sprites untouched.
    if ((insideShown != 0) == show)
        return;
    insideShown = show ? 1 : 0;
    for (const std::shared_ptr<CTileSprite>& sprite : insideSprites)
    {
        sprite->notCutAway = show ? 1 : 0;
        if (show)
            ShowWhenShowable(*sprite);
        else
            sprite->TSprite::SetVisible(false);
    }
}

void CInteriorArea::SetTileVisionBlock(int32_t x, int32_t y, int32_t level, float value)
{
    // A map without an owning window has no vision grid, and the barrier is then skipped.
    CVisionGrid* grid = map->owner ? map->owner->GetVisionGrid() : nullptr;
    if (!grid || level < 0 || static_cast<uint32_t>(level) >= grid->GetLevelCount())
        return;
    // Each tile covers a square of sub-tiles: with 4 per side, tile 3 spans sub-tiles 12 to 15 on
    // that axis.
    constexpr int32_t kSide = CVisionGrid::kSubTilesPerTile;
    for (int32_t sy = y * kSide; sy < (y + 1) * kSide; ++sy)
        for (int32_t sx = x * kSide; sx < (x + 1) * kSide; ++sx)
            if (grid->Contains(sx, sy))
                grid->Cell(static_cast<uint32_t>(level), sx, sy).openness = value;
}

// --- viewers ---

void CInteriorArea::AddUnitView(int32_t level)
{
    // A further viewer is only counted; the cut stays where it is, and callers that want it
    // elsewhere move it themselves.
    if (viewers > 0)
    {
        ++viewers;
        return;
    }
    viewers = 1;
    active = 1;
    // The level is stored before the cut is applied, so a later SetCutawayLevel to the same level
    // has nothing left to do.
    cutLevel = level;
    CutAway(level);
}

void CInteriorArea::AddView(int32_t level)
{
    AddUnitView(level);
    viewLevel = level;
    // When a tracked unit already holds a count, AddUnitView left the cut alone, so it is moved to
    // the newly viewed level here. After a first view this call changes nothing.
    if (!trackedUnits.empty())
        SetCutawayLevel(level);
}

void CInteriorArea::ReleaseView()
{
    if (viewers > 0 && --viewers == 0)
    {
        active = 0;
        cutLevel = kNoLevel;
        Restore();
    }
    // Also reached when there was no viewer to release; the count never drops below zero, and the
    // view level is forgotten.
    if (viewers == 0)
    {
        viewLevel = kNoLevel;
        return;
    }
    const size_t tracked = trackedUnits.size();
    // With no units tracked, the viewers left are plain views, so the cut goes back to the last
    // viewed level.
    if (tracked == 0)
        SetCutawayLevel(viewLevel);
    else if (tracked == static_cast<size_t>(viewers))
    {
        viewLevel = kNoLevel;
        int32_t lowest = 0;
        if (GetLowestUnitLevel(lowest))
            SetCutawayLevel(lowest);
    }
}

// --- UFO hull ---

void CInteriorArea::OpenUfo(int32_t level)
{
    if (!isUfo || !ufoClosed)
        return;
    // Cleared before AddView, because ApplyCut cuts hull walls only while ufoClosed is 0.
    ufoClosed = 0;
    AddView(level);
    if (viewers > 1)
    {
        // Moving the cut to where it is does nothing, so it is forgotten to put the open hull on.
        cutLevel = kNoLevel;
        SetCutawayLevel(level);
    }
    // The full cut of a first viewer does not touch the inside-only floors, so they are set here;
    // ShowInsideSprites does nothing if SetCutawayLevel has already done it.
    ShowInsideSprites(level == 0);
}

void CInteriorArea::CloseUfo()
{
    if (!isUfo || ufoClosed)
        return;
    // Set before the view taken by OpenUfo is released, so that a move of the cut inside
    // ReleaseView no longer cuts hull walls.
    ufoClosed = 1;
    ReleaseView();
    // SetCutawayLevel skips a closed hull, so walls cut earlier must be put back here for the
    // remaining viewers. Without viewers, Restore has already done so.
    if (viewers > 0)
        for (const auto& [lv, entry] : levelCells)
            for (const KW50::TPoint& p : entry.cells)
                if (IsUfoWallCell(lv, p))
                    SetWallsCutAway(lv, p, true);
    ShowInsideSprites(false);
}

// --- tracked units ---

bool CInteriorArea::GetLowestUnitLevel(int32_t& level) const
{
    // Compared unsigned, so a unit on level -1 ranks above all real levels and cannot be picked
    // over a unit inside. With no units the result is false.
    uint32_t lowest = std::numeric_limits<uint32_t>::max();
    for (const auto& [unit, unitLevel] : trackedUnits)
        lowest = std::min(lowest, static_cast<uint32_t>(unitLevel));
    level = static_cast<int32_t>(lowest);
    // The area's levels run from 0 to its highest level with cells, as if kept in a list by level.
    const uint32_t levelSpan = levelCells.empty() ? 0 : static_cast<uint32_t>(levelCells.rbegin()->first) + 1;
    // With cells on levels 0 and 2 the span is 3, so a unit on level 1 counts although that level
    // has no cells. The level is written even when the result is false.
    return lowest < levelSpan;
}

void CInteriorArea::AddUnit(ICombatObject* unit, int32_t level)
{
    // Adding a tracked unit again does not change its level; SetUnitLevel does that.
    if (trackedUnits.count(unit))
        return;
    trackedUnits[unit] = level;
    int32_t lowest = 0;
    if (!GetLowestUnitLevel(lowest))
        return;
    // The tracked units share a single viewer count: the first one takes it here, and RemoveUnit
    // gives it back when the last one leaves.
    if (trackedUnits.size() == 1)
    {
        AddUnitView(lowest);
        // With another view already at level 2, a unit on level 1 pulls the cut down to 1, while a
        // unit on level 3 leaves it at 2.
        if (viewers > 1 && UnsignedLessOrEqual(lowest, viewLevel))
            SetCutawayLevel(lowest);
    }
    else if (UnsignedLessOrEqual(lowest, viewLevel))
        SetCutawayLevel(lowest);
}

void CInteriorArea::SetUnitLevel(ICombatObject* unit, int32_t level)
{
    auto found = trackedUnits.find(unit);
    // An unchanged level is ignored only if the cut is there too; otherwise the cut is worked out
    // again.
    if (found == trackedUnits.end() || (found->second == level && cutLevel == level))
        return;
    found->second = level;
    int32_t lowest = 0;
    if (GetLowestUnitLevel(lowest) && UnsignedLessOrEqual(lowest, viewLevel))
        SetCutawayLevel(lowest);
}

void CInteriorArea::RemoveUnit(ICombatObject* unit)
{
    // Units leaving while others remain do not move the cut.
    if (trackedUnits.erase(unit) == 0 || !trackedUnits.empty())
        return;
    if (viewers > 0 && --viewers == 0)
    {
        active = 0;
        cutLevel = kNoLevel;
        Restore();
    }
    // Other views are still open, so the cut returns from the units' level to the one being
    // viewed.
    if (viewers > 0)
        SetCutawayLevel(viewLevel);
}

// --- sprite lists ---

void CInteriorArea::AddInsideSprites(const std::vector<std::shared_ptr<CTileSprite>>& sprites)
{
    for (const std::shared_ptr<CTileSprite>& sprite : sprites)
    {
        sprite->SetSortPoint(kInsideSortPoint);
        const tSpectreState* whole = sprite->definition ? sprite->definition->GetDefaultState() : nullptr;
        // These floors get the sort point but stay off the list, so ShowInsideSprites never hides
        // them.
        if (whole && whole->isUFONeverHide)
            continue;
        insideSprites.push_back(sprite);
        sprite->notCutAway = 0;
        sprite->TSprite::SetVisible(false);
    }
}

void CInteriorArea::AddRevealSprites(const std::vector<std::shared_ptr<CTileSprite>>& sprites)
{
    revealSprites.insert(revealSprites.end(), sprites.begin(), sprites.end());
}

void CInteriorArea::RevealSprites()
{
    for (const std::shared_ptr<CTileSprite>& sprite : revealSprites)
    {
        // Set first, even for a sprite that is on no map, which then skips the lighting and
        // visibility steps.
        sprite->seen = 1;
        CBattleMap* on = sprite->map;
        if (!on)
            continue;
        if (sprite->IsFloor())
        {
            // The floor jumps straight to its target light, and its decal and overlay get the same
            // value so the three match.
            sprite->lightLevel = sprite->targetLightLevel;
            if (sprite->decal)
                sprite->decal->lightLevel = sprite->targetLightLevel;
            if (sprite->overlay)
                sprite->overlay->lightLevel = sprite->targetLightLevel;
        }
        else if (sprite->notCutAway && on->IsInside(sprite->level, sprite->tile.x, sprite->tile.y) &&
                 on->GetCell(sprite->level, sprite->tile.y, sprite->tile.x).shown)
            sprite->TSprite::SetVisible(true);
        if (!on->night)
            sprite->SetBrightness(on->fogMax[CBattleMap::kDay]);
    }
}

int32_t CInteriorArea::SightRoof(int32_t level)
{
    // Every call is counted, but only the first sighting of a level reveals its map tiles; later
    // ones just return the higher count.
    const int32_t sightings = ++roofSightings[level];
    const auto entry = levelCells.find(level);
    if (sightings > 1 || entry == levelCells.end() || !map)
        return sightings;
    for (const KW50::TPoint& cell : entry->second.cells)
    {
        for (const std::shared_ptr<CTileSprite>& sprite : map->GetCell(level, cell.y, cell.x).sprites)
        {
            if (sprite->kind != CTileSprite::kKindMapTile || sprite->seen)
                continue;
            sprite->seen = 1;
            sprite->ApplySeenState();
            if (sprite->notCutAway && map->GetCell(level, cell.y, cell.x).shown)
                sprite->TSprite::SetVisible(true);
            if (!map->night)
                sprite->SetBrightness(map->fogMax[CBattleMap::kDay]);
        }
    }
    return sightings;
}

// --- structural walls and collapse ---

int32_t CInteriorArea::CountStructuralWalls(int32_t level, const tInteriorLevel& entry) const
{
    int32_t count = 0;
    for (const KW50::TPoint& p : entry.cells)
    {
        if (!map->IsInside(level, p.x, p.y))
            continue;
        for (const TTileSpriteHandle& sprite : map->GetCellSprites(level, p.y, p.x))
        {
            const tSpectreState* state =
                sprite->definition ? sprite->definition->GetState(sprite->GetStateName(0)) : nullptr;
            // A wall counts by the isCollapsibleTile flag of its current state 0, so one without a
            // definition or such a state holds nothing up.
            if (IsWallSprite(*sprite) && state && state->isCollapsibleTile)
                ++count;
        }
    }
    return count;
}

void CInteriorArea::RecountStructuralWalls()
{
    // Sets the baseline for CheckCollapse. Load fills in cells only, so a loaded area needs this
    // call before its walls can be judged.
    for (auto& [level, entry] : levelCells)
        entry.wallCount = CountStructuralWalls(level, entry);
}

void CInteriorArea::CheckCollapse()
{
    for (auto entry = levelCells.begin(); entry != levelCells.end(); ++entry)
    {
        // A level with no structural walls at the recount never collapses of itself.
        if (entry->second.wallCount <= 0)
            continue;
        // Integer division sets the limit: from 5 walls the level falls once 2 or fewer are left,
        // from 1 wall only when none is.
        if (CountStructuralWalls(entry->first, entry->second) > entry->second.wallCount / 2)
            continue;
        // The collapse reads levelCells, so the entries go afterwards. If level 1 fails, levels 1
        // and up are erased and level 0 stays. The loop must then end, as its iterator is no
        // longer valid.
        CollapseLevel(entry->first);
        levelCells.erase(entry, levelCells.end());
        break;
    }
    // Removing the area from the map comes last, so no member is used after it.
    if (GetCellCount() == 0)
        map->RemoveInterior(id);
}

namespace
{

// Whether the cell holds a map tile, and whether it holds a floor of the map.
bool CellHasMapTile(CBattleMap& map, int32_t level, const KW50::TPoint& p, bool floorOnly)
{
    if (!map.IsInside(level, p.x, p.y))
        return false;
    for (const TTileSpriteHandle& sprite : map.GetCellSprites(level, p.y, p.x))
        if (sprite->kind == CTileSprite::kKindMapTile && (!floorOnly || sprite->GetDepth() <= map.maxBaseLayer))
            return true;
    return false;
}

} // namespace

std::vector<CInteriorArea::tFallingColumn> CInteriorArea::FindFallingColumns(int32_t level) const
{
    std::vector<tFallingColumn> falling;
    if (levelCells.empty())
        return falling;
    // Columns are taken from the cells of the lowest level; a cell that exists only higher up
    // starts none.
    for (const KW50::TPoint& p : levelCells.begin()->second.cells)
    {
        bool found = false;
        int32_t target = kNoLevel;
        bool falls = true;
        // Walks down from the top. A column falls only if it has a map tile above the collapsing
        // level, so nothing falls when that level is the area's highest.
        for (auto entry = levelCells.rbegin(); entry != levelCells.rend(); ++entry)
        {
            const int32_t lv = entry->first;
            if (lv > level)
            {
                found = found || CellHasMapTile(*map, lv, p, false);
                continue;
            }
            if (!found)
            {
                falls = false;
                break;
            }
            if (lv == 0)
            {
                target = 0;
                break;
            }
            // Lower floors overwrite higher ones. With levels 1 to 3, a collapse of 2 and floors
            // on 2 and 1, the target ends as 1; if the area has a level 0, the target is always 0.
            if (CellHasMapTile(*map, lv, p, true))
                target = lv;
        }
        if (!falls || !found)
            continue;
        if (target == kNoLevel)
        {
            // No floor below to land on: level 0 always exists.
            KW50::LogWrite(str::Format("Interior %d: the collapsing column (%d, %d) finds no floor below level "
                                       "%d; what falls lands on level 0.",
                                       id, p.x, p.y, level));
            target = 0;
        }
        falling.push_back({p, target});
    }
    return falling;
}

void CInteriorArea::CollapseLevel(int32_t level)
{
    // Found before anything is wrecked, because the search relies on the tiles that the loop below
    // removes.
    const std::vector<tFallingColumn> falling = FindFallingColumns(level);
    for (const tFallingColumn& column : falling)
        for (auto entry = levelCells.rbegin(); entry != levelCells.rend(); ++entry)
        {
            // With levels 0 to 3, a collapse of 2 and target 0: level 3 is wrecked whole, 2 loses
            // its walls, and 1 and 0 lose only walls of orientation 0. Levels below the target are
            // left alone.
            const int32_t lv = entry->first;
            if (lv > level)
                WreckCellAbove(lv, column.cell);
            else if (lv == level)
                WreckCellAtLevel(lv, column.cell);
            else if (lv < column.target)
                break;
            else
                CrushCellBelow(lv, column.cell);
            DropCellContents(lv, column.cell, column.target);
        }

    // Rubble is placed after all columns are done, so the wrecking cannot remove it. Without the
    // definition the collapse still stands, only bare.
    CSpectreContainer* cache = CSpectreContainer::GetInstance();
    CSpectre* rubble = cache ? cache->Get(str(kRubbleDefinition)) : nullptr;
    if (!rubble)
    {
        if (!falling.empty())
            KW50::LogWrite(str::Format("Interior %d: no tile-object definition \"%s\"; the collapse leaves no "
                                       "rubble.",
                                       id, kRubbleDefinition));
        return;
    }
    for (const tFallingColumn& column : falling)
        CreateTileSprite(map, nullptr, rubble, CTileSprite::kKindMapTile, map->maxBaseLayer + kRubbleLayerAboveBase,
                         column.target, column.cell, true);
}

void CInteriorArea::FinishWreckedCell(int32_t level, const KW50::TPoint& cell, bool refreshTile)
{
    CCombatWindow* window = map->owner;
    if (window && refreshTile)
        window->UpdateTile(level, cell);
    if (window && window->movementGrid)
        window->movementGrid->RemoveLink(level, cell.x, cell.y);
    // Unlinks the cell from its interior, which has to happen even when no sprite changed.
    if (map->IsInside(level, cell.x, cell.y))
        map->ClearCellInterior(level, cell.y, cell.x);
}

void CInteriorArea::WreckCellAbove(int32_t level, const KW50::TPoint& cell)
{
    if (map->IsInside(level, cell.x, cell.y))
    {
        const std::vector<TTileSpriteHandle> sprites = map->GetCellSprites(level, cell.y, cell.x);
        for (const TTileSpriteHandle& sprite : sprites)
            if (sprite->kind == CTileSprite::kKindMapTile)
                sprite->MarkDestroyed();
        // Floors go as well as walls, and sprites that are not map tiles are dropped from the cell
        // without being marked destroyed.
        map->ClearCellSprites(level, cell.y, cell.x);
    }
    FinishWreckedCell(level, cell, true);
}

int32_t CInteriorArea::RemoveWalls(int32_t level, const KW50::TPoint& cell, bool wholeTileOnly)
{
    if (!map->IsInside(level, cell.x, cell.y))
        return 0;
    int32_t removed = 0;
    // The loop runs over a local list because RemoveSpriteFromCells changes the cells' own lists.
    const std::vector<TTileSpriteHandle> sprites = map->GetCellSprites(level, cell.y, cell.x);
    for (const TTileSpriteHandle& sprite : sprites)
    {
        if (!IsWallSprite(*sprite))
            continue;
        if (wholeTileOnly)
        {
            const tSpectreState* state =
                sprite->definition ? sprite->definition->GetState(sprite->GetStateName(0)) : nullptr;
            // A wall whose state is missing is spared, since its orientation cannot be told.
            if (!state || state->orientation != 0)
                continue;
        }
        sprite->MarkDestroyed();
        // Only actual removals count; the callers refresh the tile when the result is above zero.
        if (map->RemoveSpriteFromCells(true, sprite))
            ++removed;
    }
    return removed;
}

void CInteriorArea::WreckCellAtLevel(int32_t level, const KW50::TPoint& cell)
{
    FinishWreckedCell(level, cell, RemoveWalls(level, cell, false) > 0);
}

void CInteriorArea::CrushCellBelow(int32_t level, const KW50::TPoint& cell)
{
    FinishWreckedCell(level, cell, RemoveWalls(level, cell, true) > 0);
}

void CInteriorArea::DropCellContents(int32_t level, const KW50::TPoint& cell, int32_t target)
{
    CCombatWindow* window = map->owner;
    tMoveLevel* grid = window && window->movementGrid ? window->movementGrid->GetLevel(level) : nullptr;
    ICombatObject* unit = grid && grid->IsInside(cell.x, cell.y) ? grid->Cell(cell.x, cell.y).occupant : nullptr;
    if (unit)
    {
        // Hovering spares any unit, the ability only characters; a vehicle that does not hover is
        // always hit.
        bool survives = unit->hovering != 0;
        if (!unit->isVehicle)
        {
            const auto* character = dynamic_cast<const ICharacter*>(unit);
            survives = survives || (character && character->HasAbility(str(kHeavyAbility)));
        }
        if (!survives)
            unit->TakeDamage(kCollapseDamage, nullptr);
        // Only the level changes; the unit keeps its own tile rather than taking the column's
        // cell.
        if (level != target)
            unit->SetPosition(target, unit->tile);
    }
    if (level == target || !map->IsInside(level, cell.x, cell.y))
        return;
    const tMapCell& mapCell = map->GetCell(level, cell.y, cell.x);
    // Copied so that the loop stays valid if MoveTo takes the item out of this cell's list; the
    // objects below are copied for the same reason.
    const std::vector<IItem*> items = mapCell.items;
    for (IItem* item : items)
        item->MoveTo(target, cell);
    const std::vector<IGameObject*> objects = mapCell.objects;
    for (IGameObject* object : objects)
    {
        IGameObject* typed = nullptr;
        // Of the cell's objects only fire and smoke move down; the others stay where they are.
        if (object->IsKindOf(IGameObject::kTypeFireSmoke, &typed) && typed)
            static_cast<CFireSmoke*>(typed)->MoveTo(cell, target);
    }
}

// --- save record ---

void CInteriorArea::Save(SaveFile& file) const
{
    // Load reads the same order: level count, then for each level its number, cell count and x, y
    // pairs, then three flag bytes. One level with 3 cells takes 4 + 8 + 24 + 3 = 39 bytes.
    file.WriteUInt32(static_cast<uint32_t>(levelCells.size()));
    for (const auto& [level, entry] : levelCells)
    {
        file.WriteInt32(level);
        file.WriteUInt32(static_cast<uint32_t>(entry.cells.size()));
        for (const KW50::TPoint& p : entry.cells)
        {
            file.WriteInt32(p.x);
            file.WriteInt32(p.y);
        }
    }
    file.WriteByte(isUfo);
    file.WriteByte(ufoClosed);
    file.WriteByte(insideShown);
}

bool CInteriorArea::Load(SaveFile& file)
{
    // Read whole and checked before the map's cells are touched.
    std::map<int32_t, tInteriorLevel> loaded;
    int32_t levelCount = 0;
    if (!file.ReadCount(levelCount, map->GetLevelCount(), kLevelEntryBytes))
    {
        KW50::LogWrite(str::Format("Saved interior %d: its level count is damaged.", id));
        return false;
    }
    // No level can hold more different cells than the map has tiles, which limits the cell count
    // read below.
    const int32_t mostCells = map->width * map->height;
    for (int32_t i = 0; i < levelCount; ++i)
    {
        int32_t level = 0;
        int32_t cellCount = 0;
        if (!file.ReadInt32(level) || !file.ReadCount(cellCount, mostCells, kCellBytes))
        {
            KW50::LogWrite(str::Format("Saved interior %d: a level entry is cut short or damaged.", id));
            return false;
        }
        std::vector<KW50::TPoint>& cells = loaded[level].cells;
        for (int32_t c = 0; c < cellCount; ++c)
        {
            KW50::TPoint p;
            if (!file.ReadInt32(p.x) || !file.ReadInt32(p.y))
            {
                KW50::LogWrite(str::Format("Saved interior %d: its cells are cut short.", id));
                return false;
            }
            // This also checks the level number, so the cell lookups further down get valid
            // indexes only.
            if (!map->IsInside(level, p.x, p.y))
            {
                KW50::LogWrite(str::Format("Saved interior %d: the cell (%d, %d) of level %d lies outside the "
                                           "map.",
                                           id, p.x, p.y, level));
                return false;
            }
            cells.push_back(p);
        }
    }
    // Held in locals so that a record cut short here still leaves the area and the map unchanged.
    uint8_t flags[3] = {0, 0, 0};
    if (!file.ReadByte(flags[0]) || !file.ReadByte(flags[1]) || !file.ReadByte(flags[2]))
    {
        KW50::LogWrite(str::Format("Saved interior %d: the record is cut short.", id));
        return false;
    }

    for (auto& [level, entry] : loaded)
        for (const KW50::TPoint& p : entry.cells)
        {
            // Entries are created cell by cell, so a saved level without cells adds none.
            levelCells[level].cells.push_back(p);
            map->SetCellInterior(level, p.y, p.x, this);
            if (level != 0)
                continue;
            // The inside-only floors keep the visibility their own records gave them.
            for (const TTileSpriteHandle& sprite : map->GetCellSprites(level, p.y, p.x))
            {
                if (sprite->kind != CTileSprite::kKindMapTile || !sprite->IsFloor() || !sprite->insideOnly)
                    continue;
                sprite->SetSortPoint(kInsideSortPoint);
                const tSpectreState* whole =
                    sprite->definition ? sprite->definition->GetDefaultState() : nullptr;
                // The same choice as in AddInsideSprites, but without hiding the sprite.
                if (!whole || !whole->isUFONeverHide)
                    insideSprites.push_back(sprite);
            }
        }
    // The flags are taken as saved, without running OpenUfo or ShowInsideSprites; no viewer is
    // counted and no cut is applied here.
    isUfo = flags[0];
    ufoClosed = flags[1];
    insideShown = flags[2];
    return true;
}

} // namespace Skarvelans
