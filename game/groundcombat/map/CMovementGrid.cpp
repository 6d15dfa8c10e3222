/*
 * Keeps what units can walk on in each battle level (passability, side obstacles, doors, occupants
 * and links between levels) and answers whether a step, a footprint or a target cell is open to a
 * given mover. A step question turns the unit's traits into an obstacle threshold and a set of
 * crushable values, takes the rectangle of cells the step sweeps and tests those cell sides that
 * do not face out of it. TestStepFor and IsTargetBlocked answer true for blocked. Levels must be
 * added before links are made or a save is loaded. Structural changes draw a new terrain stamp, by
 * which kept results can be checked for age. The tMoveLevel setters draw none, so code that writes
 * cells through them has to mark the change itself.
 */
#include "game/groundcombat/map/CMovementGrid.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/str.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/GetTilesetName.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CPathEstimate.h"
#include "game/groundcombat/map/CPathOpenSet.h"
#include "game/groundcombat/map/MovementGridSearch.h"
#include "game/groundcombat/map/SweptSides.h"
#include "game/groundcombat/map/UnitFootprint.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CFireSmoke.h"

#include <algorithm>
#include <bit>
#include <atomic>
#include <limits>
#include <utility>

namespace Skarvelans
{

using namespace swept_sides;

namespace
{

// Puts the corners of a rectangle in ascending order on each axis, so that scans can run upwards
// whichever way the step went: (5,2)-(4,3) becomes (4,2)-(5,3). The pairing of x and y in one
// corner is lost, so the direction of the step can't be read from the result.
void Normalise(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
}

// The mover kinds, with their obstacle thresholds and crushable values.
constexpr int32_t kRestrictedThreshold = 0;
// An obstacle value above its mover's threshold stops the step; a value up to it stops the step
// only when it is a crushable one on the cell itself and the mover may not crush there. A side
// value of 3 therefore stops a vehicle but not a heavy unit.
constexpr int32_t kHeavyThreshold = 3;
constexpr int32_t kVehicleThreshold = 2;
constexpr int32_t kHoveringThreshold = 2;
constexpr int32_t kWalkingThreshold = 1;
// A vault is possible over a cell obstacle up to this class and inner sides up to the next.
constexpr int32_t kVaultOwnObstacleMax = 1;
constexpr int32_t kVaultSideMax = 2;
// Vaultable side index -> side index of the cell, and the rectangle edge it faces out of.
constexpr std::array<int32_t, tMoveCell::kVaultSides> kVaultSideIndex{1, 2, 3, 4};

} // namespace

// --- levels ---

tMoveLevel::tMoveLevel(int32_t levelWidth, int32_t levelHeight, int32_t straightCost, int32_t diagonalCost)
    : width(levelWidth), height(levelHeight), moveAP(straightCost), moveAPDiagonal(diagonalCost),
      cells(static_cast<size_t>(levelWidth * levelHeight))
{
    // A new level starts with every cell in the default state, so the costs passed in must already
    // be stored when this loop runs.
    for (tMoveCell& cell : cells)
        InitCell(cell);
}

// Resets everything in the cell, its occupant and link included, then fills the directions from
// the level's defaults. The cost is the plain step cost here, not multiplied by the passability as
// SetDirCosts does.
void tMoveLevel::InitCell(tMoveCell& cell) const
{
    cell = tMoveCell();
    for (int32_t d = 0; d < tMoveCell::kDirections; ++d)
    {
        cell.dirPassable[static_cast<size_t>(d)] = defaultPassability;
        cell.dirCost[static_cast<size_t>(d)] = d < tMoveCell::kStraightDirections ? moveAP : moveAPDiagonal;
    }
}

// The value serves both as the passability and as the factor on the step cost: 2 doubles the cost
// of a direction, 0 makes both entries 0. kAllDirections writes them all; a cell or direction out
// of range changes nothing.
void tMoveLevel::SetDirCosts(int32_t direction, int32_t value, int32_t x, int32_t y)
{
    if (!IsInside(x, y) || direction < 0 || direction > kAllDirections)
        return;
    tMoveCell& cell = Cell(x, y);
    for (int32_t d = 0; d < tMoveCell::kDirections; ++d)
    {
        if (direction != kAllDirections && d != direction)
            continue;
        cell.dirPassable[static_cast<size_t>(d)] = value;
        cell.dirCost[static_cast<size_t>(d)] =
            value * (d < tMoveCell::kStraightDirections ? moveAP : moveAPDiagonal);
    }
    // Marks the cell as no longer carrying the costs InitCell gave it, even when the value written
    // happens to equal the default.
    cell.defaultCosts = 0;
}

// Index 0 is the obstacle on the cell itself and 1 to 4 are its sides towards +x, -y, -x and +y;
// kAllSides fills them all, the cell's own obstacle included. The neighbour's facing side is a
// separate value and is not touched.
void tMoveLevel::SetSideValue(int32_t x, int32_t y, int32_t value, int32_t index)
{
    if (!IsInside(x, y) || index < 0 || index > kAllSides)
        return;
    tMoveCell& cell = Cell(x, y);
    if (index == kAllSides)
        cell.sideValue.fill(value);
    else
        cell.sideValue[static_cast<size_t>(index)] = value;
}

// Takes y before x for the cell but x before y for the target. The target position is checked
// against this level's size, not that of the linked level, and the linked level must lie below
// kNoLink, because that value in the stored byte means no link.
void tMoveLevel::SetCellLink(int32_t y, int32_t x, int32_t linkLevel, int32_t linkX, int32_t linkY)
{
    if (!IsInside(x, y) || !IsInside(linkX, linkY) || linkLevel < 0 || linkLevel >= tMoveCell::kNoLink)
        return;
    tMoveCell& cell = Cell(x, y);
    cell.linkLevel = static_cast<uint8_t>(linkLevel);
    cell.linkX = static_cast<uint8_t>(linkX);
    cell.linkY = static_cast<uint8_t>(linkY);
}

// --- the grid ---

namespace
{
// Terrain stamps are drawn from one count for every grid, so that no two grids share one; grids are built on
// the loader thread as well.
std::atomic<uint64_t> g_lastTerrainStamp{0};
} // namespace

CMovementGrid::CMovementGrid(CCombatWindow* window, CBattleMap* map)
    : m_window(window), m_map(map), m_openSet(std::make_unique<CPathOpenSet>()),
      m_estimate(std::make_unique<CPathEstimate>()),
      m_lists(std::make_unique<tCrossedLists>())
{
    MarkTerrainChanged();
}

// For changes that can't be put down as a rectangle of cells. Dropping the notes and raising
// m_wholeChangeStamp makes GetCellChangesSince refuse every earlier stamp, so results kept from
// before have to be made again in full.
void CMovementGrid::MarkTerrainChanged()
{
    // fetch_add returns the old count, so the first stamp drawn is 1 and 0 is never one. Relaxed
    // order is enough because only the uniqueness of the number matters; no other data is handed
    // over between threads by it.
    m_terrainStamp = g_lastTerrainStamp.fetch_add(1, std::memory_order_relaxed) + 1;
    m_wholeChangeStamp = m_terrainStamp;
    m_cellChanges.clear();
}

// Notes a change confined to one rectangle of one level, so that kept results elsewhere can stay
// in use. Notes are appended in the order of their stamps, which the backward search in
// GetCellChangesSince relies on.
void CMovementGrid::MarkCellsChanged(int32_t level, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Past this many notes, forgetting everything kept costs less than working through the notes.
    constexpr size_t kMaxCellChanges = 256;
    if (m_cellChanges.size() >= kMaxCellChanges)
    {
        // The change at hand needs no note of its own here: the new whole-change stamp covers it.
        MarkTerrainChanged();
        return;
    }
    m_terrainStamp = g_lastTerrainStamp.fetch_add(1, std::memory_order_relaxed) + 1;
    m_cellChanges.push_back({m_terrainStamp, level, left, top, right, bottom});
}

// Gives the notes made after the stamp, or false when the kept result must be dropped. With a
// whole change at 10 and notes 12 and 15, stamp 10 yields both, 12 yields the second, 15 yields
// none but still true, and 13 is refused as another grid's. The pointer leads into the note list,
// so it must be used before the next change is marked.
bool CMovementGrid::GetCellChangesSince(uint64_t stamp, const tTerrainCellChange*& first, size_t& count) const
{
    // Stamps only grow, and no other grid draws the ones this grid had: a stamp from before the last change
    // of more than cells, or one this grid never had, is older than that change or not among the notes.
    if (stamp < m_wholeChangeStamp)
        return false;
    size_t begin = m_cellChanges.size();
    while (begin > 0 && m_cellChanges[begin - 1].stamp > stamp)
        --begin;
    // The stamp must be the whole change or the note just before the first newer one; stamps of
    // this grid can have gaps, since other grids draw from the same count.
    if (stamp != m_wholeChangeStamp && (begin == 0 || m_cellChanges[begin - 1].stamp != stamp))
        return false;
    first = m_cellChanges.data() + begin;
    count = m_cellChanges.size() - begin;
    return true;
}

// Defaulted here, where CPathOpenSet and CPathEstimate are complete types, as unique_ptr needs in
// order to delete them.
CMovementGrid::~CMovementGrid() = default;

// Appends a level with its share of the per-cell search arrays and returns it, or null after a log
// line when the size or the number of levels is out of bounds. The level stays owned by the grid,
// and its address survives later additions because each one is allocated by itself. Without a
// configuration its step costs are 0.
tMoveLevel* CMovementGrid::AddLevel(int32_t width, int32_t height)
{
    if (width < 1 || height < 1 || width > kMaxLevelSide || height > kMaxLevelSide ||
        GetLevelCount() >= kMaxLevels)
    {
        KW50::LogWrite(KW50::str::Format("Movement grid: a level of %d x %d tiles cannot be added (at most %d "
                                         "levels of %d tiles a side).",
                                         width, height, kMaxLevels, kMaxLevelSide));
        return nullptr;
    }
    const CConfig* config = CConfig::GetInstance();
    const int32_t moveAP = config ? static_cast<int32_t>(config->moveAP) : 0;
    const int32_t moveAPDiagonal = config ? static_cast<int32_t>(config->moveAPDiagonal) : 0;
    // The offset is taken before the arrays grow, so it is the index of the level's first cell:
    // after levels of 50 x 50 and 60 x 40 the offsets are 0 and 2500 and the arrays hold 4900
    // entries. The three arrays share these indices and must keep one size.
    m_levelOffsets.push_back(m_search.size());
    m_levels.push_back(std::make_unique<tMoveLevel>(width, height, moveAP, moveAPDiagonal));
    m_links.emplace_back();
    m_search.resize(m_search.size() + static_cast<size_t>(width * height));
    m_facts.resize(m_search.size());
    m_estimateRests.resize(m_search.size());
    MarkTerrainChanged();
    return m_levels.back().get();
}

tMoveLevel* CMovementGrid::GetLevel(int32_t level)
{
    return level >= 0 && level < GetLevelCount() ? m_levels[static_cast<size_t>(level)].get() : nullptr;
}

// Null stands for an empty cell as well as for a missing level or a tile outside it; a caller that
// must tell them apart has to test the position itself.
ICombatObject* CMovementGrid::GetOccupant(int32_t level, const KW50::TPoint& tile) const
{
    const tMoveLevel* cells = GetLevel(level);
    return cells && cells->IsInside(tile.x, tile.y) ? cells->Cell(tile.x, tile.y).occupant : nullptr;
}

int32_t CMovementGrid::MissionKind() const
{
    return m_window ? m_window->tilesetIndex : 0;
}

// Asks for any positive value, whatever the mover could step over or crush. Index 0 asks about the
// obstacle on the cell itself, and a position or index out of range counts as not blocked.
bool CMovementGrid::IsEdgeBlocked(const tMoveLevel& grid, int32_t x, int32_t y, int32_t index) const
{
    if (!grid.IsInside(x, y) || index < 0 || index >= tMoveCell::kSides)
        return false;
    return grid.Cell(x, y).sideValue[static_cast<size_t>(index)] > 0;
}

// Reads the link of the cell itself, as set by SetCellLink, not the list that AddLink fills. The
// three results are written only when the answer is true; one missing part makes the whole link
// count as absent.
bool CMovementGrid::GetCellPathInfo(int32_t y, int32_t x, const tMoveLevel& grid, int32_t& linkLevel,
                                    int32_t& linkX, int32_t& linkY) const
{
    if (!grid.IsInside(x, y))
        return false;
    const tMoveCell& cell = grid.Cell(x, y);
    if (cell.linkLevel == tMoveCell::kNoLink || cell.linkX == tMoveCell::kNoLink ||
        cell.linkY == tMoveCell::kNoLink)
        return false;
    linkLevel = cell.linkLevel;
    linkX = cell.linkX;
    linkY = cell.linkY;
    return true;
}

// --- links ---

bool CMovementGrid::AddLink(int32_t level1, int32_t x1, int32_t y1, int32_t level2, int32_t x2, int32_t y2,
                            int32_t cost)
{
    tMoveLevel* grid = GetLevel(level1);
    if (!grid || !GetLevel(level2))
        return false;
    MarkTerrainChanged();
    auto byte = [](int32_t value) { return static_cast<uint8_t>(value); };
    // The link is stored once on each level, each entry seen from its own end, so that a search
    // can take it either way at the same cost. Positions and cost are cut to a byte, so they must
    // lie in 0 to 255.
    m_links[static_cast<size_t>(level1)].push_back({byte(x1), byte(y1), byte(level2), byte(x2), byte(y2), byte(cost)});
    m_links[static_cast<size_t>(level2)].push_back({byte(x2), byte(y2), byte(level1), byte(x1), byte(y1), byte(cost)});
    // Stairs are walled in along their length so that units enter them only at the ends.
    if (x1 == x2)
    {
        // Stairs along y get walls on their +x and -x sides; those along x get them on their y
        // sides below. Only the first level is walled, and both loops count upwards, so they set
        // walls only when the first end has the smaller or equal coordinate.
        for (int32_t y = y1; y <= y2; ++y)
        {
            grid->SetSideValue(x1, y, tMoveCell::kWall, 1);
            grid->SetSideValue(x1, y, tMoveCell::kWall, 3);
        }
    }
    else
    {
        for (int32_t x = x1; x <= x2; ++x)
        {
            grid->SetSideValue(x, y1, tMoveCell::kWall, 2);
            grid->SetSideValue(x, y1, tMoveCell::kWall, 4);
        }
    }
    return true;
}

// Returns the first link starting at the cell. The pointer leads into the level's list, so adding
// or removing a link there may invalidate it.
const tMoveLink* CMovementGrid::FindLinkAt(int32_t level, int32_t x, int32_t y) const
{
    if (!GetLevel(level))
        return nullptr;
    for (const tMoveLink& link : m_links[static_cast<size_t>(level)])
    {
        if (link.x == x && link.y == y)
            return &link;
    }
    return nullptr;
}

// Removes the first link starting at the cell on this level only. The matching entry on the other
// level and the walls AddLink set along the stairs stay, so a full removal takes a second call for
// the other end and a reset of those sides.
void CMovementGrid::RemoveLink(int32_t level, int32_t x, int32_t y)
{
    if (!GetLevel(level))
        return;
    std::vector<tMoveLink>& links = m_links[static_cast<size_t>(level)];
    auto found = std::find_if(links.begin(), links.end(),
                              [&](const tMoveLink& link) { return link.x == x && link.y == y; });
    if (found != links.end())
        links.erase(found);
    MarkTerrainChanged();
}

// --- units and areas ---

bool CMovementGrid::IsUnexploredFor(int32_t x, int32_t level, int32_t y, const ICombatObject* unit) const
{
    // Only units of the player's side can have unexplored cells: for the others, for a null unit
    // and for cells outside the map the answer is false, and the true obstacles are used.
    if (!unit || !unit->IsPlayerSide() || !m_map || !m_map->IsInside(level, x, y))
        return false;
    return m_map->GetCell(level, y, x).flags[0] == 0;
}

// Free means that every cell lies inside the level and holds nobody but the unit itself; obstacles
// and floors are not looked at. The corners must come in ascending order, since an empty range
// passes as free.
bool CMovementGrid::IsAreaFree(int32_t level, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                               const ICombatObject* unit) const
{
    const tMoveLevel* grid = GetLevel(level);
    if (!grid)
        return false;
    for (int32_t y = y1; y <= y2; ++y)
    {
        for (int32_t x = x1; x <= x2; ++x)
        {
            if (!grid->IsInside(x, y))
                return false;
            const ICombatObject* occupant = grid->Cell(x, y).occupant;
            if (!occupant || occupant == unit)
                continue;
            // Lets a search run up to a target somebody stands on; only that single cell is
            // excused, so another occupant under a larger footprint still fails the test.
            if (allowOccupiedTarget && level == m_targetLevel && x == m_targetX && y == m_targetY)
                continue;
            return false;
        }
    }
    return true;
}

bool CMovementGrid::CanUnitFit(const ICombatObject* unit, int32_t level, int32_t x, int32_t y)
{
    // Turned off so that a target left from an earlier search can't excuse its occupant. The flag
    // stays off after the call.
    allowOccupiedTarget = false;
    if (!unit)
        return false;
    const KW50::TRect footprint = FootprintRect(KW50::TPoint(x, y), unit->GetSize());
    return IsAreaFree(level, footprint.left, footprint.top, footprint.right, footprint.bottom, unit);
}

// True when the obstacle rules block the footprint, tested as a step within its own rectangle for
// a default mover. Only the cells' own obstacles and the sides between them matter, not the
// footprint's outer edge; a null unit is measured as one cell.
bool CMovementGrid::GetFootprintCells(const ICombatObject* unit, int32_t level, int32_t x, int32_t y) const
{
    const KW50::TRect footprint = FootprintRect(KW50::TPoint(x, y), unit ? unit->GetSize() : 1);
    return TestStepFor(tMover(), level, footprint.left, footprint.top, footprint.right, footprint.bottom,
                       tCrossed(), nullptr);
}

// The answer is true when the obstacle rules forbid the step and false when the way is open.
// Occupants and missing floors are not considered.
bool CMovementGrid::CanMoveBetween(int32_t level, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const
{
    // The rules forbid a step only for a side value of a cell of its rectangle: over open ground, most of a
    // map, the side scans are passed by. The AI's value maps ask about every step of the map.
    const tMoveLevel* grid = GetLevel(level);
    // Values joined by OR give 0 only when each of them is 0, so one test clears the whole
    // rectangle. When an end lies outside, the shortcut is passed over and TestStepFor reports the
    // step as blocked.
    if (grid && grid->IsInside(x1, y1) && grid->IsInside(x2, y2))
    {
        int32_t sides = 0;
        for (int32_t y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
            for (int32_t x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
                for (const int32_t value : grid->Cell(x, y).sideValue)
                    sides |= value;
        if (sides == 0)
            return false;
    }
    return TestStepFor(tMover(), level, x1, y1, x2, y2, tCrossed(), nullptr);
}

bool CMovementGrid::CanEnterCell(int32_t level, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY,
                                 const ICombatObject* character) const
{
    return CanEnterCell(level, fromX, fromY, toX, toY, character, GetUnitMoveFlags(character));
}

// Unlike CanMoveBetween, true means open. The target needs a floor and no occupant, not even the
// character itself. Only the two given cells are used, so a larger unit's footprint has to be
// tested separately.
bool CMovementGrid::CanEnterCell(int32_t level, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY,
                                 const ICombatObject* character, const tUnitMoveFlags& flags) const
{
    const tMoveLevel* grid = GetLevel(level);
    if (!grid || !grid->IsInside(fromX, fromY) || !grid->IsInside(toX, toY))
        return false;
    const tMoveCell& target = grid->Cell(toX, toY);
    if (!target.hasFloor || target.occupant)
        return false;
    const bool vehicle = character && character->isVehicle;
    // In these two missions units not on the player's side get the zero threshold, so they step
    // over and crush nothing there.
    const bool restricted = character && !character->IsPlayerSide() &&
                            (MissionKind() == kTilesetAlienBase || MissionKind() == kTilesetFinalMission);
    return !TestStepFor(MoverFor(flags.hovering, vehicle, flags.heavy, restricted), level, fromX, fromY, toX, toY,
                        tCrossed(), nullptr);
}

// Gathers the traits from armour, abilities and, for units not on the player's side, the AI's
// movement properties. A null unit gets the default flags, and a vehicle never gets a jump pack.
// Callers testing many cells should ask once and pass the flags on.
tUnitMoveFlags CMovementGrid::GetUnitMoveFlags(const ICombatObject* unit)
{
    // Made once: the flags are asked for at every cell the AI tests a unit's run to.
    static const KW50::str jetpackAbility("Jetpack");
    static const KW50::str heavyAbility("Heavy");
    static const KW50::str teleportationAbility("Teleportation");
    tUnitMoveFlags flags;
    if (!unit)
        return flags;
    const auto* character = dynamic_cast<const ICharacter*>(unit);
    if (character && !unit->isVehicle)
        flags.jumpPack =
            (character->armour && character->armour->jumpPack) || character->HasAbility(jetpackAbility);
    flags.heavy = unit->isHeavy || (character && character->HasAbility(heavyAbility));
    flags.teleportation = character && character->HasAbility(teleportationAbility);
    if (unit->IsPlayerSide())
    {
        const CArmourBase* armour = unit->GetArmour();
        flags.hovering = armour && armour->hovering;
    }
    else if (const CAIControl* ai = CAIControl::GetInstance())
    {
        flags.hovering = ai->GetMovementProperties(*unit).hovering != 0;
    }
    return flags;
}

// --- obstacle rules ---

CMovementGrid::tMover CMovementGrid::MoverFor(bool hovering, bool vehicle, bool heavy, bool restricted) const
{
    tMover mover;
    if (restricted)
    {
        mover.threshold = kRestrictedThreshold;
    }
    else if (heavy)
    {
        mover.threshold = kHeavyThreshold;
        // A hovering heavy unit passes over values 1 and 2 without crushing them and crushes only
        // 3; the 4 lies above its threshold.
        mover.crushable = hovering ? std::array<int32_t, 3>{4, 4, 3} : std::array<int32_t, 3>{1, 2, 3};
        mover.ownObstacleCrushable = vehicle;
    }
    else if (vehicle)
    {
        mover.threshold = kVehicleThreshold;
        mover.crushable = hovering ? std::array<int32_t, 3>{4, 4, 4} : std::array<int32_t, 3>{1, 2, 4};
        mover.ownObstacleCrushable = true;
    }
    else
    {
        mover.threshold = hovering ? kHoveringThreshold : kWalkingThreshold;
    }
    return mover;
}

bool CMovementGrid::TestStep(bool hovering, bool vehicle, int32_t level, int32_t x1, int32_t y1, int32_t x2,
                             int32_t y2, bool heavy, bool restricted, const std::vector<tCrushedSide>& crossed,
                             std::vector<tCrushedSide>& newCrossings) const
{
    tCrossed known;
    known.plain = &crossed;
    return TestStepFor(MoverFor(hovering, vehicle, heavy, restricted), level, x1, y1, x2, y2, known,
                       &newCrossings);
}

// True when the step is blocked, which includes a missing level or a swept cell outside it. For a
// step from (2,2) to (3,2) only the cells' own obstacles, the +x side of the first and the -x side
// of the second count; both of these are read, because each cell keeps its own value. When the
// answer is true, newCrossings may already hold sides of cells tested earlier, so the caller must
// discard them.
bool CMovementGrid::TestStepFor(const tMover& mover, int32_t level, int32_t x1, int32_t y1, int32_t x2,
                                int32_t y2, const tCrossed& crossed,
                                std::vector<tCrushedSide>* newCrossings) const
{
    const tMoveLevel* grid = GetLevel(level);
    if (!grid)
        return true;
    Normalise(x1, y1, x2, y2);
    for (int32_t y = y1; y <= y2; ++y)
    {
        for (int32_t x = x1; x <= x2; ++x)
        {
            if (!grid->IsInside(x, y))
                return true;
            const size_t index = CellIndex(level, x, y);
            if (!crossed.HasNothing(index) &&
                TestCellSides(mover, grid->Cell(x, y),
                              crossed.ObstacleSides(index) & ~OutwardSides(x, y, x1, y1, x2, y2), level, x, y,
                              crossed, newCrossings))
                return true;
        }
    }
    return false;
}

// Tests the sides given as bits: clearing the lowest set bit each time turns 10110 into 10100 and
// then 10000, visiting sides 1, 2 and 4. Crushable sides are noted only when the caller wants them
// and the path has not crossed them before, so that one obstacle isn't counted twice.
bool CMovementGrid::TestCellSides(const tMover& mover, const tMoveCell& cell, uint32_t sides, int32_t level,
                                  int32_t x, int32_t y, const tCrossed& crossed,
                                  std::vector<tCrushedSide>* newCrossings)
{
    // The sides that may hold an obstacle and do not face out of the rectangle, lowest first.
    for (; sides != 0; sides &= sides - 1)
    {
        const auto side = static_cast<int32_t>(std::countr_zero(sides));
        const int32_t value = cell.sideValue[static_cast<size_t>(side)];
        if (value == 0)
            continue;
        if (value > mover.threshold)
            return true;
        // A value within the threshold that isn't crushable is stepped over and leaves no trace in
        // the crossings.
        if (!mover.IsCrushable(value))
            continue;
        // A heavy unit that isn't a vehicle breaks through a side of value 2 but can't enter a
        // cell with 2 standing on it.
        if (side == 0 && !mover.ownObstacleCrushable)
            return true;
        const tCrushedSide crushed{static_cast<uint8_t>(level), static_cast<uint8_t>(x),
                                   static_cast<uint8_t>(y), static_cast<uint8_t>(side)};
        if (newCrossings && !crossed.Contains(crushed))
            newCrossings->push_back(crushed);
    }
    return false;
}

// Tells whether a target can't be entered at all, looking only at the cell and its four straight
// neighbours, so that a hopeless search can be ruled out cheaply. False doesn't promise a path.
// For a unit of the player, unexplored cells count as open, so hidden obstacles don't give
// themselves away.
bool CMovementGrid::IsTargetBlocked(bool hovering, bool vehicle, int32_t level, int32_t x, int32_t y, bool heavy,
                                    bool restricted, const ICombatObject* unit) const
{
    const tMoveLevel* grid = GetLevel(level);
    if (!grid || !grid->IsInside(x, y))
        return true;
    const tMover mover = MoverFor(hovering, vehicle, heavy, restricted);
    // The rule TestCellSides has for side 0, in one expression: too high, or crushable by a mover
    // that may not crush what stands on the cell.
    auto ownBlocks = [&](const tMoveCell& cell) {
        const int32_t own = cell.sideValue[0];
        return own > mover.threshold || (!mover.ownObstacleCrushable && own != 0 && mover.IsCrushable(own));
    };
    // The four straight ways in, by the target's side index 1..4: +x, -y, -x, +y; the neighbour on that
    // way and the neighbour's side that faces the target.
    struct tWay
    {
        int32_t dx;
        int32_t dy;
        int32_t facingSide;
    };
    // The facing side is the opposite one: going +x from the target leads to the neighbour whose
    // -x side, index 3, touches it. The entry at position way belongs to the target's side way +
    // 1, which the loops below depend on.
    static constexpr std::array<tWay, 4> kWays{{{1, 0, 3}, {0, -1, 4}, {-1, 0, 1}, {0, 1, 2}}};
    std::array<bool, 4> closed{};
    const tMoveCell& target = grid->Cell(x, y);
    if (!IsUnexploredFor(x, level, y, unit))
    {
        if (ownBlocks(target))
            return true;
        for (size_t way = 0; way < kWays.size(); ++way)
            closed[way] = target.sideValue[way + 1] > mover.threshold;
        if (std::all_of(closed.begin(), closed.end(), [](bool c) { return c; }))
            return true;
    }
    for (size_t way = 0; way < kWays.size(); ++way)
    {
        const int32_t nx = x + kWays[way].dx;
        const int32_t ny = y + kWays[way].dy;
        // A neighbour outside the level or unexplored closes nothing, so that way stays open
        // unless the target's own side has closed it.
        if (!grid->IsInside(nx, ny) || IsUnexploredFor(nx, level, ny, unit))
            continue;
        const tMoveCell& neighbour = grid->Cell(nx, ny);
        if (neighbour.sideValue[static_cast<size_t>(kWays[way].facingSide)] > mover.threshold ||
            ownBlocks(neighbour))
            closed[way] = true;
    }
    return std::all_of(closed.begin(), closed.end(), [](bool c) { return c; });
}

// Looks for a door that fills the whole width of the move and gives its value and whether it is
// for the player only. Both results are 0 when none is found, the level is missing or a cell of
// the rectangle lies outside it.
bool CMovementGrid::FindSpanningWall(int32_t level, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                     int32_t& doorValue, uint8_t& playerOnly) const
{
    doorValue = 0;
    playerOnly = 0;
    const tMoveLevel* grid = GetLevel(level);
    if (!grid)
        return false;
    Normalise(x1, y1, x2, y2);
    const int32_t width = x2 - x1 + 1;
    const int32_t height = y2 - y1 + 1;
    // A move along x crosses doors on the cells and on their x sides, one along y those on the y sides.
    const uint32_t looked = width > height ? (Bit(0) | Bit(1) | Bit(3)) : (Bit(0) | Bit(2) | Bit(4));
    // The number of equal door slots needed is the shorter side of the rectangle: a single cell
    // moving one step along x sweeps 2 x 1 and needs one, a 2 x 2 unit sweeps 3 x 2 and needs two.
    const int32_t spanning = std::min(width - 1, height - 1) + 1;
    int32_t runSide = -1;
    int32_t runValue = 0;
    uint8_t runPlayerOnly = 0;
    int32_t runLength = 0;
    for (int32_t y = y1; y <= y2; ++y)
    {
        for (int32_t x = x1; x <= x2; ++x)
        {
            if (!grid->IsInside(x, y))
                return false;
            const tMoveCell& cell = grid->Cell(x, y);
            const uint32_t sides = looked & ~OutwardSides(x, y, x1, y1, x2, y2);
            for (int32_t side = 0; side < tMoveCell::kDoorSlots; ++side)
            {
                const int32_t value = cell.doorValue[static_cast<size_t>(side)];
                if (!(sides & Bit(side)) || value == 0)
                    continue;
                const uint8_t only = cell.playerOnlyDoor[static_cast<size_t>(side)];
                // A run counts slots found one after the other with the same side, value and
                // restriction; empty slots between them don't break it, but a different door
                // starts it again at 1.
                if (side == runSide && value == runValue && only == runPlayerOnly)
                {
                    ++runLength;
                }
                else
                {
                    runSide = side;
                    runValue = value;
                    runPlayerOnly = only;
                    runLength = 1;
                }
                if (runLength == spanning)
                {
                    doorValue = runValue;
                    playerOnly = runPlayerOnly;
                    return true;
                }
            }
        }
    }
    return false;
}

bool CMovementGrid::IsAreaClear(int32_t level, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const
{
    int32_t side = 0;
    int32_t column = 0;
    int32_t row = 0;
    return IsAreaClear(level, x1, y1, x2, y2, side, column, row);
}

// Answers whether the rectangle can be vaulted, not whether it is empty: with low obstacles but no
// vaultable inner side the result is false. The side, column and row are written only when a vault
// is found, and side is an index into kVaultSideIndex, so 0 stands for cell side 1.
bool CMovementGrid::IsAreaClear(int32_t level, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t& side,
                                int32_t& column, int32_t& row) const
{
    const tMoveLevel* grid = GetLevel(level);
    if (!grid)
        return true;
    Normalise(x1, y1, x2, y2);
    bool vaultable = false;
    for (int32_t y = y1; y <= y2; ++y)
    {
        for (int32_t x = x1; x <= x2; ++x)
        {
            if (!grid->IsInside(x, y))
                return true;
            const tMoveCell& cell = grid->Cell(x, y);
            if (cell.sideValue[0] > kVaultOwnObstacleMax)
                return false;
            const uint32_t outward = OutwardSides(x, y, x1, y1, x2, y2);
            for (int32_t edge = 1; edge < tMoveCell::kSides; ++edge)
            {
                if (!(outward & Bit(edge)) && cell.sideValue[static_cast<size_t>(edge)] > kVaultSideMax)
                    return false;
            }
            for (size_t vault = 0; vault < kVaultSideIndex.size(); ++vault)
            {
                if (!cell.vaultable[vault] || (outward & Bit(kVaultSideIndex[vault])) || vaultable)
                    continue;
                // Only the first vault is reported, yet the scan goes on, because a later cell
                // with an obstacle above 1 or an inner side above 2 still forbids it. For that
                // reason the out values may be set although the answer is false.
                vaultable = true;
                side = static_cast<int32_t>(vault);
                column = x;
                row = y;
            }
        }
    }
    return vaultable;
}

bool CMovementGrid::CountCrushableGrass(int32_t level, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                        const std::vector<tCrushedSide>& crossed,
                                        std::vector<tCrushedSide>& newSpots) const
{
    tCrossed known;
    known.plain = &crossed;
    return CountGrassFor(level, x1, y1, x2, y2, known, &newSpots) > 0;
}

// Counts the grass spots the step would newly crush, over the same inner sides as TestStepFor. A
// cell outside the level makes the count 0 even when earlier cells have already put spots into
// newSpots.
int32_t CMovementGrid::CountGrassFor(int32_t level, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                     const tCrossed& crossed, std::vector<tCrushedSide>* newSpots) const
{
    const tMoveLevel* grid = GetLevel(level);
    if (!grid)
        return 0;
    Normalise(x1, y1, x2, y2);
    int32_t count = 0;
    for (int32_t y = y1; y <= y2; ++y)
    {
        for (int32_t x = x1; x <= x2; ++x)
        {
            if (!grid->IsInside(x, y))
                return 0;
            const size_t index = CellIndex(level, x, y);
            if (!crossed.HasNothing(index))
                count += CountCellGrass(grid->Cell(x, y),
                                        crossed.GrassSides(index) & ~OutwardSides(x, y, x1, y1, x2, y2),
                                        level, x, y, crossed, newSpots);
        }
    }
    return count;
}

inline int32_t CMovementGrid::CountCellGrass(const tMoveCell& cell, uint32_t sides, int32_t level, int32_t x,
                                             int32_t y, const tCrossed& crossed,
                                             std::vector<tCrushedSide>* newSpots)
{
    int32_t count = 0;
    for (; sides != 0; sides &= sides - 1)
    {
        const auto side = static_cast<int32_t>(std::countr_zero(sides));
        if (!cell.crushableGrass[static_cast<size_t>(side)])
            continue;
        const tCrushedSide spot{static_cast<uint8_t>(level), static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                                static_cast<uint8_t>(side)};
        // Spots crushed earlier on the path don't count again. Only the crossed set is asked, not
        // newSpots, so the caller must take new spots into it before testing the next step.
        if (crossed.Contains(spot))
            continue;
        ++count;
        if (newSpots)
            newSpots->push_back(spot);
    }
    return count;
}

bool CMovementGrid::IsBurningCell(const tMapCell& cell)
{
    for (IGameObject* object : cell.objects)
    {
        // IsKindOf hands back the pointer for the type asked for; the cast goes from that one, and
        // only after the kind has been confirmed. Smoke is the same type, so the kind of the
        // object has to be compared too.
        IGameObject* typed = nullptr;
        if (object->IsKindOf(IGameObject::kTypeFireSmoke, &typed) &&
            static_cast<CFireSmoke*>(typed)->kind == CFireSmoke::kKindFire)
            return true;
    }
    return false;
}

// --- save record ---

void CMovementGrid::Save(SaveFile& file) const
{
    file.WriteUInt32(static_cast<uint32_t>(m_links.size()));
    for (const std::vector<tMoveLink>& links : m_links)
    {
        file.WriteUInt32(static_cast<uint32_t>(links.size()));
        for (const tMoveLink& link : links)
        {
            const uint8_t bytes[] = {link.x, link.y, link.targetLevel, link.targetX, link.targetY, link.cost};
            file.WriteBytes(bytes, sizeof(bytes));
        }
    }
    // Collected first because their count goes ahead of them in the record: three linked cells
    // make 18 bytes, and 18 / 6 gives the count of 3.
    std::vector<uint8_t> linked;
    std::vector<uint8_t> escapes;
    for (size_t level = 0; level < m_levels.size(); ++level)
    {
        const tMoveLevel& grid = *m_levels[level];
        for (int32_t y = 0; y < grid.height; ++y)
        {
            for (int32_t x = 0; x < grid.width; ++x)
            {
                const tMoveCell& cell = grid.Cell(x, y);
                const auto l = static_cast<uint8_t>(level);
                const auto cx = static_cast<uint8_t>(x);
                const auto cy = static_cast<uint8_t>(y);
                if (cell.linkLevel != tMoveCell::kNoLink && cell.linkX != tMoveCell::kNoLink &&
                    cell.linkY != tMoveCell::kNoLink)
                    linked.insert(linked.end(), {l, cx, cy, cell.linkLevel, cell.linkX, cell.linkY});
                if (cell.escapeCell)
                    escapes.insert(escapes.end(), {l, cx, cy});
            }
        }
    }
    constexpr size_t kLinkedCellBytes = 6;
    constexpr size_t kEscapeCellBytes = 3;
    file.WriteUInt32(static_cast<uint32_t>(linked.size() / kLinkedCellBytes));
    file.WriteBytes(linked.data(), linked.size());
    // The escape part has no marker in the record, so Load must see the same mission kind or it
    // would read what follows at the wrong place.
    if (MissionKind() != kTilesetFinalMission)
        return;
    file.WriteUInt32(static_cast<uint32_t>(escapes.size() / kEscapeCellBytes));
    file.WriteBytes(escapes.data(), escapes.size());
}

// Fills links and escape cells into levels that already exist. Link entries are appended, so
// loading into a grid that has links already would double them. Nothing is undone on failure: what
// was read before the damaged part stays, and the caller must give up the grid.
bool CMovementGrid::Load(SaveFile& file)
{
    constexpr int32_t kAnyCount = std::numeric_limits<int32_t>::max();
    constexpr size_t kCountBytes = 4;
    constexpr size_t kLinkBytes = 6;
    constexpr size_t kEscapeBytes = 3;
    auto fail = [] {
        KW50::LogWrite("Saved movement grid: the record is cut short or damaged; the battle cannot be loaded.");
        return false;
    };
    // Done before the first read, so even a load that fails midway leaves a new stamp and no kept
    // result is taken for the changed grid.
    MarkTerrainChanged();
    int32_t lists = 0;
    if (!file.ReadCount(lists, kAnyCount, kCountBytes))
        return fail();
    for (int32_t list = 0; list < lists; ++list)
    {
        int32_t count = 0;
        if (!file.ReadCount(count, kAnyCount, kLinkBytes))
            return fail();
        for (int32_t i = 0; i < count; ++i)
        {
            tMoveLink link;
            uint8_t bytes[kLinkBytes];
            if (!file.ReadBytes(bytes, sizeof(bytes)))
                return fail();
            link = {bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5]};
            // Links of levels this battle lacks, or leading to one, are read and dropped.
            if (list < GetLevelCount() && link.targetLevel < GetLevelCount())
                m_links[static_cast<size_t>(list)].push_back(link);
        }
    }
    int32_t linked = 0;
    if (!file.ReadCount(linked, kAnyCount, kLinkBytes))
        return fail();
    for (int32_t i = 0; i < linked; ++i)
    {
        uint8_t bytes[kLinkBytes];
        if (!file.ReadBytes(bytes, sizeof(bytes)))
            return fail();
        tMoveLevel* grid = GetLevel(bytes[0]);
        // The bytes run level, x, y, then the target's level, x and y, while SetCellLink wants y
        // first, hence the swapped pair. The target level is checked here because SetCellLink only
        // compares it with kNoLink; entries that don't fit are skipped after being read, which
        // keeps the position in the file right.
        if (grid && bytes[3] < GetLevelCount())
            grid->SetCellLink(bytes[2], bytes[1], bytes[3], bytes[4], bytes[5]);
    }
    if (MissionKind() != kTilesetFinalMission)
        return true;
    int32_t escapes = 0;
    if (!file.ReadCount(escapes, kAnyCount, kEscapeBytes))
        return fail();
    for (int32_t i = 0; i < escapes; ++i)
    {
        uint8_t bytes[kEscapeBytes];
        if (!file.ReadBytes(bytes, sizeof(bytes)))
            return fail();
        tMoveLevel* grid = GetLevel(bytes[0]);
        if (grid && grid->IsInside(bytes[1], bytes[2]))
            grid->Cell(bytes[1], bytes[2]).escapeCell = 1;
    }
    return true;
}

} // namespace Skarvelans
