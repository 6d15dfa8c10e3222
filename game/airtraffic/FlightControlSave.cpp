#include "game/airtraffic/FlightControl.h"

#include "engine/foundation/Log.h"
#include "game/airtraffic/AlienCorporations.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/SaveFile.h"
#include "game/geoscape/AddAerialTerrorUI.h"
#include "game/geoscape/AddCrashSiteUI.h"
#include "game/geoscape/AddWaypointUI.h"
#include "game/geoscape/PostToWindowManager.h"
#include "game/model/Airplane.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace Skarvelans
{

namespace
{
// How a flight record names no target and no listener.
constexpr int32_t kNoneId = -1;

constexpr int32_t kAnyCount = std::numeric_limits<int32_t>::max();
// The least bytes a flight record takes, and a waypoint and an id exactly.
constexpr size_t kFlightMinBytes = 64;
constexpr size_t kWaypointBytes = 12;
constexpr size_t kIdBytes = 4;
// A player's craft type; its flight reports to the organisation when the save names no listener.
constexpr char kHumanCraftKey[] = "airplane.human";

bool ReadPoint(SaveFile& file, KW50::TVec2& point)
{
    return file.ReadFloat(point.x) && file.ReadFloat(point.y);
}

bool Damaged(const char* what)
{
    KW50::LogWrite(KW50::str::Format("The flights' section of the save is damaged (%s).", what));
    return false;
}

// The aircraft a member or target id names; an id that names nothing is dropped with a log line.
Airplane* FindSavedCraft(int32_t id, const char* role)
{
    Airplane* craft = AirplaneRegistry().Find(id);
    if (!craft)
        KW50::LogWrite(KW50::str::Format(
            "A saved flight's %s, aircraft %d, is not in the save; it is dropped.", role, id));
    return craft;
}

void WritePoint(SaveFile& file, const KW50::TVec2& point)
{
    file.WriteFloat(point.x);
    file.WriteFloat(point.y);
}

int32_t IdOf(const Airplane* airplane)
{
    return airplane ? airplane->id : kNoneId;
}

// The squadron of a saved crash site as a flight of its own, taking the site's route, target and listener;
// the site keeps only its wreck.
FlightControl::Flight SplitSiteEscort(FlightControl::Flight& site)
{
    FlightControl::Flight escort = site;
    escort.leader = site.squadron.front();
    escort.squadron.erase(escort.squadron.begin());
    escort.landedTimer = 0.0f;
    escort.order = escort.route.empty() && !escort.target ? FlightControl::kOrderHold : FlightControl::kOrderFly;
    // The landing stopped the whole flight; the escort flies on at the speed of its slowest craft.
    float speed = escort.leader->topSpeed;
    for (const Airplane* member : escort.squadron)
        speed = std::min(speed, member->topSpeed);
    escort.leader->currentSpeed = speed;
    for (Airplane* member : escort.squadron)
        member->currentSpeed = speed;
    site.squadron.clear();
    site.route.clear();
    site.target = nullptr;
    site.shadowing = false;
    site.engageOverRegion = false;
    return escort;
}
} // namespace

void FlightControl::Save(SaveFile& file) const
{
    file.WriteInt32(FlightListenerCounter());
    file.WriteInt32(crashSiteCounter);
    file.WriteInt32(aerialTerrorCounter);
    file.WriteInt32(static_cast<int32_t>(flights.size()));
    for (const Flight& flight : flights)
    {
        file.WriteString(flight.name);
        WritePoint(file, flight.home);
        file.WriteInt32(flight.order);
        file.WriteBool(flight.shadowing);
        file.WriteBool(flight.engageOverRegion);
        WritePoint(file, flight.orbitCentre);
        file.WriteFloat(flight.orbitAngle);
        WritePoint(file, flight.heading);
        file.WriteFloat(flight.landedTimer);
        file.WriteByte(flight.reservedA);
        file.WriteByte(flight.reservedB);
        file.WriteInt32(IdOf(flight.leader));
        file.WriteInt32(IdOf(flight.target));
        file.WriteInt32(static_cast<int32_t>(flight.route.size()));
        for (const Waypoint& waypoint : flight.route)
        {
            WritePoint(file, waypoint.point);
            file.WriteFloat(waypoint.altitude);
        }
        file.WriteInt32(static_cast<int32_t>(flight.squadron.size()));
        for (const Airplane* member : flight.squadron)
            file.WriteInt32(IdOf(member));
        file.WriteInt32(flight.listener ? flight.listener->listenerId : kNoneId);
    }
}

bool FlightControl::Load(SaveFile& file)
{
    flights.clear();
    std::vector<Flight> loaded;
    // Marker requests wait for the whole section: a damaged one must leave no marker of a flight behind.
    std::vector<std::unique_ptr<KW50::TMessage>> markers;
    int32_t listenerCounter = 0;
    int32_t crashSites = 0;
    int32_t aerialTerrors = 0;
    int32_t count = 0;
    if (!file.ReadInt32(listenerCounter) || !file.ReadInt32(crashSites) || !file.ReadInt32(aerialTerrors) ||
        !file.ReadCount(count, kAnyCount, kFlightMinBytes))
        return Damaged("its counters");
    for (int32_t index = 0; index < count; ++index)
    {
        Flight flight;
        int32_t leaderId = 0;
        int32_t targetId = 0;
        if (!file.ReadString(flight.name) || !ReadPoint(file, flight.home) || !file.ReadInt32(flight.order) ||
            !file.ReadBool(flight.shadowing) || !file.ReadBool(flight.engageOverRegion) ||
            !ReadPoint(file, flight.orbitCentre) || !file.ReadFloat(flight.orbitAngle) ||
            !ReadPoint(file, flight.heading) || !file.ReadFloat(flight.landedTimer) ||
            !file.ReadByte(flight.reservedA) || !file.ReadByte(flight.reservedB) ||
            !file.ReadInt32(leaderId) || !file.ReadInt32(targetId))
            return Damaged("a flight");
        // Every flight step reads the leader: a flight without one cannot be restored.
        flight.leader = AirplaneRegistry().Find(leaderId);
        if (!flight.leader)
            return Damaged(
                KW50::str::Format("flight \"%s\" is led by aircraft %d, which the save does not hold",
                                  flight.name.CStr(), leaderId)
                    .CStr());
        flight.target = targetId >= 0 ? FindSavedCraft(targetId, "target") : nullptr;
        const bool showsRoute = flight.leader->homeBase.IsNotEmpty() && flight.order == kOrderFly;

        int32_t waypoints = 0;
        if (!file.ReadCount(waypoints, kAnyCount, kWaypointBytes))
            return Damaged("a route");
        for (int32_t point = 0; point < waypoints; ++point)
        {
            Waypoint waypoint;
            if (!ReadPoint(file, waypoint.point) || !file.ReadFloat(waypoint.altitude))
                return Damaged("a waypoint");
            flight.route.push_back(waypoint);
            if (showsRoute)
                markers.emplace_back(new AddWaypointUI(waypoint.point, flight.leader->id));
        }
        if (flight.order == kOrderLanded)
            markers.emplace_back(new AddCrashSiteUI(flight.leader->id));
        else if (flight.order == kOrderAerialTerror)
            markers.emplace_back(new AddAerialTerrorUI(flight.leader->id));

        int32_t members = 0;
        if (!file.ReadCount(members, kAnyCount, kIdBytes))
            return Damaged("a squadron");
        for (int32_t member = 0; member < members; ++member)
        {
            int32_t memberId = 0;
            if (!file.ReadInt32(memberId))
                return Damaged("a squadron");
            if (Airplane* airplane = FindSavedCraft(memberId, "squadron member"))
                flight.squadron.push_back(airplane);
        }
        int32_t listenerId = 0;
        if (!file.ReadInt32(listenerId))
            return Damaged("a flight's listener");
        flight.listener = listenerId >= 0 ? FlightListenerRegistry().Find(listenerId) : nullptr;

        // A flight holding with a target takes up the pursuit again: the meeting it waited at is not saved.
        // A running campaign put back after a failed load still has that meeting before it.
        const Game* current = GetCurrentGame();
        if (flight.order == kOrderHold && flight.target && !(current && current->puttingBack))
            flight.order = kOrderFly;
        if (!flight.listener &&
            flight.leader->GetTypeName().Find(kHumanCraftKey, KW50::TStrFlags(KW50::kStrIgnoreCase)) >= 0)
        {
            if (Game* game = GetCurrentGame())
                flight.listener = &game->corporation;
        }
        // Saves from before a wreck came down alone can hold a crash site with its squadron still in it:
        // the orders the mission gives those craft would move the site. The wreck stays (it is the craft
        // the site's marker names); the others fly on in a flight of their own with the route and target.
        if (flight.order == kOrderLanded && !flight.squadron.empty())
        {
            KW50::LogWrite(KW50::str::Format("The crash site of aircraft %d was saved with %d craft in its "
                                             "flight; they fly on in a flight of their own.",
                                             flight.leader->id, static_cast<int32_t>(flight.squadron.size())));
            loaded.push_back(SplitSiteEscort(flight));
        }
        loaded.push_back(std::move(flight));
    }
    flights = std::move(loaded);
    // A crash site belongs to no mission: the alien side takes it back into its list of craft here.
    if (Game* game = GetCurrentGame())
        for (const Flight& flight : flights)
            if (flight.order == kOrderLanded)
                game->alienCorporations.AdoptUFO(flight.leader);
    crashSiteCounter = crashSites;
    aerialTerrorCounter = aerialTerrors;
    // A listener made after the load must not take an id a loaded flight reports to.
    const auto& listeners = FlightListenerRegistry().GetEntries();
    FlightListenerCounter() =
        listeners.empty() ? listenerCounter : std::max(listenerCounter, listeners.rbegin()->first);
    for (std::unique_ptr<KW50::TMessage>& marker : markers)
        PostToWindowManager(marker.release());
    return true;
}

} // namespace Skarvelans
