#include "engine/scene/TQuat.h"

#include "engine/foundation/TMat4.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace KW50;

namespace TQuatTestFile
{
namespace
{

constexpr float kTolerance = 1e-5f;
const float kHalfSqrt2 = std::sqrt(0.5f);

void ExpectNear(const TQuat& actual, const TQuat& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
    EXPECT_NEAR(actual.w, expected.w, kTolerance) << what;
}

TQuat Normalised(TQuat q)
{
    TVec4 v = q.AsVec4();
    v.Normalize();
    return TQuat(v);
}

TEST(Quat, ToMatrix)
{
    TMat4 m(9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9);
    QuatToMatrix(TQuat(), m);
    for (int r = 0; r < 4; ++r)
    {
        EXPECT_EQ(m.row[r], TMat4().row[r]) << "identity row " << r;
    }

    // 90 degrees about z, laid out for row vectors: x goes to y.
    QuatToMatrix(TQuat(0.0f, 0.0f, kHalfSqrt2, kHalfSqrt2), m);
    EXPECT_NEAR(m.row[0].y, 1.0f, kTolerance);
    EXPECT_NEAR(m.row[1].x, -1.0f, kTolerance);
    EXPECT_NEAR(m.row[0].x, 0.0f, kTolerance);
    EXPECT_NEAR(m.row[2].z, 1.0f, kTolerance);
    EXPECT_EQ(m.row[3], TVec4(0.0f, 0.0f, 0.0f, 1.0f));
}

TEST(Quat, MatrixRoundTripOnEveryBranch)
{
    struct TCase
    {
        const char* what;
        TQuat q;
    };
    // A positive trace, and half turns whose largest diagonal element is m00, m11 and m22.
    const TCase cases[] = {
        {"positive trace", Normalised(TQuat(0.1f, -0.2f, 0.3f, 0.9f))},
        {"half turn about x", Normalised(TQuat(1.0f, 0.1f, 0.05f, 0.02f))},
        {"half turn about y", Normalised(TQuat(0.1f, 1.0f, 0.05f, 0.02f))},
        {"half turn about z", Normalised(TQuat(0.05f, 0.1f, 1.0f, 0.02f))},
    };
    for (const TCase& c : cases)
    {
        TMat4 m;
        QuatToMatrix(c.q, m);
        TQuat back;
        QuatFromMatrix(back, m);
        // q and -q are the same rotation.
        ExpectNear(QuatAlignedTo(back, c.q), c.q, c.what);
    }

    // With w < -0.5 the same rotation comes back as -q.
    const TQuat negative = Normalised(TQuat(0.1f, 0.2f, -0.1f, -0.95f));
    TMat4 m;
    QuatToMatrix(negative, m);
    TQuat back;
    QuatFromMatrix(back, m);
    ExpectNear(back, TQuat(-negative.x, -negative.y, -negative.z, -negative.w), "w < -0.5");
}

TEST(Quat, ScaledMatricesAreMadeOrthonormalFirst)
{
    const TQuat q = Normalised(TQuat(0.2f, 0.1f, -0.3f, 0.9f));
    TMat4 m;
    QuatToMatrix(q, m);
    m.row[3] = TVec4(5.0f, 6.0f, 7.0f, 1.0f);
    const TMat4 original = m;
    m.Scale(2.0f, 2.0f, 2.0f);
    m.row[3] = original.row[3];
    const TMat4 scaled = m;
    TQuat back;
    QuatFromMatrix(back, m);
    ExpectNear(back, q, "scaled by 2");
    // The matrix itself is left alone.
    for (int r = 0; r < 4; ++r)
    {
        EXPECT_EQ(m.row[r], scaled.row[r]);
    }
}

TEST(Quat, SlerpBranches)
{
    const TQuat q0;
    const TQuat q1(0.0f, 0.0f, kHalfSqrt2, kHalfSqrt2); // 90 degrees about z
    TQuat out;

    // The spherical branch: exact ends, the half-way rotation between.
    QuatSlerp(out, q0, q1, 0.0f);
    EXPECT_EQ(out, q0);
    QuatSlerp(out, q0, q1, 1.0f);
    ExpectNear(out, q1, "t = 1");
    QuatSlerp(out, q0, q1, 0.5f);
    ExpectNear(out, TQuat(0.0f, 0.0f, std::sin(0.3926991f), std::cos(0.3926991f)), "45 degrees");

    // The shorter arc: towards -q1 when q1 lies in the other hemisphere; q0 is never negated.
    const TQuat farSide(-q1.x, -q1.y, -q1.z, -q1.w);
    QuatSlerp(out, q0, farSide, 1.0f);
    ExpectNear(out, q1, "shorter arc");
    QuatSlerp(out, q0, farSide, 0.0f);
    EXPECT_EQ(out, q0);

    // q1 = -q0: cosine -1 takes the linear branch and gives q0 back.
    QuatSlerp(out, q1, farSide, 0.3f);
    ExpectNear(out, q1, "opposite");

    // A cosine of 0.995 interpolates linearly and normalises.
    const float angle = std::acos(0.995f);
    const TQuat near(0.0f, std::sin(angle), 0.0f, 0.995f);
    QuatSlerp(out, q0, near, 0.5f);
    ExpectNear(out, Normalised(TQuat(0.0f, 0.5f * near.y, 0.0f, 0.5f + 0.5f * near.w)), "nearly parallel");
}

TEST(Quat, BlendsAlignHemispheresFirst)
{
    const TQuat q = Normalised(TQuat(0.3f, 0.0f, 0.0f, 0.9f));
    const TQuat minusQ(-q.x, -q.y, -q.z, -q.w);

    // Summed as they are, q and -q cancel out.
    TQuat sum = kQuatZero;
    TQuat scaled;
    QuatScale(scaled, 1.0f, q);
    QuatAdd(sum, scaled);
    QuatScale(scaled, 1.0f, minusQ);
    QuatAdd(sum, scaled);
    EXPECT_EQ(sum, kQuatZero);

    // Aligned to the first, the blend of the same rotation twice is that rotation.
    sum = kQuatZero;
    for (const TQuat& part : {q, minusQ})
    {
        QuatScale(scaled, 0.5f, QuatAlignedTo(part, q));
        QuatAdd(sum, scaled);
    }
    ExpectNear(Normalised(sum), q, "aligned blend");
    EXPECT_EQ(QuatAlignedTo(q, q), q);
    EXPECT_EQ(QuatAlignedTo(minusQ, q), q);

    QuatScale(scaled, 2.0f, TQuat(1.0f, 2.0f, 3.0f, 4.0f));
    EXPECT_EQ(scaled, TQuat(2.0f, 4.0f, 6.0f, 8.0f));
}

} // namespace
} // namespace TQuatTestFile
