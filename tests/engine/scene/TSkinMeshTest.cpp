/*
 * Checks that a skin mesh deforms a copy of its base mesh by weighted joints, and that skin
 * messages are validated, read and saved. A skin holds one influence record per base vertex, plus
 * joint names and inverse bind matrices in matching order; a record's joint number indexes those
 * two lists, and the name then leads to a bone of the skeleton given to Skin. Skin always starts
 * from the base vertices, which stay unchanged, and writes into the skin's own copy. That copy is
 * also made when the vertices are first asked for, and TSkeleton::DrawMesh skins before it draws.
 */
#include "engine/scene/TSkinMesh.h"

#include "core/skin.pb.h"
#include "engine/scene/TMeshImpl.h"
#include "engine/scene/TSkeleton.h"
#include "tests/engine/render/NullRendererFixture.h"
#include "tests/engine/scene/SkeletonTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace KW50;
using namespace SkeletonTest;

namespace TSkinMeshTestFile
{
namespace
{

// Skins log the joints a skeleton lacks and the messages they refuse.
class TSkinMeshTest : public NullRendererTest
{
protected:
    // Four root bones: a moved, a turned, a stretched one, and one whose inverse bind undoes its bind.
    static TSkeleton MakeSkeleton()
    {
        // Doubles x only. An unequal stretch is needed to tell the inverse transpose from the
        // plain matrix, since the two turn a normal differently here.
        TMat4 stretch;
        stretch.row[0].x = 2.0f;
        // None of the bones has a parent, so each world matrix equals the bind matrix given here
        // and the expected vertices can be worked out from one matrix per joint.
        return TSkeleton("rig", {TBone("a", "a", TBone::kNoParent, Translation({10, 0, 0})),
                                 TBone("b", "b", TBone::kNoParent, Transform(kQuarterTurnZ, {})),
                                 TBone("c", "c", TBone::kNoParent, stretch),
                                 TBone("d", "d", TBone::kNoParent, Translation({10, 0, 0}))});
    }
    // Joints a to d in bone order, then one the skeleton lacks.
    static std::vector<str> JointNames() { return {"a", "b", "c", "d", "ghost"}; }
    static std::vector<TMat4> InverseBinds()
    {
        // One matrix per entry of JointNames, in the same order, with one for the absent "ghost"
        // as well. The fourth cancels the bind of d, (10, 0, 0) + (-10, 0, 0), while the
        // identities let the full bone matrix act on the vertex.
        return {TMat4(), TMat4(), TMat4(), Translation({-10, 0, 0}), TMat4()};
    }
};

// Fills the slots from the first one in the order given and leaves the rest at their defaults.
// Order matters because a zero weight ends the record. The list must not be longer than the record
// has slots, as k is not checked.
TSkinRecord Record(std::initializer_list<std::pair<uint16_t, float>> influences)
{
    TSkinRecord record;
    int k = 0;
    for (const auto& [joint, weight] : influences)
    {
        record.joints[k] = joint;
        record.weights[k] = weight;
        ++k;
    }
    return record;
}

TEST_F(TSkinMeshTest, VerticesFollowTheirWeightedJoints)
{
    struct TCase
    {
        const char* what;
        TSkinRecord record;
        TVec3 position;
        TVec3 normal;
        TVec3 expectedPosition;
        TVec3 expectedNormal;
    };
    // h is each component of (0.5, -0.5, 0) brought to length 1, apart from the sign. n1 is one
    // over the length of (0.5, 1, 0), as 0.25 + 1 = 1.25.
    const float h = std::sqrt(0.5f);
    const float n1 = 1.0f / std::sqrt(1.25f);
    // Joint 0 takes (1, 0, 0) to (11, 0, 0) and joint 1 takes it to (0, -1, 0), so two halves give
    // (5.5, -0.5, 0). With weights 0.7, 0, 0.3 just the first counts: 0.7 * 11 = 7.7, without
    // scaling the remaining weight up to 1, while the normal does return to length 1. The stretch
    // by 2 turns the normal (1, 1, 0) into (0.5, 1, 0) before it is normalised.
    const TCase cases[] = {
        {"one influence follows its joint", Record({{0, 1.0f}}), {1, 0, 0}, {1, 0, 0}, {11, 0, 0}, {1, 0, 0}},
        {"one influence turns the normal", Record({{1, 1.0f}}), {1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, -1, 0}},
        {"two halves: mean position, normalised sum of normals",
         Record({{0, 0.5f}, {1, 0.5f}}),
         {1, 0, 0},
         {1, 0, 0},
         {5.5f, -0.5f, 0},
         {h, -h, 0}},
        {"the first zero weight ends the influences",
         Record({{0, 0.7f}, {1, 0.0f}, {1, 0.3f}}),
         {1, 0, 0},
         {1, 0, 0},
         {7.7f, 0, 0},
         {1, 0, 0}},
        {"normals turn by the inverse transpose",
         Record({{2, 1.0f}}),
         {1, 0, 0},
         {1, 1, 0},
         {2, 0, 0},
         {0.5f * n1, n1, 0}},
        {"the inverse bind undoes the bind", Record({{3, 1.0f}}), {1, 2, 3}, {0, 0, 1}, {1, 2, 3}, {0, 0, 1}},
        {"no influences: bind position", TSkinRecord(), {1, 2, 3}, {0, 1, 0}, {1, 2, 3}, {0, 1, 0}},
        {"a joint the skeleton lacks: bind position",
         Record({{4, 1.0f}}),
         {1, 2, 3},
         {0, 1, 0},
         {1, 2, 3},
         {0, 1, 0}},
    };
    const int32_t count = static_cast<int32_t>(std::size(cases));
    auto vertices = std::make_unique<TNormalVertex[]>(count);
    std::vector<TSkinRecord> records;
    // Each case becomes one vertex and the record of the same index, so a single skin covers them
    // all and the vertices must not affect one another.
    for (int32_t i = 0; i < count; ++i)
    {
        vertices[i].position = cases[i].position;
        vertices[i].normal = cases[i].normal;
        records.push_back(cases[i].record);
    }
    auto base = std::make_shared<TMeshImpl>("base", std::move(vertices), count, std::vector<uint16_t>(),
                                            kPrimitiveTriangleList);
    TSkinMesh skin("skin", base, records, InverseBinds(), JointNames());
    const TSkeleton skeleton = MakeSkeleton();

    // Twice: every pass starts again from the bind-pose vertices.
    for (int pass = 0; pass < 2; ++pass)
    {
        // If a pass started from the previous result, the first vertex would move from 11 on to 21
        // in the second one.
        skin.Skin(skeleton);
        const TNormalVertex* skinned = skin.GetNormalVertices();
        ASSERT_NE(skinned, nullptr);
        EXPECT_NE(skinned, base->GetNormalVertices()) << "a copy of its own";
        for (int32_t i = 0; i < count; ++i)
        {
            ExpectNear(skinned[i].position, cases[i].expectedPosition, cases[i].what);
            ExpectNear(skinned[i].normal, cases[i].expectedNormal, cases[i].what);
            // Checked inside the loop, since the next pass and any other user of this shared mesh
            // depend on the base keeping its bind positions.
            ExpectNear(base->GetNormalVertices()[i].position, cases[i].position, "base unchanged");
        }
    }
    EXPECT_EQ(skin.GetColorVertices(), nullptr);
    // Two passes and a vertex weighted to the ghost still log the absent joint just once.
    EXPECT_EQ(CountInLog("TSkinMesh : Skin skin: joint ghost is no bone of skeleton rig"), 1);
}

TEST_F(TSkinMeshTest, ColourMeshSkinsPositionsOnly)
{
    auto vertices = std::make_unique<TColorVertex[]>(1);
    // Colour and texture coordinates get distinctive values, so a copy that loses or mixes them up
    // is noticed.
    vertices[0] = {TVec3(1, 0, 0), 0xff102030u, TVec2(0.25f, 0.75f)};
    auto base = std::make_shared<TMeshImpl>("base", std::move(vertices), 1, std::vector<uint16_t>(),
                                            kPrimitiveTriangleList);
    TSkinMesh skin("skin", base, {Record({{0, 1.0f}})}, InverseBinds(), JointNames());

    EXPECT_EQ(skin.GetNormalVertices(), nullptr);
    // This pointer is taken before Skin and read after it, so Skin has to write into the existing
    // copy and not allocate another.
    const TColorVertex* copy = skin.GetColorVertices();
    ASSERT_NE(copy, nullptr) << "asking for vertices made the copy";
    EXPECT_NE(copy, base->GetColorVertices());

    skin.Skin(MakeSkeleton());
    // Joint 0 adds 10 to the x of 1. The remaining fields must come through skinning untouched.
    ExpectNear(copy[0].position, TVec3(11, 0, 0), "position skinned");
    EXPECT_EQ(copy[0].color, 0xff102030u);
    EXPECT_EQ(copy[0].texcoord.x, 0.25f);
    EXPECT_EQ(copy[0].texcoord.y, 0.75f);
}

TEST_F(TSkinMeshTest, SkeletonSkinsTheSkinItDraws)
{
    auto vertices = std::make_unique<TNormalVertex[]>(3);
    for (int i = 0; i < 3; ++i)
        vertices[i] = {TVec3(static_cast<float>(i), 1, 0), TVec3(0, 0, 1), TVec2()};
    auto base = std::make_shared<TMeshImpl>("base", std::move(vertices), 3, std::vector<uint16_t>{0, 1, 2},
                                            kPrimitiveTriangleList);
    // All three vertices follow joint 0 with full weight, so each one moves by 10 in x.
    auto skin = std::make_shared<TSkinMesh>("skin", base, std::vector<TSkinRecord>(3, Record({{0, 1.0f}})),
                                            InverseBinds(), JointNames());
    TSkeleton skeleton = MakeSkeleton();
    // Skin is not called here; the moved vertex below is the sign that DrawMesh did it with this
    // skeleton. The empty node name attaches the mesh to no bone.
    skeleton.DrawMesh(skin, "");
    // Vertex 2 starts at x = 2 and ends at 2 + 10 = 12.
    ExpectNear(skin->GetNormalVertices()[2].position, TVec3(12, 1, 0), "skinned before it was drawn");
}

// A valid skin message of two vertices and two joints, changed by each case into one that is refused.
TEST_F(TSkinMeshTest, MessagesThatDoNotFitTheirMeshAreRefused)
{
    const auto makeValid = []
    {
        KwProtoBuf::Skin message;
        message.set_name("skin");
        KwProtoBuf::Mesh& mesh = *message.mutable_mesh();
        mesh.set_name("body");
        for (int i = 0; i < 2; ++i)
        {
            KwProtoBuf::Vec3& p = *mesh.add_vertices()->mutable_position();
            p.set_x(static_cast<float>(i));
            p.set_y(0);
            p.set_z(0);
        }
        for (const char* name : {"a", "b"})
        {
            message.add_bone_names(name);
            KwProtoBuf::Mat4& m = *message.add_inverse_bind_matrices();
            for (KwProtoBuf::Vec4* row :
                 {m.mutable_row1(), m.mutable_row2(), m.mutable_row3(), m.mutable_row4()})
            {
                // Zero matrices are enough, because these messages are checked for counts and
                // indices and are not used to skin anything.
                row->set_x(0);
                row->set_y(0);
                row->set_z(0);
                row->set_w(0);
            }
        }
        KwProtoBuf::Skin_VertexSkinData& v0 = *message.add_vertices();
        v0.add_bone_indices(0);
        v0.add_weights(1.0f);
        KwProtoBuf::Skin_VertexSkinData& v1 = *message.add_vertices();
        // This vertex lists joint 1 before joint 0: influences need not follow joint order. The
        // first case below replaces its first index with 2, one past the last valid joint.
        v1.add_bone_indices(1);
        v1.add_weights(0.5f);
        v1.add_bone_indices(0);
        v1.add_weights(0.5f);
        return message;
    };
    // The unchanged message must be accepted first; without that, the refusals below could have a
    // cause other than the change under test.
    const std::shared_ptr<TSkinMesh> valid = TSkinMesh::Create("scene", makeValid());
    ASSERT_TRUE(valid);
    EXPECT_EQ(valid->GetName(), str("skin"));
    EXPECT_EQ(valid->GetVertexCount(), 2);
    EXPECT_EQ(valid->GetJointCount(), 2);
    // The embedded mesh becomes the base mesh and keeps its own name, apart from the skin's.
    EXPECT_EQ(valid->GetBaseMesh()->GetName(), str("body"));

    struct TCase
    {
        const char* what;
        std::function<void(KwProtoBuf::Skin&)> change;
        const char* logged;
    };
    // Each case breaks one agreement: records against vertices, joints against weights, names
    // against matrices, or an index against its range. The record added for "more records than
    // vertices" is empty, yet it counts towards the total.
    const TCase cases[] = {
        {"a joint past the bind matrices",
         [](KwProtoBuf::Skin& m) { m.mutable_vertices(1)->set_bone_indices(0, 2); },
         "TSkinMesh : Skin skin: vertex 1 names joint 2 past its 2 inverse bind matrices"},
        {"fewer records than vertices", [](KwProtoBuf::Skin& m) { m.mutable_vertices()->RemoveLast(); },
         "TSkinMesh : Skin skin has 1 influence records for 2 vertices"},
        {"more records than vertices", [](KwProtoBuf::Skin& m) { m.add_vertices(); },
         "TSkinMesh : Skin skin has 3 influence records for 2 vertices"},
        {"five influences",
         [](KwProtoBuf::Skin& m)
         {
             // Vertex 0 already has one influence, so four more make five, one above the limit.
             // Joints and weights grow together to keep their counts equal, leaving the limit as
             // the reason for the refusal.
             for (int k = 0; k < 4; ++k)
             {
                 m.mutable_vertices(0)->add_bone_indices(0);
                 m.mutable_vertices(0)->add_weights(0.1f);
             }
         },
         "TSkinMesh : Skin skin: vertex 0 has 5 joints and 5 weights (at most 4)"},
        {"a weight without a joint", [](KwProtoBuf::Skin& m) { m.mutable_vertices(0)->add_weights(0.5f); },
         "TSkinMesh : Skin skin: vertex 0 has 1 joints and 2 weights (at most 4)"},
        {"fewer joint names than bind matrices",
         [](KwProtoBuf::Skin& m) { m.mutable_bone_names()->RemoveLast(); },
         "TSkinMesh : Skin skin names 1 of its 2 joints"},
        {"a mesh that cannot be built",
         [](KwProtoBuf::Skin& m) { m.mutable_mesh()->set_vertex_type(KwProtoBuf::VertexType(3)); },
         "TSkinMesh : Skin skin: its mesh could not be built"},
    };
    for (const TCase& c : cases)
    {
        KwProtoBuf::Skin message = makeValid();
        c.change(message);
        EXPECT_FALSE(TSkinMesh::Create("scene", message)) << c.what;
        // The expected texts differ from case to case, so a message logged by an earlier one
        // cannot satisfy this count.
        EXPECT_EQ(CountInLog(c.logged), 1) << c.what;
    }
}

TEST_F(TSkinMeshTest, SaveWritesInfluencesUpToTheFirstZeroWeight)
{
    // The vertices stay zero-initialised, because only their number matters for saving the
    // influences.
    auto vertices = std::make_unique<TNormalVertex[]>(3);
    auto base = std::make_shared<TMeshImpl>("base", std::move(vertices), 3, std::vector<uint16_t>(),
                                            kPrimitiveTriangleList);
    // The second slot holds a real weight of 0.5, but the zero before it ends the record, so
    // nothing is written for this vertex.
    TSkinRecord unweighted = Record({{1, 0.0f}, {0, 0.5f}});
    TSkinMesh skin("skin", base, {Record({{0, 0.6f}, {1, 0.4f}}), unweighted, TSkinRecord()},
                   {TMat4(), Translation({1, 2, 3})}, {"a", "b"});

    KwProtoBuf::Skin message;
    skin.SaveSkin(message);
    EXPECT_EQ(message.name(), "skin");
    ASSERT_EQ(message.vertices_size(), 3);
    ASSERT_EQ(message.vertices(0).bone_indices_size(), 2);
    // Checks the second influence too, so both the order and the joint numbers of the record are
    // kept.
    EXPECT_EQ(message.vertices(0).bone_indices(1), 1u);
    EXPECT_FLOAT_EQ(message.vertices(0).weights(0), 0.6f);
    EXPECT_EQ(message.vertices(1).bone_indices_size(), 0) << "first weight 0";
    EXPECT_EQ(message.vertices(2).bone_indices_size(), 0) << "a slot that names no joint";
    EXPECT_EQ(message.mesh().vertices_size(), 3);
    ASSERT_EQ(message.bone_names_size(), 2);
    ASSERT_EQ(message.inverse_bind_matrices_size(), 2);
    // The y of the translation (1, 2, 3) is in the w of the second row, so the message keeps a
    // matrix's translation in its last column.
    EXPECT_EQ(message.inverse_bind_matrices(1).row2().w(), 2.0f);

    // Two of the saved vertices have no influences at all, so Create must accept empty records as
    // long as there is one per vertex.
    EXPECT_TRUE(TSkinMesh::Create("scene", message)) << "what a skin saves reads back";
}

TEST(SkinMesh, IsAMeshOfItsOwnKind)
{
    // A null base mesh with empty lists is allowed: construction succeeds, and the kFailed state
    // and the vertex count of 0 tell callers that there is nothing to use.
    TSkinMesh skin("skin", nullptr, {}, {}, {});
    EXPECT_TRUE(skin.IsKindOf(TSkinMesh::ClassId()));
    EXPECT_TRUE(skin.IsKindOf(TMesh::ClassId()));
    EXPECT_TRUE(skin.IsKindOf(TAsset::ClassId()));
    EXPECT_EQ(skin.GetVertexCount(), 0) << "no base mesh: nothing to skin or draw";
    EXPECT_EQ(skin.GetState(), TAsset::kFailed);
}

} // namespace
} // namespace TSkinMeshTestFile
