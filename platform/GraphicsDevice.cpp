/*
 * Shared, non-virtual part of the graphics device: vertex counts for draws, the texture format
 * check and the texture counters. Back ends report textures made, destroyed and uploaded, and
 * TakeResourceStats hands the totals out.
 */
#include "platform/GraphicsDevice.h"

namespace KW50
{

namespace
{
constexpr uint64_t kTextureBytesPerPixel = 4;

// Counts level 0 only, without smaller mipmap levels or a target's depth buffer; a cube of edge 64
// gives 64 * 64 * 4 * 6 = 98304.
uint64_t BytesOf(const TGraphicsTexture& texture)
{
    const uint64_t faces = texture.GetKind() == TGraphicsTexture::Kind::Cube ? kGfxCubeFaceCount : 1;
    return static_cast<uint64_t>(texture.GetWidth()) * static_cast<uint64_t>(texture.GetHeight()) *
           kTextureBytesPerPixel * faces;
}
} // namespace

int32_t VertexCountOf(TGfxPrimitive primitive, int32_t primitiveCount)
{
    switch (primitive)
    {
    case TGfxPrimitive::PointList:
        return primitiveCount;
    case TGfxPrimitive::LineList:
        return primitiveCount * 2;
    case TGfxPrimitive::LineStrip:
        return primitiveCount + 1;
    case TGfxPrimitive::TriangleList:
        return primitiveCount * 3;
    // Each triangle after the first adds one vertex: 5 triangles read 7, against 15 as a list.
    case TGfxPrimitive::TriangleStrip:
    case TGfxPrimitive::TriangleFan:
        return primitiveCount + 2;
    }
    return 0;
}

bool TGraphicsDevice::IsTextureFormatSupported(TGfxFormat format, bool renderTarget) const
{
    // An opaque texture holds 255 in the alpha byte, which is no use to draw into.
    return format == TGfxFormat::A8R8G8B8 || (format == TGfxFormat::X8R8G8B8 && !renderTarget);
}

void TGraphicsDevice::CountCreated(const TGraphicsTexture& texture)
{
    ++m_stats.objectsCreated;
    ++m_stats.liveObjects;
    m_stats.liveBytes += BytesOf(texture);
}

void TGraphicsDevice::CountDestroyed(const TGraphicsTexture& texture)
{
    // The counters are unsigned, so both stop at 0 instead of wrapping round.
    if (m_stats.liveObjects > 0)
        --m_stats.liveObjects;
    const uint64_t bytes = BytesOf(texture);
    m_stats.liveBytes = m_stats.liveBytes > bytes ? m_stats.liveBytes - bytes : 0;
}

void TGraphicsDevice::CountUploaded(int32_t width, int32_t height)
{
    // A negative side would turn into a huge unsigned value in the casts.
    if (width > 0 && height > 0)
        m_stats.bytesUploaded += static_cast<uint32_t>(width) * static_cast<uint32_t>(height) *
                                 static_cast<uint32_t>(kTextureBytesPerPixel);
}

} // namespace KW50
