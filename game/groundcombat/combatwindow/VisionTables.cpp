/*
 * Works out sight radii and view cones from a unit and the configuration. Both cone functions go
 * through ChooseCone and differ only in how they turn losAngle into the default.
 */
#include "game/groundcombat/combatwindow/VisionTables.h"

#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/units/CArmourBase.h"
#include "game/groundcombat/units/ICombatObject.h"

#include <algorithm>

namespace Skarvelans
{
namespace VisionTables
{
namespace
{
constexpr float kRoundHalf = 0.5f;

int32_t RoundRadius(float value)
{
    // The cast cuts toward zero, so this rounds properly only from zero up: 7.5 gives 8.
    return static_cast<int32_t>(value + kRoundHalf);
}

int32_t ChooseCone(const ICombatObject& unit, const CConfig& config, bool night, int32_t defaultCone)
{
    // Tested before the armour, so at night a vehicle's headlight overrides any armour cone.
    if (night && unit.isVehicle)
        return config.headlightConeAngle;
    const CArmourBase* worn = unit.GetArmour();
    return worn && worn->hasVisualParams ? worn->coneAngle : defaultCone;
}
} // namespace

int32_t DayRadius(const ICombatObject& unit)
{
    // Level 3 adds 6, level 5 and above add 10, and a negative level adds nothing.
    const int32_t bonus = std::clamp(kHeightBonusPerLevel * unit.level, 0, kHeightBonusMax);
    return RoundRadius(unit.GetSightRangeF() + static_cast<float>(bonus));
}

int32_t NightRadius(const ICombatObject& unit, const CConfig& config)
{
    if (unit.isVehicle)
        return config.headlightDistance;
    return RoundRadius(unit.GetSightRangeF() * config.losNightMultiplier +
                       static_cast<float>(unit.GetNightSightBonus()));
}

int32_t ViewCone(const ICombatObject& unit, const CConfig& config, bool night)
{
    return ChooseCone(unit, config, night, RoundRadius(config.losAngle));
}

int32_t FieldOfViewCone(const ICombatObject& unit, const CConfig& config, bool night)
{
    return ChooseCone(unit, config, night, static_cast<int32_t>(config.losAngle));
}

} // namespace VisionTables
} // namespace Skarvelans
