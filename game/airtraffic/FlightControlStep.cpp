#include "game/airtraffic/AlienDirector.h"
#include "game/airtraffic/FlightControl.h"

#include "engine/foundation/Log.h"
#include "game/airtraffic/AlienCorporations.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/geoscape/AddAerialTerrorUI.h"
#include "game/geoscape/AddCrashSiteUI.h"
#include "game/geoscape/PostToWindowManager.h"
#include "game/model/Airplane.h"
#include "game/model/EarthViewLink.h"
#include "game/shell/QueueMessageBox.h"

#include <algorithm>
#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// Metres: the ceiling of the normal climb.
constexpr float kCruiseCeiling = 16000.0f;
// Metres per minute of flight.
constexpr float kClimbRate = 1000.0f;
// Pixels: closer than this a craft goes to the height of the point it flies to, stopping this many metres
// short of it; the exact height is taken on arrival.
constexpr float kApproachDistance = 100.0f;
constexpr float kApproachMargin = 100.0f;
// Km: the way home of a craft without a home base.
constexpr float kNoHomeKm = 1.0f;
// The part of the group's top speed burned per hour while holding.
constexpr float kHoldingFuelUse = 0.2f;
constexpr float kMinutesPerHour = 60.0f;
// Pixels and the radar range used for a circle when the craft's own give nothing.
constexpr float kDefaultOrbitRadius = 30.0f;
constexpr float kDefaultOrbitSpeedValue = 150.0f;
// How fast the circle's radius grows towards its size, and how much tighter an orbit of a craft is than a
// patrol.
constexpr float kOrbitRadiusGrowth = 5.0f;
constexpr float kOrbitRadarDivisor = 10.0f;
constexpr float kPi = 3.1415927f;
constexpr int32_t kNoRegion = -1;
// The notice of a craft its pursuers lost; its kind brings time back to speed 1.
constexpr char kEscapedLabel[] = "UFOEscaped";
constexpr bool kEscapedResumesAtSpeed1 = true;
constexpr char kCrashSiteLabel[] = "Crashsite";
constexpr char kAerialTerrorLabel[] = "AerialTerror";

// Km flown in the minutes at the speed in km/h.
float KmFlown(float speed, float minutes)
{
    return speed / kMinutesPerHour * minutes;
}

} // namespace

void FlightControl::Update(float minutes)
{
    if (probe)
        probe("Update", minutes);
    while (minutes >= kStepMinutes)
    {
        Step(kStepMinutes);
        minutes -= kStepMinutes;
    }
    if (minutes > 0.0f)
        Step(minutes);
}

void FlightControl::Step(float minutes)
{
    for (size_t index = 0; index < flights.size();)
        if (StepFlight(index, minutes))
            ++index;
}

bool FlightControl::StepFlight(size_t index, float minutes)
{
    Flight& flight = flights[index];
    Airplane* leader = flight.leader;
    // A callback may add or erase flights, which moves the table: the flight is looked for again by its
    // leader, and when it is gone the flight that took its index is visited next.
    const auto stillHere = [this, index, leader]
    { return index < flights.size() && flights[index].leader == leader; };
    switch (flight.order)
    {
    case kOrderGone:
    case kOrderAerialTerror:
        return true;
    case kOrderLanded:
        flight.landedTimer -= minutes;
        if (flight.landedTimer <= 0.0f && !IsTargeted(leader))
            UFOEscaped(leader, false, false, false);
        return stillHere();
    case kOrderLeave:
    {
        flight.order = kOrderGone;
        // The listener may delete the craft: what the notice needs is taken first.
        const str name = leader->GetName();
        const bool pursued = IsTargeted(leader);
        if (flight.listener)
            flight.listener->OnReachedHome(leader);
        else if (pursued)
            QueueMessageBox(kEscapedResumesAtSpeed1, str(kEscapedLabel), name);
        return stillHere();
    }
    case kOrderHold:
    {
        // A craft waiting at its point burns fuel too, and turns home before it can no longer get there.
        const float burnKm = GroupTopSpeed(flight) * (minutes * kHoldingFuelUse) / kMinutesPerHour;
        if (TurnHomeForFuel(flight, leader->position, burnKm) != FuelCheck::kEnough)
            return stillHere();
        BurnFuel(flight, burnKm);
        return true;
    }
    case kOrderPatrol:
    case kOrderOrbit:
        Circle(flight, minutes);
        return stillHere();
    default:
        if (flight.target)
            Pursue(flight, minutes);
        else
            FlyRoute(flight, minutes);
        return stillHere();
    }
}

void FlightControl::Circle(Flight& flight, float minutes)
{
    Airplane* leader = flight.leader;
    float radius =
        flight.order == kOrderPatrol ? leader->radarRange : leader->radarRange / kOrbitRadarDivisor;
    if (radius == 0.0f)
        radius = kDefaultOrbitRadius;
    const float distance = (leader->position - flight.orbitCentre).Length();
    const float speedValue = leader->radarRange > 0.0f ? leader->radarRange : kDefaultOrbitSpeedValue;
    float r = distance;
    if (distance < radius)
        r = std::min(distance + (speedValue - distance) * minutes * kOrbitRadiusGrowth / radius, radius);
    flight.orbitAngle -= minutes / kPi;
    const TVec2 point(flight.orbitCentre.x + std::sin(flight.orbitAngle) * r,
                      flight.orbitCentre.y + std::cos(flight.orbitAngle) * r);
    const int32_t order = flight.order;
    Airplane* target = flight.target;
    MoveFlight(flight, point, leader->altitude, minutes);
    if (order == kOrderOrbit && target && target->altitude > 0.0f)
        Intercept(leader, target);
}

void FlightControl::Pursue(Flight& flight, float minutes)
{
    Airplane* leader = flight.leader;
    Airplane* target = flight.target;
    const Flight* targetFlight = FlightOf(target);
    if (!targetFlight)
        return;
    if (targetFlight->order == kOrderLanded && !CanCarryTroops(leader))
    {
        ReturnHome(leader);
        return;
    }
    bool over = false;
    if (flight.shadowing)
    {
        if (flight.engageOverRegion && GetEarthView())
            over = FindRegionAtMapPoint(static_cast<int32_t>(std::floor(target->position.x)),
                                        static_cast<int32_t>(std::floor(target->position.y))) != kNoRegion;
        if (target->currentSpeed == 0.0f)
        {
            Orbit(leader, target);
            flight.shadowing = true;
        }
        else
            SetGroupSpeed(flight,
                          flight.engageOverRegion && over ? GroupTopSpeed(flight) : target->currentSpeed);
    }
    const size_t index = static_cast<size_t>(&flight - flights.data());
    const bool reached = MoveFlight(flight, target->position, target->altitude, minutes);
    if (index >= flights.size() || flights[index].leader != leader || !reached)
        return;
    if (flight.shadowing && !(flight.engageOverRegion && over))
        return;
    flight.shadowing = false;
    SetGroupSpeed(flight, 0.0f);
    flight.order = kOrderHold;
    if (flight.listener)
        flight.listener->OnTargetReached(leader, target);
}

void FlightControl::FlyRoute(Flight& flight, float minutes)
{
    if (flight.route.empty())
        return;
    Airplane* leader = flight.leader;
    const size_t index = static_cast<size_t>(&flight - flights.data());
    const Waypoint waypoint = flight.route.front();
    const bool reached = MoveFlight(flight, waypoint.point, waypoint.altitude, minutes);
    if (index >= flights.size() || flights[index].leader != leader || !reached || flight.route.empty())
        return;
    flight.route.erase(flight.route.begin());
    if (!flight.listener)
        return;
    if (flight.order == kOrderReturnHome)
    {
        flight.listener->OnReachedHome(leader);
        return;
    }
    SetGroupSpeed(flight, 0.0f);
    flight.order = kOrderHold;
    flight.listener->OnWaypointReached(leader, flight.route.empty());
}

bool FlightControl::MoveFlight(Flight& flight, const TVec2& point, float altitude, float minutes)
{
    Airplane* leader = flight.leader;
    const TVec2 from = leader->position;
    TVec2 nearest;
    const float distance = MapWrapDistance(nearest, point, from);
    flight.heading = from - nearest;
    flight.heading.Normalize();
    // The way and the step in the km the craft flies: away from the equator a map pixel east or west is
    // fewer km than one north or south.
    const float distanceKm = MapLineKm(from, nearest);
    const float lengthKm = KmFlown(leader->currentSpeed, minutes);

    // Until the next check the craft may fly a whole step out and as far again back, and a pursuer burns
    // up to the engage distance more as it closes in.
    const float engageKm = static_cast<float>(GetCurrentConfig().airCombatEngageDistance);
    const float stepKm = KmFlown(GroupTopSpeed(flight), std::max(minutes, kStepMinutes));
    switch (TurnHomeForFuel(flight, from, 2.0f * stepKm + engageKm))
    {
    case FuelCheck::kEnded:
        return false;
    case FuelCheck::kSentHome:
        return MoveFlight(flight, flight.home, 0.0f, minutes);
    case FuelCheck::kEnough:
        break;
    }

    if (flight.target && flight.order != kOrderOrbit && !flight.shadowing &&
        std::fabs(distanceKm - lengthKm) <= engageKm)
    {
        BurnFuel(flight, distanceKm);
        return true;
    }
    const std::vector<Airplane*> members = Members(flight);
    if (lengthKm >= distanceKm)
    {
        BurnFuel(flight, distanceKm);
        for (Airplane* member : members)
        {
            member->SetPosition(point);
            member->altitude = altitude;
        }
        return true;
    }
    float height = leader->altitude;
    if (height < kCruiseCeiling && distance > kApproachDistance)
        height = std::min(height + kClimbRate * minutes, kCruiseCeiling);
    if (distance < kApproachDistance)
    {
        if (altitude > height)
            height = std::min(height + kClimbRate * minutes, altitude - kApproachMargin);
        else
            height = std::max(height - kClimbRate * minutes, altitude + kApproachMargin);
    }
    TVec2 direction = nearest - from;
    direction.Normalize();
    // The step's share of the way, in map pixels along the line.
    const float length = distance * (lengthKm / distanceKm);
    BurnFuel(flight, lengthKm);
    for (Airplane* member : members)
    {
        member->SetPosition(from + direction * length);
        member->altitude = height;
    }
    return false;
}

FlightControl::FuelCheck FlightControl::TurnHomeForFuel(Flight& flight, const TVec2& from, float reserveKm)
{
    Airplane* leader = flight.leader;
    if (flight.order == kOrderReturnHome || leader->status == Airplane::kTransferring)
        return FuelCheck::kEnough;
    float homeKm = kNoHomeKm;
    if (leader->homeBase.IsNotEmpty())
    {
        TVec2 homeCopy;
        MapWrapDistance(homeCopy, flight.home, from);
        homeKm = MapLineKm(from, homeCopy);
    }
    if (GroupFuel(flight) - reserveKm >= homeKm)
        return FuelCheck::kEnough;
    const size_t index = static_cast<size_t>(&flight - flights.data());
    const bool sendHome = !flight.listener || flight.listener->OnLowFuel(leader);
    // The listener may have ended the flight.
    if (index >= flights.size() || flights[index].leader != leader)
        return FuelCheck::kEnded;
    if (!sendHome)
        return FuelCheck::kEnough;
    MarkLowFuel(leader);
    flight.order = kOrderReturnHome;
    flight.target = nullptr;
    flight.shadowing = false;
    SetGroupSpeedToTop(flight);
    flight.route.assign(1, Waypoint{flight.home, 0.0f});
    return FuelCheck::kSentHome;
}

void FlightControl::SetLanded(Airplane* craft)
{
    const int32_t found = FindFlight(craft);
    if (found < 0 || !craft->spawnCrashsite)
        return;
    size_t index = static_cast<size_t>(found);
    // The wreck comes down alone. The rest of its flight flies on without it, as when a craft leaves a
    // flight: a site that kept them would be led by a craft in the air once the wreck is gone, and the
    // orders a mission gives its surviving craft would move the site.
    if (!flights[index].squadron.empty())
    {
        Flight wreck = flights[index];
        wreck.leader = craft;
        wreck.squadron.clear();
        wreck.route.clear();
        wreck.target = nullptr;
        wreck.shadowing = false;
        wreck.engageOverRegion = false;
        RemoveAirplane(craft);
        flights.push_back(std::move(wreck));
        index = flights.size() - 1;
    }
    Flight* flight = &flights[index];
    flight->landedTimer = kCrashSiteMinutes;
    flight->order = kOrderLanded;
    NameSite(*craft, kCrashSiteLabel, crashSiteCounter);
    craft->altitude = 0.0f;
    // A site on the ground does not move: a troop carrier that reaches it is asked into the ground combat
    // instead of meeting it as a craft in the air.
    SetGroupSpeed(*flight, 0.0f);
    craft->crashTerrain = GetTerrainAt(static_cast<int32_t>(std::floor(craft->position.x)),
                                       static_cast<int32_t>(std::floor(craft->position.y)));
    craft->KillCrewOnCrash();
    PostToWindowManager(new AddCrashSiteUI(flight->leader->id));
}

void FlightControl::SetAerialTerror(Airplane* craft)
{
    Flight* flight = FlightOf(craft);
    if (!flight)
        return;
    flight->order = kOrderAerialTerror;
    NameSite(*craft, kAerialTerrorLabel, aerialTerrorCounter);
    PostToWindowManager(new AddAerialTerrorUI(flight->leader->id));
}

void UFOEscaped(Airplane* ufo, bool shotDown, bool noReward, bool quiet)
{
    Game* game = GetCurrentGame();
    if (!ufo || !game)
        return;
    FlightControl& flights = game->flightControl;
    AlienDirector& director = game->alienDirector;
    // The missions hear of the craft while it still exists; they compare craft by id.
    if (!flights.HasFlight(ufo))
    {
        director.NotifyUFORemoved(ufo);
        game->alienCorporations.DeleteUFO(ufo);
        return;
    }
    int32_t region = kNoRegion;
    bool over = true;
    if (GetEarthView())
    {
        region = FindRegionAtMapPoint(static_cast<int32_t>(std::floor(ufo->position.x)),
                                      static_cast<int32_t>(std::floor(ufo->position.y)));
        over = region != kNoRegion;
    }
    if (shotDown && !noReward)
        ufo->AwardVictory(region);
    const bool leads = flights.GetFlight(ufo).leader == ufo;
    if (leads && shotDown && over && ufo->spawnCrashsite && !ufo->overkilled)
    {
        flights.SetLanded(ufo);
        director.NotifyUFORemoved(ufo);
        return;
    }
    if (flights.IsTargeted(ufo) && !flights.IsLanded(ufo) && !flights.IsAerialTerror(ufo) &&
        !game->justLoaded && !ufo->overkilled && !shotDown && !quiet)
        QueueMessageBox(kEscapedResumesAtSpeed1, str(kEscapedLabel), ufo->GetName());
    flights.RemoveAirplane(ufo);
    flights.RecallPursuers(ufo);
    director.NotifyUFORemoved(ufo);
    game->alienCorporations.DeleteUFO(ufo);
}

void UFODrivenOff(Airplane* ufo)
{
    Game* game = GetCurrentGame();
    if (!ufo || !game || !game->flightControl.HasFlight(ufo))
    {
        LogWrite("UFODrivenOff: the craft is not in the air; nothing changes.");
        return;
    }
    FlightControl& flights = game->flightControl;
    if (flights.GetFlight(ufo).leader != ufo)
        return;
    game->alienDirector.RequestReinforcement(ufo);
    flights.Leave(ufo);
    game->alienDirector.NotifyUFODrivenOff(ufo);
}

} // namespace Skarvelans
