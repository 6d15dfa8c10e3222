#pragma once

#include "engine/foundation/str.h"

namespace Skarvelans
{

// A hash of a name that ignores the case of ASCII letters: h = h * 31 + c over the characters, in
// unsigned 32-bit arithmetic, so long names wrap instead of overflowing. The empty name hashes to 0.
// Tile-set atlases are keyed by it, so "Farm" and "farm" find the same one.
int HashNameNoCase(const KW50::str& name);

} // namespace Skarvelans
