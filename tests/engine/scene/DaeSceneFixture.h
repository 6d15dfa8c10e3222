#pragma once

#include "engine/foundation/TAssetManager.h"
#include "engine/scene/ContainerFiles.h"
#include "engine/scene/MessageConversions.h"
#include "engine/scene/TContainerFile.h"
#include "engine/scene/TMesh.h"
#include "engine/scene/TModel.h"
#include "tests/engine/scene/DaeFixtures.h"
#include "tests/engine/scene/SceneFileFixture.h"
#include "tests/engine/scene/SkeletonTestSupport.h"
#include "tests/support/TestTextures.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace DaeFixture
{

// The skinned strip as a scene file: the same mesh (vertices in the order the COLLADA reader welds them),
// influences, bones and keys, written as the scene file format holds them.
inline KwProtoBuf::P3dFile StripTwin()
{
    KwProtoBuf::P3dFile file;
    KwProtoBuf::Skin& skin = *file.add_skins();
    skin.set_name("StripSkin");
    KwProtoBuf::Mesh& mesh = *skin.mutable_mesh();
    mesh.set_name("StripTwinMesh");
    mesh.set_vertex_type(KwProtoBuf::POSITION_NORMAL_TEXCOORD);
    const KW50::TVec3 positions[] = {{-0.5f, 0, 0}, {0.5f, 0, 0}, {0.5f, 1, 0},
                                     {-0.5f, 1, 0}, {0.5f, 2, 0}, {-0.5f, 2, 0}};
    for (const KW50::TVec3& position : positions)
    {
        KwProtoBuf::Vertex& vertex = *mesh.add_vertices();
        KW50::Vec3ToMessage(position, *vertex.mutable_position());
        KW50::Vec3ToMessage(KW50::TVec3(0, 0, 1), *vertex.mutable_normal());
        KW50::Vec2ToMessage(KW50::TVec2(0, 0), *vertex.mutable_texcoord());
    }
    for (uint32_t index : {0, 1, 2, 0, 2, 3, 3, 2, 4, 3, 4, 5})
        mesh.add_indices(index);
    skin.add_bone_names("Root");
    skin.add_bone_names("Tip");
    KW50::Mat4ToMessage(KW50::TMat4(), *skin.add_inverse_bind_matrices());
    KW50::Mat4ToMessage(SkeletonTest::Translation(KW50::TVec3(0, -1, 0)), *skin.add_inverse_bind_matrices());
    const std::vector<std::pair<uint32_t, float>> influences[] = {
        {{0, 1.0f}}, {{0, 1.0f}}, {{1, 0.5f}, {0, 0.5f}}, {{1, 0.5f}, {0, 0.5f}}, {{1, 1.0f}}, {{1, 1.0f}}};
    for (const auto& vertex : influences)
    {
        KwProtoBuf::Skin_VertexSkinData& data = *skin.add_vertices();
        for (const auto& [joint, weight] : vertex)
        {
            data.add_bone_indices(joint);
            data.add_weights(weight);
        }
    }

    KwProtoBuf::Model& model = *file.add_models();
    model.set_name("StripScene");
    KW50::Mat4ToMessage(KW50::TMat4(), *model.mutable_transform());
    KwProtoBuf::Model_MeshData& entry = *model.add_meshes();
    entry.set_mesh_name("StripSkin");
    entry.set_flag(true);
    entry.mutable_effect()->mutable_effect3d();
    KwProtoBuf::Skeleton& skeleton = *model.mutable_skeleton();
    skeleton.set_name("Root");
    const struct
    {
        const char* name;
        const char* node;
        int parent;
        KW50::TVec3 translation;
    } bones[] = {{"Root", "root", -1, {0, 0, 0}}, {"Tip", "tip", 0, {0, 1, 0}}};
    for (const auto& b : bones)
    {
        KwProtoBuf::Skeleton_Bone& bone = *skeleton.add_bones();
        bone.set_name(b.name);
        bone.set_node_name(b.node);
        bone.set_parent_index(b.parent);
        KW50::Vec3ToMessage(b.translation, *bone.mutable_translation());
        KW50::Vec4ToMessage(KW50::TVec4(0, 0, 0, 1), *bone.mutable_rotation()->mutable_value());
    }

    KwProtoBuf::SkeletalAnimation& animation = *file.add_animations();
    animation.set_name("animation");
    animation.set_duration(1.0f);
    KwProtoBuf::SkeletalAnimation_AnimationChannel& channel = *animation.add_channels();
    channel.set_node_name("tip");
    // A quarter turn counter-clockwise about z, in the quaternion form of the scene file.
    const float half = std::sqrt(0.5f);
    for (const KW50::TVec4& rotation : {KW50::TVec4(0, 0, 0, 1), KW50::TVec4(0, 0, -half, half)})
    {
        KW50::Vec4ToMessage(rotation, *channel.add_rotations()->mutable_value());
        KW50::Vec3ToMessage(KW50::TVec3(0, 1, 0), *channel.add_translations());
        KW50::Vec3ToMessage(KW50::TVec3(1, 1, 1), *channel.add_scales());
    }
    return file;
}

} // namespace DaeFixture

namespace KW50
{

// COLLADA documents served as memory files and loaded into containers on the engine with the null device.
class DaeSceneTest : public SceneFileTest
{
protected:
    // Serves the document under the name and loads it, waiting.
    std::shared_ptr<TContainerFile> LoadDae(const std::string& name, const std::string& document)
    {
        AddFile(name, document);
        std::shared_ptr<TContainerFile> scene = CreateContainerFile(str(name.c_str()), true);
        EXPECT_NE(scene, nullptr) << name;
        return scene;
    }

    // A loaded texture standing in the asset manager under the name, for as long as the test runs.
    std::shared_ptr<TestSurfaceTexture> Texture(const char* name)
    {
        auto texture = std::make_shared<TestSurfaceTexture>(4, 4);
        GetAssetManager()->RegisterAsset(str(name), texture, false);
        m_textures.push_back(texture);
        return texture;
    }

    std::vector<std::shared_ptr<TTexture>> m_textures;
};

} // namespace KW50
