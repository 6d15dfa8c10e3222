#pragma once

#include "game/airtraffic/CraftMission.h"

namespace Skarvelans
{

class FlightControl;

namespace AlienMission
{

// The flight plan of the kinds that serve an alien base: approach a target point, circle near it, land on
// it, stay on the ground, take off, roam for one to three hours and end. Kind gives the target (Target) and
// what the end of the ground stay does (OnGroundStayOver, before the take-off).
template <class Kind>
class AlienBaseFlight : public MissionKind<Kind>
{
public:
    enum State : int32_t
    {
        kApproaching = 0,
        kLanding = 1,
        kOnGround = 2,
        kLeaving = 3,
        kDone = 4,
    };

    void OnWaypointReached(Airplane*, bool) override;

    int32_t state = kApproaching;
    // Minutes: the circling time, the ground stay left, or the time to leave.
    float timer = 0.0f;

protected:
    AlienBaseFlight() = default;
    explicit AlienBaseFlight(CraftMission::ForLoad tag) : MissionKind<Kind>(tag) {}

    // The update's steps after the kind's own checks; 0 while running.
    int32_t StepFlight(float minutes);
};

// The shared steps, on the mission's state and timer.
void BaseFlightWaypoint(Airplane& lead, const KW50::TVec2& target, int32_t& state, float& timer);
// The lead takes off towards a roam point around it.
void BaseFlightTakeOff(Airplane& lead);
// The time to roam before the end: one to three hours.
float DrawLeavingTime();

template <class Kind>
void AlienBaseFlight<Kind>::OnWaypointReached(Airplane*, bool)
{
    if (this->ufos.empty())
        return;
    BaseFlightWaypoint(*this->Lead(), static_cast<Kind*>(this)->Target(), state, timer);
}

template <class Kind>
int32_t AlienBaseFlight<Kind>::StepFlight(float minutes)
{
    constexpr int32_t kDrivenOffResult = 2;
    constexpr int32_t kEndedResult = 1;
    switch (state)
    {
    case kApproaching:
        timer -= minutes;
        break;
    case kOnGround:
        timer -= minutes;
        if (timer <= 0.0f)
            static_cast<Kind*>(this)->OnGroundStayOver();
        break;
    case kLeaving:
        timer -= minutes;
        if (timer <= 0.0f)
            state = kDone;
        break;
    case kDone:
        return this->drivenOff ? kDrivenOffResult : kEndedResult;
    default:
        break;
    }
    return 0;
}

} // namespace AlienMission

} // namespace Skarvelans
