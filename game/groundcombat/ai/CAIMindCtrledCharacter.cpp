/*
 * Puts an AI unit in a soldier's place for the time of a mind control and undoes the exchange at
 * its end. The constructor takes over armour and hand items, then the look, the tiles and the
 * condition, and last raises the alerts. While controlledSoldier is set, questions about sight,
 * resistance and armour go to the soldier; otherwise CAICharacter answers them. Turn start and
 * both kinds of death all end in Release, which must free the tiles before the soldier returns and
 * clears the links last. Saved battles keep the links as unit indices, which Load reads and
 * AfterLoad turns back into pointers.
 */
#include "game/groundcombat/ai/CAIMindCtrledCharacter.h"

#include "engine/foundation/Log.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/weapons/CWeapon.h"

#include <array>

namespace Skarvelans
{

namespace
{
// The unit of a saved index when it is a character that is no vehicle and is (or is not) human.
template <class T>
T* ResolveProxyLink(CCombatWindow* window, int32_t index, bool human)
{
    // A negative index means no link. The kind of unit is checked too, so an index that leads to a
    // vehicle or to a unit of the wrong race gives null and not a false link.
    ICombatObject* unit = window && index >= 0 ? window->GetUnitByIndex(index) : nullptr;
    if (!unit || unit->isVehicle || unit->IsHuman() != human)
        return nullptr;
    return dynamic_cast<T*>(unit);
}

// Counterpart of ResolveProxyLink: the -1 written for a missing unit is read there as no link.
int32_t ProxySavedIndexOf(CCombatWindow* window, const ICombatObject* unit)
{
    return window && unit ? window->GetPlayerUnitIndex(unit) : -1;
}
} // namespace

// --- construction ---

CAIMindCtrledCharacter::CAIMindCtrledCharacter(ICharacter& soldier, CCombatWindow* window,
                                               const KW50::str& spectre, int32_t unitRole,
                                               const tCharacterStats& characterStats,
                                               CAICharacter& controllingUnit)
    : CAICharacter(window, spectre, soldier.name, unitRole, KW50::str(kProxyRace), KW50::str(kProxyRace),
                   characterStats)
{
    // The links come first because the overrides of this class forward to controlledSoldier; until
    // it is set they answer from the proxy's own data. The controller's pointer back to the proxy
    // is not set here.
    controlledSoldier = &soldier;
    controller = &controllingUnit;
    // The sprite waits for the armour and both hands before it takes its set.
    canSeeOnLoad = 0;
    // Only the name is passed on, and the soldier keeps its own armour object, which goes on
    // taking the hits through the overrides below.
    if (soldier.armour)
        SetArmourByName(soldier.armour->name, false);
    for (int32_t hand : {1, 0})
    {
        // A reference into the soldier's slots, so clearing it empties the soldier's hand. The
        // item is moved, not shared: the soldier lets go before the proxy takes hold. An empty
        // hand passes null on.
        IItem*& held = soldier.handItems[static_cast<size_t>(hand)];
        IItem* item = held;
        held = nullptr;
        PutItemInHand(item, hand, false);
    }
    // UpdateSpriteSet returns at once while this is 0, so it has to be raised before the call,
    // which then chooses the set from the armour and both hands together.
    canSeeOnLoad = 1;
    UpdateSpriteSet();

    SetPosition(soldier.level, soldier.tile);
    // The soldier's tile may be where the proxy was made, which SetPosition leaves alone.
    SetOccupiedTiles(level, tile, true);
    facing = soldier.facing;
    targetFacing = soldier.facing;
    if (soldier.isKneeling)
        isKneeling = 1;
    if (soldier.besideDoor)
        besideDoor = 1;
    hitPoints = soldier.hitPoints;
    stunPoints = soldier.stunPoints;
    // The proxy starts with the soldier's full action points, not with what the soldier had left.
    ap = soldier.maxAP;
    // The bonus is folded into the plain value: a morale of 50 with a bonus of 10 becomes 60.
    morale = soldier.morale + soldier.moraleBonus;
    bleedingWounds = soldier.bleedingWounds;

    SetFacing(facing);
    float noTime = 0.0f;
    PlayCharacterAnimation(GetAnimationName(kAnimationIdle, facing), facing, noTime);
    // IsInside takes x before y, the brightness call y before x.
    if (sprite && window && window->battleMap && window->battleMap->IsInside(level, tile.x, tile.y))
        sprite->SetBrightness(window->battleMap->GetCellBrightness(level, tile.y, tile.x));
    for (CTileSprite* shown : {sprite.get(), shadowSprite.get()})
    {
        if (shown)
            shown->SetVisible(true);
    }
    if (CPlayerControl* player = CPlayerControl::GetInstance())
    {
        // One unit able to act that sees the proxy is enough for the alert, so the search stops
        // there. The alerts are shown again in either case.
        for (ICombatObject* watcher : player->units)
        {
            if (watcher && !watcher->IsOutOfAction() && watcher->CanSeeUnit(this))
            {
                player->AddAlienAlert(this);
                break;
            }
        }
        player->ShowAlienAlerts();
    }
    // A proxy made in turn 5 gets release turn 6, so a turn start still within turn 5 does not end
    // the control.
    releaseTurn = (window ? window->turnNumber : 0) + 1;
}

CAIMindCtrledCharacter::CAIMindCtrledCharacter(CCombatWindow* window) : CAICharacter(window) {}

KW50::str CAIMindCtrledCharacter::SoldierSpectre(const ICharacter& unit)
{
    // Slot 1 stands first, and the loop keeps the first shield and the first other weapon it
    // meets. A rifle in slot 1 and a shield in slot 0 are both used; of two rifles only the one in
    // slot 1 shows.
    const std::array<const CWeapon*, kSlotCount> held{unit.GetWeaponInSlot(1), unit.GetWeaponInSlot(0)};
    const tWeaponProps* shield = nullptr;
    const tWeaponProps* shown = nullptr;
    for (const CWeapon* weapon : held)
    {
        const tWeaponProps* props = weapon ? weapon->props : nullptr;
        if (!props)
            continue;
        if (IsShield(props))
        {
            if (!shield)
                shield = props;
        }
        else if (!shown)
        {
            shown = props;
        }
    }
    return GetSoldierSpriteSetName(shield, shown, unit.armour ? unit.armour->name : KW50::str());
}

// --- the end of the control ---

void CAIMindCtrledCharacter::Release()
{
    // Local copies keep both units at hand to the end, whatever the calls below do to the members.
    ICharacter* soldier = controlledSoldier;
    CAICharacter* holder = controller;
    // Both links must be gone and the unit down before the call is skipped. A loaded proxy whose
    // links were not resolved is not yet down and still goes through the whole clean-up.
    if (!soldier && !holder && IsDown())
        return;
    if (!soldier || !holder)
        KW50::LogWrite(KW50::str::Format("The mind-control proxy %s ends without its %s; the rest is released.",
                                         name.CStr(), !soldier ? "soldier" : "controller"));
    // The tiles are freed before the soldier returns; done afterwards, this would clear the tiles
    // the soldier has just taken again.
    if (placedOnMap)
        SetOccupiedTiles(level, tile, false);
    placedOnMap = 0;
    canSeeOnLoad = 0;
    // The soldier takes its things back from the proxy, so this runs while the proxy still has
    // them.
    if (soldier)
        soldier->EndMindControl(this);
    // The proxy is deleted once the AI side lets it go: no unit may keep it as a reaction target until its
    // own turn start, where a new unit made at the same address would match it.
    auto forgetAsTarget = [this](const std::vector<ICombatObject*>& units) {
        for (ICombatObject* unit : units)
        {
            auto* character = dynamic_cast<ICharacter*>(unit);
            if (!character || character == this)
                continue;
            std::erase_if(character->reactionTargets,
                          [this](const tReactionTarget& target) { return target.unit == this; });
            if (character->reactionTarget == this)
                character->reactionTarget = nullptr;
        }
    };
    if (CPlayerControl* player = CPlayerControl::GetInstance())
    {
        forgetAsTarget(player->units);
        player->RemoveAlienAlert(this);
        player->ShowAlienAlerts();
    }
    if (CAIControl* ai = CAIControl::GetInstance())
        forgetAsTarget(ai->units);
    if (CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr)
    {
        // The list holds copies of the shared pointers, so each sprite stays alive while it is
        // taken out of the cells.
        for (const std::shared_ptr<CTileSprite>& part : {sprite, shadowSprite, suppressionIcon})
        {
            if (part)
                map->RemoveSpriteFromCells(true, part);
        }
    }
    // Follows the walk over the AI units, so the roster is not changed during that loop. Members
    // are still used below, so the proxy must outlive this call.
    if (CAIControl* ai = CAIControl::GetInstance())
        ai->RemoveAICharacter(this);
    state = kStateDown;
    // Cleared only if it still points here, so a controller that already holds another proxy keeps
    // that link.
    if (holder && holder->mindControlProxy == this)
        holder->mindControlProxy = nullptr;
    controlledSoldier = nullptr;
    controller = nullptr;
}

// The comparison is not for the exact turn, so a proxy that was not asked in its release turn is
// let go at a later turn start.
void CAIMindCtrledCharacter::OnTurnStart()
{
    if (combatWindow && combatWindow->turnNumber >= releaseTurn)
        Release();
}

// The soldier is read before Release, which clears the member. The death comes after it, when the
// soldier has its place and condition back. Without a soldier only the release is done.
void CAIMindCtrledCharacter::DieInSoldiersPlace(ICombatObject* killer, bool byVehicle)
{
    ICharacter* soldier = controlledSoldier;
    Release();
    if (!soldier)
        return;
    if (byVehicle)
        soldier->KilledByVehicle(killer);
    else
        soldier->KilledByCharacter(killer);
}

void CAIMindCtrledCharacter::KilledByVehicle(ICombatObject* killer)
{
    DieInSoldiersPlace(killer, true);
}

void CAIMindCtrledCharacter::KilledByCharacter(ICombatObject* killer)
{
    DieInSoldiersPlace(killer, false);
}

// --- what the soldier answers for the proxy ---

int32_t CAIMindCtrledCharacter::GetSightRange() const
{
    return controlledSoldier ? controlledSoldier->GetSightRange() : CAICharacter::GetSightRange();
}

void CAIMindCtrledCharacter::UpdateSpriteSet()
{
    if (!canSeeOnLoad || isVehicle || !sprite)
        return;
    sprite->SetSpectre(SoldierSpectre(*this));
}

// Calls the ICharacter version directly and so passes over any reaction CAICharacter may have of
// its own.
void CAIMindCtrledCharacter::PlayHitReaction()
{
    if (combatWindow && combatWindow->reactionFireWnd)
        return;
    ICharacter::PlayHitReaction();
}

int32_t CAIMindCtrledCharacter::GetResistance(int32_t damageType) const
{
    return controlledSoldier ? controlledSoldier->GetResistance(damageType) : CAICharacter::GetResistance(damageType);
}

int32_t CAIMindCtrledCharacter::GetArmourValueAgainst(const tWeaponProps* weapon, int32_t ammoIndex) const
{
    return controlledSoldier ? controlledSoldier->GetArmourValueAgainst(weapon, ammoIndex)
                             : CAICharacter::GetArmourValueAgainst(weapon, ammoIndex);
}

// Wear goes to the same armour that GetArmourValueAgainst reads. If only one of the two were
// forwarded, hits would not weaken the armour that protects the proxy.
void CAIMindCtrledCharacter::DegradeArmour(int32_t amount, int32_t damageType)
{
    if (controlledSoldier)
        controlledSoldier->DegradeArmour(amount, damageType);
    else
        CAICharacter::DegradeArmour(amount, damageType);
}

void CAIMindCtrledCharacter::DegradeArmourByHit(int32_t amount, const IHitExplodedInfo* hit)
{
    if (controlledSoldier)
        controlledSoldier->DegradeArmourByHit(amount, hit);
    else
        CAICharacter::DegradeArmourByHit(amount, hit);
}

void CAIMindCtrledCharacter::PlayInjurySound()
{
    if (controlledSoldier)
        controlledSoldier->PlayInjurySound();
    else
        CAICharacter::PlayInjurySound();
}

// --- saved battles ---

void CAIMindCtrledCharacter::Save(SaveFile& file) const
{
    CAICharacter::Save(file);
    file.WriteInt32(ProxySavedIndexOf(combatWindow, controlledSoldier));
    file.WriteInt32(ProxySavedIndexOf(combatWindow, controller));
    file.WriteInt32(releaseTurn);
}

bool CAIMindCtrledCharacter::Load(SaveFile& file)
{
    if (!CAICharacter::Load(file))
        return false;
    // The reads run from left to right in the order Save writes them, and the first failure stops
    // the rest. A new field must take the same place in both methods.
    if (!file.ReadInt32(m_savedSoldierIndex) || !file.ReadInt32(m_savedControllerIndex) ||
        !file.ReadInt32(releaseTurn))
    {
        KW50::LogWrite(KW50::str::Format(
            "The saved mind-control proxy %s is cut short; the battle cannot be loaded.", name.CStr()));
        return false;
    }
    return true;
}

void CAIMindCtrledCharacter::AfterLoad()
{
    // Resolved before the base class links up, so that overrides called from there already find
    // the soldier. A link that fails stays null, which Release and the forwarding methods allow
    // for.
    controlledSoldier = ResolveProxyLink<ICharacter>(combatWindow, m_savedSoldierIndex, true);
    controller = ResolveProxyLink<CAICharacter>(combatWindow, m_savedControllerIndex, false);
    // The indices served only this one step; -1 marks them as used.
    m_savedSoldierIndex = -1;
    m_savedControllerIndex = -1;
    CAICharacter::AfterLoad();
}

} // namespace Skarvelans
