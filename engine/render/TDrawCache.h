#pragma once

#include "engine/render/TVertexSet.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KW50
{

class RendererImpl;

// The renderer's vertex batch: consecutive triangle lists of one vertex format (and the four-vertex fans
// of textured quads) are collected and drawn with one device call. On the way each vertex's texture
// coordinates are mapped into the part of the device texture that the image occupies. The caller flushes
// before every change of device state that batched vertices depend on; the cache compares no textures.
class TDrawCache
{
public:
    // The batch holds no format until the first vertices arrive.
    static constexpr int32_t kNoFormat = 4;

    explicit TDrawCache(RendererImpl& device);
    TDrawCache(const TDrawCache&) = delete;
    TDrawCache& operator=(const TDrawCache&) = delete;
    ~TDrawCache();

    // Sizes the buffers after the device's limit on primitives per draw. Between frames only: a pending
    // batch is dropped with a replaced buffer.
    void Reserve();
    void Add(int32_t primitive, const TVertexSet& vertices);
    void AddIndexed(int32_t primitive, const TVertexSet& vertices, const uint16_t* indices,
                    int32_t indexCount);
    // Draws the batch, if any, with the device state current now.
    void Flush();

    bool IsPending() const { return m_pending; }
    int32_t GetPendingVertexCount() const { return m_pendingVertices; }
    int32_t GetPendingIndexCount() const { return m_pendingIndices; }
    int32_t GetVertexCapacity() const { return m_vertexCapacity; }
    // The batched vertices (in the batch's format) and indices, as they will reach the device.
    const uint8_t* GetVertexBytes() const { return m_vertices.data(); }
    const uint16_t* GetIndices() const { return m_indices.data(); }

private:
    // A change of format draws the batch first.
    void SetFormat(int32_t format);
    void UpdateVertexCapacity();
    // Maps texture coordinates of count vertices from the first into the current texture's rectangle.
    void RemapUVs(int32_t first, int32_t count);
    void AppendVertices(const TVertexSet& vertices);
    // Draws at once from the start of the buffer, bypassing the batch.
    void DrawAtOnce(int32_t primitive, const TVertexSet& vertices, const uint16_t* indices,
                    int32_t indexCount);
    void TouchCurrentTexture();

    RendererImpl& m_device;
    std::vector<uint8_t> m_vertices;
    int32_t m_vertexSize = 0;
    int32_t m_vertexCapacity = 0;
    size_t m_usedBytes = 0;
    bool m_pending = false;
    int32_t m_pendingVertices = 0;
    std::vector<uint16_t> m_indices;
    int32_t m_pendingIndices = 0;
    bool m_indexed = false;
    TVertexSet m_batch{kNoFormat, nullptr, 0};
};

} // namespace KW50
