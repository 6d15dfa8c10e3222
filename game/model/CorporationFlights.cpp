// The organisation as the listener of its aircraft's flights.
#include "game/model/Corporation.h"

#include "engine/foundation/Log.h"
#include "game/airtraffic/AlienCorporations.h"
#include "game/airtraffic/AlienMission.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/City.h"
#include "game/model/CityLookup.h"
#include "game/model/EarthViewLink.h"
#include "game/model/Soldier.h"
#include "game/shell/NotifyFlightEvents.h"

#include <cmath>

namespace Skarvelans
{

using KW50::str;

namespace
{

// Map pixels: a transfer lands at a base this close to the end of its route.
constexpr float kArrivalRadius = 10.0f;
constexpr char kAlienBaseMission[] = "AlienBase";
constexpr char kLargeAlienBase[] = "alienbase.large";
constexpr char kMediumAlienBase[] = "alienbase.medium";
constexpr char kSmallAlienBase[] = "alienbase.small";

// The map cell under a point: each coordinate rounded to the nearest whole pixel.
KW50::TPoint CellUnder(const KW50::TVec2& point)
{
    return KW50::TPoint(static_cast<int32_t>(std::floor(point.x + 0.5f)),
                        static_cast<int32_t>(std::floor(point.y + 0.5f)));
}

const char* AlienBaseTypeFor(float growth, const GameConfig& config)
{
    if (growth > static_cast<float>(config.largeAlienBaseTickerLimit))
        return kLargeAlienBase;
    if (growth > static_cast<float>(config.mediumAlienBaseTickerLimit))
        return kMediumAlienBase;
    return kSmallAlienBase;
}

// The troops of the aircraft's flight, to fight over the target.
GroundCombatSquad SquadOf(const FlightControl& flights, const Airplane* aircraft, const str& missionName,
                          const str& siteName)
{
    GroundCombatSquad squad;
    squad.dropship = flights.GetTroopCarrier(aircraft);
    squad.missionName = missionName;
    squad.siteName = siteName;
    return squad;
}

// The craft that marks the alien base at the record, crewed and placed there; null, with a log line, when
// the rules have no craft of its size.
Airplane* MakeAlienBaseCraft(Game& game, const AlienCorporations::AlienBaseRecord& record)
{
    const char* typeName = AlienBaseTypeFor(record.growth, game.GetConfig());
    Airplane* craft = game.CreateAirplane(str(typeName), nullptr, 0.0f, 0.0f);
    if (!craft)
    {
        KW50::LogWrite(str::Format("The alien base at %d,%d cannot be attacked: there is no craft type %s.",
                                   record.x, record.y, typeName));
        return nullptr;
    }
    craft->GenerateCrew(str(kAlienBaseMission));
    craft->SetPosition(KW50::TVec2(static_cast<float>(record.x), static_cast<float>(record.y)));
    return craft;
}

} // namespace

bool Corporation::OnLowFuel(Airplane* leader)
{
    if (!leader)
        return true;
    RemoveRouteMarkers(*leader);
    NotifyLowFuel(*leader);
    return true;
}

void Corporation::OnTargetReached(Airplane* leader, Airplane* target)
{
    Game* game = GetCurrentGame();
    if (!game || !leader || !target)
        return;
    FlightControl& flights = game->flightControl;
    // A site is a crash or aerial terror site, or a craft on the ground. A UFO that only stopped in the air
    // (hovering over a point of its mission) is still a craft to fight.
    const bool markedSite = flights.IsLanded(target) || flights.IsAerialTerror(target);
    const bool onGround = target->altitude <= 0.0f;
    if (target->currentSpeed != 0.0f || (!markedSite && !onGround))
    {
        if (!flights.HasHardpoints(leader))
            NotifySurvivedCrash(*leader);
        // A UFO that is attacking this aircraft has queued the meeting itself.
        else if (!flights.IsIntercepting(target, leader))
            QueueInterception(*leader, *target, false);
        return;
    }
    if (flights.CanCarryTroops(leader))
        RequestGroundCombat(*target, SquadOf(flights, leader, target->missionName, str()));
    else if (!markedSite && flights.HasFlight(target))
        // A UFO landed for a while on its mission: the craft circles over it and takes up the pursuit as
        // soon as it lifts off, instead of waiting at an empty spot once it has gone.
        flights.Orbit(leader, target);
    else
        flights.HoldPosition(leader);
}

void Corporation::OnWaypointReached(Airplane* leader, bool last)
{
    Game* game = GetCurrentGame();
    if (!game || !leader)
        return;
    FlightControl& flights = game->flightControl;
    RemoveRouteMarkers(*leader);
    if (!last)
    {
        flights.ResumeRoute(leader);
        return;
    }
    const bool inTransfer = leader->status == Airplane::kTransferring;
    const City* city = FindCityAt(game->cities, leader->position);
    if (city && !inTransfer)
    {
        Airplane* site = city->terrorMission ? city->terrorMission->GetSite() : nullptr;
        if (site && flights.CanCarryTroops(leader))
        {
            RequestGroundCombat(*site,
                                SquadOf(flights, leader, site->missionName, GetLocalizedText(city->name)));
            return;
        }
    }
    else
    {
        const KW50::TPoint cell = CellUnder(leader->position);
        if (const AlienCorporations::AlienBaseRecord* record =
                game->alienCorporations.FindAlienBaseEntry(cell.x, cell.y))
        {
            if (flights.CanCarryTroops(leader))
                if (Airplane* craft = MakeAlienBaseCraft(*game, *record))
                {
                    RequestGroundCombat(*craft, SquadOf(flights, leader, str(kAlienBaseMission), str()));
                    return;
                }
        }
        else if (inTransfer)
        {
            if (Base* base = FindBaseNear(cell, kArrivalRadius))
                ReceiveAircraft(*base, leader);
            else
                flights.ReturnHome(leader);
            return;
        }
    }
    flights.Patrol(leader, leader->position);
    NotifyGoalReached(*leader);
}

void Corporation::ReceiveAircraft(Base& base, Airplane* aircraft)
{
    aircraft->SetName(base.name);
    base.airplanes.push_back(aircraft);
    --base.incomingAirplanes;
    if (Game* game = GetCurrentGame())
        game->flightControl.RemoveFlightOf(aircraft);
    aircraft->status = Airplane::kRefuelling;
    aircraft->SetMarker(nullptr);
}

void Corporation::OnReachedHome(Airplane* leader)
{
    Game* game = GetCurrentGame();
    if (!game || !leader)
        return;
    FlightControl& flights = game->flightControl;
    FlightControl::Flight* flight = flights.HasFlight(leader) ? &flights.GetFlight(leader) : nullptr;
    if (Base* base = FindBase(leader->homeBase))
    {
        Airplane* carrier = flight && !flight->squadron.empty() ? flight->squadron.front() : leader;
        for (const BoardingEntry& entry : carrier->bay)
        {
            if (!entry.soldier)
                continue;
            base->EquipSoldier(*entry.soldier, false);
            entry.soldier->RefreshEquipmentLinks();
        }
    }
    if (flight)
    {
        for (Airplane* member : flight->squadron)
            member->status = Airplane::kRefuelling;
        flight->squadron.clear();
    }
    flights.RemoveFlightOf(leader);
    leader->status = Airplane::kRefuelling;
    leader->SetMarker(nullptr);
}

} // namespace Skarvelans
