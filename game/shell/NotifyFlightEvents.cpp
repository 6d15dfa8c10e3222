/*
 * Turns events in flight into entries appended to queues in GameShell, from which the dialogs are
 * served. Entries hold ids, names, map points or finished texts taken at the moment of the call,
 * not pointers to craft, so later movement does not change what a notice says. Only the queues of
 * engagements and air combats are checked for repeats. In the air-combat test mode detections are
 * dropped and an engagement is answered on the spot.
 */
#include "game/shell/NotifyFlightEvents.h"

#include "engine/foundation/Rounding.h"
#include "game/airtraffic/FlightControl.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/groundcombat/controller/GetTilesetName.h"
#include "game/model/Airplane.h"
#include "game/model/City.h"
#include "game/shell/GameShell.h"
#include "game/shell/InterceptionFlow.h"
#include "game/shell/ShellFlags.h"

#include <algorithm>

namespace Skarvelans
{

namespace
{

// Above this share of the heading vector's length up or down the map, a UFO flies north or south.
constexpr float kNorthSouthShare = 0.7f;
constexpr char kDetectedEvent[] = "ufoevent.detected";
constexpr char kGroundedAltitude[] = "ufoaltitude.grounded";
constexpr char kSteadyHeading[] = "ufoheading.steady";
constexpr char kTerrainPrefix[] = "Terrain.";

// A notice at the craft's map point, each coordinate floored, naming the craft as dialogs do.
GameShell::AircraftAtPoint AtCraft(const Airplane& aircraft)
{
    // The aircraft's id is not filled in here; a caller whose notice needs it sets it afterwards,
    // as NotifyGoalReached does.
    GameShell::AircraftAtPoint notice;
    notice.x = KW50::FloorToInt(aircraft.position.x);
    notice.y = KW50::FloorToInt(aircraft.position.y);
    notice.aircraftName = aircraft.GetDisplayName();
    return notice;
}

// The order of the ids counts: first is compared with aircraftId and second with ufoId. A caller
// that wants either order asks twice. It is a template because engagements and air combats are
// different entry types that share these two fields.
template <typename Queue>
bool HoldsPair(const Queue& queue, int32_t first, int32_t second)
{
    return std::any_of(queue.begin(), queue.end(),
                       [&](const auto& entry) { return entry.aircraftId == first && entry.ufoId == second; });
}

} // namespace

// The vertical part is tested first and wins over the horizontal one. For example (0.5, 0.8) gives
// north, while (0.9, 0.3) falls through to the sign of hx and gives west. A vertical part of
// exactly 0.7 is not yet north, and a zero vector passes no test and ends as east. The share only
// makes sense for a heading of length one.
KW50::str UfoHeadingKey(float hx, float hy)
{
    if (hy > kNorthSouthShare)
        return "ufoheading.north";
    if (hy < -kNorthSouthShare)
        return "ufoheading.south";
    return hx > 0.0f ? "ufoheading.west" : "ufoheading.east";
}

void NotifyUfoDetected(const Airplane& ufo)
{
    if (g_airCombatTest)
        return;
    GameShell& shell = GetGameShell();
    GameShell::DetectedUfo sighting;
    sighting.x = KW50::FloorToInt(ufo.position.x);
    sighting.y = KW50::FloorToInt(ufo.position.y);
    sighting.name = ufo.GetName();
    sighting.eventKey = kDetectedEvent;
    sighting.sizeText = ufo.GetSizeText();
    // The type name is added in brackets only for an identified UFO; otherwise the text gives the
    // size alone.
    if (ufo.identified)
        sighting.sizeText += KW50::str(" (") + FormatLocalizedText(ufo.typeName) + ")";
    // Only an altitude of exactly zero counts as grounded. A craft at 0.5 is treated as flying and
    // its altitude is shown as "0M".
    if (ufo.altitude == 0.0f)
    {
        sighting.altitudeText = FormatLocalizedText(kGroundedAltitude);
        // The heading is stored as a key but the speed as finished text, so the same constant goes
        // in once as it is and once translated.
        sighting.headingKey = kSteadyHeading;
        sighting.speedText = FormatLocalizedText(kSteadyHeading);
    }
    else
    {
        FlightControl& flights = shell.game.flightControl;
        // The flight is fetched only once HasFlight has confirmed it; a craft without one gets a
        // default vector.
        const KW50::TVec2 heading = flights.HasFlight(&ufo) ? flights.GetFlight(&ufo).heading : KW50::TVec2();
        sighting.altitudeText = KW50::str::Format("%dM", KW50::FloorToInt(ufo.altitude));
        sighting.headingKey = UfoHeadingKey(heading.x, heading.y);
        sighting.speedText = KW50::str::Format("%dKM/H", KW50::FloorToInt(ufo.currentSpeed));
    }
    sighting.ufoId = ufo.id;
    sighting.identified = ufo.identified;
    shell.detectedUfos.push_back(sighting);
}

void NotifyCrashSite(const Airplane& crashSite)
{
    // The terrain goes in as a key, the prefix joined to the tileset's name, and is not translated
    // here, unlike the size, which is already a text.
    GetGameShell().crashSites.push_back(GameShell::CrashSiteNotice{
        crashSite.GetName(), crashSite.GetSizeText(), KW50::str(kTerrainPrefix) + GetTilesetName(crashSite.crashTerrain),
        crashSite.airstrikeValue, crashSite.id});
}

// The point is the UFO's but the id is the pursuing aircraft's, so the entry refers to the UFO by
// name alone.
void NotifyTargetLost(const Airplane& ufo, const Airplane& aircraft)
{
    GetGameShell().lostTargets.push_back(GameShell::LostTarget{KW50::FloorToInt(ufo.position.x),
                                                               KW50::FloorToInt(ufo.position.y), aircraft.id,
                                                               ufo.GetName(), aircraft.GetDisplayName()});
}

void NotifyAerialTerror(const City& city, const Airplane& ufo)
{
    GetGameShell().aerialTerrorSightings.push_back(
        GameShell::AerialTerrorSighting{ufo.id, FormatLocalizedText(city.name)});
}

void NotifyLowFuel(const Airplane& aircraft)
{
    GetGameShell().lowFuelAircraft.push_back(AtCraft(aircraft));
}

void NotifyGoalReached(const Airplane& aircraft)
{
    GameShell::AircraftAtPoint notice = AtCraft(aircraft);
    notice.aircraftId = aircraft.id;
    GetGameShell().reachedGoals.push_back(notice);
}

void NotifyAlienBaseDiscovered(int32_t x, int32_t y)
{
    GetGameShell().discoveredAlienBases.push_back(GameShell::DiscoveredAlienBase{x, y, false});
}

void RequestGroundCombat(const Airplane& target, const GroundCombatSquad& squad)
{
    // The request below reads the dropship's id, so a squad without one has to stop here.
    if (!squad.dropship)
        return;
    GetGameShell().groundCombatRequests.push_back(
        GameShell::GroundCombatRequest{squad.dropship->id, target.id, squad.missionName, squad.siteName});
}

void QueueInterception(const Airplane& aircraft, const Airplane& ufo, bool airSuperiority)
{
    GameShell& shell = GetGameShell();
    if (airSuperiority && HoldsPair(shell.airCombats, aircraft.id, ufo.id))
        return;
    // Either craft may have been named first, so both orders are tested. With 7 against 12
    // waiting, both (7, 12) and (12, 7) are refused, while (7, 13) is queued.
    if (HoldsPair(shell.engagements, aircraft.id, ufo.id) || HoldsPair(shell.engagements, ufo.id, aircraft.id))
        return;
    shell.engagements.push_back(GameShell::Engagement{aircraft.id, ufo.id, airSuperiority});
    // The air-combat test mode goes straight to the fight.
    if (g_airCombatTest)
    {
        // The call gets only the shell and the choice, so the pair must already be in the queue
        // above. The clear afterwards also drops any other engagement still waiting.
        EngageDialogClosed(shell, kEngageChoiceEngage);
        shell.engagements.clear();
    }
}

void QueueAirCombat(const Airplane& aircraft, const Airplane& ufo, int32_t region)
{
    GameShell& shell = GetGameShell();
    // The match is on the UFO alone. With aircraft 3 against UFO 9 waiting, aircraft 4 against UFO
    // 9 is dropped, and the waiting entry keeps its own aircraft and region.
    const bool waiting = std::any_of(shell.airCombats.begin(), shell.airCombats.end(),
                                     [&](const GameShell::AirCombat& entry) { return entry.ufoId == ufo.id; });
    if (!waiting)
        shell.airCombats.push_back(GameShell::AirCombat{aircraft.id, ufo.id, region});
}

void NotifySurvivedCrash(const Airplane& dropship)
{
    GetGameShell().survivedCrashes.push_back(GameShell::CraftNotice{dropship.id});
}

} // namespace Skarvelans
