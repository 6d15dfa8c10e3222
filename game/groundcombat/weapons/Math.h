#pragma once

#include "game/groundcombat/controller/Singleton.h"

#include <cstdint>
#include <memory>

namespace KW50
{
class TMersenneTwister;
struct TVec2;
} // namespace KW50

namespace Skarvelans
{

// The battle's random numbers for the AI: one generator seeded from the calendar time (two battles
// started within the same second draw the same sequence), a uniform draw and draw objects that can be
// applied to any generator. The AI blackboard makes and deletes it; main thread only.
class Math : public Singleton<Math>
{
public:
    // A draw object: applied to a generator, it gives the next value of its distribution.
    class distribution
    {
    public:
        virtual ~distribution();
        virtual float operator()(KW50::TMersenneTwister& generator) = 0;
    };

    // Normally distributed values, made a pair at a time (Box-Muller) from two uniform doubles drawn in
    // the order u1, u2: the first call returns the cosine value and keeps the sine value for the next.
    // The cache belongs to the object, so a new object starts a new pair.
    class norm_dist : public distribution
    {
    public:
        norm_dist(float mean, float sigma) : m_mean(mean), m_sigma(sigma) {}

        float operator()(KW50::TMersenneTwister& generator) override;

        // The pair made from the uniforms u1 and u2 in [0, 1): first the cosine value, the returned one,
        // then the sine value, the cached one. A u1 of 0 counts as the smallest positive double, so the
        // values stay finite.
        struct TPair
        {
            float first;
            float second;
        };
        static TPair PairFromUniforms(double u1, double u2, float mean, float sigma);

    private:
        float m_mean;
        float m_sigma;
        bool m_hasCached = false;
        float m_cached = 0.0f;
    };

    Math();
    ~Math();

    // A float in [lo, hi], both ends possible.
    float UniformFloat(float lo, float hi);
    // The same from a 32-bit output of the generator.
    static float UniformFloatFromBits(float lo, float hi, uint32_t bits);

    KW50::TMersenneTwister& GetGenerator() { return *m_generator; }

private:
    std::unique_ptr<KW50::TMersenneTwister> m_generator;
};

// Gives the vector the length, keeping its direction up to the rounding of a trip through its angle in
// degrees (single precision throughout, as throws rely on).
void ScaleVector(KW50::TVec2& vector, float length);

} // namespace Skarvelans
