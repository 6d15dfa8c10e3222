/*
 * Carries a character into a new turn: area damage, bleeding, waking from unconsciousness,
 * healing, and the recovery of action, stun and suppression points. OnTurnStart fixes the order of
 * these steps and leaves early for a character that is down or still unconscious, but it reaches
 * ICombatObject::OnTurnStart on each way out. DetonateCarriedExplosives stands apart from that
 * sequence and counts down the primed charges a soldier carries.
 */
#include "engine/foundation/Log.h"
#include "engine/render/TTexture.h"
#include "game/geoscape/GetModTexture.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CCorpse.h"
#include "game/groundcombat/weapons/IItem.h"
#include "game/model/Equipable.h"
#include "game/model/Soldier.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Skarvelans
{

namespace
{
constexpr const char* kTurnStartRavagerAbility = "SpawnRavager";
constexpr const char* kTurnStartRegenerationAbility = "Regeneration";
// The suppression icon sits one draw layer above the unit sprite (three above the map's base layers).
constexpr int32_t kSuppressionIconLayerAboveBase = 4;
} // namespace

void ICharacter::OnTurnStart()
{
    // A gas cloud may hurt again this turn.
    appliedAreaEffects.clear();
    ApplyTileEffects(false);
    // Gas, fire and wounds are dealt before the IsDown check, so a character they bring down skips
    // the rest of its turn start.
    if (bleedingWounds > 0 && !TendsOwnWounds())
        Bleed();
    reactionTargets.clear();
    if (IsDown())
    {
        ICombatObject::OnTurnStart();
        return;
    }
    ++turnCounter;
    // Compared for equality, so the count triggers this on a single turn; turns begun while down
    // do not add to it.
    if (turnCounter == kRavagerHostTurns && HasAbility(KW50::str(kTurnStartRavagerAbility)))
    {
        bodyDestroyed = 0;
        KilledByCharacter(nullptr);
    }
    if (isStunned)
    {
        // An unconscious character without stun points sleeps on until healing raises them.
        if (stunPoints <= 0)
        {
            ICombatObject::OnTurnStart();
            return;
        }
        isStunned = 0;
        for (const std::shared_ptr<CTileSprite>& shown : {sprite, shadowSprite, suppressionIcon})
        {
            if (shown)
                shown->KW50::TSprite::SetVisible(true);
        }
        float dt = 0.0f;
        PlayCharacterAnimation(GetAnimationName(kAnimationIdle, facing), facing, dt);
        WakeUp();
    }
    Regenerate();
    // Runs before the suppression points recover below, so a character suppressed until now gets
    // half its action points even if this turn lifts the suppression.
    RestoreActionPoints();
    stunPoints = std::min(stunPoints + kStunRecoveryPerTurn, stats.hitPoints);
    const CConfig* config = CConfig::GetInstance();
    const float regained = config ? config->suppressionRegenerationPercent : 0.0f;
    // Rounding up gives at least one point for a positive share: 0.25 of bravery 50 is 12.5 and
    // restores 13, so -5 becomes 8.
    suppressionPoints = std::min(
        suppressionPoints + static_cast<int32_t>(std::ceil(regained * static_cast<float>(stats.bravery))),
        stats.bravery);
    if (suppressionPoints > 0 && suppressionIcon)
        HideSuppressionIcon();
    dreaded = 0;
    dreadMessageShown = 0;
    ICombatObject::OnTurnStart();
}

void ICharacter::Bleed()
{
    const CConfig* config = CConfig::GetInstance();
    const int32_t perWound =
        config ? config->bleedingWoundHpLossPerTurn : CConfig::kDefaultBleedingWoundHpLossPerTurn;
    bodyDestroyed = 0;
    TakeDamage(perWound * bleedingWounds, nullptr);
    PlaceBloodStain();
}

// The share is cut to a whole number and then to what is missing: 0.1 of 45 hit points is 4, but a
// character at 43 gets 2. pendingHeal keeps the amount, or 0 when the conditions fail.
bool ICharacter::Regenerate()
{
    const CConfig* config = CConfig::GetInstance();
    if (config && HasAbility(KW50::str(kTurnStartRegenerationAbility)) && !IsDown() && !isStunned &&
        hitPoints < maxHitPoints)
    {
        const int32_t share =
            static_cast<int32_t>(config->regenerateHPPercent * static_cast<float>(maxHitPoints));
        const int32_t amount = std::min(share, maxHitPoints - hitPoints);
        pendingHeal = amount;
        Heal(amount);
        return amount > 0;
    }
    pendingHeal = 0;
    return false;
}

// Stun points rise by the same amount, so an unconscious character at -3 healed by 5 has 2 and can
// wake at its next turn start. At 0 hit points or below nothing is healed, yet the result is true;
// false is kept for a destroyed body.
bool ICharacter::Heal(int32_t amount)
{
    if (state == kStateBodyDestroyed)
        return false;
    if (hitPoints <= 0)
        return true;
    hitPoints = std::min(hitPoints + amount, maxHitPoints);
    stunPoints += amount;
    if (maxHitPoints > 0)
        stunPoints = std::min(stunPoints, maxHitPoints);
    return true;
}

// Returns whether the character still had its full points before the refill. loseAPNextTurn and
// nextTurnApDrain work once and are cleared here. A suppressed character with 55 full points gets
// 27, and a drain of 30 then leaves 0.
bool ICharacter::RestoreActionPoints()
{
    const int32_t full = soldier ? soldier->GetActionPointsAfterWeight() : stats.actionPoints;
    const bool hadFull = ap >= full;
    maxAP = full;
    if (loseAPNextTurn)
    {
        loseAPNextTurn = 0;
        ap = 0;
    }
    else
    {
        ap = suppressionPoints <= 0 ? full / 2 : full;
    }
    // Drain beyond the points there are is forgotten.
    ap -= std::min(ap, nextTurnApDrain);
    nextTurnApDrain = 0;
    return hadFull;
}

void ICharacter::ShowSuppressionIcon()
{
    const CConfig* config = CConfig::GetInstance();
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (!config || !map || suppressionIcon)
        return;
    std::shared_ptr<KW50::TTexture> texture = GetModTexture(config->suppressionIconName);
    if (!texture)
    {
        KW50::LogWrite(KW50::str::Format("Character: the suppression icon %s cannot be loaded.",
                                         config->suppressionIconName.CStr()));
        return;
    }
    suppressionIcon =
        CreateBareTileSprite(nullptr, kEffectSpriteKind, map->maxBaseLayer + kSuppressionIconLayerAboveBase,
                             level, tile, true, texture);
    map->PlaceSprite(true, true, suppressionIcon);
    suppressionIcon->drawOffset.y += config->suppressionIconOffset;
    suppressionIcon->screenPos.y += static_cast<float>(config->suppressionIconOffset);
    // Follows the character's own sprite, so the icon does not show while that sprite is hidden.
    suppressionIcon->KW50::TSprite::SetVisible(sprite && sprite->IsVisible());
    LayoutFloatingTexts();
}

void ICharacter::HideSuppressionIcon()
{
    if (!suppressionIcon)
        return;
    if (suppressionIcon->map)
        suppressionIcon->map->RemoveSpriteFromCells(true, suppressionIcon);
    suppressionIcon.reset();
}

bool ICharacter::DetonateCarriedExplosives()
{
    bool detonated = false;
    // Hand 1 first; a two-handed item held in both hands goes off once.
    for (int32_t slot : {1, 0})
    {
        IItem* held = handItems[static_cast<size_t>(slot)];
        if (!held || (slot == 0 && held == handItems[1]) || !held->Detonate(this))
            continue;
        detonated = true;
        PutHandItemOnGround(slot);
    }
    // Primed charges in the equipment count down; those that run out together make one explosion, of the
    // last one found.
    bool chargeRanOut = false;
    KW50::str lastCharge;
    if (soldier)
    {
        for (std::vector<SlotItem>* list : {&soldier->carried.belt, &soldier->carried.backpack})
        {
            for (auto record = list->begin(); record != list->end();)
            {
                Equipable* charge = record->item.get();
                // The timer is lowered just for primed charges: 2 becomes 1 and the charge stays,
                // 1 becomes 0 and it runs out, while one at 0 is left as it is.
                if (!charge || charge->kind != Equipable::kExplosive || charge->timer <= 0 ||
                    --charge->timer > 0)
                {
                    ++record;
                    continue;
                }
                chargeRanOut = true;
                // Copied before the erase, which can destroy the charge together with its record.
                lastCharge = charge->name;
                record = list->erase(record);
            }
        }
    }
    // A character already down gets no explosion, though its spent charges are gone and the result
    // is still true.
    if (chargeRanOut && !IsDown() && combatWindow)
        combatWindow->DetonateCarriedItem(this, lastCharge);
    return detonated || chargeRanOut;
}

void ICharacter::WakeUp()
{
    CMovementGrid* grid = combatWindow ? combatWindow->movementGrid.get() : nullptr;
    // The tile is claimed again when it is free; otherwise the character wakes without occupying
    // it.
    if (grid && !grid->GetOccupant(level, tile))
    {
        placedOnMap = 1;
        SetOccupiedTiles(level, tile, true);
        if (IsPlayerSide())
            UpdateInteriorViews();
    }
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (!map || !map->IsInside(level, tile.x, tile.y))
        return;
    CCorpse* body = nullptr;
    // The search ends before the body is removed, so the item list does not change while the loop
    // runs over it.
    for (IItem* lying : map->GetCell(level, tile.y, tile.x).items)
    {
        auto* corpse = dynamic_cast<CCorpse*>(lying);
        if (corpse && corpse->deadUnit == this)
        {
            body = corpse;
            break;
        }
    }
    if (!body)
        return;
    // Unlinked first, so that taking it up leaves the character's own sprite alone; a body not yet handed
    // over is forgotten with it.
    body->deadUnit = nullptr;
    if (pendingCorpse == body)
        pendingCorpse = nullptr;
    map->RemoveItemFromCell(tile, level, body);
    body->RemoveFromGround();
    delete body;
}

} // namespace Skarvelans
