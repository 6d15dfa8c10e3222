#pragma once

#include <cstdint>

namespace KW50
{

// The engine's pseudo-random generator: MT19937 (32-bit, period 2^19937 - 1) with the reference seeding
// routines, so a seeded generator repeats the published sequences. A plain value; there is no global one.
class TMersenneTwister
{
public:
    static constexpr int kStateSize = 624;

    // Seeded with a fixed key: every default-constructed generator gives the same sequence.
    TMersenneTwister();

    // init_genrand of the reference.
    void Seed(uint32_t seed);
    // init_by_array of the reference. An empty key (count <= 0 or no words) mixes in nothing but the
    // reference's index term, which is always 0 then: the same as the one-word key {0}.
    void SeedByArray(const uint32_t* key, int count);

    // genrand_int32: the next 32-bit output.
    uint32_t NextUInt32();
    // genrand_res53: a double in [0, 1) with 53 random bits, from two draws.
    double NextDouble();
    // A float in [0, 1), from one draw.
    float NextFloat();
    // An integer in [low, high], both inclusive. When high < low the answer is low.
    int RandRange(int low, int high);

    // The float in [0, 1) made from a 32-bit output.
    static float UnitFloatFromBits(uint32_t bits);

private:
    void Regenerate();

    uint32_t m_state[kStateSize] = {};
    int32_t m_index = kStateSize + 1;
};

} // namespace KW50
