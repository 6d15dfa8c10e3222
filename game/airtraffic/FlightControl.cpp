#include "game/airtraffic/FlightControl.h"

#include "engine/render/TTexture.h"
#include "engine/ui/TWindowManager.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/geoscape/AddInterceptorUI.h"
#include "game/geoscape/AddUFOUI.h"
#include "game/geoscape/GetModTexture.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/EarthViewLink.h"

#include <algorithm>
#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// Metres: where a flight cruises when its waypoint gives no height, or a craft that cannot land is sent
// to the ground.
constexpr float kCruisingAltitude = 16000.0f;
constexpr char kSquadronLabel[] = "Squadron";
constexpr char kSquadronSeparator[] = " - ";
// Squadron numbers below this get a leading zero.
constexpr int32_t kTwoDigitNumbers = 10;

void PostMarkerRequest(TMessage* message)
{
    if (TWindowManager* manager = GetWindowManager())
        manager->PostMessage(message);
    else
        delete message;
}

} // namespace

FlightControl::FlightListener::FlightListener() : listenerId(++FlightListenerCounter())
{
    FlightListenerRegistry().Register(listenerId, this);
}

FlightControl::FlightListener::~FlightListener()
{
    FlightListenerRegistry().Unregister(listenerId, this);
}

IdRegistry<FlightControl::FlightListener>& FlightListenerRegistry()
{
    static IdRegistry<FlightControl::FlightListener> registry;
    return registry;
}

int32_t& FlightListenerCounter()
{
    static int32_t counter = 0;
    return counter;
}

float MapWrapDistance(TVec2& nearest, const TVec2& point, const TVec2& origin)
{
    const float mapWidth = static_cast<float>(GetEarthMapWidth());
    nearest = point;
    float distance = (point - origin).Length();
    for (const float shift : {-mapWidth, mapWidth})
    {
        const TVec2 copy(point.x + shift, point.y);
        const float copyDistance = (copy - origin).Length();
        if (copyDistance < distance)
        {
            nearest = copy;
            distance = copyDistance;
        }
    }
    return distance;
}

void FlightControl::Update(float minutes)
{
    if (probe)
        probe("Update", minutes);
}

void FlightControl::Clear()
{
    if (probe)
        probe("Clear", 0.0f);
    routeTexture.reset();
}

void FlightControl::LoadRouteTexture(const KW50::str& name)
{
    if (probe)
        probe("LoadRouteTexture", 0.0f);
    routeTexture = GetModTexture(name);
}

std::vector<Airplane*> FlightControl::Members(const Flight& flight)
{
    std::vector<Airplane*> members{flight.leader};
    members.insert(members.end(), flight.squadron.begin(), flight.squadron.end());
    return members;
}

void FlightControl::SetGroupSpeedToTop(Flight& flight)
{
    const std::vector<Airplane*> members = Members(flight);
    float speed = flight.leader->topSpeed;
    for (const Airplane* member : members)
        speed = std::min(speed, member->topSpeed);
    for (Airplane* member : members)
        member->currentSpeed = speed;
}

str FlightControl::MakeSquadronName() const
{
    for (int32_t number = 1;; ++number)
    {
        const str candidate = FormatLocalizedText(str(kSquadronLabel)) + str(kSquadronSeparator) +
                              str::Format(number < kTwoDigitNumbers ? "0%d" : "%d", number);
        const bool taken = std::any_of(flights.begin(), flights.end(),
                                       [&](const Flight& flight) { return flight.name == candidate; });
        if (!taken)
            return candidate;
    }
}

void FlightControl::AddMissionFlight(const TVec2& home, Airplane* leader, FlightListener* listener)
{
    if (!leader)
        return;
    Flight flight;
    if (leader->homeBase.IsNotEmpty())
        flight.name = MakeSquadronName();
    flight.leader = leader;
    flight.home = home;
    flight.listener = listener;
    flights.push_back(std::move(flight));
    leader->status = Airplane::kInAir;
    const float mapWidth = static_cast<float>(GetEarthMapWidth());
    TVec2 point = home;
    if (mapWidth > 0.0f)
    {
        point.x = std::fmod(point.x, mapWidth);
        if (point.x < 0.0f)
            point.x += mapWidth;
    }
    leader->position = point;
}

int32_t FlightControl::FindFlight(const Airplane* airplane) const
{
    if (!airplane)
        return -1;
    for (size_t index = 0; index < flights.size(); ++index)
    {
        const Flight& flight = flights[index];
        if (flight.leader == airplane ||
            std::find(flight.squadron.begin(), flight.squadron.end(), airplane) != flight.squadron.end())
            return static_cast<int32_t>(index);
    }
    return -1;
}

FlightControl::Flight& FlightControl::GetFlight(const Airplane* airplane)
{
    return flights[static_cast<size_t>(FindFlight(airplane))];
}

void FlightControl::RemoveAirplane(Airplane* airplane)
{
    const int32_t index = FindFlight(airplane);
    if (index < 0)
        return;
    Flight& flight = flights[static_cast<size_t>(index)];
    if (flight.leader != airplane)
    {
        flight.squadron.erase(std::find(flight.squadron.begin(), flight.squadron.end(), airplane));
        return;
    }
    if (flight.squadron.empty())
    {
        RemoveFlightOf(airplane);
        return;
    }
    // The last member still flying, counting from the second, else the first.
    size_t next = 0;
    for (size_t member = flight.squadron.size(); member-- > 1;)
        if (flight.squadron[member]->hull > 0.0f)
        {
            next = member;
            break;
        }
    Airplane* newLeader = flight.squadron[next];
    flight.squadron.erase(flight.squadron.begin() + static_cast<std::ptrdiff_t>(next));
    flight.leader = newLeader;
    if (!(newLeader->hull > 0.0f && newLeader->fuel > 0.0f))
        return;
    if (newLeader->homeBase.IsNotEmpty())
        PostMarkerRequest(new AddInterceptorUI(newLeader->id));
    else
    {
        newLeader->callsign = airplane->GetName();
        PostMarkerRequest(new AddUFOUI(newLeader->id));
    }
}

void FlightControl::RemoveFlightOf(const Airplane* airplane)
{
    const int32_t index = FindFlight(airplane);
    if (index >= 0)
        flights.erase(flights.begin() + index);
}

void FlightControl::SetHomePoint(const Airplane* airplane, const TVec2& point)
{
    const int32_t index = FindFlight(airplane);
    if (index >= 0)
        flights[static_cast<size_t>(index)].home = point;
}

void FlightControl::FlyTo(Airplane* airplane, const TVec2& point, float altitude)
{
    const int32_t index = FindFlight(airplane);
    if (index < 0)
        return;
    Flight& flight = flights[static_cast<size_t>(index)];
    if (altitude < 0.0f || (altitude == 0.0f && !airplane->canLand))
        altitude = kCruisingAltitude;
    flight.shadowing = false;
    flight.route.push_back(Waypoint{point, altitude});
    flight.order = kOrderFly;
    SetGroupSpeedToTop(flight);
}

void FlightControl::ReturnHome(Airplane* airplane)
{
    const int32_t index = FindFlight(airplane);
    if (index < 0)
        return;
    Flight& flight = flights[static_cast<size_t>(index)];
    flight.shadowing = false;
    flight.order = kOrderReturnHome;
    flight.target = nullptr;
    flight.route.assign(1, Waypoint{flight.home, 0.0f});
    SetGroupSpeedToTop(flight);
    Game* game = GetCurrentGame();
    if (!game)
        return;
    if (!flight.listener)
        flight.listener = &game->corporation;
    if (airplane->status == Airplane::kTransferring)
        if (Base* base = game->corporation.FindBase(airplane->homeBase))
        {
            airplane->homeBase = base->name;
            base->airplanes.push_back(airplane);
        }
}

void FlightControl::HoldPosition(Airplane* airplane)
{
    const int32_t index = FindFlight(airplane);
    if (index < 0)
        return;
    Flight& flight = flights[static_cast<size_t>(index)];
    RemoveRouteMarkers(*airplane);
    flight.route.clear();
    flight.target = nullptr;
    flight.order = kOrderHold;
}

void FlightControl::Patrol(Airplane* airplane, const TVec2& centre)
{
    const int32_t index = FindFlight(airplane);
    if (index < 0)
        return;
    Flight& flight = flights[static_cast<size_t>(index)];
    flight.shadowing = false;
    flight.order = kOrderPatrol;
    flight.orbitCentre = centre;
    flight.target = nullptr;
    flight.orbitAngle = 0.0f;
    flight.route.clear();
    SetGroupSpeedToTop(flight);
}

void FlightControl::ResumeRoute(Airplane* airplane)
{
    const int32_t index = FindFlight(airplane);
    if (index < 0)
        return;
    Flight& flight = flights[static_cast<size_t>(index)];
    if (flight.route.empty())
        return;
    flight.order = kOrderFly;
    SetGroupSpeedToTop(flight);
}

bool FlightControl::HasHardpoints(const Airplane* airplane) const
{
    const int32_t index = FindFlight(airplane);
    if (index < 0)
        return false;
    const std::vector<Airplane*> members = Members(flights[static_cast<size_t>(index)]);
    return std::any_of(members.begin(), members.end(),
                       [](const Airplane* member) { return !member->weaponNames.empty(); });
}

bool FlightControl::CanCarryTroops(const Airplane* airplane) const
{
    return GetTroopCarrier(airplane) != nullptr;
}

Airplane* FlightControl::GetTroopCarrier(const Airplane* airplane) const
{
    const int32_t index = FindFlight(airplane);
    if (index < 0)
        return nullptr;
    for (Airplane* member : Members(flights[static_cast<size_t>(index)]))
        if (member->soldierSeats > 0)
            return member;
    return nullptr;
}

bool FlightControl::IsIntercepting(const Airplane* a, const Airplane* b) const
{
    const int32_t first = FindFlight(a);
    const int32_t second = FindFlight(b);
    if (first < 0 || second < 0)
        return false;
    return flights[static_cast<size_t>(first)].target == flights[static_cast<size_t>(second)].leader;
}

} // namespace Skarvelans
