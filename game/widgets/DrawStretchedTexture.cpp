/*
 * Draws a texture over an area of the given size by scaling it about the middle, inside a 2D mode
 * that it opens and closes itself when none is active.
 */
#include "game/widgets/DrawStretchedTexture.h"

#include "engine/render/TDrawSpec.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTexture.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr float kStretchUnscaled = 1.0f;
constexpr float kStretchHalf = 0.5f;
} // namespace

void DrawStretchedTexture(TTexture& texture, int32_t width, int32_t height, const TColor& tint)
{
    if (texture.GetState() != TAsset::kLoaded)
        return;
    const int32_t textureWidth = texture.GetWidth();
    const int32_t textureHeight = texture.GetHeight();
    // Both sizes are divisors below.
    if (textureWidth <= 0 || textureHeight <= 0)
        return;
    TRenderer* renderer = TRenderer::GetInstance();
    // False when 2D mode was already on or could not begin, so End2d only closes what was opened
    // here.
    const bool entered = !renderer->IsIn2d() && renderer->Begin2d();
    // The quad is centred on the rectangle's middle and scaled there to cover it.
    TDrawSpec spec(TVec2(static_cast<float>(width) * kStretchHalf, static_cast<float>(height) * kStretchHalf),
                   tint.a, kStretchUnscaled, 0);
    spec.colour = tint;
    // A 64 by 32 texture on a 128 by 128 area is scaled by 2 and 4.
    spec.transform.Scale(static_cast<float>(width) / static_cast<float>(textureWidth),
                         static_cast<float>(height) / static_cast<float>(textureHeight));
    texture.Draw(spec);
    if (entered)
        renderer->End2d();
}

} // namespace Skarvelans
