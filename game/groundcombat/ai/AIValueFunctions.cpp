/*
 * Maps each channel number to the object that computes its map, and gives those objects the small
 * lookups they share: whose maps a matrix holds, whether a unit fits on them, and the grid and
 * remembered steps their floods use. The lookups that take a window accept null and pass it on as
 * null.
 */
#include "game/groundcombat/ai/AIValueFunctions.h"

#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/AIFaction.h"
#include "game/groundcombat/ai/AIGlobalValues.h"
#include "game/groundcombat/ai/AIWeights.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/units/ICombatObject.h"

namespace Skarvelans
{

// Each call makes a new object, so what a function keeps between turns, such as the floods its map
// was made from, belongs to that object alone.
std::unique_ptr<AITValueFunction> CreateFactionFunction(int32_t channel)
{
    switch (channel)
    {
    case AIFaction::AttackVector:
        return std::make_unique<AIAttackVectorFunction>();
    case AIFaction::Cover:
        return std::make_unique<AICoverFunction>();
    case AIFaction::Ambush:
        return std::make_unique<AIAmbushFunction>();
    case AIFaction::ShotPotential:
        return std::make_unique<AIShotPotentialFunction>();
    case AIFaction::EnemyLOS:
        return std::make_unique<AIEnemyLOSFunction>();
    case AIFaction::AlliedLOS:
        return std::make_unique<AIAlliedLOSFunction>();
    case AIFaction::Trepidation:
        return std::make_unique<AITrepidationFunction>();
    case AIFaction::EnemyInfluence:
        return std::make_unique<AIEnemyInfluenceFunction>();
    case AIFaction::AlliedInfluence:
        return std::make_unique<AIAlliedInfluenceFunction>();
    case AIFaction::ProbabilisticSearch:
        return std::make_unique<AIProbabilisticSearchFunction>();
    case AIFaction::Goal:
        return std::make_unique<AIGoalFunction>();
    case AIFaction::NearestEnemy:
        return std::make_unique<AINearestEnemyDistanceFunction>();
    case AIFaction::Total:
        return std::make_unique<AITotalFunction>();
    default:
        return nullptr;
    }
}

std::unique_ptr<AITValueFunction> CreateGlobalFunction(int32_t channel)
{
    switch (channel)
    {
    case AIGlobalValues::Environment:
        return std::make_unique<AIEnvironmentFunction>();
    case AIGlobalValues::Sight:
        return std::make_unique<AISightFunction>();
    default:
        return nullptr;
    }
}

int32_t GetMatrixFaction(const AILevelMatrix& matrix)
{
    // The side is known only from the matrix's dynamic type; a matrix that is not an AIFaction
    // gives -1.
    const auto* faction = dynamic_cast<const AIFaction*>(&matrix);
    return faction ? faction->GetIndex() : -1;
}

bool IsUnitOnMaps(const ICombatObject& unit, const AILevelMatrix& matrix)
{
    return unit.level >= 0 && unit.level < matrix.GetLevelCount();
}

bool IsUnitsFaction(const AILevelMatrix& matrix, const ICombatObject* unit)
{
    return unit && GetMatrixFaction(matrix) == GetAIFactionIndex(*unit);
}

const CMovementGrid* GetMovementGridOf(const CCombatWindow* window)
{
    return window ? window->movementGrid.get() : nullptr;
}

AIUtility::StepAnswers* GetKeptStepAnswersOf(const CCombatWindow* window)
{
    // The pointer leads into the blackboard and is valid only while that lives. Given null, a
    // remembering predicate falls back on its own answers.
    return window && window->aiBlackboard ? &window->aiBlackboard->stepAnswers : nullptr;
}

tAIMapGround GetAIMapGround(const CMovementGrid* grid, const AILevelMatrix& matrix)
{
    // Without a grid the stamp is 0, so two such grounds with equal level counts compare equal.
    return {grid, grid ? grid->GetTerrainStamp() : 0, matrix.GetLevelCount()};
}

} // namespace Skarvelans
