#pragma once

#include "game/groundcombat/controller/Singleton.h"

#include <cstdint>

namespace Skarvelans
{

class CAIControl;
class ICombatObject;

// The driver of the alien side's turn: it walks the AI roster one unit after another, in an order fixed
// when the turn begins, and returns to idle after the last unit. The side that owns it ticks it every frame
// while no reaction fire is under way; the hidden-movement window starts the turn with Begin and sees the
// turn end when the state is idle again.
class AITurn : public Singleton<AITurn>
{
public:
    static constexpr int32_t kStateIdle = 0;
    static constexpr int32_t kStateStarting = 1;
    static constexpr int32_t kStateRunning = 2;
    static constexpr int32_t kStateEnding = 3;
    // The pause in seconds before the first unit and after the last: the state changes once the timer has
    // passed it (strictly).
    static constexpr float kStateGap = 0.05f;

    // The driver of the side's roster; idle, before the first unit.
    explicit AITurn(CAIControl& side);
    virtual ~AITurn() = default;

    // The alien side's turn begins: the knowledge store counts a new turn and the first unit is chosen
    // once the starting gap has passed.
    void Begin();
    // One tick with the frame time in seconds.
    void Update(float dt);
    // Moves on to the next unit of the roster that can act; past the last one the turn ends.
    void NextUnit();
    // Whether the turn runs (any state but idle).
    bool IsRunning() const { return state != kStateIdle; }
    // The unit whose move runs now; null in every other state.
    ICombatObject* GetActingUnit() const;

    int32_t state = kStateIdle;
    // Seconds since the state was entered.
    float timer = 0.0f;
    // Roster position of the unit acting now; -1 before the first unit and after the last.
    int32_t currentIndex = -1;

    // --- Hidden-movement tests: a unit that keeps acting ---
    // While set, the running state stays on its unit, as a move that has not finished does, so that the
    // hidden-movement window's tests can watch a unit act for as long as they like.
    bool holdActingUnitForTests = false;

private:
    CAIControl& m_side;
};

} // namespace Skarvelans
