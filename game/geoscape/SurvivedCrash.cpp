/*
 * Keeps one SurvivedCrash for the whole program, created on first use.
 */
#include "game/geoscape/SurvivedCrash.h"

namespace Skarvelans
{

SurvivedCrash& survivedCrash()
{
    static SurvivedCrash crash;
    return crash;
}

} // namespace Skarvelans
