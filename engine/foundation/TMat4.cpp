#include "engine/foundation/TMat4.h"

namespace KW50
{

namespace
{

constexpr int kMat4Rows = 4;
constexpr int kRowStride3x4 = 4;

} // namespace

void TMat4::SetOrtho(float left, float right, float bottom, float top, float nearZ, float farZ)
{
    row[0] = TVec4(2.0f / (right - left), 0.0f, 0.0f, 0.0f);
    row[1] = TVec4(0.0f, 2.0f / (top - bottom), 0.0f, 0.0f);
    row[2] = TVec4(0.0f, 0.0f, 1.0f / (farZ - nearZ), 0.0f);
    row[3] =
        TVec4((left + right) / (left - right), (top + bottom) / (bottom - top), nearZ / (nearZ - farZ), 1.0f);
}

void TMat4::Transposed(TMat4& result) const
{
    // Every element is read into the temporary before result is written, so result may alias this.
    result = TMat4(row[0].x, row[1].x, row[2].x, row[3].x, row[0].y, row[1].y, row[2].y, row[3].y, row[0].z,
                   row[1].z, row[2].z, row[3].z, row[0].w, row[1].w, row[2].w, row[3].w);
}

float TMat4::Determinant() const
{
    return Dot(row[0], Cross(row[1], row[2], row[3]));
}

void TMat4::Inverse(TMat4& result) const
{
    // Cofactor row j is perpendicular to every row but row j, and its dot product with row j is the
    // determinant; the signs undo the reordering of the rows. Transposed, these rows form the adjugate.
    const TMat4 cofactors(Cross(row[1], row[2], row[3]), -Cross(row[0], row[2], row[3]),
                          Cross(row[0], row[1], row[3]), -Cross(row[0], row[1], row[2]));
    const float determinant = Dot(row[0], cofactors.row[0]);
    if (determinant == 0.0f)
    {
        result.SetIdentity();
        return;
    }
    TMat4 adjugate;
    cofactors.Transposed(adjugate);
    result = adjugate / determinant;
}

void TMat4::Translate(const TVec3& v)
{
    row[3] += TVec4(v, 0.0f);
}

void TMat4::Scale(float sx, float sy, float sz)
{
    for (TVec4& r : row)
    {
        r.x *= sx;
        r.y *= sy;
        r.z *= sz;
    }
}

TMat4 operator*(const TMat4& a, const TMat4& b)
{
    TMat4 result;
    for (int i = 0; i < kMat4Rows; ++i)
    {
        result.row[i] = a.row[i] * b;
    }
    return result;
}

TVec4 operator*(const TVec4& v, const TMat4& m)
{
    return v.x * m.row[0] + v.y * m.row[1] + v.z * m.row[2] + v.w * m.row[3];
}

TVec3 operator*(const TVec3& p, const TMat4& m)
{
    return TVec3(TVec4(p, 1.0f) * m);
}

TMat4 operator/(const TMat4& m, float s)
{
    return TMat4(m.row[0] / s, m.row[1] / s, m.row[2] / s, m.row[3] / s);
}

TVec3 TransformPoint3x4(const float* m, const TVec3& v)
{
    const float* r0 = m;
    const float* r1 = m + kRowStride3x4;
    const float* r2 = m + 2 * kRowStride3x4;
    return TVec3(r0[0] * v.x + r0[1] * v.y + r0[2] * v.z + r0[3],
                 r1[0] * v.x + r1[1] * v.y + r1[2] * v.z + r1[3],
                 r2[0] * v.x + r2[1] * v.y + r2[2] * v.z + r2[3]);
}

} // namespace KW50
