/*
 * Fits a vehicle into the AI side by adding alien alerts, visibility, sight range and morale to
 * what CVehicle does. Unit and race properties are looked up in CAIControl by name whenever they
 * are needed and are not kept here. Both kinds of death let CVehicle finish first and then drop
 * the player's alert. IsHuman decides the morale: a human vehicle keeps CVehicle's rules, any
 * other goes through SpreadAlienLossMorale.
 */
#include "game/groundcombat/ai/CAIVehicle.h"

#include "game/groundcombat/ai/AIProps.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CMoraleManager.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/ICharacter.h"

namespace Skarvelans
{

namespace
{
// Every character of the unit's side but the one excepted changes morale by the amount.
void ChangeAIVehicleSideMorale(const ICombatObject& ofSide, int32_t amount, const ICombatObject* except)
{
    for (ICombatObject* unit : ofSide.GetSideUnits())
    {
        if (unit == except)
            continue;
        if (auto* character = dynamic_cast<ICharacter*>(unit))
            character->ChangeMorale(amount);
    }
}
} // namespace

CAIVehicle::CAIVehicle(CCombatWindow* window) : CVehicle(window, kSideAI) {}

const AIUnitProps* CAIVehicle::GetUnitAIProps() const
{
    const CAIControl* ai = CAIControl::GetInstance();
    return ai ? ai->GetAIUnitProps(raceName, rankName) : nullptr;
}

void CAIVehicle::Update(float dt)
{
    CVehicle::Update(dt);
    const CPlayerControl* player = CPlayerControl::GetInstance();
    // Set after the base update, so this choice stands for the frame. Without a player control the
    // sprite is hidden.
    if (sprite)
        sprite->SetVisible(player && player->GetUnitCellFlag2(this) != 0);
}

void CAIVehicle::DropAlert()
{
    if (CPlayerControl* player = CPlayerControl::GetInstance())
    {
        player->RemoveAlienAlert(this);
        player->ShowAlienAlerts();
    }
}

void CAIVehicle::KilledByVehicle(ICombatObject* killer)
{
    CVehicle::KilledByVehicle(killer);
    DropAlert();
}

void CAIVehicle::KilledByCharacter(ICombatObject* killer)
{
    CVehicle::KilledByCharacter(killer);
    DropAlert();
}

void CAIVehicle::DeathMoraleVehicleKill(ICombatObject* killer)
{
    if (IsHuman())
        CVehicle::DeathMoraleVehicleKill(killer);
    else
        SpreadAlienLossMorale(killer, false);
}

void CAIVehicle::DeathMoraleCharacterKill(ICombatObject* killer)
{
    if (IsHuman())
        CVehicle::DeathMoraleCharacterKill(killer);
    else
        SpreadAlienLossMorale(killer, true);
}

// Suppose the change is 10 for the actor and 5 for the team. A character that made the kill gains
// 10 and is left out of the 5 for its side; when a vehicle did it, no one is left out and every
// character of that side gets 5.
void CAIVehicle::SpreadAlienLossMorale(ICombatObject* killer, bool killerIsCharacter)
{
    const CMoraleManager* rules = CMoraleManager::GetInstance();
    if (!rules)
        return;
    if (killer)
    {
        // The killer's race picks the values: a human killer destroyed an enemy, any other counts
        // as a team mate of the vehicle.
        const tMoraleChange& change =
            killer->IsHuman() ? rules->alienVehicleDestroyed : rules->alienVehicleDestroyedByTeamMate;
        auto* character = killerIsCharacter ? dynamic_cast<ICharacter*>(killer) : nullptr;
        if (character)
            character->ChangeMorale(change.actor);
        ChangeAIVehicleSideMorale(*killer, change.team, character);
    }
    // Applied even without a killer. If the killer was of this same side, its characters take this
    // loss on top of the change above.
    ChangeAIVehicleSideMorale(*this, rules->alienVehicleLoss.team, nullptr);
}

bool CAIVehicle::IsHuman() const
{
    return raceName == kRaceHuman;
}

// The race alone decides the range, not the rank. With neither race properties nor a configuration
// the vehicle sees 0 tiles.
int32_t CAIVehicle::GetSightRange() const
{
    const CAIControl* ai = CAIControl::GetInstance();
    if (const AIRaceProps* race = ai ? ai->GetAIRaceProps(raceName) : nullptr)
        return race->sightRange;
    const CConfig* config = CConfig::GetInstance();
    return config ? config->defaultViewRange : 0;
}

} // namespace Skarvelans
