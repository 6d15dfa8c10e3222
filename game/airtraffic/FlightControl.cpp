/*
 * Keeps the list of flights, each a leader with its squadron, route, order and optional target and
 * listener, and turns an order given to one craft into a change of its whole flight. Most methods
 * accept the leader or a squadron member, find the flight by searching the list and do nothing, or
 * return an empty result, if there is none. Flights hold plain pointers to craft and listeners
 * they do not own, so a craft has to leave through RemoveAirplane, and a listener through
 * ForgetListener, before it is destroyed. Listeners also carry numeric ids in a shared registry,
 * by which saved flights name them. Free helpers convert between km and map pixels and measure
 * across the map's left and right edges.
 */
#include "game/airtraffic/FlightControl.h"

#include "engine/render/TTexture.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/geoscape/AddInterceptorUI.h"
#include "game/geoscape/AddUFOUI.h"
#include "game/geoscape/AddWaypointUI.h"
#include "game/geoscape/GetModTexture.h"
#include "game/geoscape/PostToWindowManager.h"
#include "game/model/AircraftWeapon.h"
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
// The Earth's circumference across the map's width.
constexpr float kMapWidthPixels = 8184.0f;
constexpr float kEarthCircumferenceKm = 40075.0f;
// The map is twice as wide as it is high: from pole to pole it spans half the Earth's circumference.
constexpr float kMapWidthPerHeight = 2.0f;
constexpr float kHalfTurn = 3.1415927f;
// The weapon slots the auto-resolve strength counts.
constexpr size_t kStrengthSlots = 4;
// Below this fraction of a full tank, and below this many seconds of combat, the strength falls off.
constexpr float kLowFuelFraction = 0.15f;
constexpr float kShortCombatSeconds = 20.0f;

// "label - 01": the label's text and the number, two digits at least.
str NumberedName(const char* label, int32_t number)
{
    return FormatLocalizedText(str(label)) + str(kSquadronSeparator) +
           str::Format(number < kTwoDigitNumbers ? "0%d" : "%d", number);
}

float TankFraction(const Airplane* airplane)
{
    // A craft without a tank size counts as empty instead of dividing by zero, and fuel below
    // zero, which BurnFuel can leave, counts as empty too.
    const float fraction = airplane->maxFuel > 0.0f ? airplane->fuel / airplane->maxFuel : 0.0f;
    return fraction > 0.0f ? fraction : 0.0f;
}

} // namespace

// The counter is raised before it is used, so the first listener gets id 1 and 0 is not handed
// out.
FlightControl::FlightListener::FlightListener() : listenerId(++FlightListenerCounter())
{
    FlightListenerRegistry().Register(listenerId, this);
}

// Takes no id from the counter and stays out of the registry until AdoptListenerId enters it.
FlightControl::FlightListener::FlightListener(Unregistered) {}

FlightControl::FlightListener::~FlightListener()
{
    // A listener that adopted a saved id may still be named under another one.
    for (const auto& entry : FlightListenerRegistry().GetEntries())
        FlightListenerRegistry().Unregister(entry.first, this);
}

// Moves the listener to a saved id and lifts the counter to at least that id: with the counter at
// 3, adopting 12 sets it to 12 and the next new listener gets 13.
void FlightControl::FlightListener::AdoptListenerId(int32_t id)
{
    // Having the same id is not enough to stop here, since an unregistered listener may carry it
    // without being found under it.
    if (id == listenerId && FlightListenerRegistry().Find(id) == this)
        return;
    // The old entry has to go while listenerId still holds the old id.
    FlightListenerRegistry().Unregister(listenerId, this);
    listenerId = id;
    FlightListenerRegistry().Register(listenerId, this);
    // Listeners made later must not take the id that saved flights name.
    if (FlightListenerCounter() < id)
        FlightListenerCounter() = id;
}

IdRegistry<FlightControl::FlightListener>& FlightListenerRegistry()
{
    // Built at first use, so a listener constructed during static initialisation finds the
    // registry ready.
    static IdRegistry<FlightControl::FlightListener> registry;
    return registry;
}

int32_t& FlightListenerCounter()
{
    static int32_t counter = 0;
    return counter;
}

float KmToPixels(float km)
{
    // 1000 km are 1000 / 40075 * 8184, about 204 pixels.
    return km / kEarthCircumferenceKm * kMapWidthPixels;
}

float PixelsToKm(float pixels)
{
    return pixels / kMapWidthPixels * kEarthCircumferenceKm;
}

// Measures a straight map line, shrinking its east-west part by the cosine of the latitude halfway
// between the points. 100 pixels along the equator are about 490 km; at 45 degrees they are 100 *
// 0.707 pixels, about 346 km. The line does not cross the map's edge by itself, so callers pass
// the copy that MapWrapDistance found.
float MapLineKm(const TVec2& from, const TVec2& to)
{
    const float mapHeight = static_cast<float>(GetEarthMapWidth()) / kMapWidthPerHeight;
    // Kept between the poles: a row beyond them would give a latitude over 90 degrees and a
    // negative cosine.
    const float middle = std::clamp((from.y + to.y) / 2.0f, 0.0f, mapHeight);
    const float latitude = (0.5f - middle / mapHeight) * kHalfTurn;
    const float eastWest = (to.x - from.x) * std::cos(latitude);
    const float northSouth = to.y - from.y;
    return PixelsToKm(std::sqrt(eastWest * eastWest + northSouth * northSouth));
}

// Compares the point with its copies one map width to the left and right and returns the shortest
// distance in pixels, not km. On 8184 columns, from x = 100 to x = 8100 the copy at -84 wins with
// 184 pixels against 8000. The nearest point may therefore lie outside the map.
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

void FlightControl::Clear()
{
    if (probe)
        probe("Clear", 0.0f);
    // The craft the flights name go with the campaign's tables; a flight kept would point at freed craft.
    flights.clear();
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
    // A copy of the pointers, leader first, so the squadron may change while a caller loops over
    // the result.
    std::vector<Airplane*> members{flight.leader};
    members.insert(members.end(), flight.squadron.begin(), flight.squadron.end());
    return members;
}

// The result points into the flights vector, so it must not be kept across adding or removing a
// flight.
FlightControl::Flight* FlightControl::FlightOf(const Airplane* airplane)
{
    const int32_t index = FindFlight(airplane);
    return index < 0 ? nullptr : &flights[static_cast<size_t>(index)];
}

const FlightControl::Flight* FlightControl::FlightOf(const Airplane* airplane) const
{
    const int32_t index = FindFlight(airplane);
    return index < 0 ? nullptr : &flights[static_cast<size_t>(index)];
}

// The slowest member sets the pace: top speeds of 3000, 2400 and 2800 give 2400.
float FlightControl::GroupTopSpeed(const Flight& flight)
{
    float speed = flight.leader->topSpeed;
    for (const Airplane* member : flight.squadron)
        speed = std::min(speed, member->topSpeed);
    return speed;
}

float FlightControl::GroupFuel(const Flight& flight)
{
    float fuel = flight.leader->fuel;
    for (const Airplane* member : flight.squadron)
        fuel = std::min(fuel, member->fuel);
    return fuel;
}

void FlightControl::SetGroupSpeed(Flight& flight, float speed)
{
    for (Airplane* member : Members(flight))
        member->currentSpeed = speed;
}

void FlightControl::SetGroupSpeedToTop(Flight& flight)
{
    SetGroupSpeed(flight, GroupTopSpeed(flight));
}

void FlightControl::BurnFuel(Flight& flight, float km)
{
    for (Airplane* member : Members(flight))
        member->fuel -= km;
}

// Takes the lowest number no flight bears, so numbers come back into use: with 01 and 03 in the
// air, the next squadron is 02.
str FlightControl::MakeSquadronName() const
{
    for (int32_t number = 1;; ++number)
    {
        const str candidate = NumberedName(kSquadronLabel, number);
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
    // Chosen before the flight joins the list. A craft without a home base, which RemoveAirplane
    // treats as a UFO, leaves its flight unnamed.
    if (leader->homeBase.IsNotEmpty())
        flight.name = MakeSquadronName();
    flight.leader = leader;
    flight.home = home;
    flight.listener = listener;
    flights.push_back(std::move(flight));
    leader->status = Airplane::kInAir;
    const float mapWidth = static_cast<float>(GetEarthMapWidth());
    TVec2 point = home;
    // fmod by zero gives no number, hence the test. Its result keeps the sign, so on 8184 columns
    // x = -84 stays -84 and needs the width added to become 8100. Only the leader's position is
    // wrapped; flight.home keeps the x it was given.
    if (mapWidth > 0.0f)
    {
        point.x = std::fmod(point.x, mapWidth);
        if (point.x < 0.0f)
            point.x += mapWidth;
    }
    leader->position = point;
}

// Finds a flight by its leader or a squadron member. The index holds only until a flight is added
// or removed.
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

// The craft must be in a flight: the -1 for a missing one would become a huge index. GetHeading
// carries the same condition.
FlightControl::Flight& FlightControl::GetFlight(const Airplane* airplane)
{
    return flights[static_cast<size_t>(FindFlight(airplane))];
}

// A squadron member is just struck from its flight, and a lone leader takes the flight with it. A
// leader with a squadron hands the flight over, so its route, order, target and listener live on
// under the new leader. The craft must still exist during the call, as its name may be read.
void FlightControl::RemoveAirplane(Airplane* airplane)
{
    const int32_t index = FindFlight(airplane);
    if (index < 0)
        return;
    Flight& flight = flights[static_cast<size_t>(index)];
    if (flight.leader != airplane)
    {
        // The search cannot miss: FindFlight found the craft in this flight and it is not the
        // leader.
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
    // The condition tests the old count and the body uses the lowered one: a squadron of three
    // tries 2, then 1, and leaves 0 as the fallback without looking at its hull.
    for (size_t member = flight.squadron.size(); member-- > 1;)
        if (flight.squadron[member]->hull > 0.0f)
        {
            next = member;
            break;
        }
    // Read before the erase, which shifts the entries behind it.
    Airplane* newLeader = flight.squadron[next];
    flight.squadron.erase(flight.squadron.begin() + static_cast<std::ptrdiff_t>(next));
    flight.leader = newLeader;
    // A successor without hull or fuel still leads the flight, but no new marker is posted for it.
    if (!(newLeader->hull > 0.0f && newLeader->fuel > 0.0f))
        return;
    if (newLeader->homeBase.IsNotEmpty())
        PostToWindowManager(new AddInterceptorUI(newLeader->id));
    else
    {
        // Only a craft without a home base takes over the old leader's name; one with a base keeps
        // its own.
        newLeader->callsign = airplane->GetName();
        PostToWindowManager(new AddUFOUI(newLeader->id));
    }
}

// Drops the whole flight, squadron included, even when a squadron member is passed.
void FlightControl::RemoveFlightOf(const Airplane* airplane)
{
    const int32_t index = FindFlight(airplane);
    if (index >= 0)
        flights.erase(flights.begin() + index);
}

// ReturnHome copies the home into the route, so a point set afterwards does not redirect a flight
// already heading back.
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
    // A height of -1 becomes 16000, and 0 stays 0 only if the craft passed in can land; the rest
    // of its flight is not asked.
    if (altitude < 0.0f || (altitude == 0.0f && !airplane->canLand))
        altitude = kCruisingAltitude;
    flight.shadowing = false;
    // Added behind the waypoints already there, so a caller that wants a fresh route has to clear
    // the old one first, for example with HoldPosition. A target set earlier stays as well.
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
    // Replaces the whole route with a single waypoint at ground height.
    flight.route.assign(1, Waypoint{flight.home, 0.0f});
    SetGroupSpeedToTop(flight);
    // Without a game the flight still gets its order; only the listener and the base list need
    // one.
    Game* game = GetCurrentGame();
    if (!game)
        return;
    // ForgetListener leaves flights without a listener; on the way home the corporation takes that
    // place.
    if (!flight.listener)
        flight.listener = &game->corporation;
    if (airplane->status == Airplane::kTransferring)
        if (Base* base = game->corporation.FindBase(airplane->homeBase))
        {
            airplane->homeBase = base->name;
            base->airplanes.push_back(airplane);
        }
}

// Clears the route for good, so ResumeRoute has nothing to go back to afterwards. Speed and
// shadowing are left as they were.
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

// Circles a fixed point and drops the target, whereas Orbit keeps the other craft as its target.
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
    // With no waypoints left the present order stays in force, for instance a patrol.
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

// Members puts the leader first, so a leader with seats is chosen before a squadron member that
// has them.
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

// Both craft may be members of any rank, but the target counts only when it is the leader of the
// second flight.
bool FlightControl::IsIntercepting(const Airplane* a, const Airplane* b) const
{
    const int32_t first = FindFlight(a);
    const int32_t second = FindFlight(b);
    if (first < 0 || second < 0)
        return false;
    return flights[static_cast<size_t>(first)].target == flights[static_cast<size_t>(second)].leader;
}

// The counter is used first and raised afterwards: at 3 the craft gets number 03 and the counter
// is left at 4.
void FlightControl::NameSite(Airplane& craft, const char* label, int32_t& counter)
{
    craft.callsign = NumberedName(label, counter++);
    craft.SetMarker(nullptr);
}

// The newcomer must not belong to a flight yet, as nothing here takes it out of one.
void FlightControl::JoinSquadron(Airplane* member, Airplane* newcomer)
{
    Flight* flight = FlightOf(member);
    if (!flight || !newcomer)
        return;
    flight->squadron.push_back(newcomer);
    newcomer->status = Airplane::kInAir;
    newcomer->position = member->position;
    // A flight at 3000 joined by a craft with a top speed of 2000 slows to 2000 as a whole, the
    // newcomer included because it is already in the squadron.
    if (newcomer->topSpeed < flight->leader->currentSpeed)
        SetGroupSpeed(*flight, newcomer->topSpeed);
}

void FlightControl::ForgetListener(const FlightListener* listener)
{
    for (Flight& flight : flights)
        if (flight.listener == listener)
            flight.listener = nullptr;
}

// Leaves the route in place, unlike Orbit and Leave, and switches shadowing off.
void FlightControl::Intercept(Airplane* airplane, Airplane* target)
{
    Flight* flight = FlightOf(airplane);
    if (!flight)
        return;
    flight->shadowing = false;
    flight->target = target;
    flight->order = kOrderFly;
    SetGroupSpeedToTop(*flight);
}

// Sets no target and no speed, so it comes on top of Intercept. It has to be called second, since
// Intercept resets the shadowing flag.
void FlightControl::Shadow(Airplane* airplane, bool engageOverRegion)
{
    Flight* flight = FlightOf(airplane);
    if (!flight)
        return;
    flight->order = kOrderFly;
    flight->shadowing = true;
    flight->engageOverRegion = engageOverRegion;
}

void FlightControl::Orbit(Airplane* airplane, Airplane* other)
{
    Flight* flight = FlightOf(airplane);
    if (!flight || !other)
        return;
    flight->shadowing = false;
    flight->order = kOrderOrbit;
    // The centre is where the other craft is at the moment of the order.
    flight->orbitCentre = other->position;
    flight->target = other;
    flight->orbitAngle = 0.0f;
    flight->route.clear();
    SetGroupSpeedToTop(*flight);
}

void FlightControl::Leave(Airplane* airplane)
{
    Flight* flight = FlightOf(airplane);
    if (!flight)
        return;
    flight->shadowing = false;
    flight->target = nullptr;
    flight->order = kOrderLeave;
    flight->route.clear();
    SetGroupSpeedToTop(*flight);
}

void FlightControl::RecallPursuers(const Airplane* craft)
{
    std::vector<Airplane*> pursuers;
    // Collected before any order is given, because ReturnHome clears the target field that this
    // search compares.
    CollectPursuers(craft, pursuers);
    for (Airplane* pursuer : pursuers)
        ReturnHome(pursuer);
}

void FlightControl::SetFlightPosition(Airplane* airplane, const TVec2& point)
{
    Flight* flight = FlightOf(airplane);
    if (!flight)
        return;
    for (Airplane* member : Members(*flight))
        member->SetPosition(point);
}

void FlightControl::MarkLowFuel(Airplane* airplane)
{
    Flight* flight = FlightOf(airplane);
    if (!flight)
        return;
    for (Airplane* member : Members(*flight))
        member->lowFuel = true;
}

void FlightControl::UpdateMarker(Airplane* airplane)
{
    const Flight* flight = FlightOf(airplane);
    // Only a craft flying alone gets waypoint markers; a flight with a squadron leaves before its
    // markers are touched.
    if (!flight || !flight->squadron.empty())
        return;
    // The old markers go first, or repeated calls would pile them up.
    RemoveRouteMarkers(*airplane);
    for (const Waypoint& waypoint : flight->route)
        PostToWindowManager(new AddWaypointUI(waypoint.point, airplane->id));
}

const TVec2& FlightControl::GetHeading(const Airplane* airplane)
{
    return GetFlight(airplane).heading;
}

bool FlightControl::IsLanded(const Airplane* airplane) const
{
    const Flight* flight = FlightOf(airplane);
    return flight && flight->order == kOrderLanded;
}

bool FlightControl::IsAerialTerror(const Airplane* airplane) const
{
    const Flight* flight = FlightOf(airplane);
    return flight && flight->order == kOrderAerialTerror;
}

bool FlightControl::IsTargeted(const Airplane* craft) const
{
    return FindPursuer(craft) != nullptr;
}

// Gives the leader of the first flight in list order whose target is exactly this craft; a flight
// chasing another member of the same squadron does not count.
Airplane* FlightControl::FindPursuer(const Airplane* craft) const
{
    if (!craft)
        return nullptr;
    for (const Flight& flight : flights)
        if (flight.target == craft)
            return flight.leader;
    return nullptr;
}

// Appends to the caller's list without emptying it.
void FlightControl::CollectPursuers(const Airplane* craft, std::vector<Airplane*>& pursuers) const
{
    if (!craft)
        return;
    for (const Flight& flight : flights)
        if (flight.target == craft)
            pursuers.push_back(flight.leader);
}

// Looks at leaders only, so the name of a squadron member finds nothing.
Airplane* FlightControl::FindAirplaneByName(const str& name) const
{
    for (const Flight& flight : flights)
        if (flight.leader->GetName() == name)
            return flight.leader;
    return nullptr;
}

// The comparison is exact: a waypoint at x = 100.5 is found with neither 100 nor 101.
bool FlightControl::HasWaypointAt(int32_t x, int32_t y) const
{
    const TVec2 point(static_cast<float>(x), static_cast<float>(y));
    for (const Flight& flight : flights)
        for (const Waypoint& waypoint : flight.route)
            if (waypoint.point.x == point.x && waypoint.point.y == point.y)
                return true;
    return false;
}

bool FlightControl::CanReachHome(const Airplane* airplane, float factor) const
{
    const Flight* flight = FlightOf(airplane);
    if (!flight)
        return false;
    TVec2 nearest;
    // Picks the copy of home on the shorter side of the map's edge; without it MapLineKm would
    // measure the long way round. The returned pixel distance is not needed.
    MapWrapDistance(nearest, flight->home, flight->leader->position);
    // The factor is a reserve: with 1.2 and 5000 km to go, more than 6000 km of fuel are required.
    // The fuel is that of the craft passed in, while the distance is taken from the leader.
    return airplane->fuel > factor * MapLineKm(flight->leader->position, nearest);
}

bool FlightControl::HasEmptyTroopCarrier(const Airplane* airplane) const
{
    const Flight* flight = FlightOf(airplane);
    if (!flight)
        return false;
    const std::vector<Airplane*> members = Members(*flight);
    return std::any_of(members.begin(), members.end(),
                       [](const Airplane* member) {
                           // All three tests apply to the same craft, so one empty carrier is
                           // enough even if another is loaded.
                           return member->soldierSeats > 0 && member->seatsUsed == 0 &&
                                  member->vehiclesAboard == 0;
                       });
}

int32_t FlightControl::SumArmedUpkeep(const Airplane* airplane) const
{
    const Flight* flight = FlightOf(airplane);
    int32_t upkeep = 0;
    if (flight)
        for (const Airplane* member : Members(*flight))
            if (!member->weaponNames.empty())
                upkeep += member->upkeep;
    return upkeep;
}

// Compares fractions, not amounts: 500 of 1000 (0.5) is lower than 400 of 500 (0.8), although
// GroupFuel would pick the second. A craft in no flight gives 0.
float FlightControl::GetLowestFuelFraction(const Airplane* airplane) const
{
    const Flight* flight = FlightOf(airplane);
    if (!flight)
        return 0.0f;
    float fraction = TankFraction(flight->leader);
    for (const Airplane* member : flight->squadron)
        fraction = std::min(fraction, TankFraction(member));
    return fraction;
}

// Adds the weapons' share to the craft's own strength, scales the sum by the hull left, then by
// the worse of two factors for fuel and combat time. The roll flag only selects which of a
// weapon's two values is used; nothing random is drawn here. The craft need not be in a flight.
int32_t FlightControl::GetAutoresolveStrength(const Airplane* airplane, bool roll) const
{
    if (!airplane)
        return 0;
    int32_t strength = airplane->autoresolveStrength;
    const Game* game = GetCurrentGame();
    const size_t slots = std::min(kStrengthSlots, airplane->weaponNames.size());
    for (size_t slot = 0; slot < slots && game; ++slot)
    {
        // The first slot whose weapon is unknown ends the count, so the slots behind it add
        // nothing either.
        const AircraftWeapon* weapon = game->FindAircraftWeapon(airplane->weaponNames[slot]);
        if (!weapon)
            break;
        const int32_t ammo = airplane->slotAmmo[slot];
        if (ammo > 0 && weapon->ammoCapacity > 0)
        {
            // The value shrinks with the ammunition left and is rounded down for each slot: 3 of 4
            // rounds at a value of 50 add 37.
            const int32_t value = roll ? weapon->autoresolveStrengthRoll : weapon->autoresolveStrengthNoRoll;
            strength += static_cast<int32_t>(
                std::floor(static_cast<float>(ammo * value) / static_cast<float>(weapon->ammoCapacity)));
        }
    }
    // A strength of 90 with 50 of 80 hull points left gives 56.25, rounded down to 56. A craft
    // without a maximum hull counts 0.
    const float hull = airplane->maxHull > 0 ? std::floor(airplane->hull * static_cast<float>(strength) /
                                                          static_cast<float>(airplane->maxHull))
                                             : 0.0f;
    // The smaller factor applies, not the product: a tank at 6 percent gives 0.06 / 0.15 = 0.4 and
    // 10 seconds give 0.5, so 56 * 0.4 = 22.4 ends as 22.
    float factor = 1.0f;
    const float tank = TankFraction(airplane);
    if (tank < kLowFuelFraction)
        factor = std::min(tank / kLowFuelFraction, 1.0f);
    const float seconds = static_cast<float>(airplane->GetCombatSeconds());
    if (seconds < kShortCombatSeconds)
        factor = std::min(factor, seconds / kShortCombatSeconds);
    return static_cast<int32_t>(std::floor(hull * factor));
}

// Gives 0 for a craft in no flight, even where GetAutoresolveStrength alone would give it a value.
int32_t FlightControl::GetFlightAutoresolveStrength(const Airplane* airplane, bool roll) const
{
    const Flight* flight = FlightOf(airplane);
    int32_t strength = 0;
    if (flight)
        for (const Airplane* member : Members(*flight))
            strength += GetAutoresolveStrength(member, roll);
    return strength;
}

bool FlightControl::CanAllEvade(const Airplane* airplane) const
{
    const Flight* flight = FlightOf(airplane);
    if (!flight)
        return false;
    const std::vector<Airplane*> members = Members(*flight);
    return std::all_of(members.begin(), members.end(),
                       [](const Airplane* member) { return member->canEvade; });
}

str FlightControl::GetStatusText(const Airplane* airplane) const
{
    const Flight* flight = FlightOf(airplane);
    if (!flight)
        return str();
    // The order of the tests is their priority: heading home comes before a target, and a target
    // before patrolling.
    if (flight->order == kOrderReturnHome)
    {
        str text = airplane->homeBase.IsNotEmpty()
                       ? FormatLocalizedText(str("ReturningHomeTo"), airplane->homeBase)
                       : FormatLocalizedText(str("ReturningHome"));
        if (airplane->lowFuel)
            text = text + str(" ") + FormatLocalizedText(str("LowFuelNote"));
        return text;
    }
    if (flight->target)
        return FormatLocalizedText(str(flight->shadowing ? "InterceptingT" : "Intercepting"),
                                   flight->target->GetName());
    if (flight->order == kOrderPatrol || flight->order == kOrderOrbit)
        return FormatLocalizedText(str("Patroling"));
    return FormatLocalizedText(str("HeadingToWaypoint"));
}

} // namespace Skarvelans
