#pragma once

#include <cstdint>
#include <functional>

namespace KW50
{
class TMersenneTwister;
}

namespace Skarvelans
{

// The air combat's own generator, seeded again with the engine's millisecond count whenever a fight
// starts; it draws the UFOs' candidate start and the sides of rolls.
KW50::TMersenneTwister& AirCombatRandom();
void SeedAirCombatRandom();

// The three random sources of a fight, kept apart so that a test can script each: the fight's own
// generator, the C runtime's small generator (the UFOs' think roll) and the engine's float generator
// (the hit rolls). Each member left empty reads from the real source.
struct AirCombatDraws
{
    // A float in [0, 1) with 53 random bits, from AirCombatRandom.
    std::function<double()> twisterUnit;
    // One random bit, from AirCombatRandom.
    std::function<bool()> twisterBit;
    // 0 to 32767, from PlatformRand.
    std::function<int()> runtimeRand;
    // A float in [0, 1), from the engine platform's generator.
    std::function<float()> engineUnit;

    double TwisterUnit() const;
    bool TwisterBit() const;
    int RuntimeRand() const;
    float EngineUnit() const;
};

} // namespace Skarvelans
