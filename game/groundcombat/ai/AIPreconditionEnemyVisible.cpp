/*
 * Answers whether the owner's unit could attack now by handing a replaceable attack test to the
 * unit's cache, which decides whether to run it.
 */
#include "game/groundcombat/ai/AIPreconditionEnemyVisible.h"

#include "game/groundcombat/ai/AIBehaviour.h"
#include "game/groundcombat/ai/AIBehaviourShoot.h"
#include "game/groundcombat/ai/CAICharacter.h"

namespace Skarvelans
{

AIPreconditionEnemyVisible::AIPreconditionEnemyVisible(AIAttackQuery attackTest)
    : m_attackTest(std::move(attackTest))
{
    // Check calls the test without looking, and calling an empty std::function throws.
    if (!m_attackTest)
        m_attackTest = [](CAICharacter& unit) { return CanAttackNow(unit); };
}

bool AIPreconditionEnemyVisible::Check()
{
    if (!owner || !owner->unit)
        return false;
    CAICharacter& unit = *owner->unit;
    return unit.CachedEnemyVisible([this, &unit] { return m_attackTest(unit); });
}

} // namespace Skarvelans
