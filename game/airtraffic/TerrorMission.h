#pragma once

#include "game/airtraffic/CraftMission.h"

namespace Skarvelans
{

class City;

namespace AlienMission
{

// How a terror ends for the city and its region: unanswered (casualties, lost support), lost on the ground
// (the same) or won by the player (a bonus). The shell's operations unless a test puts recording ones in
// their place.
struct TerrorOutcomes
{
    void (*unanswered)(City& city, int32_t region);
    void (*lost)(City& city, int32_t region);
    void (*won)(const City& city, int32_t region);
};
TerrorOutcomes& TerrorEnds();
TerrorOutcomes ShellTerrorEnds();

// A craft with its escorts flies from far away to a city on the player's side, circles it, lands in it and
// terrorises it until the player's troops fight it on the ground or, when none are on their way, until its
// time is up. While it lasts the city carries the mission as its terror mark.
class Terror : public MissionKind<Terror>
{
public:
    // The city's mark goes when it still names this mission.
    ~Terror() override;

    const char* GetKindName() const override;
    void OnWaypointReached(Airplane* leader, bool last) override;
    void Start() override;
    int32_t Update(float minutes) override;
    // A ground combat over this mission's craft ends the terror with its result.
    void OnGroundMissionEnded(Airplane* siteCraft, Airplane* playerCraft, bool won) override;
    // The spacing the director keeps after a terror mission.
    float GetDuration() const override;
    void Save(SaveFile& file) const override;
    // A loaded terror under way marks its city again (without a second notice) and hides its craft.
    bool Load(SaveFile& file) override;
    KW50::str GetUFOMissionName() const override;

    KW50::str GetDebugLine() const override;

    // The target city, or null when the index names none.
    City* TargetCity() const;

    enum State : int32_t
    {
        kApproaching = 0,
        kLanding = 1,
        kTerrorizing = 2,
        kFinished = 3,
    };

    int32_t state = kApproaching;
    // Index in the campaign's city table; -1 when there was no city to choose.
    int32_t cityIndex = -1;
    // The region at the city when the mission was made; its support pays for the outcome.
    int32_t regionIndex = -1;
    // Minutes: the circling time while approaching, the terror's time left while terrorising.
    float timer = 0.0f;

private:
    friend class MissionKind<Terror>;
    Terror();
    explicit Terror(ForLoad tag) : MissionKind(tag) {}

    // A point of the lead's circle around the city: half an hour to one and a half hours of its flight away.
    KW50::TVec2 CirclePoint() const;
    // The craft in the city: out of the radars' sight and off the map, the city marked.
    void Hide();
};

} // namespace AlienMission

} // namespace Skarvelans
