#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/Directions.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/GetTilesetName.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CPathEstimate.h"
#include "game/groundcombat/map/CPathOpenSet.h"
#include "game/groundcombat/map/MovementGridSearch.h"
#include "game/groundcombat/map/SweptSides.h"
#include "game/groundcombat/map/UnitFootprint.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/IItem.h"
#include "game/model/Equipable.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace Skarvelans
{

namespace
{

// A burning cell costs this many straight steps more, so that the search goes round fire when it can.
constexpr int64_t kFireStepFactor = 1000;
// Units carrying the combat window's own items (a carried body and the like) in a hand cannot vault.
constexpr int32_t kHandSlots = 2;

// The eight moves of a node in the order they are tried: (dx, dy, direction of the grid, diagonal).
struct tMove
{
    int32_t dx;
    int32_t dy;
    int32_t direction;
    bool diagonal;
};
constexpr std::array<tMove, 8> kMoves{{{1, 0, 2, false},
                                       {-1, 0, 0, false},
                                       {0, 1, 1, false},
                                       {0, -1, 3, false},
                                       {1, -1, 6, true},
                                       {-1, -1, 7, true},
                                       {-1, 1, 4, true},
                                       {1, 1, 5, true}}};

// A search that has expanded this many nodes without reaching its target starts to gather the target's
// pocket, one cell for every kPocketShare nodes it expands, so that a long search pays a sixteenth more
// at most and one whose target is shut in gives up early.
constexpr size_t kPocketAfter = 256;
constexpr size_t kPocketShare = 16;

// An open-set entry as one number whose order is the (key, x, y, level) order in which entries are taken,
// so that equal keys still break ties by x, then y, then level. The key's sign bit is flipped so that
// signed keys order as unsigned ones.
constexpr uint32_t kKeySignBit = 0x80000000u;
constexpr int32_t kKeyShift = CPathOpenSet::kKeyShift;
constexpr int32_t kXShift = 16;
constexpr int32_t kYShift = 8;
constexpr uint64_t kByteMask = 0xFF;

uint64_t PackNode(const tPathNode& node)
{
    return (uint64_t{static_cast<uint32_t>(node.key) ^ kKeySignBit} << kKeyShift) |
           (uint64_t{node.x} << kXShift) | (uint64_t{node.y} << kYShift) | uint64_t{node.level};
}

tPathNode UnpackNode(uint64_t packed)
{
    tPathNode node;
    node.key = static_cast<int32_t>(static_cast<uint32_t>(packed >> kKeyShift) ^ kKeySignBit);
    node.x = static_cast<uint8_t>((packed >> kXShift) & kByteMask);
    node.y = static_cast<uint8_t>((packed >> kYShift) & kByteMask);
    node.level = static_cast<uint8_t>(packed & kByteMask);
    return node;
}

// Which of the side scans of a step can find nothing in the cell: no grass, no side values, no doors or
// vault marks; a cell with none of them is bare. The bits are those of the search's cell facts.
constexpr uint8_t kNoGrass = 32;
constexpr uint8_t kNoSides = 64;
constexpr uint8_t kNoDoorOrVault = 128;

// Whether every byte of the array is zero, read a machine word at a time: a whole array is zero exactly when
// each of its bytes is.
template <typename T, size_t N>
bool AllZero(const std::array<T, N>& values)
{
    constexpr size_t kBytes = sizeof(T) * N;
    constexpr size_t kWord = sizeof(uint64_t);
    const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
    uint64_t any = 0;
    size_t at = 0;
    for (; at + kWord <= kBytes; at += kWord)
    {
        uint64_t word = 0;
        std::memcpy(&word, bytes + at, kWord);
        any |= word;
    }
    for (; at < kBytes; ++at)
        any |= bytes[at];
    return any == 0;
}

uint8_t BareFacts(const tMoveCell& cell)
{
    uint8_t facts = 0;
    if (AllZero(cell.crushableGrass))
        facts |= kNoGrass;
    if (AllZero(cell.sideValue))
        facts |= kNoSides;
    if (AllZero(cell.doorValue) && AllZero(cell.vaultable))
        facts |= kNoDoorOrVault;
    return facts;
}

int16_t ClampStepCost(int32_t cost)
{
    return static_cast<int16_t>(std::clamp<int32_t>(cost, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

bool HoldsCombatItem(const ICombatObject* unit)
{
    const auto* character = dynamic_cast<const ICharacter*>(unit);
    if (!character)
        return false;
    for (int32_t slot = 0; slot < kHandSlots; ++slot)
    {
        // Any item in a hand counts, not only the weapons that GetItemInSlot answers.
        const IItem* item = character->handItems[static_cast<size_t>(slot)];
        if (item && item->kind == Equipable::kCombatItem)
            return true;
    }
    return false;
}

// The unit's footprint after a step of (dx, dy) onto (x, y), and the rectangle (s) the step sweeps.
struct tStepArea
{
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
    int32_t sx1;
    int32_t sy1;
    int32_t sx2;
    int32_t sy2;
};

tStepArea StepAreaOf(int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t footprintLow, int32_t footprintHigh)
{
    tStepArea area{x + footprintLow, y + footprintLow, x + footprintHigh, y + footprintHigh, 0, 0, 0, 0};
    area.sx1 = std::min(area.x1, area.x1 - dx);
    area.sy1 = std::min(area.y1, area.y1 - dy);
    area.sx2 = std::max(area.x2, area.x2 - dx);
    area.sy2 = std::max(area.y2, area.y2 - dy);
    return area;
}

} // namespace

uint8_t CMovementGrid::CellFacts(int32_t level, int32_t x, int32_t y)
{
    return FactsAt(CellIndex(level, x, y), level, x, y);
}

uint8_t CMovementGrid::LearnCellFacts(size_t index, int32_t level, int32_t x, int32_t y)
{
    static_assert(kNoGrass == tSearchCell::kFactNoGrass && kNoSides == tSearchCell::kFactNoSides &&
                  kNoDoorOrVault == tSearchCell::kFactNoDoorOrVault);
    uint8_t& facts = m_facts[index];
    facts = static_cast<uint8_t>((facts & tSearchCell::kFactClosed) | tSearchCell::kFactKnown);
    // The map's cell is asked for before the grid's cell is read, so that the two fetches overlap; it is
    // read once, below, for both of its facts.
    const tMapCell* mapCell = m_map && m_map->IsInside(level, x, y) ? &m_map->GetCell(level, y, x) : nullptr;
    if (mapCell)
    {
        if (m_learnsExplored)
            __builtin_prefetch(mapCell->flags.data());
        __builtin_prefetch(&mapCell->objects);
    }
    const tMoveCell& moveCell = m_levels[static_cast<size_t>(level)]->Cell(x, y);
    const uint8_t bare = BareFacts(moveCell);
    facts |= bare;
    tSearchCell& cell = m_search[index];
    // The side scans of the search look only at the sides these masks name.
    const auto sidesWith = [](const auto& values) {
        uint16_t sides = 0;
        for (size_t side = 0; side < values.size(); ++side)
            sides |= static_cast<uint16_t>(values[side] != 0 ? 1u << side : 0u);
        return sides;
    };
    cell.obstacleSides = (bare & tSearchCell::kFactNoSides) ? 0 : sidesWith(moveCell.sideValue);
    cell.grassSides = (bare & tSearchCell::kFactNoGrass) ? 0 : sidesWith(moveCell.crushableGrass);
    if (bare == (tSearchCell::kFactNoGrass | tSearchCell::kFactNoSides | tSearchCell::kFactNoDoorOrVault))
        facts |= tSearchCell::kFactBare;
    if (mapCell)
    {
        if (m_learnsExplored && mapCell->flags[0] == 0)
            facts |= tSearchCell::kFactUnexplored;
        // Most cells hold no objects at all: the look for fire is not called for them.
        if (!mapCell->objects.empty() && IsBurningCell(*mapCell))
            facts |= tSearchCell::kFactBurning;
    }
    if (!cell.touched)
    {
        cell.touched = 1;
        m_touched.push_back(index);
    }
    return facts;
}

int32_t CMovementGrid::tSearch::TurnCost(int32_t from, int32_t to) const
{
    // Both in 0 .. kFacings - 1 (a negative one sets the sign bit of the two together).
    static_assert((kFacings & (kFacings - 1)) == 0, "one test of both facings needs a power of two");
    if (static_cast<uint32_t>(from | to) < static_cast<uint32_t>(kFacings))
        return turnCosts[static_cast<size_t>(from)][static_cast<size_t>(to)];
    return unit->GetTurnCost(from, to);
}

int32_t CMovementGrid::FacingTowardFar(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY)
{
    const int32_t dx = toX - fromX;
    const int32_t dy = toY - fromY;
    if (std::abs(dx) > m_facingReach || std::abs(dy) > m_facingReach)
    {
        int32_t reach = 0;
        for (const std::unique_ptr<tMoveLevel>& level : m_levels)
            reach = std::max({reach, level->width - 1, level->height - 1});
        if (std::abs(dx) > reach || std::abs(dy) > reach)
            return DirectionBetweenTiles(KW50::TPoint(fromX, fromY), KW50::TPoint(toX, toY));
        m_facingReach = reach;
        const int32_t side = 2 * reach + 1;
        m_facings.resize(static_cast<size_t>(side * side));
        for (int32_t row = -reach; row <= reach; ++row)
            for (int32_t column = -reach; column <= reach; ++column)
                m_facings[static_cast<size_t>((row + reach) * side + column + reach)] =
                    static_cast<int8_t>(DirectionBetweenTiles(KW50::TPoint(0, 0), KW50::TPoint(column, row)));
    }
    const int32_t side = 2 * m_facingReach + 1;
    return m_facings[static_cast<size_t>((dy + m_facingReach) * side + dx + m_facingReach)];
}

bool CMovementGrid::IsUnexploredIn(const tSearch& search, int32_t x, int32_t level, int32_t y)
{
    // IsUnexploredFor with the unit's side asked once per search and the cell's flag once per cell.
    return search.checksExplored && (CellFacts(level, x, y) & tSearchCell::kFactUnexplored);
}

bool CMovementGrid::IsAreaBare(int32_t level, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const tMoveLevel& grid = *m_levels[static_cast<size_t>(level)];
    if (!grid.IsInside(x1, y1) || !grid.IsInside(x2, y2))
        return false;
    for (int32_t y = y1; y <= y2; ++y)
    {
        const size_t row = CellIndex(level, 0, y);
        for (int32_t x = x1; x <= x2; ++x)
        {
            if (!(FactsAt(row + static_cast<size_t>(x), level, x, y) & tSearchCell::kFactBare))
                return false;
        }
    }
    return true;
}

uint8_t CMovementGrid::SweptFacts(int32_t level, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const tMoveLevel& grid = *m_levels[static_cast<size_t>(level)];
    if (!grid.IsInside(x1, y1) || !grid.IsInside(x2, y2))
        return 0;
    uint8_t facts = 0xFF;
    for (int32_t y = y1; y <= y2; ++y)
    {
        const size_t row = CellIndex(level, 0, y);
        for (int32_t x = x1; x <= x2; ++x)
            facts &= FactsAt(row + static_cast<size_t>(x), level, x, y);
    }
    return facts;
}

[[gnu::always_inline]] inline void CMovementGrid::PushOpen(const tPathNode& node, size_t index)
{
    m_openSet->Push(PackNode(node), static_cast<uint32_t>(index));
}

void CMovementGrid::ResetSearch()
{
    static_assert(sizeof(tSearchCell) == 32, "two records to a cache line");
    for (size_t index : m_touched)
    {
        m_search[index] = tSearchCell();
        m_facts[index] = 0;
    }
    m_touched.clear();
    m_openSet->Clear(m_search.size());
    m_lists->Clear();
    m_preparedPath.clear();
    m_floodDeferred = false;
}

int32_t CMovementGrid::GetSearchCost(int32_t level, int32_t x, int32_t y)
{
    const tMoveLevel* grid = GetLevel(level);
    if (!grid || !grid->IsInside(x, y))
        return tSearchCell::kUnreached;
    if (m_floodDeferred)
    {
        // The search gave up before it had flooded what it could reach: it floods now, as it would have.
        const tDeferredFlood flood = m_deferredFlood;
        m_pocketProofAllowed = false;
        FindPath(flood.startLevel, flood.startX, flood.startY, flood.targetLevel, flood.targetX, flood.targetY,
                 flood.heavy, flood.jumpPack, flood.hovering, flood.teleportation, flood.size, flood.unit,
                 flood.allowOccupied, flood.limitByAP);
        m_pocketProofAllowed = true;
    }
    return m_search[CellIndex(level, x, y)].pathCost;
}

bool CMovementGrid::FindPathForUnit(const ICombatObject* unit, int32_t startLevel, int32_t startX, int32_t startY,
                                    int32_t targetLevel, int32_t targetX, int32_t targetY,
                                    bool allowOccupied, bool limitByAP)
{
    m_teleportPath = false;
    const tUnitMoveFlags flags = GetUnitMoveFlags(unit);
    return FindPath(startLevel, startX, startY, targetLevel, targetX, targetY, flags.heavy, flags.jumpPack,
                    flags.hovering, flags.teleportation, unit ? unit->GetSize() : 1, unit, allowOccupied,
                    limitByAP);
}

bool CMovementGrid::FindPathAI(const ICombatObject* unit, int32_t startLevel, int32_t startX, int32_t startY,
                               int32_t targetLevel, int32_t targetX, int32_t targetY)
{
    m_teleportPath = false;
    const tUnitMoveFlags flags = GetUnitMoveFlags(unit);
    return FindPath(startLevel, startX, startY, targetLevel, targetX, targetY, flags.heavy, flags.jumpPack,
                    flags.hovering, false, unit ? unit->GetSize() : 1, unit, false, true);
}

bool CMovementGrid::FindPath(int32_t startLevel, int32_t startX, int32_t startY, int32_t targetLevel,
                             int32_t targetX, int32_t targetY, bool heavy, bool jumpPack, bool hovering,
                             bool teleportation, int32_t size, const ICombatObject* unit, bool allowOccupied,
                             bool limitByAP)
{
    ResetSearch();
    m_learnsExplored = unit && unit->IsPlayerSide() && m_map;
    const tMoveLevel* startGrid = GetLevel(startLevel);
    const tMoveLevel* targetGrid = GetLevel(targetLevel);
    if (!startGrid || !targetGrid || !startGrid->IsInside(startX, startY) ||
        !targetGrid->IsInside(targetX, targetY))
        return false;
    if (!targetGrid->Cell(targetX, targetY).hasFloor && !jumpPack)
        return false;

    tSearch search;
    search.unit = unit;
    search.vehicle = unit && unit->isVehicle;
    const bool restricted = unit && unit->side == ICombatObject::kSideAI &&
                            (MissionKind() == kTilesetAlienBase || MissionKind() == kTilesetFinalMission);
    if (IsTargetBlocked(hovering, search.vehicle, targetLevel, targetX, targetY, heavy, restricted, unit))
        return false;

    m_startLevel = startLevel;
    m_startX = startX;
    m_startY = startY;
    m_targetLevel = targetLevel;
    m_targetX = targetX;
    m_targetY = targetY;
    allowOccupiedTarget = allowOccupied;
    const size_t startIndex = CellIndex(startLevel, startX, startY);
    tSearchCell& start = m_search[startIndex];
    start.pathCost = 0;
    start.inOpenSet = 1;
    start.touched = 1;
    start.parentX = static_cast<uint8_t>(startX);
    start.parentY = static_cast<uint8_t>(startY);
    start.parentLevel = static_cast<uint8_t>(startLevel);
    m_touched.push_back(startIndex);
    PushOpen({0, static_cast<uint8_t>(startX), static_cast<uint8_t>(startY), static_cast<uint8_t>(startLevel)},
             startIndex);

    if (startLevel != targetLevel && teleportation)
        return MakeTeleportPath(startLevel, startX, startY, targetLevel, targetX, targetY, teleportation);

    search.mover = MoverFor(hovering, search.vehicle, heavy, restricted);
    search.heavy = heavy;
    search.jumpPack = jumpPack;
    search.hovering = hovering;
    search.playerSide = unit && unit->IsPlayerSide();
    search.checksExplored = m_learnsExplored;
    search.mayVault = !hovering && !heavy && !search.vehicle && !HoldsCombatItem(unit);
    search.limitByAP = limitByAP && unit;
    search.freeAP = unit ? unit->GetFreeAP() : 0;
    search.footprintLow = -FootprintBack(size);
    search.footprintHigh = search.footprintLow + size - 1;
    search.oneTile = search.footprintLow == 0 && search.footprintHigh == 0;
    if (unit)
    {
        search.unitFacing = unit->GetFacing();
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
                search.stepFacings[static_cast<size_t>((dy + 1) * 3 + dx + 1)] = FacingToward(0, 0, dx, dy);
        for (int32_t from = 0; from < tSearch::kFacings; ++from)
            for (int32_t to = 0; to < tSearch::kFacings; ++to)
                search.turnCosts[static_cast<size_t>(from)][static_cast<size_t>(to)] = unit->GetTurnCost(from, to);
    }
    if (const CConfig* config = CConfig::GetInstance())
    {
        search.moveAP = static_cast<int32_t>(config->moveAP);
        search.moveAPDiagonal = static_cast<int32_t>(config->moveAPDiagonal);
        search.doorOpenAP = static_cast<int32_t>(config->doorOpenAP);
        search.jumpPackVertAP = static_cast<int32_t>(config->jumpPackVertAP);
        search.jumpPackHorzAP = static_cast<int32_t>(config->jumpPackHorzAP);
        search.jumpPackHorzAPDiag = static_cast<int32_t>(config->jumpPackHorzAPDiag);
        search.extraVaultAP = static_cast<int32_t>(config->extraVaultAP);
        search.crushableGrassAP = static_cast<int32_t>(config->crushableGrassAP);
    }
    m_estimate->Prepare(search.moveAP, search.moveAPDiagonal, search.jumpPackHorzAP, search.jumpPackHorzAPDiag,
                        search.jumpPackVertAP);
    search.extraCostsNeverNegative =
        search.doorOpenAP >= 0 && search.extraVaultAP >= 0 && search.crushableGrassAP >= 0;
    search.onlyDearer = !search.jumpPack && search.extraCostsNeverNegative;
    search.facts = m_facts.data();
    search.records = m_search.data();
    search.wayExtrasNeverNegative = search.moveAP >= 0;
    if (unit)
    {
        for (size_t step = 0; step < search.stepFacings.size(); ++step)
        {
            if (step != tSearch::kNoStep && static_cast<uint32_t>(search.stepFacings[step]) >= tSearch::kFacings)
                search.wayExtrasNeverNegative = false;
        }
        for (const auto& costs : search.turnCosts)
            search.wayExtrasNeverNegative &= std::all_of(costs.begin(), costs.end(), [](int32_t c) { return c >= 0; });
    }
    for (size_t level = 0; level < m_links.size(); ++level)
    {
        for (const tMoveLink& link : m_links[level])
            search.MarkLinkStart(static_cast<int32_t>(level), link.x, link.y);
    }

    // The target's pocket is gathered alongside a long search (see kPocketAfter).
    bool gatherPocket = m_pocketProofAllowed && !jumpPack;
    size_t expanded = 0;
    m_pocket.clear();
    m_pocketNext = 0;
    // The search record index of the cell whose surroundings were asked for last as the next node.
    size_t prefetched = m_search.size();
    while (!m_openSet->IsEmpty())
    {
        const tPathNode node = UnpackNode(m_openSet->TopValue());
        const size_t nodeIndex = m_openSet->TopCell();
        m_openSet->Pop();
        if (node.level == targetLevel && node.x == targetX && node.y == targetY)
            return true;
        // The node's own neighbours are asked for together, so that their fetches overlap (unless they
        // were asked for already as the next node's); and the entry now first in the open set is most
        // often the next node expanded: its neighbours are fetched while this node is expanded.
        if (nodeIndex != prefetched)
            PrefetchAround(node.level, node.x, node.y);
        if (!m_openSet->IsEmpty())
        {
            const tPathNode next = UnpackNode(m_openSet->TopValue());
            PrefetchAround(next.level, next.x, next.y);
            prefetched = m_openSet->TopCell();
        }
        ExpandNode(search, node, nodeIndex);
        if (gatherPocket && ++expanded >= kPocketAfter && expanded % kPocketShare == 0)
        {
            const tPocket pocket = GrowTargetPocket(search, (expanded - kPocketAfter) / kPocketShare + 1);
            if (pocket == tPocket::kOpen)
            {
                gatherPocket = false;
            }
            else if (pocket == tPocket::kClosed)
            {
                m_deferredFlood = {startLevel, startX,   startY,   targetLevel,   targetX, targetY,       heavy,
                                   jumpPack,   hovering, teleportation, size, unit,    allowOccupied, limitByAP};
                m_floodDeferred = true;
                return false;
            }
        }
    }
    return false;
}

bool CMovementGrid::CanStep(const tSearch& search, int32_t level, int32_t fromX, int32_t fromY, int32_t dx,
                            int32_t dy, int32_t direction)
{
    // The tests of ExpandNeighbour that close a step, in its order; what a step costs does not matter here.
    const tMoveLevel& grid = *m_levels[static_cast<size_t>(level)];
    const int32_t x = fromX + dx;
    const int32_t y = fromY + dy;
    if (!grid.IsInside(x, y) || !grid.IsInside(fromX, fromY))
        return false;
    const tMoveCell& cell = grid.Cell(x, y);
    if (!search.jumpPack && !cell.hasFloor)
        return false;
    const tStepArea step = StepAreaOf(x, y, dx, dy, search.footprintLow, search.footprintHigh);
    const bool diagonal = dx != 0 && dy != 0;
    if (IsUnexploredIn(search, x, level, y))
    {
        if (IsUnexploredIn(search, fromX, level, fromY))
            return true;
    }
    else if (!IsAreaFree(level, step.x1, step.y1, step.x2, step.y2, search.unit))
    {
        return false;
    }
    int32_t cost = cell.dirCost[static_cast<size_t>(direction)];
    if (cost <= 0 && search.hovering)
        cost = search.moveAP;
    if (cost <= 0)
        return false;
    if (IsAreaBare(level, step.sx1, step.sy1, step.sx2, step.sy2))
        return true;
    if (!diagonal)
    {
        int32_t door = 0;
        uint8_t playerOnly = 0;
        if (FindSpanningWall(level, step.sx1, step.sy1, step.sx2, step.sy2, door, playerOnly) &&
            (door == tMoveCell::kDoorOpen || (!search.vehicle && (!playerOnly || search.playerSide))))
            return true;
        if (search.mayVault && IsAreaClear(level, step.sx1, step.sy1, step.sx2, step.sy2))
            return true;
    }
    tCrossed none;
    return !TestStepFor(search.mover, level, step.sx1, step.sy1, step.sx2, step.sy2, none, nullptr);
}

CMovementGrid::tPocket CMovementGrid::GrowTargetPocket(const tSearch& search, size_t limit)
{
    const int32_t level = m_targetLevel;
    const tMoveLevel& grid = *m_levels[static_cast<size_t>(level)];
    if (m_pocket.empty())
    {
        if (m_pocketMarks.size() != m_search.size())
        {
            m_pocketMarks.assign(m_search.size(), 0);
            m_pocketSearch = 0;
        }
        if (++m_pocketSearch == 0)
        {
            std::fill(m_pocketMarks.begin(), m_pocketMarks.end(), 0);
            m_pocketSearch = 1;
        }
        const size_t target = CellIndex(level, m_targetX, m_targetY);
        m_pocketMarks[target] = m_pocketSearch;
        m_pocket.push_back(target);
    }
    const size_t offset = m_levelOffsets[static_cast<size_t>(level)];
    // Every cell from which a step enters a cell of the pocket joins it.
    for (; m_pocketNext < m_pocket.size(); ++m_pocketNext)
    {
        if (m_pocket.size() > limit)
            return tPocket::kGrowing;
        const auto at = static_cast<int32_t>(m_pocket[m_pocketNext] - offset);
        const int32_t x = at % grid.width;
        const int32_t y = at / grid.width;
        if (level == m_startLevel && x == m_startX && y == m_startY)
            return tPocket::kOpen;
        for (const tMove& move : kMoves)
        {
            const int32_t fromX = x - move.dx;
            const int32_t fromY = y - move.dy;
            if (!grid.IsInside(fromX, fromY))
                continue;
            const size_t from = CellIndex(level, fromX, fromY);
            if (m_pocketMarks[from] == m_pocketSearch ||
                !CanStep(search, level, fromX, fromY, move.dx, move.dy, move.direction))
                continue;
            m_pocketMarks[from] = m_pocketSearch;
            m_pocket.push_back(from);
        }
    }
    // No step enters the pocket; a stair or a teleporter that ends in it opens it.
    const auto inPocket = [&](int32_t toLevel, int32_t x, int32_t y) {
        return toLevel == level && grid.IsInside(x, y) && m_pocketMarks[CellIndex(level, x, y)] == m_pocketSearch;
    };
    for (const std::vector<tMoveLink>& links : m_links)
    {
        for (const tMoveLink& link : links)
        {
            if (inPocket(link.targetLevel, link.targetX, link.targetY))
                return tPocket::kOpen;
        }
    }
    for (const std::unique_ptr<tMoveLevel>& cells : m_levels)
    {
        for (const tMoveCell& cell : cells->cells)
        {
            if (cell.linkLevel != tMoveCell::kNoLink && cell.linkX != tMoveCell::kNoLink &&
                cell.linkY != tMoveCell::kNoLink && inPocket(cell.linkLevel, cell.linkX, cell.linkY))
                return tPocket::kOpen;
        }
    }
    return tPocket::kClosed;
}

void CMovementGrid::PrefetchAround(int32_t level, int32_t x, int32_t y) const
{
    // The search waits on memory more than it computes: what the steps into the neighbours read is asked
    // for together before it is read neighbour by neighbour. A closed neighbour is passed over by its
    // facts alone, so only the others are asked for, and of their grid cells only the part every step
    // reads; the map's cell only while the cell's facts are still to be learnt, and only the parts
    // LearnCellFacts reads. Too many fetches at once would stall on each other.
    const tMoveLevel& grid = *m_levels[static_cast<size_t>(level)];
    const int32_t x1 = std::max(x - 1, 0);
    const int32_t x2 = std::min(x + 1, grid.width - 1);
    for (int32_t row = std::max(y - 1, 0); row <= std::min(y + 1, grid.height - 1); ++row)
    {
        const size_t first = CellIndex(level, x1, row);
        for (int32_t column = x1; column <= x2; ++column)
        {
            const size_t index = first + static_cast<size_t>(column - x1);
            const uint8_t facts = m_facts[index];
            if (facts & tSearchCell::kFactClosed)
                continue;
            const tMoveCell& cell = grid.Cell(column, row);
            __builtin_prefetch(&cell);
            __builtin_prefetch(&cell.dirCost.back());
            __builtin_prefetch(&m_search[index]);
            if (facts & kFactKnownBit)
                continue;
            // LearnCellFacts reads the rest of the cell up to its grass marks.
            __builtin_prefetch(&cell.doorValue);
            __builtin_prefetch(&cell.crushableGrass.back());
            if (m_map && m_map->IsInside(level, column, row))
            {
                const tMapCell& mapCell = m_map->GetCell(level, row, column);
                if (m_learnsExplored)
                    __builtin_prefetch(mapCell.flags.data());
                __builtin_prefetch(&mapCell.objects);
            }
        }
    }
}

void CMovementGrid::ExpandNode(tSearch& search, const tPathNode& node, size_t index)
{
    tSearchCell& current = m_search[index];
    m_facts[index] |= tSearchCell::kFactClosed;
    current.inOpenSet = 0;
    // A node beyond the action-point limit adds no neighbour (AddNeighbour refuses every one).
    if (search.limitByAP && current.spentAP > search.freeAP)
        return;
    const tMoveLevel& grid = *m_levels[node.level];
    const tMoveCell& cell = grid.Cell(node.x, node.y);
    // IsUnexploredIn by the node's record index.
    const bool unexplored =
        search.checksExplored && (FactsAt(index, node.level, node.x, node.y) & tSearchCell::kFactUnexplored);
    if (const ICombatObject* unit = search.unit)
    {
        // The facing the unit has on the node, which every step from it turns from.
        search.nodeOnOwnTile = node.level == unit->level && KW50::TPoint(node.x, node.y) == unit->tile;
        // A parent beside the node (the common case) has its facing in the step table, which holds the same
        // facings by offset without the reach test of the whole table.
        const int32_t fromParentX = node.x - current.parentX;
        const int32_t fromParentY = node.y - current.parentY;
        const bool besideParent = fromParentX >= -1 && fromParentX <= 1 && fromParentY >= -1 && fromParentY <= 1;
        search.nodeFacing =
            search.nodeOnOwnTile ? search.unitFacing
            : besideParent       ? search.stepFacings[static_cast<size_t>((fromParentY + 1) * 3 + fromParentX + 1)]
                                 : FacingToward(current.parentX, current.parentY, node.x, node.y);
    }

    // A unit that walks onto a teleporter is carried on, unless it has just arrived through it. The link's
    // place is asked for only in a cell that has one, so that the other nodes store nothing for it.
    if (!search.vehicle && cell.linkLevel != tMoveCell::kNoLink)
    {
        int32_t linkLevel = 0;
        int32_t linkX = 0;
        int32_t linkY = 0;
        if (GetCellPathInfo(node.y, node.x, grid, linkLevel, linkX, linkY) && IsCellOpen(linkLevel, linkX, linkY) &&
            !unexplored && IsAreaFree(linkLevel, linkX, linkY, linkX, linkY, search.unit))
        {
            int64_t added = -1;
            const bool linked = AddNeighbour(search, linkLevel, linkX, linkY, 0, node, added);
            if (added >= 0)
                m_search[static_cast<size_t>(added)].crushed = current.crushed;
            const bool isStart = node.level == m_startLevel && node.x == m_startX && node.y == m_startY;
            if (linked && !isStart)
            {
                const tMoveCell& parent = m_levels[current.parentLevel]->Cell(current.parentX, current.parentY);
                const bool arrivedByLink =
                    parent.linkLevel == node.level && parent.linkX == node.x && parent.linkY == node.y;
                if (!arrivedByLink)
                    return;
            }
        }
    }

    search.nodeUnexplored = unexplored;
    tNodeSteps steps;
    steps.nodeCell = &cell;
    steps.nodeIndex = index;
    steps.width = grid.width;
    steps.x = node.x;
    steps.y = node.y;
    steps.level = node.level;
    steps.pathCost = current.pathCost;
    steps.crushed = current.crushed;
    steps.grass = current.grass;
    steps.spentAP = current.spentAP;
    steps.turnsFromNode = static_cast<uint32_t>(search.nodeFacing) < static_cast<uint32_t>(tSearch::kFacings)
                              ? search.turnCosts[static_cast<size_t>(search.nodeFacing)].data()
                              : nullptr;
    // With the search's onlyDearer the scans of a step can only make it dearer; with passesOpenEarly also
    // the turn and fire of the way can only make it dearer.
    steps.passesOpenEarly =
        search.onlyDearer && search.wayExtrasNeverNegative &&
        (!search.unit || static_cast<uint32_t>(search.nodeFacing) < static_cast<uint32_t>(tSearch::kFacings));
    const int32_t straightCost = search.moveAP;
    const int32_t diagonalCost = search.moveAPDiagonal;
    // A node away from the level's border has all eight neighbours inside it.
    const int32_t height = grid.height;
    const bool inner = steps.x > 0 && steps.y > 0 && steps.x + 1 < steps.width && steps.y + 1 < height;
    // Laid out once for the plain walker of one tile whose steps from the node pass over the neighbours
    // open already early, the unit and node of most searches, without the tests of the other kinds of mover
    // and costs, and once for every kind. The node's steps are taken by copy: while the lambda held their
    // address, the compiler built them in memory for every node and read each field from there.
    const auto expandSteps = [&, steps](auto plain) {
        // Unrolled, so that each move's offsets and costs are constants of its copy.
#pragma GCC unroll 8
        for (const tMove& move : kMoves)
        {
            // Most neighbours of a node deep in a search are closed: they are passed over here already.
            const int32_t x = steps.x + move.dx;
            const int32_t y = steps.y + move.dy;
            if (!inner && (x < 0 || y < 0 || x >= steps.width || y >= height))
                continue;
            const uint8_t facts = search.facts[static_cast<ptrdiff_t>(index) + move.dy * steps.width + move.dx];
            if (facts & tSearchCell::kFactClosed)
                continue;
            ExpandNeighbour<decltype(plain)::value>(search, node, current, steps, facts, move.dx, move.dy,
                                                    move.direction, move.diagonal ? diagonalCost : straightCost);
        }
    };
    if (search.oneTile && !search.jumpPack && !search.hovering && steps.passesOpenEarly)
        expandSteps(std::true_type{});
    else
        expandSteps(std::false_type{});

    const tMoveLink* link = search.MayStartLink(node.level, node.x, node.y) ? FindLinkAt(node.level, node.x, node.y)
                                                                          : nullptr;
    if (link)
    {
        if (IsAreaFree(link->targetLevel, link->targetX, link->targetY, link->targetX + 1, link->targetY + 1,
                       search.unit))
        {
            int64_t added = -1;
            AddNeighbour(search, link->targetLevel, link->targetX, link->targetY, link->cost, node, added);
        }
    }

    if (search.jumpPack)
    {
        int64_t added = -1;
        if (node.level > 0 && !cell.hasFloor)
            AddNeighbour(search, node.level - 1, node.x, node.y, search.jumpPackVertAP, node, added);
        if (node.level + 1 < GetLevelCount() && !IsCellOpen(node.level + 1, node.x, node.y))
            AddNeighbour(search, node.level + 1, node.x, node.y, search.jumpPackVertAP, node, added);
    }
}

template <bool kPlain>
[[gnu::always_inline]] inline void CMovementGrid::ExpandNeighbour(tSearch& search, const tPathNode& node,
                                                                  const tSearchCell& current,
                                                                  const tNodeSteps& steps, uint8_t facts,
                                                                  int32_t dx, int32_t dy, int32_t direction,
                                                                  int32_t baseCost)
{
    const int32_t level = steps.level;
    const int32_t x = steps.x + dx;
    const int32_t y = steps.y + dy;
    const ptrdiff_t offset = static_cast<ptrdiff_t>(dy) * steps.width + dx;
    const auto index = static_cast<size_t>(static_cast<ptrdiff_t>(steps.nodeIndex) + offset);
    const tMoveCell& cell = steps.nodeCell[offset];
    const bool jumpPack = !kPlain && search.jumpPack;
    const bool oneTile = kPlain || search.oneTile;
    const bool hovering = !kPlain && search.hovering;
    // A node of the plain layout passes open neighbours early, which only a search whose scans only make a
    // step dearer does.
    const bool passesOpenEarly = kPlain || steps.passesOpenEarly;
    const bool onlyDearer = kPlain || search.onlyDearer;
    // The neighbour's facts are learnt when first needed.
    const auto known = [&] {
        if (!(facts & kFactKnownBit))
            facts = LearnCellFacts(index, level, x, y);
        return facts;
    };

    // Nothing is known of unexplored ground, so nothing there is tested.
    const bool unexploredStep = search.checksExplored && (known() & tSearchCell::kFactUnexplored);
    if (unexploredStep && search.nodeUnexplored)
    {
        if (!jumpPack && !cell.hasFloor)
            return;
        int64_t added = -1;
        AddNeighbourAt(search, index, level, x, y, baseCost, node, current, added, nullptr);
        return;
    }
    int32_t cost = cell.dirCost[static_cast<size_t>(direction)];
    if (cost <= 0 && hovering)
        cost = search.moveAP;
    if (cost <= 0)
        return;
    // A neighbour already open at no more than the least this step can cost keeps its entry whatever the
    // scans below find, as they only make the step dearer (not so for a jump pack's flight, which has its
    // own cost): the scans are skipped. Most neighbours of a node are open already at no more than the
    // step alone costs, so they are passed over before the turn and the fire of the way are looked up, and
    // before the tests of the floor and the occupant, which can only close the step. The sum is compared
    // unsaturated: a cost is at most the largest 32-bit value, so a sum past it passes over the neighbour
    // exactly when its saturated value would.
    tSearchCell& reached = search.records[index];
    if (passesOpenEarly && reached.inOpenSet && int64_t{steps.pathCost} + cost >= reached.pathCost)
        return;
    if (!jumpPack && !cell.hasFloor)
        return;
    if (unexploredStep)
    {
        // A step from explored ground into unexplored ground is tested as any other, apart from the
        // occupant, which nobody knows of.
    }
    else if (oneTile)
    {
        // A footprint of one tile: IsAreaFree of the cell itself.
        const ICombatObject* occupant = cell.occupant;
        if (occupant && occupant != search.unit &&
            !(allowOccupiedTarget && level == m_targetLevel && x == m_targetX && y == m_targetY))
            return;
    }
    else
    {
        const tStepArea step = StepAreaOf(x, y, dx, dy, search.footprintLow, search.footprintHigh);
        if (!IsAreaFree(level, step.x1, step.y1, step.x2, step.y2, search.unit))
            return;
    }
    tWayCost way;
    if (search.unit)
    {
        // A node of the plain layout passes open neighbours early: with a unit, its facing and every step's
        // facing lie in the turn table.
        way = WayOf(search, search.nodeFacing, steps.turnsFromNode, search.nodeOnOwnTile,
                    search.stepFacings[static_cast<size_t>((dy + 1) * 3 + dx + 1)], known(), kPlain);
    }
    else if (known() & tSearchCell::kFactBurning)
    {
        way.extra = kFireStepFactor * search.moveAP;
    }
    const int32_t g = SaturatingAdd(int64_t{steps.pathCost} + cost, way.extra);
    if (onlyDearer && reached.inOpenSet && g >= reached.pathCost)
        return;
    const uint8_t swept = SweptFactsOfStep(search, steps, oneTile, index, facts, dx, dy);
    if (swept & tSearchCell::kFactBare)
    {
        // No door, vault, obstacle or grass on the way: the step costs what the direction costs (or a jump
        // pack's flight), and the way here crosses what the way to the node crossed.
        int32_t stepCost = cost;
        int32_t stepG = g;
        if (jumpPack && (!steps.nodeCell->hasFloor || !cell.hasFloor))
        {
            stepCost = dx != 0 && dy != 0 ? search.jumpPackHorzAPDiag : search.jumpPackHorzAP;
            stepG = SaturatingAdd(int64_t{steps.pathCost} + stepCost, way.extra);
        }
        // AddNeighbourAt without its first tests: the neighbour is not closed, and ExpandNode has let the
        // node's spent action points pass the limit. With onlyDearer there is no jump pack, so stepG is g,
        // which has passed this test above.
        if (!onlyDearer && reached.inOpenSet && stepG >= reached.pathCost)
            return;
        OpenNeighbour(search, index, level, x, y, stepCost, stepG, way.facing, node, steps.spentAP,
                      cell.hasFloor != 0);
        reached.crushed = steps.crushed;
        reached.grass = steps.grass;
        return;
    }
    // StepInto is given a copy of the way, so that the way itself stays out of memory on the other paths.
    const tWayCost stepWay = way;
    StepInto(search, *m_levels[static_cast<size_t>(level)], node, current, index, dx, dy, cost, stepWay, swept);
}

[[gnu::always_inline]] inline uint8_t CMovementGrid::SweptFactsOfStep(const tSearch& search,
                                                                       const tNodeSteps& steps, bool oneTile,
                                                                       size_t index, uint8_t facts, int32_t dx,
                                                                       int32_t dy)
{
    // Most steps cross open ground, where the side scans of StepInto would find nothing; and where a scan
    // would find nothing in any cell of the swept rectangle, it is not made. A unit of one tile sweeps
    // the node and the neighbour, and on a diagonal the two cells beside both.
    const int32_t level = steps.level;
    const int32_t x = steps.x + dx;
    const int32_t y = steps.y + dy;
    if (!oneTile)
    {
        const tStepArea step = StepAreaOf(x, y, dx, dy, search.footprintLow, search.footprintHigh);
        return SweptFacts(level, step.sx1, step.sy1, step.sx2, step.sy2);
    }
    const auto offset = [&](int32_t ox, int32_t oy) {
        return static_cast<size_t>(static_cast<ptrdiff_t>(index) + oy * steps.width + ox);
    };
    uint8_t swept = facts & FactsIn(search.facts, steps.nodeIndex, level, steps.x, steps.y);
    if (dx != 0 && dy != 0)
    {
        swept &= FactsIn(search.facts, offset(-dx, 0), level, steps.x, y) &
                 FactsIn(search.facts, offset(0, -dy), level, x, steps.y);
    }
    return swept;
}

// In line in StepInto's switch (and so defined before it), so that a step makes one call, not two.
template <int32_t kDx, int32_t kDy>
[[gnu::always_inline]] inline void CMovementGrid::StepIntoOneTile(tSearch& search, const tMoveLevel& grid,
                                                                  const tPathNode& node, const tSearchCell& current,
                                                                  size_t index, int32_t cost, const tWayCost& way,
                                                                  uint8_t swept)
{
    // The scans of the two or four swept cells by the side masks of their records, which every swept cell
    // has (its facts are known). A side is in a mask exactly when the grid's cell has a value there, so a
    // cell is read only for the values of its obstacle sides. The swept cells' grid cells and records lie a
    // fixed distance from the neighbour's, as the cells lie on one level.
    constexpr const swept_sides::tOneTileSweep& sweep =
        swept_sides::kOneTileSweeps[static_cast<size_t>((kDy + 1) * swept_sides::kSweepSteps + kDx + 1)];
    constexpr auto cells = static_cast<size_t>(sweep.cells);
    const int32_t level = node.level;
    const int32_t x = node.x + kDx;
    const int32_t y = node.y + kDy;
    const tMoveCell* cell = &grid.Cell(x, y);
    const tSearchCell* records = &m_search[index];
    const ptrdiff_t width = grid.width;
    search.newCrushed.clear();
    search.newGrass.clear();
    if (!(swept & tSearchCell::kFactNoSides))
    {
        tCrossed crossed;
        crossed.lists = m_lists.get();
        crossed.list = current.crushed;
#pragma GCC unroll 4
        for (size_t at = 0; at < cells; ++at)
        {
            const ptrdiff_t offset = sweep.dy[at] * width + sweep.dx[at];
            const uint32_t sides = records[offset].obstacleSides & sweep.inward[at];
            if (sides != 0 && TestCellSides(search.mover, cell[offset], sides, level, x + sweep.dx[at],
                                            y + sweep.dy[at], crossed, &search.newCrushed))
                return;
        }
    }
    cost = CrushingCost(search, grid, node, *cell, kDx != 0 && kDy != 0, cost);
    if (!search.hovering && !(swept & tSearchCell::kFactNoGrass))
    {
        int64_t spots = 0;
#pragma GCC unroll 4
        for (size_t at = 0; at < cells; ++at)
        {
            const ptrdiff_t offset = sweep.dy[at] * width + sweep.dx[at];
            for (uint32_t sides = records[offset].grassSides & sweep.inward[at]; sides != 0; sides &= sides - 1)
            {
                const tCrushedSide spot{static_cast<uint8_t>(level), static_cast<uint8_t>(x + sweep.dx[at]),
                                        static_cast<uint8_t>(y + sweep.dy[at]),
                                        static_cast<uint8_t>(std::countr_zero(sides))};
                if (m_lists->Contains(current.grass, spot))
                    continue;
                ++spots;
                search.newGrass.push_back(spot);
            }
        }
        cost = SaturatingAdd(cost, int64_t{search.crushableGrassAP} * spots);
    }
    OpenStep(search, node, current, index, x, y, cost, way, cell->hasFloor != 0);
}

void CMovementGrid::StepInto(tSearch& search, const tMoveLevel& grid, const tPathNode& node,
                             const tSearchCell& current, size_t index, int32_t dx, int32_t dy, int32_t cost,
                             const tWayCost& way, uint8_t swept)
{
    const bool diagonal = dx != 0 && dy != 0;
    if (!search.oneTile || (!diagonal && !(swept & tSearchCell::kFactNoDoorOrVault)))
    {
        StepOverArea(search, grid, node, current, index, dx, dy, cost, way, swept);
        return;
    }
    // One copy of the scans for each step direction, with the swept cells and their sides fixed.
    constexpr int32_t kRow = swept_sides::kSweepSteps;
    switch ((dy + 1) * kRow + dx + 1)
    {
    case 0 * kRow + 0:
        StepIntoOneTile<-1, -1>(search, grid, node, current, index, cost, way, swept);
        break;
    case 0 * kRow + 1:
        StepIntoOneTile<0, -1>(search, grid, node, current, index, cost, way, swept);
        break;
    case 0 * kRow + 2:
        StepIntoOneTile<1, -1>(search, grid, node, current, index, cost, way, swept);
        break;
    case 1 * kRow + 0:
        StepIntoOneTile<-1, 0>(search, grid, node, current, index, cost, way, swept);
        break;
    case 1 * kRow + 2:
        StepIntoOneTile<1, 0>(search, grid, node, current, index, cost, way, swept);
        break;
    case 2 * kRow + 0:
        StepIntoOneTile<-1, 1>(search, grid, node, current, index, cost, way, swept);
        break;
    case 2 * kRow + 1:
        StepIntoOneTile<0, 1>(search, grid, node, current, index, cost, way, swept);
        break;
    case 2 * kRow + 2:
        StepIntoOneTile<1, 1>(search, grid, node, current, index, cost, way, swept);
        break;
    default:
        break;
    }
}

void CMovementGrid::StepOverArea(tSearch& search, const tMoveLevel& grid, const tPathNode& node,
                                 const tSearchCell& current, size_t index, int32_t dx, int32_t dy, int32_t cost,
                                 const tWayCost& way, uint8_t swept)
{
    const int32_t level = node.level;
    const int32_t x = node.x + dx;
    const int32_t y = node.y + dy;
    const tMoveCell& cell = grid.Cell(x, y);
    // The footprint after the move, and the rectangle the move sweeps.
    const tStepArea step = StepAreaOf(x, y, dx, dy, search.footprintLow, search.footprintHigh);
    const bool diagonal = dx != 0 && dy != 0;

    tCrossed crossedGrass;
    crossedGrass.lists = m_lists.get();
    crossedGrass.list = current.grass;
    tCrossed crossedSides;
    crossedSides.lists = m_lists.get();
    crossedSides.list = current.crushed;
    if (swept)
    {
        // Every swept cell's facts are known (and it lies inside): the scans pass over the empty cells.
        crossedGrass.facts = &m_facts;
        crossedGrass.nothingHere = tSearchCell::kFactNoGrass;
        crossedGrass.records = &m_search;
        crossedSides.facts = &m_facts;
        crossedSides.nothingHere = tSearchCell::kFactNoSides;
        crossedSides.records = &m_search;
    }
    search.newCrushed.clear();
    search.newGrass.clear();
    auto addGrass = [&] {
        if (!search.hovering && !(swept & tSearchCell::kFactNoGrass))
            cost = SaturatingAdd(cost, int64_t{search.crushableGrassAP} *
                                           CountGrassFor(level, step.sx1, step.sy1, step.sx2, step.sy2,
                                                         crossedGrass, &search.newGrass));
    };

    if (!diagonal)
    {
        int32_t door = 0;
        uint8_t playerOnly = 0;
        if (!(swept & tSearchCell::kFactNoDoorOrVault) &&
            FindSpanningWall(level, step.sx1, step.sy1, step.sx2, step.sy2, door, playerOnly) &&
            (door == tMoveCell::kDoorOpen || (!search.vehicle && (!playerOnly || search.playerSide))))
        {
            if (door == tMoveCell::kDoorClosed)
                cost = SaturatingAdd(cost, search.doorOpenAP);
            addGrass();
            OpenStep(search, node, current, index, x, y, cost, way, cell.hasFloor != 0);
            return;
        }
    }

    if (!diagonal && search.mayVault && !(swept & tSearchCell::kFactNoDoorOrVault) &&
        IsAreaClear(level, step.sx1, step.sy1, step.sx2, step.sy2))
    {
        cost = SaturatingAdd(cost, search.extraVaultAP);
    }
    else
    {
        if (!(swept & tSearchCell::kFactNoSides) &&
            TestStepFor(search.mover, level, step.sx1, step.sy1, step.sx2, step.sy2, crossedSides,
                        &search.newCrushed))
            return;
        cost = CrushingCost(search, grid, node, cell, diagonal, cost);
    }
    addGrass();
    OpenStep(search, node, current, index, x, y, cost, way, cell.hasFloor != 0);
}

inline int32_t CMovementGrid::CrushingCost(tSearch& search, const tMoveLevel& grid, const tPathNode& node,
                                           const tMoveCell& cell, bool diagonal, int32_t cost)
{
    if (search.jumpPack && (!grid.Cell(node.x, node.y).hasFloor || !cell.hasFloor))
    {
        search.newCrushed.clear();
        return diagonal ? search.jumpPackHorzAPDiag : search.jumpPackHorzAP;
    }
    // Each side crushed on the way makes the step dearer; walkers pay twice what vehicles do.
    const int64_t perCrossing = search.vehicle ? 1 : 2;
    const int64_t crossings = static_cast<int64_t>(search.newCrushed.size());
    return SaturatingAdd(0, int64_t{cost} * (1 + perCrossing * crossings));
}

inline void CMovementGrid::OpenStep(tSearch& search, const tPathNode& node, const tSearchCell& current,
                                    size_t index, int32_t x, int32_t y, int32_t cost, const tWayCost& way,
                                    bool floor)
{
    tSearchCell& reached = m_search[index];
    const int32_t g = way.CostOf(current, cost);
    if (reached.inOpenSet && g >= reached.pathCost)
        return;
    const int32_t crushed = current.crushed;
    const int32_t grass = current.grass;
    OpenNeighbour(search, index, node.level, x, y, cost, g, way.facing, node, current.spentAP, floor);
    reached.crushed = m_lists->Append(crushed, search.newCrushed);
    reached.grass = m_lists->Append(grass, search.newGrass);
}

inline CMovementGrid::tWayCost CMovementGrid::WayCost(const tSearch& search, const tPathNode& node, size_t index,
                                                     int32_t level, int32_t x, int32_t y)
{
    const uint8_t facts = FactsAt(index, level, x, y);
    if (!search.unit)
        return {(facts & tSearchCell::kFactBurning) ? kFireStepFactor * search.moveAP : 0, 0};
    const int32_t dx = x - node.x;
    const int32_t dy = y - node.y;
    const int32_t after = dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1
                              ? search.stepFacings[static_cast<size_t>((dy + 1) * 3 + dx + 1)]
                              : FacingToward(node.x, node.y, x, y);
    const bool inTable = static_cast<uint32_t>(search.nodeFacing) < static_cast<uint32_t>(tSearch::kFacings);
    return WayOf(search, search.nodeFacing,
                 inTable ? search.turnCosts[static_cast<size_t>(search.nodeFacing)].data() : nullptr,
                 search.nodeOnOwnTile, after, facts, false);
}

[[gnu::always_inline]] inline CMovementGrid::tWayCost CMovementGrid::WayOf(const tSearch& search,
                                                                         int32_t nodeFacing,
                                                                         const int32_t* turnsFromNode,
                                                                         bool nodeOnOwnTile, int32_t after,
                                                                         uint8_t facts, bool turnInTable)
{
    // TurnCost with the row of the node's facing found once per node.
    int64_t extra = turnInTable || (turnsFromNode &&
                                    static_cast<uint32_t>(after) < static_cast<uint32_t>(tSearch::kFacings))
                        ? turnsFromNode[after]
                        : search.TurnCost(nodeFacing, after);
    if (facts & tSearchCell::kFactBurning)
        extra += kFireStepFactor * search.moveAP;
    return {extra, nodeOnOwnTile ? search.unitFacing : after};
}

bool CMovementGrid::AddNeighbour(tSearch& search, int32_t level, int32_t x, int32_t y, int32_t stepCost,
                                 const tPathNode& node, int64_t& added)
{
    added = -1;
    const tMoveLevel* grid = GetLevel(level);
    if (!grid || !grid->IsInside(x, y))
        return false;
    const size_t index = CellIndex(level, x, y);
    if (m_facts[index] & tSearchCell::kFactClosed)
        return false;
    const tSearchCell& current = m_search[CellIndex(node.level, node.x, node.y)];
    return AddNeighbourAt(search, index, level, x, y, stepCost, node, current, added, nullptr);
}

bool CMovementGrid::AddNeighbourAt(tSearch& search, size_t index, int32_t level, int32_t x, int32_t y,
                                   int32_t stepCost, const tPathNode& node, const tSearchCell& current,
                                   int64_t& added, const tWayCost* known)
{
    added = -1;
    if (m_facts[index] & tSearchCell::kFactClosed)
        return false;
    tSearchCell& cell = m_search[index];
    if (search.limitByAP && current.spentAP > search.freeAP)
        return false;

    const tWayCost way = known ? *known : WayCost(search, node, index, level, x, y);
    const int32_t g = way.CostOf(current, stepCost);
    if (cell.inOpenSet && g >= cell.pathCost)
        return true;
    OpenNeighbour(search, index, level, x, y, stepCost, g, way.facing, node, current.spentAP,
                  m_levels[static_cast<size_t>(level)]->Cell(x, y).hasFloor != 0);
    added = static_cast<int64_t>(index);
    return true;
}

[[gnu::always_inline]] inline void CMovementGrid::OpenNeighbour(tSearch& search, size_t index, int32_t level,
                                                                int32_t x, int32_t y, int32_t stepCost,
                                                                int32_t g, int32_t facing,
                                                                const tPathNode& node,
                                                                int32_t currentSpentAP, bool floor)
{
    tSearchCell& cell = m_search[index];
    if (!cell.touched)
    {
        cell.touched = 1;
        m_touched.push_back(index);
    }
    // The estimate of the rest: diagonal steps as far as they go, straight ones after, the turn toward the
    // target and the climbs between levels. A cell opened again by another way differs only in the turn:
    // the rest is worked out when the cell's facing toward the target is, and kept beside it.
    const CPathEstimate& estimates = *m_estimate;
    int64_t estimate = 0;
    if (search.unit && estimates.IsWhole())
    {
        if (cell.targetFacing < 0)
        {
            cell.targetFacing = static_cast<int8_t>(FacingToward(x, y, m_targetX, m_targetY));
            m_estimateRests[index] = estimates.Rest(std::abs(m_targetX - x), std::abs(m_targetY - y),
                                                    std::abs(m_targetLevel - level), floor);
        }
        estimate = CPathEstimate::WithTurn(m_estimateRests[index], search.TurnCost(facing, cell.targetFacing));
    }
    else
    {
        int32_t turning = 0;
        if (search.unit)
        {
            if (cell.targetFacing < 0)
                cell.targetFacing = static_cast<int8_t>(FacingToward(x, y, m_targetX, m_targetY));
            turning = search.TurnCost(facing, cell.targetFacing);
        }
        estimate = estimates.Of(std::abs(m_targetX - x), std::abs(m_targetY - y), std::abs(m_targetLevel - level),
                                floor, turning);
    }
    const int32_t key = SaturatingAdd(estimate, g);

    cell.pathCost = g;
    cell.inOpenSet = 1;
    cell.parentX = node.x;
    cell.parentY = node.y;
    cell.parentLevel = node.level;
    cell.stepCost = stepCost;
    cell.spentAP = SaturatingAdd(currentSpentAP, stepCost);
    cell.crushed = tCrossedLists::kEmpty;
    cell.grass = tCrossedLists::kEmpty;
    PushOpen({key, static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(level)}, index);
}

bool CMovementGrid::MakeTeleportPath(int32_t startLevel, int32_t startX, int32_t startY, int32_t targetLevel,
                                     int32_t targetX, int32_t targetY, bool teleportation)
{
    const tMoveLevel* startGrid = GetLevel(startLevel);
    const tMoveLevel* targetGrid = GetLevel(targetLevel);
    if (!teleportation || !startGrid || !targetGrid || !startGrid->IsInside(startX, startY) ||
        !targetGrid->IsInside(targetX, targetY) || !targetGrid->Cell(targetX, targetY).hasFloor)
        return false;
    m_startLevel = startLevel;
    m_startX = startX;
    m_startY = startY;
    m_targetLevel = targetLevel;
    m_targetX = targetX;
    m_targetY = targetY;
    allowOccupiedTarget = false;
    const CConfig* config = CConfig::GetInstance();
    const int32_t teleportAP = config ? static_cast<int32_t>(config->teleportAP) : 0;
    m_preparedPath.clear();
    m_preparedPath.push_back(
        {targetLevel, {{static_cast<uint8_t>(targetX), static_cast<uint8_t>(targetY), ClampStepCost(teleportAP)}}});
    if (startLevel != targetLevel)
        m_preparedPath.push_back({startLevel, {}});
    m_preparedPath.back().steps.push_back({static_cast<uint8_t>(startX), static_cast<uint8_t>(startY), 0});
    m_teleportPath = true;
    return true;
}

void CMovementGrid::GetPath(tPath& path, bool mayTeleport)
{
    path.clear();
    if (m_targetLevel == m_startLevel && m_targetX == m_startX && m_targetY == m_startY)
        return;
    if (m_teleportPath)
    {
        path = m_preparedPath;
        return;
    }
    if (!GetLevel(m_targetLevel) || !GetLevel(m_startLevel))
        return;
    const tSearchCell& target = m_search[CellIndex(m_targetLevel, m_targetX, m_targetY)];
    if (target.pathCost < 0)
        return;

    int64_t total = 0;
    if (!allowOccupiedTarget || target.parentLevel == m_targetLevel)
        path.push_back({m_targetLevel, {}});
    if (!allowOccupiedTarget)
    {
        path.back().steps.push_back(
            {static_cast<uint8_t>(m_targetX), static_cast<uint8_t>(m_targetY), ClampStepCost(target.stepCost)});
        total += target.stepCost;
    }
    int32_t level = target.parentLevel;
    int32_t x = target.parentX;
    int32_t y = target.parentY;
    // A parent chain longer than the grid has cells cannot come from a finished search.
    for (size_t walked = 0; walked <= m_search.size(); ++walked)
    {
        const tSearchCell& cell = m_search[CellIndex(level, x, y)];
        if (path.empty() || path.back().level != level)
            path.push_back({level, {}});
        path.back().steps.push_back({static_cast<uint8_t>(x), static_cast<uint8_t>(y), ClampStepCost(cell.stepCost)});
        total += cell.stepCost;
        if (level == m_startLevel && x == m_startX && y == m_startY)
            break;
        level = cell.parentLevel;
        x = cell.parentX;
        y = cell.parentY;
    }

    const CConfig* config = CConfig::GetInstance();
    const int64_t teleportAP = config ? config->teleportAP : 0;
    if (mayTeleport && total > teleportAP && path.size() == 1 && path.front().steps.size() >= 2)
    {
        std::vector<tPathStep>& steps = path.front().steps;
        steps.erase(steps.begin() + 1, steps.end() - 1);
        steps.front().cost = ClampStepCost(static_cast<int32_t>(teleportAP));
        steps.back().cost = 0;
        m_teleportPath = true;
    }
}

int32_t CMovementGrid::GetPathCost(const ICombatObject* unit, const tPath& path) const
{
    // Walked as the unit walks it: from the start at the back to the target at the front.
    int64_t cost = 0;
    KW50::TPoint previous = unit ? unit->tile : KW50::TPoint();
    int32_t facing = unit ? unit->GetFacing() : 0;
    for (auto segment = path.rbegin(); segment != path.rend(); ++segment)
    {
        for (auto step = segment->steps.rbegin(); step != segment->steps.rend(); ++step)
        {
            cost += step->cost;
            const KW50::TPoint tile(step->x, step->y);
            if (!unit || tile == previous)
                continue;
            const int32_t direction = DirectionFromVector(static_cast<float>(tile.x - previous.x),
                                                          static_cast<float>(tile.y - previous.y));
            cost += unit->GetTurnCost(facing, direction);
            facing = direction;
            previous = tile;
        }
    }
    return SaturatingAdd(cost, 0);
}

} // namespace Skarvelans
