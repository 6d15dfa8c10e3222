#pragma once

#include "engine/foundation/TVec2.h"
#include "engine/foundation/str.h"
#include "game/airtraffic/CraftMission.h"

namespace Skarvelans
{

class Base;

namespace AlienMission
{

// A craft with its escorts that attacks one of the player's bases, older ones more likely: it enters the
// map far off, circles the base for some hours and lands on it, where the base's defences fire at it and
// the base defence is announced. The player losing that ground combat loses the base.
class BaseAttack : public MissionKind<BaseAttack>
{
public:
    const char* GetKindName() const override;
    void OnWaypointReached(Airplane* leader, bool last) override;
    void Start() override;
    int32_t Update(float minutes) override;
    void OnGroundMissionEnded(Airplane* siteCraft, Airplane* playerCraft, bool won) override;
    float GetDuration() const override;
    void Save(SaveFile& file) const override;
    bool Load(SaveFile& file) override;
    KW50::str GetUFOMissionName() const override;

    KW50::str GetDebugLine() const override;

    // The attacked base, looked up by its name at every use: another attack or the shell may have
    // destroyed it. Null when it is gone.
    Base* Target() const;

    enum State : int32_t
    {
        kApproaching = 0,
        kLanding = 1,
        kDone = 2,
    };

    int32_t state = kApproaching;
    // Minutes of circling before the landing.
    float timer = 0.0f;
    // Empty when the mission was made without a base to attack.
    KW50::str targetName;

private:
    friend class MissionKind<BaseAttack>;
    BaseAttack();
    explicit BaseAttack(ForLoad tag) : MissionKind(tag) {}

    // A point to circle around the base, by the lead's speed.
    KW50::TVec2 PickCirclingPoint(const KW50::TVec2& base) const;
};

} // namespace AlienMission

} // namespace Skarvelans
