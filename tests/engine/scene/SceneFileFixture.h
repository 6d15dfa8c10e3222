#pragma once

#include "core/p3dfile.pb.h"
#include "engine/foundation/FileTable.h"
#include "engine/foundation/TAssetManager.h"
#include "tests/engine/ui/WindowTestFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <list>
#include <sstream>
#include <string>
#include <utility>

// Scene files made in the test: small messages built in code and served as memory files of the engine's
// file layer, on the engine with the null device.
namespace SceneFile
{

// A lit triangle list of one triangle (or none), vertices at (0, 0, 0), (1, 0, 0) and (0, 1, 0).
inline KwProtoBuf::Mesh Triangle(const char* name, bool withIndices = true)
{
    KwProtoBuf::Mesh mesh;
    mesh.set_name(name);
    const float corners[3][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}};
    for (const auto& corner : corners)
    {
        KwProtoBuf::Vec3& position = *mesh.add_vertices()->mutable_position();
        position.set_x(corner[0]);
        position.set_y(corner[1]);
        position.set_z(0.0f);
    }
    if (withIndices)
    {
        for (uint32_t index : {0u, 1u, 2u})
            mesh.add_indices(index);
    }
    return mesh;
}

// A skin over a triangle, every vertex on joint 0 (bone name "Root") with weight 1.
inline KwProtoBuf::Skin SkinnedTriangle(const char* name, const char* meshName)
{
    KwProtoBuf::Skin skin;
    skin.set_name(name);
    *skin.mutable_mesh() = Triangle(meshName);
    skin.add_bone_names("Root");
    KwProtoBuf::Mat4& bind = *skin.add_inverse_bind_matrices();
    const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    KwProtoBuf::Vec4* rows[] = {bind.mutable_row1(), bind.mutable_row2(), bind.mutable_row3(),
                                bind.mutable_row4()};
    for (int r = 0; r < 4; ++r)
    {
        rows[r]->set_x(identity[r][0]);
        rows[r]->set_y(identity[r][1]);
        rows[r]->set_z(identity[r][2]);
        rows[r]->set_w(identity[r][3]);
    }
    for (int i = 0; i < 3; ++i)
    {
        KwProtoBuf::Skin_VertexSkinData& influence = *skin.add_vertices();
        influence.add_bone_indices(0);
        influence.add_weights(1.0f);
    }
    return skin;
}

// A skeleton of one root bone "Root" (node "root") at the origin.
inline void AddRootSkeleton(KwProtoBuf::Model& model)
{
    KwProtoBuf::Skeleton& skeleton = *model.mutable_skeleton();
    skeleton.set_name("Bones");
    KwProtoBuf::Skeleton_Bone& bone = *skeleton.add_bones();
    bone.set_name("Root");
    bone.set_node_name("root");
    bone.set_parent_index(-1);
    bone.mutable_rotation()->mutable_value()->set_w(1.0f);
    bone.mutable_rotation()->mutable_value()->set_x(0.0f);
    bone.mutable_rotation()->mutable_value()->set_y(0.0f);
    bone.mutable_rotation()->mutable_value()->set_z(0.0f);
}

// A model drawing the named meshes, each with a 3D effect.
inline KwProtoBuf::Model ModelOf(const char* name, std::initializer_list<const char*> meshes, bool skeleton)
{
    KwProtoBuf::Model model;
    model.set_name(name);
    for (const char* mesh : meshes)
    {
        KwProtoBuf::Model_MeshData& data = *model.add_meshes();
        data.set_mesh_name(mesh);
        data.mutable_effect()->mutable_effect3d();
    }
    if (skeleton)
        AddRootSkeleton(model);
    return model;
}

// The file's bytes, required fields or not.
inline std::string Bytes(const KwProtoBuf::P3dFile& file)
{
    std::string bytes;
    EXPECT_TRUE(file.SerializePartialToString(&bytes));
    return bytes;
}

} // namespace SceneFile

namespace KW50
{

// The engine with the null device, with scene files that live in memory.
class SceneFileTest : public EngineWindowTest
{
protected:
    void SetUp() override { StartEngine(640, 480, true); }
    void TearDown() override
    {
        for (const auto& file : m_files)
            AddMemoryFile(str(file.first.c_str()), nullptr, 0);
        EngineWindowTest::TearDown();
    }

    // Serves the bytes as the file of the name until the end of the test.
    void AddFile(const std::string& name, std::string bytes)
    {
        m_files.emplace_back(name, std::move(bytes));
        AddMemoryFile(str(name.c_str()), m_files.back().second.data(),
                      static_cast<int32_t>(m_files.back().second.size()));
    }
    void AddScene(const std::string& name, const KwProtoBuf::P3dFile& file)
    {
        AddFile(name, SceneFile::Bytes(file));
    }

    int CountInLog(const std::string& text) const
    {
        std::ifstream file(m_log / "logfile.txt");
        std::stringstream content;
        content << file.rdbuf();
        const std::string log = content.str();
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++count;
        return count;
    }

    std::list<std::pair<std::string, std::string>> m_files;
};

} // namespace KW50
