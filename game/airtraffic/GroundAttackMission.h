#pragma once

#include "game/airtraffic/CraftMission.h"

namespace Skarvelans
{

namespace AlienMission
{

// A craft with its escorts that roams for about a day from a region still on the player's side, shooting
// down airliners and attacking civilians wherever it is, over lost regions and the sea too.
class GroundAttack : public MissionKind<GroundAttack>
{
public:
    const char* GetKindName() const override;
    void OnTargetReached(Airplane* leader, Airplane* target) override;
    void OnWaypointReached(Airplane* leader, bool last) override;
    void Start() override;
    int32_t Update(float minutes) override;
    void Save(SaveFile& file) const override;
    bool Load(SaveFile& file) override;
    KW50::str GetUFOMissionName() const override;

    KW50::str GetDebugLine() const override;

    // Always 0; kept in the save.
    int32_t state = 0;
    // Minutes.
    float timeLeft = 0.0f;
    float eventTimer = 0.0f;

private:
    friend class MissionKind<GroundAttack>;
    GroundAttack();
    explicit GroundAttack(ForLoad tag) : MissionKind(tag) {}
};

} // namespace AlienMission

} // namespace Skarvelans
