#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>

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
struct AIFact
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
};

// The facts each side of a battle has learnt, newest last, with the AI's turn counter and each side's turn
// stamp. Sides are the faction indices: 0 the player's, 1 the friendly soldiers, 2 the civilians, 3 the
// aliens.
class AIKnowledgeSystem
{
public:
    static constexpr int32_t kFactionCount = 4;
    static constexpr int32_t kFactSighting = 1;
    static constexpr int32_t kFactAbilityUse = 2;
    static constexpr int32_t kFactAttackRequest = 4;
    static constexpr int32_t kFactUnitFall = 8;
    static constexpr int32_t kAbilityMindControl = 16;
    // The lifetimes of an ability-use fact (a mind control lasts longer) and of a fall.
    static constexpr int32_t kAbilityLifetime = 1;
    static constexpr int32_t kMindControlLifetime = 3;
    static constexpr int32_t kUnitFallLifetime = 5;

    AIKnowledgeSystem() = default;
    AIKnowledgeSystem(const AIKnowledgeSystem&) = delete;
    AIKnowledgeSystem& operator=(const AIKnowledgeSystem&) = delete;
    virtual ~AIKnowledgeSystem() = default;

    // The faction index of a unit: 0 for a unit that is no AI character, else by its AI role.
    static int32_t FactionOf(const ICombatObject& unit);

    // Records what the unit perceives now; nothing for a unit that is down.
    virtual void UpdatePerception(ICombatObject& unit);
    // Notes that the unit used an ability (a bit of the ability codes, 128 a teleport) in its faction's
    // facts; a fact of the same unit sharing an ability bit is refreshed instead.
    virtual void RecordAbilityUse(ICombatObject& unit, int32_t ability);
    // Notes that the unit fell in its faction's facts, refreshing an earlier note.
    void RecordUnitFall(ICombatObject& unit);
    // Every fact about the unit goes, in every faction: those it wrote or is the subject of, and those
    // naming it as the unit seen, the target or the further unit. The roster calls it before deleting it.
    void ForgetUnit(const ICombatObject* unit);
    // The alien side's turn begins: the turn counter grows by one.
    void BeginTurn() { ++turnCounter; }

    // The AI's turn number, -1 before the first alien turn.
    int32_t turnCounter = -1;
    // Per faction, the turn counter at the faction's last turn start; -1 before it.
    std::array<int32_t, kFactionCount> factionStamps{-1, -1, -1, -1};
    // Per faction, the facts it knows, newest last.
    std::array<std::list<AIFact>, kFactionCount> facts;

private:
    // The fact of the kind about the unit (its first field) in the faction's list that the test accepts,
    // or null.
    template <class Test>
    AIFact* FindFact(int32_t faction, int32_t kind, const ICombatObject* unit, Test test);
};

} // namespace Skarvelans
