#pragma once

#include <cstdint>

namespace KwProtoBuf
{
class Vec2;
class Vec3;
class Vec4;
class Mat4;
class Color;
class Material;
} // namespace KwProtoBuf

namespace KW50
{

struct TVec2;
struct TVec3;
struct TVec4;
struct TMat4;
struct TColor;
struct TColor32;
struct TMaterial;

// Conversions between the scene file's messages and the engine's values. Reading takes an absent field
// or sub-message as its default (zeros, transparent black); writing marks every field it fills present.

TVec2 MessageToVec2(const KwProtoBuf::Vec2& message);
TVec3 MessageToVec3(const KwProtoBuf::Vec3& message);
TVec4 MessageToVec4(const KwProtoBuf::Vec4& message);
// Row k of the matrix is row k of the message; an absent row is zero (so an absent matrix is all
// zeros, not the identity).
TMat4 MessageToMat4(const KwProtoBuf::Mat4& message);
TColor32 MessageToColor32(const KwProtoBuf::Color& message);
// Each byte / 255.
TColor MessageToColor(const KwProtoBuf::Color& message);
TMaterial MessageToMaterial(const KwProtoBuf::Material& message);
// A stored primitive code to the renderer's primitive type; an unknown code gives a triangle fan.
int32_t MessageToPrimitiveType(int32_t code);

void Vec2ToMessage(const TVec2& v, KwProtoBuf::Vec2& message);
void Vec3ToMessage(const TVec3& v, KwProtoBuf::Vec3& message);
void Vec4ToMessage(const TVec4& v, KwProtoBuf::Vec4& message);
void Mat4ToMessage(const TMat4& m, KwProtoBuf::Mat4& message);
void Color32ToMessage(const TColor32& color, KwProtoBuf::Color& message);
// Each channel x 255, truncated.
void ColorToMessage(const TColor& color, KwProtoBuf::Color& message);
void MaterialToMessage(const TMaterial& material, KwProtoBuf::Material& message);
// The renderer's primitive type to its stored code; an unknown type gives the triangle fan's code.
int32_t PrimitiveTypeToMessage(int32_t primitive);

} // namespace KW50
