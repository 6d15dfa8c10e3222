/*
 * Checks how a mesh is built, either straight from vertex arrays or from a message, and how it is
 * saved and drawn. A mesh holds either normal vertices or colour vertices, and the getter for the
 * other kind returns null. Normals left at zero are computed from the faces during construction,
 * so they are there as soon as the mesh exists. Indices are checked against the vertex count on
 * both paths, but the failure shows differently: Create returns null, while a constructed mesh
 * ends up failed and without indices.
 */
#include "engine/scene/TMeshImpl.h"

#include "core/mesh.pb.h"
#include "engine/scene/TEffect.h"
#include "tests/engine/render/NullRendererFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace KW50;

namespace TMeshImplTestFile
{
namespace
{

constexpr float kTolerance = 1e-5f;

void ExpectNear(const TVec3& actual, const TVec3& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

void AddVertex(KwProtoBuf::Mesh& mesh, const TVec3& p, const TVec3* normal = nullptr)
{
    KwProtoBuf::Vertex& v = *mesh.add_vertices();
    v.mutable_position()->set_x(p.x);
    v.mutable_position()->set_y(p.y);
    v.mutable_position()->set_z(p.z);
    // Without a normal the field stays unset in the message, and the mesh then treats it as zero
    // and fills it in.
    if (normal)
    {
        v.mutable_normal()->set_x(normal->x);
        v.mutable_normal()->set_y(normal->y);
        v.mutable_normal()->set_z(normal->z);
    }
}

// Meshes write log lines; each test reads its own log.
class TMeshImplTest : public NullRendererTest
{
};

// The vectors given and expected run parallel to positions and need one entry for each, because
// the test loop indexes all three with the same counter.
struct TNormalCase
{
    const char* what;
    TPrimitiveType primitive;
    std::vector<TVec3> positions;
    std::vector<TVec3> given; // per vertex; zero means "fill in"
    std::vector<uint16_t> indices;
    std::vector<TVec3> expected;
};

TEST(MeshNormals, FilledFromTheFacesThatUseEachVertex)
{
    const TVec3 up(0.0f, 0.0f, 1.0f);
    const TVec3 down(0.0f, 0.0f, -1.0f);
    const TVec3 zero;
    const TVec3 given(0.0f, 1.0f, 0.0f);
    // Two triangles at right angles: the vertices on the fold get the normalised sum of both faces,
    // weighted by area (the second triangle is twice as large).
    const float foldLength = std::sqrt(1.0f + 4.0f);
    // At the fold the unnormalised cross products are (0, 0, 1) for triangle (0, 1, 2) and (2, 0,
    // 0) for (0, 2, 3). Their sum (2, 0, 1) has length sqrt(5), which gives the expected values
    // for vertices 0 and 2. Vertices 1 and 3 belong to one face each and keep its direction. Where
    // no face adds anything, or the sum cancels out, the normal must stay zero and not become NaN
    // through a division by zero.
    const TNormalCase cases[] = {
        {"list: one flat triangle, one unused vertex",
         kPrimitiveTriangleList,
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}},
         {zero, zero, zero, zero},
         {0, 1, 2},
         {up, up, up, zero}},
        {"list: given normals stay",
         kPrimitiveTriangleList,
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
         {given, zero, zero},
         {0, 1, 2},
         {given, up, up}},
        {"list: area-weighted sum at a fold",
         kPrimitiveTriangleList,
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}},
         {zero, zero, zero, zero},
         {0, 1, 2, 0, 2, 3},
         {{2.0f / foldLength, 0, 1.0f / foldLength},
          up,
          {2.0f / foldLength, 0, 1.0f / foldLength},
          {1, 0, 0}}},
        {"strip: odd triangles keep their corner order",
         kPrimitiveTriangleStrip,
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
         {zero, zero, zero, zero},
         {0, 1, 2, 3},
         // (0, 1, 2) faces up and (1, 2, 3) down with the same area: the shared corners cancel out.
         {up, zero, zero, down}},
        {"fan: every triangle starts at the first index",
         kPrimitiveTriangleFan,
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
         {zero, zero, zero, zero},
         {0, 1, 2, 3},
         {up, up, up, up}},
        {"line list: no faces",
         kPrimitiveLineList,
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
         {zero, zero, zero},
         {0, 1, 1, 2},
         {zero, zero, zero}},
        {"fewer than three indices",
         kPrimitiveTriangleList,
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
         {zero, zero, zero},
         {0, 1},
         {zero, zero, zero}},
    };
    for (const TNormalCase& c : cases)
    {
        const int32_t count = static_cast<int32_t>(c.positions.size());
        auto vertices = std::make_unique<TNormalVertex[]>(c.positions.size());
        for (int32_t i = 0; i < count; ++i)
        {
            vertices[i].position = c.positions[i];
            vertices[i].normal = c.given[i];
        }
        // The constructor fills the normals; there is no load call in between. Meshes without any
        // face still count as loaded.
        TMeshImpl mesh("m", std::move(vertices), count, c.indices, c.primitive);
        EXPECT_EQ(mesh.GetState(), TAsset::kLoaded) << c.what;
        for (int32_t i = 0; i < count; ++i)
        {
            ExpectNear(mesh.GetNormalVertices()[i].normal, c.expected[i],
                       std::string(c.what) + ", vertex " + std::to_string(i));
        }
    }
}

TEST_F(TMeshImplTest, ColourMeshesFromMessagesAndBack)
{
    KwProtoBuf::Mesh message;
    message.set_name("Lights");
    message.set_vertex_type(KwProtoBuf::POSITION_COLOR_TEXCOORD);
    message.set_primitive_type(KwProtoBuf::TRIANGLE_FAN);
    for (int i = 0; i < 5; ++i)
    {
        AddVertex(message, TVec3(static_cast<float>(i), 0.0f, 0.0f));
        // Colour and texture coordinate differ from vertex to vertex, so that a mix-up of vertices
        // shows.
        message.mutable_vertices(i)->mutable_color()->set_argb(0xFF000000u + static_cast<uint32_t>(i));
        message.mutable_vertices(i)->mutable_texcoord()->set_x(0.25f * static_cast<float>(i));
        message.add_indices(static_cast<uint32_t>(i));
    }

    const std::shared_ptr<TMeshImpl> mesh = TMeshImpl::Create("ships/fighter", message);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->GetName(), "Lights");
    EXPECT_EQ(mesh->GetState(), TAsset::kLoaded);
    EXPECT_EQ(mesh->GetVertexCount(), 5);
    // The vertex type in the message decides which of the two arrays exists.
    EXPECT_EQ(mesh->GetNormalVertices(), nullptr);
    ASSERT_NE(mesh->GetColorVertices(), nullptr);
    EXPECT_EQ(mesh->GetColorVertices()[3].color, 0xFF000003u);
    // An exact comparison is fine here, since 0.25 * 3 = 0.75 has no rounding in a float.
    EXPECT_EQ(mesh->GetColorVertices()[3].texcoord.x, 0.75f);
    EXPECT_EQ(mesh->GetPrimitiveType(), kPrimitiveTriangleFan);
    EXPECT_TRUE(mesh->IsKindOf(TMesh::ClassId()));
    EXPECT_TRUE(mesh->IsKindOf(TAsset::ClassId()));
    // The class reports the name of its interface, not TMeshImpl.
    EXPECT_STREQ(mesh->GetClassName(), "TMesh");

    KwProtoBuf::Mesh saved;
    mesh->Save(saved);
    EXPECT_EQ(saved.name(), "Lights");
    EXPECT_EQ(saved.vertex_type(), KwProtoBuf::POSITION_COLOR_TEXCOORD);
    EXPECT_EQ(saved.primitive_type(), KwProtoBuf::TRIANGLE_FAN);
    ASSERT_EQ(saved.vertices_size(), 5);
    // Saving writes just the fields of the mesh's own vertex type, so a colour mesh must not gain
    // normals.
    EXPECT_TRUE(saved.vertices(4).has_color());
    EXPECT_FALSE(saved.vertices(4).has_normal());
    EXPECT_EQ(saved.vertices(4).color().argb(), 0xFF000004u);
    EXPECT_EQ(saved.indices_size(), 5);
}

TEST_F(TMeshImplTest, NormalMeshesFillTheirNormalsAndSaveThem)
{
    // Neither vertex type nor primitive type is set. The mesh then has normal vertices and is a
    // triangle list.
    KwProtoBuf::Mesh message;
    message.set_name("Tri");
    AddVertex(message, TVec3(0, 0, 0));
    AddVertex(message, TVec3(1, 0, 0));
    AddVertex(message, TVec3(0, 1, 0));
    for (uint32_t i : {0u, 1u, 2u})
        message.add_indices(i);

    const std::shared_ptr<TMeshImpl> mesh = TMeshImpl::Create("scene", message);
    ASSERT_TRUE(mesh);
    ASSERT_NE(mesh->GetNormalVertices(), nullptr);
    EXPECT_EQ(mesh->GetColorVertices(), nullptr);
    ExpectNear(mesh->GetNormalVertices()[1].normal, TVec3(0, 0, 1), "filled");
    EXPECT_EQ(mesh->GetPrimitiveType(), kPrimitiveTriangleList);

    KwProtoBuf::Mesh saved;
    mesh->Save(saved);
    EXPECT_EQ(saved.vertex_type(), KwProtoBuf::POSITION_NORMAL_TEXCOORD);
    // The type is written out on saving even though the message that was read did not have it.
    EXPECT_TRUE(saved.has_vertex_type());
    // The computed normal is what gets saved, not the empty one from the message. The edges lie
    // along the axes with length 1, so the value is exact.
    EXPECT_EQ(saved.vertices(2).normal().z(), 1.0f);
    EXPECT_TRUE(saved.vertices(2).has_texcoord());
    EXPECT_FALSE(saved.vertices(2).has_color());
}

TEST_F(TMeshImplTest, BadDataIsRefusedWithALogLine)
{
    struct TCase
    {
        const char* what;
        int vertexType;
        std::vector<uint32_t> indices;
        const char* line;
    };
    // Every mesh here has 3 vertices, so the valid indices are 0 to 2 and 3 is the first bad one.
    // The value 65536 would turn into 0 when cut down to 16 bits and look valid, so the check has
    // to come before the conversion, and the log must show the full number.
    const TCase cases[] = {
        {"vertex type 3", 3, {0}, "TMeshImpl : Attempt to create a mesh with unknown vertex type 3"},
        {"index at the vertex count", 1, {0, 1, 3}, "TMeshImpl : Mesh Bad has index 3 past its 3 vertices"},
        {"index past 16 bits", 1, {65536}, "TMeshImpl : Mesh Bad has index 65536 past its 3 vertices"},
        {"colour mesh index", 2, {7}, "TMeshImpl : Mesh Bad has index 7 past its 3 vertices"},
    };
    for (const TCase& c : cases)
    {
        KwProtoBuf::Mesh message;
        message.set_name("Bad");
        message.set_vertex_type(static_cast<KwProtoBuf::VertexType>(c.vertexType));
        for (int i = 0; i < 3; ++i)
            AddVertex(message, TVec3(static_cast<float>(i), 0.0f, 0.0f));
        for (uint32_t index : c.indices)
            message.add_indices(index);
        EXPECT_FALSE(TMeshImpl::Create("scene", message)) << c.what;
        // The cases share one log, so each expects a line of its own that appears once.
        EXPECT_EQ(CountInLog(c.line), 1) << c.what;
    }
}

TEST_F(TMeshImplTest, ConstructorsDropIndicesPastTheVertices)
{
    auto vertices = std::make_unique<TNormalVertex[]>(2);
    // A constructor cannot return null, so a bad index shows in the state. With 2 vertices the
    // index 2 is out of range, and all three indices are dropped, not just the bad one.
    TMeshImpl mesh("Short", std::move(vertices), 2, {0, 1, 2}, kPrimitiveTriangleList);
    EXPECT_EQ(mesh.GetState(), TAsset::kFailed);
    EXPECT_EQ(mesh.GetIndexCount(), 0);
    EXPECT_EQ(mesh.GetIndices(), nullptr);
    EXPECT_FALSE(mesh.DoLoad());
    // Counted after DoLoad, which must fail without logging the same line again.
    EXPECT_EQ(CountInLog("TMeshImpl : Mesh Short has index 2 past its 2 vertices"), 1);

    // Filling normals by hand skips a triangle with a corner out of range.
    TNormalVertex loose[3] = {};
    loose[1].position = TVec3(1, 0, 0);
    loose[2].position = TVec3(0, 1, 0);
    // The second triangle names vertex 9 of 3. Its corners 0 and 1 must get nothing from it, and
    // vertex 9 must not be read.
    const uint16_t indices[] = {0, 1, 2, 0, 1, 9};
    TMeshImpl::FillMissingNormals(3, loose, indices, 6, kPrimitiveTriangleList);
    ExpectNear(loose[0].normal, TVec3(0, 0, 1), "in-range triangle only");
}

TEST_F(TMeshImplTest, DrawHandsTheArraysToTheRenderer)
{
    auto vertices = std::make_unique<TNormalVertex[]>(4);
    vertices[1].position = TVec3(1, 0, 0);
    vertices[2].position = TVec3(0, 1, 0);
    vertices[3].position = TVec3(1, 1, 0);
    TMeshImpl mesh("Quad", std::move(vertices), 4, {0, 1, 2, 2, 1, 3}, kPrimitiveTriangleList);
    // Has a vertex but no indices, so there is nothing to draw.
    TMeshImpl empty("Empty", std::make_unique<TColorVertex[]>(1), 1, {}, kPrimitiveTriangleList);

    ASSERT_TRUE(m_renderer->BeginDraw());
    ASSERT_TRUE(m_renderer->Begin3d());
    m_renderer->SetEffect(std::make_shared<TEffect>());
    // Cleared right before the two Draw calls, so that only what the meshes submit is counted.
    m_null->ClearDraws();
    mesh.Draw();
    empty.Draw();
    m_renderer->End3d();
    m_renderer->EndDraw(true);

    // One draw for two calls: the empty mesh does not reach the device at all.
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].indexCount, 6);
    EXPECT_EQ(Draws()[0].vertexCount, 4);
    // The format follows from the vertex type: normal vertices are drawn as lit ones.
    EXPECT_EQ(Draws()[0].format, kVertexFormatLit);
    // Six indices of a triangle list make 6 / 3 = 2 triangles, which share two of the four
    // vertices.
    EXPECT_EQ(Draws()[0].primitiveCount, 2);
}

} // namespace
} // namespace TMeshImplTestFile
