/*
 * Finds where a mesh turns away from the eye and builds screen-space line quads there. Build fills
 * a shared array with one facing value per vertex, FindSegments interpolates the zero points along
 * the triangle edges, and EmitQuad projects each pair of points and writes six vertices into a
 * second shared array. The constructor captures the full transform, while Build reads world and
 * view again for the eye, so both need the same transforms in force.
 */
#include "engine/render/TSilhouette.h"

#include "engine/foundation/TColor32.h"
#include "engine/foundation/TRect.h"
#include "engine/foundation/TVec4.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace KW50
{

namespace
{

constexpr size_t kInitialVertexCapacity = 50;
constexpr int32_t kVerticesPerStrip = 6;
constexpr int32_t kTriangleCorners = 3;
constexpr int32_t kMaxCrossings = 3;
// Growth of the shared buffers: half as much again as needed.
constexpr size_t kGrowthNumerator = 3;
constexpr size_t kGrowthDenominator = 2;
// A projected w this close to 0 puts the point at infinity.
constexpr float kMinProjectedW = 1e-6f;

// The size of this array is its capacity; the number of vertices in use is the count that
// FindSegments returns.
std::vector<TVertexColoured> g_strips;
std::vector<float> g_signs;

TVec3 PositionOf(const TVertexLit& vertex)
{
    return TVec3(vertex.x, vertex.y, vertex.z);
}

TVec3 NormalOf(const TVertexLit& vertex)
{
    return TVec3(vertex.nx, vertex.ny, vertex.nz);
}

} // namespace

TSilhouette::TSilhouette(float width, const TColor& colour) : m_width(width), m_colour(TColor32(colour).value)
{
    TRenderer* renderer = TRenderer::GetInstance();
    // Points are row vectors, so world comes first; the single product takes a mesh point straight
    // to clip space.
    m_transform =
        renderer->GetWorldTransform() * renderer->GetViewTransform() * renderer->GetProjectionTransform();
}

void TSilhouette::FreeBuffers()
{
    // Swapping with an empty temporary releases the storage, which clear would keep. A pointer
    // returned by Build dangles afterwards.
    std::vector<TVertexColoured>().swap(g_strips);
    std::vector<float>().swap(g_signs);
}

TVertexColoured* TSilhouette::Build(const TVertexLit* vertices, int32_t vertexCount, const uint16_t* indices,
                                    int32_t indexCount, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!vertices || vertexCount <= 0)
        return nullptr;
    const size_t count = static_cast<size_t>(vertexCount);
    if (g_signs.size() < count)
        g_signs.resize(count * kGrowthNumerator / kGrowthDenominator);

    // The eye in model space.
    TRenderer* renderer = TRenderer::GetInstance();
    TMat4 inverse;
    (renderer->GetWorldTransform() * renderer->GetViewTransform()).Inverse(inverse);
    // The eye is the origin of view space; bringing it into model space lets the facing test use
    // untransformed positions and normals.
    const TVec3 eye = TVec3(0.0f, 0.0f, 0.0f) * inverse;

    // The cosine between the direction from the eye and the normal: positive faces away.
    for (size_t i = 0; i < count; ++i)
    {
        const TVec3 direction = PositionOf(vertices[i]) - eye;
        // Dividing by the length leaves the sign alone but keeps distance out of the magnitudes,
        // which weight the interpolation in FindSegments.
        const float length = direction.Length();
        // A vertex at the eye itself lies on the outline's edge.
        g_signs[i] = length > 0.0f ? Dot(direction, NormalOf(vertices[i])) / length : 0.0f;
    }

    const int32_t written = FindSegments(vertices, vertexCount, indices, indexCount);
    if (outCount)
        *outCount = written;
    // A mesh without any crossing may leave the array unsized; filling it here keeps null reserved
    // for a mesh without vertices.
    if (g_strips.empty())
        g_strips.resize(kInitialVertexCapacity);
    // Taken after the last EmitQuad, because growth there can move the storage.
    return g_strips.data();
}

int32_t TSilhouette::FindSegments(const TVertexLit* vertices, int32_t vertexCount, const uint16_t* indices,
                                  int32_t indexCount)
{
    // Integer division drops an incomplete last triangle: 8 indices make 2 triangles.
    const int32_t triangles = (indices ? indexCount : vertexCount) / kTriangleCorners;
    int32_t written = 0;
    for (int32_t t = 0; t < triangles; ++t)
    {
        int32_t corner[kTriangleCorners];
        bool valid = true;
        for (int32_t c = 0; c < kTriangleCorners; ++c)
        {
            const int32_t at = t * kTriangleCorners + c;
            corner[c] = indices ? indices[at] : at;
            valid = valid && corner[c] < vertexCount;
        }
        if (!valid)
            continue;
        TVec3 crossing[kMaxCrossings];
        int32_t crossings = 0;
        for (int32_t e = 0; e < kTriangleCorners; ++e)
        {
            const int32_t a = corner[e];
            const int32_t b = corner[(e + 1) % kTriangleCorners];
            const float sa = g_signs[a];
            const float sb = g_signs[b];
            // Zero falls on the non-negative side, so each corner is in one of two classes and a
            // triangle has either no crossing or exactly two.
            if ((sa >= 0.0f) == (sb >= 0.0f))
                continue;
            // Where the signs, interpolated along the edge, are zero.
            const float total = std::fabs(sa) + std::fabs(sb);
            // Each end is weighted by the other end's magnitude. With sa = -0.2 and sb = 0.6 the
            // weights are 0.75 and 0.25, a quarter of the way from a to b.
            crossing[crossings++] = PositionOf(vertices[a]) * (std::fabs(sb) / total) +
                                    PositionOf(vertices[b]) * (std::fabs(sa) / total);
        }
        // The position advances only on success, so the next segment overwrites the slots of a
        // refused one.
        if (crossings == 2 && EmitQuad(written, crossing[0], crossing[1]))
            written += kVerticesPerStrip;
    }
    return written;
}

bool TSilhouette::EmitQuad(int32_t position, const TVec3& first, const TVec3& second)
{
    const size_t need = static_cast<size_t>(position) + kVerticesPerStrip;
    // The first segment needs 6 and gets 50 entries; the ninth, at position 48, needs 54 and grows
    // the array to 81.
    if (need >= g_strips.size())
        g_strips.resize(std::max(need * kGrowthNumerator / kGrowthDenominator, kInitialVertexCapacity),
                        TVertexColoured{});

    const TRect& viewport = TRenderer::GetInstance()->GetViewport();
    const float width = static_cast<float>(viewport.right - viewport.left);
    const float height = static_cast<float>(viewport.bottom - viewport.top);
    TVec3 screen[2];
    const TVec3* points[2] = {&first, &second};
    for (int i = 0; i < 2; ++i)
    {
        const TVec4 projected = TVec4(*points[i], 1.0f) * m_transform;
        if (std::fabs(projected.w) < kMinProjectedW)
            return false;
        const float x = projected.x / projected.w;
        const float y = projected.y / projected.w;
        // Maps -1..1 to pixels counted from the viewport's own corner, with y turned downward: in
        // 800 by 600, (0.5, 0.5) becomes (600, 150).
        screen[i] = TVec3((x + 1.0f) * 0.5f * width, (1.0f - y) * 0.5f * height, projected.z / projected.w);
    }

    TVec3 direction = screen[1] - screen[0];
    // With depth left in, normalising would shorten the x and y parts and the line would come out
    // too thin.
    direction.z = 0.0f;
    direction.Normalize();
    const TVec3 offset = TVec3(-direction.y, direction.x, 0.0f) * (m_width * 0.5f);
    // The offset is half the width to either side, across the segment. Both triangles share the
    // diagonal from the first point's minus side to the second point's plus side.
    const TVec3 corners[kVerticesPerStrip] = {screen[0] - offset, screen[0] + offset, screen[1] + offset,
                                              screen[1] + offset, screen[1] - offset, screen[0] - offset};
    for (int32_t i = 0; i < kVerticesPerStrip; ++i)
    {
        TVertexColoured& vertex = g_strips[static_cast<size_t>(position + i)];
        vertex.x = corners[i].x;
        vertex.y = corners[i].y;
        vertex.z = corners[i].z;
        vertex.colour = m_colour;
        vertex.u = 0.0f;
        vertex.v = 0.0f;
    }
    return true;
}

} // namespace KW50
