#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/TRect.h"
#include "engine/foundation/TVec2.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace KW50
{
struct TDrawSpec;
}

namespace Skarvelans
{

class CCombatWindow;
class CInteriorArea;
class SaveFile;
class CTileSprite;
class IGameObject;
class IItem;
struct tBlockingObject;
struct tFieldReach;
struct tFieldRun;
struct tLevelField;
struct tSubTileBlock;
struct tViewLimits;

using TTileSpriteHandle = std::shared_ptr<CTileSprite>;

// The sprites of one draw layer on one level: every member in the order added, and the same sprites in
// drawing order, rebuilt before the next draw when dirty.
struct tDrawLayer
{
    // What the draw needs to leave a sprite of drawList out without touching it: its screen rectangle, or
    // that it must always be asked (animated, or not culled).
    struct tCullEntry
    {
        KW50::TRect rect;
        uint8_t alwaysAsk = 0;
    };

    std::vector<TTileSpriteHandle> drawList;
    std::vector<TTileSpriteHandle> members;
    uint8_t dirty = 0;
    // One entry per drawList sprite, in the same order; valid while cullStale is 0. Any change of the
    // drawList, or of what an entry reads of one of its sprites, sets cullStale.
    std::vector<tCullEntry> cullEntries;
    uint8_t cullStale = 1;
    // The positions in drawList of the sprites the cull entries do not leave out of a draw of shownView;
    // valid while visibleStale is 0 and the draw's view is shownView. A still camera over a still layer
    // draws from it without reading the layer's other entries.
    std::vector<uint32_t> visible;
    KW50::TRect shownView;
    uint8_t visibleStale = 1;
};

// One tile of one level: what the sides see of it, what stands and lies in it, and the marks the tile
// map gave it.
struct tMapCell
{
    // Visibility by side: 0 to 2 the player's (explored, in sight, visible), 3 to 5 the aliens' (the
    // same), 6 and 7 side value 5 (in sight, visible), 8 and 9 side value 6. 0 and 3 are only ever set.
    static constexpr int32_t kFlagCount = 10;

    std::array<uint8_t, kFlagCount> flags{};
    // 0 while an interior cut-away hides the cell's sprites.
    uint8_t shown = 1;
    uint8_t lit = 0;
    uint8_t inSideSight = 0;
    // Every sprite whose footprint covers the cell, by ascending draw layer, equal layers in arrival order.
    std::vector<TTileSpriteHandle> sprites;
    // The cell lies next to a door.
    uint8_t doorZone = 0;
    CInteriorArea* interior = nullptr;
    uint8_t ufoWallOutside = 0;
    uint8_t ufoWallInside = 0;
    uint8_t ufoWallInternal = 0;
    uint8_t ufoRoof = 0;
    // Where the squad starts: soldier seats and vehicle points, numbered from 1 on the dropship's cells
    // (-1: none). Every marked cell is part of the landing zone.
    int32_t spawnPoint = -1;
    int32_t vehicleSpawnPoint = -1;
    bool IsLandingZone() const { return spawnPoint > 0 || vehicleSpawnPoint > 0; }
    uint8_t targetPoint = 0;
    uint8_t cmdRoomPoint = 0;
    // Items lying in the cell, owned by the map.
    std::vector<IItem*> items;
    // Battlefield objects standing in the cell (fire and smoke among them); not owned.
    std::vector<IGameObject*> objects;
};

using tMapRow = std::vector<tMapCell>;
using tMapRows = std::vector<tMapRow>;

// One level: rows of cells and its draw layers by ascending number. A layer, once made, stays.
struct tMapLevel
{
    tMapRows rows;
    std::map<int32_t, tDrawLayer> layers;
};

// A destroyed sprite waiting to move to the first upper layer or to show its destruction effect.
struct tSpriteRefresh
{
    CTileSprite* sprite = nullptr;
    uint8_t relayer = 0;
    uint8_t spawnEffect = 0;
};

// The tactical map of one ground combat while it is played: levels of rows and columns of cells with the
// tile sprites placed in them, the items and battlefield objects lying there, the interior areas, the
// visibility flags of every cell and the tile metrics of the isometric drawing. The combat window makes it
// empty; map assembly or a saved battle adds the levels (on the loader thread), after which only the main
// thread touches it. Tiles are (x, y) = (column, row) on levels counted from 0 upward; cells are
// addressed [level][y][x]. Other battle code reads the members directly.
class CBattleMap
{
public:
    // Indexes of the day and night entries of fogMin and fogMax.
    static constexpr int32_t kDay = 0;
    static constexpr int32_t kNight = 1;
    // The renderer settings read at construction.
    static constexpr const char* kSettingsFile = "assets/tilerenderer.xml";
    // Layers from maxBaseLayer + this on are drawn after every base layer of every level.
    static constexpr int32_t kUpperGroupOffset = 100;
    // Sort keys of the draw order are in this fraction of a tile.
    static constexpr int32_t kSortUnitsPerTile = 300;

    CBattleMap(int32_t mapWidth, int32_t mapHeight, CCombatWindow* ownerWindow);
    CBattleMap(const CBattleMap&) = delete;
    CBattleMap& operator=(const CBattleMap&) = delete;
    // Deletes the items of every cell, then the levels, then the interior areas.
    ~CBattleMap();

    // Reads kSettingsFile over the current values; a missing file or root element changes nothing.
    void LoadRendererSettings();
    // Appends a level of fresh cells and no draw layers.
    void AddLevel();
    int32_t GetLevelCount() const { return static_cast<int32_t>(levels.size()); }
    // Whether the tile lies on the map and the level exists.
    bool IsInside(int32_t level, int32_t x, int32_t y) const
    {
        return level >= 0 && level < GetLevelCount() && x >= 0 && x < width && y >= 0 && y < height;
    }
    // Whether a unit of the size (its footprint runs from the tile to the right and down) standing at the
    // tile has a cell of the landing zone under it: a soldier on a seat or on the vehicle point, a vehicle
    // with any of its cells on one.
    bool IsInLandingZone(int32_t level, const KW50::TPoint& tile, int32_t size) const;

    // The screen point of a tile, and of a sub-tile (three by three per tile; the centre sub-tile of a
    // tile projects to the tile's point).
    KW50::TVec2 TileToScreen(int32_t level, int32_t x, int32_t y) const;
    KW50::TVec2 SubTileToScreen(int32_t level, int32_t sx, int32_t sy) const;
    // The tile of the level under a screen point: the inverse of TileToScreen, rounded to the nearest tile
    // (not clipped to the map).
    KW50::TPoint ScreenToTile(int32_t level, const KW50::TVec2& point) const;

    // How well the tile's cover objects shelter a unit standing there against a threat from the direction
    // (0 up the rows, clockwise): 0 none to 3 full.
    int32_t GetCoverValue(int32_t level, const KW50::TPoint& tile, int32_t direction) const;
    // The cover against each of the eight directions; answers how many are above 0.
    int32_t GetCoverValues(const KW50::TPoint& tile, std::array<int32_t, 8>& values, int32_t level) const;
    // GetCoverValues of every tile of the level at once, indexed y × width + x. False, with the values
    // untouched, for a level the map does not have.
    bool GetLevelCoverValues(int32_t level, std::vector<std::array<int32_t, 8>>& values) const;
    // Whether a cover object in the tile or next to it shelters the tile against any direction.
    bool HasCoverNearby(int32_t level, const KW50::TPoint& tile) const;

    // Cell access does not clip: callers test IsInside first (debug builds assert). Inline, as searches
    // and sight walks ask for many cells.
    tMapCell& GetCell(int32_t level, int32_t y, int32_t x)
    {
        assert(IsInside(level, x, y));
        return levels[static_cast<size_t>(level)]->rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
    }
    const tMapCell& GetCell(int32_t level, int32_t y, int32_t x) const
    {
        assert(IsInside(level, x, y));
        return levels[static_cast<size_t>(level)]->rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
    }
    tMapRows& GetLevelRows(int32_t level);
    tMapRow& GetRow(tMapRows& rows, int32_t y);
    tMapCell& GetRowCell(tMapRow& row, int32_t x);
    CInteriorArea* GetCellInterior(int32_t level, int32_t y, int32_t x);
    // What an interior's cut-away reads of a cell.
    std::vector<TTileSpriteHandle>& GetCellSprites(int32_t level, int32_t y, int32_t x);
    // The footprint of a sprite anchored on the map, clipped: columns first..last, rows first..last.
    KW50::TRect FootprintOf(const CTileSprite& sprite) const;
    bool IsCellUfoWallOutside(int32_t level, int32_t y, int32_t x) const;
    bool IsCellUfoWallInside(int32_t level, int32_t y, int32_t x) const;
    bool IsCellUfoWallInternal(int32_t level, int32_t y, int32_t x) const;

    // The visibility flags (see tMapCell::flags): 0 and 3 can only be set.
    void SetCellFlag0(int32_t level, int32_t y, int32_t x);
    void SetCellFlag1(int32_t level, int32_t y, int32_t x, bool value);
    void SetCellFlag2(int32_t level, int32_t y, int32_t x, bool value);
    void SetCellFlag3(int32_t level, int32_t y, int32_t x);
    void SetCellFlag4(int32_t level, int32_t y, int32_t x, bool value);
    void SetCellFlag5(int32_t level, int32_t y, int32_t x, bool value);
    void SetCellFlag6(int32_t level, int32_t y, int32_t x, bool value);
    void SetCellFlag7(int32_t level, int32_t y, int32_t x, bool value);
    void SetCellFlag8(int32_t level, int32_t y, int32_t x, bool value);
    void SetCellFlag9(int32_t level, int32_t y, int32_t x, bool value);

    // The light level of a known but unlit tile, for the current day or night.
    float GetFogMin() const { return fogMin[night ? kNight : kDay]; }
    // The light level of a fully lit tile, for the current day or night.
    float GetFogMax() const { return fogMax[night ? kNight : kDay]; }

    // --- placement ---
    // Registers a new sprite in its footprint's cells and its draw layer, adding levels up to its own.
    // With sorted it keeps each cell's list in layer order (else appends); markDirty is the layer's dirty.
    void PlaceSprite(bool sorted, bool markDirty, const TTileSpriteHandle& sprite);
    // Registers a sprite again after its position or layer changed; nothing for a tile outside the map.
    void AddSpriteToCells(const TTileSpriteHandle& sprite);
    // Unregisters at once, or queues the sprite for the next Update. False when the immediate removal
    // finds the sprite's tile outside the map.
    bool RemoveSpriteFromCells(bool immediate, const TTileSpriteHandle& sprite);
    void ClearCellSprites(int32_t level, int32_t y, int32_t x);
    void MarkLayerDirty(int32_t level, int32_t layer);
    // A sprite of the layer moved on screen or its image turned animated or still: the layer's cull
    // entries are made again before its next draw. Nothing for a level or layer the map lacks.
    void MarkLayerCullStale(int32_t level, int32_t layer);
    // A sprite on the map took an animation to hold while it held none: the per-frame step has new work in
    // the cells that list the sprite, and only their entries of the step's list are made again.
    void NoteAnimationStarted(const CTileSprite& sprite);
    // Shows or hides a cell's sprites for an interior cut-away.
    void SetCellShown(bool show, int32_t level, int32_t y, int32_t x);
    // Marks the cells around a door (an object with an "open" state); never cleared.
    void MarkDoorZone(const CTileSprite& sprite);
    // The per-frame step: sprites whose animation ended leave, queued removals are done.
    void Update();
    // Moves destroyed sprites to the first upper layer and spawns their destruction effects.
    void UpdatePendingSprites();

    // --- interior areas ---
    CInteriorArea* GetOrCreateInterior(int32_t id);
    CInteriorArea* FindInterior(int32_t id);
    // Takes the area of the id off the map and out of every cell still pointing at it; it is freed at the
    // next Update (or with the map), so a caller inside the area may finish. An unknown id is ignored.
    void RemoveInterior(int32_t id);
    // Moves the cell into the area of the id; an area left without cells is removed.
    void SetInterior(int32_t level, int32_t y, int32_t x, int32_t id);
    void SetCellInterior(int32_t level, int32_t y, int32_t x, CInteriorArea* area);
    void ClearCellInterior(int32_t level, int32_t y, int32_t x);

    // --- items and objects; tiles outside the map change nothing and answer false or null ---
    // False when the item lies in the cell already.
    bool AddItemToCell(const KW50::TPoint& tile, int32_t level, IItem* item);
    // The item taken out, or null when it was not there.
    IItem* RemoveItemFromCell(const KW50::TPoint& tile, int32_t level, IItem* item);
    // Detonates the explosives lying in the cell, each detonation taking its item off the ground.
    void DetonateExplosivesInCell(const KW50::TPoint& tile, int32_t level);
    void AddObjectToCell(IGameObject* object, const KW50::TPoint& tile, int32_t level);
    void RemoveObjectFromCell(IGameObject* object, int32_t level, const KW50::TPoint& tile);
    bool GetCellObjects(const KW50::TPoint& tile, int32_t level, std::vector<IGameObject*>*& out);
    bool HasFireInCell(const KW50::TPoint& tile, int32_t level);

    // --- the map's piece of a saved battle ---
    // Writes the level count, size, every cell with the map tiles anchored there, and the interiors.
    void Save(SaveFile& file) const;
    // Reads the level count and size at the head of a saved piece; false, with a log line, when they are
    // out of range or the cells they promise cannot fit in the bytes left. The combat window makes the
    // map of that size with its levels before Load.
    static bool ReadPieceSize(SaveFile& file, int32_t& levelCount, int32_t& mapWidth, int32_t& mapHeight);
    // Reads the rest of the piece into this map, which has the saved levels and size and no sprites yet,
    // then has the units counted and every layer's order rebuilt. False, with a log line, when the piece is
    // cut short or damaged (a sprite or interior cell outside the map, an interior id given twice); the
    // cell in which the fault lies is left as it was.
    bool Load(SaveFile& file);

    // --- light and the visible flags ---
    // Fills the per-level fields of a light of the radius (tiles) at the tile: the light's strength where
    // it reaches within the angles (degrees; 0 to 360 all round), 0 elsewhere. The fields are sized for
    // the radius (SizeLevelFields). False, with a log line, when the map has no vision grid or the
    // arguments do not fit.
    bool SpreadLight(const KW50::TPoint& tile, int32_t level, int32_t radius, float startAngle,
                     float endAngle, std::vector<tLevelField>& fields);
    // lit = 0 in every cell of every level in the rectangle (right and bottom excluded).
    void ClearLitInRect(const KW50::TRect& rect);
    // lit = 1 in every cell of the light's box, on every level, whose tile value in the fields is above 0.
    // The fields' reaches per level (FieldReach), when given, bound the cells looked at.
    void MarkLitCells(int32_t radius, const KW50::TPoint& tile, const std::vector<tLevelField>& fields,
                      const std::vector<tFieldReach>* reaches = nullptr);
    // lit = 1 in every cell of the runs of tiles (AppendTileRuns) within the rectangle (right and bottom
    // excluded).
    void MarkLitRuns(const std::vector<tFieldRun>& runs, const KW50::TRect& rect);
    // inSideSight = 0 in every cell and every vision sub-tile.
    void ClearSideSight();
    // inSideSight = 1 in the listed cells and vision sub-tiles, both listed by level; points outside the
    // map are passed over.
    void MarkSideSight(const std::vector<std::vector<KW50::TPoint>>& tilesByLevel,
                       const std::vector<std::vector<KW50::TPoint>>& subTilesByLevel);
    // Clear a side's visible flags in the cells and vision sub-tiles of the rectangle (right and bottom
    // excluded) on every level, and the cells' lit flags. The player's reset also darkens what it touched
    // (unless the configuration keeps the original look) and clears the side sight there.
    void ResetPlayerVisibility(const KW50::TRect& rect);
    void ResetAlienVisibility(const KW50::TRect& rect);
    void ResetSide5Visibility(const KW50::TRect& rect);
    void ResetSide6Visibility(const KW50::TRect& rect);
    // Lights the objects of a sub-tile's blocking record: raised to the value when it is higher, or, with
    // fullLight, each object still pending once to the full light of the time of day. A large object high
    // above the floors also uncovers and lights the floors of its footprint on the level.
    void RaiseObjectLight(int32_t level, const tSubTileBlock& record, std::vector<tBlockingObject>& objects,
                          float value, bool fullLight);
    // The light walk's step for a marked tile: a cell explored and in the player's sight becomes visible,
    // its sprites seen and raised to the value, and its fires and flares raised too.
    void LightMapCell(int32_t level, int32_t x, int32_t y, float value);
    // Shows or hides the ground items of the cell and gives them the light level when forced or brighter.
    void ApplyLightToItems(tMapCell& cell, bool shown, float value, bool force);
    // Gives the cell's fires, smoke and flares the light level when forced or brighter.
    void ApplyLightToObjects(tMapCell& cell, float value, bool force);
    // Shows or hides the fires, smoke and flares of a tile and gives them the light level; nothing off the
    // map.
    void SetObjectsVisibility(int32_t x, bool shown, float value, int32_t y, int32_t level);
    // The light level of the first sprite of the cell; 0 for an empty cell or one off the map.
    float GetCellBrightness(int32_t level, int32_t y, int32_t x) const;
    // Whether the straight line from the start tile to the target passes a cell the player sees now; a line
    // between levels is cut into one piece per level.
    bool TraceLine(int32_t fromLevel, int32_t toLevel, const KW50::TPoint& target,
                   const KW50::TPoint& start) const;
    // The sight walks of the AI sides' units (aliens, side value 5, side value 6).
    bool ComputeAlienSightArea(int32_t level, const KW50::TPoint& tile, int32_t radius,
                               const tViewLimits& limits, std::vector<tLevelField>& fields);
    bool ComputeSide5SightArea(int32_t level, const KW50::TPoint& tile, int32_t radius,
                               const tViewLimits& limits, std::vector<tLevelField>& fields);
    bool ComputeSide6SightArea(int32_t level, const KW50::TPoint& tile, int32_t radius,
                               const tViewLimits& limits, std::vector<tLevelField>& fields);

    // --- drawing ---
    // Draws the levels up to viewedLevel: every base layer of them first, then every upper layer, each
    // layer in back-to-front order, rebuilding the orders of dirty layers.
    void Draw(const KW50::TDrawSpec& params, const KW50::TRect& view);
    void RebuildLayerOrder(tDrawLayer& layer, int32_t level, int32_t layerNumber);
    // Refills the layer's cull entries from its drawList when they may be out of date.
    static void RefreshCullEntries(tDrawLayer& layer);
    // Refills the layer's list of sprites to draw in the view when its cull entries or the view changed.
    static void RefreshVisibleList(tDrawLayer& layer, const KW50::TRect& view);
    void RebuildAllLayers();
    // The order of the sprites of one layer within a cell: the higher sort point of the seen state first
    // (0.5 without one), then the larger anchor column.
    static bool DrawsBeforeInCell(const CTileSprite& a, const CTileSprite& b);

    CCombatWindow* owner;
    int32_t width;
    int32_t height;
    float tileWidth = 72.0f;
    float tileHeight = 36.0f;
    float halfTileWidth = 36.0f;
    float halfTileHeight = 18.0f;
    float thirdTileWidth = 24.0f;
    float sixthTileWidth = 12.0f;
    float sixthTileHeight = 6.0f;
    float levelOffsetY = 100.0f;
    int32_t maxBaseLayer = 0;
    // The alpha of see-through walls while an interior is viewed: half transparent unless the settings
    // file says otherwise, so that what stands behind shows and the wall still reads as a wall.
    float wallAlpha = 0.5f;
    std::array<float, 2> fogMin{0.2f, 0.2f};
    std::array<float, 2> fogMax{1.0f, 1.0f};
    uint8_t night = 0;
    std::vector<std::unique_ptr<tMapLevel>> levels;
    std::map<int32_t, std::unique_ptr<CInteriorArea>> interiors;
    // Areas taken off the map, freed at the next Update.
    std::vector<std::unique_ptr<CInteriorArea>> retiredInteriors;
    // The highest level drawn; -1 (or a level the map lacks) draws all.
    int32_t viewedLevel = -1;
    std::vector<TTileSpriteHandle> pendingRemovals;
    std::vector<CTileSprite*> destroyedWalls;
    std::vector<tSpriteRefresh> pendingRefresh;
    // Raised at the start of every area damage pass of the battle; a tile sprite keeps the value of the
    // last pass that damaged it, so that one pass damages each object once.
    int32_t damagePassSerial = 0;

private:
    struct tLayerSweep;
    struct tRegion;
    // One cell entry of a sprite that the per-frame step has work for, where the step's walk meets it.
    struct tFrameStepEntry
    {
        const CTileSprite* sprite;
        uint32_t level;
        uint32_t y;
        uint32_t x;
        uint32_t index;
    };
    // What the list of frame-step entries was made from; the list is made again when any of it changed.
    struct tFrameStepKey
    {
        uint32_t cells = 0;
        uint32_t removals = 0;
        size_t levels = 0;
        bool operator==(const tFrameStepKey&) const = default;
    };

    void DecideNight();
    void InsertIntoCells(const TTileSpriteHandle& sprite, bool sorted);
    void RegisterInLayer(const TTileSpriteHandle& sprite, bool markDirty, bool dirtyWhenNew);
    void HideWhenCellHidden(CTileSprite& sprite);
    void SweepRegion(tLayerSweep& sweep, tRegion region);
    void HandleCellSprites(tLayerSweep& sweep, const tRegion& region, int32_t x, int32_t y, size_t first,
                           const std::vector<CTileSprite*>& cellSprites);
    void EmitLargeSprite(tLayerSweep& sweep, const tRegion& region, int32_t x, int32_t y,
                         const std::vector<CTileSprite*>& cellSprites, size_t position);
    void CollectLayerSprites(const tLayerSweep& sweep, int32_t x, int32_t y,
                             std::vector<CTileSprite*>& out) const;
    // Visits the cells of a sprite's footprint on the level, row by row, each row from the anchor column
    // toward smaller columns, clipped to the map.
    template <class tVisit>
    void ForEachFootprintCell(const CTileSprite& sprite, int32_t level, tVisit&& visit);
    // Darkens a cell the player's reset touched, with the floors under its large objects.
    void DarkenCell(tMapCell& cell, float light);
    tFrameStepKey CurrentFrameStepKey() const;
    void RefreshFrameStepList();
    // A change of the sprite lists of the level's cells in the footprint (inclusive bounds): the serial
    // grows and the cells are kept for mending the list of frame-step entries.
    void NoteCellSpritesChanged(int32_t level, const KW50::TRect& cells);
    // Makes the list's entries of the changed cells again; false, leaving the list as it was, when the
    // changes were not all kept.
    bool MendFrameStepList();
    // The handle the entry stands for, or null when its cell no longer lists the sprite there.
    const TTileSpriteHandle* FrameStepHandle(const tFrameStepEntry& entry) const;
    // A sprite's per-frame step: the removal of an ended effect, then its animation.
    void StepSprite(const TTileSpriteHandle& sprite);
    // The per-frame walk over every cell entry after the given one (null: from the start).
    void StepCellsAfter(const tFrameStepEntry* last);
    // The level's draw layer of the number; null for a level or layer the map lacks.
    tDrawLayer* FindDrawLayer(int32_t level, int32_t layer);

    // Advanced by every layer rebuild; a sprite whose stamp equals it was emitted by the current rebuild.
    int32_t m_sortStamp = 0;
    // The warning about a layer member that no cell lists is written once per map.
    bool m_loggedUnlistedMember = false;
    // Grows with every change of a cell's sprite list.
    uint32_t m_cellSpritesSerial = 0;
    // The cell entries of the sprites the per-frame step has work for, in the order of its walk; most
    // sprites of a map have none, and walking every cell each frame would read them all.
    std::vector<tFrameStepEntry> m_frameStepList;
    tFrameStepKey m_frameStepKey;
    bool m_frameStepListValid = false;
    // The cells whose sprite lists changed since the list was made or mended: when nothing else it was made
    // from changed, only their entries are made again. A sprite walking from tile to tile changes two
    // cells, and a list made anew reads every cell of the map. Past a bound (a map being built) the list
    // is made anew.
    struct tCellSpritesChange
    {
        int32_t level;
        KW50::TRect cells;
    };
    std::vector<tCellSpritesChange> m_cellSpritesChanges;
    bool m_cellSpritesChangesLost = false;
};

} // namespace Skarvelans
