#include "game/campaign/Game.h"

#include "engine/foundation/Log.h"
#include "game/airtraffic/FlightControl.h"
#include "game/airtraffic/TestMissions.h"
#include "game/geoscape/EarthView.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/IdRegistry.h"
#include "game/shell/GameShell.h"
#include "platform/CRuntimeRand.h"

#include <algorithm>
#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// A story event's moment: hour and minutes are tested apart, so that an event falls at its minutes of
// any later hour of its day, as saves of running campaigns expect.
struct StoryMoment
{
    int32_t dayOfYear;
    int32_t hour;
    int32_t minutes;
};

constexpr int32_t kStoryYear = 1979;
constexpr StoryMoment kFirstStoryMoment{247, 11, 35};
constexpr StoryMoment kSecondStoryMoment{250, 15, 27};
constexpr char kAlienAlloysResearch[] = "Researches.AlienAlloys";
constexpr char kVelariAutopsyResearch[] = "Researches.VelariAutopsy";
constexpr char kKorrathAutopsyResearch[] = "Researches.KorrathAutopsy";
constexpr char kVelariRace[] = "velari";
constexpr char kKorrathRace[] = "korrath";
constexpr char kStoryCraftType[] = "airplane.alien.lightscout";
// The troop carrier whose range bounds how far from the base the site may lie.
constexpr char kStoryRangeType[] = "airplane.human.carrack";
// Map pixels beyond the base's radar range (which is in map pixels too).
constexpr float kBeyondRadarMargin = 250.0f;
// The carrier must fly there and back: half its range (km), less a margin in km.
constexpr float kCarrierRangeShare = 0.5f;
constexpr float kCarrierRangeMargin = 500.0f;
// When the carrier's reach ends within the radar's range, the site lies in the outer half of the reach.
constexpr float kNearestShareOfReach = 0.5f;
// Far above any scout's hull: the craft comes down whole, not overkilled.
constexpr float kForcedHullLoss = 10000.0f;
// FlyTo's altitude 0 lets the flight choose its own.
constexpr float kDefaultAltitude = 0.0f;
constexpr int32_t kMaxLandPointDraws = 10000;
constexpr double kTwoToThe32 = 4294967296.0;
constexpr double kFullTurn = 2.0 * 3.14159265358979323846;

bool StoryMomentReached(const GameClock& clock, const StoryMoment& moment)
{
    return clock.dayOfYear == moment.dayOfYear && clock.year == kStoryYear && clock.hour >= moment.hour &&
           static_cast<int32_t>(clock.minutes) >= moment.minutes;
}

double UnitDraw(TMersenneTwister& random)
{
    return static_cast<double>(random.NextUInt32()) / kTwoToThe32;
}

} // namespace

void Game::RunStoryEvents()
{
    if (difficulty > kDifficultyNormal)
        return;
    if (!firstStoryCrashSiteDone && StoryMomentReached(clock, kFirstStoryMoment))
    {
        firstStoryCrashSiteDone = true;
        if (!corporation.FindResearch(str(kAlienAlloysResearch)))
            SpawnForcedCrashSite(str(PlatformRand() % 2 == 0 ? kVelariRace : kKorrathRace));
        return;
    }
    if (!secondStoryCrashSiteDone && StoryMomentReached(clock, kSecondStoryMoment))
    {
        secondStoryCrashSiteDone = true;
        if (!corporation.FindResearch(str(kVelariAutopsyResearch)))
            SpawnForcedCrashSite(str(kVelariRace));
        else if (!corporation.FindResearch(str(kKorrathAutopsyResearch)))
            SpawnForcedCrashSite(str(kKorrathRace));
    }
}

void Game::SpawnForcedCrashSite(const str& race)
{
    if (corporation.bases.empty())
        return;
    const Base& base = *corporation.bases.front();
    const AircraftType* carrier = FindAircraftType(str(kStoryRangeType));
    if (!carrier)
    {
        LogWrite(
            str::Format("The story crash site is skipped: there is no aircraft type %s.", kStoryRangeType));
        return;
    }
    // The carrier's range is in km and the map's distances in pixels (about five km each): the dropship
    // must reach the site and come back, or it turns home for fuel on its way out.
    const float maxDistance =
        KmToPixels(kCarrierRangeShare * static_cast<float>(carrier->range) - kCarrierRangeMargin);
    if (!(maxDistance > 0.0f))
    {
        LogWrite(str::Format("The story crash site is skipped: %s reaches no site beyond its %g km margin.",
                             kStoryRangeType, static_cast<double>(kCarrierRangeMargin)));
        return;
    }
    // Beyond the radar when the carrier reaches that far; the site must be reachable above all.
    const float minDistance = std::min(GetRadarRange(base.radarStrength) + kBeyondRadarMargin,
                                       maxDistance * kNearestShareOfReach);
    TPoint site;
    if (!RandomLandPointNear(base.position, minDistance, maxDistance, site))
    {
        LogWrite("The story crash site is skipped: no land lies in reach of the first base.");
        return;
    }
    Airplane* craft =
        alienDirector.CreateUFOFlight(str(kStoryCraftType), str(AlienMission::ForcedCS::kKindName));
    if (!craft)
        return;
    auto* mission = new AlienMission::ForcedCS(craft);
    alienDirector.activeMissions.push_back(mission);
    const TVec2 point(static_cast<float>(site.x), static_cast<float>(site.y));
    flightControl.AddMissionFlight(point, craft, mission);
    flightControl.FlyTo(craft, point, kDefaultAltitude);
    craft->crewRace = race;
    // Not TakeDamage: its overkill test would have the craft deleted instead of crashed.
    craft->hull = std::max(0.0f, craft->hull - kForcedHullLoss);
    const int32_t id = craft->id;
    UFOEscaped(craft, true, true, false);
    // A craft that could not stay as a crash site is gone by now.
    Airplane* crashed = AirplaneRegistry().Find(id);
    if (!crashed || !flightControl.IsLanded(crashed))
    {
        LogWrite("The story craft did not come down as a crash site; no notice is given.");
        return;
    }
    GetGameShell().discoveredCrashSites.push_back(GameShell::CraftNotice{id});
}

bool Game::RandomLandPointNear(const TPoint& centre, float minDistance, float maxDistance, TPoint& point)
{
    point = TPoint(0, 0);
    const EarthView* view = FindEarthView();
    if (!view)
        return true;
    const int32_t width = GetMapWidth();
    const int32_t height = GetMapHeight();
    for (int32_t draw = 0; draw < kMaxLandPointDraws; ++draw)
    {
        const double angle = UnitDraw(random) * kFullTurn;
        const double distance = minDistance + UnitDraw(random) * (maxDistance - minDistance);
        int32_t x = centre.x + static_cast<int32_t>(std::floor(std::cos(angle) * distance));
        const int32_t y = centre.y + static_cast<int32_t>(std::floor(std::sin(angle) * distance));
        if (y < 0 || y >= height)
            continue;
        while (x < 0)
            x += width;
        while (x >= width)
            x -= width;
        if (FindRegionAtMapPoint(*view, TPoint(x, y)) >= 0)
        {
            point = TPoint(x, y);
            return true;
        }
    }
    LogWrite(str::Format("RandomLandPointNear: no land between %g and %g from (%d, %d) after %d draws.",
                         static_cast<double>(minDistance), static_cast<double>(maxDistance), centre.x,
                         centre.y, kMaxLandPointDraws));
    return false;
}

} // namespace Skarvelans
