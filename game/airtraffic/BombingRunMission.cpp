/*
 * Flies a craft over land and rolls for a raid or an aerial terror site as the hours pass. Update
 * drives the clocks: timeLeft ends the mission in whatever state it is, eventTimer leads to
 * RollHour, and bombingTimer brings a raiding craft back to roaming. OnWaypointReached picks the
 * next leg and turns the arrival at the terror site into the terror itself. The state decides
 * which of the two shorter clocks runs and whether a waypoint matters, so a new state touches
 * Update, OnWaypointReached and the debug line together.
 */
#include "game/airtraffic/BombingRunMission.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TMersenneTwister.h"
#include "game/airtraffic/AlienDirector.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/SaveFile.h"
#include "game/geoscape/EarthView.h"
#include "game/model/Airplane.h"
#include "game/model/City.h"
#include "game/model/CityLookup.h"
#include "game/model/EarthViewLink.h"
#include "platform/CRuntimeRand.h"

#include <algorithm>
#include <limits>

using namespace KW50;

namespace Skarvelans
{

namespace AlienMission
{

namespace
{

constexpr char kBombingRunKind[] = "BombingRun";
constexpr char kBombingRunFile[] = "assets/AM_BombingRun.xml";
constexpr char kBombingRunHeader[] = "BombingRun mission:\n";

// A raid lasts three to five hours; cut short, a quarter of its minutes left come back as relation.
constexpr float kRaidLeast = 180.0f;
constexpr float kRaidSpread = 2.0f * 60.0f;
constexpr float kRaidRefundPerMinute = 0.25f;
// The raid's kind: a 53-bit draw times this, truncated: 0 civilians, 1 military.
constexpr double kRaidKinds = 2.0;
constexpr int32_t kMinutesPerHourInt = 60;

// The nearest city to the point, or null without cities.
City* NearestCity(const TVec2& point)
{
    Game* game = GetCurrentGame();
    return game ? FindNearestCity(game->cities, point) : nullptr;
}

} // namespace

TVec2 PickBombingHome()
{
    EarthViewLink* view = GetEarthView();
    if (!view)
        return TVec2();
    // At least 1, since both sizes are divisors of the remainders below.
    const int32_t width = std::max(view->GetMapWidth(), 1);
    const int32_t height = std::max(GetMapHeight(), 1);
    int32_t x = 0;
    int32_t y = 0;
    for (int32_t draws = 1;; ++draws)
    {
        x = PlatformRand() % width;
        y = PlatformRand() % height;
        if (view->FindRegionAtMapPoint(x, y) != -1)
            break;
        // Draws count from 1, so the 1000th is still tested against the regions before it is taken
        // as it is.
        if (draws >= BombingRun::kMaxHomeDraws)
        {
            LogWrite(str::Format("BombingRun: no map point in a region after %d draws; the last one is taken.",
                                 BombingRun::kMaxHomeDraws));
            break;
        }
    }
    return TVec2(static_cast<float>(x), static_cast<float>(y));
}

BombingRun::BombingRun()
{
    Launch(kBombingRunFile, true);
    timeLeft = DrawMissionTime();
    eventTimer = DrawFirstEventTimer();
}

const char* BombingRun::GetKindName() const
{
    return kBombingRunKind;
}

str BombingRun::GetUFOMissionName() const
{
    return str(kBombingRunKind);
}

void BombingRun::Start()
{
    if (ufos.empty())
        return;
    const TVec2 home = PickBombingHome();
    StartFlights(home, PickLandPoint(home, *Lead(), false));
}

void BombingRun::RollHour()
{
    Game* game = GetCurrentGame();
    if (!game)
        return;
    const GameConfig& config = game->GetConfig();
    FlightControl& flights = game->flightControl;
    const TVec2 at = Lead()->position;
    const bool lost = IsOverLostRegion(at);
    // RollSucceeds stands before the test for a lost region, so over such a region both rolls are
    // still made, though neither can have an effect.
    if (RollSucceeds(config.bombingRunGAEventChance) && !lost)
    {
        // A draw of 0.3 gives 0.6, cut to 0, a civilian target; 0.7 gives 1.4, cut to 1, a
        // military one.
        if (static_cast<int32_t>(MissionRandom().NextDouble() * kRaidKinds) == 0)
            Outcomes().civilianAttackMajor(at.x, at.y);
        else
            Outcomes().militaryAttackMajor(at.x, at.y);
        flights.Patrol(Lead(), at);
        state = kBombing;
        bombingTimer = kRaidLeast + DrawUnit() * kRaidSpread;
    }
    else if (RollSucceeds(config.bombingRunAerialTerrorChance) && !lost)
    {
        // The largest float, set as timeLeft below, stays the same when Update subtracts minutes
        // from it, since such small steps are lost in its rounding.
        state = kToAerialTerror;
        const TVec2 site = PickLandPoint(at, *Lead(), true);
        flights.HoldPosition(Lead());
        flights.FlyTo(Lead(), site, kCruiseAltitude);
        // It cannot time out on the way; the arrival sets its time.
        timeLeft = std::numeric_limits<float>::max();
    }
}

int32_t BombingRun::Update(float minutes)
{
    if (const int32_t lost = CheckLead())
        return lost;
    // The mission's time runs on during a raid too, so a run can end in the middle of its bombing,
    // with the same result 1 as after roaming.
    timeLeft -= minutes;
    if (timeLeft <= 0.0f)
    {
        // Running out of time is the success of an aerial terror: the player did not end it, and
        // the nearest city pays.
        if (state == kAerialTerror)
            if (City* city = NearestCity(Lead()->position))
                Outcomes().aerialTerrorSucceeded(*city);
        return 1;
    }
    // Only roaming minutes count towards the rolls; what is left of the current hour is kept
    // through a raid.
    if (state == kRoaming)
        eventTimer -= minutes;
    // A state reached in one hour does not stop the rolls of the next.
    PassHours(eventTimer, [this] { RollHour(); });
    FeedTicker(minutes, GetCurrentConfig().bombingRunTicksPerMinute);
    if (state == kBombing)
    {
        bombingTimer -= minutes;
        Game* game = GetCurrentGame();
        if (bombingTimer <= 0.0f && game)
        {
            game->flightControl.HoldPosition(Lead());
            game->flightControl.FlyTo(Lead(), PickRoamPoint(Lead()->position, *Lead()), kCruiseAltitude);
            state = kRoaming;
        }
    }
    return 0;
}

void BombingRun::OnWaypointReached(Airplane*, bool)
{
    Game* game = GetCurrentGame();
    if (ufos.empty() || !game)
        return;
    FlightControl& flights = game->flightControl;
    // Arrivals while bombing or in aerial terror match neither branch and change nothing.
    if (state == kRoaming)
        flights.FlyTo(Lead(), PickLandPoint(Lead()->position, *Lead(), false), kCruiseAltitude);
    else if (state == kToAerialTerror)
    {
        state = kAerialTerror;
        const GameConfig::IntRange& hours = game->GetConfig().aerialTerrorMissionDuration;
        // With a range of 4 to 8 hours and a draw of 0.5 this is 240 + 4 * 0.5 * 60 = 360 minutes.
        // It replaces the largest float, so the mission can time out again.
        timeLeft = static_cast<float>(hours.min * kMinutesPerHourInt) +
                   static_cast<float>(hours.max - hours.min) * DrawUnit() * kMinutesPerHour;
        Lead()->detectable = false;
        flights.SetAerialTerror(Lead());
        if (City* city = NearestCity(Lead()->position))
            Outcomes().aerialTerrorSighted(*city, *Lead());
    }
}

void BombingRun::OnUFORemoved(Airplane* ufo)
{
    // The craft is matched by id; its position is read from the notice, which comes before its deletion.
    const bool ours = ufo && std::any_of(ufos.begin(), ufos.end(),
                                         [ufo](const Airplane* craft) { return craft->id == ufo->id; });
    if (state == kBombing && ours)
    {
        // With 120 minutes of the raid left, the region gets 120 * 0.25 = 30 back. Over no region,
        // -1, nothing is given.
        const int32_t region = RegionAt(ufo->position);
        Game* game = GetCurrentGame();
        if (region != -1 && game)
            game->ChangeRegionRelation(region, bombingTimer * kRaidRefundPerMinute);
    }
    CraftMission::OnUFORemoved(ufo);
}

str BombingRun::GetDebugLine() const
{
    str stateLine;
    switch (state)
    {
    case kBombing:
        stateLine = str::Format("Bombing.\n%f minutes left", bombingTimer);
        break;
    case kToAerialTerror:
        // No minutes are shown here, as timeLeft holds the largest float on this leg.
        stateLine = "Reaching Aerial Terror Site.\n";
        break;
    case kAerialTerror:
        stateLine = str::Format("Aerial Terror.\n%f minutes left", timeLeft);
        break;
    default:
        stateLine = ApproachLine(timeLeft);
        break;
    }
    return BuildDebugText(kBombingRunHeader, stateLine);
}

void BombingRun::Save(SaveFile& file) const
{
    SaveHead(file);
    file.WriteInt32(state);
    file.WriteFloat(timeLeft);
    file.WriteFloat(eventTimer);
    file.WriteFloat(bombingTimer);
    SaveTail(file);
}

bool BombingRun::Load(SaveFile& file)
{
    int32_t listener = 0;
    if (!LoadHead(file, listener) || !file.ReadInt32(state) || !file.ReadFloat(timeLeft) ||
        !file.ReadFloat(eventTimer) || !file.ReadFloat(bombingTimer) || !LoadTail(file, listener))
        return false;
    // The flag is set on arrival, which does not happen again after a load, so it is restored from
    // the state. The check for craft comes first because Lead needs one.
    if (state == kAerialTerror && !ufos.empty())
        Lead()->detectable = false;
    return true;
}

} // namespace AlienMission

} // namespace Skarvelans
