/*
 * Fills the method list once, at construction. The destructor is defined here because the header
 * only declares AIMethod, and deleting the methods needs the complete type these includes bring.
 */
#include "game/groundcombat/ai/AITaskPlanner.h"

#include "game/groundcombat/ai/AIBAttackMethod.h"
#include "game/groundcombat/ai/AIBMoveMethod.h"
#include "game/groundcombat/ai/AIMMissionMethod.h"
#include "game/groundcombat/ai/AIUAttackMethod.h"

namespace Skarvelans
{

AITaskPlanner::AITaskPlanner()
{
    m_methods.push_back(std::make_unique<AIBAttackMethod>());
    m_methods.push_back(std::make_unique<AIBMoveMethod>());
    m_methods.push_back(std::make_unique<AIUAttackMethod>());
    m_methods.push_back(std::make_unique<AIMMissionMethod>());
}

AITaskPlanner::~AITaskPlanner() = default;

} // namespace Skarvelans
