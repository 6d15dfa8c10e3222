#include "game/airtraffic/AlienCorporations.h"

#include <algorithm>

namespace Skarvelans
{

void AlienCorporations::Tick(float minutes)
{
    if (probe)
        probe("Tick", minutes);
}

void AlienCorporations::Clear()
{
    if (probe)
        probe("Clear", 0.0f);
    alienBases.clear();
}

AlienCorporations::AlienBaseRecord* AlienCorporations::FindAlienBaseEntry(int32_t x, int32_t y)
{
    const auto found = std::find_if(alienBases.begin(), alienBases.end(),
                                    [&](const AlienBaseRecord& base) { return base.x == x && base.y == y; });
    return found == alienBases.end() ? nullptr : &*found;
}

} // namespace Skarvelans
