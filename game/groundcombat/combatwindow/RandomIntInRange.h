#pragma once

#include <cstdint>

namespace KW50
{
class TMersenneTwister;
}

namespace Skarvelans
{

// A whole number from a to b, both included: a + trunc(u * (b - a + 1)) for a uniform draw u in [0, 1)
// of the generator. Battle code draws from the combat window's generator so that the order of the draws
// belongs to each rule.
int32_t RandomIntInRange(KW50::TMersenneTwister& generator, int32_t a, int32_t b);

} // namespace Skarvelans
