/*
 * Keeps one list of facts per faction: sightings, ability uses, attack requests and unit falls.
 * Recording first looks for a matching fact and refreshes its stamp, and appends a new one only
 * when none is found. Stamps come from the faction's last turn start, so StartFactionTurn has to
 * run before that turn's facts are recorded; it also drops the expired ones. Queries narrow an
 * AIFactList of pointers into the store, which leaves the store whole but lets a caller change the
 * facts through them. The goal and trepidation functions read the aliens' list directly.
 */
#include "game/groundcombat/ai/AIKnowledgeSystem.h"

#include "engine/foundation/Log.h"
#include "game/groundcombat/ai/AIFaction.h"
#include "game/groundcombat/ai/AIUtility.h"
#include "game/groundcombat/ai/AIWeights.h"
#include "game/groundcombat/ai/CAICharacter.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/GetTilesetName.h"
#include "game/groundcombat/map/CTileSprite.h"

#include <algorithm>
#include <cmath>

namespace Skarvelans
{

namespace
{
constexpr const char* kNoTargetTrace = "AI/AIKnowledgeSystem::factRequest() NO TARGET SET FOR ATTACK REQUEST \n";
constexpr const char* kUnknownAbilityText = "Did not find enum for: ";
// UpdatePerception gives a sighting this flag when the sight line is clear and 0 when the enemy is
// merely in range. Key prop sightings and falls are recorded with it throughout.
constexpr uint8_t kFactFlagSet = 1;

struct tAbilityName
{
    int32_t code;
    const char* name;
};
// The codes are mostly single bits, but Size is 9, which shares bits with Fear (1) and Paralyse
// (8), so a name has to be looked up by the whole code.
constexpr tAbilityName kAbilityNames[] = {
    {1, "Fear"},          {2, "Hallucination"}, {4, "LocateEnemies"}, {8, "Paralyse"}, {16, "MindControl"},
    {32, "Dread"},        {64, "Bezerk"},       {128, "Teleport"},    {256, "Grenade"}, {9, "Size"},
};

// Holds falls back from KeepSubject, although a fall names its unit in first as well.
bool IsSightingAbilityOrRequest(const AIFactEntry& fact)
{
    return fact.kind == AIKnowledgeSystem::kFactSighting || fact.kind == AIKnowledgeSystem::kFactAbilityUse ||
           fact.kind == AIKnowledgeSystem::kFactAttackRequest;
}

bool IsFaction(int32_t faction)
{
    return faction >= 0 && faction < AIKnowledgeSystem::kFactionCount;
}

// Measures on the tile plane only; a difference in level adds nothing to the distance.
double SightTileDistance(const KW50::TPoint& from, const KW50::TPoint& to)
{
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    return std::sqrt(dx * dx + dy * dy);
}
} // namespace

// --- Entries and working lists ---

bool AIFactEntry::MatchesField(const ICombatObject* unit) const
{
    switch (kind)
    {
    case AIKnowledgeSystem::kFactSighting:
        // A key prop's sighting holds its prop in seenProp and leaves second unused, so it must
        // not be compared with a unit.
        return !isKeyProp && second == unit;
    case AIKnowledgeSystem::kFactAbilityUse:
        return second == unit;
    case AIKnowledgeSystem::kFactAttackRequest:
        // An empty further unit names nobody: a request without target must not match every request.
        return second == unit || (unit && third == unit);
    default:
        return false;
    }
}

bool AIFactEntry::MatchesField(const CTileSprite* prop) const
{
    return kind == AIKnowledgeSystem::kFactSighting && isKeyProp && seenProp.get() == prop;
}

// Puts the oldest fact in front. The sort is stable, so facts of one stamp keep the order they
// had, and entries.front() in the recording methods is a predictable choice.
void AIFactList::SortByStamp()
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const AIFactEntry* a, const AIFactEntry* b) { return a->stamp < b->stamp; });
}

void AIFactList::KeepKind(int32_t mask)
{
    // An entry stays if its kind shares a bit with the mask, so one call can keep several kinds.
    RemoveIf([mask](const AIFactEntry& entry) { return (entry.kind & mask) == 0; });
    SortByStamp();
}

void AIFactList::KeepMatching(const ICombatObject* unit)
{
    RemoveIf([unit](const AIFactEntry& entry) { return !entry.MatchesField(unit); });
    SortByStamp();
}

void AIFactList::KeepMatching(const CTileSprite* prop)
{
    RemoveIf([prop](const AIFactEntry& entry) { return !entry.MatchesField(prop); });
    SortByStamp();
}

void AIFactList::KeepWithFlag(uint8_t flag)
{
    // Drops everything that is no sighting. Key props pass whatever their flag, so a caller that
    // cares about a prop's flag has to test it separately, as RecordKeyPropSighting does.
    RemoveIf([flag](const AIFactEntry& entry)
             { return entry.kind != AIKnowledgeSystem::kFactSighting || !(entry.isKeyProp || entry.flag == flag); });
    SortByStamp();
}

void AIFactList::KeepSubject(const ICombatObject* unit)
{
    RemoveIf([unit](const AIFactEntry& entry) { return !IsSightingAbilityOrRequest(entry) || entry.first != unit; });
    SortByStamp();
}

void AIFactList::KeepStamp(int32_t stamp)
{
    RemoveIf([stamp](const AIFactEntry& entry) { return entry.stamp != stamp; });
    SortByStamp();
}

// Keeps facts exactly this old, not up to this age: with current stamp 12 and age 2 only stamp 10
// stays. The survivors share one stamp, so there is nothing to sort.
void AIFactList::KeepAge(int32_t currentStamp, int32_t age)
{
    RemoveIf([currentStamp, age](const AIFactEntry& entry) { return currentStamp - entry.stamp != age; });
}

// --- The store ---

int32_t AIKnowledgeSystem::FactionOf(const ICombatObject& unit)
{
    return GetAIFactionIndex(unit);
}

// Returns the first match in list order, or null. The pointer leads into the store itself and
// holds until that fact is removed. The faction is used as an index unchecked, so it must be
// valid.
template <class Test>
AIFactEntry* AIKnowledgeSystem::FindFact(int32_t faction, int32_t kind, const ICombatObject* unit, Test test)
{
    for (AIFactEntry& fact : facts[static_cast<size_t>(faction)])
    {
        if (fact.kind == kind && fact.first == unit && test(fact))
            return &fact;
    }
    return nullptr;
}

AIFactEntry& AIKnowledgeSystem::AppendFact(int32_t faction, int32_t kind, int32_t lifetime)
{
    AIFactEntry& fact = facts[static_cast<size_t>(faction)].emplace_back();
    fact.kind = kind;
    // The stamp is the faction's own and not turnCounter, so facts recorded between two of its
    // turn starts all count as the same turn.
    fact.stamp = factionStamps[static_cast<size_t>(faction)];
    fact.lifetime = lifetime;
    return fact;
}

void AIKnowledgeSystem::UpdatePerception(ICombatObject& unit)
{
    const CCombatWindow* window = unit.combatWindow;
    // Both grids are dereferenced for the sight line below, so a unit without them perceives
    // nothing, just like one that is down.
    if (unit.IsDown() || !window || !window->movementGrid || !window->visionGrid)
        return;
    const int32_t faction = FactionOf(unit);
    const int32_t range = unit.GetSightRange();
    for (ICombatObject* enemy : AIFaction::GetEnemies(faction))
    {
        // The range itself is already too far. With range 5, an enemy 3 and 4 tiles off is at
        // distance 5 and skipped, while one 4 and 2 tiles off is at 4.47, floored to 4, and
        // recorded.
        if (static_cast<int32_t>(std::floor(SightTileDistance(unit.tile, enemy->tile))) >= range)
            continue;
        const bool visible = SightLineClear(*window->movementGrid, *window->visionGrid, unit.level, unit.tile,
                                            enemy->tile);
        // An enemy in range behind cover is recorded too, with flag 0; queries that want only
        // clear sightings ask for the flag.
        AddSighting(unit, enemy, enemy->level, visible ? kFactFlagSet : 0, enemy->tile.x, enemy->tile.y);
    }
    // Key props are noticed only in a base defence, and without a sight line test: range and
    // remaining hit points decide.
    if (window->tilesetIndex != kTilesetPlayerBase)
        return;
    for (const std::shared_ptr<CTileSprite>& prop : window->keyPropSprites)
    {
        if (prop && prop->hitPoints > 0 && SightTileDistance(unit.tile, prop->tile) < range)
            RecordKeyPropSighting(unit, prop, prop->level, prop->tile.x, prop->tile.y);
    }
}

void AIKnowledgeSystem::AddSighting(ICombatObject& observer, ICombatObject* seen, int32_t level, uint8_t flag,
                                    int32_t x, int32_t y)
{
    const int32_t faction = FactionOf(observer);
    AIFactList known = CopyFactList(faction);
    known.KeepKind(kFactSighting);
    known.KeepMatching(seen);
    // The flag is part of the match, so a faction can hold two facts about one enemy, one clear
    // and one not, each refreshed on its own.
    known.KeepWithFlag(flag);
    if (!known.entries.empty())
    {
        AIFactEntry& fact = *known.entries.front();
        fact.stamp = factionStamps[static_cast<size_t>(faction)];
        // The latest observer replaces the earlier one. If A and then B report the same enemy with
        // the same flag, the fact belongs to B.
        fact.first = &observer;
        fact.x = x;
        fact.y = y;
        fact.level = level;
        return;
    }
    AIFactEntry& fact = AppendFact(faction, kFactSighting, kSightingLifetime);
    fact.first = &observer;
    fact.second = seen;
    fact.x = x;
    fact.y = y;
    fact.level = level;
    fact.flag = flag;
}

void AIKnowledgeSystem::factRequest(ICombatObject& requester, ICombatObject* target)
{
    const int32_t faction = FactionOf(requester);
    AIFactList known = CopyFactList(faction);
    known.KeepKind(kFactAttackRequest);
    known.KeepSubject(&requester);
    // Requests are told apart by target: a new target adds a fact beside the requester's older
    // ones. Without a target, only an earlier request without one matches.
    known.KeepMatching(target);
    if (!target)
        KW50::LogTrace(kNoTargetTrace);
    if (!known.entries.empty())
    {
        AIFactEntry& fact = *known.entries.front();
        fact.stamp = factionStamps[static_cast<size_t>(faction)];
        // The match may have come through third, so the target is written to second here to make
        // it the main one.
        fact.second = target;
        return;
    }
    AIFactEntry& fact = AppendFact(faction, kFactAttackRequest, kAttackRequestLifetime);
    fact.first = &requester;
    fact.second = target;
    fact.value = kAttackRequestFlags;
}

void AIKnowledgeSystem::RecordKeyPropSighting(ICombatObject& unit, const std::shared_ptr<CTileSprite>& prop,
                                              int32_t level, int32_t x, int32_t y)
{
    const int32_t faction = FactionOf(unit);
    AIFactList known = CopyFactList(faction);
    known.KeepKind(kFactSighting);
    known.KeepMatching(prop.get());
    // KeepWithFlag lets key props through with any flag, hence the direct test.
    known.RemoveIf([](const AIFactEntry& entry) { return entry.flag != kFactFlagSet; });
    if (!known.entries.empty())
    {
        AIFactEntry& fact = *known.entries.front();
        fact.stamp = factionStamps[static_cast<size_t>(faction)];
        fact.first = &unit;
        fact.level = level;
        fact.x = x;
        fact.y = y;
        return;
    }
    AIFactEntry& fact = AppendFact(faction, kFactSighting, kSightingLifetime);
    fact.first = &unit;
    fact.seenProp = prop;
    fact.x = x;
    fact.y = y;
    fact.level = level;
    fact.isKeyProp = 1;
    fact.flag = kFactFlagSet;
}

void AIKnowledgeSystem::RecordAbilityUse(ICombatObject& unit, int32_t ability)
{
    const int32_t faction = FactionOf(unit);
    // One shared bit is enough to count as the same ability. The refresh leaves the stored value
    // and lifetime as they were first recorded.
    if (AIFactEntry* known = FindFact(faction, kFactAbilityUse, &unit,
                                      [ability](const AIFactEntry& fact) { return (fact.value & ability) != 0; }))
    {
        known->stamp = factionStamps[static_cast<size_t>(faction)];
        known->second = nullptr;
        return;
    }
    int32_t lifetime = kAbilityLifetime;
    // Mind control has a lifetime of its own, except for a Hierarch, whose use lasts as long as
    // other abilities. The code must equal mind control exactly; a combination of bits gets the
    // ordinary lifetime.
    if (ability == kAbilityMindControl && !(unit.GetTypeName() == KW50::str(CAICharacter::kRaceHierarch)))
        lifetime = kMindControlLifetime;
    AIFactEntry& fact = AppendFact(faction, kFactAbilityUse, lifetime);
    fact.first = &unit;
    fact.value = ability;
}

// Files the fall under the fallen unit's own faction, once per unit; a further fall only renews
// the stamp. AITrepidationFunction spreads fear from these facts and requires the flag.
void AIKnowledgeSystem::RecordUnitFall(ICombatObject& unit)
{
    const int32_t faction = FactionOf(unit);
    if (AIFactEntry* known = FindFact(faction, kFactUnitFall, &unit, [](const AIFactEntry&) { return true; }))
    {
        known->stamp = factionStamps[static_cast<size_t>(faction)];
        known->flag = kFactFlagSet;
        return;
    }
    AIFactEntry& fact = AppendFact(faction, kFactUnitFall, kUnitFallLifetime);
    fact.first = &unit;
    fact.flag = kFactFlagSet;
}

void AIKnowledgeSystem::ForgetUnit(const ICombatObject* unit)
{
    for (std::list<AIFactEntry>& list : facts)
    {
        // Every kind names its writer or subject first; a fall is forgotten with its unit as well, so that
        // no fact keeps the address of a deleted unit.
        list.remove_if([unit](const AIFactEntry& fact) { return fact.first == unit; });
        // The unit may also be the one seen or targeted in other units' facts, on any side's list.
        list.remove_if([unit](const AIFactEntry& fact) { return fact.MatchesField(unit); });
    }
}

void AIKnowledgeSystem::StartFactionTurn(int32_t faction)
{
    if (!IsFaction(faction))
        return;
    factionStamps[static_cast<size_t>(faction)] = turnCounter;
    ExpireFacts(faction);
}

void AIKnowledgeSystem::ExpireFacts(int32_t faction)
{
    if (!IsFaction(faction))
        return;
    // A fact survives the turn in which its lifetime runs out: stamp 10 with lifetime 2 is still
    // there at turn 12 and goes at 13.
    facts[static_cast<size_t>(faction)].remove_if([this](const AIFactEntry& fact)
                                                  { return fact.stamp + fact.lifetime < turnCounter; });
}

// Copies pointers, not facts. The list must not be used past a call that removes facts, such as
// ExpireFacts or ForgetUnit. An invalid faction gives an empty list.
AIFactList AIKnowledgeSystem::CopyFactList(int32_t faction)
{
    AIFactList copy;
    if (!IsFaction(faction))
        return copy;
    for (AIFactEntry& fact : facts[static_cast<size_t>(faction)])
        copy.entries.push_back(&fact);
    return copy;
}

bool AIKnowledgeSystem::HasUsedAbility(const ICombatObject& unit, int32_t abilities)
{
    const int32_t faction = FactionOf(unit);
    return FindFact(faction, kFactAbilityUse, &unit,
                    [abilities](const AIFactEntry& fact) { return (fact.value & abilities) != 0; }) != nullptr;
}

AIFactList AIKnowledgeSystem::QueryCurrentSightings(const ICombatObject& unit, bool flagged, bool byUnit)
{
    const int32_t faction = FactionOf(unit);
    AIFactList sightings = CopyFactList(faction);
    sightings.KeepKind(kFactSighting);
    // Only sightings made or refreshed since the faction's last turn start count as current.
    sightings.KeepStamp(factionStamps[static_cast<size_t>(faction)]);
    if (flagged)
        sightings.KeepWithFlag(kFactFlagSet);
    if (byUnit)
        sightings.KeepSubject(&unit);
    return sightings;
}

// Fills result with pointers into the store, after clearing it. Without flagged, an enemy that has
// both a clear and a blocked sighting this turn appears twice.
void AIKnowledgeSystem::CollectKnownTargets(tFactTest exclude, const ICombatObject& unit,
                                            std::vector<AIFactEntry*>& result, bool includeKeyProps, bool flagged,
                                            bool byUnit, int32_t factionFilter)
{
    result.clear();
    const int32_t faction = FactionOf(unit);
    AIFactList sightings = QueryCurrentSightings(unit, flagged, byUnit);
    if (exclude)
        sightings.RemoveIf(exclude);
    for (AIFactEntry* entry : sightings.entries)
    {
        if (entry->isKeyProp && !includeKeyProps)
            continue;
        // The faction filter below dereferences second, which relies on this test having dropped
        // unit sightings without a unit.
        const bool taken =
            entry->isKeyProp || (entry->second && IsEnemyOfFaction(*entry->second, faction) && !entry->second->IsDown());
        if (!taken)
            continue;
        // A key prop belongs to no side, so the faction filter does not hold it back.
        if (entry->isKeyProp || factionFilter == kAnyFaction || factionFilter == FactionOf(*entry->second))
            result.push_back(entry);
    }
}

// Matches one whole code, not bits: 2 gives Hallucination, but 3 gives the fallback text followed
// by 3.
KW50::str AIKnowledgeSystem::GetAbilityName(int32_t ability)
{
    for (const tAbilityName& entry : kAbilityNames)
    {
        if (entry.code == ability)
            return KW50::str(entry.name);
    }
    return KW50::str(kUnknownAbilityText) + KW50::str(std::to_string(ability).c_str());
}

void AIKnowledgeSystem::KeepByMask(AIFactList& list, int32_t mask)
{
    list.RemoveIf(
        [mask](const AIFactEntry& entry)
        {
            // The mask means something different for each kind: ability uses and requests are
            // tested by their value, falls by their flag. True removes the entry, so sightings go
            // whatever the mask.
            switch (entry.kind)
            {
            case kFactAbilityUse:
            case kFactAttackRequest:
                return (entry.value & mask) == 0;
            case kFactUnitFall:
                return (entry.flag & mask) == 0;
            default:
                return true;
            }
        });
}

} // namespace Skarvelans
