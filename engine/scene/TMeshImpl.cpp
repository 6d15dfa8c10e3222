/*
 * Keeps a mesh's vertices and indices in system memory, checks them once and hands them to the
 * renderer at each draw. Create turns a scene message into arrays and picks the constructor for
 * its vertex type; that constructor runs CheckIndices, which settles the state, and a lit mesh
 * then has its missing normals filled in. The check has to come first, because it may empty the
 * index list the normals are computed from. Save writes the arrays back, filled-in normals
 * included, in the layout Create reads.
 */
#include "engine/scene/TMeshImpl.h"

#include "core/mesh.pb.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/foundation/TColor32.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TVertexSet.h"
#include "engine/scene/MessageConversions.h"

#include <limits>

namespace KW50
{

namespace
{

// The largest index the 16-bit index lists can hold.
constexpr uint32_t kMaxMeshIndex = std::numeric_limits<uint16_t>::max();

// Compares exactly, because a zero normal stands for one that was not given; even a tiny normal
// counts as given.
bool IsZero(const TVec3& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// The first corner of triangle i (counting indices) and how far the next triangle starts.
struct TTriangleWalk
{
    // When set, the first corner of every triangle is the first index of the list.
    bool fan = false;
    int32_t step = 0;
};

// Six indices make two triangles in a list (starting at 0 and 3) and four in a strip or fan
// (starting at 0, 1, 2 and 3). The fan's are 0 1 2, 0 2 3, 0 3 4 and 0 4 5. For other primitives
// the answer is false and the walk stays as it was.
bool GetTriangleWalk(TPrimitiveType primitive, TTriangleWalk& walk)
{
    switch (primitive)
    {
    case kPrimitiveTriangleList:
        walk = {false, 3};
        return true;
    case kPrimitiveTriangleStrip:
        walk = {false, 1};
        return true;
    case kPrimitiveTriangleFan:
        walk = {true, 1};
        return true;
    default:
        return false;
    }
}

} // namespace

TMeshImpl::TMeshImpl(const str& name, std::unique_ptr<TColorVertex[]> vertices, int32_t vertexCount,
                     std::vector<uint16_t> indices, TPrimitiveType primitive)
    : TMesh(name), m_primitive(primitive), m_colorVertices(std::move(vertices)),
      m_indices(std::move(indices)), m_vertexCount(vertexCount)
{
    CheckIndices();
}

TMeshImpl::TMeshImpl(const str& name, std::unique_ptr<TNormalVertex[]> vertices, int32_t vertexCount,
                     std::vector<uint16_t> indices, TPrimitiveType primitive)
    : TMesh(name), m_primitive(primitive), m_normalVertices(std::move(vertices)),
      m_indices(std::move(indices)), m_vertexCount(vertexCount)
{
    CheckIndices();
    // After a failed check GetIndices gives null, so this call leaves the normals as they came.
    FillMissingNormals(m_vertexCount, m_normalVertices.get(), GetIndices(), GetIndexCount(), m_primitive);
}

TMeshImpl::~TMeshImpl() = default;

void TMeshImpl::CheckIndices()
{
    for (const uint16_t index : m_indices)
    {
        // An index equal to the count is already out: with 4 vertices, 0 to 3 pass and 4 fails.
        if (index >= m_vertexCount)
        {
            LogWrite(str::Format("TMeshImpl : Mesh %s has index %u past its %d vertices", GetName().CStr(),
                                 static_cast<unsigned>(index), m_vertexCount));
            // One bad index drops the whole list, so neither Draw nor the normals can reach past
            // the vertex array.
            m_indices.clear();
            SetState(kFailed);
            return;
        }
    }
    // An empty index list also ends up here: such a mesh is loaded but draws nothing.
    SetState(kLoaded);
}

std::shared_ptr<TMeshImpl> TMeshImpl::Create(const str& baseName, const KwProtoBuf::Mesh& message)
{
    const str name(message.name().c_str(), static_cast<int>(message.name().size()));
    const int32_t vertexCount = message.vertices_size();
    std::vector<uint16_t> indices;
    indices.reserve(static_cast<size_t>(message.indices_size()));
    for (const uint32_t index : message.indices())
    {
        // Tested before the cast to 16 bits. In a mesh of 70000 vertices, index 65537 lies below
        // the count but would be cut to 1 and name the wrong vertex.
        if (index > kMaxMeshIndex || index >= static_cast<uint32_t>(vertexCount))
        {
            LogWrite(str::Format("TMeshImpl : Mesh %s has index %u past its %d vertices", name.CStr(), index,
                                 vertexCount));
            return nullptr;
        }
        indices.push_back(static_cast<uint16_t>(index));
    }
    const TPrimitiveType primitive = MessageToPrimitiveType(message.primitive_type());

    std::shared_ptr<TMeshImpl> mesh;
    switch (message.vertex_type())
    {
    case KwProtoBuf::POSITION_NORMAL_TEXCOORD:
    {
        auto vertices = std::make_unique<TNormalVertex[]>(static_cast<size_t>(vertexCount));
        for (int32_t i = 0; i < vertexCount; ++i)
        {
            const KwProtoBuf::Vertex& source = message.vertices(i);
            vertices[i].position = MessageToVec3(source.position());
            // A zero normal may pass here; the constructor fills it in from the faces.
            vertices[i].normal = MessageToVec3(source.normal());
            vertices[i].texcoord = MessageToVec2(source.texcoord());
        }
        // The constructor repeats the index check, which cannot fail after the loop above, so the
        // mesh comes out loaded.
        mesh = std::make_shared<TMeshImpl>(name, std::move(vertices), vertexCount, std::move(indices),
                                           primitive);
        break;
    }
    case KwProtoBuf::POSITION_COLOR_TEXCOORD:
    {
        auto vertices = std::make_unique<TColorVertex[]>(static_cast<size_t>(vertexCount));
        for (int32_t i = 0; i < vertexCount; ++i)
        {
            const KwProtoBuf::Vertex& source = message.vertices(i);
            vertices[i].position = MessageToVec3(source.position());
            vertices[i].color = MessageToColor32(source.color()).value;
            vertices[i].texcoord = MessageToVec2(source.texcoord());
        }
        mesh = std::make_shared<TMeshImpl>(name, std::move(vertices), vertexCount, std::move(indices),
                                           primitive);
        break;
    }
    default:
        LogWrite(str::Format("TMeshImpl : Attempt to create a mesh with unknown vertex type %d",
                             static_cast<int>(message.vertex_type())));
        return nullptr;
    }

    // Models look up their meshes under this name, so a mesh has to be registered before the
    // models that use it are built. Without a manager the mesh is only returned.
    if (TAssetManager* manager = GetAssetManager())
    {
        manager->RegisterAsset(baseName + "<" + name + ">", mesh, false);
    }
    return mesh;
}

// Works in three passes: note which normals were given, add each face to its corners that lack
// one, then normalise the sums. It changes the vertices in place.
void TMeshImpl::FillMissingNormals(int32_t vertexCount, TNormalVertex* vertices, const uint16_t* indices,
                                   int32_t indexCount, TPrimitiveType primitive)
{
    TTriangleWalk walk;
    if (!vertices || !GetTriangleWalk(primitive, walk))
    {
        return;
    }
    // Noted before anything is added, since the sums are built in the normals themselves: after
    // its first face a vertex would look as if its normal had been given, and later faces would be
    // lost.
    std::vector<bool> given(static_cast<size_t>(vertexCount));
    bool allGiven = true;
    for (int32_t i = 0; i < vertexCount; ++i)
    {
        given[i] = !IsZero(vertices[i].normal);
        allGiven = allGiven && given[i];
    }
    if (allGiven || !indices)
    {
        return;
    }
    // The limit keeps i + 2 inside the list. Seven indices in a triangle list give a limit of 5,
    // so i takes 0 and 3 and the seventh index is ignored; fewer than three give no pass at all.
    for (int32_t i = 0; i < indexCount - 2; i += walk.step)
    {
        const uint16_t corners[3] = {walk.fan ? indices[0] : indices[i], indices[i + 1], indices[i + 2]};
        // The constructor's indices have passed CheckIndices; this test matters to other callers
        // of this public function.
        if (corners[0] >= vertexCount || corners[1] >= vertexCount || corners[2] >= vertexCount)
        {
            continue;
        }
        const TVec3& a = vertices[corners[0]].position;
        // The length of the cross product is twice the triangle's area, which gives the weighting.
        // Corners (0,0,0), (2,0,0) and (0,2,0) give (0,0,4), against (0,0,1) when both sides are 1
        // long. A triangle that names a vertex twice gives zero and adds nothing.
        const TVec3 face = Cross(vertices[corners[1]].position - a, vertices[corners[2]].position - a);
        for (const uint16_t corner : corners)
        {
            if (!given[corner])
            {
                vertices[corner].normal += face;
            }
        }
    }
    for (int32_t i = 0; i < vertexCount; ++i)
    {
        if (!given[i])
        {
            // A zero sum (no triangle, or faces that cancel) stays zero.
            vertices[i].normal.Normalize();
        }
    }
}

bool TMeshImpl::DoLoad()
{
    // There is nothing to read, as the constructor has settled the state; a mesh that failed its
    // index check answers false.
    return GetState() == kLoaded;
}

void TMeshImpl::Draw()
{
    if (m_indices.empty())
    {
        return;
    }
    // Exactly one of the arrays exists, so testing the lit one is enough to choose the format.
    const TVertexSet vertices = m_normalVertices
                                    ? TVertexSet(kVertexFormatLit, m_normalVertices.get(), m_vertexCount)
                                    : TVertexSet(kVertexFormatColoured, m_colorVertices.get(), m_vertexCount);
    TRenderer::GetInstance()->DrawIndexedVertices(m_primitive, vertices, m_indices.data(), GetIndexCount());
}

const uint16_t* TMeshImpl::GetIndices() const
{
    // An empty vector's data() need not be null, so emptiness is tested to keep the promise of a
    // null pointer.
    return m_indices.empty() ? nullptr : m_indices.data();
}

int32_t TMeshImpl::GetIndexCount() const
{
    return static_cast<int32_t>(m_indices.size());
}

const TNormalVertex* TMeshImpl::GetNormalVertices() const
{
    return m_normalVertices.get();
}

const TColorVertex* TMeshImpl::GetColorVertices() const
{
    return m_colorVertices.get();
}

int32_t TMeshImpl::GetVertexCount() const
{
    return m_vertexCount;
}

void TMeshImpl::Save(KwProtoBuf::Mesh& message) const
{
    message.set_name(GetName().CStr(), static_cast<size_t>(GetName().ByteLength()));
    message.set_primitive_type(static_cast<KwProtoBuf::PrimitiveType>(PrimitiveTypeToMessage(m_primitive)));
    for (const uint16_t index : m_indices)
    {
        message.add_indices(index);
    }
    for (int32_t i = 0; i < m_vertexCount; ++i)
    {
        KwProtoBuf::Vertex& vertex = *message.add_vertices();
        if (m_normalVertices)
        {
            Vec3ToMessage(m_normalVertices[i].position, *vertex.mutable_position());
            Vec3ToMessage(m_normalVertices[i].normal, *vertex.mutable_normal());
            Vec2ToMessage(m_normalVertices[i].texcoord, *vertex.mutable_texcoord());
        }
        else
        {
            Vec3ToMessage(m_colorVertices[i].position, *vertex.mutable_position());
            Color32ToMessage(TColor32(m_colorVertices[i].color), *vertex.mutable_color());
            Vec2ToMessage(m_colorVertices[i].texcoord, *vertex.mutable_texcoord());
        }
    }
    // Create decides by this type which fields of a vertex to read, so it has to agree with the
    // array written above.
    message.set_vertex_type(m_normalVertices ? KwProtoBuf::POSITION_NORMAL_TEXCOORD
                                             : KwProtoBuf::POSITION_COLOR_TEXCOORD);
}

} // namespace KW50
