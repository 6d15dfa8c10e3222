#pragma once

#include <cstdint>

namespace Skarvelans
{

class CCombatWindow;
class ICombatObject;

// The AI's world events, in slot order; an event's bit is 1 << its slot. Value functions subscribe to
// events by these bits.
enum AITEventBit : int32_t
{
    kAIEventFactionTurnStart = 0x01,
    kAIEventCharacterTurnStart = 0x02,
    kAIEventCharacterTurnEnd = 0x04,
    kAIEventMapAlteration = 0x08,
    kAIEventMove = 0x10,
    kAIEventProjectileMove = 0x20,
    kAIEventImpact = 0x40,
};

// A receiver of the AI's world events: the blackboard and each of its value-map sets. The turn driver
// raises the turn events, the combat window the map alteration (with 0, 0, 0) and the units a move at
// every tile change. Receivers are never deleted through this interface.
class AITEvents
{
public:
    virtual void onFactionTurnStart(CCombatWindow* window, int32_t faction) = 0;
    virtual void onCharacterTurnStart(CCombatWindow* window, ICombatObject* unit) = 0;
    virtual void onCharacterTurnEnd(CCombatWindow* window, ICombatObject* unit) = 0;
    virtual void onMapAlteration(CCombatWindow* window, int32_t a, int32_t b, int32_t c) = 0;
    virtual void onMove(CCombatWindow* window, ICombatObject* unit, int32_t fromLevel, int32_t fromX,
                        int32_t fromY, int32_t toLevel, int32_t toX, int32_t toY) = 0;
    virtual void onProjectileMove(CCombatWindow* window, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e,
                                  int32_t f, int32_t g) = 0;
    virtual void onImpact(CCombatWindow* window, int32_t a, int32_t b, int32_t c, int32_t d) = 0;

protected:
    AITEvents() = default;
    AITEvents(const AITEvents&) = default;
    AITEvents& operator=(const AITEvents&) = default;
    ~AITEvents() = default;
};

} // namespace Skarvelans
