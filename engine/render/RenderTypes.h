#pragma once

#include <cstdint>

namespace KW50
{

// Small types shared by the renderer front end, the draw cache, the effects and the device layer.

// Vertex formats of a TVertexSet. Formats 1 and 2 share one layout; a format above 3 is drawn as format 0.
inline constexpr int32_t kVertexFormatLit = 0;      // position, normal, one texture coordinate set
inline constexpr int32_t kVertexFormatColoured = 1; // position, packed colour, one texture coordinate set
inline constexpr int32_t kVertexFormat2d = 2;       // the layout of format 1, used by sprites, text and fills
inline constexpr int32_t kVertexFormatScreen = 3; // pre-transformed x, y, z, rhw, colour, texture coordinate

// Format 0, 32 bytes.
struct TVertexLit
{
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

// Formats 1 and 2, 24 bytes. colour = a << 24 | r << 16 | g << 8 | b.
struct TVertexColoured
{
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// Format 3, 28 bytes: positions in pixels of the render target, already projected.
struct TVertexScreen
{
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};

static_assert(sizeof(TVertexLit) == 32 && sizeof(TVertexColoured) == 24 && sizeof(TVertexScreen) == 28,
              "vertex layouts are fixed by the data files and the device layer");

// Bytes of one vertex of the format.
constexpr int32_t GetVertexStride(int32_t format)
{
    if (format == kVertexFormatColoured || format == kVertexFormat2d)
        return static_cast<int32_t>(sizeof(TVertexColoured));
    if (format == kVertexFormatScreen)
        return static_cast<int32_t>(sizeof(TVertexScreen));
    return static_cast<int32_t>(sizeof(TVertexLit));
}

// Primitive types.
inline constexpr int32_t kPrimitivePointList = 1;
inline constexpr int32_t kPrimitiveLineList = 2;
inline constexpr int32_t kPrimitiveLineStrip = 3;
inline constexpr int32_t kPrimitiveTriangleList = 4;
inline constexpr int32_t kPrimitiveTriangleStrip = 5;
inline constexpr int32_t kPrimitiveTriangleFan = 6;

// Primitives drawn from count vertices (or indices); 0 for an unknown type or too few vertices.
constexpr int32_t GetPrimitiveCount(int32_t primitive, int32_t count)
{
    int32_t primitives = 0;
    switch (primitive)
    {
    case kPrimitivePointList:
        primitives = count;
        break;
    case kPrimitiveLineList:
        primitives = count / 2;
        break;
    case kPrimitiveLineStrip:
        primitives = count - 1;
        break;
    case kPrimitiveTriangleList:
        primitives = count / 3;
        break;
    case kPrimitiveTriangleStrip:
    case kPrimitiveTriangleFan:
        primitives = count - 2;
        break;
    default:
        break;
    }
    return primitives > 0 ? primitives : 0;
}

// Blend modes of effects and draws.
inline constexpr int32_t kBlendAlpha = 0;
inline constexpr int32_t kBlendOpaque = 1;
inline constexpr int32_t kBlendAdditive = 2;
inline constexpr int32_t kBlendDarken = 3;
inline constexpr int32_t kBlendMultiply = 4;
inline constexpr int32_t kBlendReplace = 5;
inline constexpr int32_t kBlendKeepAlpha = 6; // blends the colour, keeps or adds the alpha

// Cull modes: any other value culls nothing.
inline constexpr int32_t kCullNone = 1;
inline constexpr int32_t kCullClockwise = 2;
inline constexpr int32_t kCullCounterClockwise = 3;

// Texture filters: any other value leaves the filter as it is.
inline constexpr int32_t kFilterPoint = 0;
inline constexpr int32_t kFilterLinear = 1;

// Texture addressing: any other value clamps.
inline constexpr int32_t kAddressClamp = 0;
inline constexpr int32_t kAddressWrap = 1;
inline constexpr int32_t kAddressMirror = 2;

// Render modes of lit meshes; -1 is "not set".
inline constexpr int32_t kRenderModeUnset = -1;
inline constexpr int32_t kRenderModeFlat = 1;
inline constexpr int32_t kRenderModeGouraud = 2;
inline constexpr int32_t kRenderModeToon = 3;
inline constexpr int32_t kRenderModeWireframe = 4;

// Texture stages that carry addressing.
inline constexpr int32_t kTextureStageCount = 8;

// Device events of RendererImpl::OnDeviceEvent.
inline constexpr int32_t kDeviceEventRestored = 0;
inline constexpr int32_t kDeviceEventReset = 1;
inline constexpr int32_t kDeviceEventCreated = 2;
inline constexpr int32_t kDeviceEventDestroyed = 3;
inline constexpr int32_t kDeviceEventLost = 4;

} // namespace KW50
