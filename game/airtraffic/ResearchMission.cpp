/*
 * Alternates between flying to random points and sitting on the ground for hours of research. The
 * altitude chosen for a leg decides which comes next: ChooseAltitude rolls for a landing, and
 * OnWaypointReached reads the altitude on arrival to either start the ground time or fly on.
 * Update then counts the ground time down and sends the craft off again. Abductions are rolled for
 * only while it is not researching.
 */
#include "game/airtraffic/ResearchMission.h"

#include "engine/foundation/Log.h"
#include "game/airtraffic/AlienDirector.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/SaveFile.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/shell/ShellFlags.h"

#include <algorithm>

using namespace KW50;

namespace Skarvelans
{

namespace AlienMission
{

namespace
{

constexpr char kResearchKind[] = "Research";
constexpr char kResearchFile[] = "assets/AM_Research.xml";
constexpr char kResearchHeader[] = "Research mission:\n";
// Older saves end the record's fields without it.
constexpr char kLandingChanceTag[] = "AlienMission.Research.LandingChance";

// 8 to 12 hours on the ground.
constexpr float kGroundTimeLeast = 480.0f;
constexpr float kGroundTimeSpread = 4.0f * 60.0f;

} // namespace

Research::Research()
{
    Launch(kResearchFile, false);
    timeLeft = DrawMissionTime();
    eventTimer = DrawFirstEventTimer();
    Game* game = GetCurrentGame();
    if (!g_groundCombatTest || ufos.empty() || !game)
        return;
    // Stays null when there is no first base or it has no airplanes; the test combat is started
    // all the same.
    Airplane* dropship = nullptr;
    if (!game->corporation.bases.empty() && !game->corporation.bases.front()->airplanes.empty())
        dropship = game->corporation.bases.front()->airplanes.front();
    Outcomes().beginGroundCombat(Lead(), dropship, GetUFOMissionName());
}

const char* Research::GetKindName() const
{
    return kResearchKind;
}

str Research::GetUFOMissionName() const
{
    return str(kResearchKind);
}

Airplane* Research::GetFirstUFO() const
{
    return ufos.empty() ? nullptr : ufos.front();
}

void Research::SetLandingChance(int32_t percent)
{
    landingChance = percent;
}

void Research::Start()
{
    StartInRegion();
}

float Research::ChooseAltitude(const TVec2& point) const
{
    // Over no region the craft never lands, so no chance is rolled.
    if (RegionAt(point) == -1)
        return kCruiseAltitude;
    return RollSucceeds(landingChance) ? kLandedAltitude : kCruiseAltitude;
}

int32_t Research::Update(float minutes)
{
    if (const int32_t lost = CheckLead())
        return lost;
    timeLeft -= minutes;
    if (timeLeft <= 0.0f)
        return 1;
    const GameConfig& config = GetCurrentConfig();
    if (state != kResearching)
    {
        eventTimer -= minutes;
        PassHours(eventTimer, [&] {
            const TVec2 at = Lead()->position;
            const bool lost = IsOverLostRegion(at);
            // An event that falls due over a lost region passes without an abduction; its hour is
            // used up all the same.
            if (RollSucceeds(config.researchAbductionEventChance) && !lost)
                Outcomes().abduction(at.x, at.y);
        });
    }
    FeedTicker(minutes, config.researchTicksPerMinute);
    if (state == kResearching)
    {
        groundTimer -= minutes;
        if (groundTimer <= 0.0f)
        {
            // The next leg may end in a landing again, so one mission can research at several
            // sites.
            const TVec2 next = PickRoamPoint(Lead()->position, *Lead());
            const float altitude = ChooseAltitude(next);
            if (Game* game = GetCurrentGame())
                game->flightControl.FlyTo(Lead(), next, altitude);
            state = kFlying;
        }
    }
    return 0;
}

void Research::OnWaypointReached(Airplane*, bool)
{
    Game* game = GetCurrentGame();
    if (ufos.empty() || !game)
        return;
    // The exact comparison works because MoveFlight gives the craft the waypoint's own altitude on
    // arrival, not a value climbed or sunk to in steps.
    if (Lead()->altitude == kLandedAltitude)
    {
        state = kResearching;
        // A draw of 0.25 gives 480 + 60 = 540 minutes; the configured minimum replaces any shorter
        // result.
        groundTimer =
            std::max(kGroundTimeLeast + DrawUnit() * kGroundTimeSpread, GetCurrentConfig().minimumMissionsLandTime);
        // Update takes minutes off timeLeft on the ground too, so the stay is added up front: 600
        // left and 540 on the ground make 1140, and about 600 remain at take-off.
        timeLeft += groundTimer;
        // No new route is given, so the flight stays on hold until Update's ground timer runs out.
        return;
    }
    const TVec2 next = PickRoamPoint(Lead()->position, *Lead());
    game->flightControl.FlyTo(Lead(), next, ChooseAltitude(next));
}

str Research::GetDebugLine() const
{
    const str stateLine = state == kResearching ? str::Format("Researching.\n%f minutes left", groundTimer)
                                                : ApproachLine(timeLeft);
    return BuildDebugText(kResearchHeader, stateLine);
}

void Research::Save(SaveFile& file) const
{
    SaveHead(file);
    file.WriteInt32(state);
    file.WriteFloat(timeLeft);
    file.WriteFloat(eventTimer);
    file.WriteFloat(groundTimer);
    if (file.WriteSectionTag(str(kLandingChanceTag)))
        file.WriteInt32(landingChance);
    SaveTail(file);
}

bool Research::Load(SaveFile& file)
{
    int32_t listener = 0;
    if (!LoadHead(file, listener) || !file.ReadInt32(state) || !file.ReadFloat(timeLeft) ||
        !file.ReadFloat(eventTimer) || !file.ReadFloat(groundTimer))
        return false;
    // A save without the tag takes the chance from the director's wave entry; with no current game
    // either, the mission keeps the value it already has.
    if (file.ReadSectionTag(str(kLandingChanceTag)))
    {
        if (!file.ReadInt32(landingChance))
            return false;
    }
    else if (const Game* game = GetCurrentGame())
        landingChance = game->alienDirector.waves[AlienDirector::kResearchEntry].landingChance;
    return LoadTail(file, listener);
}

} // namespace AlienMission

} // namespace Skarvelans
