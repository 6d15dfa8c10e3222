/*
 * Builds the draw's matrix: uniform scale first, then the position written straight into the
 * translation row, unscaled.
 */
#include "engine/render/TDrawSpec.h"

namespace KW50
{

namespace
{
constexpr float kUnscaled = 1.0f;
}

TDrawSpec::TDrawSpec(const TVec2& position, float alphaValue, float scale, int32_t flagBits)
    : alpha(alphaValue), flags(flagBits)
{
    if (scale != kUnscaled)
        transform.Scale(scale);
    transform.row[2] = TVec3(position.x, position.y, 1.0f);
}

} // namespace KW50
