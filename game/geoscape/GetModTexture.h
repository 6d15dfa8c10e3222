#pragma once

#include "engine/foundation/str.h"

#include <memory>

namespace KW50
{
class TTexture;
}

namespace Skarvelans
{

// The picture of the asset name as the player's mods have it: the copy of the highest-priority active mod
// that has one, else the game's own, else an empty handle. Every screen that shows a picture by name asks
// here, so that mods can replace any of them.
std::shared_ptr<KW50::TTexture> GetModTexture(const KW50::str& name);

} // namespace Skarvelans
