#pragma once

#include "engine/foundation/TVec2.h"

namespace KW50
{

struct TColor;
struct TMat3;
struct TVertexColoured;

// The four vertices (format 1 or 2) of a textured rectangle, as a triangle fan: corner i gets the texture
// coordinates (min u, min v), (max u, min v), (max u, max v), (min u, max v) in this order. The alpha is
// clamped to 0..255; each colour channel times 255 is truncated and keeps its low 8 bits.
void BuildQuad(TVertexColoured vertices[4], const TVec2 corners[4], const TVec2 uv[2], float alpha,
               const TColor& colour);
// As BuildQuad after each corner is replaced by corner x matrix (the caller's corners change); the
// vertices lie at the transformed corners plus the offset.
void BuildTransformedQuad(const TVec2& offset, TVertexColoured vertices[4], TVec2 corners[4],
                          const TVec2 uv[2], const TMat3& matrix, float alpha, const TColor& colour);

} // namespace KW50
