#include "game/airtraffic/AlienCorporations.h"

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
}

} // namespace Skarvelans
