/*
 * Translates vectors, matrices, colours, materials and primitive codes between the scene file's
 * messages and the engine's own types. The functions nest the way the messages do: a material goes
 * through the colour functions, a colour through its packed 32-bit form, a matrix through the Vec4
 * ones. Nothing here keeps state between calls. Reading returns a new value, while writing fills a
 * message the caller owns.
 */
#include "engine/scene/MessageConversions.h"

#include "core/color.pb.h"
#include "core/mat.pb.h"
#include "core/material.pb.h"
#include "core/mesh.pb.h"
#include "core/vec.pb.h"
#include "engine/foundation/TColor32.h"
#include "engine/foundation/TMat4.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TMaterial.h"

namespace KW50
{

namespace
{

// The stored primitive codes and the renderer's types, in both directions.
struct TPrimitivePair
{
    int32_t code;
    int32_t primitive;
};

// Both lookups scan this one table, so the two directions stay in step. Each code and each type
// stands in one row only; a second row with the same code would not be reached when reading. A
// type without a row falls back to the triangle fan both ways.
constexpr TPrimitivePair kPrimitivePairs[] = {
    {KwProtoBuf::TRIANGLE_LIST, kPrimitiveTriangleList},   {KwProtoBuf::TRIANGLE_FAN, kPrimitiveTriangleFan},
    {KwProtoBuf::TRIANGLE_STRIP, kPrimitiveTriangleStrip}, {KwProtoBuf::LINE_LIST, kPrimitiveLineList},
    {KwProtoBuf::LINE_STRIP, kPrimitiveLineStrip},         {KwProtoBuf::POINT_LIST, kPrimitivePointList},
};

} // namespace

TVec2 MessageToVec2(const KwProtoBuf::Vec2& message)
{
    return TVec2(message.x(), message.y());
}

TVec3 MessageToVec3(const KwProtoBuf::Vec3& message)
{
    return TVec3(message.x(), message.y(), message.z());
}

TVec4 MessageToVec4(const KwProtoBuf::Vec4& message)
{
    return TVec4(message.x(), message.y(), message.z(), message.w());
}

TMat4 MessageToMat4(const KwProtoBuf::Mat4& message)
{
    return TMat4(MessageToVec4(message.row1()), MessageToVec4(message.row2()), MessageToVec4(message.row3()),
                 MessageToVec4(message.row4()));
}

TColor32 MessageToColor32(const KwProtoBuf::Color& message)
{
    return TColor32(message.argb());
}

TColor MessageToColor(const KwProtoBuf::Color& message)
{
    return TColor(MessageToColor32(message));
}

TMaterial MessageToMaterial(const KwProtoBuf::Material& message)
{
    TMaterial material;
    // A colour the message lacks still overwrites the member, so it becomes transparent black and
    // does not keep what TMaterial starts with.
    material.diffuse = MessageToColor(message.diffuse());
    material.ambient = MessageToColor(message.ambient());
    material.specular = MessageToColor(message.specular());
    material.emissive = MessageToColor(message.emissive());
    material.power = message.power();
    return material;
}

int32_t MessageToPrimitiveType(int32_t code)
{
    for (const TPrimitivePair& pair : kPrimitivePairs)
    {
        if (pair.code == code)
        {
            return pair.primitive;
        }
    }
    // An unknown code is not kept: read here as a fan, it is saved again as TRIANGLE_FAN.
    return kPrimitiveTriangleFan;
}

void Vec2ToMessage(const TVec2& v, KwProtoBuf::Vec2& message)
{
    message.set_x(v.x);
    message.set_y(v.y);
}

void Vec3ToMessage(const TVec3& v, KwProtoBuf::Vec3& message)
{
    message.set_x(v.x);
    message.set_y(v.y);
    message.set_z(v.z);
}

void Vec4ToMessage(const TVec4& v, KwProtoBuf::Vec4& message)
{
    message.set_x(v.x);
    message.set_y(v.y);
    message.set_z(v.z);
    message.set_w(v.w);
}

void Mat4ToMessage(const TMat4& m, KwProtoBuf::Mat4& message)
{
    // Calling mutable_row1 creates the row even if all its values are zero, so a saved matrix has
    // all four rows present. Rows count from 0 in the engine and from 1 in the message.
    Vec4ToMessage(m.row[0], *message.mutable_row1());
    Vec4ToMessage(m.row[1], *message.mutable_row2());
    Vec4ToMessage(m.row[2], *message.mutable_row3());
    Vec4ToMessage(m.row[3], *message.mutable_row4());
}

void Color32ToMessage(const TColor32& color, KwProtoBuf::Color& message)
{
    message.set_argb(color.value);
}

void ColorToMessage(const TColor& color, KwProtoBuf::Color& message)
{
    // Packing to bytes loses precision: a channel of 0.5 gives 127.5, is stored as 127 and reads
    // back as 127 / 255, about 0.498.
    Color32ToMessage(TColor32(color), message);
}

void MaterialToMessage(const TMaterial& material, KwProtoBuf::Material& message)
{
    ColorToMessage(material.diffuse, *message.mutable_diffuse());
    ColorToMessage(material.emissive, *message.mutable_emissive());
    ColorToMessage(material.ambient, *message.mutable_ambient());
    ColorToMessage(material.specular, *message.mutable_specular());
    message.set_power(material.power);
}

int32_t PrimitiveTypeToMessage(int32_t primitive)
{
    for (const TPrimitivePair& pair : kPrimitivePairs)
    {
        if (pair.primitive == primitive)
        {
            return pair.code;
        }
    }
    return KwProtoBuf::TRIANGLE_FAN;
}

} // namespace KW50
