#pragma once

#include "game/airtraffic/CraftMission.h"

namespace Skarvelans
{

namespace AlienMission
{

// The mission around one alien craft that the campaign itself brings down as a crash site: it only waits
// for the craft to leave play or for the ground combat at its site to end. It flies nothing and hears no
// flight event; its craft stays out of the craft list.
class ForcedCS : public Mission
{
public:
    // The kind's name, which is also the mission name of its craft.
    static constexpr char kKindName[] = "ForcedCS";

    // The craft takes this mission's name.
    explicit ForcedCS(Airplane* craft);
    // A craft still held leaves play without reward or notice.
    ~ForcedCS() override;

    static Mission* MakeForLoad() { return new ForcedCS(ForLoad{}); }

    const char* GetKindName() const override;
    int32_t Update(float minutes) override;
    void OnUFORemoved(Airplane* ufo) override;
    void OnGroundMissionEnded(Airplane* siteCraft, Airplane* playerCraft, bool won) override;
    void DrawDebugInfo(EarthView* view, int32_t line) override;
    // No listener id: a loaded one registers none.
    void Save(SaveFile& file) const override;
    bool Load(SaveFile& file) override;
    KW50::str GetUFOMissionName() const override;

    // Null once it is gone.
    Airplane* craft = nullptr;
    // 0 running, 1 finished.
    int32_t result = 0;

private:
    explicit ForcedCS(ForLoad tag) : Mission(tag) {}
};

// An air-combat test: craft of the configured types shuttle across the player's first base so that the
// base's aircraft can intercept them. Lives until its lead is lost.
class ACTest : public CraftMission
{
public:
    // Null, with a log line, when the configured lead type is no aircraft type or the player has no base.
    static Mission* Create();
    static Mission* MakeForLoad() { return new ACTest(ForLoad{}); }
    bool IsKindOf(CreateFunction function) const override;
    CreateFunction GetTypeId() const override { return &Create; }

    const char* GetKindName() const override;
    void OnWaypointReached(Airplane* leader, bool last) override;
    int32_t Update(float minutes) override;
    void OnUFODrivenOff(Airplane* ufo) override;
    // No driven-off flag in the save.
    void Save(SaveFile& file) const override;
    bool Load(SaveFile& file) override;
    KW50::str GetUFOMissionName() const override;
    Airplane* GetFirstUFO() const override;

    KW50::str GetDebugLine() const override;

    // Map pixels above and below the base the craft turn at.
    static constexpr float kTurnOffset = 10.0f;

private:
    ACTest() = default;
    explicit ACTest(ForLoad tag) : CraftMission(tag) {}
};

} // namespace AlienMission

} // namespace Skarvelans
