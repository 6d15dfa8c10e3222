/*
 * Extends the arithmetic to three components and adds the cross product. As in TVec2, the free
 * operators work on a by-value copy through the compound ones. The header also completes the
 * conversion to TVec2, which needs the full TVec3, and leaves its own conversion from TVec4 to
 * TVec4.h in the same way, so the vector headers include one another in one direction only.
 */
#pragma once

#include "engine/foundation/Rounding.h"
#include "engine/foundation/TVec2.h"

namespace KW50
{

struct TVec4;

// Three floats: a 3D position or direction, or a row of a TMat3.
struct TVec3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr TVec3() = default;
    constexpr TVec3(float px, float py, float pz) : x(px), y(py), z(pz) {}
    constexpr TVec3(const TVec2& v, float pz) : x(v.x), y(v.y), z(pz) {}
    // Drops w; defined in TVec4.h, where TVec4 is complete.
    explicit constexpr TVec3(const TVec4& v);

    constexpr TVec3& operator+=(const TVec3& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    constexpr TVec3& operator-=(const TVec3& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    constexpr TVec3& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr TVec3& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    constexpr TVec3 operator-() const { return TVec3(-x, -y, -z); }

    constexpr float LengthSquared() const { return x * x + y * y + z * z; }
    float Length() const { return FloatLibCall(LengthSquared()); }
    // Leaves a zero vector unchanged instead of filling it with NaN.
    void Normalize()
    {
        const float length = Length();
        if (length != 0.0f)
        {
            *this /= length;
        }
    }
};

// Placed after TVec3 because it reads the members of v. It is declared explicit, so dropping z has
// to be written out by the caller.
constexpr TVec2::TVec2(const TVec3& v) : x(v.x), y(v.y) {}

constexpr TVec3 operator+(TVec3 a, const TVec3& b)
{
    return a += b;
}
constexpr TVec3 operator-(TVec3 a, const TVec3& b)
{
    return a -= b;
}
constexpr TVec3 operator*(TVec3 v, float s)
{
    return v *= s;
}
constexpr TVec3 operator*(float s, TVec3 v)
{
    return v *= s;
}
constexpr TVec3 operator/(TVec3 v, float s)
{
    return v /= s;
}
constexpr bool operator==(const TVec3& a, const TVec3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
constexpr bool operator!=(const TVec3& a, const TVec3& b)
{
    return !(a == b);
}
constexpr float Dot(const TVec3& a, const TVec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr TVec3 Cross(const TVec3& a, const TVec3& b)
{
    // Perpendicular to both operands, and swapping them flips the sign: (1, 0, 0) with (0, 1, 0)
    // gives (0, 0, 1).
    return TVec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

} // namespace KW50
