/*
 * Runs a single roaming flight that stays around the point where it came in. The constructor
 * launches the craft and draws its time, Start picks home and the first point, and a reached
 * waypoint leads to another draw around home. Update spends the time, feeds the ticker and ends
 * the mission with 1 when the time is up or one of the player's bases lies near.
 */
#include "game/airtraffic/ScoutMission.h"

#include "engine/foundation/TPoint.h"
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

constexpr char kScoutKind[] = "Scout";
constexpr char kScoutFile[] = "assets/AM_Scout.xml";
constexpr char kScoutCraftMission[] = "ScoutMission";
constexpr char kScoutHeader[] = "Scout mission:\n";

} // namespace

Scout::Scout()
{
    Launch(kScoutFile, false);
    timeLeft = DrawMissionTime();
}

const char* Scout::GetKindName() const
{
    return kScoutKind;
}

str Scout::GetUFOMissionName() const
{
    return str(kScoutCraftMission);
}

void Scout::OnWaypointReached(Airplane*, bool)
{
    Game* game = GetCurrentGame();
    if (ufos.empty() || !game)
        return;
    game->flightControl.FlyTo(Lead(), PickLandPoint(home, *Lead(), true), kCruiseAltitude);
}

void Scout::Start()
{
    Game* game = GetCurrentGame();
    if (!game || ufos.empty())
        return;
    // Home has to be set before the first PickLandPoint, which draws around it; OnWaypointReached
    // goes on using the same value.
    home = game->alienDirector.PickRegionPoint();
    StartFlights(home, PickLandPoint(home, *Lead(), true));
}

int32_t Scout::Update(float minutes)
{
    if (const int32_t lost = CheckLead())
        return lost;
    timeLeft -= minutes;
    if (timeLeft <= 0.0f)
        return 1;
    // Reached only while time is left: the step that uses up timeLeft returns before feeding the
    // ticker, while the step that finds a base has already fed it.
    FeedTicker(minutes, GetCurrentConfig().scoutTicksPerMinute);
    const Game* game = GetCurrentGame();
    const TVec2 at = Lead()->position;
    if (game && game->corporation.FindBaseNear(TPoint(static_cast<int32_t>(at.x), static_cast<int32_t>(at.y)),
                                               kBaseFoundRadius))
        return 1;
    return 0;
}

str Scout::GetDebugLine() const
{
    return BuildDebugText(kScoutHeader, ApproachLine(timeLeft));
}

void Scout::Save(SaveFile& file) const
{
    SaveHead(file);
    file.WriteInt32(state);
    file.WriteFloat(timeLeft);
    file.WriteFloat(home.x);
    file.WriteFloat(home.y);
    SaveTail(file);
}

bool Scout::Load(SaveFile& file)
{
    int32_t listener = 0;
    return LoadHead(file, listener) && file.ReadInt32(state) && file.ReadFloat(timeLeft) &&
           file.ReadFloat(home.x) && file.ReadFloat(home.y) && LoadTail(file, listener);
}

} // namespace AlienMission

} // namespace Skarvelans
