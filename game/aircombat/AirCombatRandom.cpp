/*
 * Supplies the fight's random numbers from one shared generator and from draws that call a
 * scripted function where one is set and the real source otherwise.
 */
#include "game/aircombat/AirCombatRandom.h"

#include "engine/foundation/EngineTime.h"
#include "engine/foundation/TMersenneTwister.h"
#include "engine/foundation/TPlatform.h"
#include "platform/CRuntimeRand.h"

namespace Skarvelans
{

KW50::TMersenneTwister& AirCombatRandom()
{
    // Built on the first call; the sequence then runs on until the next seeding.
    static KW50::TMersenneTwister generator;
    return generator;
}

void SeedAirCombatRandom()
{
    AirCombatRandom().Seed(static_cast<uint32_t>(KW50::GetEngineMilliseconds()));
}

double AirCombatDraws::TwisterUnit() const
{
    return twisterUnit ? twisterUnit() : AirCombatRandom().NextDouble();
}

bool AirCombatDraws::TwisterBit() const
{
    return twisterBit ? twisterBit() : (AirCombatRandom().NextUInt32() & 1u) != 0;
}

int AirCombatDraws::RuntimeRand() const
{
    return runtimeRand ? runtimeRand() : KW50::PlatformRand();
}

float AirCombatDraws::EngineUnit() const
{
    if (engineUnit)
        return engineUnit();
    KW50::TPlatform* platform = KW50::TPlatform::Get();
    // Without a platform the draw is 0, the lowest value of its range.
    return platform ? platform->RandFloat() : 0.0f;
}

} // namespace Skarvelans
