#include "game/groundcombat/weapons/Math.h"

#include "engine/foundation/TMersenneTwister.h"
#include "engine/foundation/TVec2.h"

#include <cmath>
#include <ctime>
#include <limits>

namespace Skarvelans
{

namespace
{
// 1 / 4294967295 as a float. The output is made a float first and every step rounds to single
// precision, so the largest 32-bit output maps to exactly 1 and the upper end can be drawn.
constexpr float kUniformScale = 2.3283063671497593e-10f;
constexpr double kTwoPi = 6.283185307179586;
constexpr float kDegreesPerRadian = 57.29577791868205f;
constexpr float kRadianInDegrees = 57.295776f;
constexpr float kFullTurnDegrees = 360.0f;
} // namespace

Math::distribution::~distribution() = default;

Math::norm_dist::TPair Math::norm_dist::PairFromUniforms(double u1, double u2, float mean, float sigma)
{
    // ln 0 is infinite; the smallest positive double keeps the pair finite without a further draw, so a
    // pair always takes exactly two uniforms and the order of later draws stays fixed.
    if (u1 <= 0.0)
        u1 = std::numeric_limits<double>::denorm_min();
    const double radius = std::sqrt(-2.0 * std::log(u1));
    const double angle = kTwoPi * u2;
    return {static_cast<float>(radius * std::cos(angle) * sigma + mean),
            static_cast<float>(radius * std::sin(angle) * sigma + mean)};
}

float Math::norm_dist::operator()(KW50::TMersenneTwister& generator)
{
    if (m_hasCached)
    {
        m_hasCached = false;
        return m_cached;
    }
    m_hasCached = true;
    const double u1 = generator.NextDouble();
    const double u2 = generator.NextDouble();
    const TPair pair = PairFromUniforms(u1, u2, m_mean, m_sigma);
    m_cached = pair.second;
    return pair.first;
}

Math::Math() : m_generator(std::make_unique<KW50::TMersenneTwister>())
{
    m_generator->Seed(static_cast<uint32_t>(std::time(nullptr)));
}

Math::~Math() = default;

float Math::UniformFloatFromBits(float lo, float hi, uint32_t bits)
{
    const float fraction = static_cast<float>(bits) * kUniformScale;
    return lo + (hi - lo) * fraction;
}

float Math::UniformFloat(float lo, float hi)
{
    return UniformFloatFromBits(lo, hi, m_generator->NextUInt32());
}

void ScaleVector(KW50::TVec2& vector, float length)
{
    float degrees = std::atan2(-vector.y, vector.x) * kDegreesPerRadian;
    if (degrees < 0.0f)
        degrees += kFullTurnDegrees;
    const float angle = degrees / kRadianInDegrees;
    vector.x = length * std::cos(angle);
    vector.y = -length * std::sin(angle);
}

} // namespace Skarvelans
