#include "engine/foundation/TMat3.h"

#include <cmath>

namespace KW50
{

void TMat3::MultiplyLinear(float b00, float b01, float b10, float b11)
{
    for (int i = 0; i < 2; ++i)
    {
        const float a0 = row[i].x;
        const float a1 = row[i].y;
        row[i] = TVec3(a0 * b00 + a1 * b10, a0 * b01 + a1 * b11, 0.0f);
    }
}

void TMat3::Rotate(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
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

} // namespace KW50
