#include "game/airtraffic/AlienDirector.h"

namespace Skarvelans
{

void AlienDirector::Update(float minutes)
{
    if (probe)
        probe("Update", minutes);
}

void AlienDirector::Clear()
{
    if (probe)
        probe("Clear", 0.0f);
}

} // namespace Skarvelans
