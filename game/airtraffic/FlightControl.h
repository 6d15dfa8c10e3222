#pragma once

#include "engine/foundation/TVec2.h"
#include "engine/foundation/str.h"
#include "game/model/IdRegistry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace KW50
{
class TTexture;
}

namespace Skarvelans
{

class Airplane;
class SaveFile;

// The flights of the geoscape: every aircraft and alien craft in the air, grouped into flights of a
// leader and its squadron, each with its order, route, target, home point and listener. Operations that
// take an aircraft act on the flight that holds it as leader or member; without one, order setters do
// nothing and queries answer false, -1 or null. Main thread only.
class FlightControl
{
public:
    enum Order : int32_t
    {
        kOrderFly = 0,
        kOrderReturnHome = 1,
        kOrderPatrol = 2,
        kOrderHold = 3,
        kOrderLeave = 4,
        kOrderOrbit = 5,
        kOrderLanded = 6,
        kOrderAerialTerror = 7,
        kOrderGone = 8,
    };

    // The owner told of a flight's events: the organisation for its aircraft, the alien missions for
    // theirs. Every listener has an id, counted from 1, by which a loaded flight finds it again.
    class FlightListener
    {
    public:
        FlightListener();
        FlightListener(const FlightListener&) = delete;
        FlightListener& operator=(const FlightListener&) = delete;
        // Leaves no registry entry that points to it.
        virtual ~FlightListener();
        // True lets the flight be sent home.
        virtual bool OnLowFuel(Airplane* leader) = 0;
        virtual void OnTargetReached(Airplane* leader, Airplane* target) = 0;
        virtual void OnWaypointReached(Airplane* leader, bool last) = 0;
        virtual void OnReachedHome(Airplane* leader) = 0;

        // Takes the id a save gave it: registered under that id instead of its own, and listeners made
        // later count on from above it.
        void AdoptListenerId(int32_t id);

        int32_t listenerId = 0;

    protected:
        struct Unregistered
        {
        };
        // A listener being restored from a save: it takes no id and stays out of the registry until it
        // adopts its saved one.
        explicit FlightListener(Unregistered);
    };

    struct Waypoint
    {
        KW50::TVec2 point;
        // Metres, to be reached at the point.
        float altitude = 0.0f;
    };

    struct Flight
    {
        KW50::str name;
        Airplane* leader = nullptr;
        // The map point the flight was made at and returns to.
        KW50::TVec2 home;
        Airplane* target = nullptr;
        std::vector<Waypoint> route;
        int32_t order = kOrderHold;
        KW50::TVec2 orbitCentre;
        float orbitAngle = 0.0f;
        KW50::TVec2 heading;
        float landedTimer = 0.0f;
        std::vector<Airplane*> squadron;
        FlightListener* listener = nullptr;
        uint8_t reservedA = 0;
        uint8_t reservedB = 0;
        bool shadowing = false;
        bool engageOverRegion = false;
    };

    // Moves the flights by the game minutes of this tick (the clock's date is still the old one), in steps
    // of at most kStepMinutes.
    void Update(float minutes);
    // One step of every flight. The flight count is read again before each visit, so that a callback that
    // adds or erases flights skips none.
    void Step(float minutes);
    // Moves the flight towards the point for the minutes; true when the point (or the pursued target) is
    // reached in this step.
    bool MoveFlight(Flight& flight, const KW50::TVec2& point, float altitude, float minutes);
    // An alien craft comes down as a crash site (when its type leaves one) or becomes an aerial terror site.
    void SetLanded(Airplane* craft);
    void SetAerialTerror(Airplane* craft);
    // Releases what the flights hold shared, when the campaign's tables are cleared at shutdown; the route
    // texture goes too, while the renderer still stands.
    void Clear();
    // The flights' section of a save: the listener counter, the crash-site and aerial-terror counters and
    // the flight table, each flight with its aircraft, target and listener as ids.
    void Save(SaveFile& file) const;
    // Reads the counters and the flight table, finding the aircraft and listeners by their ids, and asks
    // for the markers of player routes, crash sites and aerial terror sites again. A member or target the
    // save does not hold is dropped with a log line; a player's flight without a listener reports to the
    // organisation. False, with a log line and the table left empty, for a damaged section or a leader the
    // save does not hold.
    bool Load(SaveFile& file);
    // Takes the texture the route lines are drawn with, from the highest priority mod that has it.
    void LoadRouteTexture(const KW50::str& name);
    // Draws the aircraft's route on the Earth view, a highlight running along each leg; the selected
    // current aircraft also shows the leg to the mouse (from its home base when it is not flying yet).
    // Nothing without an Earth view.
    void DrawRoute(const Airplane* airplane, bool selected, const Airplane* current) const;
    // One leg in its three copies across the map's wrap, the highlight at the phase (0 at from, 1 at to).
    void DrawRouteLeg(const KW50::TVec2& from, const KW50::TVec2& to, float phase) const;

    // A new flight led by the aircraft, holding at the home point; the aircraft goes into the air there.
    void AddMissionFlight(const KW50::TVec2& home, Airplane* leader, FlightListener* listener);
    // The index of the flight that holds the aircraft, or -1.
    int32_t FindFlight(const Airplane* airplane) const;
    bool HasFlight(const Airplane* airplane) const { return FindFlight(airplane) >= 0; }
    // Only for an aircraft that HasFlight.
    Flight& GetFlight(const Airplane* airplane);
    // A member leaves its squadron; a leader leaves its flight to the last member still flying (the first
    // one when none is), which asks for a marker; a lone leader's flight ends.
    void RemoveAirplane(Airplane* airplane);
    // Ends the flight that holds the aircraft; the aircraft are not touched.
    void RemoveFlightOf(const Airplane* airplane);
    // The newcomer joins the squadron of the member's flight, in the air at the member's position; the
    // group slows to it when it is slower.
    void JoinSquadron(Airplane* member, Airplane* newcomer);
    // Flights that report to the listener report to nobody.
    void ForgetListener(const FlightListener* listener);
    // The point the flight of the aircraft returns to; nothing when it has no flight.
    void SetHomePoint(const Airplane* airplane, const KW50::TVec2& point);
    // Adds a waypoint; a negative altitude, or 0 for a craft that cannot land, flies at cruising height.
    void FlyTo(Airplane* airplane, const KW50::TVec2& point, float altitude);
    void ReturnHome(Airplane* airplane);
    void HoldPosition(Airplane* airplane);
    // The flight circles the point, its route and target dropped.
    void Patrol(Airplane* airplane, const KW50::TVec2& centre);
    void ResumeRoute(Airplane* airplane);
    // Pursues the target; the route stays but is not flown while there is a target.
    void Intercept(Airplane* airplane, Airplane* target);
    // Follows the target at its speed instead of engaging; with engageOverRegion, engages as soon as the
    // target is over a region.
    void Shadow(Airplane* airplane, bool engageOverRegion);
    // Circles the other aircraft.
    void Orbit(Airplane* airplane, Airplane* other);
    // An alien craft escapes; the next step lets it go.
    void Leave(Airplane* airplane);
    // Every flight that pursues the craft goes home.
    void RecallPursuers(const Airplane* craft);
    // Places the whole flight at the point (x wrapped into the map).
    void SetFlightPosition(Airplane* airplane, const KW50::TVec2& point);
    // Sets the low-fuel flag of every aircraft of the flight.
    void MarkLowFuel(Airplane* airplane);
    // Asks the Earth view for the waypoint markers of a lone aircraft's route again.
    void UpdateMarker(Airplane* airplane);

    // Only for an aircraft that HasFlight.
    const KW50::TVec2& GetHeading(const Airplane* airplane);
    bool IsLanded(const Airplane* airplane) const;
    bool IsAerialTerror(const Airplane* airplane) const;
    // Some flight pursues the craft.
    bool IsTargeted(const Airplane* craft) const;
    // The leader of the first flight that pursues the craft, or null; all of them, in flight order.
    Airplane* FindPursuer(const Airplane* craft) const;
    void CollectPursuers(const Airplane* craft, std::vector<Airplane*>& pursuers) const;
    Airplane* FindAirplaneByName(const KW50::str& name) const;
    // Some waypoint lies exactly at the point.
    bool HasWaypointAt(int32_t x, int32_t y) const;
    // The fuel reaches factor times the way home.
    bool CanReachHome(const Airplane* airplane, float factor) const;
    // Some aircraft of the flight has seats and nobody aboard.
    bool HasEmptyTroopCarrier(const Airplane* airplane) const;
    // The upkeep of the armed aircraft of the flight.
    int32_t SumArmedUpkeep(const Airplane* airplane) const;
    // The least fuel over full tank of the flight's aircraft (0 for an empty tank); 0 without a flight.
    float GetLowestFuelFraction(const Airplane* airplane) const;
    // The strength an unplayed air combat gives the aircraft: its type's and its loaded weapons', scaled
    // down by damage, a low tank and a short combat time.
    int32_t GetAutoresolveStrength(const Airplane* airplane, bool roll) const;
    int32_t GetFlightAutoresolveStrength(const Airplane* airplane, bool roll) const;
    // Every aircraft of the flight can evade.
    bool CanAllEvade(const Airplane* airplane) const;
    // The marker's status line: returning home (with low fuel), intercepting, patrolling or flying on.
    KW50::str GetStatusText(const Airplane* airplane) const;
    // Some aircraft of the flight has a weapon slot, respectively seats for soldiers.
    bool HasHardpoints(const Airplane* airplane) const;
    bool CanCarryTroops(const Airplane* airplane) const;
    // The first aircraft of the flight, leader first, with seats for soldiers, or null.
    Airplane* GetTroopCarrier(const Airplane* airplane) const;
    // Both fly and a's flight pursues b's leader.
    bool IsIntercepting(const Airplane* a, const Airplane* b) const;
    // "Squadron - 01", "Squadron - 02", ...: the first not taken by a flight.
    KW50::str MakeSquadronName() const;

    std::vector<Flight> flights;
    std::shared_ptr<KW50::TTexture> routeTexture;
    int32_t crashSiteCounter = 1;
    int32_t aerialTerrorCounter = 1;

    // Hears every call above by name ("Update", "Clear", "LoadRouteTexture") with its minutes (0 for Clear),
    // so that the order of the campaign's calls can be watched.
    std::function<void(const char* call, float minutes)> probe;

    // The longest time one step covers, in game minutes.
    static constexpr float kStepMinutes = 5.0f;
    // How long a crash site stays, in game minutes.
    static constexpr float kCrashSiteMinutes = 1440.0f;

private:
    // The leader followed by the squadron.
    static std::vector<Airplane*> Members(const Flight& flight);
    Flight* FlightOf(const Airplane* airplane);
    const Flight* FlightOf(const Airplane* airplane) const;
    void SetGroupSpeedToTop(Flight& flight);
    static void SetGroupSpeed(Flight& flight, float speed);
    static float GroupTopSpeed(const Flight& flight);
    static float GroupFuel(const Flight& flight);
    static void BurnFuel(Flight& flight, float km);
    enum class FuelCheck
    {
        kEnough,
        kSentHome,
        kEnded,
    };
    // Sends the flight home (when its listener agrees) once its fuel, less the km it may burn before the
    // next check, no longer covers the way home from as far as those km may take it; kEnded when the
    // listener ended the flight.
    FuelCheck TurnHomeForFuel(Flight& flight, const KW50::TVec2& from, float reserveKm);
    // Visits the flight at the index; false when it ended during the visit, so that the index is visited
    // again.
    bool StepFlight(size_t index, float minutes);
    void Circle(Flight& flight, float minutes);
    void Pursue(Flight& flight, float minutes);
    void FlyRoute(Flight& flight, float minutes);
    // Names a crash or aerial terror site from the counter and swaps its marker for the site's.
    static void NameSite(Airplane& craft, const char* label, int32_t& counter);
};

// Every flight listener by id. Made on first use: listeners are built before the program starts.
IdRegistry<FlightControl::FlightListener>& FlightListenerRegistry();
// The id the last listener took; made on first use like the registry.
int32_t& FlightListenerCounter();

// Map pixels of a distance in km and back: the map's 8184 pixels are the Earth's 40075 km.
float KmToPixels(float km);
float PixelsToKm(float pixels);

// The km a craft flies along the straight map line between the points (the second taken as it is, not
// wrapped). The map draws every parallel as long as the equator: the east-west part of the line is taken
// back to its true length at the line's middle latitude, the north-south part keeps the map's scale. On
// the equator it equals PixelsToKm of the line's length.
float MapLineKm(const KW50::TVec2& from, const KW50::TVec2& to);

// The distance from the origin to the nearest of the point's three copies on the wrapping map (as it is,
// one map width left, one right); that copy goes to nearest. Ties keep the earlier copy.
float MapWrapDistance(KW50::TVec2& nearest, const KW50::TVec2& point, const KW50::TVec2& origin);

} // namespace Skarvelans
