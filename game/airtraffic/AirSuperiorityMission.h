#pragma once

#include "engine/foundation/TVec2.h"
#include "game/airtraffic/CraftMission.h"

#include <vector>

namespace Skarvelans
{

namespace AlienMission
{

// A hunter with its escorts: it patrols around a point in a region still on the player's side for about a
// day, pursues the player's weakest flight within reach and either fights it in the air (an armed one) or
// brings it down outright (an unarmed one), then cools down for some hours. Airliner incidents while it
// patrols.
class AirSuperiority : public MissionKind<AirSuperiority>
{
public:
    const char* GetKindName() const override;
    void OnTargetReached(Airplane* leader, Airplane* reached) override;
    void OnWaypointReached(Airplane* leader, bool last) override;
    void Start() override;
    int32_t Update(float minutes) override;
    void Save(SaveFile& file) const override;
    bool Load(SaveFile& file) override;
    KW50::str GetUFOMissionName() const override;

    KW50::str GetDebugLine() const override;

    // The pursued aircraft, found again by its id (it may be gone since the last look); null when none.
    Airplane* Target() const;
    // The player's flight leader the hunt would choose now, or null.
    Airplane* FindTarget() const;

    enum State : int32_t
    {
        kPatrolling = 0,
        kIntercepting = 1,
        kCoolingDown = 2,
    };
    // Squared map pixels: 4000 km.
    static constexpr float kHuntRadiusSquared = 667273.875f;

    int32_t state = kPatrolling;
    // Minutes.
    float timeLeft = 0.0f;
    float eventTimer = 0.0f;
    float cooldown = -0.1f;
    // The lead's position at the previous update; not saved.
    KW50::TVec2 lastPosition;
    // 0 when none.
    int32_t targetId = 0;
    // The player's aircraft this mission already sent into an air combat; never attacked again by it.
    std::vector<int32_t> engaged;
    KW50::TVec2 patrolCentre;

private:
    friend class MissionKind<AirSuperiority>;
    AirSuperiority();
    explicit AirSuperiority(ForLoad tag) : MissionKind(tag) {}

    // The lead circles where it is, then heads for a new point of the patrol.
    void ResumePatrol();
};

} // namespace AlienMission

} // namespace Skarvelans
