#pragma once

#include "engine/foundation/str.h"

#include <cstdint>

namespace Skarvelans
{

// The largest picture the interface atlas takes.
inline constexpr int64_t kMaxUiAtlasTextureBytes = 204800;

// Whether a file of the interface picture folder joins the interface atlas: its name contains ".png"
// and none of "black.png", "white.png" and "manbar" (case ignored, plain substring tests), and the file
// could be opened (byteCount 0 or more) and holds at most kMaxUiAtlasTextureBytes.
bool IsUiAtlasTexture(const KW50::str& fileName, int64_t byteCount);

} // namespace Skarvelans
