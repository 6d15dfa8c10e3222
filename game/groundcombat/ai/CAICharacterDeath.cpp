/*
 * Carries an AI unit through being hit, killed, knocked out, taken off the map or placed dead at
 * the start. The hit handlers let ICharacter deal with the blow and then pass the attacker to the
 * knowledge system. Both kill handlers first ask whether the unit is the illusion of a twin pair,
 * in which case the ordinary death and its explosion are skipped. UpdateFall settles what the fall
 * means for alerts, the final mission, the twin and a mind-controlled soldier. Bodies, sounds and
 * stains depend on race and unit properties, with ICharacter or nothing at all as the fallback.
 */
#include "engine/foundation/Log.h"
#include "engine/foundation/TMersenneTwister.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/AIKnowledgeSystem.h"
#include "game/groundcombat/ai/AIProps.h"
#include "game/groundcombat/ai/CAICharacter.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/ai/CDeathExplosionInfo.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/GetTilesetName.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/BloodStain.h"
#include "game/groundcombat/units/CMoraleManager.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/weapons/CCorpse.h"
#include "game/groundcombat/weapons/CExplosionBase.h"
#include "game/groundcombat/weapons/CGasSpreader.h"
#include "game/groundcombat/weapons/COtherItem.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "game/groundcombat/weapons/IItem.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

#include <algorithm>

namespace Skarvelans
{

namespace
{
constexpr int32_t kBodyDead = 0;
constexpr int32_t kBodyStunned = 1;
// A hit's attacker is seen where it stands.
constexpr uint8_t kSightingVisible = 1;
// A unit with this ability leaves only the remains of its belt and backpack items, see
// DropCarriedEquipment.
constexpr const char* kSpawnRavagerAbility = "SpawnRavager";
// Seconds the battle goes on after the fall that ends the final mission: with the death animation in view,
// or without.
constexpr float kFinalEndDelayWithAnimation = 1.5f;
constexpr float kFinalEndDelayWithoutAnimation = 2.5f;

bool IsCivilianOrFriendly(int32_t role)
{
    return role == CAIControl::kRoleCivilian || role == CAIControl::kRoleFriendly;
}

void ChangeCharacterMorale(ICombatObject* unit, int32_t delta)
{
    // A null unit, or one that is not an ICharacter, fails the cast and is passed over, so side
    // lists need no filtering beforehand.
    if (auto* character = dynamic_cast<ICharacter*>(unit))
        character->ChangeMorale(delta);
}

// The killer's side takes the modifier: a killing character its actor value first, then every other unit
// of its side the team value; a killing vehicle has no actor value, and its side takes the team value
// with its own entry.
void SpreadKillerMorale(ICombatObject& killer, const tMoraleChange& change, bool byCharacter)
{
    if (byCharacter)
        ChangeCharacterMorale(&killer, change.actor);
    for (ICombatObject* unit : killer.GetSideUnits())
    {
        // With an actor value of 10 and a team value of 4, a killing character gets 10 and its
        // comrades 4 each; a killing vehicle's own entry passes this test and is handed 4 like the
        // rest.
        if (unit != &killer || !byCharacter)
            ChangeCharacterMorale(unit, change.team);
    }
}

// Lays the item on the tile; one that finds no place is deleted with a log line.
void LayOrDelete(IItem* item, int32_t level, const KW50::TPoint& tile, const KW50::str& unitName)
{
    // A null item counts as done, so callers may hand in the result of another call unchecked. An
    // item that found its place stays on the ground and must not be deleted.
    if (!item || item->PlaceOnGround(level, tile))
        return;
    KW50::LogWrite(KW50::str::Format("Death: an item of %s found no place at (%d, %d) on level %d.",
                                     unitName.CStr(), tile.x, tile.y, level));
    delete item;
}
} // namespace

// --- hits ---

void CAICharacter::OnProjectileHit(ICombatObject* attacker, const tWeaponProps* weapon, int32_t ammoIndex,
                                   int32_t damage, int32_t stun)
{
    // The base class handles the hit first, so that the preview refreshed by LearnFromHit shows
    // the unit as it is afterwards.
    ICharacter::OnProjectileHit(attacker, weapon, ammoIndex, damage, stun);
    LearnFromHit(attacker);
}

void CAICharacter::OnExplosionHit(ICombatObject* attacker, const IHitExplodedInfo& info, int32_t damage,
                                  int32_t stun)
{
    ICharacter::OnExplosionHit(attacker, info, damage, stun);
    LearnFromHit(attacker);
}

void CAICharacter::OnDirectDamage(ICombatObject* attacker, int32_t damageType, int32_t damage, int32_t stun,
                                  int32_t mitigation)
{
    ICharacter::OnDirectDamage(attacker, damageType, damage, stun, mitigation);
    LearnFromHit(attacker);
}

void CAICharacter::LearnFromHit(ICombatObject* attacker)
{
    AIBlackboard* blackboard = combatWindow ? combatWindow->aiBlackboard.get() : nullptr;
    // Damage without an attacker teaches the unit nothing, but the preview below is refreshed all
    // the same.
    if (attacker && blackboard && blackboard->knowledge)
    {
        blackboard->knowledge->AddSighting(*this, attacker, attacker->level, kSightingVisible, attacker->tile.x,
                                           attacker->tile.y);
        blackboard->knowledge->factRequest(*this, attacker);
    }
    // The hit may have changed what the cursor's tile shows (hit points, a fall).
    CPlayerControl* player = CPlayerControl::GetInstance();
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    // hoverLevel must name a level of this map: with 4 levels, 0 to 3 pass, while -1 or 4 skips
    // the refresh.
    if (player && map && player->hoverLevel >= 0 && player->hoverLevel < map->GetLevelCount())
        player->RefreshAttackPreview(player->hoverTile, player->hoverLevel);
}

// --- death ---

bool CAICharacter::DissolveIllusion()
{
    // A result of true stops the kill handler before the ordinary death. False comes back for a
    // real unit, and also for an illusion without a partner, which then goes through the ordinary
    // death.
    if (!isHallucination)
        return false;
    PlayDeathSound();
    if (!hallucinationPartner)
        return false;
    // The partner is flagged only if it is the real unit. UpdateFall sets the same flag on a real
    // unit that falls, so the end of either twin leads to it.
    if (!hallucinationPartner->isHallucination)
        hallucinationPartner->removePartnerPending = true;
    return true;
}

void CAICharacter::KilledByVehicle(ICombatObject* killer)
{
    // This has to come first: a dissolved illusion must neither reach the base class's handling of
    // the kill nor set off a blast.
    if (DissolveIllusion())
        return;
    ICharacter::KilledByVehicle(killer);
    DoDeathExplosion();
}

void CAICharacter::KilledByCharacter(ICombatObject* killer)
{
    if (DissolveIllusion())
        return;
    ICharacter::KilledByCharacter(killer);
    DoDeathExplosion();
    CPlayerControl* player = CPlayerControl::GetInstance();
    // In the alien base a kill by a character may open up the map; once it is revealed there is
    // nothing left to check.
    if (player && combatWindow && combatWindow->tilesetIndex == kTilesetAlienBase && !player->mapRevealed)
        player->CheckRevealMap();
}

void CAICharacter::DeathMoraleCharacterKill(ICombatObject* killer)
{
    SpreadDeathMorale(killer, true);
}

void CAICharacter::DeathMoraleVehicleKill(ICombatObject* killer)
{
    SpreadDeathMorale(killer, false);
}

// Morale moves in two steps. The dead unit's own side reacts first: the player is told of a
// civilian's or friendly's death, while comrades of any other role take alienDeath. Then the
// killer's side takes one entry, chosen by the victim's role and by whether the killer is human.
void CAICharacter::SpreadDeathMorale(ICombatObject* killer, bool byCharacter)
{
    const CMoraleManager* rules = CMoraleManager::GetInstance();
    if (!rules)
        return;
    // Without a killer this is false and one of the non-human entries is chosen, but the null
    // check at the end keeps it from being applied.
    const bool killerHuman = killer && killer->IsHuman();
    const tMoraleChange* change = nullptr;
    if (IsCivilianOrFriendly(role))
    {
        // The squad's loss of heart comes first, whoever killed.
        if (CPlayerControl* player = CPlayerControl::GetInstance())
            player->OnCivilianDeath();
        change = killerHuman ? &rules->civilianKilledBySkarvelan : &rules->alienKillsCivilian;
    }
    else
    {
        for (ICombatObject* unit : GetSideUnits())
        {
            if (unit != this)
                ChangeCharacterMorale(unit, rules->alienDeath);
        }
        change = killerHuman ? &rules->alienKilled : &rules->alienKilledByTeamMate;
    }
    if (killer)
        SpreadKillerMorale(*killer, *change, byCharacter);
}

// Sets off the blast that some races leave on dying. deathExplosion names a weapon, whose first
// ammunition gives the radius, sound, fire, smoke and gas.
void CAICharacter::DoDeathExplosion()
{
    const AIRaceProps* race = GetRaceAIProps();
    const CWeaponManager* weapons = CWeaponManager::GetInstance();
    if (!race || race->deathExplosion.IsEmpty() || !weapons)
        return;
    const tWeaponProps* weapon = weapons->GetProps(race->deathExplosion);
    // front() on an empty list is undefined, so a weapon without ammunition has to stop here.
    if (!weapon || weapon->ammos.empty())
        return;
    const tAmmoProps& ammo = weapon->ammos.front();
    const CDeathExplosionInfo info(tile, weapon);
    // The spreader and the info live on the stack and last no longer than this method, so nothing
    // may keep a pointer to them after Explode returns.
    CGasSpreader blast;
    blast.showEffect = true;
    // The dead unit attacks nobody: the blast has no attacker to credit or to scale by.
    CExplosionBase::Explode(blast, level, tile, ammo.impactRadius, nullptr, info, ammo.impactSound,
                            ammo.fireChance, ammo.smokeChance, ammo.gasType);
}

// --- the fall and the knock-out ---

void CAICharacter::UpdateFall()
{
    ICharacter::UpdateFall();
    CPlayerControl* player = CPlayerControl::GetInstance();
    if (player && !IsCivilianOrFriendly(role))
    {
        // The alerts are shown again after the removal, so that the fallen unit's alert also goes
        // from view.
        player->RemoveAlienAlert(this);
        player->ShowAlienAlerts();
    }
    const AIUnitProps* props = GetUnitAIProps();
    if (combatWindow && combatWindow->tilesetIndex == kTilesetFinalMission && props && props->endGameOnKill)
    {
        // The leader's fall wins the final mission whatever happens after it. The end waits for the fall as
        // any other end does: with the end flags alone the battle would stand still.
        combatWindow->won = 1;
        combatWindow->resultLocked = 1;
        // An end already under way keeps its own sequence, and just the result above is
        // overwritten. A second such fall therefore does not start the wait anew.
        if (!combatWindow->battleOver)
        {
            combatWindow->battleOver = 1;
            // With the fall in view the sprite is passed on with 1.5 seconds. Otherwise the
            // sequence gets null and 2.5 seconds, so it is not tied to an animation that is not
            // shown.
            const bool animationRuns = IsDeathAnimationShown();
            combatWindow->SetEndSequence(animationRuns ? sprite : nullptr, animationRuns
                                                                               ? kFinalEndDelayWithAnimation
                                                                               : kFinalEndDelayWithoutAnimation);
        }
    }
    // Set for a real unit with or without a twin, so whatever reads the flag must cope with
    // hallucinationPartner being null.
    if (!isHallucination)
        removePartnerPending = true;
    // The controller's fall ends its hold on the soldier. Clearing the pointer keeps a second pass
    // from releasing the proxy twice.
    if (mindControlProxy)
    {
        mindControlProxy->Release();
        mindControlProxy = nullptr;
    }
}

// Both the running and the pending animation are compared, because the fall may be queued and not
// yet begun. A missing or hidden sprite counts as not shown.
bool CAICharacter::IsDeathAnimationShown() const
{
    const KW50::str death = DeathAnimationName(facing);
    return sprite && sprite->IsVisible() && (sprite->animationName == death || pendingAnimation == death);
}

void CAICharacter::OnKnockedOut(ICombatObject* attacker)
{
    // An illusion cannot be stunned: it leaves before the base class is told, keeps its tiles and
    // gets no body.
    if (isHallucination)
        return;
    ICharacter::OnKnockedOut(attacker);
    // The tiles are given up before the body is made, so the unit no longer holds the place when
    // its body appears.
    ReleaseOccupiedTiles();
    CreateBodyOnKnockout();
    // Remembered for a human attacker on foot and a victim that is neither civilian nor friendly;
    // in other cases the former value stays.
    if (!IsCivilianOrFriendly(role) && attacker && !attacker->isVehicle && attacker->IsHuman())
        lastHumanAttacker = attacker;
}

void CAICharacter::DropCarriedEquipment()
{
    if (soldier)
        ICharacter::DropCarriedEquipment();
    // Over a closed cell or in the middle of a jump nothing can lie: the items are lost.
    const bool nowhereToLie = IsHovering();
    const bool remainsOnly = HasAbility(kSpawnRavagerAbility);
    // Both lists own their items, so an entry must be laid on the ground or deleted before its
    // list is cleared.
    for (std::vector<IItem*>* list : {&beltItems, &backpackItems})
    {
        for (IItem* item : *list)
        {
            if (!item)
                continue;
            if (nowhereToLie || !combatWindow)
            {
                delete item;
                continue;
            }
            // The remains must be fetched before the item is deleted, since DestroyGroundItem
            // still needs it. LayOrDelete accepts a null result.
            if (remainsOnly)
            {
                // The host bursts: its items are torn with it.
                LayOrDelete(combatWindow->DestroyGroundItem(item), level, tile, name);
                delete item;
                continue;
            }
            LayOrDelete(item, level, tile, name);
        }
        // Pointers to laid or deleted items must not stay behind, or a second call would handle
        // them again.
        list->clear();
    }
}

void CAICharacter::PlaceBloodStain()
{
    const AIRaceProps* race = GetRaceAIProps();
    // noBloodStain outranks everything below, even for humans.
    if (race && race->noBloodStain)
        return;
    if (IsHuman())
    {
        ICharacter::PlaceBloodStain();
        return;
    }
    if (const CConfig* config = CConfig::GetInstance())
        PlaceBloodStainUnder(*this, config->alienBloodStains);
}

// --- bodies, sounds and looks ---

CCorpse* CAICharacter::CreateDeadBody()
{
    const AIUnitProps* props = GetUnitAIProps();
    // A unit type without a killedItem leaves no corpse, so callers must accept null. A corpse
    // that is returned passes to the caller.
    if (!props || props->killedItem.IsEmpty())
        return nullptr;
    return new CCorpse(IsHuman(), props->killedItem, this, kBodyDead);
}

CCorpse* CAICharacter::CreateStunnedBody()
{
    const AIUnitProps* props = GetUnitAIProps();
    // Checked apart from killedItem, so a unit type may leave a body when killed and none when
    // stunned, or the reverse.
    if (!props || props->stunnedItem.IsEmpty())
        return nullptr;
    return new CCorpse(IsHuman(), props->stunnedItem, this, kBodyStunned);
}

void CAICharacter::PlayDeathSound()
{
    const AIRaceProps* race = GetRaceAIProps();
    CConfig* config = CConfig::GetInstance();
    // A race's own sound replaces the base one even when there is no configuration to play it; the
    // unit then dies silently.
    if (race && !race->deathSound.IsEmpty())
    {
        if (config)
            config->PlaySound(0, kSoundGeneral, race->deathSound);
        return;
    }
    ICharacter::PlayDeathSound();
}

void CAICharacter::PlayInjurySound()
{
    const AIRaceProps* race = GetRaceAIProps();
    CConfig* config = CConfig::GetInstance();
    if (race && !race->injurySound.IsEmpty())
    {
        if (config)
            config->PlaySound(0, kSoundGeneral, race->injurySound);
        // Leaving here keeps the base injury sound from playing on top of the race's own.
        return;
    }
    ICharacter::PlayInjurySound();
}

KW50::str CAICharacter::GetBloodSpriteName() const
{
    // The unit's entry is taken as it stands, even if empty; the base class answers only when
    // there are no unit properties.
    if (const AIUnitProps* props = GetUnitAIProps())
        return props->bloodHitSprite;
    return ICharacter::GetBloodSpriteName();
}

KW50::str CAICharacter::GetGibbedSpectreName() const
{
    const AIRaceProps* race = GetRaceAIProps();
    return race ? race->gibbedSpectre : KW50::str();
}

// --- leaving the map and starting dead ---

void CAICharacter::RemoveFromMap()
{
    // Real units are left untouched. An illusion gives up its alert, tiles, sprites and interior
    // view here, but the object itself is not deleted.
    if (!isHallucination)
        return;
    if (CPlayerControl* player = CPlayerControl::GetInstance())
    {
        player->RemoveAlienAlert(this);
        player->ShowAlienAlerts();
    }
    ReleaseOccupiedTiles();
    // Listeners are told before the sprite is taken out of the map's cells.
    if (combatWindow)
        combatWindow->NotifyListeners(sprite);
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (map)
    {
        // The braces copy the shared pointers, so the parts stay alive while the loop runs.
        for (const std::shared_ptr<CTileSprite>& part : {sprite, shadowSprite, suppressionIcon})
        {
            if (part)
                map->RemoveSpriteFromCells(true, part);
        }
    }
    if (currentInterior)
        currentInterior->ReleaseView();
    currentInterior = nullptr;
}

// Brings the unit into the state of one that died before the battle: no killer, no blocked tiles,
// the last picture of the fall, its equipment on the ground and a body. No morale change or
// explosion is called for here.
void CAICharacter::PlaceDead()
{
    placedDead = true;
    deadAtStart = 1;
    killerTeam = kTeamNone;
    // A unit that was not placed holds no tiles, so there are none to free.
    if (placedOnMap)
    {
        placedOnMap = 0;
        SetOccupiedTiles(level, tile, false);
    }

    if (sprite)
    {
        const KW50::str death = DeathAnimationName(facing);
        // The last frame is shown at once: with 8 frames that is frame 7, and max() turns the -1
        // of an empty animation into 0. If the animation cannot be loaded or started, the sprite
        // is hidden, so no standing figure is left.
        if (sprite->LoadAnimation(death) && sprite->PlayNamedAnimation(death))
            sprite->SetFrame(std::max(0, sprite->GetFrameCount() - 1));
        else
            sprite->SetVisible(false);
    }
    if (shadowSprite)
        shadowSprite->SetVisible(false);

    if (!DropHandItem(0))
        DropHandItem(1);
    DropCarriedEquipment();
    PlaceBloodStain();

    // During loading the seen area is left alone; otherwise it is refreshed now that the unit no
    // longer stands.
    if (combatWindow && !combatWindow->IsLoading())
        RefreshSeenArea(false);

    LeaveInteriorAreas();

    CreateBodyOnDeath();
    SetState(kStateDown);
}

} // namespace Skarvelans
