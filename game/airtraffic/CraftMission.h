#pragma once

#include "engine/foundation/TVec2.h"
#include "engine/foundation/str.h"
#include "game/airtraffic/AlienMission.h"

#include <cstdint>

namespace Skarvelans
{

class Airplane;
class City;

namespace AlienMission
{

// What the missions do to the world beyond the flights: the news of their attacks, the end and the
// sighting of an aerial terror, and the hand-over of a landed craft to a ground combat. The shell's
// operations unless a test puts recording ones in their place.
struct MissionOutcomes
{
    void (*abduction)(float x, float y);
    void (*airliner)(float x, float y);
    void (*civilianAttackMinor)(float x, float y);
    void (*civilianAttackMajor)(float x, float y);
    void (*militaryAttackMajor)(float x, float y);
    void (*aerialTerrorSucceeded)(City& city);
    void (*aerialTerrorSighted)(const City& city, const Airplane& ufo);
    void (*beginGroundCombat)(Airplane* target, Airplane* dropship, const KW50::str& missionName);
};
MissionOutcomes& Outcomes();
// The shell's operations, which Outcomes starts with.
MissionOutcomes ShellOutcomes();

// The missions' draws from their generator: U, a float in [0, 1) from one 32-bit draw (its top 24 bits,
// so never 1.0); and a percent roll, 0 to 100, that succeeds below the chance (c succeeds c times in 101).
float DrawUnit();
bool RollSucceeds(int32_t chance);

// A random map point between half an hour and one and a half hours of the lead's flight at top speed from
// the centre, redrawn while it falls off the map's top or bottom, x wrapped. (0, 0) without an Earth view.
KW50::TVec2 PickRoamPoint(const KW50::TVec2& centre, const Airplane& lead);
// As PickRoamPoint; with widen the reach grows by 50 km after every draw and the point is redrawn until it
// lies in a region. A map without regions ends after kMaxPointDraws draws with the last point and a log line.
KW50::TVec2 PickLandPoint(const KW50::TVec2& centre, const Airplane& lead, bool widen);
inline constexpr int32_t kMaxPointDraws = 1000;
// The point lies in a region that no longer supports the player (relation 0 or less). False without an
// Earth view and outside every region.
bool IsOverLostRegion(const KW50::TVec2& point);
// The region at the floored map point; -1 without an Earth view.
int32_t RegionAt(const KW50::TVec2& point);

// A red square at the map position and the mission's debug text beside it, in the AI-debug overlay.
void DrawMissionMark(EarthView* view, Mission& mission, const KW50::TVec2& position, const KW50::str& text);

// A mission kind that launches and flies alien craft of its own: the lead made first and its escorts,
// their flight and squadron, the bookkeeping of the craft it still holds, the driven-off flag, the alien
// ticker, the hourly event rolls, the common part of its save and of its debug display. The kinds add their
// states and timers on top.
class CraftMission : public Mission
{
public:
    // Its craft still listed leave play (last first, without reward or notice), then its flights report
    // to nobody.
    ~CraftMission() override;

    // A craft that left the map leaves play and the list.
    void OnReachedHome(Airplane* craft) override;
    // The craft leaves the list; nothing else changes.
    void OnUFORemoved(Airplane* ufo) override;
    // Any craft that escaped an air combat, this mission's or another's.
    void OnUFODrivenOff(Airplane* ufo) override;
    bool OwnsUFO(const Airplane* ufo) const override;

    // A red square at the lead and the kind's debug text beside it; nothing without craft.
    void DrawDebugInfo(EarthView* view, int32_t line) override;
    // The kind's overlay text: BuildDebugText with its header and state line.
    virtual KW50::str GetDebugLine() const = 0;

    // The overlay text: the header, the lead's type and mission name, the second craft's type when there
    // is one, and the state line.
    KW50::str BuildDebugText(const char* header, const KW50::str& stateLine) const;

    // The id of the craft made first; the mission has lost its lead when the first craft is another.
    int32_t leadId = -1;
    bool drivenOff = false;

protected:
    CraftMission() = default;
    explicit CraftMission(ForLoad tag) : Mission(tag) {}

    // The craft from the mission file: the lead and, with escorts and an escort type chosen, two escorts.
    void Launch(const char* missionFile, bool escorts);
    // The flight made at home with this mission as listener, the lead sent to the first point at cruise
    // altitude and every further craft in its squadron.
    void StartFlights(const KW50::TVec2& home, const KW50::TVec2& first);
    // The flight made at a point in a region on the player's side, sent to a roam point around it.
    void StartInRegion();
    // 2 when the craft are gone or the first is not the lead any more, else 0.
    int32_t CheckLead() const;
    Airplane* Lead() const { return ufos.front(); }
    // The alien ticker grows by the minutes times the kind's rate.
    static void FeedTicker(float minutes, float ticksPerMinute);
    // One set of the kind's rolls for every full hour the timer has run out, the timer moved on by an hour
    // after each.
    template <class Rolls>
    static void PassHours(float& timer, Rolls&& rolls)
    {
        while (timer <= 0.0f)
        {
            rolls();
            timer += kMinutesPerHour;
        }
    }

    // The save: the common part, the listener id and the driven-off flag before the kind's fields; the
    // lead and the craft after them. LoadTail registers the mission under the saved listener id first.
    void SaveHead(SaveFile& file) const;
    void SaveTail(SaveFile& file) const;
    bool LoadHead(SaveFile& file, int32_t& listener);
    bool LoadTail(SaveFile& file, int32_t listener);

    // The state line of a craft on its way: "Apporaching." (spelled so in the developers' overlay) and the
    // minutes left.
    static KW50::str ApproachLine(float timeLeft);

    // The kinds' time, 20 to 28 hours, and their first event roll within the first hour, drawn at launch
    // in this order.
    static float DrawMissionTime() { return kMissionTimeLeast + DrawUnit() * kMissionTimeSpread; }
    static float DrawFirstEventTimer() { return kEventTimerLeast + DrawUnit() * kMinutesPerHour; }

    static constexpr float kMissionTimeLeast = 1200.0f;
    static constexpr float kMissionTimeSpread = 8.0f * 60.0f;
    static constexpr float kEventTimerLeast = 1.0f;
    static constexpr float kMinutesPerHour = 60.0f;
    static constexpr float kCruiseAltitude = -1.0f;
    static constexpr float kLandedAltitude = 0.0f;
};

// A kind's creation function (a new mission, craft chosen and timers drawn), the load factory's plain
// instance, and the kind's identity by its creation function.
template <class Kind>
class MissionKind : public CraftMission
{
public:
    static Mission* Create() { return new Kind(); }
    static Mission* MakeForLoad() { return new Kind(ForLoad{}); }
    bool IsKindOf(CreateFunction function) const override
    {
        return function == &Create || Mission::IsKindOf(function);
    }
    CreateFunction GetTypeId() const override { return &Create; }

protected:
    MissionKind() = default;
    explicit MissionKind(ForLoad tag) : CraftMission(tag) {}
};

} // namespace AlienMission

} // namespace Skarvelans
