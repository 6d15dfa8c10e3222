/*
 * Maps each kind's name to a function that creates it; the constructor fills the map and each
 * lookup runs the stored function, so the caller owns what it gets.
 */
#include "game/groundcombat/ai/PreconditionFactory.h"

#include "game/groundcombat/ai/AIPreconditionCountPerTurn.h"

namespace Skarvelans
{

PreconditionFactory::PreconditionFactory(AIAttackQuery enemyVisibleTest)
{
    Register(AIPreconditionCountPerTurn::kName,
             [] { return std::unique_ptr<AIPrecondition>(new AIPreconditionCountPerTurn()); });
    // The closure keeps the test and hands it on as a const value, so making one precondition
    // cannot use it up for the next.
    Register(AIPreconditionEnemyVisible::kName, [test = std::move(enemyVisibleTest)]
             { return std::unique_ptr<AIPrecondition>(new AIPreconditionEnemyVisible(test)); });
}

std::unique_ptr<AIPrecondition> PreconditionFactory::CreatePrecondition(const KW50::str& name) const
{
    const auto kind = m_kinds.find(name);
    if (kind == m_kinds.end())
        return nullptr;
    return kind->second();
}

void PreconditionFactory::Register(const KW50::str& name, CreateFunction create)
{
    m_kinds[name] = std::move(create);
}

} // namespace Skarvelans
