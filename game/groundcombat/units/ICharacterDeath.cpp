/*
 * Takes a character out of the battle when it dies or is knocked out, and restores one when mind
 * control ends. A death runs through FallToKiller, which settles state, morale and kill credit,
 * and then FinishDeath, which calls UpdateFall and leaves a body or remains. A knockout enters
 * UpdateFall from TakeStunDamage. UpdateFall frees the tiles, shows the fall, drops the equipment
 * and checks whether the battle is over. The flags bodyDestroyed and zombifyOnDeath steer these
 * steps, so they must be settled beforehand.
 */
#include "engine/foundation/Log.h"
#include "engine/foundation/TMersenneTwister.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/CVehicle.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/units/BloodStain.h"
#include "game/groundcombat/weapons/CCorpse.h"
#include "game/groundcombat/weapons/COtherItem.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/MissionLog.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"

#include <array>
#include <memory>

namespace Skarvelans
{

namespace
{
constexpr const char* kFallRavagerAbility = "SpawnRavager";
constexpr const char* kFallRoboticAbility = "Robotic";
constexpr const char* kFallLogAliens = "Aliens";
constexpr const char* kFallLogSoldiers = "Soldiers";
constexpr const char* kFallLogKilled = "KIA";
constexpr const char* kFallLogKilledSuppressed = "Killed when Suppressed";
constexpr const char* kGibbedAnimation = "main";
constexpr const char* kMaleDeathCue = "SkarvelanMaleDeath";
constexpr const char* kFemaleDeathCue = "SkarvelanFemaleDeath";
constexpr const char* kMaleInjuryCue = "SkarvelanMaleInjury";
constexpr const char* kFemaleInjuryCue = "SkarvelanFemaleInjury";
// Seconds the battle goes on after its last fall: with the death animation in view, or without.
constexpr float kEndDelayWithAnimation = 1.5f;
constexpr float kEndDelayWithoutAnimation = 2.5f;

// Lays a generic remains item on the tile; one that finds no place is deleted with a log line.
void LayRemains(COtherItem* remains, int32_t level, const KW50::TPoint& tile)
{
    // Takes over the remains, so callers do not delete them. Null means there is nothing to lay.
    if (!remains || remains->PlaceOnGround(level, tile))
        return;
    KW50::LogWrite(KW50::str::Format("Death: the remains of a destroyed item found no place at (%d, %d) on "
                                     "level %d.",
                                     tile.x, tile.y, level));
    delete remains;
}

// True for an empty throwable or one-shot weapon, which has nothing left to drop. An empty rifle
// does not count and still falls to the ground.
bool IsSpentSingleUse(const CWeapon* weapon, const tWeaponProps* props)
{
    return weapon && props && weapon->ammoCount <= 0 && (ICharacter::IsThrowable(props) || props->isMonoUse);
}

// Empties every hand that holds the item: a two-handed item may fill both.
void EmptyHandsHolding(std::array<IItem*, ICharacter::kSlotCount>& hands, const IItem* item)
{
    for (IItem*& hand : hands)
    {
        if (hand == item)
            hand = nullptr;
    }
}
} // namespace

void ICharacter::KilledByCharacter(ICombatObject* killer)
{
    FallToKiller(killer, false);
}

void ICharacter::KilledByVehicle(ICombatObject* killer)
{
    FallToKiller(killer, true);
}

// Both kinds of kill share this path and differ only in the morale effect and in who gets the
// credit.
void ICharacter::FallToKiller(ICombatObject* killer, bool byVehicle)
{
    // Keeps a repeated call from counting the kill or dropping the equipment again.
    if (IsDown())
        return;
    SetState(kStateDown);
    if (byVehicle)
        DeathMoraleVehicleKill(killer);
    else
        DeathMoraleCharacterKill(killer);
    if (soldier)
        soldier->recoveringHitPoints = hitPoints;
    // Without a killer but with open wounds the character bled to death, and the blame goes to
    // whoever caused the bleeding.
    if (!killer)
        killerTeam = bleedingWounds > 0 ? bleedingCause : kTeamNone;
    else
        killerTeam = BleedingCauseCode(killer);
    // Only aliens count as kills, and only for the player's side.
    if (killer && killer->IsPlayerSide() && !IsHuman())
    {
        if (byVehicle)
        {
            auto* vehicle = dynamic_cast<CVehicle*>(killer);
            if (vehicle && vehicle->campaignVehicle)
                ++vehicle->campaignVehicle->kills;
        }
        else if (auto* shooter = dynamic_cast<ICharacter*>(killer))
        {
            // The soldier's record carries kills into the campaign, while killCount belongs to the
            // character and also grows when it has no such record.
            if (shooter->soldier)
                ++shooter->soldier->kills;
            ++shooter->killCount;
            // The fall releases the held soldier later (UpdateFall): the hold is still known here.
            if (HoldsMindControl())
                shooter->killedMindController = 1;
        }
    }
    FinishDeath();
}

void ICharacter::SetDeadAtStart()
{
    // The state is set directly: a unit dead before the battle spreads no morale, counts no kill and
    // writes nothing to the mission log.
    state = kStateDown;
    // Tiles are given back only if the unit held them, otherwise another occupant's claim could be
    // wiped.
    if (placedOnMap)
        SetOccupiedTiles(level, tile, false);
    placedOnMap = 0;
    deadAtStart = 1;
}

void ICharacter::FinishDeath()
{
    // Comes first because it can still set bodyDestroyed for a Ravager host, and the choice below
    // depends on that.
    UpdateFall();
    // A hovering character leaves neither a body nor remains on the ground.
    if (!IsHovering())
    {
        if (!bodyDestroyed)
        {
            CreateBodyOnDeath();
        }
        else if (combatWindow)
        {
            // This corpse exists only so that DestroyGroundItem can derive the remains from it; it
            // is freed at the end of the block.
            std::unique_ptr<CCorpse> body(CreateDeadBody());
            if (body)
                LayRemains(combatWindow->DestroyGroundItem(body.get()), level, tile);
        }
    }
    if (bodyDestroyed)
        bodyWasDestroyed = 1;
}

void ICharacter::ReleaseOccupiedTiles()
{
    placedOnMap = 0;
    // A character caught between two tiles may hold both, so both are freed. A negative entering
    // level means it stands still and holds only its own tile.
    if (enteringLevel >= 0)
    {
        SetOccupiedTiles(enteringLevel, enteringTile, false);
        if (leavingLevel >= 0)
            SetOccupiedTiles(leavingLevel, leavingTile, false);
    }
    else
    {
        SetOccupiedTiles(level, tile, false);
    }
}

void ICharacter::UpdateFall()
{
    CConfig* config = CConfig::GetInstance();
    if (combatWindow)
    {
        KW50::str category;
        if (!IsHuman())
            category = kFallLogAliens;
        else if (IsPlayerSide())
            category = kFallLogSoldiers;
        MissionLog::AddTypedEntry2(combatWindow->missionLog.get(), category,
                                   suppressionPoints <= 0 ? kFallLogKilledSuppressed : kFallLogKilled, 1);
    }
    if (!IsHuman() && CAIControl::HasInstance())
        CAIControl::GetInstance()->RecordUnitFall(this);

    ReleaseOccupiedTiles();
    if (combatWindow)
        combatWindow->NotifyListeners(sprite);

    // The body's fall: a zombie keeps the sprite, a Ravager host bursts, an intact body plays its death,
    // a destroyed or hovering one shows the gibbed remains.
    bool deathAnimationRuns = false;
    float dt = 0.0f;
    // The order matters: the zombie mark wins over the Ravager ability, and both win over the
    // ordinary death.
    if (zombifyOnDeath)
    {
        PlayZombifyEffect(deathEffect);
    }
    else if (HasAbility(kFallRavagerAbility))
    {
        PlayZombifyEffect(deathEffect);
        // Set before equipment and body are handled, so that those steps leave remains instead of
        // intact items.
        bodyDestroyed = 1;
        RemoveHoverGlow();
        if (sprite && sprite->SetSpectre(GetGibbedSpectreName()))
            sprite->LoadAnimation(kGibbedAnimation);
    }
    else if (!bodyDestroyed && !IsHovering())
    {
        const KW50::str animation = DeathAnimationName(facing);
        // An animation that is still pending counts as started; otherwise the sprite would be
        // hidden before its death was seen.
        const bool started = PlayCharacterAnimation(animation, facing, dt) || !pendingAnimation.IsEmpty();
        if (!started)
        {
            if (sprite)
                sprite->SetVisible(false);
        }
        else
        {
            deathAnimationRuns = true;
            if (combatWindow)
                combatWindow->AddTimedEffectAt(pathCursor, sprite);
        }
        PlayDeathSound();
    }
    else
    {
        RemoveHoverGlow();
        // The gibbed animation is tried only after the switch of spectre has succeeded.
        const bool switched = sprite && sprite->SetSpectre(GetGibbedSpectreName());
        const bool started =
            switched && (PlayCharacterAnimation(kGibbedAnimation, facing, dt) || !pendingAnimation.IsEmpty());
        if (started)
        {
            if (combatWindow)
                combatWindow->AddTimedEffectAt(pathCursor, sprite);
        }
        else
        {
            if (sprite)
            {
                sprite->StopAnimation();
                sprite->SetVisible(false);
            }
            bodyFlags[0] = 1;
        }
        if (config && !config->gibbedSound.IsEmpty())
            config->PlaySound(0, kSoundGeneral, config->gibbedSound);
    }

    if (shadowSprite)
        shadowSprite->SetVisible(false);
    if (suppressionIcon)
        suppressionIcon->SetVisible(false);

    // The second hand is tried only if the first was empty or its item found no place.
    if (!DropHandItem(0))
        DropHandItem(1);
    DropCarriedEquipment();
    if (!bodyDestroyed && !IsHovering())
        PlaceBloodStain();

    MarkSeenAreaForRefresh();

    LeaveInteriorAreas();
    UpdateWallTransparency(tile, false);

    // Asked at the end, when the character has already given up its tiles and equipment. The
    // closing sequence follows the sprite only if a death animation is running.
    if (combatWindow && combatWindow->CheckBattleOver())
    {
        if (deathAnimationRuns)
            combatWindow->SetEndSequence(sprite, kEndDelayWithAnimation);
        else
            combatWindow->SetEndSequence(nullptr, kEndDelayWithoutAnimation);
    }
}

void ICharacter::LeaveInteriorAreas()
{
    if (currentInterior)
        currentInterior->ReleaseView();
    currentInterior = nullptr;
    for (auto& [area, count] : interiorViews)
    {
        // The count is not needed here; the cast only keeps the compiler quiet about it.
        static_cast<void>(count);
        area->RemoveUnit(this);
    }
    // Cleared after the loop, as clearing inside it would invalidate the iteration.
    interiorViews.clear();
}

void ICharacter::MarkSeenAreaForRefresh()
{
    RefreshSeenArea(false);
}

bool ICharacter::TakeStunDamage(int32_t amount, ICombatObject* attacker)
{
    // True means the character is out of action, false that it stays up. One already down or
    // stunned does not fall again.
    if (IsDown() || isStunned)
        return true;
    // Robotic characters are immune and keep their stun points.
    if (HasAbility(kFallRoboticAbility))
        return false;
    // With 10 points left, 12 stun knocks the character out and the value is set to 0, while 9
    // leaves it standing with 1.
    stunPoints -= amount;
    if (stunPoints > 0)
        return false;
    stunPoints = 0;
    isStunned = 1;
    ap = 0;
    // A knockout uses the same fall as a death: tiles are freed, equipment is dropped and the end
    // of the battle is checked.
    UpdateFall();
    OnKnockedOut(attacker);
    return true;
}

void ICharacter::OnKnockedOut(ICombatObject*)
{
    if (shadowSprite)
        shadowSprite->SetVisible(false);
    if (suppressionIcon)
        suppressionIcon->SetVisible(false);
}

void ICharacter::CreateBodyOnDeath()
{
    // A zombie's own sprite stays on the map, so a corpse would show it twice.
    if (zombifyOnDeath)
        return;
    LayHiddenBody(CreateDeadBody());
}

void ICharacter::CreateBodyOnKnockout()
{
    LayHiddenBody(CreateStunnedBody());
}

// Takes over the body and deletes it if the tile has no room. A placed body is remembered in
// pendingCorpse and kept invisible, because the character's own sprite still shows the fall.
void ICharacter::LayHiddenBody(CCorpse* body)
{
    if (!body)
        return;
    if (!body->PlaceOnGround(level, tile))
    {
        KW50::LogWrite(KW50::str::Format("Death: the body of %s found no place at (%d, %d) on level %d.",
                                         name.CStr(), tile.x, tile.y, level));
        delete body;
        return;
    }
    pendingCorpse = body;
    if (body->groundSprite)
        body->groundSprite->SetVisible(false);
}

// Returns true when the item has left the hand. A bad index, an empty hand or a tile without room
// gives false, and in the last case the item stays where it was.
bool ICharacter::DropHandItem(int32_t hand)
{
    if (hand < 0 || hand >= kSlotCount || !handItems[static_cast<size_t>(hand)])
        return false;
    IItem* const held = handItems[static_cast<size_t>(hand)];
    const bool weaponKind = held->kind == IItem::kKindWeapon || held->kind == IItem::kKindGrenade ||
                            held->kind == IItem::kKindExplosive;
    // Hovering characters and spent single-use weapons leave nothing on the ground.
    const bool discard =
        IsHovering() || (weaponKind && IsSpentSingleUse(dynamic_cast<CWeapon*>(held), GetItemProps(held)));
    if (!discard && !bodyDestroyed)
    {
        if (!held->PlaceOnGround(level, tile))
            return false;
        // Only after a successful placement, as the item now lies on the ground and no hand may
        // still point to it.
        EmptyHandsHolding(handItems, held);
        return true;
    }
    if (!discard && combatWindow)
        LayRemains(combatWindow->DestroyGroundItem(held), level, tile);
    // Both hands let go first: an item held in both must not be left behind in the other.
    EmptyHandsHolding(handItems, held);
    // With a window the item is handed to its discarded list instead of being deleted on the spot.
    if (combatWindow)
        combatWindow->discardedItems.emplace_back(held);
    else
        delete held;
    return true;
}

// Turns what the soldier carries into items on the ground, or into remains if the body is
// destroyed. The lists are emptied even when nothing could be laid.
void ICharacter::DropCarriedEquipment()
{
    if (!soldier)
        return;
    EquipmentSet& carried = soldier->carried;
    // The hand items were already handled as battle items by DropHandItem, so only the soldier's
    // records of them are cleared, and nothing drops twice.
    carried.hand1.reset();
    carried.hand2.reset();
    if (!IsHovering() && combatWindow)
    {
        for (const std::vector<SlotItem>* list : {&carried.belt, &carried.backpack})
        {
            for (const SlotItem& slotItem : *list)
            {
                if (!slotItem.item)
                    continue;
                if (bodyDestroyed)
                {
                    LayRemains(combatWindow->DestroyEquipable(slotItem.item.get()), level, tile);
                    continue;
                }
                // The battle item is made from the carried record, so the lists may be cleared
                // only after this loop.
                IItem* item = combatWindow->CreateBattleItem(slotItem.item.get());
                if (item && !item->PlaceOnGround(level, tile))
                {
                    KW50::LogWrite(KW50::str::Format("Death: a carried item found no place at (%d, %d) on "
                                                     "level %d.",
                                                     tile.x, tile.y, level));
                    delete item;
                }
            }
        }
    }
    carried.belt.clear();
    carried.backpack.clear();
}

void ICharacter::PlaceBloodStain()
{
    if (const CConfig* config = CConfig::GetInstance())
        PlaceBloodStainUnder(*this, config->bloodStains);
}

KW50::str ICharacter::GetGibbedSpectreName() const
{
    const CConfig* config = CConfig::GetInstance();
    return config ? config->gibbedSpectre : KW50::str();
}

void ICharacter::PlayDeathSound()
{
    CConfig* config = CConfig::GetInstance();
    // A character without a soldier record gets the male cue; testing for the record first also
    // avoids reading through null.
    if (config)
        config->PlaySound(0, kSoundGeneral, !soldier || soldier->male ? kMaleDeathCue : kFemaleDeathCue);
}

void ICharacter::PlayInjurySound()
{
    CConfig* config = CConfig::GetInstance();
    if (config)
        config->PlaySound(0, kSoundGeneral, !soldier || soldier->male ? kMaleInjuryCue : kFemaleInjuryCue);
}

// Gives the character back its place after mind control, taking over what happened to the proxy
// meanwhile. Without a proxy only the flag and the sprites are restored.
void ICharacter::EndMindControl(ICharacter* proxy)
{
    replacedByTwin = 0;
    for (CTileSprite* shown : {sprite.get(), shadowSprite.get(), suppressionIcon.get()})
    {
        if (shown)
            shown->SetVisible(true);
    }
    if (!proxy)
        return;
    // The proxy's armour and hand items come back without a sprite-set refresh each; one refresh follows.
    SetArmourByName(proxy->armour ? proxy->armour->name : KW50::str(), false);
    for (int32_t hand : {1, 0})
    {
        IItem* item = proxy->handItems[static_cast<size_t>(hand)];
        // The proxy lets go before the item changes hands, so that it never belongs to two
        // characters.
        proxy->handItems[static_cast<size_t>(hand)] = nullptr;
        PutItemInHand(item, hand, false);
    }
    UpdateSpriteSet();
    // Has to come before SetOccupiedTiles below, which claims the tile stored here.
    SetPosition(proxy->level, proxy->tile);
    SetFacing(proxy->facing);
    if (proxy->isKneeling)
        isKneeling = 1;
    if (proxy->besideDoor)
        besideDoor = 1;
    hitPoints = proxy->hitPoints;
    ap = proxy->ap;
    stunPoints = proxy->stunPoints;
    // The proxy's bonus is folded into plain morale: 40 with a bonus of 10 comes back as 50.
    morale = proxy->morale + proxy->moraleBonus;
    bleedingWounds = proxy->bleedingWounds;
    loseAPNextTurn = 0;
    SetOccupiedTiles(level, tile, true);
    placedOnMap = 1;
    float dt = 0.0f;
    // Played last, when facing, armour and hand items are those the idle animation should show.
    PlayCharacterAnimation(GetAnimationName(kAnimationIdle, facing), facing, dt);
}

} // namespace Skarvelans
