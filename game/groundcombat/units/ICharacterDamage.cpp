/*
 * Works out what a hit does to a character, from the chance to hit through shield and resistance
 * to lost hit points and the reaction on screen. Projectile, explosion and ordinary direct damage
 * prepare their numbers, go through ApplyHit for the losses and end in FinishHit for reaction,
 * morale, bleeding, armour wear and floating numbers. Fire and environment damage call TakeDamage
 * themselves, with no attacker, and skip FinishHit. The bodyDestroyed flag has to be set before
 * damage is applied, because the death code reads it to choose between a body and remains.
 */
#include "engine/foundation/Log.h"
#include "engine/foundation/TMersenneTwister.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/Directions.h"
#include "game/groundcombat/combatwindow/RandomIntInRange.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CMoraleManager.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "game/groundcombat/weapons/IHitExplodedInfo.h"
#include "game/groundcombat/weapons/MissionLog.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "game/model/Soldier.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Skarvelans
{

namespace
{
constexpr const char* kRegenerationAbility = "Regeneration";
constexpr const char* kHeavyAbility = "Heavy";
constexpr const char* kZombifyAbility = "Zombify";
constexpr const char* kSpawnRavagerAbility = "SpawnRavager";
constexpr const char* kResistedLabel = "RESISTED";
constexpr const char* kBaseDamageEntry = "Base Damage";
constexpr const char* kCalculatedDamageEntry = "Calculated Damage";
constexpr const char* kFriendlyFireEntry = "Friendly Fire";
constexpr const char* kKillsEntry = "Kills";
constexpr const char* kSuppressedEntry = "Suppressed";
constexpr const char* kAliensEntry = "Aliens";
constexpr const char* kSoldiersEntry = "Soldiers";

constexpr float kPercent = 100.0f;
constexpr int32_t kChanceMax = 100;
// Melee: the chance is 50 for equal strength, shifted by the difference.
constexpr float kMeleeEvenChance = 50.0f;
// A body that is down and falls below this many hit points is destroyed, and keeps the floor value.
constexpr int32_t kBodyDestroyedBelow = -19;
constexpr int32_t kBodyDestroyedHitPoints = -20;
// Fire deals this much before the spread and the incendiary resistance.
constexpr float kFireDamage = 30.0f;
// AI roles from this value up are booked as kTeamOthers, lower ones as kTeamAliens.
constexpr int32_t kAIKindOthersFrom = 5;
constexpr float kFullCircleDegrees = 360.0f;
// Floating texts of a kneeling character with a marker: the marker's height counts six tenths.
constexpr float kMarkerHeightShare = 0.6f;
// Added before a cast to int, which cuts the fraction off, so that a positive value rounds to the
// nearest whole number.
constexpr float kRoundHalf = 0.5f;
constexpr float kFloatingTextSpacing = 16.0f;

// The facing as a (column, row) vector, for the shield's angle.
constexpr KW50::TPoint kFacingVectors[ICombatObject::kFacingCount] = {{-1, 1}, {0, 1},  {1, 1},   {1, 0},
                                                                      {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};

// The hand that holds a shield, the first hand first; -1 for none.
int32_t ShieldSlot(const ICharacter& bearer)
{
    for (int32_t slot = 0; slot < ICharacter::kSlotCount; ++slot)
    {
        const CWeapon* held = bearer.GetWeaponInSlot(slot);
        if (held && held->props && held->props->bulletType == kBulletTypeShield)
            return slot;
    }
    return -1;
}

MissionLog* BattleLog(const CCombatWindow* window)
{
    return window ? window->missionLog.get() : nullptr;
}

CMoraleManager* MoraleRules()
{
    return CMoraleManager::GetInstance();
}
} // namespace

// Turns an attacker into the team code kept in bleedingCause and killerTeam. Without an AI control
// the role counts as 0, so an attacker outside the player's side is then booked as alien.
int32_t ICharacter::BleedingCauseCode(const ICombatObject* attacker)
{
    if (!attacker)
        return kTeamNone;
    if (attacker->side == kSidePlayer)
        return kTeamPlayer;
    const CAIControl* ai = CAIControl::GetInstance();
    const int32_t kind = ai ? ai->GetAIRole(*attacker) : 0;
    return kind >= kAIKindOthersFrom ? kTeamOthers : kTeamAliens;
}

// A fresh random factor around 1 on each call: with a configured chance of 20, a roll of -15 gives
// 0.85. Without a config or a window there is no spread and the factor is exactly 1.
float ICharacter::DamageSpreadFactor() const
{
    const CConfig* config = CConfig::GetInstance();
    if (!config || !combatWindow)
        return 1.0f;
    const auto k = static_cast<int32_t>(config->damageRandomChance);
    const int32_t percent = RandomIntInRange(combatWindow->GetRandom(), -k, k);
    return 1.0f + static_cast<float>(percent) / kPercent;
}

// The floor of 0 keeps a large mitigation from adding damage: resistance 10 against mitigation 15
// gives 0, where -5 would raise the hit by 5 once subtracted.
int32_t ICharacter::EffectiveResistance(int32_t damageType, int32_t mitigation) const
{
    return std::max(0, GetResistance(damageType) - mitigation);
}

// --- chance to hit ---

float ICharacter::GetChanceToHit(const tWeaponProps* weapon, int32_t ammoIndex, int32_t targetLevel,
                                 const KW50::TPoint& targetTile, bool burst, int32_t setIndex)
{
    // A result of -1 means the question has no answer, because the shooter is out of action or the
    // weapon or ammo index is unusable. Callers must tell it apart from 0, which is a real chance.
    if (IsOutOfAction() || !weapon || ammoIndex < 0 || static_cast<size_t>(ammoIndex) >= weapon->ammos.size())
        return -1.0f;
    // OnDirectDamage treats negative damage as healing; ammo of that kind gets no chance to hit.
    if (weapon->ammos[static_cast<size_t>(ammoIndex)].damage < 0)
        return 0.0f;
    if (weapon->isMelee)
    {
        const CMovementGrid* grid = combatWindow ? combatWindow->movementGrid.get() : nullptr;
        const tMoveLevel* onLevel = grid ? grid->GetLevel(targetLevel) : nullptr;
        const ICombatObject* occupant = onLevel && onLevel->IsInside(targetTile.x, targetTile.y)
                                            ? onLevel->Cell(targetTile.x, targetTile.y).occupant
                                            : nullptr;
        // The melee target is whatever occupies the tile. An empty tile, one outside the grid, an
        // occupant that is no character and a vehicle all end in a chance of 0.
        const auto* target = dynamic_cast<const ICharacter*>(occupant);
        if (!target || target->isVehicle)
            return 0.0f;
        return std::clamp(stats.strength + kMeleeEvenChance - target->stats.strength, 0.0f,
                          static_cast<float>(kChanceMax));
    }
    // Only aimed fire reads setIndex. A burst has its own accuracy value, so its index is neither
    // checked nor used.
    if (!burst && (setIndex < 0 || static_cast<size_t>(setIndex) >= weapon->singleShotSets.size()))
    {
        KW50::LogWrite(
            KW50::str::Format("The weapon %s has no single-shot mode %i", weapon->name.CStr(), setIndex));
        return -1.0f;
    }
    const CConfig* config = CConfig::GetInstance();
    const float range = static_cast<float>(RangeDivisor(weapon->range));
    const float distance =
        std::hypot(static_cast<float>(targetTile.x - tile.x), static_cast<float>(targetTile.y - tile.y));
    // Stays at 1 up to the weapon's range and then falls in a straight line: with range 10, a
    // target 15 tiles away gives 0.5 and one 20 tiles away gives 0.
    const float rangeFactor = 1.0f - std::max(0.0f, distance - range) / range;

    // A strength-limited weapon is aimed with the weaker of the two stats: accuracy 0.7 with
    // strength 0.5 counts as 0.5.
    float a = weapon->strengthLimited ? std::min(stats.accuracy, stats.strength) : stats.accuracy;
    if (isKneeling && config)
        a = std::min(a * config->kneelingBoost, 1.0f);
    // Armour with its strength property set, or the Heavy ability, spares the shooter both the
    // recoil penalty and the penalty for moving with a heavy weapon.
    if (!(armour && armour->strength) && !AimHeavyAbility())
    {
        // Recoil hurts only as far as it exceeds strength: recoil 70 against strength 0.5 costs
        // 0.2. It is taken off after the kneeling boost was capped at 1, so kneeling cannot hide
        // it.
        const float recoilPenalty =
            std::max(0.0f, static_cast<float>(weapon->recoil) / kPercent - stats.strength);
        a = std::max(0.0f, a - recoilPenalty);
        if (movedThisTurn && weapon->isHeavy && config)
            a *= config->heavyWeaponMovePenalty;
    }
    // For aimed fire the index is known to be in range here, thanks to the check before the range
    // calculation.
    const float w = static_cast<float>(
        burst ? weapon->burstAccuracy : weapon->singleShotSets[static_cast<size_t>(setIndex)].accuracy);
    const bool human = AimIsHuman();
    float m = 1.0f;
    if (human)
    {
        if (const CWeaponManager* weapons = CWeaponManager::GetInstance())
            m = weapons->GetSkarvelanAccuracyModifier();
    }
    else
    {
        // Non-human shooters are scaled by campaign difficulty. The clamp keeps an odd difficulty
        // value inside the table, and without a running game the normal setting applies.
        const Game* game = GetCurrentGame();
        const int32_t difficulty = game ? game->difficulty : Game::kDifficultyNormal;
        m = GetGameConfig().alienWeaponAccuracy[std::clamp(difficulty, 0, kDifficultyCount - 1)];
    }
    // The result is on the scale of the weapon's accuracy: accuracy 80, aim 0.5, range factor 0.5
    // and modifier 1 give 20.
    float chance = m * w * (a * rangeFactor);
    if (human && weapon->isAlien && config)
        chance *= config->alienWeaponAccuracyPenalty;
    return chance;
}

// Switches the remembering of the two aim lookups on or off. Both answers go back to -1, meaning
// not asked yet, so a new hold never starts with values from an earlier one. During a hold a
// change of ability or allegiance goes unnoticed once the answer is stored.
void ICharacter::HoldAimLookups(bool hold)
{
    m_aimLookupsHeld = hold;
    m_heldHeavy = -1;
    m_heldHuman = -1;
}

bool ICharacter::AimHeavyAbility()
{
    // Made once: every hit chance the AI estimates asks.
    static const KW50::str heavyAbility(kHeavyAbility);
    if (!m_aimLookupsHeld)
        return HasAbility(heavyAbility);
    // The first question in a hold stores 1 or 0, and later ones reuse it without another ability
    // lookup.
    if (m_heldHeavy < 0)
        m_heldHeavy = HasAbility(heavyAbility) ? 1 : 0;
    return m_heldHeavy == 1;
}

// Same scheme as AimHeavyAbility: a direct lookup without a hold, one stored answer within it.
bool ICharacter::AimIsHuman()
{
    if (!m_aimLookupsHeld)
        return IsHuman();
    if (m_heldHuman < 0)
        m_heldHuman = IsHuman() ? 1 : 0;
    return m_heldHuman == 1;
}

// --- shields ---

int32_t ICharacter::GetShieldStoppingChance(const KW50::TPoint& origin) const
{
    // Gives the chance that the shield stops a hit from the given tile, depending on the angle
    // between the bearer's facing and the direction to that tile. No shield or no config means 0.
    if (ShieldSlot(*this) < 0)
        return 0;
    const CConfig* config = CConfig::GetInstance();
    if (!config)
        return 0;
    // A facing outside the table falls back to the last vector instead of reading past the end.
    const KW50::TPoint& ahead =
        kFacingVectors[facing >= 0 && facing < kFacingCount ? facing : kFacingCount - 1];
    const float tx = static_cast<float>(origin.x - tile.x);
    const float ty = static_cast<float>(origin.y - tile.y);
    const float lengths =
        std::hypot(static_cast<float>(ahead.x), static_cast<float>(ahead.y)) * std::hypot(tx, ty);
    // A hit from the shield bearer's own tile counts as from straight ahead.
    const float cosine = lengths > 0.0f
                             ? (static_cast<float>(ahead.x) * tx + static_cast<float>(ahead.y) * ty) / lengths
                             : 1.0f;
    // Angle in degrees, 0 being straight ahead. Facing (1, 0) with the origin two columns and two
    // rows further on gives a cosine of about 0.707 and so 45 degrees. The clamp is needed because
    // rounding can push the cosine just past 1, where acos yields no number.
    const float theta =
        std::acos(std::clamp(cosine, -1.0f, 1.0f)) * kFullCircleDegrees / (2.0f * std::numbers::pi_v<float>);
    if (theta > config->shieldAngle)
        return 0;
    // Two nested cones: up to shieldAngle2 the second chance applies, between the two angles the
    // first.
    return theta > config->shieldAngle2 ? config->shieldStoppingChance : config->shieldStoppingChance2;
}

// Uses the shield's ammo count as its remaining strength and returns the damage that gets through.
// A shield with 30 left that takes 40 breaks and lets 10 pass; one that takes exactly 30 stays in
// the hand with 0. With no shield the whole damage comes back.
int32_t ICharacter::ShieldAbsorb(int32_t damage, bool quiet)
{
    const int32_t slot = ShieldSlot(*this);
    if (slot < 0)
        return damage;
    CWeapon* shield = GetWeaponInSlot(slot);
    const int32_t left = shield->ammoCount - damage;
    int32_t passed = 0;
    if (left >= 0)
    {
        shield->SetAmmoCount(std::min(left, shield->props->clipSize));
    }
    else
    {
        // A reference into the hand array, so that setting it to null below really empties the
        // hand.
        IItem*& held = handItems[static_cast<size_t>(slot)];
        // While the bearer is firing with this very item, pendingItem still points to it. Deleting
        // it now would leave that pointer dangling, so the flag puts the deletion off.
        const bool firingWithIt = (state == kStateFiring || state == kStateFiringAlt) && pendingItem == held;
        if (firingWithIt)
            deletePendingWeapon = 1;
        else
            delete held;
        held = nullptr;
        // Has to follow the emptying of the hand, as the sprite set should no longer show the
        // shield.
        UpdateSpriteSet();
        passed = -left;
    }
    if (combatWindow)
        combatWindow->hudNeedsRefresh = 1;
    if (!quiet && GetCellFlag2())
        ShowHitSpark();
    return passed;
}

// --- hits ---

void ICharacter::OnProjectileHit(ICombatObject* attacker, const tWeaponProps* weapon, int32_t ammoIndex,
                                 int32_t damage, int32_t stun)
{
    // Applies a projectile's hit, including its extra losses of action points and morale. A
    // missing weapon record or a bad ammo index is logged and the hit dropped, since resistance
    // and mitigation come from that record.
    if (!weapon || ammoIndex < 0 || static_cast<size_t>(ammoIndex) >= weapon->ammos.size())
    {
        KW50::LogWrite(KW50::str::Format("A projectile hit on %s without its weapon record is passed over",
                                         name.CStr()));
        return;
    }
    if (state == kStateBodyDestroyed)
        return;
    const tAmmoProps& ammo = weapon->ammos[static_cast<size_t>(ammoIndex)];
    // Set ahead of ApplyHit, which may kill: the death code then already knows whether this ammo
    // destroys the body.
    bodyDestroyed = ammo.isOverdamage ? 1 : 0;
    // Two figures are needed: the full resistance measures the armour's wear, while the one
    // reduced by mitigation decides what gets through.
    const int32_t resistance = GetResistance(ammo.damageType);
    const int32_t r = EffectiveResistance(ammo.damageType, ammo.mitigation);
    const tHitResult hit = ApplyHit(attacker, r, damage, stun, false);
    // The resistance was read before FinishHit wears the armour down, so this same hit is still
    // measured against the armour as it was. With 20 action point damage and resistance 5, 15 are
    // lost now and 15 noted for the next turn.
    const int32_t apLoss = ammo.apDamage - r;
    if (apLoss > 0)
    {
        ap -= apLoss;
        nextTurnApDrain = apLoss;
    }
    const int32_t moraleLoss = ammo.moraleDamage - r;
    // Robotic characters lose no morale here, and a positive morale cannot be pushed below 0: a
    // loss of 12 from a morale of 8 takes only 8.
    if (moraleLoss > 0 && !HasAbility(CWeapon::kRoboticAbility))
        morale -= std::min(moraleLoss, morale);
    // Wear is what the armour could stop, at most the damage itself: resistance 12 wears by 12
    // under 30 damage but by 8 under 8.
    FinishHit(attacker, hit, std::min(resistance, damage), ammo.damageType);
    if (GetCellFlag2())
    {
        if (hit.damage > 0)
            ShowBloodSplatter();
        else
            ShowHitSpark();
    }
    if (attacker && !IsOutOfAction())
    {
        // FinishHit may just have started the hit reaction. The turn then waits in
        // facingAfterAnimation, so that the running animation keeps its direction.
        const int32_t toward = DirectionBetweenTiles(tile, attacker->tile);
        if (state == kStateHitReaction)
            facingAfterAnimation = toward;
        else
            TurnTo(toward);
    }
    MissionLog* log = BattleLog(combatWindow);
    MissionLog::AddTypedEntry(log, weapon->name, kBaseDamageEntry, damage);
    MissionLog::AddTypedEntry(log, weapon->name, kCalculatedDamageEntry, hit.damage);
    if (IsDown())
    {
        // Friendly means that attacker and victim give the same answer to IsHuman; a hit without
        // an attacker is logged under Kills.
        const bool friendly = attacker && attacker->IsHuman() == IsHuman();
        MissionLog::AddTypedEntry(log, weapon->name, friendly ? kFriendlyFireEntry : kKillsEntry, 1, true);
    }
}

void ICharacter::OnExplosionHit(ICombatObject* attacker, const IHitExplodedInfo& info, int32_t damage,
                                int32_t stun)
{
    // Applies an explosion. Unlike direct damage, which rolls for the shield, a blast always gives
    // the shield its percentage of the damage.
    if (state == kStateBodyDestroyed)
        return;
    bodyDestroyed = info.IsOverdamage() ? 1 : 0;
    KW50::TPoint origin;
    info.GetOrigin(origin);
    // With a stopping chance of 40 and 50 damage the shield is offered 20. If it has only 15 left,
    // 5 come back and the character faces 35.
    const int32_t blocked = static_cast<int32_t>(static_cast<float>(GetShieldStoppingChance(origin)) /
                                                 kPercent * static_cast<float>(damage));
    damage = damage - blocked + ShieldAbsorb(blocked, true);
    const int32_t type = info.GetDamageType();
    const tHitResult hit =
        ApplyHit(attacker, EffectiveResistance(type, info.GetMitigation()), damage, stun, false);
    FinishHit(attacker, hit, std::min(GetResistance(type), damage), type);
}

void ICharacter::OnDirectDamage(ICombatObject* attacker, int32_t damageType, int32_t damage, int32_t stun,
                                int32_t mitigation)
{
    // Applies damage with no projectile record behind it, in three ways: a Zombify striker kills
    // outright, negative damage heals, and the rest is a normal hit with a shield roll.
    if (state == kStateBodyDestroyed)
        return;
    const auto* striker = dynamic_cast<const ICharacter*>(attacker);
    // Shield, resistance and the damage value play no part here. A victim with SpawnRavager is not
    // marked as a zombie, because UpdateFall tests the zombie mark first and would never reach the
    // Ravager branch.
    if (striker && striker->HasAbility(kZombifyAbility))
    {
        if (!HasAbility(kSpawnRavagerAbility))
            zombifyOnDeath = 1;
        hitPoints = 0;
        bodyDestroyed = 0;
        Kill(attacker);
        return;
    }
    if (damage < 0)
    {
        int32_t healed = -damage;
        // Shows the whole healing value, before wounds use up part of it.
        ShowFloatingNumber(kTextHealing, healed);
        const CConfig* config = CConfig::GetInstance();
        const int32_t woundCost = config ? config->medkitCost : 0;
        if (bleedingWounds > 0 && woundCost > 0)
        {
            // Wounds are paid for first and hit points get the rest: 50 healing at a cost of 20
            // closes 2 of 3 wounds and leaves 10 for Heal.
            const int32_t closed = std::min(bleedingWounds, healed / woundCost);
            bleedingWounds -= closed;
            healed -= closed * woundCost;
            if (bleedingWounds == 0)
                bleedingCause = kTeamNone;
        }
        Heal(healed);
        PlayHealingEffect();
        return;
    }
    if (attacker)
    {
        const int32_t chance = GetShieldStoppingChance(attacker->tile);
        // One roll decides for the whole hit. With a chance of 0 no random number is drawn.
        if (chance > 0 && combatWindow &&
            RandomIntInRange(combatWindow->GetRandom(), 1, kChanceMax) <= chance)
            damage = ShieldAbsorb(damage, false);
    }
    const tHitResult hit =
        ApplyHit(attacker, EffectiveResistance(damageType, mitigation), damage, stun, true);
    FinishHit(attacker, hit, std::min(GetResistance(damageType), damage), damageType);
}

// Subtracts the resistance from damage and stun separately: 30 damage and 10 stun against 12 give
// 18 and 0. With onlyWhatPasses a part that comes to 0 is not applied at all; otherwise TakeDamage
// and TakeStunDamage run even with 0.
ICharacter::tHitResult ICharacter::ApplyHit(ICombatObject* attacker, int32_t resistance, int32_t damage,
                                            int32_t stun, bool onlyWhatPasses)
{
    tHitResult hit;
    hit.damage = std::max(0, damage - resistance);
    hit.stun = std::max(0, stun - resistance);
    if (!onlyWhatPasses || hit.damage > 0)
    {
        // Direct damage leaves an intact body, so a mark from an earlier hit is cleared. The other
        // callers have set the flag themselves and must keep it.
        if (onlyWhatPasses)
            bodyDestroyed = 0;
        TakeDamage(hit.damage, attacker);
    }
    // Stun comes second: if the damage has brought the character down, TakeStunDamage returns
    // without effect.
    if (!onlyWhatPasses || hit.stun > 0)
        TakeStunDamage(hit.stun, attacker);
    return hit;
}

// Must follow ApplyHit, since the reaction and the bleeding check whether the character is still
// up.
void ICharacter::FinishHit(ICombatObject* attacker, const tHitResult& hit, int32_t wear, int32_t damageType)
{
    PlayHitReaction();
    if (const CMoraleManager* rules = MoraleRules())
        ChangeMoraleByRate(hit.damage, rules->humanWounded, rules->alienWounded);
    ApplyBleeding(hit.damage, attacker);
    DegradeArmour(wear, damageType);
    ShowHitNumbers(hit.damage, hit.stun);
}

void ICharacter::ChangeMoraleByRate(int32_t amount, float humanRate, float alienRate)
{
    const float rate = IsHuman() ? humanRate : alienRate;
    // Rounds towards the larger number: an amount of 7 gives 3 at a rate of 0.3 and -2 at a rate
    // of -0.3.
    ChangeMorale(static_cast<int32_t>(std::ceil(static_cast<float>(amount) * rate)));
}

void ICharacter::ShowHitNumbers(int32_t damage, int32_t stun)
{
    if (damage == 0 && stun == 0)
    {
        ShowFloatingLabel(KW50::str(kResistedLabel), kTextResisted);
        return;
    }
    ShowFloatingNumber(kTextDamage, damage);
    ShowFloatingNumber(kTextStun, stun);
}

// --- damage, action points and suppression ---

bool ICharacter::TakeDamage(int32_t amount, ICombatObject* attacker)
{
    // Returns true once the character has no hit points left, false while it stays up.
    if (state == kStateBodyDestroyed)
        return true;
    hitPoints -= amount;
    if (hitPoints > 0)
    {
        // A wound also lowers the maximum, so later healing cannot restore everything, unless the
        // character regenerates.
        if (!HasAbility(kRegenerationAbility))
            maxHitPoints -= MaxHitPointLoss(amount);
        if (soldier)
            soldier->recoveringHitPoints = hitPoints;
        return false;
    }
    // A body already down is not killed a second time; further damage only lowers its hit points.
    if (state != kStateDown)
        Kill(attacker);
    // From 10 hit points, 29 damage ends at -19 and leaves the body, while 30 reaches -20 and
    // destroys it. In that state the hit methods return at once.
    if (IsDown() && hitPoints < kBodyDestroyedBelow)
    {
        hitPoints = kBodyDestroyedHitPoints;
        state = kStateBodyDestroyed;
    }
    return true;
}

bool ICharacter::SpendAP(int32_t amount, bool keepReserve)
{
    // Only points really paid earn experience, and the counter stops at the limit for one battle:
    // at 95 with a limit of 100, spending 10 gives 100.
    if (!ICombatObject::SpendAP(amount, keepReserve))
        return false;
    int32_t& earned = experienceCounters[kExperienceActionPoints];
    earned = std::min(earned + amount, GetGameConfig().soldierDevelopment.APProgress.maxPointsInSingleBattle);
    return true;
}

void ICharacter::TakeSuppression(int32_t damageType, int32_t mitigation, int32_t amount)
{
    // With no suppression points left the character is already pinned, so neither the icon nor the
    // log entry comes twice.
    if (IsOutOfAction() || suppressionPoints <= 0)
        return;
    const int32_t n = amount - EffectiveResistance(damageType, mitigation);
    if (n <= 0)
        return;
    suppressionPoints -= n;
    if (suppressionPoints <= 0)
    {
        // UpdateFall reads this 0 to log a later death as killed when suppressed.
        suppressionPoints = 0;
        ap = 0;
        // ToggleKneel switches the posture, so calling it on a kneeling character would make it
        // stand up.
        if (!isKneeling)
            ToggleKneel();
        ShowSuppressionIcon();
        if (!IsHuman())
            MissionLog::AddTypedEntry2(BattleLog(combatWindow), kAliensEntry, kSuppressedEntry, 1, true);
        else if (side == kSidePlayer)
            MissionLog::AddTypedEntry2(BattleLog(combatWindow), kSoldiersEntry, kSuppressedEntry, 1, true);
    }
    // Morale answers to the full amount that passed the resistance, even if fewer suppression
    // points were left to lose.
    if (const CMoraleManager* rules = MoraleRules())
        ChangeMoraleByRate(n, rules->humanSuppressed, rules->alienSuppressed);
}

void ICharacter::TakeFireDamage()
{
    if (IsDown())
        return;
    const int32_t resistance = std::max(0, GetResistance(kDamageIncendiary));
    // With a spread factor of 1.5 and resistance 10, 45 - 10 = 35 hit points are lost. The cast
    // cuts fractions, so anything below 1 does nothing.
    const auto value =
        static_cast<int32_t>(kFireDamage * DamageSpreadFactor() - static_cast<float>(resistance));
    if (value <= 0)
        return;
    bodyDestroyed = 0;
    TakeDamage(value, nullptr);
}

// Damage and stun each get their own random factor and their own resistance type, so one can pass
// while the other is fully resisted.
void ICharacter::TakeEnvironmentDamage(int32_t damageType, int32_t stunType, int32_t damage, int32_t stun)
{
    if (IsDown())
        return;
    const auto value = static_cast<int32_t>(DamageSpreadFactor() * static_cast<float>(damage) -
                                            static_cast<float>(std::max(0, GetResistance(damageType))));
    if (value > 0)
    {
        bodyDestroyed = 0;
        TakeDamage(value, nullptr);
    }
    const auto stunValue = static_cast<int32_t>(DamageSpreadFactor() * static_cast<float>(stun) -
                                                static_cast<float>(std::max(0, GetResistance(stunType))));
    if (stunValue > 0)
        TakeStunDamage(stunValue, nullptr);
}

void ICharacter::ApplyBleeding(int32_t damage, ICombatObject* attacker)
{
    const CConfig* config = CConfig::GetInstance();
    if (!IsHuman() || IsOutOfAction() || !config || !combatWindow || config->bleedingWoundDamageAmount <= 0)
        return;
    // One roll for each full step of damage: 25 damage with a step of 10 makes 2 rolls, and the
    // remaining 5 count for nothing. The guard above keeps the divisor positive.
    const int32_t rolls = damage / config->bleedingWoundDamageAmount;
    int32_t opened = 0;
    for (int32_t i = 0; i < rolls; ++i)
    {
        if (RandomIntInRange(combatWindow->GetRandom(), 1, kChanceMax) <= config->bleedingWoundChance)
            ++opened;
    }
    if (opened == 0)
        return;
    bleedingWounds += opened;
    PlaceBloodStain();
    // The latest attacker to open a wound takes the blame; FallToKiller reads this when the
    // character dies with no killer.
    bleedingCause = BleedingCauseCode(attacker);
}

void ICharacter::PlayHitReaction()
{
    // Only a character that is up, not walking a path and not stunned is animated, while the
    // injury sound at the end plays in each case.
    if (!IsDown() && path.empty() && !isStunned)
    {
        const KW50::str animation = GetAnimationName(kAnimationHitReaction, facing);
        float frameTime = 0.0f;
        if (!animation.IsEmpty())
        {
            waitForAnimation = PlayCharacterAnimation(animation, facing, frameTime) ? 1 : 0;
            // A second hit during the reaction must not store the reaction itself as the state to
            // return to.
            if (state != kStateHitReaction)
            {
                returnState = state;
                state = kStateHitReaction;
            }
            RemoveHoverGlow();
        }
    }
    PlayInjurySound();
}

// --- effects and texts ---

KW50::str ICharacter::GetBloodSpriteName() const
{
    const CConfig* config = CConfig::GetInstance();
    return config ? config->bloodSplatterVaskAnim : KW50::str();
}

void ICharacter::ShowBloodSplatter()
{
    const CConfig* config = CConfig::GetInstance();
    if (config)
        ShowTileEffect(GetBloodSpriteName(), config->bloodSplatterRandomOffset, config->bloodSplatterYOffset);
}

void ICharacter::ShowHitSpark()
{
    CConfig* config = CConfig::GetInstance();
    if (!config || config->hitSparkAnim.IsEmpty())
        return;
    ShowTileEffect(config->hitSparkAnim, config->hitSparkRandomOffset, config->hitSparkYOffset);
    if (!config->hitSparkSound.IsEmpty())
        config->PlaySound(0, kSoundGeneral, config->hitSparkSound);
}

void ICharacter::ShowTileEffect(const KW50::str& definitionName, int32_t randomOffset, int32_t yOffset)
{
    if (definitionName.IsEmpty() || !combatWindow)
        return;
    KW50::TMersenneTwister& random = combatWindow->GetRandom();
    // The three draws happen before the sprite is created, so the shared generator advances by the
    // same amount even if no sprite comes back.
    const int32_t dx = RandomIntInRange(random, -randomOffset, randomOffset);
    const int32_t dy = RandomIntInRange(random, -randomOffset, randomOffset);
    const int32_t degrees = RandomIntInRange(random, 0, static_cast<int32_t>(kFullCircleDegrees));
    const std::shared_ptr<CTileSprite> effect = CreateEffectSprite(definitionName);
    if (!effect)
        return;
    effect->drawOffset = KW50::TPoint(effect->drawOffset.x + dx, effect->drawOffset.y + dy + yOffset);
    effect->spec.transform.Rotate(static_cast<float>(degrees) * std::numbers::pi_v<float> /
                                  (kFullCircleDegrees / 2.0f));
    effect->SetScreenPosition(effect->screenPos);
}

void ICharacter::ShowHealPopup()
{
    if (pendingHeal > 0)
        ShowFloatingNumber(kTextHealing, pendingHeal);
    // Cleared after showing, so the same healing does not pop up twice.
    pendingHeal = 0;
}

void ICharacter::LayoutFloatingTexts()
{
    const CConfig* config = CConfig::GetInstance();
    if (!config || floatingTexts.empty())
        return;
    const KW50::TVec2 base = sprite ? sprite->screenPos : pathCursor;
    float offset = static_cast<float>(config->damageTextOffset);
    if (isKneeling)
    {
        offset = static_cast<float>(config->damageTextOffsetCrouched);
        if (suppressionIcon)
        {
            const float markerHeight =
                static_cast<float>(suppressionIcon->screenRect.bottom - suppressionIcon->screenRect.top);
            // A marker 33 high takes 20 off: 0.6 * 33 + 0.5 = 20.3, cut to 20.
            offset -=
                static_cast<float>(static_cast<int32_t>(kMarkerHeightShare * markerHeight + kRoundHalf));
        }
    }
    // The last text sits lowest and older ones stack above it: with three texts the shifts are
    // -32, -16 and 0. The list is not empty here, so count - 1 - i cannot wrap around.
    const size_t count = floatingTexts.size();
    for (size_t i = 0; i < count; ++i)
    {
        floatingTexts[i].position.x = base.x;
        floatingTexts[i].position.y =
            base.y + offset - kFloatingTextSpacing * static_cast<float>(count - 1 - i);
    }
}

} // namespace Skarvelans
