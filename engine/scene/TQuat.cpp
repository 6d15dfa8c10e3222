/*
 * Converts between quaternions and rotation matrices and supplies the arithmetic for interpolating
 * and blending poses. The functions keep no state. TSkeletalAnimation interpolates neighbouring
 * keys with QuatSlerp; TSkeleton then sums the results of several animations with QuatAlignedTo,
 * QuatScale and QuatAdd. Scaled and added quaternions are not unit length, so the caller must
 * normalise the finished sum before using it as a rotation.
 */
#include "engine/scene/TQuat.h"

#include "engine/foundation/TMat4.h"

#include <algorithm>
#include <cmath>

namespace KW50
{

namespace
{

// A matrix whose determinant is further than this from 1 is not a pure rotation.
constexpr float kRotationDeterminantTolerance = 0.01f;
// Cosines from this on take the linear branch of the slerp (sin θ would be too small to divide by).
constexpr float kSlerpLinearCosine = 0.99f;

} // namespace

// q must be of unit length, as nothing is normalised here. A quarter turn about z, q = (0, 0,
// 0.707, 0.707), gives the first row (0, 1, 0, 0), so the x axis turns into the y axis.
void QuatToMatrix(const TQuat& q, TMat4& out)
{
    const float x = q.x;
    const float y = q.y;
    const float z = q.z;
    const float w = q.w;
    out = TMat4(1.0f - 2.0f * y * y - 2.0f * z * z, 2.0f * x * y + 2.0f * w * z, 2.0f * x * z - 2.0f * w * y,
                0.0f, 2.0f * x * y - 2.0f * w * z, 1.0f - 2.0f * x * x - 2.0f * z * z,
                2.0f * y * z + 2.0f * w * x, 0.0f, 2.0f * x * z + 2.0f * w * y, 2.0f * y * z - 2.0f * w * x,
                1.0f - 2.0f * x * x - 2.0f * y * y, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}

void QuatFromMatrix(TQuat& out, const TMat4& m)
{
    TMat4 c = m;
    // With these three cleared, translation cannot affect the 4x4 determinant: it is the 3x3
    // block's determinant times row[3].w, which must therefore be 1.
    c.row[0].w = 0.0f;
    c.row[1].w = 0.0f;
    c.row[2].w = 0.0f;
    if (std::fabs(c.Determinant() - 1.0f) > kRotationDeterminantTolerance)
    {
        // Row 0 keeps its direction, row 2 becomes perpendicular to rows 0 and 1, and row 1 is
        // rebuilt from those two. The block's own row 2 is not used, so a mirrored one is
        // replaced. Rows 0 and 1 must not be parallel or zero.
        TVec3 r0(c.row[0]);
        const TVec3 r1(c.row[1]);
        r0.Normalize();
        TVec3 r2 = Cross(r0, r1);
        r2.Normalize();
        const TVec3 r1New = Cross(r2, r0);
        c.row[0] = TVec4(r0.x, r0.y, r0.z, 0.0f);
        c.row[1] = TVec4(r1New.x, r1New.y, r1New.z, 0.0f);
        c.row[2] = TVec4(r2.x, r2.y, r2.z, 0.0f);
    }
    const float m00 = c.row[0].x;
    const float m01 = c.row[0].y;
    const float m02 = c.row[0].z;
    const float m10 = c.row[1].x;
    const float m11 = c.row[1].y;
    const float m12 = c.row[1].z;
    const float m20 = c.row[2].x;
    const float m21 = c.row[2].y;
    const float m22 = c.row[2].z;
    const float trace = m00 + m11 + m22;
    // Each branch solves first for a component that is not near zero; s is four times that
    // component and divides the others. A half turn about x has the diagonal (1, -1, -1) and trace
    // -1, so the next branch gets s = 4 and x = 1.
    if (trace > 0.0f)
    {
        const float s = 2.0f * std::sqrt(trace + 1.0f);
        out = TQuat((m12 - m21) / s, (m20 - m02) / s, (m01 - m10) / s, s / 4.0f);
    }
    else if (m00 > m11 && m00 > m22)
    {
        const float s = 2.0f * std::sqrt(1.0f + m00 - m11 - m22);
        out = TQuat(s / 4.0f, (m10 + m01) / s, (m20 + m02) / s, (m12 - m21) / s);
    }
    else if (m11 > m22)
    {
        const float s = 2.0f * std::sqrt(1.0f + m11 - m00 - m22);
        out = TQuat((m10 + m01) / s, s / 4.0f, (m21 + m12) / s, (m20 - m02) / s);
    }
    else
    {
        const float s = 2.0f * std::sqrt(1.0f + m22 - m00 - m11);
        out = TQuat((m20 + m02) / s, (m21 + m12) / s, s / 4.0f, (m01 - m10) / s);
    }
}

void QuatSlerp(TQuat& out, const TQuat& q0, const TQuat& q1, float t)
{
    // Both inputs are copied before out is written, so out may be the same object as q0 or q1.
    const TVec4 a = q0.AsVec4();
    const TVec4 b = q1.AsVec4();
    // Rounding can push the dot product of two unit quaternions slightly past 1, outside the range
    // of acos.
    const float cosine = std::clamp(Dot(a, b), -1.0f, 1.0f);
    const float sign = cosine < 0.0f ? -1.0f : 1.0f;
    const float absCosine = std::fabs(cosine);
    if (absCosine < kSlerpLinearCosine)
    {
        const float theta = std::acos(absCosine);
        const float sinTheta = std::sin(theta);
        const float w0 = std::sin((1.0f - t) * theta) / sinTheta;
        const float w1 = sign * std::sin(t * theta) / sinTheta;
        out = TQuat(a * w0 + b * w1);
        return;
    }
    TVec4 blend = a * (1.0f - t) + b * (sign * t);
    blend.Normalize();
    out = TQuat(blend);
}

void QuatScale(TQuat& out, float s, const TQuat& q)
{
    out = TQuat(q.x * s, q.y * s, q.z * s, q.w * s);
}

void QuatAdd(TQuat& q, const TQuat& r)
{
    q.x += r.x;
    q.y += r.y;
    q.z += r.z;
    q.w += r.w;
}

TQuat QuatAlignedTo(const TQuat& q, const TQuat& reference)
{
    if (Dot(q.AsVec4(), reference.AsVec4()) < 0.0f)
    {
        return TQuat(-q.x, -q.y, -q.z, -q.w);
    }
    return q;
}

} // namespace KW50
