#pragma once

#include "engine/foundation/str.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace Skarvelans
{

class CTileSprite;
class ICombatObject;

// One fact a side of a battle knows. The payload fields used depend on the kind:
// - kFactSighting: first the observer, second the unit seen (or seenProp, a key prop's sprite, with
//   isKeyProp set), level and tile where it was seen, flag (visible when seen);
// - kFactAbilityUse: first the unit, second a further unit field (cleared when refreshed), value the ability
//   bits;
// - kFactAttackRequest: first the requester, second the target, third a further unit, value the flags;
// - kFactUnitFall: first the unit that fell, flag.
struct AIFactEntry
{
    int32_t kind = 0;
    // The faction's turn stamp when the fact was written or last refreshed.
    int32_t stamp = 0;
    // Turns the fact outlives its stamp.
    int32_t lifetime = 0;
    ICombatObject* first = nullptr;
    ICombatObject* second = nullptr;
    ICombatObject* third = nullptr;
    std::shared_ptr<CTileSprite> seenProp;
    int32_t level = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t value = 0;
    uint8_t isKeyProp = 0;
    uint8_t flag = 0;

    // Whether the fact concerns the unit: the unit seen (not for a key-prop sighting), the further unit of
    // an ability use, the target or further unit of an attack request. False for other kinds.
    bool MatchesField(const ICombatObject* unit) const;
    // Whether the fact is a sighting of the key prop.
    bool MatchesField(const CTileSprite* prop) const;
};

// A working list of a side's facts for one query: the entries are the side's own, so refreshing an entry
// found here refreshes the side's fact. The Keep filters drop what does not pass and then sort by stamp,
// keeping the order of equal stamps.
class AIFactList
{
public:
    // Entries whose kind shares a bit with the mask.
    void KeepKind(int32_t mask);
    // Entries for which MatchesField is true.
    void KeepMatching(const ICombatObject* unit);
    void KeepMatching(const CTileSprite* prop);
    // Sightings of a key prop or with the flag; every other entry goes.
    void KeepWithFlag(uint8_t flag);
    // Sightings, ability uses and attack requests that the unit wrote (their first field); every other
    // entry goes.
    void KeepSubject(const ICombatObject* unit);
    // Entries of the stamp.
    void KeepStamp(int32_t stamp);
    // Ascending stamp, equal stamps in their order.
    void SortByStamp();
    // Without sorting: drops the entries the test accepts; keeps the entries of the age (current stamp minus
    // the entry's stamp).
    template <class Test>
    void RemoveIf(Test test);
    void KeepAge(int32_t currentStamp, int32_t age);

    std::vector<AIFactEntry*> entries;
};

template <class Test>
void AIFactList::RemoveIf(Test test)
{
    std::erase_if(entries, [&test](const AIFactEntry* entry) { return test(*entry); });
}

// The facts each side of a battle has learnt, newest last, with the AI's turn counter and each side's turn
// stamp. Sides are the faction indices: 0 the player's, 1 the friendly soldiers, 2 the civilians, 3 the
// aliens. The lists have no limit of their own: facts leave them when they expire at their side's turn
// start and when their unit leaves the battle.
class AIKnowledgeSystem
{
public:
    static constexpr int32_t kFactionCount = 4;
    static constexpr int32_t kFactSighting = 1;
    static constexpr int32_t kFactAbilityUse = 2;
    static constexpr int32_t kFactAttackRequest = 4;
    static constexpr int32_t kFactUnitFall = 8;
    static constexpr int32_t kAbilityMindControl = 16;
    // The lifetimes of an ability-use fact (a mind control lasts longer), of a fall, and of sightings and
    // attack requests.
    static constexpr int32_t kAbilityLifetime = 1;
    static constexpr int32_t kMindControlLifetime = 3;
    static constexpr int32_t kUnitFallLifetime = 5;
    static constexpr int32_t kSightingLifetime = 6;
    static constexpr int32_t kAttackRequestLifetime = 6;
    // The flags of an attack request written by a hit.
    static constexpr int32_t kAttackRequestFlags = 4;
    // The faction filter of CollectKnownTargets that takes every faction.
    static constexpr int32_t kAnyFaction = 5;

    AIKnowledgeSystem() = default;
    AIKnowledgeSystem(const AIKnowledgeSystem&) = delete;
    AIKnowledgeSystem& operator=(const AIKnowledgeSystem&) = delete;
    virtual ~AIKnowledgeSystem() = default;

    // The faction index of a unit: 0 for a unit that is no AI character, else by its AI role.
    static int32_t FactionOf(const ICombatObject& unit);

    // --- Writers ---
    // Records what the unit perceives now: the enemies within its sight range (visible when the line to
    // them is clear) and, in the defence of a base, the intact key props within it. Nothing for a unit
    // that is down or off the battle.
    virtual void UpdatePerception(ICombatObject& unit);
    // The observer's side saw the unit at the level and tile, with the flag (visible). A sighting of the
    // same unit with the same flag is refreshed (the oldest one: stamp, observer and place) instead.
    void AddSighting(ICombatObject& observer, ICombatObject* seen, int32_t level, uint8_t flag, int32_t x,
                     int32_t y);
    // The requester asks its side to attack the target; a request of the same requester about the same
    // target is refreshed. A missing target leaves a developer trace and is recorded all the same.
    void factRequest(ICombatObject& requester, ICombatObject* target);
    // The unit's side saw the key prop at the level and tile; an earlier sighting of it is refreshed.
    void RecordKeyPropSighting(ICombatObject& unit, const std::shared_ptr<CTileSprite>& prop, int32_t level,
                               int32_t x, int32_t y);
    // Notes that the unit used an ability (a bit of the ability codes, 128 a teleport) in its faction's
    // facts; a fact of the same unit sharing an ability bit is refreshed instead.
    virtual void RecordAbilityUse(ICombatObject& unit, int32_t ability);
    // Notes that the unit fell in its faction's facts, refreshing an earlier note.
    void RecordUnitFall(ICombatObject& unit);
    // Every fact about the unit goes, in every faction: those it wrote or is the subject of, and those
    // naming it as the unit seen, the target or the further unit. The roster calls it before deleting it.
    void ForgetUnit(const ICombatObject* unit);

    // --- Turns ---
    // The alien side's turn begins: the turn counter grows by one.
    void BeginTurn() { ++turnCounter; }
    // A side's turn begins: its stamp becomes the turn counter, then its expired facts go.
    void StartFactionTurn(int32_t faction);
    // Drops the side's facts whose stamp plus lifetime is below the turn counter.
    void ExpireFacts(int32_t faction);

    // --- Queries ---
    // A working copy of the side's list (the same entries in the same order); empty outside 0..3.
    AIFactList CopyFactList(int32_t faction);
    // Whether the unit's side holds an ability-use fact of the unit sharing a bit with the ability bits.
    bool HasUsedAbility(const ICombatObject& unit, int32_t abilities);
    // The sightings of the unit's side made in its current turn; only flagged ones (visible, or key props)
    // when flagged is set; only those the unit made when byUnit is set.
    AIFactList QueryCurrentSightings(const ICombatObject& unit, bool flagged, bool byUnit);
    // The sightings of QueryCurrentSightings (less those the exclude test accepts, when given) of key props
    // (only with includeKeyProps, whatever factionFilter) and of enemies of the unit's side still standing;
    // those of units of another faction than factionFilter are left out unless it is kAnyFaction. result is
    // cleared first.
    using tFactTest = bool (*)(const AIFactEntry& entry);
    void CollectKnownTargets(tFactTest exclude, const ICombatObject& unit, std::vector<AIFactEntry*>& result,
                             bool includeKeyProps, bool flagged, bool byUnit, int32_t factionFilter);

    // The ability of the code's name; "Did not find enum for: " and the number for any other value.
    static KW50::str GetAbilityName(int32_t ability);
    // Keeps of a query list the ability uses whose ability bits, the falls whose flag and the attack
    // requests whose flags share a bit with the mask; every other entry goes.
    static void KeepByMask(AIFactList& list, int32_t mask);

    // The AI's turn number, -1 before the first alien turn.
    int32_t turnCounter = -1;
    // Per faction, the turn counter at the faction's last turn start; -1 before it.
    std::array<int32_t, kFactionCount> factionStamps{-1, -1, -1, -1};
    // Per faction, the facts it knows, newest last.
    std::array<std::list<AIFactEntry>, kFactionCount> facts;

private:
    // The fact of the kind about the unit (its first field) in the faction's list that the test accepts,
    // or null.
    template <class Test>
    AIFactEntry* FindFact(int32_t faction, int32_t kind, const ICombatObject* unit, Test test);
    // Appends a fact of the kind, the faction's stamp and the lifetime to the faction's list.
    AIFactEntry& AppendFact(int32_t faction, int32_t kind, int32_t lifetime);
};

} // namespace Skarvelans
