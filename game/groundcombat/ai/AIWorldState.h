#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace Skarvelans
{

class ICombatObject;

// One unit as a plan sees it at some point: where it stands, what it has left, and where its record lies
// in a world state (its faction's group and its place in the group).
struct UnitState
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t level = 0;
    int32_t actionPoints = 0;
    int32_t hitPoints = 0;
    int32_t groupIndex = 0;
    int32_t indexInGroup = 0;
    int32_t spare = 0;
    // Not owned.
    ICombatObject* unit = nullptr;
};

// Units that a plan keeps together, with two values of the group's own.
struct UnitGroup
{
    int32_t first = 0;
    int32_t second = 0;
    std::vector<UnitState> units;
};

// The state of the battle at one point of a plan: the unit groups of each of the four factions, in
// faction-index order. A plan never changes a snapshot: a task's effects make a new one.
struct AIWorldState
{
    static constexpr int32_t kFactionCount = 4;

    // The record at the faction, group and place; null when any index lies outside.
    UnitState* Find(int32_t faction, int32_t groupIndex, int32_t indexInGroup);
    const UnitState* Find(int32_t faction, int32_t groupIndex, int32_t indexInGroup) const;
    // The record of the unit that the state describes: its unit's faction index (that of the AI's value
    // maps), the state's group and place; null without a unit or when the record is not there or holds
    // another unit.
    UnitState* FindRecordOf(const UnitState& state);
    const UnitState* FindRecordOf(const UnitState& state) const;

    std::array<std::vector<UnitGroup>, kFactionCount> factions;
};

} // namespace Skarvelans
