#pragma once

#include "game/groundcombat/map/CMovementGrid.h"

#include <limits>

namespace Skarvelans
{

// The obstacle rules of one kind of mover: sides above the threshold block, sides of a crushable value
// are crossed by crushing them.
struct CMovementGrid::tMover
{
    int32_t threshold = 1;
    std::array<int32_t, 3> crushable{tMoveCell::kWall, tMoveCell::kWall, tMoveCell::kWall};
    bool ownObstacleCrushable = false;

    bool IsCrushable(int32_t value) const
    {
        return value == crushable[0] || value == crushable[1] || value == crushable[2];
    }
};

// The lists of crossed sides and grass spots of the search's nodes, shared: a list is the index of its last
// entry, and each entry points to the one before, so a node's list is its parent's list with the new
// entries in front and is never copied.
class CMovementGrid::tCrossedLists
{
public:
    static constexpr int32_t kEmpty = -1;

    void Clear() { m_entries.clear(); }
    bool Contains(int32_t list, const tCrushedSide& side) const
    {
        for (int32_t at = list; at != kEmpty; at = m_entries[static_cast<size_t>(at)].previous)
        {
            if (m_entries[static_cast<size_t>(at)].side == side)
                return true;
        }
        return false;
    }
    int32_t Append(int32_t list, const std::vector<tCrushedSide>& sides)
    {
        for (const tCrushedSide& side : sides)
        {
            m_entries.push_back({side, list});
            list = static_cast<int32_t>(m_entries.size() - 1);
        }
        return list;
    }

private:
    struct tEntry
    {
        tCrushedSide side;
        int32_t previous;
    };
    std::vector<tEntry> m_entries;
};

// What a test of sides has crossed already: a plain list, or a shared list of the search.
struct CMovementGrid::tCrossed
{
    const std::vector<tCrushedSide>* plain = nullptr;
    const tCrossedLists* lists = nullptr;
    int32_t list = tCrossedLists::kEmpty;
    // The search's cell facts, known for every cell the test looks at; a cell whose facts have the bit
    // has nothing the test looks for and is passed over.
    const std::vector<uint8_t>* facts = nullptr;
    uint8_t nothingHere = 0;
    // The search's records, whose side masks are known for every cell the test looks at; without them
    // every side is looked at.
    const std::vector<tSearchCell>* records = nullptr;

    bool HasNothing(size_t index) const { return facts && ((*facts)[index] & nothingHere); }
    // The sides of the cell at index that may hold an obstacle, or crushable grass, as bits of their side
    // indices.
    uint32_t ObstacleSides(size_t index) const;
    uint32_t GrassSides(size_t index) const;

    bool Contains(const tCrushedSide& side) const
    {
        if (plain)
        {
            for (const tCrushedSide& crossed : *plain)
            {
                if (crossed == side)
                    return true;
            }
        }
        return lists && lists->Contains(list, side);
    }
};

// The search fields of one cell. Costs are 32-bit and saturate, so that a few burning cells on the way
// cannot wrap a cost around to a cheap one. Thirty-two bytes, aligned, so that a record never spans two
// cache lines.
struct alignas(32) CMovementGrid::tSearchCell
{
    static constexpr int32_t kUnreached = -1;

    int32_t pathCost = kUnreached;
    int32_t stepCost = 0;
    // The sum of the step costs back to the start: the action points the way here spends.
    int32_t spentAP = 0;
    int32_t crushed = tCrossedLists::kEmpty;
    int32_t grass = tCrossedLists::kEmpty;
    // The sides with an obstacle value and with crushable grass, a bit for each side index; learnt with
    // the cell's facts when it has any (kFactNoSides, kFactNoGrass down).
    uint16_t obstacleSides = 0;
    uint16_t grassSides = 0;
    uint8_t parentX = 0;
    uint8_t parentY = 0;
    uint8_t parentLevel = 0;
    uint8_t inOpenSet = 0;
    uint8_t touched = 0;
    // The facing from the cell toward the search's target; -1 until first asked.
    int8_t targetFacing = -1;
    // What the search has learnt of the cell itself, kept until the next search (in m_facts).
    static constexpr uint8_t kFactKnown = kFactKnownBit;
    static constexpr uint8_t kFactBare = 2;
    static constexpr uint8_t kFactBurning = 4;
    // The map's explored flag of the player's side is down.
    static constexpr uint8_t kFactUnexplored = 8;
    // The cell has left the open set; kept in the dense facts, not in the record, so that a closed
    // neighbour costs no read of its record.
    static constexpr uint8_t kFactClosed = 16;
    // No grass; no side values; no doors and no vault marks (all three: bare).
    static constexpr uint8_t kFactNoGrass = 32;
    static constexpr uint8_t kFactNoSides = 64;
    static constexpr uint8_t kFactNoDoorOrVault = 128;
};

// The settings of one search.
struct CMovementGrid::tSearch
{
    const ICombatObject* unit = nullptr;
    tMover mover;
    bool heavy = false;
    bool jumpPack = false;
    bool hovering = false;
    bool vehicle = false;
    bool playerSide = false;
    // Whether unexplored ground counts: a unit of the player's side on a map with explored flags.
    bool checksExplored = false;
    bool mayVault = false;
    bool limitByAP = false;
    int32_t freeAP = 0;
    int32_t footprintLow = 0;
    int32_t footprintHigh = 0;
    // The footprint is the one tile the unit stands on.
    bool oneTile = true;
    // Action-point costs.
    int32_t moveAP = 0;
    int32_t moveAPDiagonal = 0;
    int32_t doorOpenAP = 0;
    int32_t jumpPackVertAP = 0;
    int32_t jumpPackHorzAP = 0;
    int32_t jumpPackHorzAPDiag = 0;
    int32_t extraVaultAP = 0;
    int32_t crushableGrassAP = 0;
    // Whether the door, vault and grass costs only ever add to a step.
    bool extraCostsNeverNegative = true;
    // Whether the scans of a step can only make it dearer: the extra costs never subtract, and no jump
    // pack's flight replaces the step's cost.
    bool onlyDearer = false;
    // Whether the turn and fire costs of a way (see tWayCost) only ever add to it: fire costs a non-negative
    // step, every turn between two facings of the table costs nothing or more and every step's facing lies in
    // the table (and so, for a node whose own facing lies in the table, they add).
    bool wayExtrasNeverNegative = false;
    // The unit's facing and its turn costs between the eight facings, asked once per search.
    static constexpr int32_t kFacings = 8;
    int32_t unitFacing = 0;
    std::array<std::array<int32_t, kFacings>, kFacings> turnCosts{};
    int32_t TurnCost(int32_t from, int32_t to) const;
    // The facing of a step to each neighbour, rows from dy -1 to +1.
    std::array<int32_t, 9> stepFacings{};
    // The entry of stepFacings that no step uses: the node itself.
    static constexpr size_t kNoStep = 4;
    // The node being expanded: whether it is the unit's own tile, and the facing the unit has there.
    bool nodeOnOwnTile = false;
    // Whether the search counts the node as unexplored.
    bool nodeUnexplored = false;
    int32_t nodeFacing = 0;
    // The cells where a link may start, as bits of a hash of the cell: most expanded nodes are passed over
    // without a look through their level's links.
    static constexpr uint32_t kLinkStartBits = 256;
    static constexpr uint32_t kWordBits = 64;
    std::array<uint64_t, kLinkStartBits / kWordBits> linkStarts{};
    static uint32_t LinkStartBit(int32_t level, int32_t x, int32_t y)
    {
        // Spread so that the few links of a battle rarely share a bit.
        constexpr uint32_t kXFactor = 1;
        constexpr uint32_t kYFactor = 29;
        constexpr uint32_t kLevelFactor = 113;
        return (static_cast<uint32_t>(x) * kXFactor + static_cast<uint32_t>(y) * kYFactor +
                static_cast<uint32_t>(level) * kLevelFactor) %
               kLinkStartBits;
    }
    void MarkLinkStart(int32_t level, int32_t x, int32_t y)
    {
        const uint32_t bit = LinkStartBit(level, x, y);
        linkStarts[bit / kWordBits] |= uint64_t{1} << (bit % kWordBits);
    }
    bool MayStartLink(int32_t level, int32_t x, int32_t y) const
    {
        const uint32_t bit = LinkStartBit(level, x, y);
        return (linkStarts[bit / kWordBits] >> (bit % kWordBits)) & 1;
    }
    // Scratch lists of the move being looked at.
    std::vector<tCrushedSide> newCrushed;
    std::vector<tCrushedSide> newGrass;
    // The grid's cell facts and search records, which keep their place for the whole search; held here so
    // that a step finds them in one read.
    uint8_t* facts = nullptr;
    tSearchCell* records = nullptr;
};

// What every step from the node being expanded reads of the node, kept in locals for the whole expansion:
// the steps' stores into the search's bytes would have the compiler read each of them again from the node
// and the grid for every neighbour. The settings of the search are read from the search itself, which
// stays in a register: a copy for each node cost more than the reads it spared.
struct CMovementGrid::tNodeSteps
{
    // The node's grid cell; a neighbour's record index and cell are the node's plus its offset.
    const tMoveCell* nodeCell = nullptr;
    size_t nodeIndex = 0;
    int32_t width = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t level = 0;
    // The node's record: nothing the steps store changes these.
    int32_t pathCost = 0;
    int32_t crushed = 0;
    int32_t grass = 0;
    int32_t spentAP = 0;
    // The turn costs from the node's facing, when it lies in the table.
    const int32_t* turnsFromNode = nullptr;
    // See ExpandNode.
    bool passesOpenEarly = false;
};

inline uint32_t CMovementGrid::tCrossed::ObstacleSides(size_t index) const
{
    constexpr uint32_t kEverySide = (1u << tMoveCell::kSides) - 1;
    return records ? (*records)[index].obstacleSides : kEverySide;
}

inline uint32_t CMovementGrid::tCrossed::GrassSides(size_t index) const
{
    constexpr uint32_t kEverySide = (1u << tMoveCell::kSides) - 1;
    return records ? (*records)[index].grassSides : kEverySide;
}

// Adds costs without wrapping: a sum past the largest 32-bit value stays there.
inline int32_t SaturatingAdd(int64_t a, int64_t b)
{
    const int64_t sum = a + b;
    return sum > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                     : static_cast<int32_t>(sum);
}

inline int32_t CMovementGrid::tWayCost::CostOf(const tSearchCell& current, int32_t stepCost) const
{
    return SaturatingAdd(int64_t{current.pathCost} + stepCost, extra);
}

} // namespace Skarvelans
