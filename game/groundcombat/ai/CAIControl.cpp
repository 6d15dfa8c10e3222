#include "game/groundcombat/ai/CAIControl.h"

#include "game/campaign/DataText.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/ICombatObject.h"

#include <array>

namespace Skarvelans
{

namespace
{
struct tAIRoleName
{
    const char* name;
    int32_t role;
};

constexpr std::array<tAIRoleName, 7> kAIRoleNames = {{
    {"defensive", 0},
    {"command", 1},
    {"passive", 2},
    {"aggressive", 3},
    {"guard", 4},
    {"civilian", CAIControl::kRoleCivilian},
    {"friendlyai", CAIControl::kRoleFriendly},
}};
} // namespace

int32_t CAIControl::ParseAIRole(const KW50::str& name)
{
    for (const tAIRoleName& entry : kAIRoleNames)
    {
        if (EqualsIgnoringCase(name.CStr(), entry.name))
            return entry.role;
    }
    return kRoleOther;
}

ICombatObject* CAIControl::FindUnitAtTile(int32_t level, const KW50::TPoint& tile) const
{
    for (ICombatObject* unit : units)
    {
        if (unit && unit->sprite && unit->sprite->level == level && unit->sprite->tile == tile)
            return unit;
    }
    return nullptr;
}

} // namespace Skarvelans
