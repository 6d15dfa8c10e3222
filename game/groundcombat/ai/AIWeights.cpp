/*
 * Turns weights elements into numeric tables and combines them into the weights a unit acts with.
 * ReadWeights leaves a marker, AIWeightUnset, in entries the element does not give, while
 * SetDefaultWeights fills every entry from a preset by side. BuildUnitWeights starts from that
 * preset, lays the props' weights over it and then the override for the role, so later layers win
 * and the marker keeps gaps from erasing lower ones. The overloads taking combat objects get role
 * and props from the CAIControl instance and pass them on.
 */
#include "game/groundcombat/ai/AIWeights.h"

#include "engine/foundation/FormatString.h"
#include "engine/foundation/Log.h"
#include "game/campaign/DataText.h"
#include "game/groundcombat/ai/AIProps.h"
#include "game/groundcombat/ai/CAICharacter.h"
#include "game/groundcombat/ai/CAIControl.h"

#include <tinyxml.h>

#include <cctype>
#include <charconv>
#include <iterator>
#include <cstring>

namespace Skarvelans
{

namespace
{
// The position in the array is the enumeration value, so EnemyLOS at index 5 sets weight 5. The
// last two names contain spaces, which an XML attribute name cannot, so no weights element can
// address them.
constexpr const char* kPathingNames[] = {
    "Environment",
    "Sight",
    "Sound",
    "AttackVector",
    "Cover",
    "EnemyLOS",
    "AlliedLOS",
    "Ambush",
    "Trepidation",
    "ShotPotential",
    "EnemyInfluence",
    "AlliedInfluence",
    "ProbabilisticSearch",
    "Goal",
    "NearestEnemy",
    "Total",
    "(DEBUG) Coordinates",
    "Size / WeightedSum",
};
constexpr const char* kPathingMechanicsNames[] = {
    "EnemyInfluenceValue",
    "EnemyInfluenceDecay",
    "AlliedInfluenceValue",
    "AlliedInfluenceDecay",
    "FloorPreference",
    "CoverBase",
    "CoverAttack",
    "CautiousDistance",
    "LookAroundSpawn",
    "DisableMoveAnimations",
    "Size",
};
constexpr const char* kFactionNames[] = {
    "Skarvelans", "AlliedUnits", "Civilians", "Aliens", "Size/End", "Unknown (Error)",
};
constexpr const char* kEffectNames[] = {
    "PrimaryEffect",        "SideEffect", "CharacterPreference", "KeyPropPreference", "EnemyShotPreference",
    "AlliedShotPreference", "Size",
};
constexpr const char* kDecisionNames[] = {
    "MinimumAccuracy",
    "MinimumAccuracyGrenade",
    "EngagementRange",
    "TurnsBeforeKeyPropAttack",
    "ChanceForKeyPropAggressor",
    "ChanceForExpansionFromGoalTiles",
    "Size",
};
constexpr const char* kTargetNames[] = {"DamagePreference", "KillPreference", "RankPreference", "Size"};
constexpr const char* kWeaponDamageNames[] = {"NormalDamage", "StunDamage", "EmpDamage", "Size"};
constexpr const char* kAIRoleNames[] = {
    "defensive", "command", "passive", "aggressive", "guard", "civilian", "friendlyai", "unknown", "Size",
};
// Every value has its name, Size included (and the faction's Unknown after it).
static_assert(std::size(kPathingNames) == AIEnumSize<Pathing>() + 1);
// Only the lengths are compared: a missing name stops the build, but two swapped names would pass
// and exchange their weights.
static_assert(std::size(kPathingMechanicsNames) == AIEnumSize<PathingMechanics>() + 1);
static_assert(std::size(kFactionNames) == static_cast<std::size_t>(Faction::Unknown) + 1);
static_assert(std::size(kEffectNames) == AIEnumSize<Effect>() + 1);
static_assert(std::size(kDecisionNames) == AIEnumSize<Decision>() + 1);
static_assert(std::size(kTargetNames) == AIEnumSize<Target>() + 1);
static_assert(std::size(kWeaponDamageNames) == AIEnumSize<WeaponDamage>() + 1);
static_assert(std::size(kAIRoleNames) == AIEnumSize<AIRole>() + 1);
// The role names of unit descriptions, in the order they are tried.
constexpr AIRole kParsedRoles[] = {AIRole::defensive,  AIRole::command,  AIRole::passive, AIRole::aggressive,
                                   AIRole::friendlyai, AIRole::civilian, AIRole::guard};

constexpr const char* kUnknownPathing = "Did not find enum for: ";
constexpr const char* kScriptOverrides = "ScriptOverrides";
constexpr const char* kUnknownAttributeTrace =
    "CAIControl::parseNodeAIWeights(): Error parsing Weights XML, encountered unknown attribute: %s \n";
constexpr const char* kMaldefinedWeightTrace = "CAIControl::parseNodeAIWeights(): Error parsing Weights XML, "
                                               "error in Attribute %s, Weight maldefined: %s \n";

constexpr double kAlliedInfluence = 0.4;
constexpr double kCivilianInfluence = 0.2;
constexpr double kOtherInfluence = 1.0;
constexpr int32_t kAlliedFactionIndex = static_cast<int32_t>(Faction::AlliedUnits);
constexpr int32_t kCivilianFactionIndex = static_cast<int32_t>(Faction::Civilians);
constexpr int32_t kAlienFactionIndex = static_cast<int32_t>(Faction::Aliens);
constexpr int32_t kPlayerFactionIndex = static_cast<int32_t>(Faction::Skarvelans);

// The pathing preset of a side: the aliens and civilians seek sight and keep near their enemies' influence;
// the player's side and its allies hide in cover.
struct tPathingPreset
{
    double sight;
    double cover;
    double enemyLOS;
    double alliedLOS;
    double enemyInfluence;
    double alliedInfluence;
};
// The values follow the field order of tPathingPreset, so here cover is -0.1 and enemyInfluence
// 2.0. Reordering the fields would shift these numbers without a compile error, as all are
// doubles.
constexpr tPathingPreset kAIPathingPreset{1.0, -0.1, 1.0, 0.0, 2.0, 0.2};
constexpr tPathingPreset kPlayerPathingPreset{-0.25, -1.0, 1.0, 0.25, 1.0, 0.5};

// Linear search in which the index of the match is the enumeration value. The result can be
// E::Size (also for a null text) or, for Faction, a value past it, so a caller must check it
// before indexing a table.
template <typename E, std::size_t N>
E WeightEnumFromString(const char* const (&names)[N], const char* text)
{
    for (std::size_t i = 0; i < N; ++i)
    {
        if (text && std::strcmp(text, names[i]) == 0)
            return static_cast<E>(i);
    }
    return E::Size;
}

template <std::size_t N>
void OverlayWeightTable(std::array<double, N>& table, const std::array<double, N>& other)
{
    for (std::size_t i = 0; i < N; ++i)
    {
        // Exact comparison works because the marker is stored and copied, never computed. A given
        // 0 does replace the entry: 0.5 overlaid with 0 becomes 0, while 0.5 overlaid with the
        // marker stays 0.5.
        if (other[i] != AIWeightUnset)
            table[i] = other[i];
    }
}

// A weight as the data files write it: a number with a decimal point whatever the locale; the first
// character that cannot continue it ends it. False when the text does not start with a number.
bool ReadWeightValue(const char* text, double& value)
{
    while (*text && std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    // from_chars accepts a minus but no plus, so "+0.5" would fail without this step.
    if (*text == '+')
        ++text;
    const char* end = text + std::strlen(text);
    // Trailing text is ignored, so "0.75x" gives 0.75 and "1,5" gives 1. An empty text, a word
    // such as "high" or a number beyond the range of double gives false and leaves value as it
    // was.
    return std::from_chars(text, end, value).ec == std::errc();
}

// Sets the table's entries from the attributes of its element, the first child of the element with the
// table's name.
template <typename E, std::size_t N>
void ReadWeightTable(const TiXmlElement& element, const char* typeName, E (*fromString)(const char*),
                     std::array<double, N>& table)
{
    // Without this child the table keeps what the caller put in it, which for ReadWeightTables is
    // the unset marker. A second child of the same name is not read.
    const TiXmlElement* child = element.FirstChildElement(typeName);
    if (!child)
        return;
    for (const TiXmlAttribute* attribute = child->FirstAttribute(); attribute; attribute = attribute->Next())
    {
        const E index = fromString(attribute->Name());
        // Names past Size (the faction's "Unknown (Error)") have no entry either.
        if (static_cast<std::size_t>(index) >= N)
        {
            KW50::LogTrace(KW50::FormatString(KW50::str(kUnknownAttributeTrace), attribute->Name()));
            continue;
        }
        double value = 0.0;
        // A bad number costs only its own entry: it stays unset, so a lower layer still shows
        // through, and the loop goes on to the next attribute.
        if (!ReadWeightValue(attribute->Value(), value))
        {
            KW50::LogTrace(
                KW50::FormatString(KW50::str(kMaldefinedWeightTrace), attribute->Name(), attribute->Value()));
            continue;
        }
        table[static_cast<std::size_t>(index)] = value;
    }
}

// Shared by the main element and each role element, so both have the same grammar. Starting from
// unset tables is what lets an overlay tell a left-out entry from a given one.
AIWeightTables ReadWeightTables(const TiXmlElement& element)
{
    AIWeightTables tables;
    ReadWeightTable(element, PathingTypeName(), PathingFromString, tables.pathing);
    ReadWeightTable(element, PathingMechanicsTypeName(), PathingMechanicsFromString, tables.pathingMechanics);
    ReadWeightTable(element, FactionTypeName(), FactionFromString, tables.faction);
    ReadWeightTable(element, EffectTypeName(), EffectFromString, tables.effect);
    ReadWeightTable(element, DecisionTypeName(), DecisionFromString, tables.decision);
    ReadWeightTable(element, TargetTypeName(), TargetFromString, tables.target);
    ReadWeightTable(element, WeaponDamageTypeName(), WeaponDamageFromString, tables.weaponDamage);
    return tables;
}
} // namespace

AIWeightTables::AIWeightTables(double value)
{
    pathing.fill(value);
    pathingMechanics.fill(value);
    faction.fill(value);
    effect.fill(value);
    decision.fill(value);
    target.fill(value);
    weaponDamage.fill(value);
}

void AIWeightTables::OverlayTables(const AIWeightTables& other)
{
    OverlayWeightTable(pathing, other.pathing);
    OverlayWeightTable(pathingMechanics, other.pathingMechanics);
    OverlayWeightTable(faction, other.faction);
    OverlayWeightTable(effect, other.effect);
    OverlayWeightTable(decision, other.decision);
    OverlayWeightTable(target, other.target);
    OverlayWeightTable(weaponDamage, other.weaponDamage);
}

// Merges entry by entry, also inside a role: if this record's guard override gives Cover -1 and
// the other's gives Sight 2, the result has both. For a missing role, operator[] first creates
// unset tables.
void AIWeights::Overlay(const AIWeights& other)
{
    OverlayTables(other);
    for (const auto& [role, tables] : other.overrides)
        overrides[role].OverlayTables(tables);
}

const AIWeightTables* AIWeights::FindOverride(AIRole role) const
{
    const auto found = overrides.find(role);
    return found == overrides.end() ? nullptr : &found->second;
}

Pathing PathingFromString(const char* text)
{
    return WeightEnumFromString<Pathing>(kPathingNames, text);
}
PathingMechanics PathingMechanicsFromString(const char* text)
{
    return WeightEnumFromString<PathingMechanics>(kPathingMechanicsNames, text);
}
Faction FactionFromString(const char* text)
{
    return WeightEnumFromString<Faction>(kFactionNames, text);
}
Effect EffectFromString(const char* text)
{
    return WeightEnumFromString<Effect>(kEffectNames, text);
}
Decision DecisionFromString(const char* text)
{
    return WeightEnumFromString<Decision>(kDecisionNames, text);
}
Target TargetFromString(const char* text)
{
    return WeightEnumFromString<Target>(kTargetNames, text);
}
WeaponDamage WeaponDamageFromString(const char* text)
{
    return WeightEnumFromString<WeaponDamage>(kWeaponDamageNames, text);
}
AIRole AIRoleFromString(const char* text)
{
    return WeightEnumFromString<AIRole>(kAIRoleNames, text);
}

const char* PathingTypeName()
{
    return "Pathing";
}
const char* PathingMechanicsTypeName()
{
    return "PathingMechanics";
}
const char* FactionTypeName()
{
    return "Faction";
}
const char* EffectTypeName()
{
    return "Effect";
}
const char* DecisionTypeName()
{
    return "Decision";
}
const char* TargetTypeName()
{
    return "Target";
}
const char* WeaponDamageTypeName()
{
    return "WeaponDamage";
}

KW50::str PathingToString(int32_t value)
{
    if (value >= 0 && value <= static_cast<int32_t>(Pathing::Size))
        return KW50::str(kPathingNames[value]);
    return KW50::str::Format("%s%d", kUnknownPathing, value);
}

AIRole ParseAIRole(const KW50::str& name)
{
    for (AIRole role : kParsedRoles)
    {
        if (EqualsIgnoringCase(name.CStr(), kAIRoleNames[static_cast<int32_t>(role)]))
            return role;
    }
    return AIRole::unknown;
}

AIWeights ReadWeights(const TiXmlElement& element, bool withOverrides)
{
    AIWeights weights;
    static_cast<AIWeightTables&>(weights) = ReadWeightTables(element);
    if (!withOverrides)
        return weights;
    const TiXmlElement* overrides = element.FirstChildElement(kScriptOverrides);
    if (!overrides)
        return weights;
    for (const TiXmlElement* child = overrides->FirstChildElement(); child;
         child = child->NextSiblingElement())
    {
        // Role elements may be written in any case: "Guard" becomes "guard" before the
        // case-sensitive lookup. An element "Size" becomes "size", matches no name and is skipped
        // like any unknown name.
        KW50::str name(child->Value());
        name.ToLower();
        const AIRole role = AIRoleFromString(name.CStr());
        if (role == AIRole::Size)
            continue;
        // Assignment, not overlay: when a role appears twice, the later element replaces the
        // earlier one whole. ReadWeightTables does not look for ScriptOverrides, which keeps
        // overrides from nesting.
        weights.overrides[role] = ReadWeightTables(*child);
    }
    return weights;
}

void SetDefaultWeights(AIWeights& weights, int32_t factionIndex)
{
    // Replaces the whole record, so former overrides are lost too. Zeros instead of the marker
    // give every weight a usable number even when the faction index matches no side.
    weights = AIWeights(0.0);
    const bool aiSide = factionIndex == kAlienFactionIndex || factionIndex == kCivilianFactionIndex;
    const bool playerSide = factionIndex == kPlayerFactionIndex || factionIndex == kAlliedFactionIndex;
    if (!aiSide && !playerSide)
        return;
    const tPathingPreset& preset = aiSide ? kAIPathingPreset : kPlayerPathingPreset;
    auto set = [&](Pathing index, double value) { weights.pathing[static_cast<std::size_t>(index)] = value; };
    set(Pathing::Sight, preset.sight);
    set(Pathing::Cover, preset.cover);
    set(Pathing::EnemyLOS, preset.enemyLOS);
    set(Pathing::AlliedLOS, preset.alliedLOS);
    set(Pathing::EnemyInfluence, preset.enemyInfluence);
    set(Pathing::AlliedInfluence, preset.alliedInfluence);
}

AIWeights BuildUnitWeights(int32_t factionIndex, const AIUnitProps* props, AIRole role)
{
    AIWeights weights;
    SetDefaultWeights(weights, factionIndex);
    if (factionIndex == kPlayerFactionIndex || !props)
        return weights;
    // The order sets the priority. An alien starts with Cover -0.1; props giving -0.5 make it
    // -0.5, and a role override giving -0.8 makes it -0.8. Sight, if neither gives it, stays at
    // the preset's 1.0.
    weights.Overlay(props->weights);
    // Searches the merged record, which received the props' overrides through Overlay.
    // OverlayTables does not touch the map, so the pointer stays valid during the call.
    if (const AIWeightTables* roleTables = weights.FindOverride(role))
        weights.OverlayTables(*roleTables);
    return weights;
}

double FactionInfluenceFactor(int32_t factionIndex)
{
    if (factionIndex == kAlliedFactionIndex)
        return kAlliedInfluence;
    if (factionIndex == kCivilianFactionIndex)
        return kCivilianInfluence;
    return kOtherInfluence;
}

double GetCharacterPreference(const AIUnitProps* props, int32_t targetFactionIndex)
{
    // With props, an index outside the four factions gives 0 by way of Get; without props the same
    // index gives 1. The weight comes from the props' main tables, so role overrides play no part.
    if (props)
        return props->weights.Get(static_cast<Faction>(targetFactionIndex));
    return FactionInfluenceFactor(targetFactionIndex);
}

int32_t GetAIFactionIndex(const ICombatObject& unit)
{
    const CAIControl* ai = CAIControl::GetInstance();
    if (!dynamic_cast<const CAICharacter*>(&unit) || !ai)
        return kPlayerFactionIndex;
    switch (static_cast<AIRole>(ai->GetAIRole(unit)))
    {
    case AIRole::friendlyai:
        return kAlliedFactionIndex;
    case AIRole::civilian:
        return kCivilianFactionIndex;
    // The role unknown ends up here too, so such a character counts as an alien.
    default:
        return kAlienFactionIndex;
    }
}

const AIUnitProps* GetAICharacterProps(const ICombatObject& unit)
{
    const CAIControl* ai = CAIControl::GetInstance();
    if (!ai || !dynamic_cast<const CAICharacter*>(&unit))
        return nullptr;
    return ai->GetAIUnitProps(unit);
}

AIWeights BuildUnitWeights(const ICombatObject& unit)
{
    const CAIControl* ai = CAIControl::GetInstance();
    // The role has no effect for a unit that is no AI character: GetAIFactionIndex gives the
    // player's index, and the other overload then returns the preset before using it.
    const AIRole role = ai ? static_cast<AIRole>(ai->GetAIRole(unit)) : AIRole::unknown;
    return BuildUnitWeights(GetAIFactionIndex(unit), GetAICharacterProps(unit), role);
}

double GetCharacterPreference(const ICombatObject& unit, const ICombatObject& target)
{
    return GetCharacterPreference(GetAICharacterProps(unit), GetAIFactionIndex(target));
}

} // namespace Skarvelans
