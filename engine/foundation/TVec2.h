/*
 * Gives 2D vectors their arithmetic. The compound operators change the vector in place; the free
 * operators take the vector they work on by value, apply the compound form to that copy and return
 * it, so the caller's vector stays as it was. Length and Normalize build on LengthSquared.
 */
#pragma once

#include "engine/foundation/Rounding.h"

namespace KW50
{

// Only declared here, because TVec3.h includes this header; code that converts from TVec3 must
// include TVec3.h.
struct TVec3;

// Two floats: a 2D position, offset or size.
struct TVec2
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr TVec2() = default;
    constexpr TVec2(float px, float py) : x(px), y(py) {}
    // Drops z; defined in TVec3.h, where TVec3 is complete.
    explicit constexpr TVec2(const TVec3& v);

    constexpr TVec2& operator+=(const TVec2& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    constexpr TVec2& operator-=(const TVec2& v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    constexpr TVec2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr TVec2& operator/=(float s)
    {
        // Has no test for zero; Normalize makes its own before dividing.
        x /= s;
        y /= s;
        return *this;
    }
    constexpr TVec2 operator-() const { return TVec2(-x, -y); }

    constexpr float LengthSquared() const { return x * x + y * y; }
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

constexpr TVec2 operator+(TVec2 a, const TVec2& b)
{
    return a += b;
}
constexpr TVec2 operator-(TVec2 a, const TVec2& b)
{
    return a -= b;
}
constexpr TVec2 operator*(TVec2 v, float s)
{
    return v *= s;
}
constexpr TVec2 operator*(float s, TVec2 v)
{
    return v *= s;
}
constexpr TVec2 operator/(TVec2 v, float s)
{
    return v /= s;
}
constexpr bool operator==(const TVec2& a, const TVec2& b)
{
    // Exact comparison without tolerance: a NaN component makes a vector unequal even to itself.
    return a.x == b.x && a.y == b.y;
}
constexpr bool operator!=(const TVec2& a, const TVec2& b)
{
    return !(a == b);
}
constexpr float Dot(const TVec2& a, const TVec2& b)
{
    return a.x * b.x + a.y * b.y;
}

} // namespace KW50
