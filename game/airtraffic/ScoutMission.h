#pragma once

#include "engine/foundation/TVec2.h"
#include "game/airtraffic/CraftMission.h"

namespace Skarvelans
{

namespace AlienMission
{

// A lone craft that roams over land around the point where it entered the map, and ends as soon as it
// comes within 200 km of one of the player's bases.
class Scout : public MissionKind<Scout>
{
public:
    const char* GetKindName() const override;
    // Each next point is drawn around home, not around the craft.
    void OnWaypointReached(Airplane* leader, bool last) override;
    void Start() override;
    int32_t Update(float minutes) override;
    void Save(SaveFile& file) const override;
    bool Load(SaveFile& file) override;
    KW50::str GetUFOMissionName() const override;

    KW50::str GetDebugLine() const override;

    // Map pixels (200 km): a base this near ends the mission.
    static constexpr float kBaseFoundRadius = 40.843418f;

    // Always 0; kept in the save.
    int32_t state = 0;
    // Minutes.
    float timeLeft = 0.0f;
    // Where the flight entered the map; (0, 0) until Start.
    KW50::TVec2 home;

private:
    friend class MissionKind<Scout>;
    Scout();
    explicit Scout(ForLoad tag) : MissionKind(tag) {}
};

} // namespace AlienMission

} // namespace Skarvelans
