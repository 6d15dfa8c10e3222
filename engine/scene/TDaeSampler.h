#pragma once

#include "engine/render/RenderTypes.h"

#include <cstdint>
#include <memory>

namespace KW50
{

class TTexture;

// The sampling of a texture that a COLLADA effect's "sampler2D" declares.
struct TDaeSampler
{
    // The texture of the sampler's source surface; empty when the surface has none.
    std::shared_ptr<TTexture> texture;
    int32_t filter = kFilterPoint;
    int32_t wrapS = kAddressClamp;
    int32_t wrapT = kAddressClamp;
};

} // namespace KW50
