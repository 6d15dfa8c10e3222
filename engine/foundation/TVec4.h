#pragma once

#include "engine/foundation/Rounding.h"
#include "engine/foundation/TVec3.h"

namespace KW50
{

// Four floats: a homogeneous point or a row of a TMat4.
struct TVec4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr TVec4() = default;
    constexpr TVec4(float px, float py, float pz, float pw) : x(px), y(py), z(pz), w(pw) {}
    constexpr TVec4(const TVec3& v, float pw) : x(v.x), y(v.y), z(v.z), w(pw) {}

    constexpr TVec4& operator+=(const TVec4& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        w += v.w;
        return *this;
    }
    constexpr TVec4& operator-=(const TVec4& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        w -= v.w;
        return *this;
    }
    constexpr TVec4& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    constexpr TVec4& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }
    constexpr TVec4 operator-() const { return TVec4(-x, -y, -z, -w); }

    constexpr float LengthSquared() const { return x * x + y * y + z * z + w * w; }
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

constexpr TVec3::TVec3(const TVec4& v) : x(v.x), y(v.y), z(v.z) {}

constexpr TVec4 operator+(TVec4 a, const TVec4& b)
{
    return a += b;
}
constexpr TVec4 operator-(TVec4 a, const TVec4& b)
{
    return a -= b;
}
constexpr TVec4 operator*(TVec4 v, float s)
{
    return v *= s;
}
constexpr TVec4 operator*(float s, TVec4 v)
{
    return v *= s;
}
constexpr TVec4 operator/(TVec4 v, float s)
{
    return v /= s;
}
constexpr bool operator==(const TVec4& a, const TVec4& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator!=(const TVec4& a, const TVec4& b)
{
    return !(a == b);
}
constexpr float Dot(const TVec4& a, const TVec4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// The vector perpendicular to a, b and c, so that Dot(d, Cross(a, b, c)) is the determinant of the
// rows d, a, b, c. Each component is a 3x3 minor: the triple product of three columns of a, b, c.
constexpr TVec4 Cross(const TVec4& a, const TVec4& b, const TVec4& c)
{
    const TVec3 cx(a.x, b.x, c.x);
    const TVec3 cy(a.y, b.y, c.y);
    const TVec3 cz(a.z, b.z, c.z);
    const TVec3 cw(a.w, b.w, c.w);
    return TVec4(Dot(cy, Cross(cz, cw)), -Dot(cx, Cross(cz, cw)), Dot(cx, Cross(cy, cw)),
                 -Dot(cx, Cross(cy, cz)));
}

} // namespace KW50
