/*
 * Remembers one aircraft by its id and looks it up in the registry on each request; 0 means none.
 */
#include "game/geoscape/CrashDiscovery.h"

#include "game/model/Airplane.h"

namespace Skarvelans
{

namespace
{
int32_t g_crashDiscoveryId = 0;
} // namespace

void SetCrashDiscoveryAirplane(int32_t id)
{
    g_crashDiscoveryId = id;
}

Airplane* GetCrashDiscoveryAirplane()
{
    return g_crashDiscoveryId != 0 ? AirplaneRegistry().Find(g_crashDiscoveryId) : nullptr;
}

} // namespace Skarvelans
