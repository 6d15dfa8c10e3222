#pragma once

#include "game/groundcombat/ai/AILevelMatrix.h"

#include <cstdint>

namespace Skarvelans
{

// The value maps that belong to no side: a channel is its map's id (Pathing).
class AIGlobalValues : public AILevelMatrix
{
public:
    enum Channel : int32_t
    {
        Environment,
        Sight,
        ChannelCount
    };

    AIGlobalValues(uint32_t width, uint32_t height) : AILevelMatrix(width, height, ChannelCount) {}

    void CreateFunctions() override;
};

} // namespace Skarvelans
