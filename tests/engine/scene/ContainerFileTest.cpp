/*
 * Tests how p3d scene files become containers and how the objects inside them are found. AddScene
 * puts a scene under a file name, LoadScene fetches it through the asset manager, and the tests
 * then look at the container's lists and at parts registered under names such as tests/ship<Hull>.
 * A scene can be read by the loader or at the first request for one of its lists, but its content
 * must be built only once. A file that cannot be parsed leaves a failed, empty container, while a
 * bad object in a readable file is dropped alone. The tests at the end check only how names are
 * cut up, without files.
 */
#include "engine/render/TAnimation.h"
#include "engine/scene/ContainerFiles.h"
#include "engine/scene/TCamera.h"
#include "engine/scene/TMesh.h"
#include "engine/scene/TModelImpl.h"
#include "engine/scene/TP3dFile.h"
#include "engine/scene/TSkinMesh.h"
#include "engine/scene/TSkinnedModel.h"
#include "tests/engine/scene/SceneFileFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace KW50
{
namespace ContainerFileTestFile
{
namespace
{

using namespace SceneFile;

// A scene of everything: an animation, a camera, two meshes, a skin and two models, one with a skeleton.
KwProtoBuf::P3dFile ShipScene()
{
    // Many tests count on this content: one animation, one camera, two models and three meshes,
    // because the skin Flag joins Hull and Wing in the mesh list. Ship has the skeleton and uses
    // Flag; Rock has none and uses Wing.
    KwProtoBuf::P3dFile file;
    KwProtoBuf::SkeletalAnimation& animation = *file.add_animations();
    animation.set_name("Roll");
    animation.set_duration(1.0f);
    file.add_cameras()->set_name("Bridge");
    *file.add_meshes() = Triangle("Hull");
    *file.add_meshes() = Triangle("Wing");
    *file.add_skins() = SkinnedTriangle("Flag", "FlagMesh");
    *file.add_models() = ModelOf("Ship", {"Hull", "Flag"}, true);
    *file.add_models() = ModelOf("Rock", {"Wing"}, false);
    return file;
}

std::vector<std::string> NamesOf(const TContainerFile::TMeshList& meshes)
{
    std::vector<std::string> names;
    for (const auto& mesh : meshes)
        names.push_back(mesh->GetName().CStr());
    return names;
}

// Polls until the loader is done with the asset, for ten seconds at most. True covers failure as
// well as success, so callers check for kLoaded themselves.
bool WaitUntilSettled(const TAsset& asset)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (asset.GetState() == TAsset::kNotLoaded && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return asset.GetState() != TAsset::kNotLoaded;
}

class ContainerFileTest : public SceneFileTest
{
protected:
    std::shared_ptr<TContainerFile> LoadScene(const char* name)
    {
        // The manager returns the base type, so the cast is needed to reach the lists of the
        // scene.
        return AssetCast<TContainerFile>(GetAssetManager()->LoadAsset(str(name), true, false));
    }
};

TEST_F(ContainerFileTest, AP3dNameBecomesTheSameContainerEveryTimeItIsAskedFor)
{
    AddScene("tests/ship.p3d", ShipScene());
    std::shared_ptr<TContainerFile> first = LoadScene("tests/ship.p3d");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetClassName(), "TP3dFile");
    EXPECT_TRUE(first->IsKindOf(TContainerFileImpl::ClassId()));
    EXPECT_TRUE(first->IsKindOf(TP3dFile::ClassId()));
    EXPECT_EQ(first->GetFileName(), str("tests/ship.p3d"));
    // The first pointer is held to the end of the test, so equal pointers mean that the name led
    // back to the living container and not to a new one at the same address.
    EXPECT_EQ(LoadScene("tests/ship.p3d"), first);
    EXPECT_EQ(CreateContainerFile(str("tests/ship.p3d"), false), first);
    EXPECT_EQ(CreateContainerFile(str("tests/ship.p3d"), true), first);
    EXPECT_EQ(LoadScene("tests/ship"), first) << "the bare name finds the file and the same container";
    EXPECT_EQ(first->GetMeshes().size(), 3u);
}

TEST_F(ContainerFileTest, OnlyTheLowerCaseExtensionMakesAScene)
{
    AddScene("tests/caps.P3D", ShipScene());
    // The file exists under exactly this name, so the null result comes from the extension's case
    // and not from a missing file.
    EXPECT_EQ(GetAssetManager()->LoadAsset(str("tests/caps.P3D"), true, false), nullptr);
    EXPECT_EQ(CreateContainerFile(str("tests/caps.P3D"), true), nullptr);

    std::shared_ptr<TContainerFile> anywhere = CreateContainerFile(str("tests/ship.p3d.bak"), true);
    ASSERT_NE(anywhere, nullptr) << "the text may stand anywhere in the name";
    EXPECT_STREQ(anywhere->GetClassName(), "TP3dFile");
    // A name of the right kind yields a container even when there is no file; callers learn of the
    // failure from the state, not from a null pointer.
    EXPECT_EQ(anywhere->GetState(), TAsset::kFailed) << "no such file";
    EXPECT_TRUE(anywhere->GetMeshes().empty());
    std::shared_ptr<TContainerFile> collada = CreateContainerFile(str("tests/ufo.dae"), true);
    ASSERT_NE(collada, nullptr) << "a COLLADA document";
    EXPECT_STREQ(collada->GetClassName(), "TDaeFile");
    EXPECT_EQ(collada->GetState(), TAsset::kFailed) << "no such file";
}

TEST_F(ContainerFileTest, AContainerIsReadOnceHoweverOftenItIsQueuedOrAskedFor)
{
    AddScene("tests/ship.p3d", ShipScene());
    std::shared_ptr<TContainerFile> queued = CreateContainerFile(str("tests/ship.p3d"), false);
    ASSERT_NE(queued, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CreateContainerFile(str("tests/ship.p3d"), false), queued);
    // The loader may be reading the scene at this moment. Whichever side comes first, the count
    // must be 3; content built twice would give 6.
    EXPECT_EQ(queued->GetMeshes().size(), 3u) << "asked for while queued: read at once";
    EXPECT_EQ(queued->GetState(), TAsset::kLoaded);

    // Queued again by hand (the state goes back to not loaded): the loader reads nothing twice.
    queued->Load(false);
    // Load has put the state back to not loaded, so the test must wait before it checks the state.
    ASSERT_TRUE(WaitUntilSettled(*queued));
    EXPECT_EQ(queued->GetState(), TAsset::kLoaded);
    // Calling DoLoad directly on a loaded container succeeds without adding anything; the counts
    // below would double if it read the file again.
    EXPECT_TRUE(queued->DoLoad());
    EXPECT_EQ(queued->GetMeshes().size(), 3u);
    EXPECT_EQ(queued->GetModels().size(), 2u);
    EXPECT_EQ(queued->GetAnimations().size(), 1u);
    EXPECT_EQ(queued->GetCameras().size(), 1u);
}

TEST_F(ContainerFileTest, ASceneQueuedWithoutWaitingIsReadByTheLoader)
{
    AddScene("tests/ship.p3d", ShipScene());
    std::shared_ptr<TContainerFile> queued = CreateContainerFile(str("tests/ship.p3d"), false);
    ASSERT_NE(queued, nullptr);
    // No list is asked for before this wait, since that would read the scene on this thread and
    // hide whether the loader does it.
    ASSERT_TRUE(WaitUntilSettled(*queued));
    EXPECT_EQ(queued->GetState(), TAsset::kLoaded);
    EXPECT_EQ(NamesOf(queued->GetMeshes()), (std::vector<std::string>{"Hull", "Wing", "Flag"}));
}

TEST_F(ContainerFileTest, ABracketedNameFindsTheObjectEveryTime)
{
    AddScene("tests/ship.p3d", ShipScene());
    std::shared_ptr<TAsset> hull = GetAssetManager()->LoadAsset(str("tests/ship.p3d<Hull>"), false, false);
    ASSERT_NE(hull, nullptr);
    EXPECT_TRUE(hull->IsKindOf(TMesh::ClassId()));
    EXPECT_EQ(hull->GetName(), str("Hull"));
    EXPECT_EQ(GetAssetManager()->LoadAsset(str("tests/ship.p3d<Hull>"), true, false), hull) << "asked again";
    // The extension is dropped from the registered name, so tests/ship.p3d<Hull> and
    // tests/ship<Hull> lead to the same mesh.
    EXPECT_EQ(FindAsset(str("tests/ship<Hull>")), hull) << "registered under the base name";
    EXPECT_EQ(GetAssetManager()->LoadAsset(str("tests/ship<Hull>"), false, false), hull);
    EXPECT_EQ(GetAssetManager()->LoadAsset(str("tests/ship.p3d<Nothing>"), false, false), nullptr);

    std::shared_ptr<TContainerFile> scene = LoadScene("tests/ship.p3d");
    ASSERT_NE(scene, nullptr);
    std::shared_ptr<TAsset> sceneHull = scene->FindMesh(str("Hull"));
    // The part is given with its brackets, and the closing one may be missing. An unknown part
    // gives null, not the container.
    EXPECT_EQ(FindContainerPart(scene, str("<Hull>")), sceneHull);
    EXPECT_EQ(FindContainerPart(scene, str("<Hull")), sceneHull);
    EXPECT_EQ(FindContainerPart(scene, str("<Nothing>")), nullptr);
    std::shared_ptr<TAsset> ship = GetAssetManager()->LoadAsset(str("tests/ship.p3d<Ship>"), false, false);
    ASSERT_NE(ship, nullptr);
    // Ship has a skeleton in the file, and that makes it a skinned model.
    EXPECT_TRUE(ship->IsKindOf(TSkinnedModel::ClassId()));
    EXPECT_EQ(ship, scene->FindModel(str("Ship")));
}

TEST_F(ContainerFileTest, TheListsFollowFileOrderWithSkinsAfterMeshes)
{
    AddScene("tests/ship.p3d", ShipScene());
    std::shared_ptr<TContainerFile> scene = LoadScene("tests/ship.p3d");
    ASSERT_NE(scene, nullptr);
    // Flag is the name of the skin; the mesh inside it is called FlagMesh, and that name does not
    // appear in the list.
    EXPECT_EQ(NamesOf(scene->GetMeshes()), (std::vector<std::string>{"Hull", "Wing", "Flag"}));
    EXPECT_TRUE(scene->FindMesh(str("Flag"))->IsKindOf(TSkinMesh::ClassId()));
    ASSERT_EQ(scene->GetModels().size(), 2u);
    EXPECT_EQ(scene->GetModels()[0]->GetName(), str("Ship"));
    EXPECT_EQ(scene->FindCamera(str("Bridge"))->GetName(), str("Bridge"));
    EXPECT_EQ(scene->FindAnimation(str("Roll"))->GetName(), str("Roll"));
    EXPECT_EQ(scene->FindModel(str("hull")), nullptr) << "names are compared exactly";
    EXPECT_EQ(FindAsset(str("tests/ship<Bridge>")), nullptr) << "cameras are reached through the container";
    // Unlike the camera, an animation is registered as an asset of its own.
    EXPECT_NE(FindAsset(str("tests/ship<Roll>")), nullptr);
}

TEST_F(ContainerFileTest, LookupsTakeTheFirstMatchAndCamerasBeforeMeshes)
{
    KwProtoBuf::P3dFile file;
    file.add_cameras()->set_name("Same");
    *file.add_meshes() = Triangle("Same");
    *file.add_meshes() = Triangle("Twin", true);
    *file.add_meshes() = Triangle("Twin", false);
    AddScene("tests/names.p3d", file);
    std::shared_ptr<TContainerFile> scene = LoadScene("tests/names.p3d");
    ASSERT_NE(scene, nullptr);
    // A camera and a mesh share this name, and the search across all kinds returns the camera.
    EXPECT_TRUE(scene->FindAny(str("Same"))->IsKindOf(TCamera::ClassId()));
    std::shared_ptr<TMesh> twin = scene->FindMesh(str("Twin"));
    ASSERT_NE(twin, nullptr);
    // The mesh called Same has index 0, so the first of the two twins has index 1.
    EXPECT_EQ(twin, scene->GetMeshes()[1]);
    EXPECT_EQ(twin->GetIndexCount(), 3);
}

TEST_F(ContainerFileTest, AModelWithoutASkeletonIsAPlainLoadedModel)
{
    AddScene("tests/ship.p3d", ShipScene());
    std::shared_ptr<TContainerFile> scene = LoadScene("tests/ship.p3d");
    ASSERT_NE(scene, nullptr);
    std::shared_ptr<TModel> rock = scene->FindModel(str("Rock"));
    ASSERT_NE(rock, nullptr);
    EXPECT_STREQ(rock->GetClassName(), "TModelImpl");
    EXPECT_FALSE(rock->IsKindOf(TSkinnedModel::ClassId()));
    EXPECT_EQ(rock->GetState(), TAsset::kLoaded);
    ASSERT_EQ(rock->GetMeshList().size(), 1u);
    // The model holds the container's own mesh object and not a copy of it.
    EXPECT_EQ(rock->GetMeshList()[0].mesh, scene->FindMesh(str("Wing")));
    EXPECT_EQ(FindAsset(str("tests/ship<Rock>")), rock);
}

TEST_F(ContainerFileTest, AnEmptyFileIsAnEmptyScene)
{
    AddFile("tests/empty.p3d", std::string());
    std::shared_ptr<TContainerFile> scene = LoadScene("tests/empty.p3d");
    // Zero bytes are a valid protobuf message with no fields set, so this counts as a loaded scene
    // and not as a failure.
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->GetMeshes().empty());
    // The state is checked after a list was asked for, because that request reads a scene that is
    // still waiting.
    EXPECT_EQ(scene->GetState(), TAsset::kLoaded);
    EXPECT_TRUE(scene->GetModels().empty());
    EXPECT_TRUE(scene->GetCameras().empty());
    EXPECT_TRUE(scene->GetAnimations().empty());
}

TEST_F(ContainerFileTest, ACorruptedSceneIsRefusedWithALogLineAndNothingInIt)
{
    const std::string good = Bytes(ShipScene());
    KwProtoBuf::P3dFile unnamed = ShipScene();
    unnamed.mutable_meshes(1)->clear_name();
    // Each case breaks the file in another way: bytes that are no scene, a good scene short of its
    // last byte, a mesh without a name, and a stray tag after a complete scene. The lengths are
    // passed explicitly because the first string contains a zero byte, where a plain C string
    // would end.
    const std::pair<const char*, std::string> cases[] = {
        {"tests/random.p3d", std::string("\x07\xff\x13\x9a\x42\x00\xfe\x11", 8)},
        {"tests/truncated.p3d", good.substr(0, good.size() - 1)},
        {"tests/unnamed.p3d", SceneFile::Bytes(unnamed)},
        {"tests/endgroup.p3d", good + std::string("\x0c", 1)},
    };
    for (const auto& [name, bytes] : cases)
    {
        AddFile(name, bytes);
        std::shared_ptr<TContainerFile> scene = LoadScene(name);
        ASSERT_NE(scene, nullptr) << name;
        EXPECT_TRUE(scene->GetMeshes().empty()) << name;
        EXPECT_EQ(scene->GetState(), TAsset::kFailed) << name;
        EXPECT_TRUE(scene->GetModels().empty()) << name;
        EXPECT_EQ(scene->FindAny(str("Hull")), nullptr) << name;
    }
    // One log line for each file, although every scene was asked for its content three times: a
    // refused file is not parsed again.
    EXPECT_EQ(CountInLog("refused"), static_cast<int>(std::size(cases)));
    // The cut removed only the final byte, so the data of Hull was still whole in the file; even
    // so, no part of it was registered.
    EXPECT_EQ(FindAsset(str("tests/truncated<Hull>")), nullptr) << "nothing of a refused file is built";
}

TEST_F(ContainerFileTest, BadObjectsAreLeftOutWithoutFailingTheScene)
{
    KwProtoBuf::P3dFile file = ShipScene();
    // Both changes leave a file that still parses, so they are noticed only when the single
    // objects are built. Hull disappears from the mesh list and the rest keep their order.
    file.mutable_meshes(0)->add_indices(7); // past the triangle's vertices
    file.mutable_models(0)->mutable_skeleton()->mutable_bones(0)->set_parent_index(5);
    AddScene("tests/bad.p3d", file);
    std::shared_ptr<TContainerFile> scene = LoadScene("tests/bad.p3d");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(NamesOf(scene->GetMeshes()), (std::vector<std::string>{"Wing", "Flag"}));
    EXPECT_EQ(scene->GetState(), TAsset::kLoaded);
    ASSERT_EQ(scene->GetModels().size(), 1u) << "the model with the bad skeleton is left out";
    EXPECT_EQ(scene->GetModels()[0]->GetName(), str("Rock"));
}

TEST(ContainerNameTest, TheBaseNameDropsOptionsPartAndExtension)
{
    // The endings are case-sensitive and their order matters: a.p3d.dae loses both, while
    // a.dae.p3d loses only the last. Options and a bracketed part are cut off as well.
    const std::pair<const char*, const char*> cases[] = {
        {"models/ufo.dae", "models/ufo"},
        {"ufo.p3d?x=1", "ufo"},
        {"ufo", "ufo"},
        {"scenes/ufo.p3d<Hull>", "scenes/ufo"},
        {"a.p3d.dae", "a"},
        {"a.dae.p3d", "a.dae"},
        {"ufo.P3D", "ufo.P3D"},
    };
    // Only the constructor and GetBaseName are called, so no file of such a name has to exist.
    for (const auto& [file, base] : cases)
        EXPECT_EQ(TP3dFile(str(file)).GetBaseName(), str(base)) << file;
}

TEST(ContainerNameTest, TheSubObjectNameIsBetweenTheLastBrackets)
{
    // The last opening bracket counts, so a<b><c> gives c. Without a closing bracket the rest of
    // the name is taken, and a name without brackets gives an empty part.
    const std::pair<const char*, const char*> cases[] = {
        {"scenes/ufo<Hull>", "Hull"}, {"ufo", ""}, {"a<b><c>", "c"}, {"ufo<Hull", "Hull"}, {"<>", ""},
    };
    for (const auto& [name, part] : cases)
        EXPECT_EQ(GetSubObjectName(str(name)), str(part)) << name;
    // The reverse step: base name and part are joined into the form under which parts are
    // registered.
    EXPECT_EQ(GetSceneObjectName(str("scenes/ufo"), str("Hull")), str("scenes/ufo<Hull>"));
}

} // namespace
} // namespace ContainerFileTestFile
} // namespace KW50
