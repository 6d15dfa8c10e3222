#pragma once

#include "game/airtraffic/CraftMission.h"

namespace Skarvelans
{

namespace AlienMission
{

// One craft that enters over a region still on the player's side, wanders, lands now and then to research
// for hours and takes off again until its time is up, abducting people while it flies. The only kind that
// heeds the wave table's landing chance.
class Research : public MissionKind<Research>
{
public:
    const char* GetKindName() const override;
    void Start() override;
    int32_t Update(float minutes) override;
    // A landing is told by the lead's altitude: exactly 0 on the ground.
    void OnWaypointReached(Airplane* leader, bool last) override;
    void SetLandingChance(int32_t percent) override;
    // The landing chance is saved behind a tag; a save without it takes the wave table's research chance.
    void Save(SaveFile& file) const override;
    bool Load(SaveFile& file) override;
    KW50::str GetUFOMissionName() const override;
    Airplane* GetFirstUFO() const override;

    KW50::str GetDebugLine() const override;

    enum State : int32_t
    {
        kFlying = 0,
        kResearching = 1,
    };
    int32_t state = kFlying;
    // Minutes.
    float timeLeft = 0.0f;
    float eventTimer = 0.0f;
    float groundTimer = 0.0f;
    // Percent.
    int32_t landingChance = 0;

private:
    friend class MissionKind<Research>;
    Research();
    explicit Research(ForLoad tag) : MissionKind(tag) {}

    // 0 (land) when the point lies in a region and the landing roll succeeds, else cruise altitude.
    float ChooseAltitude(const KW50::TVec2& point) const;
};

} // namespace AlienMission

} // namespace Skarvelans
