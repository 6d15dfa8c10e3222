/*
 * Maps one uniform draw onto a closed integer range; the span is a double, so b - a cannot
 * overflow.
 */
#include "game/groundcombat/combatwindow/RandomIntInRange.h"

#include "engine/foundation/TMersenneTwister.h"

namespace Skarvelans
{

int32_t RandomIntInRange(KW50::TMersenneTwister& generator, int32_t a, int32_t b)
{
    const double span = static_cast<double>(b) - static_cast<double>(a) + 1.0;
    return a + static_cast<int32_t>(generator.NextDouble() * span);
}

} // namespace Skarvelans
