/*
 * Produces pseudo-random numbers from one 624-word state. Seeding fills the state and marks it
 * used up, so the next draw first runs Regenerate, which rewrites the words in place; NextUInt32
 * then hands them out one by one, with their bits scrambled. The other draws are built on
 * NextUInt32 and advance the same sequence: NextDouble and RandRange by two outputs, NextFloat by
 * one.
 */
#include "engine/foundation/TMersenneTwister.h"

#include <cstdint>

namespace KW50
{

namespace
{

constexpr int kMtN = TMersenneTwister::kStateSize;
constexpr int kMtM = 397;
constexpr uint32_t kMatrixA = 0x9908b0dfu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7fffffffu;

constexpr uint32_t kTwisterSeedMultiplier = 1812433253u;
constexpr uint32_t kArrayBaseSeed = 19650218u;
constexpr uint32_t kArrayMixMultiplier = 1664525u;
constexpr uint32_t kArrayFinishMultiplier = 1566083941u;
constexpr uint32_t kArrayFirstWord = 0x80000000u; // keeps the state from being all zero

constexpr uint32_t kTemperMaskB = 0x9d2c5680u;
constexpr uint32_t kTemperMaskC = 0xefc60000u;

constexpr uint32_t kDefaultKey[] = {0xd4c4cf4bu, 0x3e2019a7u, 0xe6489797u, 0x5746fcb5u};
constexpr int kDefaultKeyLength = sizeof(kDefaultKey) / sizeof(kDefaultKey[0]);

constexpr double kRes53HighScale = 67108864.0;           // 2^26
constexpr double kRes53Scale = 1.0 / 9007199254740992.0; // 2^-53
constexpr int kFloatMantissaBits = 24;
constexpr float kFloatScale = 1.0f / 16777216.0f; // 2^-24

// Folds the top two bits into the lowest two. The multiplications applied to the result carry only
// upwards, so without this the high bits of one word would never reach the low bits of the next.
uint32_t MixedWord(uint32_t previous)
{
    return previous ^ (previous >> 30);
}

} // namespace

TMersenneTwister::TMersenneTwister()
{
    SeedByArray(kDefaultKey, kDefaultKeyLength);
}

void TMersenneTwister::Seed(uint32_t seed)
{
    m_state[0] = seed;
    for (int i = 1; i < kMtN; ++i)
    {
        m_state[i] = kTwisterSeedMultiplier * MixedWord(m_state[i - 1]) + static_cast<uint32_t>(i);
    }
    // Marks the words as used, so that the next draw regenerates before it hands one out.
    m_index = kMtN;
}

void TMersenneTwister::SeedByArray(const uint32_t* key, int count)
{
    const bool emptyKey = key == nullptr || count <= 0;
    const int keyLength = emptyKey ? 1 : count;

    Seed(kArrayBaseSeed);
    int i = 1;
    int j = 0;
    // Enough rounds to reach every state word and every key word, whichever are more: the default
    // key of 4 words takes 624 rounds and is gone through 156 times.
    for (int k = (kMtN > keyLength ? kMtN : keyLength); k > 0; --k)
    {
        const uint32_t keyWord = emptyKey ? 0u : key[j];
        m_state[i] = (m_state[i] ^ (MixedWord(m_state[i - 1]) * kArrayMixMultiplier)) + keyWord +
                     static_cast<uint32_t>(j);
        ++i;
        ++j;
        if (i >= kMtN)
        {
            // Word 0 takes over the last word, because the next round, at i = 1, reads m_state[i -
            // 1].
            m_state[0] = m_state[kMtN - 1];
            i = 1;
        }
        if (j >= keyLength)
        {
            j = 0;
        }
    }
    for (int k = kMtN - 1; k > 0; --k)
    {
        m_state[i] =
            (m_state[i] ^ (MixedWord(m_state[i - 1]) * kArrayFinishMultiplier)) - static_cast<uint32_t>(i);
        ++i;
        if (i >= kMtN)
        {
            m_state[0] = m_state[kMtN - 1];
            i = 1;
        }
    }
    m_state[0] = kArrayFirstWord;
}

void TMersenneTwister::Regenerate()
{
    const auto twist = [](uint32_t upper, uint32_t lower, uint32_t distant)
    {
        const uint32_t y = (upper & kUpperMask) | (lower & kLowerMask);
        return distant ^ (y >> 1) ^ ((y & 1u) != 0 ? kMatrixA : 0u);
    };
    int kk = 0;
    for (; kk < kMtN - kMtM; ++kk)
    {
        m_state[kk] = twist(m_state[kk], m_state[kk + 1], m_state[kk + kMtM]);
    }
    for (; kk < kMtN - 1; ++kk)
    {
        // The distant index has wrapped: at kk = 227 it is 227 + 397 - 624 = 0, a word this pass
        // has already renewed. The loops must therefore run upwards and in this order.
        m_state[kk] = twist(m_state[kk], m_state[kk + 1], m_state[kk + kMtM - kMtN]);
    }
    m_state[kMtN - 1] = twist(m_state[kMtN - 1], m_state[0], m_state[kMtM - 1]);
    m_index = 0;
}

uint32_t TMersenneTwister::NextUInt32()
{
    if (m_index >= kMtN)
    {
        Regenerate();
    }
    uint32_t y = m_state[m_index++];
    y ^= y >> 11;
    y ^= (y << 7) & kTemperMaskB;
    y ^= (y << 15) & kTemperMaskC;
    y ^= y >> 18;
    return y;
}

double TMersenneTwister::NextDouble()
{
    // Two statements: a must be drawn before b.
    const uint32_t a = NextUInt32() >> 5;
    // With 27 bits in a and 26 in b, a * 2^26 + b is at most 2^53 - 1, so the result is exact and
    // below 1.
    const uint32_t b = NextUInt32() >> 6;
    return (a * kRes53HighScale + b) * kRes53Scale;
}

float TMersenneTwister::NextFloat()
{
    return UnitFloatFromBits(NextUInt32());
}

float TMersenneTwister::UnitFloatFromBits(uint32_t bits)
{
    // Only the top 24 bits: every value up to 2^24 - 1 is exact in a float's mantissa, so the product is
    // exact and at most 1 - 2^-24. Scaling all 32 bits would round 0xffffffff * 2^-32 up to 1.0f.
    return static_cast<float>(bits >> (32 - kFloatMantissaBits)) * kFloatScale;
}

int TMersenneTwister::RandRange(int low, int high)
{
    // The draw is made even for an empty range, so that the rest of a seeded sequence does not shift.
    const double unit = NextDouble();
    if (high < low)
    {
        return low;
    }
    // In double and 64 bits: high - low + 1 overflows int for the widest ranges.
    const double span = static_cast<double>(high) - static_cast<double>(low) + 1.0;
    // The offset is cut to an integer before low is added, so negative ranges are not skewed
    // towards zero: for -3 to 3 the span is 7, and a unit of 0.5 gives 3.5, cut to 3, hence 0.
    return static_cast<int>(static_cast<int64_t>(low) + static_cast<int64_t>(unit * span));
}

} // namespace KW50
