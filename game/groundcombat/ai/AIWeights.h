#pragma once

#include "engine/foundation/str.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>

class TiXmlElement;

namespace Skarvelans
{

class ICombatObject;
struct AIUnitProps;

// The weight of a table entry that a weights element leaves out; overlays pass over it.
inline constexpr double AIWeightUnset = -4242424242.0;

// The value maps of the battlefield, which also index the pathing weights. Size is the table's length and
// names no value.
enum class Pathing : int32_t
{
    Environment,
    Sight,
    Sound,
    AttackVector,
    Cover,
    EnemyLOS,
    AlliedLOS,
    Ambush,
    Trepidation,
    ShotPotential,
    EnemyInfluence,
    AlliedInfluence,
    ProbabilisticSearch,
    Goal,
    NearestEnemy,
    Total,
    DebugCoordinates,
    Size
};

// The tuning values of the value maps.
enum class PathingMechanics : int32_t
{
    EnemyInfluenceValue,
    EnemyInfluenceDecay,
    AlliedInfluenceValue,
    AlliedInfluenceDecay,
    FloorPreference,
    CoverBase,
    CoverAttack,
    CautiousDistance,
    LookAroundSpawn,
    DisableMoveAnimations,
    Size
};

// The sides of a battle by faction index. Unknown lies past Size: it has no entry in the faction table.
enum class Faction : int32_t
{
    Skarvelans,
    AlliedUnits,
    Civilians,
    Aliens,
    Size,
    Unknown
};

// How much the effects of an action count.
enum class Effect : int32_t
{
    PrimaryEffect,
    SideEffect,
    CharacterPreference,
    KeyPropPreference,
    EnemyShotPreference,
    AlliedShotPreference,
    Size
};

// The thresholds and chances of a unit's decisions.
enum class Decision : int32_t
{
    MinimumAccuracy,
    MinimumAccuracyGrenade,
    EngagementRange,
    TurnsBeforeKeyPropAttack,
    ChanceForKeyPropAggressor,
    ChanceForExpansionFromGoalTiles,
    Size
};

// How a target is chosen.
enum class Target : int32_t
{
    DamagePreference,
    KillPreference,
    RankPreference,
    Size
};

// How each kind of weapon damage counts.
enum class WeaponDamage : int32_t
{
    NormalDamage,
    StunDamage,
    EmpDamage,
    Size
};

// The part an AI unit plays in a battle. unknown is the role of a name the AI does not know.
enum class AIRole : int32_t
{
    defensive,
    command,
    passive,
    aggressive,
    guard,
    civilian,
    friendlyai,
    unknown,
    Size
};

template <typename E>
constexpr std::size_t AIEnumSize()
{
    return static_cast<std::size_t>(E::Size);
}

// The seven weight tables of an AI unit; an entry equal to AIWeightUnset is not given.
struct AIWeightTables
{
    std::array<double, AIEnumSize<Pathing>()> pathing;
    std::array<double, AIEnumSize<PathingMechanics>()> pathingMechanics;
    std::array<double, AIEnumSize<Faction>()> faction;
    std::array<double, AIEnumSize<Effect>()> effect;
    std::array<double, AIEnumSize<Decision>()> decision;
    std::array<double, AIEnumSize<Target>()> target;
    std::array<double, AIEnumSize<WeaponDamage>()> weaponDamage;

    // Every entry at the value.
    explicit AIWeightTables(double value = AIWeightUnset);

    // The given entries of other replace this record's.
    void OverlayTables(const AIWeightTables& other);

    // An entry by its enumeration value; 0 outside the table.
    double Get(Pathing index) const { return Entry(pathing, static_cast<int32_t>(index)); }
    double Get(PathingMechanics index) const { return Entry(pathingMechanics, static_cast<int32_t>(index)); }
    double Get(Faction index) const { return Entry(faction, static_cast<int32_t>(index)); }
    double Get(Effect index) const { return Entry(effect, static_cast<int32_t>(index)); }
    double Get(Decision index) const { return Entry(decision, static_cast<int32_t>(index)); }
    double Get(Target index) const { return Entry(target, static_cast<int32_t>(index)); }
    double Get(WeaponDamage index) const { return Entry(weaponDamage, static_cast<int32_t>(index)); }

    template <std::size_t N>
    static double Entry(const std::array<double, N>& table, int32_t index)
    {
        return index >= 0 && static_cast<std::size_t>(index) < N ? table[static_cast<std::size_t>(index)]
                                                                 : 0.0;
    }

    bool operator==(const AIWeightTables&) const = default;
};

// How an AI unit weighs the battlefield, the factions, its actions' effects, its decisions, targets and the
// kinds of damage, with the tables that replace them for units of a role. An override never holds
// overrides of its own.
struct AIWeights : AIWeightTables
{
    // Every entry unset, no overrides.
    AIWeights() = default;
    // Every entry at the value, no overrides.
    explicit AIWeights(double value) : AIWeightTables(value) {}

    // The given entries of other replace this record's; each override of other is laid over this record's
    // override of the role (made unset first when missing).
    void Overlay(const AIWeights& other);
    // The override of the role; null when there is none.
    const AIWeightTables* FindOverride(AIRole role) const;

    std::map<AIRole, AIWeightTables> overrides;

    bool operator==(const AIWeights&) const = default;
};

// --- Names of the enumerations: the attribute and element names of the weights grammar ---
// The value whose name equals the text (case counts); the enumeration's Size when none does.
Pathing PathingFromString(const char* text);
PathingMechanics PathingMechanicsFromString(const char* text);
Faction FactionFromString(const char* text);
Effect EffectFromString(const char* text);
Decision DecisionFromString(const char* text);
Target TargetFromString(const char* text);
WeaponDamage WeaponDamageFromString(const char* text);
AIRole AIRoleFromString(const char* text);
// The element name of each table.
const char* PathingTypeName();
const char* PathingMechanicsTypeName();
const char* FactionTypeName();
const char* EffectTypeName();
const char* DecisionTypeName();
const char* TargetTypeName();
const char* WeaponDamageTypeName();
// The name of a value map 0 to 17; "Did not find enum for: " and the number for any other.
KW50::str PathingToString(int32_t value);

// The role of a role name of unit descriptions, compared without case; AIRole::unknown for any other name.
AIRole ParseAIRole(const KW50::str& name);

// --- Reading and choosing weights ---
// A record with only what the weights element gives set; with overrides allowed, also the role overrides of
// its "ScriptOverrides" child. Unknown names and values that are no numbers leave a developer trace and are
// passed over.
AIWeights ReadWeights(const TiXmlElement& element, bool withOverrides);
// The record becomes every entry 0 with the pathing preset of the faction index.
void SetDefaultWeights(AIWeights& weights, int32_t factionIndex);
// The weights a unit of the faction index and role acts with: the faction preset, replaced for a non-player
// faction by the props' weights (when the unit has props) and their override of the role.
AIWeights BuildUnitWeights(int32_t factionIndex, const AIUnitProps* props, AIRole role);
// How much a target's faction matters: the props' faction weight for an AI character that has props, else
// the influence factor of the target's faction.
double GetCharacterPreference(const AIUnitProps* props, int32_t targetFactionIndex);
// 0.4 for allied units, 0.2 for civilians, 1 for every other faction index.
double FactionInfluenceFactor(int32_t factionIndex);

// The same for units of the running battle, their props, roles and factions taken from the AI side.
// 0 for a unit that is not an AI character; else 1 for role friendlyai, 2 for civilian, 3 for any other.
int32_t GetAIFactionIndex(const ICombatObject& unit);
// The props of an AI character of the running battle; null for any other unit or one without props.
const AIUnitProps* GetAICharacterProps(const ICombatObject& unit);
AIWeights BuildUnitWeights(const ICombatObject& unit);
double GetCharacterPreference(const ICombatObject& unit, const ICombatObject& target);

} // namespace Skarvelans
