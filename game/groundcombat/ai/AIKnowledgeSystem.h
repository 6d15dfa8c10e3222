#pragma once

#include <cstdint>

namespace Skarvelans
{

class ICombatObject;

// The facts each side of a battle has learnt about the others. So far the update after a unit's field of
// view.
class AIKnowledgeSystem
{
public:
    AIKnowledgeSystem() = default;
    AIKnowledgeSystem(const AIKnowledgeSystem&) = delete;
    AIKnowledgeSystem& operator=(const AIKnowledgeSystem&) = delete;
    virtual ~AIKnowledgeSystem() = default;

    // Records what the unit perceives now; nothing for a unit that is down.
    virtual void UpdatePerception(ICombatObject& unit) = 0;
    // Notes that the unit used an ability (a bit of the ability codes, 128 a teleport) in its faction's facts.
    virtual void RecordAbilityUse(ICombatObject& unit, int32_t ability) = 0;
};

} // namespace Skarvelans
