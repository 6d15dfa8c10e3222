/*
 * Checks the conversions between protobuf messages and the engine's colours, materials, matrices,
 * vectors and primitive types. Most tests write a value, look at the stored fields and read it
 * back, and several also pin down what an absent field turns into. The tests share no state and
 * need no engine running.
 */
#include "engine/scene/MessageConversions.h"

#include "core/color.pb.h"
#include "core/mat.pb.h"
#include "core/material.pb.h"
#include "core/vec.pb.h"
#include "engine/foundation/TColor32.h"
#include "engine/foundation/TMat4.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TMaterial.h"

#include <gtest/gtest.h>

using namespace KW50;

namespace MessageConversionsTestFile
{
namespace
{

TEST(MessageConversions, ColoursKeepTheirChannels)
{
    KwProtoBuf::Color message;
    // Alpha is the top byte, 0x80 = 128, and red the next, 0xFF = 255. As floats they become 128 /
    // 255 and 1.
    message.set_argb(0x80FF0000u);
    const TColor colour = MessageToColor(message);
    EXPECT_EQ(colour.r, 1.0f);
    EXPECT_EQ(colour.g, 0.0f);
    EXPECT_EQ(colour.b, 0.0f);
    EXPECT_FLOAT_EQ(colour.a, 128.0f / 255.0f);
    EXPECT_EQ(MessageToColor32(message).value, 0x80FF0000u);

    // Writing multiplies by 255 and truncates.
    ColorToMessage(TColor(0.5f, 1.0f, 0.0f, 1.0f), message);
    // Red is 0.5 * 255 = 127.5, which truncates to 127 = 0x7F. Rounding to nearest would give
    // 0x80.
    EXPECT_EQ(message.argb(), 0xFF7FFF00u);
    Color32ToMessage(TColor32(0x01020304u), message);
    EXPECT_EQ(message.argb(), 0x01020304u);
    // An absent colour is transparent black.
    EXPECT_EQ(MessageToColor(KwProtoBuf::Color::default_instance()), TColor());
}

TEST(MessageConversions, MaterialsMapTheirColoursByMeaning)
{
    TMaterial material;
    // Each colour is different, so two swapped fields would show. The emissive one is white with
    // alpha 0, which also shows that alpha is stored as given.
    material.diffuse = TColor(1.0f, 0.0f, 0.0f, 1.0f);
    material.ambient = TColor(0.0f, 1.0f, 0.0f, 1.0f);
    material.specular = TColor(0.0f, 0.0f, 1.0f, 1.0f);
    material.emissive = TColor(1.0f, 1.0f, 1.0f, 0.0f);
    material.power = 12.5f;
    KwProtoBuf::Material message;
    MaterialToMessage(material, message);
    EXPECT_EQ(message.diffuse().argb(), 0xFFFF0000u);
    EXPECT_EQ(message.ambient().argb(), 0xFF00FF00u);
    EXPECT_EQ(message.specular().argb(), 0xFF0000FFu);
    EXPECT_EQ(message.emissive().argb(), 0x00FFFFFFu);
    // The round trip is exact because each channel is 0 or 1, and truncation loses nothing there.
    EXPECT_EQ(MessageToMaterial(message), material);

    message.clear_diffuse();
    EXPECT_EQ(MessageToMaterial(message).diffuse, TColor());
}

TEST(MessageConversions, MatricesGoRowByRow)
{
    // Sixteen different values show the order: the first element of row 2 is the fifth value, 5. A
    // transposed conversion would put 2 there.
    const TMat4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    KwProtoBuf::Mat4 message;
    Mat4ToMessage(m, message);
    EXPECT_EQ(message.row2().x(), 5.0f);
    EXPECT_EQ(message.row4().w(), 16.0f);
    const TMat4 back = MessageToMat4(message);
    for (int r = 0; r < 4; ++r)
    {
        EXPECT_EQ(back.row[r], m.row[r]) << "row " << r;
    }

    // A missing row is zero, and so is every row of an absent matrix: not the identity.
    message.clear_row4();
    EXPECT_EQ(MessageToMat4(message).row[3], TVec4(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(MessageToMat4(message).row[2], m.row[2]);
    EXPECT_EQ(MessageToMat4(KwProtoBuf::Mat4::default_instance()).row[0], TVec4(0.0f, 0.0f, 0.0f, 0.0f));
}

TEST(MessageConversions, VectorsRoundTrip)
{
    KwProtoBuf::Vec2 v2;
    Vec2ToMessage(TVec2(1.5f, -2.0f), v2);
    EXPECT_EQ(MessageToVec2(v2), TVec2(1.5f, -2.0f));
    KwProtoBuf::Vec3 v3;
    Vec3ToMessage(TVec3(1.0f, 2.0f, 3.0f), v3);
    // IsInitialized() is false while a required field is unset, so this checks that the writer set
    // all of those.
    EXPECT_TRUE(v3.IsInitialized());
    EXPECT_EQ(MessageToVec3(v3), TVec3(1.0f, 2.0f, 3.0f));
    KwProtoBuf::Vec4 v4;
    Vec4ToMessage(TVec4(1.0f, 2.0f, 3.0f, 4.0f), v4);
    EXPECT_EQ(MessageToVec4(v4), TVec4(1.0f, 2.0f, 3.0f, 4.0f));
}

TEST(MessageConversions, PrimitiveCodesBothWays)
{
    struct TCase
    {
        int32_t code;
        int32_t primitive;
    };
    const TCase pairs[] = {{1, kPrimitiveTriangleList},  {2, kPrimitiveTriangleFan},
                           {3, kPrimitiveTriangleStrip}, {4, kPrimitiveLineList},
                           {5, kPrimitiveLineStrip},     {6, kPrimitivePointList}};
    for (const TCase& pair : pairs)
    {
        EXPECT_EQ(MessageToPrimitiveType(pair.code), pair.primitive) << pair.code;
        EXPECT_EQ(PrimitiveTypeToMessage(pair.primitive), pair.code) << pair.primitive;
    }
    // The triangle fan is the fallback in both directions.
    EXPECT_EQ(MessageToPrimitiveType(0), kPrimitiveTriangleFan);
    // 0 and 7 lie just outside the codes 1 to 6. Such a code doesn't survive a round trip: 7 reads
    // as a fan, and a fan is written as 2.
    EXPECT_EQ(MessageToPrimitiveType(7), kPrimitiveTriangleFan);
    EXPECT_EQ(PrimitiveTypeToMessage(0), 2);
    EXPECT_EQ(PrimitiveTypeToMessage(9), 2);
}

} // namespace
} // namespace MessageConversionsTestFile
