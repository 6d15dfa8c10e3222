/*
 * Resolves a name to an animated texture by handing the active mods to FindModAnimatedTexture,
 * keeping no state here.
 */
#include "game/groundcombat/map/GetAnimatedTexture.h"

#include "engine/render/TAnimatedTexture.h"
#include "game/campaign/ModList.h"

namespace Skarvelans
{

std::shared_ptr<KW50::TAnimatedTexture> GetAnimatedTexture(const KW50::str& name, bool loadNow)
{
    return FindModAnimatedTexture(GetActiveMods(), name, loadNow);
}

} // namespace Skarvelans
