/*
 * Keeps a group of craft roaming at cruise altitude and lets it strike wherever it happens to be.
 * Movement runs on the flight control's callbacks, where an arrival picks the next point, while
 * Update counts down the mission time and rolls for events at the lead craft's position. The two
 * paths share only the group itself, so an event neither stops nor redirects the flight.
 */
#include "game/airtraffic/GroundAttackMission.h"

#include "game/airtraffic/AlienDirector.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/SaveFile.h"
#include "game/model/Airplane.h"

using namespace KW50;

namespace Skarvelans
{

namespace AlienMission
{

namespace
{

constexpr char kGroundAttackKind[] = "GroundAttack";
constexpr char kGroundAttackFile[] = "assets/AM_GroundAttack.xml";
constexpr char kGroundAttackHeader[] = "GroundAttack mission:\n";

} // namespace

GroundAttack::GroundAttack()
{
    Launch(kGroundAttackFile, true);
    timeLeft = DrawMissionTime();
    eventTimer = DrawFirstEventTimer();
}

const char* GroundAttack::GetKindName() const
{
    return kGroundAttackKind;
}

str GroundAttack::GetUFOMissionName() const
{
    return str(kGroundAttackKind);
}

void GroundAttack::OnTargetReached(Airplane* leader, Airplane*)
{
    // Pursue has stopped the group and put it on hold by now, so it needs a new point just as
    // after a waypoint.
    OnWaypointReached(leader, false);
}

void GroundAttack::OnWaypointReached(Airplane*, bool)
{
    Game* game = GetCurrentGame();
    if (ufos.empty() || !game)
        return;
    game->flightControl.FlyTo(Lead(), PickRoamPoint(Lead()->position, *Lead()), kCruiseAltitude);
}

void GroundAttack::Start()
{
    StartInRegion();
}

int32_t GroundAttack::Update(float minutes)
{
    if (const int32_t lost = CheckLead())
        return lost;
    timeLeft -= minutes;
    if (timeLeft <= 0.0f)
        return 1;
    const GameConfig& config = GetCurrentConfig();
    FeedTicker(minutes, config.groundAttackTicksPerMinute);
    eventTimer -= minutes;
    // No region test: the attacks happen over lost regions and the sea as well.
    PassHours(eventTimer, [&] {
        const TVec2 at = Lead()->position;
        // The second chance is rolled only when the first fails: at one in two for both, civilians
        // are attacked in a quarter of the events.
        if (RollSucceeds(config.groundAttackAirlinerEventChance))
            Outcomes().airliner(at.x, at.y);
        else if (RollSucceeds(config.groundAttackGAEventChance))
            Outcomes().civilianAttackMinor(at.x, at.y);
    });
    return 0;
}

str GroundAttack::GetDebugLine() const
{
    return BuildDebugText(kGroundAttackHeader, ApproachLine(timeLeft));
}

void GroundAttack::Save(SaveFile& file) const
{
    SaveHead(file);
    file.WriteInt32(state);
    file.WriteFloat(timeLeft);
    file.WriteFloat(eventTimer);
    SaveTail(file);
}

bool GroundAttack::Load(SaveFile& file)
{
    int32_t listener = 0;
    // The reads must keep the order of the writes in Save.
    return LoadHead(file, listener) && file.ReadInt32(state) && file.ReadFloat(timeLeft) &&
           file.ReadFloat(eventTimer) && LoadTail(file, listener);
}

} // namespace AlienMission

} // namespace Skarvelans
