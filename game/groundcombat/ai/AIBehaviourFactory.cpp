/*
 * Creates behaviour nodes by name from a table of creation functions that the constructor fills
 * with the leaf kinds. A name in the table yields a new instance of that kind, and any other name
 * becomes an inner node.
 */
#include "game/groundcombat/ai/AIBehaviourFactory.h"

#include "game/groundcombat/ai/AIBehaviour.h"
#include "game/groundcombat/ai/AIBehaviourMelee.h"
#include "game/groundcombat/ai/AIBehaviourPsionic.h"
#include "game/groundcombat/ai/AIBehaviourRunRandom.h"
#include "game/groundcombat/ai/AIBehaviourShoot.h"
#include "game/groundcombat/ai/AIBehaviourTurn.h"

namespace Skarvelans
{

AIBehaviourFactory::AIBehaviourFactory()
{
    // The leaf kinds, in this order: RunRandom, Shoot, Melee, Turn, Psionic.
    Register<AIBehaviourRunRandom>();
    Register<AIBehaviourShoot>();
    Register<AIBehaviourMelee>();
    Register<AIBehaviourTurn>();
    Register<AIBehaviourPsionic>();
}

std::unique_ptr<AIBehaviour> AIBehaviourFactory::Create(const KW50::str& name) const
{
    const auto kind = m_kinds.find(name);
    // The unknown name is kept as the node's own name, so a misspelt kind gives a plain node and
    // no error.
    if (kind == m_kinds.end())
        return std::make_unique<AIBehaviour>(name);
    return kind->second();
}

bool AIBehaviourFactory::IsKind(const KW50::str& name) const
{
    return m_kinds.count(name) != 0;
}

void AIBehaviourFactory::Register(const CreateFunction& create)
{
    // A throwaway instance supplies the key, so a kind's default constructor must set its name.
    // Registering a name again replaces the earlier function.
    const std::unique_ptr<AIBehaviour> sample = create();
    if (sample)
        m_kinds[sample->GetName()] = create;
}

} // namespace Skarvelans
