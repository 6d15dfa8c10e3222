#include "game/groundcombat/ai/AIBehaviourFactory.h"

#include "game/groundcombat/ai/AIBehaviour.h"
#include "game/groundcombat/ai/AIBehaviourMelee.h"
#include "game/groundcombat/ai/AIBehaviourShoot.h"
#include "game/groundcombat/ai/AIBehaviourTurn.h"

namespace Skarvelans
{

AIBehaviourFactory::AIBehaviourFactory()
{
    // The leaf kinds register here, in this order: RunRandom, Shoot, Melee, Turn, Psionic. A kind not yet
    // registered is read as an inner node of its name.
    Register<AIBehaviourShoot>();
    Register<AIBehaviourMelee>();
    Register<AIBehaviourTurn>();
}

std::unique_ptr<AIBehaviour> AIBehaviourFactory::Create(const KW50::str& name) const
{
    const auto kind = m_kinds.find(name);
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
    const std::unique_ptr<AIBehaviour> sample = create();
    if (sample)
        m_kinds[sample->GetName()] = create;
}

} // namespace Skarvelans
