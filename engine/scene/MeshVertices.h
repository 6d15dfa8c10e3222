#pragma once

#include "engine/foundation/TVec2.h"
#include "engine/foundation/TVec3.h"
#include "engine/render/RenderTypes.h"

#include <cstddef>
#include <cstdint>

namespace KW50
{

// A renderer primitive type (kPrimitivePointList ... kPrimitiveTriangleFan of RenderTypes.h).
using TPrimitiveType = int32_t;

// A lit mesh vertex: the renderer's vertex format 0.
struct TNormalVertex
{
    TVec3 position;
    TVec3 normal;
    TVec2 texcoord;
};

// An unlit mesh vertex: the renderer's vertex format 1; colour packed as TColor32.
struct TColorVertex
{
    TVec3 position;
    uint32_t color = 0;
    TVec2 texcoord;
};

static_assert(sizeof(TNormalVertex) == sizeof(TVertexLit) && offsetof(TNormalVertex, normal) == 12 &&
                  offsetof(TNormalVertex, texcoord) == 24,
              "a lit mesh vertex is drawn as the renderer's format 0");
static_assert(sizeof(TColorVertex) == sizeof(TVertexColoured) && offsetof(TColorVertex, color) == 12 &&
                  offsetof(TColorVertex, texcoord) == 16,
              "an unlit mesh vertex is drawn as the renderer's format 1");

} // namespace KW50
