/*
 * Fires a planned shot in a mode that the weapon offers, trying the single shot first and the
 * burst only when there is none.
 */
#include "game/groundcombat/ai/AIPRangedWeaponTask.h"

#include "game/groundcombat/ai/AIWorldState.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

namespace Skarvelans
{

bool AIPRangedWeaponTask::Execute()
{
    int32_t hand = ICombatObject::kNoHand;
    ICharacter* character = ActingCharacter(hand);
    const UnitState* target = UnitInput(kThirdParameter);
    // ActingCharacter gives null for a task without a weapon, so the character has to be tested
    // before the weapon is dereferenced.
    if (!character || !target || !target->unit || !weapon->props || weapon->ammoCount <= 0)
        return false;
    if (!weapon->props->singleShotSets.empty())
        return AttackTarget(*character, hand, *target->unit, false);
    if (weapon->props->hasBurst)
        return AttackTarget(*character, hand, *target->unit, true);
    return false;
}

} // namespace Skarvelans
