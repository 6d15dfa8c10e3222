/*
 * Looks a picture up by name among the mods active at the call.
 */
#include "game/geoscape/GetModTexture.h"

#include "engine/render/TTexture.h"
#include "game/campaign/ModList.h"

namespace Skarvelans
{

std::shared_ptr<KW50::TTexture> GetModTexture(const KW50::str& name)
{
    return FindModTexture(GetActiveMods(), name);
}

} // namespace Skarvelans
