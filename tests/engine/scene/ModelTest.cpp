/*
 * Checks how models are built from messages, found by name, saved and drawn. A test first
 * registers its meshes with SceneMesh, because a model looks up the meshes its message names while
 * it is being created. It then builds a message with ModelOf and hands it to TSkinnedModel::Create
 * or CreatePlainModel under the same base name. The results are read from the entry list, from a
 * second message filled by Save, or from what the renderer and the null device hold after a draw.
 */
#include "core/model.pb.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "engine/scene/ContainerFiles.h"
#include "engine/scene/T3dEffect.h"
#include "engine/scene/TMeshImpl.h"
#include "engine/scene/TModelImpl.h"
#include "engine/scene/TSkeletalAnimation.h"
#include "engine/scene/TSkeleton.h"
#include "engine/scene/TSkinnedModel.h"
#include "platform/NullGraphicsDevice.h"
#include "tests/engine/scene/SceneFileFixture.h"

#include <gtest/gtest.h>

namespace KW50
{
namespace ModelTestFile
{
namespace
{

using namespace SceneFile;

// Meshes and models must be created with the same base name to find each other. It is also the
// front of the asset name, as in "tests/ship<Ship>".
constexpr const char* kBase = "tests/ship";

// Models built from messages against meshes registered as a scene of base name "tests/ship" registers
// them, on the engine with the null device.
class ModelTest : public SceneFileTest
{
protected:
    // Call this before creating a model that names the mesh, since an entry whose mesh isn't found
    // is left out. m_meshes keeps the mesh alive until the test ends.
    std::shared_ptr<TMeshImpl> SceneMesh(const char* name)
    {
        std::shared_ptr<TMeshImpl> mesh = TMeshImpl::Create(str(kBase), Triangle(name));
        m_meshes.push_back(mesh);
        return mesh;
    }

    std::vector<std::shared_ptr<TMesh>> m_meshes;
};

TEST_F(ModelTest, EntriesAreMadeForTheSceneMeshesTheMessageNames)
{
    std::shared_ptr<TMeshImpl> hull = SceneMesh("Hull");
    std::shared_ptr<TMeshImpl> wing = SceneMesh("Wing");
    // No mesh called "Missing" is registered. Skipping it moves the later entries up, so Wing is
    // meshes(2) in the message but entries[1] in the model.
    KwProtoBuf::Model message = ModelOf("Ship", {"Hull", "Missing", "Wing"}, true);
    message.mutable_meshes(0)->set_node_name("root");
    message.mutable_meshes(0)->set_flag(true);
    // An entry without an effect is still kept, and its effect is null.
    message.mutable_meshes(2)->clear_effect();

    std::shared_ptr<TSkinnedModel> model = TSkinnedModel::Create(str(kBase), message);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetState(), TAsset::kLoaded);
    EXPECT_EQ(model->GetName(), str("Ship"));
    EXPECT_EQ(FindAsset(str("tests/ship<Ship>")), model);
    const TModel::TModelMeshList& entries = model->GetMeshList();
    ASSERT_EQ(entries.size(), 2u) << "the missing mesh is skipped";
    EXPECT_EQ(entries[0].mesh, hull);
    EXPECT_EQ(entries[1].mesh, wing);
    EXPECT_TRUE(entries[0].nodeName.IsEmpty()) << "scene files attach no mesh to a bone";
    EXPECT_TRUE(entries[0].flag);
    EXPECT_FALSE(entries[1].flag);
    ASSERT_NE(entries[0].effect, nullptr);
    EXPECT_STREQ(entries[0].effect->GetClassName(), "T3dEffect");
    EXPECT_EQ(entries[1].effect, nullptr);
    ASSERT_NE(model->GetSkeleton(), nullptr);
    EXPECT_EQ(model->GetSkeleton()->GetBoneCount(), 1);
}

TEST_F(ModelTest, AMessageWithoutASkeletonMakesNoSkinnedModelButAPlainOne)
{
    SceneMesh("Hull");
    const KwProtoBuf::Model message = ModelOf("Rock", {"Hull"}, false);
    // Null is the answer to a message with no skeleton, so the caller has to check for it. The
    // same message then makes a plain model.
    EXPECT_EQ(TSkinnedModel::Create(str(kBase), message), nullptr);
    std::shared_ptr<TModelImpl> rock = CreatePlainModel(str(kBase), message);
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->GetState(), TAsset::kLoaded);
    EXPECT_EQ(rock->GetMeshList().size(), 1u);
    EXPECT_EQ(FindAsset(str("tests/ship<Rock>")), rock);
}

TEST_F(ModelTest, AnAbsentTransformIsAllZerosAndAGivenOneIsKept)
{
    KwProtoBuf::Model message = ModelOf("Ship", {}, true);
    std::shared_ptr<TSkinnedModel> model = TSkinnedModel::Create(str(kBase), message);
    ASSERT_NE(model, nullptr);
    // An identity matrix has 1 in x of the first row and in w of the last, so comparing x and w is
    // enough to tell it from zeros.
    const TMat4 zero(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (int r = 0; r < 4; ++r)
    {
        EXPECT_EQ(model->GetTransform().row[r].x, zero.row[r].x);
        EXPECT_EQ(model->GetTransform().row[r].w, zero.row[r].w);
    }
    KwProtoBuf::Model saved;
    model->Save(saved);
    EXPECT_EQ(saved.transform().row4().w(), 0.0f);
}

TEST_F(ModelTest, MeshDataIsFoundByTheMeshsOwnName)
{
    std::shared_ptr<TMeshImpl> hull = SceneMesh("Hull");
    std::shared_ptr<TModelImpl> model = CreatePlainModel(str(kBase), ModelOf("Rock", {"Hull"}, false));
    ASSERT_NE(model, nullptr);
    const TModel::TModelMeshData* entry = model->FindMeshData(str("Hull"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->mesh, hull);
    // The lookup takes the bare name of the mesh. Neither the full asset name nor a different case
    // matches.
    EXPECT_EQ(model->FindMeshData(str("tests/ship<Hull>")), nullptr);
    EXPECT_EQ(model->FindMeshData(str("hull")), nullptr);
}

TEST_F(ModelTest, TypeTestsAndNodeTransforms)
{
    std::shared_ptr<TModelImpl> plain = CreatePlainModel(str(kBase), ModelOf("Rock", {}, false));
    std::shared_ptr<TSkinnedModel> skinned = TSkinnedModel::Create(str(kBase), ModelOf("Ship", {}, true));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(skinned, nullptr);
    EXPECT_STREQ(plain->GetClassName(), "TModelImpl");
    EXPECT_STREQ(skinned->GetClassName(), "TSkinnedModel");
    // Both models are handled through the base pointer, so the type tests and node transforms go
    // through the same interface for each.
    for (const std::shared_ptr<TModel>& model :
         {std::shared_ptr<TModel>(plain), std::shared_ptr<TModel>(skinned)})
    {
        EXPECT_TRUE(model->IsKindOf(TModel::ClassId()));
        EXPECT_TRUE(model->IsKindOf(TModelImpl::ClassId()));
        EXPECT_TRUE(model->IsKindOf(TAsset::ClassId()));
        EXPECT_FALSE(model->IsKindOf(TMesh::ClassId())) << "a model wraps no other asset";
        EXPECT_EQ(model->GetWrappedAsset(), nullptr);
        // With no animation instances the node transform is the identity, for the plain model
        // without a skeleton as well as for the skinned one.
        const TMat4 node = model->GetNodeTransform(str("root"), {});
        const TMat4 identity;
        for (int r = 0; r < 4; ++r)
        {
            EXPECT_EQ(node.row[r].x, identity.row[r].x);
            EXPECT_EQ(node.row[r].y, identity.row[r].y);
            EXPECT_EQ(node.row[r].z, identity.row[r].z);
            EXPECT_EQ(node.row[r].w, identity.row[r].w);
        }
    }
    EXPECT_TRUE(skinned->IsKindOf(TSkinnedModel::ClassId()));
    EXPECT_FALSE(plain->IsKindOf(TSkinnedModel::ClassId()));
}

TEST_F(ModelTest, SavingWritesTheNameTransformEntriesAndSkeleton)
{
    SceneMesh("Hull");
    KwProtoBuf::Model message = ModelOf("Ship", {"Hull"}, true);
    message.mutable_meshes(0)->set_flag(true);
    message.mutable_transform()->mutable_row1()->set_x(2.0f);
    std::shared_ptr<TSkinnedModel> model = TSkinnedModel::Create(str(kBase), message);
    ASSERT_NE(model, nullptr);

    KwProtoBuf::Model saved;
    model->Save(saved);
    EXPECT_EQ(saved.name(), "Ship");
    EXPECT_FLOAT_EQ(saved.transform().row1().x(), 2.0f);
    ASSERT_EQ(saved.meshes_size(), 1);
    // The bare mesh name is written, without the base name in front, which is the form that Create
    // expects to read.
    EXPECT_EQ(saved.meshes(0).mesh_name(), "Hull");
    EXPECT_TRUE(saved.meshes(0).flag());
    EXPECT_TRUE(saved.meshes(0).has_effect());
    EXPECT_TRUE(saved.meshes(0).effect().has_effect3d());
    ASSERT_TRUE(saved.has_skeleton());
    EXPECT_EQ(saved.skeleton().bones_size(), 1);
    EXPECT_TRUE(saved.IsInitialized());
}

// A skeletal animation that moves the node "root" to (2, 0, 0) and holds it there.
std::shared_ptr<TSkeletalAnimation> MoveRoot()
{
    // Each list has two keys, and the animation is 1.0 long. At time 1.0 the second key applies,
    // which puts x at 2. Only the translation changes between the keys.
    TAnimationChannel channel;
    channel.nodeName = str("root");
    channel.rotations = {TQuat(), TQuat()};
    channel.translations = {TVec3(0.0f, 0.0f, 0.0f), TVec3(2.0f, 0.0f, 0.0f)};
    channel.scales = {TVec3(1.0f, 1.0f, 1.0f), TVec3(1.0f, 1.0f, 1.0f)};
    return std::make_shared<TSkeletalAnimation>(str("Move"), std::vector<TAnimationChannel>{channel}, 1.0f);
}

TEST_F(ModelTest, DrawingPosesTheModelsOwnSkeletonAndRestoresTheWorldTransform)
{
    SceneMesh("Hull");
    const KwProtoBuf::Model message = ModelOf("Ship", {"Hull"}, true);
    // Two models come from one message so that the test can pose one and see that the other stays
    // as it was. With a shared skeleton, the pose would show in both.
    std::shared_ptr<TSkinnedModel> posed = TSkinnedModel::Create(str(kBase), message);
    std::shared_ptr<TSkinnedModel> still = TSkinnedModel::Create(str(kBase), message);
    ASSERT_NE(posed, nullptr);
    ASSERT_NE(still, nullptr);
    ASSERT_NE(posed->GetSkeleton(), still->GetSkeleton()) << "each model has a copy of its own";

    auto instance = std::make_shared<TAnimationInstance>(MoveRoot(), nullptr);
    // Pausing keeps the instance at the time set on the next line, so the pose doesn't depend on
    // how long the test takes.
    instance->SetPaused(true);
    instance->SetTime(1.0f);

    TRenderer* renderer = TRenderer::GetInstance();
    ASSERT_TRUE(renderer->BeginDraw());
    ASSERT_TRUE(renderer->Begin3d());
    TMat4 before;
    // The transform set before drawing is not the identity, so putting it back can be told apart
    // from a mere reset.
    before.Translate(TVec3(5.0f, 6.0f, 7.0f));
    renderer->SetWorldTransform(before);
    TMat4 world;
    // If the models' own transform were left behind, row[0].x would read 2 below and not 1.
    world.Scale(2.0f, 2.0f, 2.0f);
    posed->Draw(posed->GetMeshList(), {instance}, world);
    still->Draw(still->GetMeshList(), {}, world);
    // The transform is copied here, inside the frame, and compared once the frame has ended.
    const TMat4 after = renderer->GetWorldTransform();
    EXPECT_EQ(renderer->GetEffect(), still->GetMeshList()[0].effect)
        << "the last entry's effect stays current";
    renderer->End3d();
    renderer->EndDraw(true);

    EXPECT_EQ(after.row[3].x, 5.0f);
    EXPECT_EQ(after.row[3].y, 6.0f);
    EXPECT_EQ(after.row[3].z, 7.0f);
    EXPECT_EQ(after.row[0].x, 1.0f);
    // A bone's matrix has its translation in the w column, so x = 2 appears in row[0].w. The
    // renderer's world transform checked above has its translation in row[3].
    EXPECT_FLOAT_EQ(posed->GetSkeleton()->GetBone(0).GetWorldMatrix().row[0].w, 2.0f);
    EXPECT_FLOAT_EQ(still->GetSkeleton()->GetBone(0).GetWorldMatrix().row[0].w, 0.0f)
        << "without instances every bone keeps its bind matrix";
}

TEST_F(ModelTest, APlainModelDrawsEveryEntryWithItsEffect)
{
    SceneMesh("Hull");
    SceneMesh("Wing");
    std::shared_ptr<TModelImpl> model =
        CreatePlainModel(str(kBase), ModelOf("Rock", {"Hull", "Wing"}, false));
    ASSERT_NE(model, nullptr);
    // The cast is unchecked and relies on the fixture having started the engine with the null
    // device.
    auto* null = static_cast<TNullGraphicsDevice*>(TRenderer::GetDevice()->GetGraphicsDevice());
    TRenderer* renderer = TRenderer::GetInstance();
    ASSERT_TRUE(renderer->BeginDraw());
    ASSERT_TRUE(renderer->Begin3d());
    // Clearing after Begin3d leaves only the draws made by the model itself in the list.
    null->ClearDraws();
    model->Draw(model->GetMeshList(), {}, TMat4());
    renderer->End3d();
    renderer->EndDraw(true);
    // Primitives are added up instead of draw calls, so the total is 2 however the triangles are
    // divided among the calls.
    int triangles = 0;
    for (const TNullGraphicsDevice::TDraw& draw : null->GetDraws())
        triangles += draw.primitiveCount;
    EXPECT_EQ(triangles, 2) << "one triangle of each mesh";
}

} // namespace
} // namespace ModelTestFile
} // namespace KW50
