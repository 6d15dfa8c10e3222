#pragma once

#include "engine/foundation/str.h"

#include <cstdint>

namespace Skarvelans
{

class Airplane;
class City;

// Producers of the geoscape's notifications about aircraft and their meetings; the geoscape shows them
// one at a time. Positions are the craft's map point, each coordinate floored.

// Who would fight a ground combat: the craft with the troops, and the names the confirmation shows.
struct GroundCombatSquad
{
    Airplane* dropship = nullptr;
    KW50::str missionName;
    // Empty: the confirmation names the target craft.
    KW50::str siteName;
};

// A UFO seen by radar, with its altitude, heading and speed as the sighting's dialog shows them. Nothing
// while the air-combat test switch is set.
void NotifyUfoDetected(const Airplane& ufo);
// The heading key of a flight's heading vector: mostly up or down the map is north or south, else a
// vector pointing right is "west" and any other "east" (the keys' texts read that way round).
KW50::str UfoHeadingKey(float hx, float hy);
// A crash site found, with its name, size, terrain and air-strike value.
void NotifyCrashSite(const Airplane& crashSite);
// The aircraft lost the UFO it pursued, at the UFO's last point.
void NotifyTargetLost(const Airplane& ufo, const Airplane& aircraft);
// A UFO seen terrorising the city from the air.
void NotifyAerialTerror(const City& city, const Airplane& ufo);
// The craft turned home short of fuel.
void NotifyLowFuel(const Airplane& aircraft);
// The craft reached the last point of its route.
void NotifyGoalReached(const Airplane& aircraft);
// An alien base found by chance at the map point.
void NotifyAlienBaseDiscovered(int32_t x, int32_t y);
// Asks whether the squad should begin a ground combat at the target; nothing without a dropship.
void RequestGroundCombat(const Airplane& target, const GroundCombatSquad& squad);
// Queues the meeting of the player's craft and the UFO for the engage dialog; a pair already waiting, in
// either order, or (for the alien side's attack) already in the air-combat queue, is not queued again.
// In the air-combat test mode the engagement is answered "engage" at once and the queue emptied.
void QueueInterception(const Airplane& aircraft, const Airplane& ufo, bool airSuperiority);
// Queues the air combat of the pair over the funding region (-1 at sea); a UFO already waiting for its air
// combat, with any aircraft, is not queued again.
void QueueAirCombat(const Airplane& aircraft, const Airplane& ufo, int32_t region);
// The dropship came down; the geoscape rolls the fate of its crew.
void NotifySurvivedCrash(const Airplane& dropship);

} // namespace Skarvelans
