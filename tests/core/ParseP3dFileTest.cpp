/*
 * Feeds the parser byte sequences written by hand in the protobuf wire format, and messages
 * serialized by the generated classes, and checks the result code together with what the message
 * holds afterwards. The Parse helpers pass a buffer on with its size, so zero bytes are ordinary
 * content. A refused table case must leave the message empty, and some tests hand in a message
 * with content to show that a parse replaces it.
 */
#include "core/ParseP3dFile.h"
#include "core/p3dfile.pb.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace KW50;

namespace ParseP3dFileTestFile
{
namespace
{

using TBytes = std::vector<uint8_t>;

TP3dParseResult Parse(const TBytes& bytes, KwProtoBuf::P3dFile& file)
{
    return ParseP3dFile(bytes.data(), bytes.size(), file);
}

TP3dParseResult Parse(const std::string& bytes, KwProtoBuf::P3dFile& file)
{
    return ParseP3dFile(bytes.data(), bytes.size(), file);
}

// A model drawing one mesh whose effect has depth passes in all: the model, the mesh entry and the
// effects each nest one level deeper than the last.
std::string ModelWithEffectChain(int passes)
{
    KwProtoBuf::P3dFile file;
    KwProtoBuf::Model_MeshData& entry = *file.add_models()->add_meshes();
    entry.set_mesh_name("m");
    KwProtoBuf::Effect* effect = entry.mutable_effect();
    // The loop starts at 1 because mutable_effect above already made the first pass: with passes 3
    // it adds two next_pass levels.
    for (int i = 1; i < passes; ++i)
    {
        effect = effect->mutable_next_pass();
    }
    effect->mutable_abstract_effect()->set_depth_test(true);
    return file.SerializeAsString();
}

TEST(ParseP3dFile, AnEmptyFileHoldsNoObjects)
{
    KwProtoBuf::P3dFile file;
    // The camera put in beforehand must be gone afterwards: a null pointer with size 0 is a valid
    // empty file, and parsing it still clears the message.
    file.add_cameras()->set_name("left over");
    EXPECT_EQ(ParseP3dFile(nullptr, 0, file), TP3dParseResult::kOk);
    EXPECT_EQ(file.ByteSizeLong(), 0u);
}

struct TByteCase
{
    const char* what;
    TBytes bytes;
    TP3dParseResult result;
};

void PrintTo(const TByteCase& c, std::ostream* out)
{
    *out << c.what;
}

class ParseP3dBytes : public testing::TestWithParam<TByteCase>
{
};

TEST_P(ParseP3dBytes, ResultMatches)
{
    KwProtoBuf::P3dFile file;
    EXPECT_EQ(Parse(GetParam().bytes, file), GetParam().result) << GetParam().what;
    if (GetParam().result != TP3dParseResult::kOk)
    {
        // Nothing of a refused file is kept.
        EXPECT_EQ(file.ByteSizeLong(), 0u) << GetParam().what;
    }
}

// A tag byte holds the field number times 8 plus the wire type, so 0x2E in the case for wire type
// 6 is field 5 with type 6. A length that claims more than is left is malformed: where the string
// runs past the end, 0x05 announces five bytes and three follow. Required fields are checked at
// depth too, as with the quat inside a channel, while unknown fields and whole unknown groups are
// skipped without an error.
INSTANTIATE_TEST_SUITE_P(
    Files, ParseP3dBytes,
    testing::Values(
        TByteCase{"camera c without transform", {0x12, 0x03, 0x0A, 0x01, 0x63}, TP3dParseResult::kOk},
        TByteCase{
            "camera with a transform but no name", {0x12, 0x02, 0x12, 0x00}, TP3dParseResult::kMissingFields},
        TByteCase{"model without name", {0x2A, 0x00}, TP3dParseResult::kOk},
        TByteCase{"mesh without name", {0x1A, 0x00}, TP3dParseResult::kMissingFields},
        TByteCase{"skin without mesh", {0x22, 0x03, 0x0A, 0x01, 0x73}, TP3dParseResult::kMissingFields},
        TByteCase{"vertex position without z",
                  {0x1A, 0x11, 0x0A, 0x01, 0x6D, 0x12, 0x0C, 0x0A, 0x0A, 0x0D, 0, 0, 0, 0, 0x15, 0, 0, 0, 0},
                  TP3dParseResult::kMissingFields},
        TByteCase{"quat inside an animation channel without w",
                  {0x0A, 0x18, 0x0A, 0x01, 0x61, 0x12, 0x13, 0x12, 0x11, 0x0A, 0x0F, 0x0D, 0,
                   0,    0,    0,    0x15, 0,    0,    0,    0,    0x1D, 0,    0,    0,    0},
                  TP3dParseResult::kMissingFields},
        TByteCase{"only unknown fields",
                  {0x30, 0x05, 0x3A, 0x02, 0x01, 0x02, 0x45, 1, 2, 3, 4},
                  TP3dParseResult::kOk},
        TByteCase{"a group of an unknown field", {0x4B, 0x08, 0x01, 0x4C, 0x2A, 0x00}, TP3dParseResult::kOk},
        TByteCase{"a stray end-group tag", {0x2A, 0x00, 0x0C}, TP3dParseResult::kMalformed},
        TByteCase{"a zero tag before the end", {0x2A, 0x00, 0x00, 0x2A, 0x00}, TP3dParseResult::kMalformed},
        TByteCase{"an incomplete tag after valid fields", {0x2A, 0x00, 0x80}, TP3dParseResult::kMalformed},
        TByteCase{
            "a string running past the end", {0x12, 0x05, 0x0A, 0x01, 0x63}, TP3dParseResult::kMalformed},
        TByteCase{"a truncated float",
                  {0x0A, 0x06, 0x0A, 0x01, 0x61, 0x1D, 0x00, 0x00},
                  TP3dParseResult::kMalformed},
        TByteCase{"wire type 6", {0x2E, 0x00}, TP3dParseResult::kMalformed},
        TByteCase{"wire type 7", {0x2F, 0x00}, TP3dParseResult::kMalformed}));

TEST(ParseP3dFile, SpecifiedFieldsReadAsStored)
{
    KwProtoBuf::P3dFile file;
    ASSERT_EQ(Parse(TBytes{0x12, 0x03, 0x0A, 0x01, 0x63}, file), TP3dParseResult::kOk);
    ASSERT_EQ(file.cameras_size(), 1);
    EXPECT_EQ(file.cameras(0).name(), "c");
    EXPECT_FALSE(file.cameras(0).has_transform());
    // An absent matrix reads as zeros, not as the identity.
    EXPECT_EQ(file.cameras(0).transform().row1().x(), 0.0f);

    ASSERT_EQ(Parse(TBytes{0x1A, 0x08, 0x0A, 0x01, 0x6D, 0x22, 0x03, 0x00, 0x01, 0x02}, file),
              TP3dParseResult::kOk);
    ASSERT_EQ(file.meshes_size(), 1);
    const KwProtoBuf::Mesh& mesh = file.meshes(0);
    EXPECT_EQ(mesh.name(), "m");
    EXPECT_EQ(mesh.vertices_size(), 0);
    // Neither type is stored in these bytes, so both getters return the defaults of the schema.
    EXPECT_EQ(mesh.vertex_type(), KwProtoBuf::POSITION_NORMAL_TEXCOORD);
    EXPECT_EQ(mesh.primitive_type(), KwProtoBuf::TRIANGLE_LIST);
    // One packed field of length 3 holds the indices 0, 1 and 2, each a varint of one byte.
    ASSERT_EQ(mesh.indices_size(), 3);
    EXPECT_EQ(mesh.indices(2), 2u);
}

TEST(ParseP3dFile, EnumerationValuesOutsideTheirRangeAreDropped)
{
    KwProtoBuf::P3dFile file;
    // Mesh m with primitive type 7, then one with vertex type 3.
    ASSERT_EQ(
        Parse(TBytes{0x1A, 0x05, 0x0A, 0x01, 0x6D, 0x28, 0x07, 0x1A, 0x05, 0x0A, 0x01, 0x6E, 0x18, 0x03},
              file),
        TP3dParseResult::kOk);
    ASSERT_EQ(file.meshes_size(), 2);
    // The value 7 does not fail the parse: the field counts as absent and the getter falls back to
    // its default.
    EXPECT_FALSE(file.meshes(0).has_primitive_type());
    EXPECT_EQ(file.meshes(0).primitive_type(), KwProtoBuf::TRIANGLE_LIST);
    // The value 3 is kept and reads back as stored.
    EXPECT_EQ(file.meshes(1).vertex_type(), 3);
}

TEST(ParseP3dFile, BoneParentsAndUnknownFieldsInsideEntries)
{
    KwProtoBuf::P3dFile file;
    KwProtoBuf::Model& model = *file.add_models();
    KwProtoBuf::Skeleton& skeleton = *model.mutable_skeleton();
    skeleton.set_name("s");
    KwProtoBuf::Skeleton_Bone& root = *skeleton.add_bones();
    root.set_name("r");
    root.set_node_name("R");
    // A negative int32 is sign-extended to 64 bits on the wire, and at seven bits a byte this
    // takes ten bytes.
    root.set_parent_index(-1);
    KwProtoBuf::Skeleton_Bone& child = *skeleton.add_bones();
    child.set_name("c");
    child.set_node_name("C");
    std::string bytes = file.SerializeAsString();
    // The root's parent is a ten-byte varint.
    EXPECT_NE(bytes.find(std::string("\x18\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x01", 11)), std::string::npos);

    // A mesh entry with an unknown field number 5 before its name.
    bytes += std::string("\x2A\x07\x12\x05\x28\x01\x0A\x01\x68", 9);
    // Joining encoded messages merges them, and models is a repeated field, so the appended model
    // becomes the second. The count of 2 also shows that the model still in file was dropped
    // first, as there would be 3 otherwise.
    ASSERT_EQ(Parse(bytes, file), TP3dParseResult::kOk);
    ASSERT_EQ(file.models_size(), 2);
    EXPECT_EQ(file.models(0).skeleton().bones(0).parent_index(), -1);
    // The child never set its parent, and an absent index reads as 0, which is the root's
    // position.
    EXPECT_EQ(file.models(0).skeleton().bones(1).parent_index(), 0);
    ASSERT_EQ(file.models(1).meshes_size(), 1);
    EXPECT_EQ(file.models(1).meshes(0).mesh_name(), "h");
}

TEST(ParseP3dFile, NestingIsLimited)
{
    // The file, the model and the mesh entry take three levels; the effects take the rest.
    constexpr int kOuterLevels = 3;
    KwProtoBuf::P3dFile file;
    EXPECT_EQ(Parse(ModelWithEffectChain(kP3dMaxNesting - kOuterLevels), file), TP3dParseResult::kOk);
    // One pass more crosses the limit, so these two checks pin down the last accepted depth.
    EXPECT_EQ(Parse(ModelWithEffectChain(kP3dMaxNesting - kOuterLevels + 1), file),
              TP3dParseResult::kMalformed);
    EXPECT_EQ(Parse(ModelWithEffectChain(1000), file), TP3dParseResult::kMalformed);
}

TEST(ParseP3dFile, OversizedFilesAreRefusedUnread)
{
    // Content does not matter: the size alone refuses the file.
    const std::string bytes(kP3dMaxFileSize + 1, '\0');
    KwProtoBuf::P3dFile file;
    // The buffer is one byte over the limit and all zeros. A zero tag is malformed in the table
    // above, so kTooLarge shows that the size is checked before the content.
    EXPECT_EQ(Parse(bytes, file), TP3dParseResult::kTooLarge);
}

TEST(ParseP3dFile, ResultTexts)
{
    EXPECT_STREQ(GetP3dParseResultText(TP3dParseResult::kOk), "ok");
    EXPECT_STREQ(GetP3dParseResultText(TP3dParseResult::kMissingFields), "missing required fields");
}

} // namespace
} // namespace ParseP3dFileTestFile
