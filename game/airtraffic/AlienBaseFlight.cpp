/*
 * Carries an alien craft's visit to a base from one waypoint to the next: circle, land, stay, then
 * roam. The state and timer belong to the mission and are changed here through references, while
 * AlienBaseFlight::StepFlight counts the timer down between waypoints. Running out of circling
 * time therefore orders nothing by itself; the landing waits for the next waypoint.
 */
#include "game/airtraffic/AlienBaseFlight.h"

#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/model/Airplane.h"

#include <algorithm>

using namespace KW50;

namespace Skarvelans
{

namespace AlienMission
{

namespace
{

// These must match AlienBaseFlight::State, whose value arrives here as a plain int32_t.
constexpr int32_t kBaseFlightApproaching = 0;
constexpr int32_t kBaseFlightLanding = 1;
constexpr int32_t kBaseFlightOnGround = 2;
constexpr int32_t kBaseFlightLeaving = 3;
constexpr float kBaseFlightCruise = -1.0f;
constexpr float kBaseFlightLanded = 0.0f;
// On the ground 4 to 16 hours, never below the configured least stay.
constexpr float kBaseFlightStayLeast = 240.0f;
constexpr float kBaseFlightStaySpread = 12.0f * 60.0f;
constexpr float kBaseFlightLeavingLeast = 60.0f;
constexpr float kBaseFlightLeavingSpread = 2.0f * 60.0f;

} // namespace

float DrawLeavingTime()
{
    return kBaseFlightLeavingLeast + DrawUnit() * kBaseFlightLeavingSpread;
}

void BaseFlightTakeOff(Airplane& lead)
{
    if (Game* game = GetCurrentGame())
        game->flightControl.FlyTo(&lead, PickRoamPoint(lead.position, lead), kBaseFlightCruise);
}

void BaseFlightWaypoint(Airplane& lead, const TVec2& target, int32_t& state, float& timer)
{
    Game* game = GetCurrentGame();
    if (!game)
        return;
    FlightControl& flights = game->flightControl;
    switch (state)
    {
    case kBaseFlightApproaching:
        // The landing is ordered only at a waypoint: the circling lasts until the first one after the timer.
        if (timer <= 0.0f)
        {
            flights.HoldPosition(&lead);
            flights.FlyTo(&lead, target, kBaseFlightLanded);
            state = kBaseFlightLanding;
        }
        else
            flights.FlyTo(&lead, PickRoamPoint(target, lead), kBaseFlightCruise);
        break;
    case kBaseFlightLanding:
        state = kBaseFlightOnGround;
        // A draw of 0.5 gives 240 + 360 = 600 minutes; a configured least stay of 700 would win
        // over it.
        timer = std::max(kBaseFlightStayLeast + DrawUnit() * kBaseFlightStaySpread,
                         game->GetConfig().minimumMissionsLandTime);
        break;
    // Every waypoint leads to another roam point, so the lead keeps flying until StepFlight's
    // timer ends the state.
    case kBaseFlightLeaving:
        BaseFlightTakeOff(lead);
        break;
    default:
        break;
    }
}

} // namespace AlienMission

} // namespace Skarvelans
