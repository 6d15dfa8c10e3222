/*
 * Looks up unit records in a world state by faction, group and place in the group. FindRecordOf
 * takes the faction from the unit itself and the other two indices from the state, then compares
 * the unit pointers, so a place now held by another unit gives null instead of the wrong record.
 */
#include "game/groundcombat/ai/AIWorldState.h"

#include "game/groundcombat/ai/AIWeights.h"

#include <cstddef>
#include <utility>

namespace Skarvelans
{

const UnitState* AIWorldState::Find(int32_t faction, int32_t groupIndex, int32_t indexInGroup) const
{
    if (faction < 0 || faction >= kFactionCount || groupIndex < 0 || indexInGroup < 0)
        return nullptr;
    const std::vector<UnitGroup>& groups = factions[static_cast<size_t>(faction)];
    if (static_cast<size_t>(groupIndex) >= groups.size())
        return nullptr;
    const std::vector<UnitState>& units = groups[static_cast<size_t>(groupIndex)].units;
    if (static_cast<size_t>(indexInGroup) >= units.size())
        return nullptr;
    return &units[static_cast<size_t>(indexInGroup)];
}

UnitState* AIWorldState::Find(int32_t faction, int32_t groupIndex, int32_t indexInGroup)
{
    // as_const selects the const overload; without it this function would call itself without end.
    // The cast only removes the const added here.
    return const_cast<UnitState*>(std::as_const(*this).Find(faction, groupIndex, indexInGroup));
}

const UnitState* AIWorldState::FindRecordOf(const UnitState& state) const
{
    if (!state.unit)
        return nullptr;
    const UnitState* record = Find(GetAIFactionIndex(*state.unit), state.groupIndex, state.indexInGroup);
    return record && record->unit == state.unit ? record : nullptr;
}

UnitState* AIWorldState::FindRecordOf(const UnitState& state)
{
    return const_cast<UnitState*>(std::as_const(*this).FindRecordOf(state));
}

} // namespace Skarvelans
