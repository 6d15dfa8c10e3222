/*
 * Pins down the arithmetic of the vector, matrix, rectangle, colour and rounding code with small
 * inputs whose results can be worked out by hand. Points are row vectors multiplied from the left,
 * so in a product the left matrix acts first and the translation sits in the last row;
 * TransformPoint3x4 is the exception. Results that floats hold exactly are compared with
 * EXPECT_EQ, while those that pick up rounding go through the Expect...Near helpers. The tests
 * share only constants and can run in any order.
 */
#include "engine/foundation/Rounding.h"
#include "engine/foundation/TColor.h"
#include "engine/foundation/TColor32.h"
#include "engine/foundation/TMat3.h"
#include "engine/foundation/TMat4.h"
#include "engine/foundation/TPoint.h"
#include "engine/foundation/TRect.h"
#include "engine/foundation/TVec2.h"
#include "engine/foundation/TVec3.h"
#include "engine/foundation/TVec4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace KW50;

namespace MathsTestFile
{
namespace
{

// This is an absolute tolerance, so it suits values around 1; at magnitudes in the hundreds a
// float's own spacing is already larger than this.
constexpr float kMathsTolerance = 1e-5f;

void ExpectVec2Near(const TVec2& expected, const TVec2& actual)
{
    EXPECT_NEAR(expected.x, actual.x, kMathsTolerance);
    EXPECT_NEAR(expected.y, actual.y, kMathsTolerance);
}

void ExpectVec3Near(const TVec3& expected, const TVec3& actual)
{
    EXPECT_NEAR(expected.x, actual.x, kMathsTolerance);
    EXPECT_NEAR(expected.y, actual.y, kMathsTolerance);
    EXPECT_NEAR(expected.z, actual.z, kMathsTolerance);
}

void ExpectMat4Near(const TMat4& expected, const TMat4& actual)
{
    for (int i = 0; i < 4; ++i)
    {
        // The trace adds the row index to a failure message, which would otherwise name only the
        // component.
        SCOPED_TRACE(i);
        EXPECT_NEAR(expected.row[i].x, actual.row[i].x, kMathsTolerance);
        EXPECT_NEAR(expected.row[i].y, actual.row[i].y, kMathsTolerance);
        EXPECT_NEAR(expected.row[i].z, actual.row[i].z, kMathsTolerance);
        EXPECT_NEAR(expected.row[i].w, actual.row[i].w, kMathsTolerance);
    }
}

// An invertible matrix (determinant 25) with a non-trivial linear part and a translation.
const TMat4 kGeneralMat4(2, 1, 0, 0, 0, 3, 1, 0, 1, 0, 4, 0, 5, -2, 7, 1);

} // namespace

TEST(PointAndRect, PointEqualityComparesBothCoordinates)
{
    EXPECT_EQ(TPoint(1, 2), TPoint(1, 2));
    EXPECT_NE(TPoint(1, 2), TPoint(2, 2));
    EXPECT_NE(TPoint(1, 2), TPoint(1, 3));
}

TEST(PointAndRect, RectIsHalfOpen)
{
    // The left and top edges belong to the rectangle, the right and bottom ones do not: 9 is
    // inside and 10 is outside. Rectangles that share an edge therefore never both claim a point
    // on it.
    const TRect rect(0, 0, 10, 10);
    const struct
    {
        TPoint point;
        bool inside;
    } cases[] = {
        {{0, 0}, true},   {{9, 9}, true},   {{10, 5}, false},  {{5, 10}, false},
        {{-1, 5}, false}, {{5, -1}, false}, {{10, 10}, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.inside, rect.Contains(c.point)) << c.point.x << "," << c.point.y;
    }
    EXPECT_FALSE(TRect(3, 3, 3, 3).Contains(TPoint(3, 3))) << "an empty rectangle contains nothing";
}

TEST(Vectors, ArithmeticAndComparison)
{
    // The running value goes (1, 2, 3), (2, 3, 4), (2, 3, 2), then (4, 6, 4) after the doubling
    // and (1, 1.5, 1) after the division by 4. These are exact binary fractions, so plain equality
    // is enough.
    TVec3 v(1, 2, 3);
    v += TVec3(1, 1, 1);
    v -= TVec3(0, 0, 2);
    EXPECT_EQ(TVec3(2, 3, 2), v);
    v *= 2;
    v /= 4;
    EXPECT_EQ(TVec3(1, 1.5f, 1), v);
    EXPECT_EQ(TVec3(-1, -1.5f, -1), -v);
    EXPECT_EQ(TVec3(2, 3, 2), v * 2);
    EXPECT_EQ(TVec3(2, 3, 2), 2 * v);
    EXPECT_EQ(TVec3(0.5f, 0.75f, 0.5f), v / 2);
    EXPECT_EQ(TVec3(3, 3.5f, 4), v + TVec3(2, 2, 3));
    EXPECT_EQ(TVec3(0, 0, 0), v - v);
    // A difference of 0.0001 must count as unequal, so comparison cannot be given a tolerance that
    // wide.
    EXPECT_NE(TVec3(1, 1.5f, 1), TVec3(1, 1.5f, 1.0001f));

    EXPECT_EQ(TVec2(3, -4), TVec2(1, -2) + TVec2(2, -2));
    EXPECT_EQ(TVec2(-1, 2), -TVec2(1, -2));
    EXPECT_EQ(TVec4(2, 4, 6, 8), 2 * TVec4(1, 2, 3, 4));
    EXPECT_EQ(TVec4(1, 2, 3, 4) - TVec4(1, 1, 1, 1), TVec4(0, 1, 2, 3));
    EXPECT_NE(TVec4(1, 2, 3, 4), TVec4(1, 2, 3, 5));

    TVec2 self(4, 5);
    // Self-assignment has to leave both components as they were.
    self = self;
    EXPECT_EQ(TVec2(4, 5), self);
}

TEST(Vectors, ConversionsKeepOrDropTrailingComponents)
{
    EXPECT_EQ(TVec2(1, 2), TVec2(TVec3(1, 2, 3)));
    EXPECT_EQ(TVec3(1, 2, 9), TVec3(TVec2(1, 2), 9));
    EXPECT_EQ(TVec4(1, 2, 3, 9), TVec4(TVec3(1, 2, 3), 9));
    EXPECT_EQ(TVec3(1, 2, 3), TVec3(TVec4(1, 2, 3, 4)));
    EXPECT_EQ(TVec2(0, 0), TVec2());
    EXPECT_EQ(TVec4(0, 0, 0, 0), TVec4());
}

TEST(Vectors, DotCrossAndLength)
{
    EXPECT_EQ(11.0f, Dot(TVec2(1, 2), TVec2(3, 4)));
    EXPECT_EQ(32.0f, Dot(TVec3(1, 2, 3), TVec3(4, 5, 6)));
    EXPECT_EQ(70.0f, Dot(TVec4(1, 2, 3, 4), TVec4(5, 6, 7, 8)));
    EXPECT_EQ(TVec3(0, 0, 1), Cross(TVec3(1, 0, 0), TVec3(0, 1, 0)));
    // By components: 2 * 6 - 3 * 5 = -3, 3 * 4 - 1 * 6 = 6 and 1 * 5 - 2 * 4 = -3. Swapping the
    // operands would flip the signs.
    EXPECT_EQ(TVec3(-3, 6, -3), Cross(TVec3(1, 2, 3), TVec3(4, 5, 6)));
    EXPECT_EQ(25.0f, TVec2(3, 4).LengthSquared());
    EXPECT_EQ(5.0f, TVec2(3, 4).Length());
    EXPECT_EQ(5.0f, TVec3(3, 0, 4).Length());
    EXPECT_EQ(2.0f, TVec4(1, 1, 1, 1).Length());
}

TEST(Vectors, FourComponentCrossIsPerpendicularToItsOperands)
{
    const TVec4 a(1, 2, 0, 3);
    const TVec4 b(0, 1, 4, -1);
    const TVec4 c(2, 0, 1, 1);
    const TVec4 n = Cross(a, b, c);
    // A zero result would pass the three dot product checks below, so it is ruled out first.
    EXPECT_NE(TVec4(), n);
    EXPECT_FLOAT_EQ(0.0f, Dot(n, a));
    EXPECT_FLOAT_EQ(0.0f, Dot(n, b));
    EXPECT_FLOAT_EQ(0.0f, Dot(n, c));
    // The unit axes: the cross of y, z, w is +x, so that Dot(x, Cross(y, z, w)) = det(I) = 1.
    EXPECT_EQ(TVec4(1, 0, 0, 0), Cross(TVec4(0, 1, 0, 0), TVec4(0, 0, 1, 0), TVec4(0, 0, 0, 1)));
}

TEST(Vectors, NormalizeLeavesZeroUnchanged)
{
    // The default constructor gives zeros, and dividing by a length of 0 would turn them into NaN.
    // Normalize must therefore notice the zero length and leave the vector alone.
    TVec3 zero3;
    zero3.Normalize();
    EXPECT_EQ(TVec3(0, 0, 0), zero3);
    TVec2 zero2;
    zero2.Normalize();
    EXPECT_EQ(TVec2(0, 0), zero2);
    TVec4 zero4;
    zero4.Normalize();
    EXPECT_EQ(TVec4(0, 0, 0, 0), zero4);

    TVec3 v(3, 0, 4);
    v.Normalize();
    EXPECT_EQ(TVec3(0.6f, 0, 0.8f), v);
    TVec2 w(0, -2);
    w.Normalize();
    EXPECT_EQ(TVec2(0, -1), w);
    TVec4 q(2, 2, 2, 2);
    q.Normalize();
    EXPECT_EQ(TVec4(0.5f, 0.5f, 0.5f, 0.5f), q);
}

TEST(Mat3, DefaultsToIdentityAndTakesElementsInRowOrder)
{
    // A default TMat3 is the identity, unlike a default vector, which is zero. Other tests rely on
    // this when they call Scale or Rotate on a fresh matrix.
    const TMat3 identity;
    EXPECT_EQ(TVec2(3, -4), TVec2(3, -4) * identity);

    const TMat3 m(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(TVec3(1, 2, 3), m.row[0]);
    EXPECT_EQ(TVec3(7, 8, 9), m.row[2]);
    // x' = x m00 + y m10 + m20, y' = x m01 + y m11 + m21.
    EXPECT_EQ(TVec2(1 * 1 + 2 * 4 + 7, 1 * 2 + 2 * 5 + 8), TVec2(1, 2) * m);

    // Starting from a matrix without a single zero shows that SetIdentity writes each element
    // rather than just the diagonal.
    TMat3 reset = m;
    reset.SetIdentity();
    EXPECT_EQ(TVec3(1, 0, 0), reset.row[0]);
    EXPECT_EQ(TVec3(0, 1, 0), reset.row[1]);
    EXPECT_EQ(TVec3(0, 0, 1), reset.row[2]);
}

TEST(Mat3, ProductAppliesLeftOperandFirst)
{
    const TMat3 translate(TVec3(1, 0, 0), TVec3(0, 1, 0), TVec3(10, 20, 1));
    TMat3 scale;
    scale.Scale(2);
    const TVec2 p(1, 1);
    // Translating first gives (11, 21), then doubling gives (22, 42). With the scale first, (2, 2)
    // is moved to (12, 22).
    EXPECT_EQ(TVec2(22, 42), p * (translate * scale));
    EXPECT_EQ(TVec2(12, 22), p * (scale * translate));
    ExpectVec2Near((p * translate) * scale, p * (translate * scale));
}

TEST(Mat3, RotateTurnsXTowardsY)
{
    TMat3 m;
    m.Rotate(std::numbers::pi_v<float> / 2);
    // The float nearest to a quarter turn does not give a cosine of exactly 0, hence the tolerance
    // here. The third column is not touched by the rotation and can be compared exactly.
    ExpectVec2Near(TVec2(0, 1), TVec2(1, 0) * m);
    ExpectVec2Near(TVec2(-1, 0), TVec2(0, 1) * m);
    EXPECT_EQ(0.0f, m.row[0].z);
    EXPECT_EQ(0.0f, m.row[1].z);
}

TEST(Mat3, RotateAndScaleKeepTheTranslation)
{
    TMat3 m(TVec3(1, 0, 0), TVec3(0, 1, 0), TVec3(5, 7, 1));
    m.Scale(2);
    // Only the linear part is doubled: (1, 1) becomes (2, 2) and the unchanged (5, 7) is added,
    // giving (7, 9). TMat4::Scale behaves differently and scales its translation row too.
    EXPECT_EQ(TVec2(7, 9), TVec2(1, 1) * m);
    EXPECT_EQ(TVec3(5, 7, 1), m.row[2]);

    // The new operation comes after the old linear part: scale x by 3, then rotate a quarter turn.
    TMat3 n(TVec3(1, 0, 0), TVec3(0, 1, 0), TVec3(5, 7, 1));
    n.Scale(3, 1);
    // The point (1, 0) is stretched to (3, 0), turned to (0, 3) and moved to (5, 10). Had the turn
    // come first, the stretch along x would have had no effect and the result would be (5, 8).
    n.Rotate(std::numbers::pi_v<float> / 2);
    ExpectVec2Near(TVec2(5, 10), TVec2(1, 0) * n);
    EXPECT_EQ(TVec3(5, 7, 1), n.row[2]);
}

TEST(Mat3, ScaleClearsTheUnusedColumnOfTheLinearRows)
{
    // The two 9s stand in the third column, which a 2D transform does not use. Scale writes 0
    // there instead of multiplying, so leftovers do not survive it.
    TMat3 m(1, 0, 9, 0, 1, 9, 0, 0, 1);
    m.Scale(2, 3);
    EXPECT_EQ(TVec3(2, 0, 0), m.row[0]);
    EXPECT_EQ(TVec3(0, 3, 0), m.row[1]);
}

TEST(Mat3, InvertUndoesScaleAndTranslateAndRefusesASingularMatrix)
{
    const TMat3 m(TVec3(2, 0, 0), TVec3(0, 4, 0), TVec3(10, -8, 1));
    TMat3 inverse;
    ASSERT_TRUE(TMat3::Invert(m, inverse));
    EXPECT_EQ(TVec3(0.5f, 0, 0), inverse.row[0]);
    EXPECT_EQ(TVec3(0, 0.25f, 0), inverse.row[1]);
    // The inverse translation is the negated original put through the inverse scale: -10 * 0.5 =
    // -5 and 8 * 0.25 = 2.
    EXPECT_EQ(TVec3(-5, 2, 1), inverse.row[2]);
    ExpectVec2Near(TVec2(3, -7), (TVec2(3, -7) * m) * inverse);

    // A general matrix: the product with its inverse is the identity.
    const TMat3 general(1, 2, 3, 0, 1, 4, 5, 6, 0);
    // The determinant is 1 * (0 - 24) - 2 * (0 - 20) + 3 * (0 - 5) = 1. The third column is not
    // (0, 0, 1), so a shortcut that inverts only 2D affine matrices would fail here.
    ASSERT_TRUE(TMat3::Invert(general, inverse));
    const TMat3 product = general * inverse;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(product.row[i].x, i == 0 ? 1.0f : 0.0f, kMathsTolerance);
        EXPECT_NEAR(product.row[i].y, i == 1 ? 1.0f : 0.0f, kMathsTolerance);
        EXPECT_NEAR(product.row[i].z, i == 2 ? 1.0f : 0.0f, kMathsTolerance);
    }

    // Rows 0 and 1 equal: determinant 0, the adjugate left as it is.
    const TMat3 singular(1, 2, 0, 1, 2, 0, 3, 4, 1);
    // A refused inversion still overwrites the output, so callers must go by the return value and
    // not expect the old matrix to be kept. The first element left behind is the cofactor 2 * 1 -
    // 0 * 4 = 2, not divided by anything.
    EXPECT_FALSE(TMat3::Invert(singular, inverse));
    EXPECT_EQ(TVec3(2, -2, 0), inverse.row[0]);
    EXPECT_EQ(TVec3(-1, 1, 0), inverse.row[1]);
    EXPECT_EQ(TVec3(-2, 2, 0), inverse.row[2]);
}

TEST(Mat4, ProductAndPointTransform)
{
    const TMat4 identity;
    EXPECT_EQ(TVec3(1, 2, 3), TVec3(1, 2, 3) * identity);

    // Component j is the sum over k of v_k m_kj; a point is the row (x, y, z, 1) and loses w.
    EXPECT_EQ(TVec4(25, -1, 42, 4), TVec4(1, 2, 3, 4) * kGeneralMat4);
    // With w taken as 1 the last row is added once: x = 1 * 2 + 3 * 1 + 5 = 10, y = 1 * 1 + 2 * 3
    // - 2 = 5 and z = 2 * 1 + 3 * 4 + 7 = 21.
    EXPECT_EQ(TVec3(10, 5, 21), TVec3(1, 2, 3) * kGeneralMat4);

    TMat4 translate;
    translate.Translate(TVec3(10, 20, 30));
    TMat4 scale;
    scale.Scale(2, 2, 2);
    EXPECT_EQ(TVec3(22, 42, 62), TVec3(1, 1, 1) * (translate * scale));
    EXPECT_EQ(TVec3(12, 22, 32), TVec3(1, 1, 1) * (scale * translate));
}

TEST(Mat4, TranslateAndScaleChangeTheDocumentedElements)
{
    TMat4 m(kGeneralMat4);
    m.Translate(TVec3(1, 2, 3));
    // Translate adds straight to the last row, (5, -2, 7) + (1, 2, 3) = (6, 0, 10), so the move
    // happens after the existing transform. A move applied before it would first pass through the
    // linear part and give x = 10 instead of 6.
    EXPECT_EQ(TVec4(6, 0, 10, 1), m.row[3]);
    EXPECT_EQ(kGeneralMat4.row[0], m.row[0]);

    // Scaling multiplies columns, the translation row included.
    TMat4 s(kGeneralMat4);
    s.Scale(2, 3, 4);
    EXPECT_EQ(TVec4(4, 3, 0, 0), s.row[0]);
    EXPECT_EQ(TVec4(10, -6, 28, 1), s.row[3]);

    // Division covers the w column as well, so the corner element falls from 1 to 0.5 and the
    // result is no longer an affine matrix.
    const TMat4 halved = kGeneralMat4 / 2;
    EXPECT_EQ(TVec4(2.5f, -1, 3.5f, 0.5f), halved.row[3]);
}

TEST(Mat4, SetOrthoMapsTheViewVolumeToClipSpace)
{
    // Starting from a filled matrix shows that SetOrtho replaces the old contents; the zeros
    // checked further down would otherwise still hold old values.
    TMat4 ortho(kGeneralMat4);
    ortho.SetOrtho(0, 800, 600, 0, 0, 1);
    // The arguments put y = 600 at the bottom and y = 0 at the top, so the origin lands in the
    // upper left corner at (-1, 1) and y is flipped.
    ExpectVec3Near(TVec3(-1, 1, 0), TVec3(0, 0, 0) * ortho);
    ExpectVec3Near(TVec3(1, -1, 1), TVec3(800, 600, 1) * ortho);
    ExpectVec3Near(TVec3(0, 0, 0.5f), TVec3(400, 300, 0.5f) * ortho);
    EXPECT_EQ(0.0f, ortho.row[0].y);
    EXPECT_EQ(0.0f, ortho.row[2].w);
    EXPECT_EQ(1.0f, ortho.row[3].w);

    TMat4 depth;
    // The near plane maps to depth 0 and the far plane to 1, not to -1 and 1 as in OpenGL's
    // classic projection.
    depth.SetOrtho(-1, 1, -1, 1, 10, 20);
    ExpectVec3Near(TVec3(0, 0, 0), TVec3(0, 0, 10) * depth);
    ExpectVec3Near(TVec3(0, 0, 1), TVec3(0, 0, 20) * depth);
}

TEST(Mat4, TransposedSwapsRowsAndColumnsAlsoInPlace)
{
    TMat4 t;
    kGeneralMat4.Transposed(t);
    EXPECT_EQ(TVec4(2, 0, 1, 5), t.row[0]);
    EXPECT_EQ(TVec4(0, 0, 0, 1), t.row[3]);

    TMat4 inPlace(kGeneralMat4);
    // Source and destination are the same object. Writing elements one by one without a copy or a
    // swap would overwrite values that are still to be read.
    inPlace.Transposed(inPlace);
    ExpectMat4Near(t, inPlace);
}

TEST(Mat4, Determinant)
{
    const TMat4 diagonal(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 5);
    EXPECT_EQ(120.0f, diagonal.Determinant());
    // Exchanging two rows negates a determinant, so 2 * 3 * 4 * 5 = 120 becomes -120. This catches
    // an implementation that loses the sign.
    const TMat4 swapped(diagonal.row[1], diagonal.row[0], diagonal.row[2], diagonal.row[3]);
    EXPECT_EQ(-120.0f, swapped.Determinant());
    // Expanded by hand along the last column: 2 * (3 * 4 - 0) - 1 * (0 - 1 * 1) = 25.
    EXPECT_FLOAT_EQ(25.0f, kGeneralMat4.Determinant());
}

TEST(Mat4, InverseUndoesTheMatrix)
{
    TMat4 inverse;
    kGeneralMat4.Inverse(inverse);
    // Multiplying on both sides by the inverse must give the identity, which is what TMat4()
    // constructs.
    ExpectMat4Near(TMat4(), kGeneralMat4 * inverse);
    ExpectMat4Near(TMat4(), inverse * kGeneralMat4);
    ExpectVec3Near(TVec3(1, 2, 3), (TVec3(1, 2, 3) * kGeneralMat4) * inverse);

    TMat4 ortho;
    ortho.SetOrtho(0, 800, 600, 0, 0, 1);
    TMat4 orthoInverse;
    ortho.Inverse(orthoInverse);
    ExpectMat4Near(TMat4(), ortho * orthoInverse);

    TMat4 inPlace(kGeneralMat4);
    inPlace.Inverse(inPlace);
    ExpectMat4Near(inverse, inPlace);
}

TEST(Mat4, InverseOfASingularMatrixIsTheIdentity)
{
    const TMat4 zeroRow(kGeneralMat4.row[0], TVec4(), kGeneralMat4.row[2], kGeneralMat4.row[3]);
    // The output starts as something other than the identity, so the check proves that Inverse
    // wrote it. No failure is reported to the caller; the identity is the only sign.
    TMat4 result(kGeneralMat4);
    zeroRow.Inverse(result);
    ExpectMat4Near(TMat4(), result);

    const TMat4 repeatedRow(kGeneralMat4.row[0], kGeneralMat4.row[0], kGeneralMat4.row[2],
                            kGeneralMat4.row[3]);
    repeatedRow.Inverse(result);
    ExpectMat4Near(TMat4(), result);
}

TEST(Mat4, TransformPoint3x4UsesColumnVectors)
{
    // The twelve floats are three rows of four with the translation in the fourth column, the
    // transpose of TMat4's layout. The first component is 1 * 1 + 2 * 2 + 3 * 3 + 4 = 18.
    const float m[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(TVec3(1 + 4 + 9 + 4, 5 + 12 + 21 + 8, 9 + 20 + 33 + 12), TransformPoint3x4(m, TVec3(1, 2, 3)));
}

TEST(Colors, Color32PacksAlphaRedGreenBlue)
{
    EXPECT_EQ(0u, TColor32().value);
    const TColor32 green(0x4000ff00u);
    EXPECT_EQ(0x40, green.GetAlpha());
    EXPECT_EQ(0x00, green.GetRed());
    EXPECT_EQ(0xff, green.GetGreen());
    EXPECT_EQ(0x00, green.GetBlue());

    // The constructor takes red, green, blue, alpha, while the packed value holds alpha in the top
    // byte, followed by red, green and blue.
    EXPECT_EQ(0x78123456u, TColor32(0x12, 0x34, 0x56, 0x78).value);
    EXPECT_EQ(0x78123456u, TColor32(0x112, 0x34, 0x56, 0x78).value)
        << "only the low byte of a channel counts";
    EXPECT_EQ(0x78123456u, TColor32(0x12, 0x34, 0x56, 0xf78).value);

    TColor32 c(0x12, 0x34, 0x56, 0x78);
    // 0x1ff is cut to 0xff, and the three colour bytes below stay as they were.
    c.SetAlpha(0x1ff);
    EXPECT_EQ(0xff123456u, c.value);
}

TEST(Colors, Color32FromColorTruncatesEachChannel)
{
    const TColor32 c(TColor(1, 0.5f, 0, 1));
    EXPECT_EQ(0xff, c.GetAlpha());
    EXPECT_EQ(0xff, c.GetRed());
    // 0.5 * 255 = 127.5 is cut down to 127, which is 0x7f; rounding to nearest would give 0x80.
    EXPECT_EQ(0x7f, c.GetGreen());
    EXPECT_EQ(0x00, c.GetBlue());
}

TEST(Colors, Color32FromColorClampsChannelsOutsideTheUnitRange)
{
    // Converting NaN or an out-of-range float to an integer is undefined in C++, so the clamp has
    // to come before the conversion. NaN ends up as 0, seen here in the blue byte, while 2.0 and
    // 1.5 become 0xff.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(0xff00ff00u, TColor32(TColor(-0.5f, 2.0f, nan, 1.5f)).value);
    EXPECT_EQ(0x00000000u, TColor32(TColor(-1e30f, -0.0f, 0, -1)).value);
}

TEST(Colors, ByteColorsSurviveTheRoundTripThroughFloats)
{
    // Since packing truncates, a byte whose float form came back a hair too small would drop by
    // one. Running through all 256 values in red, green and alpha covers each possible case.
    for (unsigned byte = 0; byte <= 0xff; ++byte)
    {
        const TColor32 packed(byte, 0xff - byte, byte / 2, byte);
        const TColor color(packed);
        EXPECT_EQ(packed.value, TColor32(color).value) << byte;
    }
}

TEST(Colors, ColorFromBytes)
{
    TColor c;
    // 51 / 255 is 0.2, and 51 is 0x33, the blue byte of the packed colour compared below.
    c.Set(255, 0, 51, 255);
    EXPECT_EQ(TColor(1, 0, 0.2f, 1), c);
    EXPECT_NE(TColor(1, 0, 0.2f, 0.99f), c);
    EXPECT_EQ(c, TColor(TColor32(0xffff0033u)));
}

TEST(Rounding, FloatToIntConversionsUseFloorNotNearestEven)
{
    // Halves round upwards, so 2.5 gives 3 and -0.5 gives 0. Two rows defeat a plain floor(x +
    // 0.5f) in float arithmetic: 0.49999997 + 0.5 rounds up to 1, and 8388609 + 0.5 rounds to
    // 8388610.
    const struct
    {
        float x;
        int floor;
        int round;
        int ceil;
    } cases[] = {
        {-0.5f, -1, 0, 0},
        {-1.5f, -2, -1, -1},
        {2.5f, 2, 3, 3},
        {0.5f, 0, 1, 1},
        {-2.0f, -2, -2, -2},
        {0.49999997f, 0, 0, 1},
        {8388609.0f, 8388609, 8388609, 8388609},
        {-0.0f, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(c.floor, FloorToInt(c.x));
        EXPECT_EQ(static_cast<float>(c.floor), FloorFloat(c.x));
        EXPECT_EQ(c.round, RoundToInt(c.x));
        EXPECT_EQ(c.ceil, CeilToInt(c.x));
    }
}

TEST(Rounding, ValuesBeyondTheIntRangeSaturate)
{
    const int kMax = std::numeric_limits<int>::max();
    const int kMin = std::numeric_limits<int>::min();
    const float inf = std::numeric_limits<float>::infinity();
    // A plain cast of a float that does not fit an int is undefined, so the conversions must test
    // the range first. Infinities saturate like large values, and NaN gives 0.
    EXPECT_EQ(kMax, FloorToInt(1e20f));
    EXPECT_EQ(kMin, RoundToInt(-1e20f));
    EXPECT_EQ(kMax, CeilToInt(inf));
    EXPECT_EQ(kMin, FloorToInt(-inf));
    EXPECT_EQ(0, RoundToInt(std::numeric_limits<float>::quiet_NaN()));
}

TEST(Rounding, FloorPointAndSquareRoot)
{
    // Flooring takes -0.25 to -1 where a cast would give 0, so points just left of the origin do
    // not share a cell with those right of it.
    EXPECT_EQ(TPoint(-1, 2), FloorPoint(TVec2(-0.25f, 2.75f)));
    EXPECT_EQ(3.0f, FloatLibCall(9.0f));
    EXPECT_EQ(0.0f, FloatLibCall(0.0f));
}
} // namespace MathsTestFile
