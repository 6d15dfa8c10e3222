/*
 * Builds the four vertices of a coloured, textured rectangle that is drawn as a triangle fan.
 * BuildTransformedQuad multiplies the corners in place, adds the offset to copies and hands those
 * to BuildQuad, which writes position, packed colour and texture coordinates. Alpha and the colour
 * channels become bytes by different rules: alpha clamps, a channel wraps.
 */
#include "engine/render/QuadBuilders.h"

#include "engine/foundation/TColor.h"
#include "engine/foundation/TColor32.h"
#include "engine/foundation/TMat3.h"
#include "engine/render/RenderTypes.h"

#include <cmath>
#include <cstring>

namespace KW50
{

namespace
{
constexpr int32_t kQuadCorners = 4;
// Sprites lie just in front of the near plane.
constexpr float kQuadDepth = 0.1f;
constexpr float kByteScale = 255.0f;
constexpr int32_t kMaxByte = 255;
// Beyond this a float has no integer conversion; such channels count as 0.
constexpr float kConvertibleLimit = 2147483520.0f;

int32_t TruncateToInt(float value)
{
    // The negated comparison also catches NaN, for which every comparison is false.
    if (!(std::fabs(value) < kConvertibleLimit))
        return 0;
    return static_cast<int32_t>(value);
}

uint32_t ChannelLowByte(float channel)
{
    // A channel wraps: 1.5 gives 382, whose low byte is 126.
    return static_cast<uint32_t>(TruncateToInt(channel * kByteScale)) & 0xffu;
}
} // namespace

void BuildQuad(TVertexColoured vertices[4], const TVec2 corners[4], const TVec2 uv[2], float alpha,
               const TColor& colour)
{
    std::memset(vertices, 0, sizeof(TVertexColoured) * kQuadCorners);
    int32_t a = TruncateToInt(alpha * kByteScale);
    a = a < 0 ? 0 : (a > kMaxByte ? kMaxByte : a);
    const uint32_t packed = TColor32(ChannelLowByte(colour.r), ChannelLowByte(colour.g),
                                     ChannelLowByte(colour.b), static_cast<unsigned>(a))
                                .value;
    const float us[kQuadCorners] = {uv[0].x, uv[1].x, uv[1].x, uv[0].x};
    const float vs[kQuadCorners] = {uv[0].y, uv[0].y, uv[1].y, uv[1].y};
    for (int32_t i = 0; i < kQuadCorners; ++i)
    {
        vertices[i].x = corners[i].x;
        vertices[i].y = corners[i].y;
        vertices[i].z = kQuadDepth;
        vertices[i].colour = packed;
        vertices[i].u = us[i];
        vertices[i].v = vs[i];
    }
}

void BuildTransformedQuad(const TVec2& offset, TVertexColoured vertices[4], TVec2 corners[4],
                          const TVec2 uv[2], const TMat3& matrix, float alpha, const TColor& colour)
{
    TVec2 placed[kQuadCorners];
    for (int32_t i = 0; i < kQuadCorners; ++i)
    {
        corners[i] = corners[i] * matrix;
        // The offset goes into a copy, so the caller's corners end up transformed but not shifted.
        placed[i] = corners[i] + offset;
    }
    BuildQuad(vertices, placed, uv, alpha, colour);
}

} // namespace KW50
