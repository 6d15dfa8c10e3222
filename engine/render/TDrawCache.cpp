/*
 * Gathers triangle lists in one memory buffer and hands them to the device as a single draw. Add
 * and AddIndexed settle the vertex format first, then append to the batch or, for what cannot be
 * batched, flush and draw from the start of the same buffer, which keeps the drawing order.
 * Appending maps texture coordinates with the texture current at that moment, while Flush draws
 * with the state current later. Reserve has to run before anything is drawn, because the vertex
 * capacity is 0 until then and sets above the capacity are dropped.
 */
#include "engine/render/TDrawCache.h"

#include "engine/render/RendererImpl.h"
#include "engine/render/TTexture.h"
#include "engine/render/TTextureTracker.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace KW50
{

namespace
{
// The buffer follows the device's limit on primitives per draw, at this many bytes a primitive.
constexpr uint64_t kBytesPerPrimitive = 28;
// Caps the buffer at 2,097,152 bytes, which takes effect from 74,899 primitives upwards.
constexpr uint64_t kMaxBufferBytes = 0x200000;
// Indices are 16-bit.
constexpr int32_t kMaxVertices = 65535;
constexpr size_t kIndexCapacity = 65535;
// A textured quad arrives as a four-vertex fan and joins the batch as two triangles.
constexpr int32_t kQuadFanVertices = 4;
constexpr int32_t kQuadListVertices = 6;

// Byte offset of u within a vertex (v follows it).
size_t GetUVOffset(int32_t format)
{
    if (format == kVertexFormatColoured || format == kVertexFormat2d)
        return offsetof(TVertexColoured, u);
    if (format == kVertexFormatScreen)
        return offsetof(TVertexScreen, u);
    return offsetof(TVertexLit, u);
}
} // namespace

TDrawCache::TDrawCache(RendererImpl& device) : m_device(device) {}

TDrawCache::~TDrawCache() = default;

void TDrawCache::Reserve()
{
    if (m_indices.empty())
        m_indices.resize(kIndexCapacity);
    const int32_t maxPrimitives = m_device.GetMaxPrimitiveCount();
    const uint64_t wanted =
        std::min(static_cast<uint64_t>(std::max(maxPrimitives, 0)) * kBytesPerPrimitive, kMaxBufferBytes);
    // The buffer only grows; when it is already large enough, a pending batch survives the call.
    if (m_vertices.size() >= wanted)
        return;
    m_vertices.assign(wanted, 0);
    m_pending = false;
    m_pendingVertices = 0;
    m_pendingIndices = 0;
    m_usedBytes = 0;
    // Replacing the contents may move the storage, so the batch has to be pointed at the new
    // address.
    m_batch = TVertexSet(m_batch, m_vertices.data());
    // A format taken before the first reservation must see the new room too.
    UpdateVertexCapacity();
}

void TDrawCache::SetFormat(int32_t format)
{
    if (format == m_batch.GetFormat())
        return;
    // The pending vertices were stored with the old format and size, so they must be drawn before
    // either changes.
    Flush();
    m_batch = TVertexSet(format, m_vertices.data(), 0);
    // A format above 3 is drawn as format 0, so it is stored with format 0's size.
    m_vertexSize = GetVertexStride(format);
    UpdateVertexCapacity();
}

void TDrawCache::UpdateVertexCapacity()
{
    if (m_vertexSize <= 0)
    {
        m_vertexCapacity = 0;
        return;
    }
    const size_t vertices = m_vertices.size() / static_cast<size_t>(m_vertexSize);
    // The 16-bit limit can be the smaller one: 2,097,152 bytes of 28-byte vertices would hold
    // 74,898, but the capacity stays at 65,535.
    m_vertexCapacity = static_cast<int32_t>(std::min(vertices, static_cast<size_t>(kMaxVertices)));
}

void TDrawCache::Add(int32_t primitive, const TVertexSet& vertices)
{
    SetFormat(vertices.GetFormat());
    const int32_t count = vertices.GetCount();
    // Relies on SetFormat having just updated the capacity. A set that passes fits an empty
    // buffer, so one flush is enough to make room below.
    if (count <= 0 || count > m_vertexCapacity || !vertices.GetData())
        return;
    if (primitive == kPrimitiveTriangleList)
    {
        // A batch is either indexed or plain, since Flush picks one device call for all of it.
        if (m_indexed)
        {
            Flush();
            m_indexed = false;
        }
        if (m_pendingVertices + count > m_vertexCapacity)
            Flush();
        AppendVertices(vertices);
        return;
    }
    if (primitive == kPrimitiveTriangleFan && count == kQuadFanVertices &&
        vertices.GetFormat() == kVertexFormat2d)
    {
        // One buffer for the whole program: only the main thread draws.
        static TVertexColoured list[kQuadListVertices];
        const auto* fan = static_cast<const TVertexColoured*>(vertices.GetData());
        // Corners 0 1 2 3 become the triangles 0 1 2 and 0 2 3, both with the fan's winding.
        list[0] = fan[0];
        list[1] = fan[1];
        list[2] = fan[2];
        list[3] = fan[0];
        list[4] = fan[2];
        list[5] = fan[3];
        Add(kPrimitiveTriangleList, TVertexSet(list, kQuadListVertices));
        return;
    }
    // DrawAtOnce overwrites the buffer from its start, so the batch has to be drawn first.
    Flush();
    DrawAtOnce(primitive, vertices, nullptr, 0);
}

void TDrawCache::AddIndexed(int32_t primitive, const TVertexSet& vertices, const uint16_t* indices,
                            int32_t indexCount)
{
    SetFormat(vertices.GetFormat());
    const int32_t count = vertices.GetCount();
    if (count <= 0 || count > m_vertexCapacity || !vertices.GetData() || indexCount <= 0 || !indices)
        return;
    if (primitive != kPrimitiveTriangleList || static_cast<size_t>(indexCount) > m_indices.size())
    {
        Flush();
        DrawAtOnce(primitive, vertices, indices, indexCount);
        return;
    }
    if (!m_indexed)
    {
        Flush();
        m_indexed = true;
    }
    if (m_pendingVertices + count > m_vertexCapacity ||
        static_cast<size_t>(m_pendingIndices + indexCount) > m_indices.size())
        Flush();
    // Taken after the possible flush, which resets the pending count. With 4 vertices pending, an
    // incoming index 2 is stored as 6.
    const auto offset = static_cast<uint16_t>(m_pendingVertices);
    uint16_t* out = m_indices.data() + m_pendingIndices;
    for (int32_t i = 0; i < indexCount; ++i)
        out[i] = static_cast<uint16_t>(indices[i] + offset);
    m_pendingIndices += indexCount;
    AppendVertices(vertices);
}

void TDrawCache::AppendVertices(const TVertexSet& vertices)
{
    const int32_t count = vertices.GetCount();
    const size_t bytes = static_cast<size_t>(count) * static_cast<size_t>(m_vertexSize);
    std::memcpy(m_vertices.data() + m_usedBytes, vertices.GetData(), bytes);
    // Must run before the pending count advances, because that count is the position of the first
    // new vertex.
    RemapUVs(m_pendingVertices, count);
    m_usedBytes += bytes;
    m_pendingVertices += count;
    m_pending = true;
}

void TDrawCache::DrawAtOnce(int32_t primitive, const TVertexSet& vertices, const uint16_t* indices,
                            int32_t indexCount)
{
    const int32_t count = vertices.GetCount();
    // Works on a copy because the mapping rewrites the coordinates, and the caller's vertices are
    // const.
    std::memcpy(m_vertices.data(), vertices.GetData(), static_cast<size_t>(count) * m_vertexSize);
    RemapUVs(0, count);
    TouchCurrentTexture();
    const TVertexSet copy(vertices, m_vertices.data());
    if (indices)
        m_device.DrawIndexedVertices(primitive, copy, indices, indexCount);
    else
        m_device.DrawVertices(primitive, copy);
}

void TDrawCache::Flush()
{
    if (!m_pending)
        return;
    // Cleared before the device is called, so a nested Flush would return at once rather than draw
    // the batch again.
    m_pending = false;
    m_batch.SetCount(m_pendingVertices);
    TouchCurrentTexture();
    if (m_indexed)
        m_device.DrawIndexedVertices(kPrimitiveTriangleList, m_batch, m_indices.data(), m_pendingIndices);
    else
        m_device.DrawVertices(kPrimitiveTriangleList, m_batch);
    m_pendingIndices = 0;
    m_usedBytes = 0;
    m_pendingVertices = 0;
}

void TDrawCache::RemapUVs(int32_t first, int32_t count)
{
    const std::shared_ptr<TTexture>& texture = m_device.GetTexture();
    if (!texture)
        return;
    float rect[4];
    bool rotated = false;
    // Without a rectangle the coordinates stay as they were given.
    if (!texture->GetUVRect(rect, rotated))
        return;
    const size_t stride = static_cast<size_t>(m_vertexSize);
    uint8_t* at = m_vertices.data() + static_cast<size_t>(first) * stride + GetUVOffset(m_batch.GetFormat());
    for (int32_t i = 0; i < count; ++i, at += stride)
    {
        float uv[2];
        std::memcpy(uv, at, sizeof(uv));
        // rect holds the origin and then the extent: with 0.5, 0.25, 0.25, 0.5 the coordinates (1,
        // 0.5) become (0.75, 0.5). Mapping the same vertex twice would shift it again, so each
        // append covers just its new vertices.
        uv[0] = rect[2] * uv[0] + rect[0];
        uv[1] = rect[3] * uv[1] + rect[1];
        std::memcpy(at, uv, sizeof(uv));
    }
}

void TDrawCache::TouchCurrentTexture()
{
    GetTextureTracker()->Touch(m_device.GetTexture());
}

} // namespace KW50
