#include "game/groundcombat/map/COverlaySprite.h"

namespace Skarvelans
{

COverlaySprite::COverlaySprite(int32_t layer, const std::shared_ptr<KW50::TTexture>& texture) : TSprite(layer)
{
    if (texture)
        SetImage(texture);
}

void COverlaySprite::Draw(const KW50::TDrawSpec& parentSpec, int32_t levels)
{
    if (!IsVisible())
        return;
    // Only the colour darkens: the drawn alpha is the sprite's and its parent's (TSprite::Draw combines it).
    const KW50::TColor own = spec.colour;
    spec.colour.r = own.r * parentSpec.colour.r * lightLevel;
    spec.colour.g = own.g * parentSpec.colour.g * lightLevel;
    spec.colour.b = own.b * parentSpec.colour.b * lightLevel;
    spec.colour.a = own.a * parentSpec.colour.a;
    TSprite::Draw(parentSpec, levels);
    spec.colour = own;
}

} // namespace Skarvelans
