#pragma once

#include "engine/foundation/TPoint.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Skarvelans
{

class CBattleMap;
class CPathEstimate;
class CPathOpenSet;
class CCombatWindow;
class ICombatObject;
class SaveFile;
struct tMapCell;

// A change of the movement cells of a level from (left, top) to (right, bottom), corners included, that gave
// the grid the terrain stamp.
struct tTerrainCellChange
{
    uint64_t stamp = 0;
    int32_t level = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// One tile of a level of the movement grid: how a unit may enter it, the obstacles on its sides, its doors,
// vaultable sides and crushable grass, its teleporter link and the unit standing there.
struct tMoveCell
{
    // Directions of a step, (dx, dy): 0 (-1, 0), 1 (0, +1), 2 (+1, 0), 3 (0, -1), 4 (-1, +1), 5 (+1, +1),
    // 6 (+1, -1), 7 (-1, -1); 0 to 3 are straight.
    static constexpr int32_t kDirections = 8;
    static constexpr int32_t kStraightDirections = 4;
    // Side indices: 0 the cell itself, 1 +x, 2 -y, 3 -x, 4 +y, 5 (+x, -y), 6 (-x, -y), 7 (-x, +y), 8 (+x, +y).
    static constexpr int32_t kSides = 9;
    // Doors use the cell and its four straight sides.
    static constexpr int32_t kDoorSlots = 5;
    // Vaultable sides: 0 +x, 1 -y, 2 -x, 3 +y.
    static constexpr int32_t kVaultSides = 4;
    static constexpr uint8_t kNoLink = 255;
    // The side value that links between levels write.
    static constexpr int32_t kWall = 4;
    static constexpr int32_t kDoorClosed = 1;
    static constexpr int32_t kDoorOpen = 2;

    // What the path search reads of every cell it reaches comes first, then what it reads of a cell once
    // per search, so that the search touches few cache lines.
    ICombatObject* occupant = nullptr;
    uint8_t hasFloor = 0;
    // Teleporter link: a unit stepping here is carried on to the linked cell.
    uint8_t linkLevel = kNoLink;
    uint8_t linkX = kNoLink;
    uint8_t linkY = kNoLink;
    // Action points to enter in that direction: the factor times the level's straight or diagonal cost.
    std::array<int32_t, kDirections> dirCost{};
    // Obstacle class of the cell and of each side: 0 none, 1 to 4 rising strength.
    std::array<int32_t, kSides> sideValue{};
    // 0 none, 1 closed, 2 open; other values are doors that all but vehicles pass freely.
    std::array<int32_t, kDoorSlots> doorValue{};
    std::array<uint8_t, kVaultSides> vaultable{};
    std::array<uint8_t, kSides> crushableGrass{};
    std::array<uint8_t, kDoorSlots> playerOnlyDoor{};
    // A soldier of the player who ends a move here leaves the battlefield.
    uint8_t escapeCell = 0;
    uint8_t defaultCosts = 1;
    // Passability factor per direction; 0 closes the direction.
    std::array<int32_t, kDirections> dirPassable{};
};

// A way from one tile to a tile of another (or the same) level for a cost: stairs and the like. Six bytes,
// also in saves.
struct tMoveLink
{
    uint8_t x = 0;
    uint8_t y = 0;
    uint8_t targetLevel = 0;
    uint8_t targetX = 0;
    uint8_t targetY = 0;
    uint8_t cost = 0;
};

// An obstacle side or grass spot that a path has crossed already and does not pay for again.
struct tCrushedSide
{
    uint8_t level = 0;
    uint8_t x = 0;
    uint8_t y = 0;
    uint8_t side = 0;

    bool operator==(const tCrushedSide& other) const
    {
        return level == other.level && x == other.x && y == other.y && side == other.side;
    }
};

// One level of the movement grid: rows of cells and the step costs it was made with.
struct tMoveLevel
{
    // SetDirCosts and SetSideValue take this to set every direction or side.
    static constexpr int32_t kAllDirections = 8;
    static constexpr int32_t kAllSides = 9;

    tMoveLevel(int32_t levelWidth, int32_t levelHeight, int32_t straightCost, int32_t diagonalCost);

    bool IsInside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Cell access does not clip: callers test IsInside first.
    tMoveCell& Cell(int32_t x, int32_t y) { return cells[static_cast<size_t>(y * width + x)]; }
    const tMoveCell& Cell(int32_t x, int32_t y) const { return cells[static_cast<size_t>(y * width + x)]; }
    void InitCell(tMoveCell& cell) const;
    // Sets the passability of one direction (or all) and its cost; nothing outside the level.
    void SetDirCosts(int32_t direction, int32_t value, int32_t x, int32_t y);
    // Sets the obstacle class of one side (or all nine); nothing outside the level.
    void SetSideValue(int32_t x, int32_t y, int32_t value, int32_t index);
    // Links the cell to (linkX, linkY) of linkLevel; nothing unless both lie inside this level.
    void SetCellLink(int32_t y, int32_t x, int32_t linkLevel, int32_t linkX, int32_t linkY);

    int32_t width;
    int32_t height;
    int32_t defaultPassability = 1;
    int32_t moveAP;
    int32_t moveAPDiagonal;
    // Rows of width cells.
    std::vector<tMoveCell> cells;
};

// A step of a path: the tile and the action points of stepping into it.
struct tPathStep
{
    uint8_t x = 0;
    uint8_t y = 0;
    int16_t cost = 0;
};

// The steps of a path on one level, from the target's side back toward the start.
struct tPathSegment
{
    int32_t level = 0;
    std::vector<tPathStep> steps;
};

// A found path: segments from the target's level back to the start's; the start is the last step of the
// last segment, with cost 0. Units take their next step from the end.
using tPath = std::vector<tPathSegment>;

// An entry of the search's open set, taken in (key, x, y, level) order.
struct tPathNode
{
    int32_t key = 0;
    uint8_t x = 0;
    uint8_t y = 0;
    uint8_t level = 0;
};

// How a unit moves, from its armour, abilities and AI properties.
struct tUnitMoveFlags
{
    bool jumpPack = false;
    bool heavy = false;
    bool teleportation = false;
    bool hovering = false;
};

// The walking map of a battle: for every tile of every level whether a unit can stand there, what stepping
// in costs from each direction, the obstacles, doors, vaultable sides and crushable grass, the units
// standing there, teleporter links and links between levels; and the path search over it, whose result
// stays in the grid until the next search. The combat window makes it and adds a level per map level; map
// assembly adds the links; units mark their footprints. Coordinates are bytes, so a level is at most 255
// tiles a side. Main thread (the loader thread while a battle is built).
class CMovementGrid
{
public:
    static constexpr int32_t kMaxLevelSide = 255;
    static constexpr int32_t kMaxLevels = 255;

    // The window gives the mission kind, the map the explored flags and fires; either may be null.
    CMovementGrid(CCombatWindow* window, CBattleMap* map);
    CMovementGrid(const CMovementGrid&) = delete;
    CMovementGrid& operator=(const CMovementGrid&) = delete;
    ~CMovementGrid();

    // A level of fresh cells; null, with a log line, when a side is below 1 or above kMaxLevelSide or there
    // are kMaxLevels levels already.
    tMoveLevel* AddLevel(int32_t width, int32_t height);
    // Whoever writes a cell's floor, step costs, sides, doors or links through it calls MarkTerrainChanged
    // afterwards; a change of occupant needs no mark.
    tMoveLevel* GetLevel(int32_t level);
    // In line, as IsCellOpen: the AI's value maps ask them for every tile and step of the map.
    const tMoveLevel* GetLevel(int32_t level) const
    {
        return level >= 0 && level < GetLevelCount() ? m_levels[static_cast<size_t>(level)].get() : nullptr;
    }
    // The unit registered in the cell; null for none and off the grid.
    ICombatObject* GetOccupant(int32_t level, const KW50::TPoint& tile) const;
    int32_t GetLevelCount() const { return static_cast<int32_t>(m_levels.size()); }
    // A number no other grid has had and this one had before only while its cells and links were as they
    // are: what was worked out from the terrain may be kept while it stays the same.
    uint64_t GetTerrainStamp() const { return m_terrainStamp; }
    // A cell's floor, costs, sides or doors, or a link, changed: the grid takes a new terrain stamp.
    void MarkTerrainChanged();
    // The cells of a level from (left, top) to (right, bottom), corners included, changed and nothing else:
    // the grid takes a new terrain stamp and notes the cells, so that what was worked out from other cells
    // alone may be kept (see GetCellChangesSince).
    void MarkCellsChanged(int32_t level, int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The cell changes since the grid had the terrain stamp, oldest first, in first and count; false when
    // the grid cannot tell them (it never had that stamp since its last change of more than cells, or it
    // kept too many notes since).
    bool GetCellChangesSince(uint64_t stamp, const tTerrainCellChange*& first, size_t& count) const;

    bool IsEdgeBlocked(const tMoveLevel& grid, int32_t x, int32_t y, int32_t index) const;
    // The teleporter link of a cell; false when it has none.
    bool GetCellPathInfo(int32_t y, int32_t x, const tMoveLevel& grid, int32_t& linkLevel, int32_t& linkX,
                         int32_t& linkY) const;
    // Whether a unit can stand in the cell; false outside the grid.
    bool IsCellOpen(int32_t level, int32_t x, int32_t y) const
    {
        const tMoveLevel* grid = GetLevel(level);
        return grid && grid->IsInside(x, y) && grid->Cell(x, y).hasFloor;
    }

    // Links (x1, y1) of level1 and (x2, y2) of level2 both ways and walls in the stretch between the two
    // points on level1 (given from the smaller to the larger coordinate). False when a level is missing.
    bool AddLink(int32_t level1, int32_t x1, int32_t y1, int32_t level2, int32_t x2, int32_t y2, int32_t cost);
    const tMoveLink* FindLinkAt(int32_t level, int32_t x, int32_t y) const;
    void RemoveLink(int32_t level, int32_t x, int32_t y);
    const std::vector<tMoveLink>& GetLinks(int32_t level) const { return m_links[static_cast<size_t>(level)]; }

    // Whether the cell is unknown ground to a unit of the player's side.
    bool IsUnexploredFor(int32_t x, int32_t level, int32_t y, const ICombatObject* unit) const;
    // Whether the rectangle lies inside the level and no other unit stands in it (while a search allows an
    // occupied target, the target's occupant does not count).
    bool IsAreaFree(int32_t level, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    const ICombatObject* unit) const;
    bool CanUnitFit(const ICombatObject* unit, int32_t level, int32_t x, int32_t y);
    // Whether an obstacle inside the unit's footprint at (x, y) blocks it, by the plain walking rules.
    bool GetFootprintCells(const ICombatObject* unit, int32_t level, int32_t x, int32_t y) const;
    // Whether the plain walking rules forbid the step between the two cells.
    bool CanMoveBetween(int32_t level, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    bool CanEnterCell(int32_t level, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY,
                      const ICombatObject* character) const;
    // The same with the character's GetUnitMoveFlags worked out by the caller, who asks about many cells.
    bool CanEnterCell(int32_t level, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY,
                      const ICombatObject* character, const tUnitMoveFlags& flags) const;

    // Whether an obstacle inside the rectangle blocks the mover; the sides it would crush that are not in
    // crossed are added to newCrossings.
    bool TestStep(bool hovering, bool vehicle, int32_t level, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                  bool heavy, bool restricted, const std::vector<tCrushedSide>& crossed,
                  std::vector<tCrushedSide>& newCrossings) const;
    // Whether no path can reach the target: walls close all four straight ways into it.
    bool IsTargetBlocked(bool hovering, bool vehicle, int32_t level, int32_t x, int32_t y, bool heavy,
                         bool restricted, const ICombatObject* unit) const;
    // A door that spans a move over the rectangle: its value and player-only byte.
    bool FindSpanningWall(int32_t level, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t& doorValue,
                          uint8_t& playerOnly) const;
    // Whether a vault is possible over the rectangle.
    bool IsAreaClear(int32_t level, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    // The same, giving the first vault mark found: its side (0 +x, 1 -y, 2 -x, 3 +y) and its cell.
    bool IsAreaClear(int32_t level, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t& side, int32_t& column,
                     int32_t& row) const;
    // The grass spots of the rectangle not in crossed, appended to newSpots; true when there are any.
    bool CountCrushableGrass(int32_t level, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                             const std::vector<tCrushedSide>& crossed, std::vector<tCrushedSide>& newSpots) const;
    static tUnitMoveFlags GetUnitMoveFlags(const ICombatObject* unit);

    // --- path search ---
    // The cheapest way for the unit (or a unit of size 1 without flags when null); true when found.
    bool FindPathForUnit(const ICombatObject* unit, int32_t startLevel, int32_t startX, int32_t startY,
                         int32_t targetLevel, int32_t targetX, int32_t targetY, bool allowOccupiedTarget,
                         bool limitByAP);
    // The AI's search: no teleporting, no occupied target, limited by the unit's free action points.
    bool FindPathAI(const ICombatObject* unit, int32_t startLevel, int32_t startX, int32_t startY,
                    int32_t targetLevel, int32_t targetX, int32_t targetY);
    bool FindPath(int32_t startLevel, int32_t startX, int32_t startY, int32_t targetLevel, int32_t targetX,
                  int32_t targetY, bool heavy, bool jumpPack, bool hovering, bool teleportation, int32_t size,
                  const ICombatObject* unit, bool allowOccupiedTarget, bool limitByAP);
    // Makes the direct teleport from the start to the target the last search's path, its target step
    // costing TeleportAP; false, with the last search left as it was, without teleportation, for a cell off
    // the grid or a target without floor.
    bool MakeTeleportPath(int32_t startLevel, int32_t startX, int32_t startY, int32_t targetLevel,
                          int32_t targetX, int32_t targetY, bool teleportation);
    // The path of the last successful search; with mayTeleport a walk dearer than teleporting becomes a
    // teleport.
    void GetPath(tPath& path, bool mayTeleport);
    // The action points of a path for the unit, turns included, walked from the unit's tile.
    int32_t GetPathCost(const ICombatObject* unit, const tPath& path) const;
    // Whether the last path found is a teleport.
    bool IsTeleportPath() const { return m_teleportPath; }
    // The action points the last search spent to reach the cell; -1 when it did not reach it or the cell
    // lies off the grid. A failed search leaves the costs of every cell it reached; one that gave up early
    // because no way leads into the target's pocket floods the grid for them when they are first asked for
    // (callers ask right after the search, over the same grid).
    int32_t GetSearchCost(int32_t level, int32_t x, int32_t y);
    bool allowOccupiedTarget = false;

    // Writes the links, the linked cells and, in the final mission, the escape cells.
    void Save(SaveFile& file) const;
    // Reads what Save wrote; false, with a log line, when the record is short or damaged.
    bool Load(SaveFile& file);

private:
    // The bit of the search's cached facts of a cell that says they are known (see tSearchCell).
    static constexpr uint8_t kFactKnownBit = 1;
    struct tSearchCell;
    struct tSearch;
    struct tNodeSteps;
    struct tMover;
    struct tCrossed;
    class tCrossedLists;

    int32_t MissionKind() const;
    tMover MoverFor(bool hovering, bool vehicle, bool heavy, bool restricted) const;
    bool TestStepFor(const tMover& mover, int32_t level, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                     const tCrossed& crossed, std::vector<tCrushedSide>* newCrossings) const;
    int32_t CountGrassFor(int32_t level, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const tCrossed& crossed,
                          std::vector<tCrushedSide>* newSpots) const;
    // The checks of TestStepFor and CountGrassFor (and of the search's one-tile scans) for one cell's sides.
    static bool TestCellSides(const tMover& mover, const tMoveCell& cell, uint32_t sides, int32_t level,
                              int32_t x, int32_t y, const tCrossed& crossed,
                              std::vector<tCrushedSide>* newCrossings);
    static int32_t CountCellGrass(const tMoveCell& cell, uint32_t sides, int32_t level, int32_t x, int32_t y,
                                  const tCrossed& crossed, std::vector<tCrushedSide>* newSpots);
    static bool IsBurningCell(const tMapCell& cell);
    // Whether the search counts the cell, which lies inside the grid, as unexplored.
    bool IsUnexploredIn(const tSearch& search, int32_t x, int32_t level, int32_t y);
    // The search's cached facts of a cell (see tSearchCell::kFact...), worked out on first asking.
    uint8_t CellFacts(int32_t level, int32_t x, int32_t y);
    // The same for the cell of the search record index.
    uint8_t FactsAt(size_t index, int32_t level, int32_t x, int32_t y)
    {
        return FactsIn(m_facts.data(), index, level, x, y);
    }
    // The same from the facts array held in a local, which the stores of a search do not make stale.
    uint8_t FactsIn(const uint8_t* facts, size_t index, int32_t level, int32_t x, int32_t y)
    {
        const uint8_t known = facts[index];
        return (known & kFactKnownBit) ? known : LearnCellFacts(index, level, x, y);
    }
    uint8_t LearnCellFacts(size_t index, int32_t level, int32_t x, int32_t y);
    // Whether the rectangle lies inside the level and none of its cells has an obstacle, door, vault mark
    // or grass: the side scans of a step over it would find nothing.
    bool IsAreaBare(int32_t level, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // The facts that every cell of the rectangle has, of those that say what the side scans of a step over
    // it would find (bare among them); none when it does not lie inside the level.
    uint8_t SweptFacts(int32_t level, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // DirectionBetweenTiles from a table of every offset between two cells of the grid, made on first use.
    int32_t FacingToward(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY)
    {
        const int32_t dx = toX - fromX;
        const int32_t dy = toY - fromY;
        if (dx < -m_facingReach || dx > m_facingReach || dy < -m_facingReach || dy > m_facingReach)
            return FacingTowardFar(fromX, fromY, toX, toY);
        const int32_t side = 2 * m_facingReach + 1;
        return m_facings[static_cast<size_t>((dy + m_facingReach) * side + dx + m_facingReach)];
    }
    // The same for an offset beyond the table, which it makes or widens first when the grid allows.
    int32_t FacingTowardFar(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY);
    void PrefetchAround(int32_t level, int32_t x, int32_t y) const;
    // Adds the open set's entry of the cell of search record index, or moves it for its new key.
    void PushOpen(const tPathNode& node, size_t index);
    size_t CellIndex(int32_t level, int32_t x, int32_t y) const
    {
        return m_levelOffsets[static_cast<size_t>(level)] +
               static_cast<size_t>(y * m_levels[static_cast<size_t>(level)]->width + x);
    }
    void ResetSearch();
    // Expands the node, the cell of search record index.
    void ExpandNode(tSearch& search, const tPathNode& node, size_t index);
    // The step from the node by (dx, dy) into its neighbour, which lies inside the node's level and is not
    // closed (its facts are given, known or not), with what every step from the node reads in steps. With
    // kPlain the search's unit is of one tile, walks and does not hover.
    template <bool kPlain>
    [[gnu::always_inline]] void ExpandNeighbour(tSearch& search, const tPathNode& node, const tSearchCell& current,
                         const tNodeSteps& steps, uint8_t facts, int32_t dx, int32_t dy, int32_t direction,
                         int32_t baseCost);
    // Whether the search's rules let a step in the direction leave (x, y), whatever the way there.
    bool CanStep(const tSearch& search, int32_t level, int32_t x, int32_t y, int32_t dx, int32_t dy,
                 int32_t direction);
    // The target's pocket: the cells from which the search's steps can reach the target, gathered from the
    // target outward. Closed when it is whole, holds no start and no stair or teleporter ends in it: then
    // no search of these rules reaches the target. Open when it holds the start or a stair or teleporter
    // ends in it; growing while it has more cells to look at than limit allows.
    enum class tPocket
    {
        kGrowing,
        kOpen,
        kClosed
    };
    tPocket GrowTargetPocket(const tSearch& search, size_t limit);
    // Adds or improves the cell's entry in the open set; false when it is outside, closed or beyond the
    // action-point limit. The index of the cell's search record when it was added or improved, else -1.
    // What the way through the node to (x, y) costs besides the node's cost and the step: the turn and
    // fire; and the unit's facing that the estimate of the rest turns from.
    struct tWayCost
    {
        int64_t extra = 0;
        int32_t facing = 0;
        // The cost of the way with a step of stepCost.
        int32_t CostOf(const tSearchCell& current, int32_t stepCost) const;
    };
    tWayCost WayCost(const tSearch& search, const tPathNode& node, size_t index, int32_t level, int32_t x,
                     int32_t y);
    // The same for a step that turns the unit to after (with a unit) into a cell whose facts say whether it
    // burns; the node's facing and the turn costs from it (null when it lies outside the table) are given.
    // With turnInTable the caller knows that both facings lie in the table.
    static tWayCost WayOf(const tSearch& search, int32_t nodeFacing, const int32_t* turnsFromNode,
                          bool nodeOnOwnTile, int32_t after, uint8_t facts, bool turnInTable);
    bool AddNeighbour(tSearch& search, int32_t level, int32_t x, int32_t y, int32_t stepCost,
                      const tPathNode& current, int64_t& added);
    // AddNeighbour for a cell inside the grid, by its search record, from the node's record; with the
    // extra costs of the way when they are known already.
    bool AddNeighbourAt(tSearch& search, size_t index, int32_t level, int32_t x, int32_t y, int32_t stepCost,
                        const tPathNode& node, const tSearchCell& current, int64_t& added,
                        const tWayCost* known);
    // The rest of AddNeighbourAt once the way of cost g (turning to facing) is known to add or improve the
    // entry: the estimate, the cell's record and its entry in the open set. The estimate's step costs depend
    // on whether the cell has a floor, which the caller has read already.
    void OpenNeighbour(tSearch& search, size_t index, int32_t level, int32_t x, int32_t y, int32_t stepCost,
                       int32_t g, int32_t facing, const tPathNode& node, int32_t currentSpentAP, bool floor);
    // The facts that every cell the step from the node by (dx, dy) sweeps has (see SweptFacts); the
    // neighbour is the cell of search record index, whose facts are known and given.
    uint8_t SweptFactsOfStep(const tSearch& search, const tNodeSteps& steps, bool oneTile, size_t index,
                             uint8_t facts, int32_t dx, int32_t dy);
    // The rest of ExpandNeighbour for a step over ground that is not bare, which may still improve the
    // neighbour's entry: its doors, vaults, obstacles and grass, for its cost so far, the way's extra
    // costs and the step's swept facts.
    void StepInto(tSearch& search, const tMoveLevel& grid, const tPathNode& node, const tSearchCell& current,
                  size_t index, int32_t dx, int32_t dy, int32_t cost, const tWayCost& way, uint8_t swept);
    // StepInto for a unit of one tile stepping by (kDx, kDy) where no door or vault mark is looked for.
    template <int32_t kDx, int32_t kDy>
    void StepIntoOneTile(tSearch& search, const tMoveLevel& grid, const tPathNode& node, const tSearchCell& current,
                         size_t index, int32_t cost, const tWayCost& way, uint8_t swept);
    // StepInto for the steps whose scans look at the whole rectangle the step sweeps: those of a unit larger
    // than a tile, and the straight steps where a door or a vault mark may be.
    void StepOverArea(tSearch& search, const tMoveLevel& grid, const tPathNode& node, const tSearchCell& current,
                      size_t index, int32_t dx, int32_t dy, int32_t cost, const tWayCost& way, uint8_t swept);
    // The cost of a step of cost that crushes the sides of search.newCrushed into cell: a jump pack's flight
    // (which crushes nothing) where the node or the cell has no floor, else dearer for each side crushed.
    static int32_t CrushingCost(tSearch& search, const tMoveLevel& grid, const tPathNode& node,
                                const tMoveCell& cell, bool diagonal, int32_t cost);
    // The end of StepInto once the step's cost is known: AddNeighbourAt without its first tests (the
    // neighbour is not closed, and ExpandNode has let the node's spent action points pass the limit), the
    // new entry crossing what the way to the node crossed and the step's new sides and grass.
    void OpenStep(tSearch& search, const tPathNode& node, const tSearchCell& current, size_t index, int32_t x,
                  int32_t y, int32_t cost, const tWayCost& way, bool floor);

    CCombatWindow* m_window;
    CBattleMap* m_map;
    std::vector<std::unique_ptr<tMoveLevel>> m_levels;
    std::vector<std::vector<tMoveLink>> m_links;
    // The first search record of each level.
    std::vector<size_t> m_levelOffsets;

    // The last search.
    std::vector<tSearchCell> m_search;
    // The cached facts of each cell (see CellFacts), apart from the search records so that the many
    // look-ups of the side scans stay in few cache lines.
    std::vector<uint8_t> m_facts;
    std::vector<size_t> m_touched;
    // Whether the search learns the cells' explored flags: only a search for a unit of the player's side
    // counts them, and the others spare that read of the map's cell.
    bool m_learnsExplored = true;
    // The facings of FacingToward by offset, rows from -m_facingReach to +m_facingReach.
    std::vector<int8_t> m_facings;
    int32_t m_facingReach = -1;
    // The packed entries of the open cells, by search record index.
    std::unique_ptr<CPathOpenSet> m_openSet;
    // The estimate of the rest of a way, readied for each search's costs.
    std::unique_ptr<CPathEstimate> m_estimate;
    // The part of each cell's estimate that its way there does not change (CPathEstimate::Rest), by search
    // record index: kept once the cell's facing toward the target is known in the search.
    std::vector<int32_t> m_estimateRests;
    std::unique_ptr<tCrossedLists> m_lists;
    int32_t m_startLevel = 0;
    int32_t m_startX = 0;
    int32_t m_startY = 0;
    int32_t m_targetLevel = 0;
    int32_t m_targetX = 0;
    int32_t m_targetY = 0;
    bool m_teleportPath = false;
    uint64_t m_terrainStamp = 0;
    // The stamp of the last change that was not of cells alone, and the cell changes since, oldest first.
    uint64_t m_wholeChangeStamp = 0;
    std::vector<tTerrainCellChange> m_cellChanges;
    tPath m_preparedPath;
    // The cells of the target's pocket: marked with the number of the search that gathered them.
    std::vector<uint32_t> m_pocketMarks;
    uint32_t m_pocketSearch = 0;
    std::vector<size_t> m_pocket;
    size_t m_pocketNext = 0;
    // The arguments of the last search when it gave up because the target's pocket is closed.
    struct tDeferredFlood
    {
        int32_t startLevel, startX, startY, targetLevel, targetX, targetY;
        bool heavy, jumpPack, hovering, teleportation;
        int32_t size;
        const ICombatObject* unit;
        bool allowOccupied, limitByAP;
    };
    bool m_floodDeferred = false;
    tDeferredFlood m_deferredFlood{};
    // Whether a search may give up on a closed pocket (not while the deferred flood runs).
    bool m_pocketProofAllowed = true;
};

} // namespace Skarvelans
