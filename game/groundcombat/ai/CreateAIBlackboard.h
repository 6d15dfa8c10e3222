#pragma once

#include <cstdint>
#include <memory>

namespace Skarvelans
{

class AIBlackboard;

// The AI blackboard of a battle map of the size in tiles, as the combat window makes it with its grids.
std::unique_ptr<AIBlackboard> CreateAIBlackboard(int32_t width, int32_t height);

// A maker set here answers CreateAIBlackboard instead, for a test that records the blackboard's calls; null
// gives the AI's own blackboard back.
using AIBlackboardMaker = std::unique_ptr<AIBlackboard> (*)(int32_t width, int32_t height);
void SetAIBlackboardMaker(AIBlackboardMaker maker);

} // namespace Skarvelans
