#include "game/groundcombat/map/CTileSprite.h"

namespace Skarvelans
{

// Decals, overlays and destruction effects come with the damage model; until then a tile sprite carries
// none, and the steps that would make them change nothing.

void CTileSprite::AddDamagedDecal() {}

void CTileSprite::AddDestroyedDecal() {}

void CTileSprite::SetOverlay(const KW50::str& /*definitionName*/) {}

void CTileSprite::RemoveOverlay() {}

void CTileSprite::SpawnDestructionEffect() {}

} // namespace Skarvelans
