#pragma once

#include "engine/scene/TMesh.h"

#include <memory>
#include <vector>

namespace KW50
{

// The plain mesh: vertices and indices in system memory, handed to the renderer on every draw. It is
// built loaded and never changes afterwards. Indices always lie below the vertex count: a constructor
// given any other index keeps no indices and marks the mesh failed.
class TMeshImpl : public TMesh
{
public:
    // An unlit mesh; the vertex array passes to the mesh.
    TMeshImpl(const str& name, std::unique_ptr<TColorVertex[]> vertices, int32_t vertexCount,
              std::vector<uint16_t> indices, TPrimitiveType primitive);
    // A lit mesh; the vertex array passes to the mesh, which fills in the normals that are zero.
    TMeshImpl(const str& name, std::unique_ptr<TNormalVertex[]> vertices, int32_t vertexCount,
              std::vector<uint16_t> indices, TPrimitiveType primitive);
    ~TMeshImpl() override;

    // The mesh of a scene file's message, registered with the asset manager under
    // baseName + "<" + name + ">". Empty, with a log line, for an unknown vertex type or an index that
    // does not name one of the message's vertices.
    static std::shared_ptr<TMeshImpl> Create(const str& baseName, const KwProtoBuf::Mesh& message);

    // Gives every zero normal the normalised sum of the face normals (not normalised, so larger faces
    // weigh more) of the triangles that use the vertex. Normals that are given stay as they are; only
    // triangle lists, strips and fans have faces. Triangles with a corner past the vertex count are
    // left out.
    static void FillMissingNormals(int32_t vertexCount, TNormalVertex* vertices, const uint16_t* indices,
                                   int32_t indexCount, TPrimitiveType primitive);

    TPrimitiveType GetPrimitiveType() const { return m_primitive; }

    bool DoLoad() override;
    // Draws nothing when the mesh has no indices.
    void Draw() override;
    const uint16_t* GetIndices() const override;
    int32_t GetIndexCount() const override;
    const TNormalVertex* GetNormalVertices() const override;
    const TColorVertex* GetColorVertices() const override;
    int32_t GetVertexCount() const override;
    void Save(KwProtoBuf::Mesh& message) const override;

private:
    // Loaded when every index names a vertex; otherwise the indices are dropped and the mesh fails.
    void CheckIndices();

    TPrimitiveType m_primitive;
    std::unique_ptr<TNormalVertex[]> m_normalVertices;
    std::unique_ptr<TColorVertex[]> m_colorVertices;
    std::vector<uint16_t> m_indices;
    int32_t m_vertexCount;
};

} // namespace KW50
