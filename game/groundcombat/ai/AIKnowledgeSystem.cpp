#include "game/groundcombat/ai/AIKnowledgeSystem.h"

#include "game/groundcombat/ai/CAICharacter.h"
#include "game/groundcombat/ai/CAIControl.h"

namespace Skarvelans
{

namespace
{
constexpr const char* kKnowledgeCommanderRace = "Hierarch";

// Every kind names its writer or subject first; a fall is forgotten with its unit as well, so that no
// fact keeps the address of a deleted unit.
bool IsForgottenSubject(const AIFact& fact, const ICombatObject* unit)
{
    return fact.first == unit;
}

// Whether the fact names the unit as the one seen, the further unit of an ability use, or the target or
// further unit of an attack request.
bool NamesUnit(const AIFact& fact, const ICombatObject* unit)
{
    switch (fact.kind)
    {
    case AIKnowledgeSystem::kFactSighting:
        return !fact.isKeyProp && fact.second == unit;
    case AIKnowledgeSystem::kFactAbilityUse:
        return fact.second == unit;
    case AIKnowledgeSystem::kFactAttackRequest:
        return fact.second == unit || fact.third == unit;
    default:
        return false;
    }
}
} // namespace

int32_t AIKnowledgeSystem::FactionOf(const ICombatObject& unit)
{
    if (!dynamic_cast<const CAICharacter*>(&unit))
        return 0;
    const CAIControl* side = CAIControl::GetInstance();
    const int32_t role = side ? side->GetAIRole(unit) : CAIControl::kRoleOther;
    if (role == CAIControl::kRoleFriendly)
        return 1;
    if (role == CAIControl::kRoleCivilian)
        return 2;
    return 3;
}

void AIKnowledgeSystem::UpdatePerception(ICombatObject& /*unit*/) {}

template <class Test>
AIFact* AIKnowledgeSystem::FindFact(int32_t faction, int32_t kind, const ICombatObject* unit, Test test)
{
    for (AIFact& fact : facts[static_cast<size_t>(faction)])
    {
        if (fact.kind == kind && fact.first == unit && test(fact))
            return &fact;
    }
    return nullptr;
}

void AIKnowledgeSystem::RecordAbilityUse(ICombatObject& unit, int32_t ability)
{
    const int32_t faction = FactionOf(unit);
    const int32_t stamp = factionStamps[static_cast<size_t>(faction)];
    if (AIFact* known =
            FindFact(faction, kFactAbilityUse, &unit, [ability](const AIFact& fact) { return (fact.value & ability) != 0; }))
    {
        known->stamp = stamp;
        known->second = nullptr;
        return;
    }
    AIFact fact;
    fact.kind = kFactAbilityUse;
    fact.stamp = stamp;
    fact.first = &unit;
    fact.value = ability;
    fact.lifetime = kAbilityLifetime;
    if (ability == kAbilityMindControl && !(unit.GetTypeName() == KW50::str(kKnowledgeCommanderRace)))
        fact.lifetime = kMindControlLifetime;
    facts[static_cast<size_t>(faction)].push_back(fact);
}

void AIKnowledgeSystem::RecordUnitFall(ICombatObject& unit)
{
    const int32_t faction = FactionOf(unit);
    const int32_t stamp = factionStamps[static_cast<size_t>(faction)];
    if (AIFact* known = FindFact(faction, kFactUnitFall, &unit, [](const AIFact&) { return true; }))
    {
        known->stamp = stamp;
        known->flag = 1;
        return;
    }
    AIFact fact;
    fact.kind = kFactUnitFall;
    fact.stamp = stamp;
    fact.lifetime = kUnitFallLifetime;
    fact.first = &unit;
    fact.flag = 1;
    facts[static_cast<size_t>(faction)].push_back(fact);
}

void AIKnowledgeSystem::ForgetUnit(const ICombatObject* unit)
{
    for (std::list<AIFact>& list : facts)
    {
        list.remove_if([unit](const AIFact& fact) { return IsForgottenSubject(fact, unit); });
        list.remove_if([unit](const AIFact& fact) { return NamesUnit(fact, unit); });
    }
}

} // namespace Skarvelans
