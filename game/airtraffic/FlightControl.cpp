#include "game/airtraffic/FlightControl.h"

#include "engine/render/TTexture.h"
#include "game/geoscape/GetModTexture.h"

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
    routeTexture.reset();
}

void FlightControl::LoadRouteTexture(const KW50::str& name)
{
    if (probe)
        probe("LoadRouteTexture", 0.0f);
    routeTexture = GetModTexture(name);
}

} // namespace Skarvelans
