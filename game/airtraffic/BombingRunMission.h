#pragma once

#include "game/airtraffic/CraftMission.h"

namespace Skarvelans
{

namespace AlienMission
{

// A craft with its escorts over inhabited land. Each hour over a region still on the player's side it may
// start a raid, a major attack on civilians or the military after which it circles there for three to five
// hours, or head for a point on land and hover there as an aerial terror site that, unless the player ends
// it, kills people in the nearest city.
class BombingRun : public MissionKind<BombingRun>
{
public:
    const char* GetKindName() const override;
    void OnWaypointReached(Airplane* leader, bool last) override;
    void Start() override;
    int32_t Update(float minutes) override;
    // A raid cut short by the loss of one of its craft gives the region under that craft back a part of
    // the support the raid would have cost.
    void OnUFORemoved(Airplane* ufo) override;
    void Save(SaveFile& file) const override;
    // A loaded aerial terror stays hidden from the radars.
    bool Load(SaveFile& file) override;
    KW50::str GetUFOMissionName() const override;

    KW50::str GetDebugLine() const override;

    enum State : int32_t
    {
        kRoaming = 0,
        kBombing = 1,
        kToAerialTerror = 2,
        kAerialTerror = 3,
    };
    // A home point drawn this many times without finding a region is taken as it is.
    static constexpr int32_t kMaxHomeDraws = 1000;

    int32_t state = kRoaming;
    // Minutes; the largest float on the way to an aerial terror site.
    float timeLeft = 0.0f;
    float eventTimer = 0.0f;
    // The raid's minutes left; read only while bombing.
    float bombingTimer = 0.0f;

private:
    friend class MissionKind<BombingRun>;
    BombingRun();
    explicit BombingRun(ForLoad tag) : MissionKind(tag) {}

    // The rolls of one hour: a raid, or else an aerial terror.
    void RollHour();
};

// The home point of a bombing run: a point in some region drawn from the platform's small generator, the
// last one drawn after BombingRun::kMaxHomeDraws draws (with a log line); (0, 0) without an Earth view.
KW50::TVec2 PickBombingHome();

} // namespace AlienMission

} // namespace Skarvelans
