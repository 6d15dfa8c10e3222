#pragma once

#include "engine/foundation/TVec3.h"
#include "engine/foundation/TVec4.h"

namespace KW50
{

// A 4x4 transform for row vectors: a point (x, y, z) is the row (x, y, z, 1) times the matrix, with the
// translation in row 3. Used for projections and 3D transforms; no division by w is made.
struct TMat4
{
    TVec4 row[4] = {TVec4(1.0f, 0.0f, 0.0f, 0.0f), TVec4(0.0f, 1.0f, 0.0f, 0.0f),
                    TVec4(0.0f, 0.0f, 1.0f, 0.0f), TVec4(0.0f, 0.0f, 0.0f, 1.0f)};

    constexpr TMat4() = default;
    // Sixteen elements in row order: m00, m01, m02, m03, m10, ..., m33.
    constexpr TMat4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                    float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
        : row{TVec4(m00, m01, m02, m03), TVec4(m10, m11, m12, m13), TVec4(m20, m21, m22, m23),
              TVec4(m30, m31, m32, m33)}
    {
    }
    constexpr TMat4(const TVec4& r0, const TVec4& r1, const TVec4& r2, const TVec4& r3) : row{r0, r1, r2, r3}
    {
    }
    constexpr TMat4(const TMat4&) = default;
    constexpr TMat4& operator=(const TMat4&) = default;

    constexpr void SetIdentity() { *this = TMat4(); }

    // Maps x from left..right and y from bottom..top to -1..1, and z from near..far to 0..1.
    void SetOrtho(float left, float right, float bottom, float top, float nearZ, float farZ);
    // Result may be this matrix itself.
    void Transposed(TMat4& result) const;
    float Determinant() const;
    // The identity when the matrix is singular (determinant exactly 0). Result may be this matrix itself.
    void Inverse(TMat4& result) const;
    // Moves the translation row by v.
    void Translate(const TVec3& v);
    // This matrix times diag(sx, sy, sz, 1): scales columns 0 to 2, the translation row included.
    void Scale(float sx, float sy, float sz);
};

// The product A B: row i of the result is row i of A times B.
TMat4 operator*(const TMat4& a, const TMat4& b);
// Component j is the sum over k of v_k m_kj.
TVec4 operator*(const TVec4& v, const TMat4& m);
// The point transform: the row (x, y, z, 1) times the matrix, w dropped.
TVec3 operator*(const TVec3& p, const TMat4& m);
// Divides all sixteen elements.
TMat4 operator/(const TMat4& m, float s);

// The column-vector form of the model code: m is three rows of four floats and component i is
// m_i0 v.x + m_i1 v.y + m_i2 v.z + m_i3.
TVec3 TransformPoint3x4(const float* m, const TVec3& v);

} // namespace KW50
