/*
 * Checks what the COLLADA reader makes of skins, skeletons and matrix animations. Most tests edit
 * the skinned strip fixture with With or StripWithInfluences, load it through LoadDae and look
 * into the container's meshes, models and animations. Influences and inverse bind matrices are
 * read back by letting the skin save itself into a message. Posed vertices are had by calling
 * DrawAt first, since drawing on the null device is what brings the skin's vertices to the
 * animation's time; they then hold the pose of the latest draw. Vertex numbers are in welded
 * order, which differs from the order of positions in the document.
 */
#include "core/p3dfile.pb.h"
#include "engine/render/TAnimationInstance.h"
#include "engine/render/TRenderer.h"
#include "engine/scene/MessageConversions.h"
#include "engine/scene/T3dEffect.h"
#include "engine/scene/TMeshImpl.h"
#include "engine/scene/TSkeletalAnimation.h"
#include "engine/scene/TSkeleton.h"
#include "engine/scene/TSkinMesh.h"
#include "engine/scene/TSkinnedModel.h"
#include "tests/engine/scene/DaeSceneFixture.h"
#include "tests/engine/scene/SkeletonTestSupport.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace KW50
{
namespace DaeSkinTestFile
{
namespace
{

using DaeFixture::With;
using SkeletonTest::ExpectNear;

// The influences of every vertex of a skin, as (joint, weight), as the skin writes them out.
std::vector<std::vector<std::pair<uint32_t, float>>> InfluencesOf(const TSkinMesh& skin)
{
    // The message is a detour to data that the tests do not read from the skin directly.
    KwProtoBuf::Skin message;
    skin.SaveSkin(message);
    std::vector<std::vector<std::pair<uint32_t, float>>> influences;
    for (const KwProtoBuf::Skin_VertexSkinData& vertex : message.vertices())
    {
        // The row is added before its influences are known, so a vertex without any still gets an
        // empty row and the row number stays the vertex number.
        influences.emplace_back();
        // Joints and weights lie in two parallel lists; entry k of one belongs to entry k of the
        // other.
        for (int k = 0; k < vertex.bone_indices_size(); ++k)
            influences.back().emplace_back(vertex.bone_indices(k), vertex.weights(k));
    }
    return influences;
}

// The matrices come in joint order, one for each joint. The reader has already multiplied the bind
// shape matrix into them, so they equal the document's numbers just where that matrix is the
// identity, as in the unedited strip.
std::vector<TMat4> InverseBindMatricesOf(const TSkinMesh& skin)
{
    KwProtoBuf::Skin message;
    skin.SaveSkin(message);
    std::vector<TMat4> matrices;
    for (const KwProtoBuf::Mat4& matrix : message.inverse_bind_matrices())
        matrices.push_back(MessageToMat4(matrix));
    return matrices;
}

// Gives null when the model is of another type than TSkinnedModel, and throws when there is no
// model at the index.
std::shared_ptr<TSkinnedModel> ModelOf(const std::shared_ptr<TContainerFile>& scene, size_t index = 0)
{
    return std::dynamic_pointer_cast<TSkinnedModel>(scene->GetModels().at(index));
}

// The position of a name in the result is the bone's index, which is also what parent indices
// refer to.
std::vector<std::string> NodeNamesOf(const TSkeleton& skeleton)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < skeleton.GetBoneCount(); ++i)
        names.push_back(skeleton.GetBone(i).GetNodeName().CStr());
    return names;
}

// The strip's skin with other joints, inverse bind matrices (identities), weights and influences.
std::string StripWithInfluences(int joints, const std::string& weights, int weightCount,
                                const std::string& vcount, const std::string& v)
{
    // Three joints, for example, give the names "Root Tip J2" and three identity matrices, 48
    // numbers in all. Each array and its accessor carry a count of their own, so both are edited
    // along with the contents.
    std::string names;
    std::string matrices;
    for (int j = 0; j < joints; ++j)
    {
        // The first two joints are the strip's bones; the others name no bone.
        names += (j ? " " : "") + (j == 0   ? std::string("Root")
                                   : j == 1 ? std::string("Tip")
                                            : "J" + std::to_string(j));
        matrices += "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ";
    }
    std::string document = DaeFixture::kSkinnedStrip;
    document =
        With(document, R"(<Name_array id="StripSkin-joints-array" count="2">Root Tip)",
             "<Name_array id=\"StripSkin-joints-array\" count=\"" + std::to_string(joints) + "\">" + names);
    document = With(document, R"(<accessor source="#StripSkin-joints-array" count="2")",
                    "<accessor source=\"#StripSkin-joints-array\" count=\"" + std::to_string(joints) + "\"");
    // The old matrices are not matched number by number. The new array is closed at once and an
    // XML comment is opened after it, which swallows the old numbers; the next edit closes that
    // comment in place of the old end tag. This works as long as the old numbers hold no double
    // hyphen, which XML forbids inside a comment.
    document = With(document, R"(<float_array id="StripSkin-bind-array" count="32">)",
                    "<float_array id=\"StripSkin-bind-array\" count=\"" + std::to_string(joints * 16) +
                        "\">" + matrices + "</float_array><!--");
    // The match takes in the line break and its indentation, which makes the bind array the first
    // place where it fits. This edit has to come with the one before, or the comment would run on
    // through the rest of the document.
    document = With(document, R"(0 0 0 1
          </float_array>)",
                    "-->");
    document = With(document, R"(<accessor source="#StripSkin-bind-array" count="2")",
                    "<accessor source=\"#StripSkin-bind-array\" count=\"" + std::to_string(joints) + "\"");
    document = With(document, R"(<float_array id="StripSkin-weights-array" count="2">1 0.5)",
                    "<float_array id=\"StripSkin-weights-array\" count=\"" + std::to_string(weightCount) +
                        "\">" + weights);
    document =
        With(document, R"(<accessor source="#StripSkin-weights-array" count="2")",
             "<accessor source=\"#StripSkin-weights-array\" count=\"" + std::to_string(weightCount) + "\"");
    // vcount has one number for each of the six positions, and v holds that many pairs of joint
    // and weight index in a row. With "2 1 ..." and "0 1 1 0  1 1 ...", position 0 takes joint 0
    // with weight 1 and joint 1 with weight 0, and position 1 takes joint 1 with weight 1.
    document = With(document, "<vcount>1 1 2 2 1 1</vcount>", "<vcount>" + vcount + "</vcount>");
    document = With(document, "<v>0 0  0 0  0 1 1 1  0 1 1 1  1 0  1 0</v>", "<v>" + v + "</v>");
    return document;
}

class DaeSkinTest : public DaeSceneTest
{
protected:
    // Draws the model on the null device with the animation at the time (none: the bind pose).
    void DrawAt(TModel& model, const std::shared_ptr<TAnimation>& animation, float seconds,
                const TModel::TModelMeshList* entries = nullptr)
    {
        // The list stays empty without an animation, which is how a test asks for the bind pose.
        // The paused instance with its time set by hand makes the pose repeatable.
        TAnimationInstanceList instances;
        if (animation)
        {
            auto instance = std::make_shared<TAnimationInstance>(animation, nullptr);
            instance->SetPaused(true);
            instance->SetTime(seconds);
            instances.push_back(instance);
        }
        TRenderer* renderer = TRenderer::GetInstance();
        // A failed ASSERT leaves this helper but not the test that called it, so the test goes on
        // with the vertices of the draw before.
        ASSERT_TRUE(renderer->BeginDraw());
        ASSERT_TRUE(renderer->Begin3d());
        model.Draw(entries ? *entries : model.GetMeshList(), instances, TMat4());
        renderer->End3d();
        renderer->EndDraw(true);
    }
};

// Follows the unedited strip through everything the reader creates from it: the plain mesh, the
// skin over it, the model with its material and skeleton, and the animation. The other tests vary
// single parts of this result.
TEST_F(DaeSkinTest, TheStripBecomesASkinOverItsMeshAModelWithItsSkeletonAndAnAnimation)
{
    std::shared_ptr<TContainerFile> scene = LoadDae("tests/strip.dae", DaeFixture::kSkinnedStrip);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetState(), TAsset::kLoaded);
    // The geometry comes first and the skin built on it second; later tests rely on this order
    // when they take mesh 1 as the skin.
    ASSERT_EQ(scene->GetMeshes().size(), 2u);
    const auto strip = std::dynamic_pointer_cast<TMeshImpl>(scene->GetMeshes()[0]);
    const auto skin = std::dynamic_pointer_cast<TSkinMesh>(scene->GetMeshes()[1]);
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetName(), str("StripSkin"));
    EXPECT_EQ(skin->GetBaseMesh(), strip);
    EXPECT_EQ(skin->GetJointCount(), 2);
    // The skin is registered under two names: the path of the container without its extension,
    // with the element's id in angle brackets, and the bare id.
    EXPECT_EQ(FindAsset(str("tests/strip<StripSkin>")), skin);
    EXPECT_EQ(FindAsset(str("StripSkin")), skin);
    // Vertex 2 is position 3, whose pairs "0 1 1 1" mean joint 0 and joint 1, each with weight
    // number 1, which is 0.5. The document names joint 0 first, so the expected order shows the
    // sorting. Both weights are exact in binary, which allows comparing without a tolerance.
    const std::vector<std::vector<std::pair<uint32_t, float>>> influences = {
        {{0, 1.0f}}, {{0, 1.0f}}, {{1, 0.5f}, {0, 0.5f}}, {{1, 0.5f}, {0, 0.5f}}, {{1, 1.0f}}, {{1, 1.0f}}};
    EXPECT_EQ(InfluencesOf(*skin), influences)
        << "vertices in welded order; equal weights: the larger joint first";
    const std::vector<TMat4> bind = InverseBindMatricesOf(*skin);
    ASSERT_EQ(bind.size(), 2u);
    ExpectNear(bind[0], TMat4(), "Root");
    // Tip rests at y = 1, and its inverse bind matrix takes that off again.
    ExpectNear(bind[1], SkeletonTest::Translation(TVec3(0, -1, 0)), "Tip");

    ASSERT_EQ(scene->GetModels().size(), 1u);
    const std::shared_ptr<TSkinnedModel> model = ModelOf(scene);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetName(), str("StripScene"));
    ASSERT_EQ(model->GetMeshList().size(), 1u);
    const TModel::TModelMeshData& entry = model->GetMeshList()[0];
    EXPECT_EQ(entry.mesh, skin);
    EXPECT_EQ(entry.nodeName, str("StripNode"));
    const auto steel = std::dynamic_pointer_cast<T3dEffect>(entry.effect);
    ASSERT_NE(steel, nullptr);
    EXPECT_EQ(steel->GetMaterial().diffuse, TColor(0.8f, 0.4f, 0.2f, 1));
    EXPECT_EQ(steel->GetShadeMode(), kRenderModeGouraud);

    const std::shared_ptr<TSkeleton>& skeleton = model->GetSkeleton();
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->GetName(), str("Root"));
    ASSERT_EQ(skeleton->GetBoneCount(), 2);
    EXPECT_EQ(skeleton->GetBone(0).GetJointName(), str("Root"));
    EXPECT_EQ(skeleton->GetBone(0).GetParentIndex(), -1);
    EXPECT_EQ(skeleton->GetBone(1).GetJointName(), str("Tip"));
    EXPECT_EQ(skeleton->GetBone(1).GetNodeName(), str("tip"));
    EXPECT_EQ(skeleton->GetBone(1).GetParentIndex(), 0);
    // Root's matrix is the identity, so Tip's place relative to its parent and its place in the
    // model are the same here.
    ExpectNear(skeleton->GetBone(1).GetBindMatrix(), SkeletonTest::Translation(TVec3(0, 1, 0)), "Tip bind");

    ASSERT_EQ(scene->GetAnimations().size(), 1u);
    const auto animation = std::dynamic_pointer_cast<TSkeletalAnimation>(scene->GetAnimations()[0]);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetName(), str("animation"));
    EXPECT_EQ(FindAsset(str("tests/strip<animation>")), animation);
    EXPECT_FLOAT_EQ(animation->GetDuration(), 1.0f);
    ASSERT_EQ(animation->GetChannels().size(), 1u);
    const TAnimationChannel& channel = animation->GetChannels()[0];
    // The channel goes by the node's id, tip, taken from the target before the slash, and not by
    // the joint name Tip. The bone keeps both names, which lets channels and skin joints meet in
    // it.
    EXPECT_EQ(channel.nodeName, str("tip"));
    ASSERT_EQ(channel.rotations.size(), 2u);
    const float half = std::sqrt(0.5f);
    ExpectNear(channel.rotations[0], TQuat(), "key 0");
    // A quarter turn has a half angle of 45 degrees, whose sine and cosine are both sqrt(0.5). The
    // z part is negative although the turn is counter-clockwise: that is the sign these
    // quaternions use, and the scene file twin writes the same.
    ExpectNear(channel.rotations[1], TQuat(0, 0, -half, half), "key 1");
    for (size_t i = 0; i < 2; ++i)
    {
        // Both key matrices hold the translation (0, 1, 0) in their last column, so splitting the
        // turned one must not rotate its translation along.
        ExpectNear(channel.translations[i], TVec3(0, 1, 0), "translation");
        ExpectNear(channel.scales[i], TVec3(1, 1, 1), "scale");
    }
}

// Compares the two ways of loading vertex by vertex, without a device that draws pixels. Equal
// index lists are checked first, since they show that both meshes number their vertices alike.
TEST_F(DaeSkinTest, TheSkinnedStripDrawsAndAnimatesLikeItsSceneFileTwin)
{
    std::shared_ptr<TContainerFile> scene = LoadDae("tests/strip.dae", DaeFixture::kSkinnedStrip);
    AddScene("tests/striptwin.p3d", DaeFixture::StripTwin());
    std::shared_ptr<TContainerFile> twin = CreateContainerFile(str("tests/striptwin.p3d"), true);
    ASSERT_NE(twin, nullptr);
    ASSERT_EQ(twin->GetState(), TAsset::kLoaded);
    const std::shared_ptr<TModel> model = scene->FindModel(str("StripScene"));
    const std::shared_ptr<TModel> twinModel = twin->FindModel(str("StripScene"));
    ASSERT_NE(model, nullptr);
    ASSERT_NE(twinModel, nullptr);
    const auto skin = std::dynamic_pointer_cast<TSkinMesh>(model->GetMeshList().at(0).mesh);
    const auto twinSkin = std::dynamic_pointer_cast<TSkinMesh>(twinModel->GetMeshList().at(0).mesh);
    ASSERT_NE(skin, nullptr);
    ASSERT_NE(twinSkin, nullptr);
    ASSERT_EQ(skin->GetVertexCount(), twinSkin->GetVertexCount());
    ASSERT_EQ(skin->GetIndexCount(), twinSkin->GetIndexCount());
    for (int32_t i = 0; i < skin->GetIndexCount(); ++i)
        EXPECT_EQ(skin->GetIndices()[i], twinSkin->GetIndices()[i]) << i;

    const std::shared_ptr<TAnimation> animation = scene->FindAnimation(str("animation"));
    const std::shared_ptr<TAnimation> twinAnimation = twin->FindAnimation(str("animation"));
    // The times before 0.5 fall within the turn and compare the interpolation; the last two
    // compare the held end.
    for (const float seconds : {0.0f, 0.1f, 0.25f, 0.4f, 0.5f, 1.0f})
    {
        DrawAt(*model, animation, seconds);
        // The two models have skins of their own, so this draw leaves the vertices of the first in
        // place for the comparison.
        DrawAt(*twinModel, twinAnimation, seconds);
        for (int32_t i = 0; i < skin->GetVertexCount(); ++i)
        {
            const std::string what = "vertex " + std::to_string(i) + " at " + std::to_string(seconds) + " s";
            ExpectNear(skin->GetNormalVertices()[i].position, twinSkin->GetNormalVertices()[i].position,
                       what);
            ExpectNear(skin->GetNormalVertices()[i].normal, twinSkin->GetNormalVertices()[i].normal, what);
        }
    }
    // Held at the last key (reached half way through the second): the tip has turned a quarter turn
    // counter-clockwise about its joint at (0, 1, 0), the middle row half way with it.
    const TVec3 turned[] = {{-0.5f, 0, 0},      {0.5f, 0, 0},  {0.25f, 1.25f, 0},
                            {-0.25f, 0.75f, 0}, {-1, 1.5f, 0}, {-1, 0.5f, 0}};
    // Vertex 4 is the position (0.5, 2). Seen from the joint at (0, 1) it lies at (0.5, 1), which
    // turns into (-1, 0.5) and so ends at (-1, 1.5). Vertex 2, at (0.5, 1), would turn to (0, 1.5)
    // with Tip alone; half of that and half of its rest place give (0.25, 1.25).
    for (int32_t i = 0; i < 6; ++i)
        ExpectNear(skin->GetNormalVertices()[i].position, turned[i], "turned vertex " + std::to_string(i));
    // Drawn after the turned pose on purpose: the vertices have to return to their rest and not
    // keep what the last animated draw left.
    DrawAt(*model, nullptr, 0.0f);
    ExpectNear(skin->GetNormalVertices()[4].position, TVec3(0.5f, 2, 0), "at rest without an animation");
}

TEST_F(DaeSkinTest, OnlyTheFourLargestInfluencesAreKeptAndRenormalised)
{
    // Positions 0 .. 5 (welded order 0, 1, 3, 2, 5, 4): six influences; two; two of equal weight; joint -1;
    // none; one.
    const std::string document =
        StripWithInfluences(8, "0.1 0.2 0.3 0.4 0.6 0.05 0.5 1", 8, "6 2 2 1 0 1",
                            "2 0 3 1 4 2 5 3 6 4 7 5   1 1 0 4   3 6 7 6   -1 7   1 7");
    std::shared_ptr<TContainerFile> scene = LoadDae("tests/influences.dae", document);
    // Joints 2 to 7 name no bone of the skeleton, yet the document loads and influences on them
    // are kept.
    ASSERT_EQ(scene->GetState(), TAsset::kLoaded);
    const auto skin = std::dynamic_pointer_cast<TSkinMesh>(scene->GetMeshes().at(1));
    ASSERT_NE(skin, nullptr);
    const auto influences = InfluencesOf(*skin);
    ASSERT_EQ(influences.size(), 6u);
    // Position 0 has the weights 0.1, 0.2, 0.3, 0.4, 0.6 and 0.05 on joints 2 to 7. The four
    // largest are 0.6, 0.4, 0.3 and 0.2, with the sum 1.5, and each is divided by it: 0.6 / 1.5 =
    // 0.4 for joint 6, 0.3 / 1.5 = 0.2 for joint 4.
    const std::vector<std::pair<uint32_t, float>> six = {
        {6, 0.4f}, {5, 0.4f / 1.5f}, {4, 0.2f}, {3, 0.2f / 1.5f}};
    ASSERT_EQ(influences[0].size(), 4u);
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ(influences[0][k].first, six[k].first) << k;
        EXPECT_NEAR(influences[0][k].second, six[k].second, 1e-6f) << k;
    }
    // Joint 1 has 0.2 and joint 0 has 0.6. Their sum of 0.8 is brought to 1 although nothing was
    // dropped, and the larger weight moves to the front.
    EXPECT_EQ(influences[1], (std::vector<std::pair<uint32_t, float>>{{0, 0.75f}, {1, 0.25f}}));
    EXPECT_EQ(influences[3], (std::vector<std::pair<uint32_t, float>>{{7, 0.5f}, {3, 0.5f}}))
        << "position 2: equal weights, the larger joint first";
    EXPECT_TRUE(influences[2].empty()) << "position 3: joint -1 names no joint";
    EXPECT_TRUE(influences[5].empty()) << "position 4: no influences";
    EXPECT_EQ(influences[4], (std::vector<std::pair<uint32_t, float>>{{1, 1.0f}}));

    // Vertices without a joint keep their bind position whatever the skeleton does.
    DrawAt(*scene->GetModels().at(0), scene->FindAnimation(str("animation")), 1.0f);
    // The animation stands at its end, where Tip has turned, so a vertex tied to it by mistake
    // would show up here.
    ExpectNear(skin->GetNormalVertices()[2].position, TVec3(0.5f, 1, 0), "joint -1");
    ExpectNear(skin->GetNormalVertices()[5].position, TVec3(-0.5f, 2, 0), "no influences");
}

TEST_F(DaeSkinTest, WeightsThatSumToNothingLeaveTheVertexInItsBindPosition)
{
    // Here weight 0 is 0 and weight 1 is 1, the reverse of the strip's habit of putting 1 first.
    // The pairs "1 0" at the end thus give positions 4 and 5 joint 1 with no weight, while the
    // others keep one full influence.
    const std::string document =
        StripWithInfluences(2, "0 1", 2, "1 1 2 2 1 1", "0 1  0 1  0 1 1 0  0 1 1 0  1 0  1 0");
    std::shared_ptr<TContainerFile> scene = LoadDae("tests/zero.dae", document);
    ASSERT_EQ(scene->GetState(), TAsset::kLoaded);
    const auto skin = std::dynamic_pointer_cast<TSkinMesh>(scene->GetMeshes().at(1));
    ASSERT_NE(skin, nullptr);
    const auto influences = InfluencesOf(*skin);
    // Vertex 4 is position 5. Bringing its weights to a sum of 1 would divide 0 by 0, so the
    // influence is expected to be gone instead.
    EXPECT_TRUE(influences[4].empty()) << "position 5: weight 0 only";
    DrawAt(*scene->GetModels().at(0), scene->FindAnimation(str("animation")), 1.0f);
    for (int32_t i = 0; i < skin->GetVertexCount(); ++i)
    {
        // A division by a zero sum would surface as NaN in the posed vertices, which a comparison
        // of the influences alone could miss.
        EXPECT_TRUE(std::isfinite(skin->GetNormalVertices()[i].position.x)) << i;
        EXPECT_TRUE(std::isfinite(skin->GetNormalVertices()[i].normal.x)) << i;
    }
    ExpectNear(skin->GetNormalVertices()[4].position, TVec3(0.5f, 2, 0), "bind position");
}

// Influences are given for each position, but vertices are welded from position and normal
// together. A position used with two normals becomes two vertices, and its influences have to
// reach both.
TEST_F(DaeSkinTest, APositionUsedWithTwoNormalsGivesBothVerticesItsInfluences)
{
    std::string document =
        With(DaeFixture::kSkinnedStrip, R"(<float_array id="Strip-normals-array" count="3">0 0 1)",
             R"(<float_array id="Strip-normals-array" count="6">0 0 1  0 0 -1)");
    document = With(document, R"(<accessor source="#Strip-normals-array" count="1")",
                    R"(<accessor source="#Strip-normals-array" count="2")");
    // The added triangle uses positions 4, 5 and 2 with normal 1, combinations that do not occur
    // before. They add three vertices to the six of the strip, which makes the nine expected
    // below.
    document = With(document, "2 0 5 0 4 0</p>", "2 0 5 0 4 0  4 1 5 1 2 1</p>");
    document = With(document, R"(<triangles material="StripSymbol" count="4">)",
                    R"(<triangles material="StripSymbol" count="5">)");
    std::shared_ptr<TContainerFile> scene = LoadDae("tests/twosided.dae", document);
    ASSERT_EQ(scene->GetState(), TAsset::kLoaded);
    const auto skin = std::dynamic_pointer_cast<TSkinMesh>(scene->GetMeshes().at(1));
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->GetVertexCount(), 9);
    const auto influences = InfluencesOf(*skin);
    // Vertices 6, 7 and 8 are positions 4, 5 and 2 with the second normal.
    EXPECT_EQ(influences[6], influences[5]);
    // In welded order, position 5 is vertex 4, position 4 is vertex 5 and position 2 is vertex 3,
    // which gives the partner compared with each new vertex.
    EXPECT_EQ(influences[7], influences[4]);
    EXPECT_EQ(influences[8], influences[3]);
}

// With a unit of 0.01, lengths in the document are centimetres and come out in metres. Each edit
// puts a distinct length into one place, so a translation left unscaled, or scaled twice, shows
// which path it took.
TEST_F(DaeSkinTest, TheUnitScalesNodeBindAndAnimationTranslations)
{
    std::string document = With(DaeFixture::kSkinnedStrip, "<library_effects>",
                                R"(<asset><unit meter="0.01"/></asset><library_effects>)");
    // Tip's node moves to 150 units above Root, expected as 1.5.
    document = With(document, "<matrix>1 0 0 0  0 1 0 1  0 0 1 0  0 0 0 1</matrix>",
                    "<matrix>1 0 0 0  0 1 0 150  0 0 1 0  0 0 0 1</matrix>");
    // The second key now translates by (10, 1, 0), expected as (0.1, 0.01, 0). The turn in the
    // same matrix and the scale taken from it must stay free of the unit.
    document = With(document, "0 -1 0 0  1 0 0 1  0 0 1 0  0 0 0 1", "0 -1 0 10  1 0 0 1  0 0 1 0  0 0 0 1");
    // The bind shape matrix raises the mesh by 20 units, 0.2 after scaling, which goes into the
    // inverse bind matrix of both joints.
    document = With(document, "<bind_shape_matrix>1 0 0 0  0 1 0 0", "<bind_shape_matrix>1 0 0 0  0 1 0 20");
    std::shared_ptr<TContainerFile> scene = LoadDae("tests/centimetres.dae", document);
    ASSERT_EQ(scene->GetState(), TAsset::kLoaded);
    const std::shared_ptr<TSkinnedModel> model = ModelOf(scene);
    ExpectNear(SkeletonTest::TranslationOf(model->GetSkeleton()->GetBone(1).GetBindMatrix()),
               TVec3(0, 1.5f, 0), "node translation");
    const auto animation = std::dynamic_pointer_cast<TSkeletalAnimation>(scene->GetAnimations().at(0));
    ExpectNear(animation->GetChannels()[0].translations[1], TVec3(0.1f, 0.01f, 0), "key translation");
    ExpectNear(animation->GetChannels()[0].scales[1], TVec3(1, 1, 1), "key scale");
    const auto skin = std::dynamic_pointer_cast<TSkinMesh>(scene->GetMeshes().at(1));
    const std::vector<TMat4> bind = InverseBindMatricesOf(*skin);
    ASSERT_EQ(bind.size(), 2u);
    // Each is the document's inverse bind matrix times the bind shape matrix, both translations scaled.
    ExpectNear(SkeletonTest::TranslationOf(bind[0]), TVec3(0, 0.2f, 0), "root bind");
    // The document's inverse bind translation is -1, so -0.01, and adding 0.2 from the bind shape
    // gives 0.19.
    ExpectNear(SkeletonTest::TranslationOf(bind[1]), TVec3(0, 0.19f, 0), "tip bind");
    // Vertex 4 is the position (0.5, 2, 0) times 0.01. The bind shape matrix does not touch the
    // base mesh, which would otherwise stand 0.2 higher.
    ExpectNear(skin->GetBaseMesh()->GetNormalVertices()[4].position, TVec3(0.005f, 0.02f, 0), "position");
    ExpectNear(skin->GetBaseMesh()->GetNormalVertices()[4].normal, TVec3(0, 0, 1), "normal");
}

TEST_F(DaeSkinTest, TheSkeletonRootIsTheDeepestNodeHoldingEverySkeletonTheSkinsName)
{
    // Two nodes lack an attribute on purpose. Chest has an id but no sid: it remains a bone
    // without a joint name. The node "ring" has a sid but no id: it is no bone, and Finger below
    // it is lost with it. A and B stand for the two skeleton references that the cases fill in.
    const std::string tree = R"(<node id="Hips" sid="hips">
        <node id="Spine" sid="spine">
          <node id="Chest">
            <node id="LeftHand" sid="left"/>
            <node id="RightHand" sid="right"/>
            <node sid="ring"><node id="Finger" sid="finger"/></node>
          </node>
        </node>
      </node>
      <node id="Body">
        <instance_controller url="#StripSkin"><skeleton>#A</skeleton></instance_controller>
        <instance_controller url="#StripSkin"><skeleton>#B</skeleton></instance_controller>
      </node>)";
    // The tree goes in front of the strip's own skeleton as its neighbour. StripNode still refers
    // to #root, which has no node in common with the tree, and the expected bones hold neither
    // root nor tip.
    const std::string before = R"(<node id="root" sid="Root" type="JOINT">)";
    struct TCase
    {
        const char* a;
        const char* b;
        std::vector<std::string> bones;
    };
    // The first two cases swap the references to show that their order does not matter. For the
    // two hands the lowest common node is Chest, which neither reference names. A reference that
    // leads nowhere is passed over, leaving LeftHand as a skeleton of one bone.
    const TCase cases[] = {
        {"#Hips", "#Spine", {"Hips", "Spine", "Chest", "LeftHand", "RightHand"}},
        {"#Spine", "#Hips", {"Hips", "Spine", "Chest", "LeftHand", "RightHand"}},
        {"#LeftHand", "#RightHand", {"Chest", "LeftHand", "RightHand"}},
        {"#Chest", "#Chest", {"Chest", "LeftHand", "RightHand"}},
        {"#LeftHand", "#Nowhere", {"LeftHand"}},
    };
    int n = 0;
    for (const TCase& c : cases)
    {
        std::string scene = With(With(tree, "#A", c.a), "#B", c.b);
        const std::string document = With(DaeFixture::kSkinnedStrip, before, scene + before);
        // Each case gets a file name of its own, so none can meet a container loaded under the
        // same name before.
        std::shared_ptr<TContainerFile> loaded =
            LoadDae("tests/tree" + std::to_string(n++) + ".dae", document);
        ASSERT_EQ(loaded->GetModels().size(), 1u) << c.a << c.b;
        const std::shared_ptr<TSkinnedModel> model = ModelOf(loaded);
        ASSERT_NE(model->GetSkeleton(), nullptr);
        EXPECT_EQ(NodeNamesOf(*model->GetSkeleton()), c.bones)
            << c.a << " " << c.b << ": a node without id cuts its subtree";
        // Body's two instances and StripNode's, all on the one root of the visual scene.
        ASSERT_EQ(model->GetMeshList().size(), 3u);
        EXPECT_EQ(model->GetMeshList()[0].mesh, model->GetMeshList()[2].mesh) << "a controller is read once";
        EXPECT_EQ(model->GetMeshList()[0].nodeName, str("Body"));
    }
    std::shared_ptr<TContainerFile> loaded =
        LoadDae("tests/tree.dae", With(DaeFixture::kSkinnedStrip, before,
                                       With(With(tree, "#A", "#Hips"), "#B", "#Hips") + before));
    const TSkeleton& skeleton = *ModelOf(loaded)->GetSkeleton();
    // The skeleton takes the sid of its root node and not the id, which would be "Hips".
    EXPECT_EQ(skeleton.GetName(), str("hips"));
    EXPECT_EQ(skeleton.GetBone(2).GetJointName(), str("NOT_A_BONE")) << "Chest has no sid";
    // A parent is listed before its children: Hips 0, Spine 1, Chest 2, then the hands 3 and 4,
    // both with parent 2.
    EXPECT_EQ(skeleton.GetBone(2).GetParentIndex(), 1);
    EXPECT_EQ(skeleton.GetBone(4).GetParentIndex(), 2);
}

TEST_F(DaeSkinTest, ALongChainOfBonesIsRead)
{
    // A hundred nodes, each one unit above its parent, below the strip's root.
    const int chain = 100;
    std::string nodes;
    for (int i = 0; i < chain; ++i)
        nodes += "<node id=\"link" + std::to_string(i) + "\" sid=\"Link" + std::to_string(i) +
                 "\"><matrix>1 0 0 0  0 1 0 1  0 0 1 0  0 0 0 1</matrix>";
    // The end tags are added in a loop of their own, after all the start tags, so that each link
    // encloses the next instead of standing beside it.
    for (int i = 0; i < chain; ++i)
        nodes += "</node>";
    // The matched text is the end of tip followed by the end of root. The chain goes between the
    // two and so hangs from root beside tip, which makes its first link bone 2.
    const std::string document =
        With(DaeFixture::kSkinnedStrip, "</node>\n      </node>", "</node>" + nodes + "</node>");
    std::shared_ptr<TContainerFile> scene = LoadDae("tests/chain.dae", document);
    ASSERT_EQ(scene->GetState(), TAsset::kLoaded);
    const TSkeleton& skeleton = *ModelOf(scene)->GetSkeleton();
    ASSERT_EQ(skeleton.GetBoneCount(), 2 + chain);
    // The last of the 102 bones is number 101, and its parent is number 100.
    EXPECT_EQ(skeleton.GetBone(2 + chain - 1).GetParentIndex(), 2 + chain - 2);
    // A world matrix gathers the steps of its ancestors: root adds nothing and the hundred links
    // add one unit each, so the last stands at y = 100.
    ExpectNear(SkeletonTest::TranslationOf(skeleton.GetBone(2 + chain - 1).GetWorldMatrix()),
               TVec3(0, static_cast<float>(chain), 0), "the last link");
}

TEST_F(DaeSkinTest, ModelsTakeTheirSceneOrderAndOneSkeletonEach)
{
    // A node places the skin and the strip; its child the strip again. The second scene element instances
    // the same visual scene.
    const std::string placing = R"(<node id="StripNode">
        <instance_geometry url="#Strip"/>
        <instance_controller url="#StripSkin"><skeleton>#root</skeleton></instance_controller>
        <node id="Child"><instance_geometry url="#Strip"/></node>)";
    // The edit replaces just the start tag of StripNode, so the instance with the material binding
    // that the fixture already holds follows after the new content.
    std::string document = With(DaeFixture::kSkinnedStrip, R"(<node id="StripNode">)", placing);
    // The third scene element is empty and brings no model, which is why two are expected and not
    // three.
    document = With(document, R"(<scene><instance_visual_scene url="#StripScene"/></scene>)",
                    R"(<scene><instance_visual_scene url="#StripScene"/></scene>
                    <scene><instance_visual_scene url="#StripScene"/></scene><scene/>)");
    std::shared_ptr<TContainerFile> scene = LoadDae("tests/order.dae", document);
    ASSERT_EQ(scene->GetState(), TAsset::kLoaded);
    ASSERT_EQ(scene->GetModels().size(), 2u);
    const std::shared_ptr<TSkinnedModel> first = ModelOf(scene, 0);
    const std::shared_ptr<TSkinnedModel> second = ModelOf(scene, 1);
    EXPECT_EQ(first->GetName(), second->GetName());
    ASSERT_NE(first->GetSkeleton(), nullptr);
    ASSERT_NE(second->GetSkeleton(), nullptr);
    EXPECT_NE(first->GetSkeleton(), second->GetSkeleton()) << "each model has a copy of its own";
    // StripNode holds its new controller instance, the strip, the child and then its first controller
    // instance.
    const TModel::TModelMeshList& entries = first->GetMeshList();
    // From one walk over StripNode come two controller instances and one geometry, and from Child
    // one more geometry.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_STREQ(entries[0].mesh->GetClassName(), "TSkinMesh") << "a node's controllers come first";
    // Both controller instances share one skin object; what sets their entries apart is the effect
    // bound at each instance.
    EXPECT_EQ(entries[1].mesh, entries[0].mesh);
    EXPECT_EQ(entries[2].mesh, scene->GetMeshes()[0]);
    EXPECT_EQ(entries[2].nodeName, str("StripNode"));
    EXPECT_EQ(entries[3].mesh, scene->GetMeshes()[0]);
    EXPECT_EQ(entries[3].nodeName, str("Child"));
    EXPECT_EQ(entries[0].effect, nullptr) << "its symbol is bound by no instance of its own";
    EXPECT_NE(entries[1].effect, nullptr) << "bound to Steel by its own instance";
}

// A channel counts when its target names a whole matrix of the node. Targets that address one
// element or column, or another kind of transform, are left out, as their values could not be
// split into translation, rotation and scale by themselves.
TEST_F(DaeSkinTest, OnlyWholeMatrixChannelsBecomeAnimationChannels)
{
    struct TCase
    {
        const char* target;
        bool read;
    };
    const TCase cases[] = {
        {"tip/transform", true},  {"tip/matrix", true},     {"tip/transform(0)(3)", false},
        {"tip/matrix(3)", false}, {"tip/translate", false}, {"tip/rotateZ.ANGLE", false},
    };
    int n = 0;
    for (const TCase& c : cases)
    {
        const std::string document = With(DaeFixture::kSkinnedStrip, R"(target="tip/transform")",
                                          std::string("target=\"") + c.target + "\"");
        std::shared_ptr<TContainerFile> scene =
            LoadDae("tests/target" + std::to_string(n++) + ".dae", document);
        // A channel that is not read is no error: the container loads all the same.
        EXPECT_EQ(scene->GetState(), TAsset::kLoaded) << c.target;
        // With its one channel left out, the animation is absent altogether, not present without
        // channels.
        EXPECT_EQ(scene->GetAnimations().size(), c.read ? 1u : 0u) << c.target;
    }
}

TEST_F(DaeSkinTest, AnimationsGatherTheChannelsOfALibraryAndTakeTheLongestTime)
{
    // A second animation element drives root with keys ending at 2.0 (the first ends at 1.0), one key a
    // rotation about x with a uniform scale 2; a third holds only a nested animation; a second library
    // holds the first animation again.
    const std::string root = R"(<animation id="root-animation">
      <source id="root-times"><float_array id="root-times-array" count="2">0.5 2.0</float_array>
        <technique_common><accessor source="#root-times-array" count="2"><param name="TIME" type="float"/></accessor></technique_common></source>
      <source id="root-matrices"><float_array id="root-matrices-array" count="32">
          1 0 0 3  0 1 0 0  0 0 1 0  0 0 0 1
          2 0 0 0  0 0 -2 0  0 2 0 0  0 0 0 1</float_array>
        <technique_common><accessor source="#root-matrices-array" count="2" stride="16"><param name="TRANSFORM" type="float4x4"/></accessor></technique_common></source>
      <sampler id="root-sampler"><input semantic="INPUT" source="#root-times"/><input semantic="OUTPUT" source="#root-matrices"/></sampler>
      <channel source="#root-sampler" target="root/matrix"/>
    </animation>
    <animation id="outer"><animation id="inner"/></animation>)";
    // Cuts out the whole library including both its tags, so that it can be added once more as a
    // second library.
    const size_t start = DaeFixture::kSkinnedStrip.find("<library_animations>");
    const size_t end =
        DaeFixture::kSkinnedStrip.find("</library_animations>") + std::string("</library_animations>").size();
    const std::string library = DaeFixture::kSkinnedStrip.substr(start, end - start);
    // The first end tag is replaced: the new animations go inside the first library, and the copy
    // follows after it.
    std::string document =
        With(DaeFixture::kSkinnedStrip, "</library_animations>", root + "</library_animations>" + library);
    std::shared_ptr<TContainerFile> scene = LoadDae("tests/animations.dae", document);
    ASSERT_EQ(scene->GetState(), TAsset::kLoaded);
    // There is one result for each library and not for each animation element. The nested pair
    // without channels adds nothing.
    ASSERT_EQ(scene->GetAnimations().size(), 2u);
    const auto first = std::dynamic_pointer_cast<TSkeletalAnimation>(scene->GetAnimations()[0]);
    const auto second = std::dynamic_pointer_cast<TSkeletalAnimation>(scene->GetAnimations()[1]);
    EXPECT_EQ(second->GetName(), str("animation"));
    // Both carry the same name, and the search by name returns the one that was read first.
    EXPECT_EQ(scene->FindAnimation(str("animation")), first);
    // The keys of tip end at 1.0 and those of root at 2.0, and the larger end counts for the whole
    // animation. The copied library holds tip alone and keeps 1.0.
    EXPECT_FLOAT_EQ(first->GetDuration(), 2.0f);
    EXPECT_FLOAT_EQ(second->GetDuration(), 1.0f);
    ASSERT_EQ(first->GetChannels().size(), 2u);
    EXPECT_EQ(second->GetChannels().size(), 1u);
    const TAnimationChannel& channel = first->GetChannels()[1];
    EXPECT_EQ(channel.nodeName, str("root"));
    // The matrices are written row by row, so the translation is the last number of each of the
    // first three rows: 3, 0, 0.
    ExpectNear(channel.translations[0], TVec3(3, 0, 0), "translation");
    // The second key's rows are (2, 0, 0), (0, 0, -2) and (0, 2, 0). Its columns have the length
    // 2, which is the scale; divided by it, a pure quarter turn about x remains.
    ExpectNear(channel.scales[1], TVec3(2, 2, 2), "uniform scale");
    const TQuat& turn = channel.rotations[1];
    // A length of 1 shows that the scale was taken out before the rotation was formed; with the
    // factor 2 left in the matrix, the quaternion would come out wrong.
    EXPECT_NEAR(turn.x * turn.x + turn.y * turn.y + turn.z * turn.z + turn.w * turn.w, 1.0f, 1e-5f);
    // Compared without sign, because a quaternion and its negative stand for the same rotation.
    // The half angle of 45 degrees gives sqrt(0.5) for both x and w.
    EXPECT_NEAR(std::fabs(turn.x), std::sqrt(0.5f), 1e-5f) << "a quarter turn about x";
    EXPECT_NEAR(std::fabs(turn.w), std::sqrt(0.5f), 1e-5f);
}

} // namespace
} // namespace DaeSkinTestFile
} // namespace KW50
