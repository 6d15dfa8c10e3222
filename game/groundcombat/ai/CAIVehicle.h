#pragma once

#include "engine/foundation/str.h"
#include "game/groundcombat/units/CVehicle.h"

#include <cstdint>

namespace Skarvelans
{

struct AIUnitProps;

// A vehicle the AI side plays: the player's vehicle with an AI role, rank and race, in the AI roster. No
// battle set-up makes one; it comes back only from a saved battle, whose vehicle record holds neither rank
// nor race, so a loaded one counts as not human and sees as far as the configuration's default.
class CAIVehicle : public CVehicle
{
public:
    // The race whose vehicles count as human and take the vehicle's own death morale.
    static constexpr const char* kRaceHuman = "Human";

    // The empty AI vehicle that a saved battle's record is read into: role "unknown", no rank or race.
    explicit CAIVehicle(CCombatWindow* window);

    // The properties of its race and rank; null when the tables have none.
    const AIUnitProps* GetUnitAIProps() const;

    // --- Unit operations as an AI vehicle answers them ---
    // The vehicle's frame, then its body shows exactly while the player's side sees its cell.
    void Update(float dt) override;
    // The vehicle's fall, then the alerts let it go.
    void KilledByVehicle(ICombatObject* killer) override;
    void KilledByCharacter(ICombatObject* killer) override;
    // A human race's vehicle takes the vehicle's morale; any other the aliens' vehicle-loss values.
    void DeathMoraleVehicleKill(ICombatObject* killer) override;
    void DeathMoraleCharacterKill(ICombatObject* killer) override;
    bool IsHuman() const override;
    // The race's sight range; without race properties the configuration's default.
    int32_t GetSightRange() const override;

    // --- Fields ---
    int32_t role = kRoleUnknown;
    KW50::str rankName;
    KW50::str raceName;

private:
    // The role of a unit built for loading.
    static constexpr int32_t kRoleUnknown = 7;

    // The aliens' morale of losing this vehicle: the killer's side (the killer's own value when a character
    // killed it), then this side's loss.
    void SpreadAlienLossMorale(ICombatObject* killer, bool killerIsCharacter);
    // The player's alerts drop the vehicle.
    void DropAlert();
};

} // namespace Skarvelans
