/*
 * Compiles a text scene into a protobuf P3dFile and checks the message field by field, then
 * serializes it and parses the bytes back to show that writer and reader agree. The order of the
 * scene matters: a skin takes over a mesh defined above it, and a transform or a pass belongs to
 * what was opened before it. A table of short faulty texts covers the other side, where compiling
 * returns false and the error string gives the line and the reason.
 */
#include "tools/p3d/P3dText.h"
#include "core/ParseP3dFile.h"
#include "core/p3dfile.pb.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace P3dTextTestFile
{
namespace
{

// A skinned quad on two bones with one animation, a camera and a plain mesh: every kind of statement.
const char kScene[] = R"(
# comment line
mesh Quad normal strip
vertex -1 -1 0 0 0 1 0 0
vertex  1 -1 0       1 0   # no normal: filled at load
vertex -1  1 0
vertex  1  1 0 0 0 1 1 1
indices 0 1 2 3
mesh Marker color lines
vertex 0 0 0 0xFF00FF00
vertex 0 1 0 0x80FFFFFF 0.5 0.5
indices 0 1
skin Body Quad
bone_names Root Arm
inverse_bind 1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1
inverse_bind 1 0 0 0  0 1 0 0  0 0 1 0  0 -1 0 1
influence 0 1
influence 0 0.5 1 0.5
influence 1 1
influence
camera Eye
transform 1 0 0 0  0 1 0 0  0 0 1 0  0 0 -5 1
animation Wave 2
channel ArmNode
key 0 0 0 1  0 1 0  1 1 1
key 0 0 0.7071 0.7071  0 1 0  1 1 1
model Craft
transform 1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1
skeleton Rig
bone Root RootNode -1 0 0 0 0 0 0 1
bone Arm ArmNode 0 0 1 0 0 0 0 1
draw Body 1
states 1 1 1 3 4
texture hull.png 3 3 2
effect3d 3 0xFF202020
material 0xFF101010 0xFF000000 0xFFC0C0C0 0xFFFFFFFF 8
pass
ink 0xFF000000 2.5
draw Marker 0 ArmNode
effect2d
)";

TEST(P3dText, CompilesEveryKindOfStatement)
{
    KwProtoBuf::P3dFile file;
    std::string error;
    ASSERT_TRUE(P3dText::Compile(kScene, file, error)) << error;
    // Protobuf reports whether the required fields are set, nested messages included, so a
    // statement that leaves one out fails here before values are compared.
    ASSERT_TRUE(file.IsInitialized());

    // The skin took the quad; only the marker stays a plain mesh.
    ASSERT_EQ(file.meshes_size(), 1);
    const KwProtoBuf::Mesh& marker = file.meshes(0);
    EXPECT_EQ(marker.vertex_type(), KwProtoBuf::POSITION_COLOR_TEXCOORD);
    EXPECT_EQ(marker.primitive_type(), KwProtoBuf::LINE_LIST);
    EXPECT_EQ(marker.vertices(1).color().argb(), 0x80FFFFFFu);
    EXPECT_EQ(marker.vertices(1).texcoord().x(), 0.5f);

    ASSERT_EQ(file.skins_size(), 1);
    const KwProtoBuf::Skin& skin = file.skins(0);
    EXPECT_EQ(skin.mesh().name(), "Quad");
    EXPECT_EQ(skin.mesh().primitive_type(), KwProtoBuf::TRIANGLE_STRIP);
    EXPECT_TRUE(skin.mesh().vertices(0).has_normal());
    // The count of numbers after the position decides their meaning: five are a normal and a
    // texture coordinate, two are a texture coordinate alone, and none leaves both fields absent.
    EXPECT_FALSE(skin.mesh().vertices(1).has_normal());
    EXPECT_EQ(skin.mesh().vertices(1).texcoord().y(), 0.0f);
    EXPECT_FALSE(skin.mesh().vertices(2).has_texcoord());
    EXPECT_EQ(skin.bone_names_size(), 2);
    EXPECT_EQ(skin.inverse_bind_matrices(1).row4().y(), -1.0f);
    // There is one influence line per vertex of the quad. Its words are bone and weight pairs, so
    // 0 0.5 1 0.5 puts bone 1 with weight 0.5 at index 1. The bare influence at the end still adds
    // an entry, without bones, which keeps the entries in step with the vertices.
    ASSERT_EQ(skin.vertices_size(), 4);
    EXPECT_EQ(skin.vertices(1).bone_indices(1), 1u);
    EXPECT_EQ(skin.vertices(1).weights(1), 0.5f);
    EXPECT_EQ(skin.vertices(3).bone_indices_size(), 0);

    EXPECT_EQ(file.cameras(0).transform().row4().z(), -5.0f);
    const KwProtoBuf::SkeletalAnimation& animation = file.animations(0);
    EXPECT_EQ(animation.duration(), 2.0f);
    // Each key line carries a rotation of four numbers followed by a translation of three, so two
    // keys give two rotations, and the second translation is 0 1 0.
    EXPECT_EQ(animation.channels(0).rotations_size(), 2);
    EXPECT_EQ(animation.channels(0).translations(1).y(), 1.0f);

    const KwProtoBuf::Model& model = file.models(0);
    EXPECT_EQ(model.transform().row1().x(), 1.0f);
    EXPECT_EQ(model.skeleton().bones(0).parent_index(), -1);
    EXPECT_EQ(model.skeleton().bones(1).translation().y(), 1.0f);
    ASSERT_EQ(model.meshes_size(), 2);
    const KwProtoBuf::Effect& effect = model.meshes(0).effect();
    EXPECT_TRUE(model.meshes(0).flag());
    EXPECT_EQ(effect.abstract_effect().blend_mode(), KwProtoBuf::BLEND_OPAQUE);
    EXPECT_EQ(effect.abstract_effect().cull_mode(), KwProtoBuf::CULL_COUNTER_CLOCKWISE);
    EXPECT_EQ(effect.basic_effect().texture(), "hull.png");
    EXPECT_EQ(effect.basic_effect().address_v(), KwProtoBuf::ADDRESS_CLAMP);
    EXPECT_TRUE(effect.effect3d().ambient_enabled());
    EXPECT_EQ(effect.effect3d().material().diffuse().argb(), 0xFFC0C0C0u);
    EXPECT_EQ(effect.effect3d().material().power(), 8.0f);
    // The pass statement opens a nested effect, so the ink line after it lands in next_pass and
    // the first pass stays without inking.
    EXPECT_FALSE(effect.has_inking_effect());
    EXPECT_EQ(effect.next_pass().inking_effect().ink_width(), 2.5f);
    EXPECT_EQ(model.meshes(1).node_name(), "ArmNode");
    EXPECT_TRUE(model.meshes(1).effect().has_effect2d());

    // What the tool writes reads back whole.
    const std::string bytes = file.SerializeAsString();
    KwProtoBuf::P3dFile read;
    ASSERT_EQ(KW50::ParseP3dFile(bytes.data(), bytes.size(), read), KW50::TP3dParseResult::kOk);
    // Comparing the bytes of a second serialization covers the stored fields at once, also those
    // not checked above.
    EXPECT_EQ(read.SerializeAsString(), bytes);
}

struct TTextError
{
    const char* text;
    const char* error;
};

// Google Test finds this overload by argument-dependent lookup and shows the expected message as
// the parameter instead of a dump of its bytes.
void PrintTo(const TTextError& c, std::ostream* out)
{
    *out << c.error;
}

class P3dTextErrors : public testing::TestWithParam<TTextError>
{
};

TEST_P(P3dTextErrors, NameTheLineAndTheReason)
{
    KwProtoBuf::P3dFile file;
    std::string error;
    EXPECT_FALSE(P3dText::Compile(GetParam().text, file, error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, P3dTextErrors,
    testing::Values(TTextError{"vertex 0 0 0", "line 1: vertex outside a mesh"},
                    TTextError{"mesh m\nvertex 0 0", "line 2: vertex: wrong number of values"},
                    TTextError{"mesh m\nvertex 0 x 0", "line 2: not a number: x"},
                    TTextError{"mesh m color\nvertex 0 0 0 red", "line 2: not a colour: red"},
                    TTextError{"mesh m cube", "line 1: unknown mesh kind: cube"},
                    TTextError{"mesh m\nindices 0 -1", "line 2: index out of range: -1"},
                    TTextError{"skin s m", "line 1: skin: no mesh named m"},
                    TTextError{"model a\ndraw m\nstates 0 0 0 7 1", "line 3: code out of range: 7"},
                    TTextError{"model a\ndraw m\nmaterial 0 0 0 0 1",
                               "line 3: material before effect3d or toon"},
                    TTextError{"transform 1 0 0 0", "line 1: transform before a model or camera"},
                    TTextError{"model a\ntransform 1 0 0 0", "line 2: transform: a matrix is 16 numbers"},
                    TTextError{"model a\nbone b n -1 0 0 0 0 0 0 1", "line 2: bone outside a skeleton"},
                    TTextError{"model a\nink 0 1", "line 2: ink outside a draw"},
                    TTextError{"model a\ndraw m\nglow 1", "line 3: unknown statement: glow"}));

} // namespace
} // namespace P3dTextTestFile
