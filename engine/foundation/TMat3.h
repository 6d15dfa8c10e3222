#pragma once

#include "engine/foundation/TVec2.h"
#include "engine/foundation/TVec3.h"

namespace KW50
{

// A 2D affine transform for row vectors: a point (x, y) is the row (x, y, 1) times the matrix, so rows 0
// and 1 hold the linear part and row 2 the translation. The third column is not used for points.
struct TMat3
{
    TVec3 row[3] = {TVec3(1.0f, 0.0f, 0.0f), TVec3(0.0f, 1.0f, 0.0f), TVec3(0.0f, 0.0f, 1.0f)};

    constexpr TMat3() = default;
    // Nine elements in row order: m00, m01, m02, m10, ..., m22.
    constexpr TMat3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
                    float m22)
        : row{TVec3(m00, m01, m02), TVec3(m10, m11, m12), TVec3(m20, m21, m22)}
    {
    }
    constexpr TMat3(const TVec3& r0, const TVec3& r1, const TVec3& r2) : row{r0, r1, r2} {}
    constexpr TMat3(const TMat3&) = default;
    constexpr TMat3& operator=(const TMat3&) = default;

    constexpr void SetIdentity() { *this = TMat3(); }

    // Rotate and Scale apply after the current linear part and before the translation, which stays
    // where it is: the object turns or grows about its own origin, not about the screen's.
    // A positive angle (radians) turns the x axis towards the y axis.
    void Rotate(float angle);
    void Scale(float sx, float sy);
    void Scale(float s);

    // The inverse by cofactors: the adjugate divided by the determinant. A determinant of exactly 0 answers
    // false and leaves the adjugate undivided in inverse.
    static bool Invert(const TMat3& m, TMat3& inverse);

private:
    // The linear part becomes the old linear part times the 2x2 operand [[b00, b01], [b10, b11]].
    void MultiplyLinear(float b00, float b01, float b10, float b11);
};

// The product A B: row i of the result is row i of A times B.
TMat3 operator*(const TMat3& a, const TMat3& b);
// The point transform: x' = x m00 + y m10 + m20, y' = x m01 + y m11 + m21.
TVec2 operator*(const TVec2& p, const TMat3& m);

} // namespace KW50
