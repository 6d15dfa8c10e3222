/*
 * Builds, combines, applies and inverts 2D transforms for row vectors. Rotate and Scale both go
 * through MultiplyLinear, which leaves the translation row alone. Because points multiply from the
 * left, A * B applies A first, then B.
 */
#include "engine/foundation/TMat3.h"

#include <cmath>

namespace KW50
{

void TMat3::MultiplyLinear(float b00, float b01, float b10, float b11)
{
    for (int i = 0; i < 2; ++i)
    {
        // Both old elements are copied first, since the assignment below overwrites the row they
        // come from.
        const float a0 = row[i].x;
        const float a1 = row[i].y;
        row[i] = TVec3(a0 * b00 + a1 * b10, a0 * b01 + a1 * b11, 0.0f);
    }
}

void TMat3::Rotate(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // A quarter turn of the identity makes row 0 (0, 1), so x points along y.
    MultiplyLinear(c, s, -s, c);
}

void TMat3::Scale(float sx, float sy)
{
    MultiplyLinear(sx, 0.0f, 0.0f, sy);
}

void TMat3::Scale(float s)
{
    Scale(s, s);
}

TMat3 operator*(const TMat3& a, const TMat3& b)
{
    TMat3 result;
    for (int i = 0; i < 3; ++i)
    {
        const TVec3& r = a.row[i];
        result.row[i] = r.x * b.row[0] + r.y * b.row[1] + r.z * b.row[2];
    }
    return result;
}

TVec2 operator*(const TVec2& p, const TMat3& m)
{
    return TVec2(p.x * m.row[0].x + p.y * m.row[1].x + m.row[2].x,
                 p.x * m.row[0].y + p.y * m.row[1].y + m.row[2].y);
}

bool TMat3::Invert(const TMat3& m, TMat3& inverse)
{
    const TVec3& a = m.row[0];
    const TVec3& b = m.row[1];
    const TVec3& c = m.row[2];
    // Cofactor cij of element mij; the adjugate holds cij at (j, i).
    const float c00 = b.y * c.z - b.z * c.y;
    const float c01 = b.z * c.x - b.x * c.z;
    const float c02 = b.x * c.y - b.y * c.x;
    const float c10 = a.z * c.y - a.y * c.z;
    const float c11 = a.x * c.z - a.z * c.x;
    const float c12 = a.y * c.x - a.x * c.y;
    const float c20 = a.y * b.z - a.z * b.y;
    const float c21 = a.z * b.x - a.x * b.z;
    const float c22 = a.x * b.y - a.y * b.x;
    // The inverse must not be m itself: the determinant below still reads m's first row after this
    // write.
    inverse = TMat3(c00, c10, c20, c01, c11, c21, c02, c12, c22);
    // For a scale by (2, 4), c00 is 4 and the determinant 8, so the first element becomes 4 / 8 =
    // 0.5.
    const float determinant = a.x * c00 + a.y * c01 + a.z * c02;
    if (determinant == 0.0f)
        return false;
    const float reciprocal = 1.0f / determinant;
    for (TVec3& r : inverse.row)
        r = TVec3(r.x * reciprocal, r.y * reciprocal, r.z * reciprocal);
    return true;
}

} // namespace KW50
