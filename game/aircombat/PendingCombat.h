#pragma once

#include "game/airtraffic/FlightControl.h"

#include <cstdint>

namespace Skarvelans
{

// The air combat about to be fought (or resolved): the player's flight, the UFO's and the funding region
// below them (-1 at sea). The geoscape writes it when it hands a queued air combat over; the air-combat
// screen reads it. The flights are entries of the air traffic's table, valid while time stands still.
struct PendingCombat
{
    FlightControl::Flight* playerFlight = nullptr;
    FlightControl::Flight* ufoFlight = nullptr;
    int32_t regionIndex = -1;
};

// The meeting the engage dialog offers, which its auto-resolve chance and the auto-resolve dialog read;
// airStrike asks the auto-resolve dialog for the air-strike resolution.
struct PendingEngagement
{
    FlightControl::Flight* playerFlight = nullptr;
    FlightControl::Flight* ufoFlight = nullptr;
    int32_t regionIndex = -1;
    bool airStrike = false;
};

PendingCombat& pendingCombat();
PendingEngagement& pendingEngagement();

// The auto-resolve dialog's chance of winning the pending engagement, in percent
// (ACAutoresolveDialog::WinChance). A function set here answers instead, for a test that fixes it; null
// gives the dialog's own computation back.
using AutoresolveWinChanceFunction = int32_t (*)();
void SetAutoresolveWinChance(AutoresolveWinChanceFunction function);
int32_t AutoresolveWinChance();

} // namespace Skarvelans
