#pragma once

#include "engine/foundation/str.h"

#include <memory>

namespace KW50
{
class TAnimatedTexture;
}

namespace Skarvelans
{

// The shared animated texture of the name, taken from the highest priority active mod that has one, else
// the name's own; loadNow loads the one found at once. Empty when there is none.
std::shared_ptr<KW50::TAnimatedTexture> GetAnimatedTexture(const KW50::str& name, bool loadNow);

} // namespace Skarvelans
