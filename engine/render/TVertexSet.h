#pragma once

#include "engine/render/RenderTypes.h"

#include <cstdint>

namespace KW50
{

// A description of vertices to draw: their format, the caller's vertex data and the vertex count. It
// refers to the data and does not own it.
class TVertexSet
{
public:
    constexpr TVertexSet(int32_t format, const void* data, int32_t count)
        : m_format(format), m_data(data), m_count(count)
    {
    }
    constexpr TVertexSet(const TVertexLit* data, int32_t count) : TVertexSet(kVertexFormatLit, data, count) {}
    // Formats 1 and 2 share this layout.
    constexpr TVertexSet(const TVertexColoured* data, int32_t count, int32_t format = kVertexFormat2d)
        : TVertexSet(format, data, count)
    {
    }
    constexpr TVertexSet(const TVertexScreen* data, int32_t count)
        : TVertexSet(kVertexFormatScreen, data, count)
    {
    }
    // The format and count of another set over new data.
    constexpr TVertexSet(const TVertexSet& other, const void* data)
        : TVertexSet(other.m_format, data, other.m_count)
    {
    }
    constexpr TVertexSet(const TVertexSet&) = default;
    constexpr TVertexSet& operator=(const TVertexSet&) = default;

    constexpr int32_t GetFormat() const { return m_format; }
    constexpr const void* GetData() const { return m_data; }
    constexpr int32_t GetCount() const { return m_count; }
    constexpr void SetCount(int32_t count) { m_count = count; }

private:
    int32_t m_format;
    const void* m_data;
    int32_t m_count;
};

} // namespace KW50
