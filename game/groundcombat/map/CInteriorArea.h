#pragma once

#include "engine/foundation/TPoint.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Skarvelans
{

class CBattleMap;
class CTileSprite;
class ICombatObject;
class SaveFile;

// The cells of one interior level: in the order added, with the structural walls last counted there.
struct tInteriorLevel
{
    std::vector<KW50::TPoint> cells;
    int32_t wallCount = 0;
};

// One building or UFO interior of the battle map: the cells that share one inside id of the tile map,
// level by level. It decides which of its levels are drawn: while a unit of the player stands inside (or a
// tracked unit must stay visible) the levels above the cut are hidden, see-through walls fade and a UFO
// hull's sight barrier moves from its inner ring of cells to its outer one. It also holds a UFO's
// inside-only floor, the sprites revealed together when the area comes into view, and the structural
// walls each level rests on: when too many fall, the level collapses with everything above it.
// The battle map owns its areas and every cell points to the area holding it; an area left without cells
// is removed by the map. Main thread.
class CInteriorArea
{
public:
    static constexpr int32_t kNoLevel = -1;
    // The damage that kills a unit caught in a collapse.
    static constexpr int32_t kCollapseDamage = 10000;

    CInteriorArea(CBattleMap* ownerMap, int32_t areaId);
    CInteriorArea(const CInteriorArea&) = delete;
    CInteriorArea& operator=(const CInteriorArea&) = delete;

    // --- membership ---
    // Appends the cell to its level; a level the map lacks adds nothing. The first UFO wall cell added
    // makes the area a UFO interior.
    void AddCell(int32_t level, const KW50::TPoint& cell);
    // Takes the first equal cell out of its level, and the level out when it empties; unknown ones are
    // ignored.
    void RemoveCell(int32_t level, const KW50::TPoint& cell);
    bool HasLevel(int32_t level) const { return levelCells.find(level) != levelCells.end(); }
    // The cells over all levels.
    int32_t GetCellCount() const;

    // --- viewers: units of the player standing inside ---
    void AddView(int32_t level);
    // Counts the tracked units in as one viewer, cutting at the level when they are the first.
    void AddUnitView(int32_t level);
    void ReleaseView();

    // --- UFO hull ---
    // Opens a closed UFO to a viewer at the level: its hull cut there, its inside floor shown from level 0.
    void OpenUfo(int32_t level);
    void CloseUfo();

    // --- units the area must not hide ---
    void AddUnit(ICombatObject* unit, int32_t level);
    void SetUnitLevel(ICombatObject* unit, int32_t level);
    void RemoveUnit(ICombatObject* unit);
    // The lowest level of a tracked unit (levels compared unsigned); true when it is below the number of
    // the area's levels.
    bool GetLowestUnitLevel(int32_t& level) const;

    // --- display ---
    void CutAway(int32_t level);
    void Restore();
    // Moves the cut to the level: levels above it hidden, an open hull cut there; nothing when it is there.
    void SetCutawayLevel(int32_t level);
    // Draws the area again as its viewers have it: cut at its cut level while viewed, whole otherwise.
    // Run for every area at the start of a turn, after the terrain changed under it.
    void Enter();
    void ShowInsideSprites(bool show);
    // Writes the openness of the tile's nine sub-tiles in the vision grid: 0 blocks sight, 1 lets it pass.
    void SetTileVisionBlock(int32_t x, int32_t y, int32_t level, float value);

    // --- sprite lists ---
    // Floor sprites of level 0 shown only while the area's inside is; those that may hide start hidden.
    void AddInsideSprites(const std::vector<std::shared_ptr<CTileSprite>>& sprites);
    void AddRevealSprites(const std::vector<std::shared_ptr<CTileSprite>>& sprites);
    // Shows every reveal sprite as seen (again on every call).
    void RevealSprites();
    bool HasRevealSprites() const { return !revealSprites.empty(); }
    // The player's sight met a roof object of the area on the level: the first time on a level every map
    // tile object of the area's cells there is revealed at once, so that a roof never shows in pieces;
    // later sightings only count. Returns the sightings of the level so far.
    int32_t SightRoof(int32_t level);

    // --- structural walls and collapse ---
    int32_t CountStructuralWalls(int32_t level, const tInteriorLevel& entry) const;
    void RecountStructuralWalls();
    // Collapses at most one level whose structural walls fell to half or fewer of those counted, taking
    // every level above it out of the area. An area left without cells is taken off the map: the caller
    // must not touch it after the call (it is freed at the map's next update).
    void CheckCollapse();

    // --- save record ---
    void Save(SaveFile& file) const;
    // Reads a record into an area just made by the map's load. False, with a log line and nothing
    // changed, when the record is cut short or names a level or cell the map does not have.
    bool Load(SaveFile& file);

    CBattleMap* map;
    // Levels above this one are hidden; kNoLevel none.
    int32_t cutLevel = kNoLevel;
    // The level at which the player views the area; kNoLevel none.
    int32_t viewLevel = kNoLevel;
    uint8_t active = 0;
    std::map<int32_t, tInteriorLevel> levelCells;
    // The tile map's inside id, the key of the map's interiors.
    int32_t id;
    // Each player's unit inside counts one; the tracked units together one more.
    int32_t viewers = 0;
    // Some cell added is a UFO wall cell; never cleared.
    uint8_t isUfo = 0;
    uint8_t ufoClosed = 1;
    uint8_t insideShown = 0;
    // Units that the area must not hide, with the level that must stay shown for each.
    std::map<ICombatObject*, int32_t> trackedUnits;
    std::vector<std::shared_ptr<CTileSprite>> insideSprites;
    std::vector<std::shared_ptr<CTileSprite>> revealSprites;
    // The player's sightings of the area's roof, by level (not saved: the objects a sighting revealed keep
    // their seen flags in the map's save).
    std::map<int32_t, int32_t> roofSightings;

private:
    // A column of the collapsing level that falls, and the level it falls to.
    struct tFallingColumn
    {
        KW50::TPoint cell;
        int32_t target = 0;
    };

    bool IsUfoWallCell(int32_t level, const KW50::TPoint& cell) const;
    bool IsWallSprite(const CTileSprite& sprite) const;
    // Shows the sprite when its anchor cell is shown and it is a floor or seen.
    void ShowWhenShowable(CTileSprite& sprite) const;
    // The cut-away (viewed, cut at the level) or its undoing: cells shown, walls faded, the hull cut and
    // the hull's sight barrier moved.
    void ApplyCut(bool viewed, int32_t level);
    // notCutAway of every wall of the cell, showing or hiding it accordingly.
    void SetWallsCutAway(int32_t level, const KW50::TPoint& cell, bool notCutAway);
    void CollapseLevel(int32_t level);
    std::vector<tFallingColumn> FindFallingColumns(int32_t level) const;
    void WreckCellAbove(int32_t level, const KW50::TPoint& cell);
    void WreckCellAtLevel(int32_t level, const KW50::TPoint& cell);
    void CrushCellBelow(int32_t level, const KW50::TPoint& cell);
    // Destroys and takes away the cell's walls (only whole-tile ones when asked); the number taken.
    int32_t RemoveWalls(int32_t level, const KW50::TPoint& cell, bool wholeTileOnly);
    // The updates after a cell was wrecked: tile refresh when asked, the level link, the interior pointer.
    void FinishWreckedCell(int32_t level, const KW50::TPoint& cell, bool refreshTile);
    void DropCellContents(int32_t level, const KW50::TPoint& cell, int32_t target);
};

} // namespace Skarvelans
