#include "game/groundcombat/ai/AIPreconditionEnemyVisible.h"

#include "game/groundcombat/ai/AIBehaviour.h"
#include "game/groundcombat/ai/CAICharacter.h"

namespace Skarvelans
{

AIPreconditionEnemyVisible::AIPreconditionEnemyVisible(AIAttackTest attackTest)
    : m_attackTest(std::move(attackTest))
{
}

bool AIPreconditionEnemyVisible::Check()
{
    if (!owner || !owner->unit || !m_attackTest)
        return false;
    CAICharacter& unit = *owner->unit;
    return unit.CachedEnemyVisible([this, &unit] { return m_attackTest(unit); });
}

} // namespace Skarvelans
