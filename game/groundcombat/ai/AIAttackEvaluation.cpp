/*
 * Rates what a computer-controlled unit can gain by firing a weapon at the targets its side knows
 * of. ScoreWeaponShots takes the known targets, drops those the unit cannot afford or hardly hits,
 * and adds up a score from the target, the units in the line of fire and those in the blast. The
 * chance comes from the combat window's estimate, and the weights come from the unit's own
 * properties or from its faction's preset. The remaining functions carry out two other actions of
 * such a unit: using a psionic power and opening a door in its way.
 */
#include "game/groundcombat/ai/AIAttackEvaluation.h"

#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/AIFaction.h"
#include "game/groundcombat/ai/AIKnowledgeSystem.h"
#include "game/groundcombat/ai/AIProps.h"
#include "game/groundcombat/ai/AIWeights.h"
#include "game/groundcombat/ai/CAICharacter.h"
#include "game/groundcombat/combatwindow/Directions.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CExplosionBase.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "platform/CRuntimeRand.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace Skarvelans
{

namespace
{

constexpr const char* kRavagerRace = CAICharacter::kRaceRavager;
constexpr int32_t kAlienFaction = static_cast<int32_t>(Faction::Aliens);
constexpr int32_t kCivilianFaction = static_cast<int32_t>(Faction::Civilians);
constexpr const char* kOpenDoorState = "open";
constexpr const char* kClosedDoorState = "default";
// The hands a weapon may be held in, and the answer for one that is carried elsewhere.
constexpr int32_t kHandSlotZero = 0;
constexpr int32_t kHandSlotOne = 1;
constexpr int32_t kNotInHand = 2;

// The rank factor: the lowest rank counts a twentieth, the highest (rank 7, the eighth) the whole rank
// preference.
constexpr double kRankFloor = 0.05;
constexpr double kRankShare = 0.95;
constexpr double kRankExponent = 1.7;
constexpr double kRankCount = 8.0;

// A thrown weapon counts an enemy caught in its blast when the blast reaches it with more than this share,
// and the side saw it this turn, or within the last turns near where it was seen.
constexpr double kBlastShareThatCounts = 0.2;
constexpr int32_t kRecentSightingTurns = 4;
constexpr double kSightingNearness = 3.0;

constexpr double kPercent = 100.0;

// Null for a unit that is not a CAICharacter, as well as for one without properties; callers must
// handle both.
const AIUnitProps* AttackProps(const ICombatObject& unit)
{
    const auto* character = dynamic_cast<const CAICharacter*>(&unit);
    return character ? character->GetUnitAIProps() : nullptr;
}

const AIWeightTables& FactionPreset(int32_t faction)
{
    // Built once, on the first call, and shared from then on, so the returned reference stays
    // valid.
    static const std::array<AIWeights, AIKnowledgeSystem::kFactionCount> presets = []
    {
        std::array<AIWeights, AIKnowledgeSystem::kFactionCount> made;
        for (int32_t index = 0; index < AIKnowledgeSystem::kFactionCount; ++index)
            SetDefaultWeights(made[static_cast<size_t>(index)], index);
        return made;
    }();
    // A faction outside the range takes the nearest preset instead of reading past the array.
    const int32_t clamped = std::clamp(faction, 0, AIKnowledgeSystem::kFactionCount - 1);
    return presets[static_cast<size_t>(clamped)];
}

// Null when the window, its blackboard or the knowledge itself is missing, so callers need only
// one check.
AIKnowledgeSystem* Knowledge(const CCombatWindow* window)
{
    return window && window->aiBlackboard ? window->aiBlackboard->knowledge.get() : nullptr;
}

// Straight-line distance within the map plane: 3 columns and 4 rows apart gives 5. Levels do not
// count.
double ShotTileDistance(const KW50::TPoint& a, const KW50::TPoint& b)
{
    return std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y));
}

bool IsRavager(const ICombatObject& unit)
{
    return unit.GetTypeName() == KW50::str(kRavagerRace);
}

bool CarriesShield(const ICombatObject& unit)
{
    const auto* character = dynamic_cast<const ICharacter*>(&unit);
    if (!character)
        return false;
    for (const IItem* item : character->CollectItems())
    {
        const auto* weapon = dynamic_cast<const CWeapon*>(item);
        if (weapon && weapon->props && weapon->props->bulletType == kBulletTypeShield)
            return true;
    }
    return false;
}

// The damage a hit of the weapon deals to the target (none: the tile of a key prop), and its stun damage:
// a target whose electronics take the EMP damage counts that when it is the larger.
int32_t EstimateShotDamage(const ICombatObject& unit, const ICombatObject* target, const CWeapon& weapon,
                           const KW50::TPoint& tile, int32_t& stun)
{
    stun = 0;
    // Without a target there is only plain damage, so stun keeps the 0 set above.
    if (!target)
        return weapon.GetDamageAgainst(&unit, tile);
    const tUnitDamage hit = weapon.ComputeDamages(&unit, tile, target);
    stun = hit.stun;
    const auto* character = dynamic_cast<const ICharacter*>(target);
    // Vehicles never take this path, even if they are robotic. For a robotic character a hit of 20
    // damage and 35 EMP counts as 35; the two are not added.
    const bool takesEmp =
        !target->isVehicle && character && character->HasAbility(KW50::str(CWeapon::kRoboticAbility));
    return takesEmp ? std::max(hit.damage, hit.emp) : hit.damage;
}

// Whether the faction's sightings of the unit make it count as caught by a throw: the earliest clear
// sighting left was made this turn, or in one of the last turns near where the unit stands now.
bool SightedForThrow(AIKnowledgeSystem& knowledge, int32_t faction, int32_t stamp, const ICombatObject& unit)
{
    // The filters below narrow this local list down to the faction's clear sightings of this one
    // unit; its first entry is then taken as the earliest.
    AIFactList sightings = knowledge.CopyFactList(faction);
    sightings.KeepKind(AIKnowledgeSystem::kFactSighting);
    sightings.KeepWithFlag(1);
    sightings.KeepMatching(&unit);
    if (sightings.entries.empty())
        return false;
    const AIFactEntry& earliest = *sightings.entries.front();
    if (earliest.stamp == stamp)
        return true;
    // With the stamp at 10, sightings stamped 7 to 9 still count and one stamped 6 does not. The
    // distance runs from the unit's present tile to where it was seen, so a unit that has since
    // moved more than three tiles away is not counted.
    return stamp - earliest.stamp < kRecentSightingTurns &&
           ShotTileDistance(unit.tile, KW50::TPoint(earliest.x, earliest.y)) <= kSightingNearness;
}

// A uniform permutation from the C runtime's generator: Fisher-Yates from the last index down, one draw
// per swap.
template <class T>
void ShuffleWithPlatformRand(std::vector<T>& list)
{
    // Five entries take four draws, and an empty or single-entry list takes none, so the number of
    // targets decides how far the shared generator advances.
    for (size_t index = list.size(); index > 1; --index)
    {
        const size_t other = static_cast<size_t>(KW50::PlatformRand()) % index;
        std::swap(list[index - 1], list[other]);
    }
}

// The single-shot set an estimate fires with: the weapon's last, -1 for none.
int32_t LastFireSet(const CWeapon& weapon)
{
    return weapon.props ? static_cast<int32_t>(weapon.props->singleShotSets.size()) - 1 : -1;
}

// EvaluateShotAt, with the units the shot may hit put in lineOfFire when the caller reads them (the chance is
// the same without). smoke, the unit's smoke penalty, is read only without lineOfFire: the estimate of the
// units hit looks it up itself.
double EvaluateShotOf(ICombatObject& unit, int32_t level, const KW50::TPoint& tile, CWeapon& weapon,
                      bool burst, double engagementRange, AILineOfFire* lineOfFire, bool smoke)
{
    CCombatWindow* window = unit.combatWindow;
    const CMovementGrid* grid = window ? window->movementGrid.get() : nullptr;
    // The refusals are tested before the estimate, and each returns its own code instead of a
    // chance. Here the shooter's own cell is tested, not the target's.
    if (!grid || !grid->IsCellOpen(unit.level, unit.tile.x, unit.tile.y))
        return kShotFromClosedCell;
    if (engagementRange < ShotTileDistance(unit.tile, tile))
        return kShotBeyondEngagementRange;
    if (IsThrownWeapon(weapon))
    {
        const auto* thrower = dynamic_cast<const ICharacter*>(&unit);
        if (thrower && thrower->IsBeyondThrowRange(tile, &weapon))
            return kShotBeyondThrowRange;
    }
    const int32_t lastSet = LastFireSet(weapon);
    // Both calls must get the same fire set and burst flag, or the chance would depend on whether
    // the caller wants the units hit.
    const float percent = lineOfFire
                              ? window->EstimateShot(weapon, &unit, level, tile, burst, lastSet, *lineOfFire)
                              : window->EstimateShotChance(weapon, &unit, level, tile, burst, lastSet, smoke);
    // The estimate is in percent while the weights and scores work with shares: 75 becomes 0.75.
    return static_cast<double>(percent / static_cast<float>(kPercent));
}

} // namespace

// Puts the lowest score first, so the best shot stands at the end of a sorted list.
bool CompareScoreAscending(const AIScoredShot& a, const AIScoredShot& b)
{
    return a.score < b.score;
}

// The returned reference belongs to the unit's properties or to the static presets, so it must not
// outlive the unit.
const AIWeightTables& GetAttackWeights(const ICombatObject& unit)
{
    if (const AIUnitProps* props = AttackProps(unit))
        return props->weights;
    return FactionPreset(GetAIFactionIndex(unit));
}

bool IsThrownWeapon(const CWeapon& weapon)
{
    return weapon.props && IsThrownBulletType(weapon.props->bulletType);
}

bool HasFireModeSets(const CWeapon& weapon)
{
    return weapon.props && !weapon.props->singleShotSets.empty();
}

// The burst cost applies only to a burst weapon without single-shot sets. In the other cases,
// missing properties included, the cost is that of fire mode 0.
int32_t GetAttackCost(const ICombatObject& unit, const CWeapon& weapon)
{
    if (weapon.props && weapon.props->hasBurst && !HasFireModeSets(weapon))
        return weapon.GetBurstAPCost(&unit);
    return CWeapon::GetFireModeAPCost(weapon.props, &unit, 0);
}

// Compares by identity, so a second weapon of the same type in a hand is not mistaken for this
// one. Slot one is asked first.
int32_t GetWeaponHand(const ICharacter& unit, const CWeapon& weapon)
{
    if (unit.GetItemInSlot(kHandSlotOne) == &weapon)
        return kHandSlotOne;
    if (unit.GetItemInSlot(kHandSlotZero) == &weapon)
        return kHandSlotZero;
    return kNotInHand;
}

// Only a character can be under such control, so a fact about a vehicle or a key prop without a
// unit gives false.
bool IsMindControlledSighting(const AIFactEntry& fact)
{
    const auto* character = dynamic_cast<const ICharacter*>(fact.second);
    return character && character->replacedByTwin != 0;
}

// A key prop counts while it has hit points left. A unit counts while it is in action, but a
// stunned character stays a valid target although it is out of action.
bool IsTargetFactValid(const AIFactEntry& fact)
{
    if (fact.isKeyProp)
        return fact.seenProp && fact.seenProp->hitPoints > 0;
    const ICombatObject* target = fact.second;
    if (!target)
        return false;
    const bool out = target->IsOutOfAction();
    if (const auto* character = dynamic_cast<const ICharacter*>(target))
        return !out || character->isStunned != 0;
    return !out;
}

double EvaluateShotAt(ICombatObject& unit, int32_t level, const KW50::TPoint& tile, CWeapon& weapon,
                      bool burst, AILineOfFire& lineOfFire)
{
    // Looks up the range in the unit's weights for callers that do not already hold it.
    return EvaluateShotAt(unit, level, tile, weapon, burst, GetAttackWeights(unit).Get(Decision::EngagementRange),
                          lineOfFire);
}

double EvaluateShotAt(ICombatObject& unit, int32_t level, const KW50::TPoint& tile, CWeapon& weapon,
                      bool burst, double engagementRange, AILineOfFire& lineOfFire)
{
    // The caller may reuse one list for many shots, and a refused shot returns before the estimate
    // fills it; without this the previous shot's units would remain.
    lineOfFire.clear();
    return EvaluateShotOf(unit, level, tile, weapon, burst, engagementRange, &lineOfFire, false);
}

double EvaluateShotChanceAt(ICombatObject& unit, int32_t level, const KW50::TPoint& tile, CWeapon& weapon,
                            bool burst, double engagementRange, bool smoke)
{
    return EvaluateShotOf(unit, level, tile, weapon, burst, engagementRange, nullptr, smoke);
}

double EvaluateShotChanceCeiling(ICombatObject& unit, int32_t level, const KW50::TPoint& tile,
                                 CWeapon& weapon, bool burst, bool smoke)
{
    // The estimate is a refusal code, below 0, or the chance in percent turned into a share as here; the
    // turning keeps the order of any two values, so it keeps the ceiling above the chance.
    if (IsThrownWeapon(weapon))
        return std::numeric_limits<double>::infinity();
    const float percent = weapon.HitChanceCeiling(&unit, level, tile, burst, LastFireSet(weapon), smoke);
    return static_cast<double>(percent / static_cast<float>(kPercent));
}

double GetMinimumAccuracy(const ICombatObject& unit, const CWeapon& weapon)
{
    const AIWeightTables& weights = GetAttackWeights(unit);
    return weights.Get(IsThrownWeapon(weapon) ? Decision::MinimumAccuracyGrenade : Decision::MinimumAccuracy);
}

// Picks the mode with the highest product of affordable shots and accuracy. With 50 points, a mode
// costing 20 at accuracy 60 gives 2 * 60 = 120, and one costing 12 at accuracy 35 gives 4 * 35 =
// 140, so the second wins. On a tie the earlier mode stays, and if the unit can afford none the
// answer is 0.
int32_t ChooseFireMode(const ICombatObject& unit, const CWeapon& weapon)
{
    // This is the smallest positive normal double, not the most negative one, so a value of 0
    // cannot win.
    double best = std::numeric_limits<double>::min();
    int32_t choice = 0;
    if (!weapon.props)
        return choice;
    const std::vector<tSingleShotSet>& sets = weapon.props->singleShotSets;
    for (size_t index = 0; index < sets.size(); ++index)
    {
        // A mode that costs nothing counts as costing one point rather than dividing by zero.
        const int32_t cost =
            std::max(CWeapon::GetFireModeAPCost(weapon.props, &unit, static_cast<int32_t>(index)), 1);
        const double shots = std::floor(static_cast<double>(unit.ap) / static_cast<double>(cost));
        const double value = shots * static_cast<double>(sets[index].accuracy);
        if (value > 0.0 && value > best)
        {
            best = value;
            choice = static_cast<int32_t>(index);
        }
    }
    return choice;
}

// Multiplies the chance by a chain of weights, so a single weight of 0 removes the whole
// contribution. A null target stands for a key prop, which has neither a faction nor a rank
// factor. The caller passes the hit points because a key prop is not a combat object.
double ScoreTarget(const ICombatObject& shooter, const ICombatObject* target, int32_t damage, int32_t stun,
                   bool primary, double hitPoints, double secondHealth, double chance)
{
    // The larger of the present and the second value is the base for the damage shares below.
    const double health = std::max(hitPoints, secondHealth);
    // Nothing is left to lose; the ratios below would divide by it.
    if (!(health > 0.0))
        return 0.0;
    const AIWeightTables& weights = GetAttackWeights(shooter);
    const double base = weights.Get(primary ? Effect::PrimaryEffect : Effect::SideEffect) * chance;
    double value = 0.0;
    if (!target)
    {
        value = base * weights.Get(Effect::KeyPropPreference);
    }
    else
    {
        const int32_t faction = GetAIFactionIndex(shooter);
        // Neither branch subtracts anything itself; whether hitting the own side lowers a score
        // depends on the sign of its weight.
        if (IsEnemyOfFaction(*target, faction))
            value = base * weights.Get(Effect::CharacterPreference) *
                    GetCharacterPreference(AttackProps(shooter), GetAIFactionIndex(*target)) *
                    weights.Get(Effect::EnemyShotPreference);
        else
            value =
                base * weights.Get(Effect::CharacterPreference) * weights.Get(Effect::AlliedShotPreference);
        if (const auto* character = dynamic_cast<const ICharacter*>(target))
        {
            // Ranks start at 0, so one is added before the power. With a rank preference of 1,
            // rank 3 gives about 0.05 + 0.95 * 0.31 = 0.34 and rank 7 gives 1.
            const double rank = static_cast<double>(character->rank) + 1.0;
            value *= kRankFloor + kRankShare * weights.Get(Target::RankPreference) *
                                      std::pow(rank, kRankExponent) / std::pow(kRankCount, kRankExponent);
        }
    }
    // Damage counts as a share of the health: 30 damage against 60 gives 0.5 before the weights.
    value *= weights.Get(Target::DamagePreference) *
             (static_cast<double>(damage) / health * weights.Get(WeaponDamage::NormalDamage) +
              static_cast<double>(stun) / health * weights.Get(WeaponDamage::StunDamage));
    // Compared with the present hit points, not with the health used above. It has to exceed them:
    // damage and stun of 30 together against 30 hit points earn no kill factor.
    if (static_cast<double>(damage) + static_cast<double>(stun) > hitPoints)
        value *= weights.Get(Target::KillPreference);
    return value;
}

// Takes the hit points from the prop or the unit behind the fact and rates it as the main target.
// A fact whose object is gone is worth 0.
double ScoreTargetFact(int32_t damage, const AIFactEntry& fact, const ICombatObject& shooter, int32_t stun,
                       double chance)
{
    if (fact.isKeyProp)
    {
        if (!fact.seenProp)
            return 0.0;
        return ScoreTarget(shooter, nullptr, damage, stun, true, fact.seenProp->hitPoints,
                           fact.seenProp->maxHitPoints, chance);
    }
    if (!fact.second)
        return 0.0;
    return ScoreTarget(shooter, fact.second, damage, stun, true, fact.second->hitPoints,
                       fact.second->maxHitPoints, chance);
}

// Returns the worthwhile shots with the best one last, or an empty list when the unit has no
// knowledge to draw on. The entries point to facts of the knowledge system and do not own them, so
// they are usable only while those facts exist.
std::vector<AIScoredShot> ScoreWeaponShots(ICombatObject& unit, CWeapon& weapon)
{
    std::vector<AIScoredShot> shots;
    CCombatWindow* window = unit.combatWindow;
    AIKnowledgeSystem* knowledge = Knowledge(window);
    if (!knowledge)
        return shots;
    std::vector<AIFactEntry*> targets;
    knowledge->CollectKnownTargets(nullptr, unit, targets, true, false, false,
                                   AIKnowledgeSystem::kAnyFaction);
    // The sort at the end is stable, so this random order decides between targets of equal score.
    ShuffleWithPlatformRand(targets);

    const AIWeightTables& weights = GetAttackWeights(unit);
    const int32_t attackCost = GetAttackCost(unit, weapon);
    const int32_t freeAP = unit.GetFreeAP();
    const double minimum = GetMinimumAccuracy(unit, weapon);
    const bool thrown = IsThrownWeapon(weapon);
    // A weapon without single-shot sets is estimated as a burst, with -1 as its fire set.
    const bool burst = !HasFireModeSets(weapon);
    const int32_t faction = GetAIFactionIndex(unit);
    const int32_t stamp = knowledge->factionStamps[static_cast<size_t>(faction)];
    // Asked once before the loop, because the answer is the same for every target.
    const bool ravagerAmong = IsRavagerAmongAliens();
    const bool shooterIsRavager = IsRavager(unit);
    const auto* aiShooter = dynamic_cast<const CAICharacter*>(&unit);

    AILineOfFire lineOfFire;
    std::vector<tUnitInDamageArea> blast;
    for (AIFactEntry* fact : targets)
    {
        if (!fact || !IsTargetFactValid(*fact))
            continue;
        const ICombatObject* target = fact->isKeyProp ? nullptr : fact->second;
        int32_t level = fact->level;
        KW50::TPoint tile(fact->x, fact->y);
        bool shieldCarrier = false;
        if (!target)
        {
            const bool aggressor = aiShooter && aiShooter->keyPropAggressor;
            // A key prop is a target only for a unit marked as its aggressor, and only once the
            // turn number has reached the weight.
            if (!aggressor ||
                static_cast<double>(window->turnNumber) < weights.Get(Decision::TurnsBeforeKeyPropAttack))
                continue;
        }
        else
        {
            // A unit is aimed at where it stands now, not where the fact recorded it; only a key
            // prop keeps the fact's place.
            level = target->level;
            tile = target->tile;
            // With a Ravager about, only a Ravager goes for the civilians.
            if (ravagerAmong && !shooterIsRavager && GetAIFactionIndex(*target) == kCivilianFaction)
                continue;
            shieldCarrier = CarriesShield(*target);
        }
        const int32_t facing = DirectionFromVector(static_cast<float>(tile.x - unit.tile.x),
                                                   static_cast<float>(tile.y - unit.tile.y));
        // Turning towards the target is paid from the same points: a turn of 4 and an attack of 20
        // need 24 free points, and with 23 the target is dropped.
        if (unit.GetTurnCost(unit.GetFacing(), facing) + attackCost > freeAP)
            continue;
        const double hit = EvaluateShotAt(unit, level, tile, weapon, burst, lineOfFire);
        // With a minimum of 0 or more this also drops the refusal codes, which are negative.
        if (hit < minimum)
            continue;

        int32_t stun = 0;
        const int32_t damage = EstimateShotDamage(unit, target, weapon, tile, stun);
        double total = ScoreTargetFact(damage, *fact, unit, stun, hit);
        // The window's estimate lists every place the shot may end, the shooter's and the target's tiles
        // among them; only the other units it may hit are side effects.
        for (const CCombatWindow::tShotEffect& passed : lineOfFire)
        {
            // The estimate gives the weight in percent, so 25 enters the score as a chance of
            // 0.25.
            if (passed.unit && passed.unit != &unit && passed.unit != target)
                total +=
                    ScoreTarget(unit, passed.unit, passed.damage, passed.stun, false, passed.unit->hitPoints,
                                passed.unit->maxHitPoints, static_cast<double>(passed.weight) / kPercent);
        }

        window->GatherAreaTargets(blast, weapon, &unit, fact->level, KW50::TPoint(fact->x, fact->y));
        const double radius = static_cast<double>(weapon.GetImpactRadius());
        int32_t caught = 0;
        for (const tUnitInDamageArea& reached : blast)
        {
            const ICombatObject* other = reached.unit;
            // The target was already scored above and would otherwise count twice. The shooter is
            // not left out here, so if the blast lists it, it is rated like any other unit.
            if (!other || other == target)
                continue;
            // For a throw, civilians of this kind neither add to the score nor count as caught.
            if (thrown && dynamic_cast<const CAICharacter*>(other) &&
                GetAIFactionIndex(*other) == kCivilianFaction)
                continue;
            // Falls off evenly from the centre: at distance 3 in a radius of 4 the share is 0.25,
            // which is above the threshold. Without a radius the share is 0, so nobody else adds
            // to the score.
            const double share = radius > 0.0 ? 1.0 - ShotTileDistance(other->tile, tile) / radius : 0.0;
            if (IsEnemyOfFaction(*other, faction) && share > kBlastShareThatCounts)
            {
                if (!thrown || SightedForThrow(*knowledge, faction, stamp, *other))
                    ++caught;
            }
            // The score is added even for a unit that did not count as caught; the count only
            // decides whether the throw is kept.
            total += ScoreTarget(unit, other, reached.damage, reached.stun, true, other->hitPoints,
                                 other->maxHitPoints, share * hit);
        }

        // A throw is spent on a key prop, a shield carrier or a blast that catches another enemy.
        if (thrown && target && caught == 0 && !shieldCarrier)
            continue;
        // A shot that harms the own side as much as it gains comes out at 0 or below and is not
        // offered.
        if (total > 0.0)
            shots.push_back({fact, total});
    }
    std::stable_sort(shots.begin(), shots.end(), CompareScoreAscending);
    return shots;
}

// Hands the power to the caster, which must be a CAICharacter; an unknown id does nothing. Two of
// the powers take no target and ignore the one given. Nothing is checked here beforehand, neither
// cost nor range.
void UsePsionicPower(ICombatObject& unit, ICombatObject* target, int32_t id)
{
    auto* caster = dynamic_cast<CAICharacter*>(&unit);
    if (!caster)
        return;
    switch (id)
    {
    case CAICharacter::kAbilityFear:
        caster->PsiFear(target);
        break;
    case CAICharacter::kAbilityHallucination:
        caster->PsiHallucination();
        break;
    case CAICharacter::kAbilityLocateEnemies:
        caster->PsiLocateEnemies();
        break;
    case CAICharacter::kAbilityParalyse:
        caster->PsiParalyse(target);
        break;
    case CAICharacter::kAbilityMindControl:
        caster->PsiMindControl(target);
        break;
    case CAICharacter::kAbilityBezerk:
        caster->PsiBezerk(target);
        break;
    default:
        break;
    }
}

// Opens the door in the unit's way and brings everything that depends on it into line: first the
// sprite's state, then the movement grid, then the sound and the changed tiles. It returns early,
// without a result, when there is no door to open or the unit may not open it.
void OpenDoorOnPath(CCombatWindow& window, ICombatObject* unit, int32_t level, const KW50::TPoint& tile)
{
    const std::shared_ptr<CTileSprite> door = window.FindOpenableDoor(level, tile, unit, true);
    if (!door)
        return;
    const KW50::str current = door->GetStateName(0);
    // An empty state name counts as closed. In any other state, open included, the door is left
    // alone.
    if (!current.IsEmpty() && current != KW50::str(kClosedDoorState))
        return;
    const CSpectre* definition = door->definition;
    const tSpectreState* currentState = definition ? definition->GetState(current) : nullptr;
    // Has to be tested before the state changes, because the flag belongs to the closed state.
    if (currentState && currentState->isPlayerOnlyDoor)
        return;
    door->SetState(KW50::str(kOpenDoorState));
    if (!definition)
        return;
    const tSpectreState* openState = definition->GetState(KW50::str(kOpenDoorState));
    if (!openState)
        return;
    const int32_t orientation = openState->orientation;
    const int32_t slot = ICharacter::DoorSlotOfOrientation(orientation);
    tMoveLevel* cells = window.movementGrid ? window.movementGrid->GetLevel(door->level) : nullptr;
    // A negative slot means that the orientation matches no door side of a cell, so the grid is
    // left as it is.
    if (cells && slot >= 0)
    {
        // A footprint runs from its anchor toward smaller columns and larger rows.
        for (int32_t row = 0; row < definition->GetHeight(); ++row)
        {
            for (int32_t column = 0; column < definition->GetWidth(); ++column)
            {
                // An anchor at (10, 5) with width 2 and height 3 covers columns 9 and 10 and rows
                // 5 to 7.
                const int32_t x = door->tile.x - column;
                const int32_t y = door->tile.y + row;
                // A footprint may reach over the map's edge; the cells outside are skipped.
                if (cells->IsInside(x, y))
                    cells->Cell(x, y).doorValue[static_cast<size_t>(slot)] = tMoveCell::kDoorOpen;
            }
        }
        // Takes the corners from smallest to largest, so the anchor's column is the right edge:
        // for the same door (9, 5) to (10, 7).
        window.movementGrid->MarkCellsChanged(door->level, door->tile.x - (definition->GetWidth() - 1),
                                              door->tile.y, door->tile.x,
                                              door->tile.y + definition->GetHeight() - 1);
    }
    CConfig* config = CConfig::GetInstance();
    if (config && !openState->doorSound.IsEmpty())
        config->PlaySound(0, kSoundGeneral, openState->doorSound);
    window.AddChangedTiles(door->level, door->tile, definition->GetWidth(), definition->GetHeight(),
                           orientation);
}

// Looks through the allies of the alien faction, whichever side the asking unit is on.
bool IsRavagerAmongAliens()
{
    for (const ICombatObject* unit : AIFaction::GetAllies(kAlienFaction))
    {
        if (unit && IsRavager(*unit))
            return true;
    }
    return false;
}

} // namespace Skarvelans
