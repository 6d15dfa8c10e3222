#pragma once

#include <cstdint>

namespace Skarvelans
{

class Airplane;

// The crashed UFO of the open crash-site-discovered dialog, kept by id: a site that expires while the
// dialog is open is not touched.
void SetCrashDiscoveryAirplane(int32_t id);
// The craft, looked up now; null when none was set or it is gone.
Airplane* GetCrashDiscoveryAirplane();

} // namespace Skarvelans
