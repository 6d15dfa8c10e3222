#include "game/airtraffic/FlightControl.h"

namespace Skarvelans
{

void FlightControl::Update(float minutes)
{
    if (probe)
        probe("Update", minutes);
}

void FlightControl::Clear()
{
    if (probe)
        probe("Clear", 0.0f);
}

} // namespace Skarvelans
