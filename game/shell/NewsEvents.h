#pragma once

#include "engine/foundation/str.h"

#include <cstdint>

namespace Skarvelans
{

class City;
struct EventLogEntry;

// The news of alien activity: each report puts a short text as a marker on the Earth view and a long entry
// in the event log, and charges a funding region its relation and the casualties to its tally. The draws
// come from the platform's small generator in a fixed order, so a seeded run repeats its texts. Without
// the Earth view a report changes nothing. Main thread only.

// Adds the entry as a new row of the event log and sorts the log again; nothing without the log.
void AddEventLogEntry(const EventLogEntry& entry);

// A name from its table with a numeral suffix; the suffix is drawn first and is empty one time in seven.
KW50::str RandomWarshipName();
KW50::str RandomShipName();
KW50::str RandomRigName();

// The reports, each at its map point; on land the region there is charged, at sea the region of the
// nearest city.
void NewsAbduction(float x, float y);
void NewsCivilianAttackMinor(float x, float y);
void NewsAirliner(float x, float y);
void NewsCivilianAttackMajor(float x, float y);
void NewsMilitaryAttackMajor(float x, float y);

// An aerial terror ran its course over the city: its dead and missing are queued for the player's notice
// and leave the city's population, and the region under the city loses support and counts them.
void AerialTerrorSucceeded(City& city);

// The ends of a terror attack on a city of a funding region (-1 outside every region, which changes no
// relation and no tally). Unanswered or lost, the city's people suffer two drawn casualty figures: they
// are queued with the city's name for the geoscape's notice, taken from its population and counted for the
// region, whose relation falls by the terror failure penalty.
void TerrorEndsUnanswered(City& city, int32_t region);
void TerrorEndsLost(City& city, int32_t region);
// Won: the notice is queued and the region's relation rises by the success bonus and the bonuses for the
// civilians and local forces that the last battle left alive.
void TerrorEndsWon(const City& city, int32_t region);

} // namespace Skarvelans
