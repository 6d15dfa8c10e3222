#include "game/groundcombat/units/ICombatObject.h"

#include "game/groundcombat/controller/CConfig.h"

#include <cstdlib>

namespace Skarvelans
{

namespace
{
constexpr int32_t kFacingCount = 8;
constexpr int32_t kHalfTurn = 4;
} // namespace

int32_t ICombatObject::GetTurnCost(int32_t from, int32_t to) const
{
    int32_t steps = std::abs(from - to);
    if (steps > kHalfTurn)
        steps = from < to ? std::abs(from - to + kFacingCount) : std::abs(to - from + kFacingCount);
    const CConfig* config = CConfig::GetInstance();
    if (!config)
        return 0;
    const uint32_t perStep = !isVehicle && IsKneeling() ? config->kneeledTurnAP : config->turnAP;
    return steps * static_cast<int32_t>(perStep);
}

} // namespace Skarvelans
