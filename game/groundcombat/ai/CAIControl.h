#pragma once

#include "game/groundcombat/controller/Singleton.h"

#include <cstdint>

namespace Skarvelans
{

class ICombatObject;

// How an AI unit moves, from its unit properties.
struct tAIMovementProperties
{
    uint8_t hovering = 0;
};

// The AI side of a battle: its roster and its turn. So far what the movement grid asks of it; the AI
// issues give the rest.
class CAIControl : public Singleton<CAIControl>
{
public:
    CAIControl() = default;
    virtual ~CAIControl() = default;

    // AI roles of units that are neither side's enemy.
    static constexpr int32_t kRoleCivilian = 5;
    static constexpr int32_t kRoleFriendly = 6;

    virtual tAIMovementProperties GetMovementProperties(const ICombatObject& unit) const = 0;
    // The role of an AI unit (a vehicle's is its vehicle role).
    virtual int32_t GetAIRole(const ICombatObject& unit) const = 0;
};

} // namespace Skarvelans
