#pragma once

#include "engine/foundation/TColor.h"

#include <cstdint>

namespace KW50
{
class TTexture;
}

namespace Skarvelans
{

// Draws a loaded texture stretched over a window's client rectangle of the size, tinted, in 2D mode;
// nothing for a texture that is not loaded or has no size.
void DrawStretchedTexture(KW50::TTexture& texture, int32_t width, int32_t height, const KW50::TColor& tint);

} // namespace Skarvelans
