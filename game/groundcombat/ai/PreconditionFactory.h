#pragma once

#include "engine/foundation/str.h"
#include "game/groundcombat/ai/AIPreconditionEnemyVisible.h"

#include <functional>
#include <map>
#include <memory>

namespace Skarvelans
{

class AIPrecondition;

// Makes the precondition kinds of the behaviours file by name: "CountPerTurn" and "EnemyVisible".
class PreconditionFactory
{
public:
    using CreateFunction = std::function<std::unique_ptr<AIPrecondition>()>;

    // The two kinds; the EnemyVisible preconditions it makes run the attack test (empty: CanAttackNow).
    explicit PreconditionFactory(AIAttackQuery enemyVisibleTest = {});

    // A new precondition of the kind; null for a name that is no kind.
    std::unique_ptr<AIPrecondition> CreatePrecondition(const KW50::str& name) const;
    // Adds or replaces the kind made under the name.
    void Register(const KW50::str& name, CreateFunction create);

private:
    std::map<KW50::str, CreateFunction> m_kinds;
};

} // namespace Skarvelans
