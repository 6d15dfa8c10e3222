#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/TMat4.h"
#include "engine/foundation/TVec3.h"

#include <cstdint>

namespace KW50
{

struct TVertexColoured;
struct TVertexLit;

// The ink outline of a 3D mesh for the current camera: where a triangle turns from facing the viewer to
// facing away, the crossing segment becomes a screen-space strip of the line's width. The strips are 2D
// triangle lists (two triangles a segment) in pixels of the viewport, to be drawn with an orthographic
// projection of it.
//
// The strip and sign buffers are shared by all silhouettes, only grow, and are reused from one build to
// the next: main thread only, inside a 3D block of a frame.
class TSilhouette
{
public:
    // Reads the renderer's world, view and projection transforms.
    TSilhouette(float width, const TColor& colour);

    // The strip vertices of a mesh of 32-byte vertices: three indices a triangle, or, without indices,
    // three consecutive vertices a triangle. *outCount receives the number of strip vertices (a multiple
    // of 6). The result stays valid until the next build; null when the mesh has no vertices. Triangles
    // that name a vertex beyond the count are skipped.
    TVertexColoured* Build(const TVertexLit* vertices, int32_t vertexCount, const uint16_t* indices,
                           int32_t indexCount, int32_t* outCount);

    // Frees the shared buffers (at shutdown).
    static void FreeBuffers();

private:
    int32_t FindSegments(const TVertexLit* vertices, int32_t vertexCount, const uint16_t* indices,
                         int32_t indexCount);
    // Writes the six vertices of the strip between two points of the mesh at the position; false (nothing
    // written) when a point does not project onto the screen plane.
    bool EmitQuad(int32_t position, const TVec3& first, const TVec3& second);

    float m_width;
    TMat4 m_transform;
    uint32_t m_colour;
};

} // namespace KW50
