#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/TMat3.h"
#include "engine/foundation/TRect.h"
#include "engine/foundation/TVec2.h"

#include <cstdint>

namespace KW50
{

// The parameters of one textured draw, read by the textures when they draw.
struct TDrawSpec
{
    // Keeps the blend mode that is current.
    static constexpr int32_t kKeepBlendMode = -1;

    // Scaled uniformly by scale (unless it is exactly 1) and placed at the position.
    TDrawSpec(const TVec2& position, float alpha, float scale, int32_t flags);
    TDrawSpec(const TDrawSpec&) = default;
    TDrawSpec& operator=(const TDrawSpec&) = default;

    TMat3 transform;
    TVec2 origin;
    // Red, green and blue become the drawn vertices' colour.
    TColor colour{1.0f, 1.0f, 1.0f, 1.0f};
    float alpha;
    // Pixels of the texture; drawn alone with the source-rectangle flag.
    TRect source;
    int32_t flags;
    int32_t blendMode = kKeepBlendMode;
};

} // namespace KW50
