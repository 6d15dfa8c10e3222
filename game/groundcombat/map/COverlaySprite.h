#pragma once

#include "engine/render/TSprite.h"

#include <cstdint>
#include <memory>

namespace Skarvelans
{

// A picture laid over a tile sprite as its child (a damage decal or a named overlay). It darkens with
// its own light level; its alpha is never darkened.
class COverlaySprite : public KW50::TSprite
{
public:
    // A plain sprite of the layer showing the texture (none when null).
    COverlaySprite(int32_t layer, const std::shared_ptr<KW50::TTexture>& texture);
    ~COverlaySprite() override = default;

    void Draw(const KW50::TDrawSpec& parentSpec, int32_t levels) override;

    float lightLevel = 1.0f;
};

} // namespace Skarvelans
