/*
 * Runs a UFO mission that roams around a drawn centre, hunts player aircraft and rests after each
 * attack. Start sends the flights off; Update then moves the state from patrolling to intercepting
 * when a target is found, and back when that target is lost. OnTargetReached ends an interception
 * by starting the cooldown, which Update counts down until patrolling resumes. The target is held
 * as an id and the attacked aircraft as a list of ids, so both can be written to a save and
 * checked again on loading.
 */
#include "game/airtraffic/AirSuperiorityMission.h"

#include "engine/foundation/Log.h"
#include "game/airtraffic/AlienDirector.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/SaveFile.h"
#include "game/model/Airplane.h"
#include "game/model/EarthViewLink.h"
#include "game/model/IdRegistry.h"
#include "game/shell/IsAirCombatVisible.h"
#include "game/shell/NotifyFlightEvents.h"

#include <algorithm>

using namespace KW50;

namespace Skarvelans
{

namespace AlienMission
{

namespace
{

constexpr char kAirSuperiorityKind[] = "AirSuperiority";
constexpr char kAirSuperiorityFile[] = "assets/AM_AirSuperiority.xml";
constexpr char kAirSuperiorityHeader[] = "AirSuperiority mission:\n";
// Already run out, so it delays nothing: the first update that counts it down finds it below zero.
constexpr float kAirSuperiorityStartCooldown = -0.1f;
// A saved list longer than this is damaged.
constexpr int32_t kMaxSavedEngaged = 1 << 20;
constexpr int32_t kEngagedIdBytes = 4;

} // namespace

AirSuperiority::AirSuperiority()
{
    Launch(kAirSuperiorityFile, true);
    timeLeft = DrawMissionTime();
    eventTimer = DrawFirstEventTimer();
    cooldown = kAirSuperiorityStartCooldown;
}

const char* AirSuperiority::GetKindName() const
{
    return kAirSuperiorityKind;
}

str AirSuperiority::GetUFOMissionName() const
{
    return str(kAirSuperiorityKind);
}

// Looks the id up anew each time, so an aircraft gone from the registry gives null instead of a
// stale pointer; id 0 means no target.
Airplane* AirSuperiority::Target() const
{
    return targetId != 0 ? AirplaneRegistry().Find(targetId) : nullptr;
}

// Among the flight leaders that pass every test below, the one with the least armed upkeep wins.
// On a tie the earlier flight stays: upkeeps of 300, 200 and 200 choose the second.
Airplane* AirSuperiority::FindTarget() const
{
    const Game* game = GetCurrentGame();
    if (!game || ufos.empty())
        return nullptr;
    const FlightControl& control = game->flightControl;
    const TVec2 at = Lead()->position;
    Airplane* chosen = nullptr;
    int32_t least = 0;
    for (const FlightControl::Flight& flight : control.flights)
    {
        Airplane* craft = flight.leader;
        if (!craft || craft->homeBase.IsEmpty())
            continue;
        // A craft this mission has already drawn into an air combat is not hunted again.
        if (std::find(engaged.begin(), engaged.end(), craft->id) != engaged.end())
            continue;
        // The straight map distance: a craft across the map's seam is out of reach.
        const float dx = craft->position.x - at.x;
        const float dy = craft->position.y - at.y;
        // Squares are compared, so no root is needed; a craft exactly on the radius is out of
        // reach.
        if (dx * dx + dy * dy >= kHuntRadiusSquared)
            continue;
        if (craft->superheavyWeapons > 0 || craft->status == Airplane::kTransferring)
            continue;
        const int32_t upkeep = control.SumArmedUpkeep(craft);
        if (!chosen || upkeep < least)
        {
            chosen = craft;
            least = upkeep;
        }
    }
    return chosen;
}

void AirSuperiority::ResumePatrol()
{
    Game* game = GetCurrentGame();
    if (!game || ufos.empty())
        return;
    game->flightControl.Patrol(Lead(), Lead()->position);
    game->flightControl.FlyTo(Lead(), PickRoamPoint(patrolCentre, *Lead()), kCruiseAltitude);
}

void AirSuperiority::Start()
{
    Game* game = GetCurrentGame();
    if (!game || ufos.empty())
        return;
    // The centre must be set before the roam point is picked from it; every later roam point uses
    // the same centre.
    patrolCentre = game->alienDirector.PickRegionPoint();
    StartFlights(patrolCentre, PickRoamPoint(patrolCentre, *Lead()));
}

void AirSuperiority::OnWaypointReached(Airplane*, bool)
{
    Game* game = GetCurrentGame();
    if (ufos.empty() || !game)
        return;
    game->flightControl.FlyTo(Lead(), PickRoamPoint(patrolCentre, *Lead()), kCruiseAltitude);
}

// Returns 2 without UFOs or a game, 1 once the mission time has run out and 0 while it goes on.
// The state tests follow one another, so a single call can pass through several: with 5 minutes of
// cooldown left, a step of 10 ends it and searches for a target at once.
int32_t AirSuperiority::Update(float minutes)
{
    Game* game = GetCurrentGame();
    // No lead test: an escort that outlived the lead goes on hunting.
    if (ufos.empty() || !game)
        return 2;
    timeLeft -= minutes;
    if (timeLeft <= 0.0f)
        return 1;
    FlightControl& control = game->flightControl;
    // A lead holding after its last waypoint would never move again.
    if (Lead()->position == lastPosition && state != kIntercepting)
        ResumePatrol();
    lastPosition = Lead()->position;
    const GameConfig& config = GetCurrentConfig();
    if (state == kCoolingDown)
    {
        cooldown -= minutes;
        if (cooldown <= 0.0f)
            state = kPatrolling;
    }
    if (state == kPatrolling)
    {
        if (Airplane* found = FindTarget())
        {
            control.Patrol(Lead(), Lead()->position);
            control.Intercept(Lead(), found);
            targetId = found->id;
            state = kIntercepting;
        }
        // Runs only in a step that reaches the patrolling branch, the one that finds a target
        // included; it stands still while cooling down or intercepting.
        eventTimer -= minutes;
        PassHours(eventTimer,
                  [&]
                  {
                      const TVec2 at = Lead()->position;
                      const bool lost = IsOverLostRegion(at);
                      // The roll comes first in the condition, so it is made over a lost region
                      // too, where only its result is dropped.
                      if (RollSucceeds(config.airSuperiorityAirlinerEventChance) && !lost)
                          Outcomes().airliner(at.x, at.y);
                  });
    }
    FeedTicker(minutes, config.airSuperiorityTicksPerMinute);
    if (state == kIntercepting)
    {
        const Airplane* target = Target();
        // Both are needed: a target may still be registered after its flight has ended, and then
        // there is nothing left to chase.
        if (target && control.HasFlight(target))
            return 0;
        targetId = 0;
        state = kPatrolling;
        ResumePatrol();
    }
    return 0;
}

// Acts only on the aircraft being pursued, while it still has a flight. Whatever the outcome, the
// target is dropped and the cooldown starts.
void AirSuperiority::OnTargetReached(Airplane* leader, Airplane* reached)
{
    Game* game = GetCurrentGame();
    Airplane* target = Target();
    if (!game || state == kCoolingDown || !target || reached != target ||
        !game->flightControl.HasFlight(target))
        return;
    if (game->flightControl.HasHardpoints(target))
    {
        // One air combat at a time: while one is on screen the attack is given up, the cooldown still runs.
        if (!IsAirCombatVisible() && leader)
        {
            QueueInterception(*target, *leader, true);
            // Entered only when a combat was queued, so a craft spared because another combat was
            // on screen can be hunted again.
            engaged.push_back(target->id);
        }
    }
    else
    {
        // Without hardpoints there is no air combat: the crash is reported directly and the
        // markers go if an Earth view exists.
        NotifySurvivedCrash(*target);
        if (EarthViewLink* view = GetEarthView())
            view->RemoveMarkers(*target);
    }
    targetId = 0;
    state = kCoolingDown;
    // The setting is in hours and the timer in minutes: 6 gives 360.
    cooldown = static_cast<float>(GetCurrentConfig().airSuperiorityCooldownTime) * kMinutesPerHour;
    ResumePatrol();
}

str AirSuperiority::GetDebugLine() const
{
    str line;
    if (state == kPatrolling)
        line = ApproachLine(timeLeft);
    else if (state == kIntercepting)
    {
        const Airplane* target = Target();
        line = str("Intercepting ") + (target ? target->GetDisplayName() : str());
    }
    else
        line = str::Format("Cooldown.\n%f minutes left", cooldown);
    return BuildDebugText(kAirSuperiorityHeader, line);
}

// The order of the writes is the format; Load must read the same fields in the same order.
void AirSuperiority::Save(SaveFile& file) const
{
    SaveHead(file);
    file.WriteInt32(state);
    file.WriteFloat(timeLeft);
    file.WriteFloat(eventTimer);
    file.WriteFloat(cooldown);
    // A target gone since the last update is saved as none.
    file.WriteInt32(Target() ? targetId : 0);
    file.WriteFloat(patrolCentre.x);
    file.WriteFloat(patrolCentre.y);
    SaveTail(file);
    file.WriteInt32(static_cast<int32_t>(engaged.size()));
    for (const int32_t id : engaged)
        file.WriteInt32(id);
}

bool AirSuperiority::Load(SaveFile& file)
{
    int32_t listener = 0;
    int32_t count = 0;
    // The chain stops at the first failed read, leaving the fields before it already overwritten.
    // The listener id from the head is handed on to the tail.
    if (!(LoadHead(file, listener) && file.ReadInt32(state) && file.ReadFloat(timeLeft) &&
          file.ReadFloat(eventTimer) && file.ReadFloat(cooldown) && file.ReadInt32(targetId) &&
          file.ReadFloat(patrolCentre.x) && file.ReadFloat(patrolCentre.y) && LoadTail(file, listener) &&
          file.ReadCount(count, kMaxSavedEngaged, kEngagedIdBytes)))
        return false;
    engaged.assign(static_cast<size_t>(count), 0);
    for (int32_t& id : engaged)
        if (!file.ReadInt32(id))
            return false;
    // The aircraft must be registered before this runs, or the pursuit is dropped. The state stays
    // as read: if it is intercepting, the next update finds no target and returns to patrolling.
    if (targetId != 0 && !Target())
    {
        LogWrite(
            str::Format("The save's AirSuperiority mission pursues the aircraft %d, which the save does not "
                        "hold; it patrols instead.",
                        targetId));
        targetId = 0;
    }
    return true;
}

} // namespace AlienMission

} // namespace Skarvelans
