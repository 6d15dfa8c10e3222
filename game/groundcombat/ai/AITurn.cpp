#include "game/groundcombat/ai/AITurn.h"

#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/units/ICombatObject.h"

namespace Skarvelans
{

AITurn::AITurn(CAIControl& side) : m_side(side) {}

void AITurn::Begin()
{
    currentIndex = -1;
    CCombatWindow* window = m_side.combatWindow;
    if (window && window->aiBlackboard && window->aiBlackboard->knowledge)
        window->aiBlackboard->knowledge->BeginTurn();
    timer = 0.0f;
    state = kStateStarting;
}

void AITurn::Update(float dt)
{
    timer += dt;
    switch (state)
    {
    case kStateStarting:
        if (timer > kStateGap)
            NextUnit();
        break;
    case kStateRunning:
        // A unit acts only through a behaviour; without one the driver moves straight on.
        if (!holdActingUnitForTests)
            NextUnit();
        break;
    case kStateEnding:
        if (timer > kStateGap)
        {
            timer = 0.0f;
            state = kStateIdle;
        }
        break;
    default:
        break;
    }
}

ICombatObject* AITurn::GetActingUnit() const
{
    if (state != kStateRunning || currentIndex < 0 || currentIndex >= static_cast<int32_t>(m_side.units.size()))
        return nullptr;
    return m_side.units[static_cast<size_t>(currentIndex)];
}

void AITurn::NextUnit()
{
    timer = 0.0f;
    state = kStateRunning;
    const int32_t count = static_cast<int32_t>(m_side.units.size());
    for (++currentIndex; currentIndex < count; ++currentIndex)
    {
        const ICombatObject* unit = m_side.units[static_cast<size_t>(currentIndex)];
        if (!unit || unit->IsOutOfAction())
            continue;
        // The unit would act through the behaviour tree of its race and role; the driver holds no tree
        // library, so it passes the unit over as one whose tree is missing.
    }
    currentIndex = -1;
    timer = 0.0f;
    state = kStateEnding;
}

} // namespace Skarvelans
