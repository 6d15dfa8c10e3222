#include "game/shell/BaseDefences.h"

#include "game/airtraffic/AlienMission.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Building.h"
#include "game/shell/GameShell.h"
#include "platform/CRuntimeRand.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Skarvelans
{

namespace
{

constexpr int kHitRollSpan = 100;
// A hit does the building's strength times a factor in [0.75, 1.25].
constexpr float kStrengthSpread = 0.5f;
constexpr float kStrengthSpreadLow = 0.25f;
constexpr float kLeastDamage = 1.0f;
constexpr float kWholePercent = 100.0f;
// The attack of a mission that is not known: an id no mission takes (the first mission of a run has 0,
// one made while a save is restored -1).
constexpr int32_t kNoMissionId = std::numeric_limits<int32_t>::min();

// The UFO's hull left as a whole percentage of its maximum; none for a craft without a hull to speak of.
int32_t HullPercent(const Airplane& ufo)
{
    if (ufo.maxHull <= 0)
        return 0;
    const float percent = std::floor(ufo.hull * kWholePercent / static_cast<float>(ufo.maxHull));
    return std::max(static_cast<int32_t>(percent), 0);
}

// One building's shot: the damage it did (0 for a miss, 0 or less where the armour took the hit).
int32_t Fire(const Building& building, Airplane& ufo)
{
    if (KW50::PlatformRand() % kHitRollSpan >= building.accuracy)
        return 0;
    const float spread = static_cast<float>(KW50::PlatformRand()) /
                             static_cast<float>(KW50::kCRuntimeRandMax) * kStrengthSpread -
                         kStrengthSpreadLow;
    const float strength = static_cast<float>(building.damage);
    const float damage = strength + strength * spread - static_cast<float>(ufo.armour);
    // Damage in the air marks an alien craft blown apart; the base's guns leave that mark as it was.
    const bool overkilled = ufo.overkilled;
    ufo.TakeDamage(std::max(damage, kLeastDamage));
    ufo.overkilled = overkilled;
    return static_cast<int32_t>(std::floor(damage));
}

} // namespace

void ResolveBaseDefences(Airplane& ufo, Base& base, AlienMission::Mission* mission)
{
    GameShell::BaseAttack attack;
    attack.ufoId = ufo.id;
    attack.baseName = base.name;
    attack.missionId = mission ? mission->missionId : kNoMissionId;
    for (const Building* building : base.buildings)
    {
        if (!building || building->damage <= 0 || !building->IsComplete())
            continue;
        const int32_t damage = Fire(*building, ufo);
        attack.defences.push_back(GameShell::BaseDefenceShot{building->techName, damage, HullPercent(ufo)});
        if (ufo.hull <= 0.0f)
            break;
    }
    GetGameShell().baseAttacks.push_back(std::move(attack));
}

int32_t BaseAttackEntries(std::vector<KW50::str>& names, std::vector<int32_t>& damages,
                          std::vector<int32_t>& healths)
{
    names.clear();
    damages.clear();
    healths.clear();
    const GameShell& shell = GetGameShell();
    if (shell.baseAttacks.empty())
        return 0;
    for (const GameShell::BaseDefenceShot& shot : shell.baseAttacks.front().defences)
    {
        names.push_back(shot.name);
        damages.push_back(shot.first);
        healths.push_back(shot.second);
    }
    return static_cast<int32_t>(names.size());
}

} // namespace Skarvelans
