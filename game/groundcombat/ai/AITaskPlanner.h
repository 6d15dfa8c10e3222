#pragma once

#include "game/groundcombat/ai/AIWorldState.h"

#include <memory>
#include <vector>

namespace Skarvelans
{

class AIMethod;

// The AI's hierarchical task planner: the methods that break compound tasks into alternative networks of
// smaller ones, and the planner's picture of the battle's unit groups. The turn driver makes one and keeps
// it as long as it lives; the behaviours drive the units, so nothing asks it for a plan yet.
class AITaskPlanner
{
public:
    // The attack, move, unit-attack and mission methods, in that order; an empty picture.
    AITaskPlanner();
    AITaskPlanner(const AITaskPlanner&) = delete;
    AITaskPlanner& operator=(const AITaskPlanner&) = delete;
    ~AITaskPlanner();

    const std::vector<std::unique_ptr<AIMethod>>& GetMethods() const { return m_methods; }

    // The unit groups of the four factions, the shape of a world state.
    AIWorldState world;

private:
    std::vector<std::unique_ptr<AIMethod>> m_methods;
};

} // namespace Skarvelans
