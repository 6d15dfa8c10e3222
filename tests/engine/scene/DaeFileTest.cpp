/*
 * Feeds small COLLADA documents to the engine's loader and checks the meshes, models, effects,
 * states and log lines that come out. Documents are either fixture texts altered by With, so that
 * a row differs from a good document in a few known places, or are built here by OnePrimitive and
 * a local lambda. LoadDae turns a name and a text into a container, and the tests then read it
 * through its mesh and model lists or look its assets up by name. Names matter: loaded assets are
 * registered under them, so tests that load several documents give each its own, and textures must
 * exist before the document that refers to them is loaded.
 */
#include "engine/render/RenderTypes.h"
#include "engine/scene/T3dEffect.h"
#include "engine/scene/TDaeFile.h"
#include "engine/scene/TMeshImpl.h"
#include "engine/scene/TSkinnedModel.h"
#include "tests/engine/scene/DaeSceneFixture.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

namespace KW50
{
namespace DaeFileTestFile
{
namespace
{

using DaeFixture::With;

// Gives null both when the entry has no effect and when its effect is of another type, so tests
// that go on to use the result assert it first or rely on a document known to yield one.
std::shared_ptr<T3dEffect> EffectOf(const TModel::TModelMeshData& entry)
{
    return std::dynamic_pointer_cast<T3dEffect>(entry.effect);
}

// A mesh here carries either normal vertices or colour vertices, and the accessor for the other
// kind returns null. The test for null therefore picks the array, and one of the two must exist as
// soon as the vertex count is above zero.
std::vector<TVec3> PositionsOf(const TMesh& mesh)
{
    std::vector<TVec3> positions;
    for (int32_t i = 0; i < mesh.GetVertexCount(); ++i)
        positions.push_back(mesh.GetNormalVertices() ? mesh.GetNormalVertices()[i].position
                                                     : mesh.GetColorVertices()[i].position);
    return positions;
}

// Copies the index range into a vector so that a comparison covers the length as well as the
// values. The pointers stay owned by the mesh.
std::vector<uint16_t> IndicesOf(const TMesh& mesh)
{
    return std::vector<uint16_t>(mesh.GetIndices(), mesh.GetIndices() + mesh.GetIndexCount());
}

// A document of one primitive over four positions, four normals, four colours and four texture
// coordinates, with the inputs and indices given.
std::string OnePrimitive(const std::string& inputs, const std::string& indices, int count)
{
    // Writes one source whose array id is the source id plus "-a", which the accessor then refers
    // to. The values must hold exactly four times stride numbers: a stride of 3 declares an array
    // of 12, and the loader refuses an array whose declared count differs from its contents.
    auto source = [](const char* id, const char* values, int stride, const char* params)
    {
        // Has to agree with the literal count of 4 in the accessor below.
        const int items = 4;
        return std::string("<source id=\"") + id + "\"><float_array id=\"" + id + "-a\" count=\"" +
               std::to_string(items * stride) + "\">" + values +
               "</float_array><technique_common><accessor source=\"#" + id + "-a\" count=\"4\" stride=\"" +
               std::to_string(stride) + "\">" + params + "</accessor></technique_common></source>\n";
    };
    const char* xyz =
        R"(<param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>)";
    const char* st = R"(<param name="S" type="float"/><param name="T" type="float"/>)";
    // All five sources are written whatever the inputs are, so a case chooses among them just by
    // naming them. The indices must supply three corners per triangle, each as wide as the highest
    // offset plus one: with offsets 0 to 2 and a count of 1 that is 9 numbers.
    return DaeFixture::Document("<library_geometries><geometry id=\"Tri\"><mesh>\n" +
                                source("P", "0 0 0  1 0 0  0 1 0  1 1 0", 3, xyz) +
                                source("N", "0 0 1  0 1 0  1 0 0  0 0 -1", 3, xyz) +
                                source("C", "1 0 0  0 1 0  0 0 1  1 1 1", 3, xyz) +
                                source("T", "0 0  0.5 0  0 0.5  0.5 0.5", 2, st) +
                                source("U", "0.1 0.1  0.2 0.2  0.3 0.3  0.4 0.4", 2, st) +
                                R"(<vertices id="V"><input semantic="POSITION" source="#P"/></vertices>
        <triangles count=")" + std::to_string(count) +
                                "\">" + inputs + "<p>" + indices +
                                "</p></triangles></mesh></geometry></library_geometries>");
}

// Covers the way from a file name to a registered container, then that later requests reach the
// same objects. The equality checks compare shared pointers, so they prove identity and not merely
// equal contents.
TEST_F(DaeSceneTest, ADaeNameBecomesAColladaContainerThatIsReadOnce)
{
    std::shared_ptr<TContainerFile> scene = LoadDae("tests/quad.dae", DaeFixture::kTexturedQuad);
    ASSERT_NE(scene, nullptr);
    EXPECT_STREQ(scene->GetClassName(), "TDaeFile");
    // Both queries must hold for the class itself and for its bases, so IsA is no test for the
    // exact class here.
    for (TAsset::TClassId id :
         {TDaeFile::ClassId(), TContainerFileImpl::ClassId(), TContainerFile::ClassId(), TAsset::ClassId()})
    {
        EXPECT_TRUE(scene->IsKindOf(id));
        EXPECT_TRUE(scene->IsA(id));
    }
    EXPECT_EQ(scene->GetState(), TAsset::kLoaded);
    EXPECT_EQ(scene->GetFileName(), str("tests/quad.dae"));
    EXPECT_EQ(scene->GetMeshes().size(), 1u);
    EXPECT_EQ(scene->GetModels().size(), 1u);
    EXPECT_TRUE(scene->GetCameras().empty());
    EXPECT_TRUE(scene->GetAnimations().empty());

    // Asking again by the same name must hand back the container already held in scene, not a
    // second one built from the same bytes.
    EXPECT_EQ(GetAssetManager()->LoadAsset(str("tests/quad.dae"), true, false), scene);
    EXPECT_TRUE(scene->DoLoad()) << "a second load answers the first one's result";
    EXPECT_EQ(scene->GetMeshes().size(), 1u) << "and reads nothing again";
    // An asset inside a container is addressed as the container's name followed by the asset's own
    // name in angle brackets. LoadAsset is given the file name with its extension, while FindAsset
    // below uses the name without it; both must lead to the same mesh.
    EXPECT_EQ(GetAssetManager()->LoadAsset(str("tests/quad.dae<Quad>"), true, false), scene->GetMeshes()[0]);
    EXPECT_EQ(FindAsset(str("tests/quad<Quad>")), scene->GetMeshes()[0]);
    EXPECT_EQ(FindAsset(str("tests/quad<QuadScene>")), scene->GetModels()[0]);
    EXPECT_TRUE(scene->GetModels()[0]->IsKindOf(TSkinnedModel::ClassId()));

    // The container is created even though there is nothing to read, so the failure shows in its
    // state and not as a null pointer. Callers have to check the state.
    std::shared_ptr<TContainerFile> missing = CreateContainerFile(str("tests/missing.dae"), true);
    ASSERT_NE(missing, nullptr);
    EXPECT_STREQ(missing->GetClassName(), "TDaeFile");
    EXPECT_EQ(missing->GetState(), TAsset::kFailed);
    EXPECT_EQ(CountInLog("tests/missing.dae"), 0) << "a file that is not there fails without a log line";
}

// These documents fail before any content is taken from them, so both lists must be empty, unlike
// the damaged documents of the next test, which keep what could be read.
TEST_F(DaeSceneTest, BrokenDocumentsFailWithALogLine)
{
    // None of these elements is closed, so reading on to the end of the text would find it not
    // well-formed. Expecting the nesting message instead shows that the depth limit stops the
    // reader on the way down.
    std::string deep = "<COLLADA>";
    for (int i = 0; i < 100000; ++i)
        deep += "<node>";
    const std::string quad = DaeFixture::kTexturedQuad;
    struct TCase
    {
        const char* name;
        std::string bytes;
        // The part of the log line that follows the document's full name and a space.
        const char* line;
    };
    // An empty text and one without markup count alike as having no root. The lower-case row
    // changes both tags, so that the document stays well-formed and fails purely because element
    // names are compared with their case. Half a document and crossed tags are the two ways of
    // being malformed.
    const TCase cases[] = {
        {"tests/empty.dae", "", "has no root element"},
        {"tests/text.dae", "no markup at all", "has no root element"},
        {"tests/lower.dae", With(With(quad, "<COLLADA", "<collada"), "</COLLADA>", "</collada>"),
         "missing 'COLLADA' element"},
        {"tests/other.dae", "<scene/>", "missing 'COLLADA' element"},
        {"tests/truncated.dae", quad.substr(0, quad.size() / 2), "is not well-formed"},
        {"tests/crossed.dae", DaeFixture::Document("<asset></scene>"), "is not well-formed"},
        {"tests/deep.dae", deep, "nests its elements deeper than"},
    };
    for (const TCase& c : cases)
    {
        std::shared_ptr<TContainerFile> scene = LoadDae(c.name, c.bytes);
        ASSERT_NE(scene, nullptr) << c.name;
        EXPECT_EQ(scene->GetState(), TAsset::kFailed) << c.name;
        EXPECT_TRUE(scene->GetMeshes().empty()) << c.name;
        EXPECT_TRUE(scene->GetModels().empty()) << c.name;
        // Exactly one line is wanted, so a failure must be neither silent nor reported twice.
        EXPECT_EQ(CountInLog(std::string("ERROR: Collada File ") + c.name + " " + c.line), 1) << c.name;
    }
}

// A damaged part makes the state kFailed but does not empty the container. Code that uses such a
// container can still find sound meshes, models and animations in it, and must look at the state
// to learn that something was dropped.
TEST_F(DaeSceneTest, DamagedContentsAreRefusedWithALogLineAndTheRestIsKept)
{
    const std::string quad = DaeFixture::kTexturedQuad;
    const std::string strip = DaeFixture::kSkinnedStrip;
    struct TCase
    {
        const char* name;
        std::string document;
        // What survives: meshes, models, animations.
        size_t meshes;
        size_t models;
        size_t animations;
    };
    // In the quad, the last corner "3 0 3" names position 3, normal 0 and texture coordinate 3;
    // the first rows push one of these out of range. A count of 3 triangles needs 27 indices where
    // 18 are given. The image and unit rows cost no mesh or model, only the state. In the strip,
    // the vcount list sums to 8 influences, and ending it in 9 asks for 16. Three key times no
    // longer match the outputs, so just the animation goes; a skin that is kept adds the second
    // mesh.
    const TCase cases[] = {
        {"tests/position.dae", With(quad, "3 0 3</p>", "4 0 3</p>"), 0, 0, 0},
        {"tests/normal.dae", With(quad, "3 0 3</p>", "3 1 3</p>"), 0, 0, 0},
        {"tests/texcoord.dae", With(quad, "3 0 3</p>", "3 0 -1</p>"), 0, 0, 0},
        {"tests/short.dae", With(quad, R"(count="2">)", R"(count="3">)"), 0, 0, 0},
        {"tests/nooffset.dae",
         With(quad, R"(source="#Quad-normals" offset="1")", R"(source="#Quad-normals")"), 0, 0, 0},
        {"tests/array.dae", With(quad, R"(count="12">)", R"(count="13">)"), 0, 0, 0},
        {"tests/nopositions.dae", With(quad, R"(semantic="POSITION")", R"(semantic="POS")"), 0, 0, 0},
        {"tests/image.dae", With(quad, R"(..\maps\hull.png)", R"(maps\..)"), 1, 1, 0},
        {"tests/unit.dae", With(quad, R"(meter="1")", R"(meter="0")"), 1, 1, 0},
        // A refused skin leaves the scene without a mesh to place, so without a model.
        {"tests/joint.dae", With(strip, "1 0  1 0</v>", "2 0  1 0</v>"), 1, 0, 1},
        {"tests/weight.dae", With(strip, "1 0  1 0</v>", "1 2  1 0</v>"), 1, 0, 1},
        {"tests/vcount.dae", With(strip, "<vcount>1 1 2 2 1 1", "<vcount>1 1 -2 2 1 1"), 1, 0, 1},
        {"tests/pastv.dae", With(strip, "<vcount>1 1 2 2 1 1", "<vcount>1 1 2 2 1 9"), 1, 0, 1},
        {"tests/fewvcount.dae", With(strip, R"(<vertex_weights count="6">)", R"(<vertex_weights count="7">)"),
         1, 0, 1},
        {"tests/joints.dae", With(strip, R"(<input semantic="JOINT" source="#StripSkin-joints"/>)", ""), 1, 0,
         1},
        {"tests/bindmatrices.dae", With(strip, R"(count="2" stride="16">)", R"(count="3" stride="16">)"), 1,
         0, 1},
        {"tests/keys.dae",
         With(With(strip, R"(<float_array id="tip-times-array" count="2">0 1)",
                   R"(<float_array id="tip-times-array" count="3">0 1 2)"),
              R"(<accessor source="#tip-times-array" count="2")",
              R"(<accessor source="#tip-times-array" count="3")"),
         2, 1, 0},
    };
    for (const TCase& c : cases)
    {
        std::shared_ptr<TContainerFile> scene = LoadDae(c.name, c.document);
        ASSERT_NE(scene, nullptr) << c.name;
        EXPECT_EQ(scene->GetState(), TAsset::kFailed) << c.name;
        EXPECT_EQ(scene->GetMeshes().size(), c.meshes) << c.name;
        EXPECT_EQ(scene->GetModels().size(), c.models) << c.name;
        EXPECT_EQ(scene->GetAnimations().size(), c.animations) << c.name;
        // Drops the four characters of ".dae", so "tests/joint.dae" becomes "tests/joint".
        // Messages about a particular part name the document without its extension, followed by a
        // colon, while the closing summary uses the full name.
        const std::string base = std::string(c.name).substr(0, std::string(c.name).size() - 4);
        // One fault may lead to several messages about parts, hence at least one here, but the
        // summary must come exactly once per document.
        EXPECT_GE(CountInLog("ERROR: Collada File " + base + ": "), 1) << c.name;
        EXPECT_EQ(CountInLog(std::string("ERROR: Collada File ") + c.name + " was read with errors"), 1)
            << c.name;
    }
}

// Two triangles with three corners of three indices each make the 18 numbers. Corners whose
// position, normal and texture coordinate all agree become one vertex, and vertices are numbered
// in the order they first appear: the second triangle reuses 0 and 2 and adds only 3.
TEST_F(DaeSceneTest, EighteenIndicesWeldIntoFourVerticesAndSixIndices)
{
    std::shared_ptr<TContainerFile> scene = LoadDae("tests/quad.dae", DaeFixture::kTexturedQuad);
    ASSERT_EQ(scene->GetMeshes().size(), 1u);
    // The primitive type is read through TMeshImpl, so the pointer from the container's list is
    // cast down first.
    const std::shared_ptr<TMeshImpl> quad = std::dynamic_pointer_cast<TMeshImpl>(scene->GetMeshes()[0]);
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->GetName(), str("Quad"));
    EXPECT_EQ(quad->GetState(), TAsset::kLoaded);
    EXPECT_EQ(quad->GetPrimitiveType(), kPrimitiveTriangleList);
    ASSERT_EQ(quad->GetVertexCount(), 4);
    EXPECT_EQ(IndicesOf(*quad), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    ASSERT_NE(quad->GetNormalVertices(), nullptr);
    EXPECT_EQ(quad->GetColorVertices(), nullptr);
    EXPECT_EQ(PositionsOf(*quad), (std::vector<TVec3>{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}));
    // These are the values after v has become 1 - v, so the last vertex's 0.25 stands for 0.75 in
    // the document.
    const TVec2 texcoords[] = {{0, 1}, {1, 1}, {1, 0}, {0.25f, 0.25f}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(quad->GetNormalVertices()[i].normal, TVec3(0, 0, 1)) << i;
        EXPECT_EQ(quad->GetNormalVertices()[i].texcoord, texcoords[i]) << "v is flipped in a lit mesh " << i;
    }
}

// Here the mesh has colours and no normals, which selects the other vertex format and with it two
// different rules: colours are packed into 32 bits, and v is not flipped.
TEST_F(DaeSceneTest, AColourMeshIsOpaqueUnlessItsColoursHaveAlphaAndKeepsItsTextureCoordinates)
{
    std::shared_ptr<TContainerFile> scene = LoadDae("tests/gem.dae", DaeFixture::kColoredMesh);
    ASSERT_EQ(scene->GetMeshes().size(), 1u);
    const std::shared_ptr<TMesh> gem = scene->GetMeshes()[0];
    ASSERT_EQ(gem->GetVertexCount(), 4) << "inputs sharing offset 0 make one index per corner";
    EXPECT_EQ(IndicesOf(*gem), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
    ASSERT_NE(gem->GetColorVertices(), nullptr);
    EXPECT_EQ(gem->GetNormalVertices(), nullptr);
    // Packed with alpha in the top byte, then red, green and blue. Colours of three components get
    // alpha FF. A channel is scaled by 255 and cut off, not rounded: 0.5 gives 127.5, stored as
    // 7F.
    const uint32_t colors[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF7F7F7Fu};
    const TVec2 texcoords[] = {{0, 0}, {1, 0}, {0, 1}, {0.25f, 0.75f}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(gem->GetColorVertices()[i].color, colors[i]) << i;
        EXPECT_EQ(gem->GetColorVertices()[i].texcoord, texcoords[i]) << "v is kept in a colour mesh " << i;
    }

    // Adding alpha needs three changes that agree with each other: 16 values in the array, a
    // stride of 4 in the accessor, and a fourth parameter. With only some of them, the document
    // would contradict itself and test something else.
    const std::string rgba = With(
        With(With(DaeFixture::kColoredMesh,
                  R"(<float_array id="Gem-colors-array" count="12">1 0 0  0 1 0  0 0 1  0.5 0.5 0.5)",
                  R"(<float_array id="Gem-colors-array" count="16">1 0 0 0.5  0 1 0 1  0 0 1 0  1 1 1 1)"),
             R"(<accessor source="#Gem-colors-array" count="4" stride="3">)",
             R"(<accessor source="#Gem-colors-array" count="4" stride="4">)"),
        R"(<param name="B" type="float"/>)",
        R"(<param name="B" type="float"/><param name="A" type="float"/>)");
    std::shared_ptr<TContainerFile> translucent = LoadDae("tests/translucent.dae", rgba);
    ASSERT_EQ(translucent->GetMeshes().size(), 1u);
    const TColorVertex* vertices = translucent->GetMeshes()[0]->GetColorVertices();
    ASSERT_NE(vertices, nullptr);
    // Alpha 0.5 becomes 7F while red stays FF, and the blue vertex below keeps its FF at alpha 0.
    // Colour channels are thus not multiplied by alpha.
    EXPECT_EQ(vertices[0].color, 0x7FFF0000u);
    EXPECT_EQ(vertices[1].color, 0xFF00FF00u);
    EXPECT_EQ(vertices[2].color, 0x000000FFu);
}

// The indices of a corner are as many as the highest offset plus one, and each input takes its
// number from its own offset. The rows check that this width also counts offsets that no input
// uses, or whose input is not read.
TEST_F(DaeSceneTest, InputsAreReadAtTheirOffsetsAndSets)
{
    const char* vertex = R"(<input semantic="VERTEX" source="#V" offset="0"/>)";
    struct TCase
    {
        const char* what;
        std::string inputs;
        const char* indices;
        // The second vertex's normal (or colour) and texture coordinate, and the vertex count.
        TVec3 normal;
        // Given as stored in a lit mesh, so with v flipped; a document without texture coordinates
        // leaves it at 0, 0.
        TVec2 texcoord;
        int vertices;
    };
    // In the first row the second corner is "1 2": position 1, normal 1, and texture coordinate 2.
    // In the second row the last two corners are identical and weld, leaving 2 vertices. The 9s in
    // the third row lie beyond the four items but sit at an unused offset, so they do no harm. In
    // the fourth, set 1 wins though set 2 is listed first; set 2 would give 0.2, 0.8. Where no
    // normal is read, the vertex gets 0, 0, 1.
    const TCase cases[] = {
        {"normal sharing the vertex offset",
         std::string(vertex) +
             R"(<input semantic="NORMAL" source="#N" offset="0"/><input semantic="TEXCOORD" source="#T" offset="1"/>)",
         "0 0  1 2  2 1",
         {0, 1, 0},
         {0, 0.5f},
         3},
        {"three offsets",
         std::string(vertex) +
             R"(<input semantic="NORMAL" source="#N" offset="1"/><input semantic="TEXCOORD" source="#T" offset="2"/>)",
         "0 0 0  1 3 2  1 3 2",
         {0, 0, -1},
         {0, 0.5f},
         2},
        {"an offset left unused",
         std::string(vertex) + R"(<input semantic="NORMAL" source="#N" offset="2"/>)",
         "0 9 0  1 9 1  2 9 2",
         {0, 1, 0},
         {0, 0},
         3},
        {"sets 1 and 2 without 0: set 1",
         std::string(vertex) +
             R"(<input semantic="TEXCOORD" source="#U" offset="1" set="2"/><input semantic="TEXCOORD" source="#T" offset="1" set="1"/>)",
         "0 0  1 1  2 2",
         {0, 0, 1},
         {0.5f, 1},
         3},
        {"a normal of set 1 is not read but takes its index",
         std::string(vertex) +
             R"(<input semantic="NORMAL" source="#N" offset="1" set="1"/><input semantic="TEXCOORD" source="#T" offset="2"/>)",
         "0 3 0  1 3 1  2 3 2",
         {0, 0, 1},
         {0.5f, 1},
         3},
    };
    for (const TCase& c : cases)
    {
        // The element's distance from the start of the array is its index, giving inputs0, inputs1
        // and so on. Separate names keep a row from meeting a document loaded before it.
        const std::string name = std::string("tests/inputs") + std::to_string(&c - cases) + ".dae";
        std::shared_ptr<TContainerFile> scene = LoadDae(name, OnePrimitive(c.inputs, c.indices, 1));
        ASSERT_EQ(scene->GetState(), TAsset::kLoaded) << c.what;
        ASSERT_EQ(scene->GetMeshes().size(), 1u) << c.what;
        const TMesh& mesh = *scene->GetMeshes()[0];
        ASSERT_NE(mesh.GetNormalVertices(), nullptr) << c.what;
        ASSERT_EQ(mesh.GetVertexCount(), c.vertices) << c.what;
        // The second corner of each row names position 1, so a wrong position here means that the
        // corner width was miscounted.
        EXPECT_EQ(mesh.GetNormalVertices()[1].position, TVec3(1, 0, 0)) << c.what;
        EXPECT_EQ(mesh.GetNormalVertices()[1].normal, c.normal) << c.what;
        EXPECT_EQ(mesh.GetNormalVertices()[1].texcoord, c.texcoord) << c.what;
    }

    // Normals and colours together make a lit mesh; the colours are left out.
    std::shared_ptr<TContainerFile> both = LoadDae(
        "tests/both.dae",
        OnePrimitive(
            std::string(vertex) +
                R"(<input semantic="COLOR" source="#C" offset="0"/><input semantic="NORMAL" source="#N" offset="0"/>)",
            "0 1 2", 1));
    ASSERT_EQ(both->GetMeshes().size(), 1u);
    EXPECT_NE(both->GetMeshes()[0]->GetNormalVertices(), nullptr);
    EXPECT_EQ(both->GetMeshes()[0]->GetColorVertices(), nullptr);
}

// One base document is turned into each kind of primitive by exchanging its element name, count
// and indices, so the rest of the geometry is the same throughout.
TEST_F(DaeSceneTest, StripsFansAndLinesTakeTheirPrimitiveTypes)
{
    const char* vertex = R"(<input semantic="VERTEX" source="#V" offset="0"/>)";
    const std::string base = OnePrimitive(vertex, "0 1 2", 1);
    struct TCase
    {
        const char* element;
        const char* count;
        const char* indices;
        TPrimitiveType type;
        std::vector<uint16_t> expected;
    };
    // Expected indices are those after welding, numbered by first use: the fan's "0 1 3 2" and the
    // line strip's "3 2 1" both come out ascending, with the vertices reordered instead. Two lines
    // need four indices, so the trailing 9 9 is left unread; it would be out of range for four
    // positions.
    const TCase cases[] = {
        {"tristrips", "1", "0 1 2 3", kPrimitiveTriangleStrip, {0, 1, 2, 3}},
        {"trifans", "1", "0 1 3 2", kPrimitiveTriangleFan, {0, 1, 2, 3}},
        {"lines", "2", "0 1 2 3 9 9", kPrimitiveLineList, {0, 1, 2, 3}},
        {"linestrips", "1", "3 2 1", kPrimitiveLineStrip, {0, 1, 2}},
    };
    for (const TCase& c : cases)
    {
        // Opening and closing tags have to change together, or the document would fail as not
        // well-formed before its primitive is looked at.
        std::string document = With(With(base, "<triangles count=\"1\">",
                                         std::string("<") + c.element + " count=\"" + c.count + "\">"),
                                    "</triangles>", std::string("</") + c.element + ">");
        document = With(document, "<p>0 1 2</p>", std::string("<p>") + c.indices + "</p>");
        std::shared_ptr<TContainerFile> scene = LoadDae(std::string("tests/") + c.element + ".dae", document);
        ASSERT_EQ(scene->GetMeshes().size(), 1u) << c.element;
        const auto mesh = std::dynamic_pointer_cast<TMeshImpl>(scene->GetMeshes()[0]);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetPrimitiveType(), c.type) << c.element;
        EXPECT_EQ(IndicesOf(*mesh), c.expected) << c.element;
    }
}

// Indices are 16 bits wide, so 65535 is the highest vertex they can name and 65536 vertices are
// the most a primitive can have. The test loads a document at that limit and one just past it.
TEST_F(DaeSceneTest, APrimitiveOfMoreVerticesThanSixteenBitIndicesReachIsRefused)
{
    // Line lists whose every corner is a position of its own.
    const auto lines = [](int positions, int count)
    {
        // Positions lie along x at 0, 1, 2 and so on, so no two corners can weld and the vertex
        // count equals the index count. The index list holds two numbers per line, so positions
        // must be at least twice count.
        std::string values;
        std::string indices;
        for (int i = 0; i < positions; ++i)
            values += std::to_string(i) + " 0 0 ";
        for (int i = 0; i < 2 * count; ++i)
            indices += std::to_string(i) + " ";
        return DaeFixture::Document(
            R"(<library_geometries><geometry id="Wire"><mesh><source id="P"><float_array id="P-a" count=")" +
            std::to_string(3 * positions) + R"(">)" + values +
            R"(</float_array><technique_common><accessor source="#P-a" count=")" + std::to_string(positions) +
            R"(" stride="3"><param name="X" type="float"/><param name="Y" type="float"/>)" +
            R"(<param name="Z" type="float"/></accessor></technique_common></source>)" +
            R"(<vertices id="V"><input semantic="POSITION" source="#P"/></vertices><lines count=")" +
            std::to_string(count) + R"("><input semantic="VERTEX" source="#V" offset="0"/><p>)" + indices +
            "</p></lines></mesh></geometry></library_geometries>");
    };
    std::shared_ptr<TContainerFile> widest = LoadDae("tests/widest.dae", lines(65536, 32768));
    EXPECT_EQ(widest->GetState(), TAsset::kLoaded);
    ASSERT_EQ(widest->GetMeshes().size(), 1u);
    EXPECT_EQ(widest->GetMeshes()[0]->GetVertexCount(), 65536);
    EXPECT_EQ(widest->GetMeshes()[0]->GetIndices()[65535], 65535);

    // A line adds two vertices, so 65538 is the smallest number above the limit that this document
    // can reach.
    std::shared_ptr<TContainerFile> tooWide = LoadDae("tests/toowide.dae", lines(65538, 32769));
    EXPECT_EQ(tooWide->GetState(), TAsset::kFailed);
    EXPECT_TRUE(tooWide->GetMeshes().empty());
    EXPECT_EQ(
        CountInLog(
            "ERROR: Collada File tests/toowide: geometry Wire: a primitive of more than 65536 vertices"),
        1);
}

// Four variants of one quad are compared vertex by vertex, which works because none of the changes
// affects the order in which vertices are welded.
TEST_F(DaeSceneTest, TheUnitScalesPositionsButNotNormalsOrTextureCoordinatesAndTheAxisIsKept)
{
    std::shared_ptr<TContainerFile> metres = LoadDae("tests/quad.dae", DaeFixture::kTexturedQuad);
    // A unit of 0.01 metres multiplies positions by 0.01, so a corner at -1 ends up at -0.01. The
    // product may be rounded, hence the tolerant comparison for positions and the exact one for
    // what must not be scaled.
    std::shared_ptr<TContainerFile> centimetres =
        LoadDae("tests/small.dae", With(DaeFixture::kTexturedQuad, R"(meter="1")", R"(meter="0.01")"));
    std::shared_ptr<TContainerFile> zUp =
        LoadDae("tests/zup.dae", With(DaeFixture::kTexturedQuad, "Y_UP", "Z_UP"));
    std::shared_ptr<TContainerFile> noAsset =
        LoadDae("tests/noasset.dae",
                With(DaeFixture::kTexturedQuad,
                     R"(<asset><unit name="meter" meter="1"/><up_axis>Y_UP</up_axis></asset>)", ""));
    const TMesh& big = *metres->GetMeshes()[0];
    const TMesh& small = *centimetres->GetMeshes()[0];
    ASSERT_EQ(small.GetVertexCount(), 4);
    for (int i = 0; i < 4; ++i)
    {
        const TNormalVertex& a = big.GetNormalVertices()[i];
        const TNormalVertex& b = small.GetNormalVertices()[i];
        EXPECT_FLOAT_EQ(b.position.x, a.position.x * 0.01f) << i;
        EXPECT_FLOAT_EQ(b.position.y, a.position.y * 0.01f) << i;
        EXPECT_EQ(b.normal, a.normal) << i;
        EXPECT_EQ(b.texcoord, a.texcoord) << i;
        // Z_UP must leave the coordinates as written, so turning the axis is not done by the
        // loader. A document without an asset element is read as if its unit were one metre.
        for (const auto& same : {zUp, noAsset})
        {
            const TNormalVertex& c = same->GetMeshes()[0]->GetNormalVertices()[i];
            EXPECT_EQ(c.position, a.position) << i;
            EXPECT_EQ(c.normal, a.normal) << i;
        }
    }
}

TEST_F(DaeSceneTest, APhongEffectTakesItsColoursItsTextureAndItsSampling)
{
    // Created before the document is loaded, since the image is looked up during the load. The
    // pointer is kept so that the effect can be checked to use this very texture.
    std::shared_ptr<TestSurfaceTexture> hull = Texture("tests/textures/hull.png");
    std::shared_ptr<TContainerFile> scene = LoadDae("tests/quad.dae", DaeFixture::kTexturedQuad);
    ASSERT_EQ(scene->GetModels().size(), 1u);
    const TModel::TModelMeshList& entries = scene->GetModels()[0]->GetMeshList();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].nodeName, str("QuadNode"));
    EXPECT_TRUE(entries[0].flag);
    const std::shared_ptr<T3dEffect> effect = EffectOf(entries[0]);
    ASSERT_NE(effect, nullptr) << "the symbol QuadSymbol is bound to the material Painted";
    EXPECT_EQ(effect->GetTexture(), hull)
        << "the image is looked for in the textures folder beside the scene";
    EXPECT_EQ(effect->GetShadeMode(), kRenderModeGouraud);
    EXPECT_EQ(effect->GetCullMode(), kCullNone);
    EXPECT_EQ(effect->GetFilter(), kFilterPoint);
    EXPECT_EQ(effect->GetAddressU(), kAddressMirror);
    EXPECT_EQ(effect->GetAddressV(), kAddressWrap);
    const TMaterial& material = effect->GetMaterial();
    EXPECT_EQ(material.diffuse, TColor(1, 1, 1, 1));
    EXPECT_EQ(material.emissive, TColor(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(material.ambient, TColor(0.25f, 0.25f, 0.25f, 1));
    EXPECT_EQ(material.specular, TColor(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(material.power, 20.0f);

    // The gem's node binds no material, and its effect leaves out several values. This shows what
    // a lookup and a material fall back to, where the quad showed values given in full.
    std::shared_ptr<TContainerFile> gem = LoadDae("tests/gem.dae", DaeFixture::kColoredMesh);
    const std::shared_ptr<T3dEffect> flat = EffectOf(gem->GetModels()[0]->GetMeshList()[0]);
    ASSERT_NE(flat, nullptr) << "an unbound symbol is looked up as a material id";
    EXPECT_EQ(flat->GetShadeMode(), kRenderModeFlat);
    EXPECT_EQ(flat->GetCullMode(), kCullNone);
    EXPECT_EQ(flat->GetTexture(), nullptr);
    EXPECT_EQ(flat->GetMaterial().diffuse, TColor()) << "no diffuse colour";
    EXPECT_EQ(flat->GetMaterial().power, 0.0f) << "no shininess";
}

// Whatever folder a document gives for an image, only the last part of the path is used, and it is
// looked for in the textures folder next to the document.
TEST_F(DaeSceneTest, ImagesAreFoundByTheirFileNameInTheTexturesFolderOnly)
{
    std::shared_ptr<TestSurfaceTexture> hull = Texture("tests/textures/hull.png");
    // A second texture of the same file name in another folder. If the loader followed the folder
    // given in the document, it could pick this one, and the comparison with hull would fail.
    Texture("tests/maps/hull.png");
    const char* names[] = {R"(..\maps\hull.png)", R"(C:\art\hull.png)", "hull.png", "file:///C:/art/hull.png",
                           "/maps/hull.png"};
    // Shared by both loops, so that names go on from image4 to refused5 and no document name is
    // used twice.
    int scenes = 0;
    for (const char* name : names)
    {
        std::shared_ptr<TContainerFile> scene =
            LoadDae("tests/image" + std::to_string(scenes++) + ".dae",
                    With(DaeFixture::kTexturedQuad, R"(..\maps\hull.png)", name));
        ASSERT_EQ(scene->GetModels().size(), 1u) << name;
        EXPECT_EQ(scene->GetState(), TAsset::kLoaded) << name;
        EXPECT_EQ(EffectOf(scene->GetModels()[0]->GetMeshList()[0])->GetTexture(), hull) << name;
    }
    // After the folders are cut off, these leave "..", a name that still contains a drive colon,
    // and nothing at all. None is usable as a plain file name, so each is an error and fails the
    // document, yet its model and effect are kept, with a null texture.
    for (const char* refused : {"maps/..", "C:hull.png", ""})
    {
        std::shared_ptr<TContainerFile> scene =
            LoadDae("tests/refused" + std::to_string(scenes++) + ".dae",
                    With(DaeFixture::kTexturedQuad, R"(..\maps\hull.png)", refused));
        ASSERT_EQ(scene->GetModels().size(), 1u) << refused;
        EXPECT_EQ(scene->GetState(), TAsset::kFailed) << refused;
        EXPECT_EQ(EffectOf(scene->GetModels()[0]->GetMeshList()[0])->GetTexture(), nullptr) << refused;
    }
    EXPECT_EQ(CountInLog(": image HullImage refused"), 3);

    // The same document in another folder looks in scenes/textures, where there is no hull.png,
    // and does not fall back on the one in tests/textures. A missing image is only logged, in
    // contrast to a refused name.
    std::shared_ptr<TContainerFile> elsewhere = LoadDae("scenes/quad.dae", DaeFixture::kTexturedQuad);
    EXPECT_EQ(elsewhere->GetState(), TAsset::kLoaded) << "a missing image is no failure";
    EXPECT_EQ(EffectOf(elsewhere->GetModels()[0]->GetMeshList()[0])->GetTexture(), nullptr);
    EXPECT_EQ(CountInLog("image HullImage not found as scenes/textures/hull.png"), 1);
}

// Follows the path from a mesh's material symbol through a node's binding to a material and on to
// its effect, for each way in which that path can end.
TEST_F(DaeSceneTest, MaterialsShareTheirEffectAndUnboundOrMissingOnesHaveNone)
{
    // A second node places the gem with Glass bound to a second material of the same effect, a third with
    // a material whose effect is missing, a fourth with a symbol no binding matches.
    const std::string nodes = R"(<node id="GemNode"><instance_geometry url="#Gem"/></node>
      <node id="Twin"><instance_geometry url="#Gem"><bind_material><technique_common>
        <instance_material symbol="Glass" target="#Glass2"/></technique_common></bind_material></instance_geometry></node>
      <node id="Lost"><instance_geometry url="#Gem"><bind_material><technique_common>
        <instance_material symbol="Glass" target="#Lost"/></technique_common></bind_material></instance_geometry></node>
      <node id="Other"><instance_geometry url="#Gem"><bind_material><technique_common>
        <instance_material symbol="Mat0" target="#Glass2"/></technique_common></bind_material></instance_geometry></node>)";
    // The new nodes replace the single one, and the two extra materials go in just before the end
    // of their library, so the gem's geometry and its own material stay untouched.
    const std::string document = With(
        With(DaeFixture::kColoredMesh, R"(<node id="GemNode"><instance_geometry url="#Gem"/></node>)", nodes),
        "</library_materials>",
        R"(<material id="Glass2"><instance_effect url="#GlassFx"/></material>
             <material id="Lost"><instance_effect url="#NoSuchEffect"/></material></library_materials>)");
    std::shared_ptr<TContainerFile> scene = LoadDae("tests/gems.dae", document);
    ASSERT_EQ(scene->GetModels().size(), 1u);
    const TModel::TModelMeshList& entries = scene->GetModels()[0]->GetMeshList();
    // A node whose material leads nowhere still gets its entry, so code that walks the list has to
    // expect a null effect.
    ASSERT_EQ(entries.size(), 4u);
    const char* nodeNames[] = {"GemNode", "Twin", "Lost", "Other"};
    for (size_t i = 0; i < 4; ++i)
    {
        // Four placements of one geometry refer to a single mesh object; only the node name and
        // effect differ between entries.
        EXPECT_EQ(entries[i].mesh, scene->GetMeshes()[0]) << i;
        EXPECT_EQ(entries[i].nodeName, str(nodeNames[i])) << i;
    }
    ASSERT_NE(entries[0].effect, nullptr);
    EXPECT_EQ(entries[1].effect, entries[0].effect) << "two materials of one effect share it";
    EXPECT_EQ(entries[2].effect, nullptr);
    // The binding is for Mat0 while the mesh asks for Glass, so Glass is looked up as a material
    // id, just as for the first node, which has no binding.
    EXPECT_EQ(entries[3].effect, entries[0].effect) << "an unmatched symbol keeps its own name";
    EXPECT_EQ(scene->GetState(), TAsset::kLoaded);
}

TEST_F(DaeSceneTest, LibrariesOfMaterialsAreReadOnlyForAPlacedMesh)
{
    // Without the scene element nothing is placed, although the visual scene itself is still in
    // the document.
    const std::string unplaced =
        With(DaeFixture::kTexturedQuad, R"(<scene><instance_visual_scene url="#QuadScene"/></scene>)", "");
    std::shared_ptr<TContainerFile> scene = LoadDae("tests/unplaced.dae", unplaced);
    EXPECT_EQ(scene->GetState(), TAsset::kLoaded);
    EXPECT_EQ(scene->GetMeshes().size(), 1u) << "the geometry is read";
    EXPECT_TRUE(scene->GetModels().empty()) << "no scene, no model";
    EXPECT_EQ(CountInLog("tests/unplaced: image"), 0) << "the images were never looked for";

    // The counterpart that gives the zero above its meaning: with the mesh placed, the same image
    // is looked for and, as this test creates no texture, reported missing once.
    std::shared_ptr<TContainerFile> placed = LoadDae("tests/placed.dae", DaeFixture::kTexturedQuad);
    EXPECT_EQ(CountInLog("tests/placed: image HullImage not found"), 1);
}

// A mesh's own name may repeat, but a registered name may not. A name already taken gets
// underscores appended until it is free, so Quad is followed by Quad_ and then Quad__.
TEST_F(DaeSceneTest, TwoPrimitivesOfAGeometryAndTwoDocumentsRegisterUnderFreeNames)
{
    // The added triangles belong to the same geometry, so they become a second mesh that is also
    // called Quad.
    const std::string twice = With(DaeFixture::kTexturedQuad, "</triangles>", R"(</triangles>
        <triangles material="Other" count="1">
          <input semantic="VERTEX" source="#Quad-vertices" offset="0"/>
          <p>0 1 2</p>
        </triangles>)");
    std::shared_ptr<TContainerFile> first = LoadDae("tests/first.dae", twice);
    ASSERT_EQ(first->GetMeshes().size(), 2u);
    EXPECT_EQ(first->GetMeshes()[0]->GetName(), str("Quad"));
    EXPECT_EQ(first->GetMeshes()[1]->GetName(), str("Quad")) << "the mesh keeps its own name";
    EXPECT_EQ(FindAsset(str("Quad")), first->GetMeshes()[0]);
    EXPECT_EQ(FindAsset(str("Quad_")), first->GetMeshes()[1]);
    // With two meshes of that name in the container, a lookup by name answers the first; the
    // second is reached through the list or its registered name.
    EXPECT_EQ(first->FindMesh(str("Quad")), first->GetMeshes()[0]);
    EXPECT_EQ(GetAssetManager()->LoadAsset(str("tests/first.dae<Quad>"), false, false),
              first->GetMeshes()[0]);
    // One node placing one geometry gives an entry for each of its primitives, both under the
    // node's name.
    const TModel::TModelMeshList& entries = first->GetModels()[0]->GetMeshList();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].nodeName, str("QuadNode"));
    // An unskinned scene is also a TSkinnedModel, so a null skeleton is what tells it apart.
    EXPECT_EQ(std::dynamic_pointer_cast<TSkinnedModel>(first->GetModels()[0])->GetSkeleton(), nullptr);
    EXPECT_EQ(first->GetModels()[0]->GetName(), str("QuadScene"));

    // The variable first must still hold its container at this point, since its meshes keep Quad
    // and Quad_ occupied.
    std::shared_ptr<TContainerFile> second = LoadDae("tests/second.dae", DaeFixture::kTexturedQuad);
    ASSERT_EQ(second->GetMeshes().size(), 1u);
    EXPECT_EQ(FindAsset(str("Quad__")), second->GetMeshes()[0]) << "while the first document's meshes live";
    // The bare name still leads to the first document's mesh, so the name qualified by the
    // document is the way to reach a particular one.
    EXPECT_EQ(FindAsset(str("tests/second<Quad>")), second->GetMeshes()[0]);
    EXPECT_EQ(FindAsset(str("Quad")), first->GetMeshes()[0]);
}

} // namespace
} // namespace DaeFileTestFile
} // namespace KW50
