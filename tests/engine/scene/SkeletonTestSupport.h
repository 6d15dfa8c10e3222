#pragma once

#include "engine/foundation/TMat4.h"
#include "engine/scene/TBone.h"
#include "engine/scene/TQuat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// Shared by the skeleton, skin, animation and camera tests: tolerant comparisons and small matrices in
// the column-vector form of the skeleton code (translation in column 3).
namespace SkeletonTest
{

inline constexpr float kTolerance = 1e-5f;
// A quarter turn about z: (0, 0, sqrt(1/2), sqrt(1/2)).
inline const KW50::TQuat kQuarterTurnZ(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f));

inline void ExpectNear(const KW50::TVec3& actual, const KW50::TVec3& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

inline void ExpectNear(const KW50::TQuat& actual, const KW50::TQuat& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
    EXPECT_NEAR(actual.w, expected.w, kTolerance) << what;
}

inline void ExpectNear(const KW50::TMat4& actual, const KW50::TMat4& expected, const std::string& what)
{
    for (int r = 0; r < 4; ++r)
    {
        EXPECT_NEAR(actual.row[r].x, expected.row[r].x, kTolerance) << what << " row " << r;
        EXPECT_NEAR(actual.row[r].y, expected.row[r].y, kTolerance) << what << " row " << r;
        EXPECT_NEAR(actual.row[r].z, expected.row[r].z, kTolerance) << what << " row " << r;
        EXPECT_NEAR(actual.row[r].w, expected.row[r].w, kTolerance) << what << " row " << r;
    }
}

// The rotation with the translation in column 3.
inline KW50::TMat4 Transform(const KW50::TQuat& rotation, const KW50::TVec3& translation)
{
    KW50::TMat4 m;
    KW50::QuatToMatrix(rotation, m);
    m.row[0].w = translation.x;
    m.row[1].w = translation.y;
    m.row[2].w = translation.z;
    return m;
}

inline KW50::TMat4 Translation(const KW50::TVec3& translation)
{
    return Transform(KW50::TQuat(), translation);
}

inline KW50::TVec3 TranslationOf(const KW50::TMat4& m)
{
    return KW50::TVec3(m.row[0].w, m.row[1].w, m.row[2].w);
}

} // namespace SkeletonTest
