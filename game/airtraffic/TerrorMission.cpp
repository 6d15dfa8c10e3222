/*
 * Brings a craft to a city, keeps it there as a terror and settles the outcome for the city and
 * its region. The constructor picks the city and the circling time, and Start sets the flight
 * going. Control is then split: Update counts the timer down, while OnWaypointReached moves the
 * state from approaching to landing to terrorising. The terror finishes either in Update, when its
 * time runs out, or in OnGroundMissionEnded, when a combat decides it. The city holds a pointer
 * back to the mission, which the destructor has to clear.
 */
#include "game/airtraffic/TerrorMission.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TMersenneTwister.h"
#include "game/airtraffic/MissionPoints.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/SaveFile.h"
#include "game/model/Airplane.h"
#include "game/model/City.h"
#include "game/shell/NewsEvents.h"

#include <cmath>
#include <vector>

using namespace KW50;

namespace Skarvelans
{

namespace AlienMission
{

namespace
{

constexpr char kTerrorKind[] = "Terror";
constexpr char kTerrorMissionName[] = "TerrorMission";
constexpr char kTerrorFile[] = "assets/AM_Terror.xml";
constexpr char kTerrorHeader[] = "Terror mission:\n";

// Circling before the landing: 10 to 14 hours.
constexpr float kTerrorCircleLeast = 600.0f;
constexpr float kTerrorCircleSpread = 4.0f * 60.0f;
// The craft enters the map 3000 to 8000 km from the city (half the radius to the radius).
constexpr float kTerrorEntryLeastKm = 3000.0f;
constexpr float kTerrorEntrySpreadKm = 5001.0f;
constexpr float kTerrorCircleHalf = 0.5f;
constexpr int32_t kTerrorMinutesPerHour = 60;
constexpr float kTerrorMinutesPerDay = 24.0f * 60.0f;

int32_t TerrorRegionAt(const City& city)
{
    return GetRegionIndexAt(city);
}

// The cities a new terror may pick: unmarked and in a region still on the player's side.
std::vector<int32_t> TerrorCandidates(const Game& game)
{
    std::vector<int32_t> candidates;
    for (size_t index = 0; index < game.cities.size(); ++index)
    {
        const City& city = game.cities[index];
        const int32_t region = TerrorRegionAt(city);
        // The region is range-checked here because it indexes the continents on the next line; a
        // city outside the regions is no candidate.
        if (city.terrorMission || region < 0 || region >= kRegionCount)
            continue;
        if (game.continents[region].relation > 0.0f)
            candidates.push_back(static_cast<int32_t>(index));
    }
    return candidates;
}

TVec2 TerrorCityPoint(const City& city)
{
    return TVec2(static_cast<float>(city.x), static_cast<float>(city.y));
}

} // namespace

TerrorOutcomes ShellTerrorEnds()
{
    return TerrorOutcomes{&TerrorEndsUnanswered, &TerrorEndsLost, &TerrorEndsWon};
}

TerrorOutcomes& TerrorEnds()
{
    static TerrorOutcomes outcomes = ShellTerrorEnds();
    return outcomes;
}

Terror::Terror()
{
    Launch(kTerrorFile, true);
    Game* game = GetCurrentGame();
    if (!game || game->cities.empty())
        return;
    const std::vector<int32_t> candidates = TerrorCandidates(*game);
    // Drawn before the branch, so both cases use up one random number. A draw of 0.7 over 5
    // candidates gives floor(3.5) = 3, the fourth entry; what is read from the list is a city
    // index, not a list position.
    const double draw = MissionRandom().NextDouble();
    if (candidates.empty())
        // Every city is marked or lost: any city, whose mark this mission then takes over.
        cityIndex = static_cast<int32_t>(std::floor(draw * static_cast<double>(game->cities.size())));
    else
        cityIndex =
            candidates[static_cast<size_t>(std::floor(draw * static_cast<double>(candidates.size())))];
    regionIndex = TerrorRegionAt(game->cities[static_cast<size_t>(cityIndex)]);
    timer = kTerrorCircleLeast + DrawUnit() * kTerrorCircleSpread;
}

Terror::~Terror()
{
    // Another terror may have taken the city over since; its mark stays.
    City* city = TargetCity();
    if (city && city->terrorMission == this)
        city->SetTerrorMission(nullptr);
}

const char* Terror::GetKindName() const
{
    return kTerrorKind;
}

str Terror::GetUFOMissionName() const
{
    return str(kTerrorMissionName);
}

City* Terror::TargetCity() const
{
    Game* game = GetCurrentGame();
    if (!game || cityIndex < 0 || static_cast<size_t>(cityIndex) >= game->cities.size())
        return nullptr;
    return &game->cities[static_cast<size_t>(cityIndex)];
}

float Terror::GetDuration() const
{
    return static_cast<float>(GetCurrentConfig().terrorMissionDelay) * kTerrorMinutesPerDay;
}

TVec2 Terror::CirclePoint() const
{
    const City* city = TargetCity();
    if (!city || ufos.empty())
        return TVec2();
    const float speed = Lead()->topSpeed;
    // With a top speed of 1000 and a draw of 0.25 the radius is 500 + 250 = 750 km, before the
    // change to map pixels. Each call draws anew, so the circling is a chain of separate points
    // rather than a fixed ring.
    const float radius = (speed * kTerrorCircleHalf + speed * DrawUnit()) * kMapPixelsPerKm;
    return PointNear(TerrorCityPoint(*city), radius);
}

void Terror::Start()
{
    const City* city = TargetCity();
    if (!city || ufos.empty())
        return;
    const float entryKm = kTerrorEntryLeastKm + DrawUnit() * kTerrorEntrySpreadKm;
    const TVec2 home = PointNear(TerrorCityPoint(*city), entryKm * kMapPixelsPerKm);
    StartFlights(home, CirclePoint());
}

int32_t Terror::Update(float minutes)
{
    City* city = TargetCity();
    if (!city)
    {
        LogWrite("Terror mission: there is no city to terrorise; the mission ends.");
        return 2;
    }
    if (const int32_t lost = CheckLead())
        return lost;
    Game* game = GetCurrentGame();
    switch (state)
    {
    case kApproaching:
        // May run below zero: nothing happens here at that moment, since the landing starts only
        // at the next waypoint reached.
        timer -= minutes;
        break;
    case kTerrorizing:
        timer -= minutes;
        // An aircraft on its way to the city keeps the terror going until the ground combat ends it.
        if (timer <= 0.0f && game && !game->flightControl.HasWaypointAt(city->x, city->y))
        {
            // The timer stays spent while aircraft are on their way, so the test is repeated at
            // each update and succeeds once none is heading here. Moving to kFinished keeps the
            // outcome from being applied twice.
            TerrorEnds().unanswered(*city, regionIndex);
            state = kFinished;
        }
        break;
    case kFinished:
        // A terror that ran out unanswered gets here one update later, as the step that settles it
        // still returns 0.
        return drivenOff ? 2 : 1;
    default:
        break;
    }
    return 0;
}

void Terror::Hide()
{
    // The city is marked even when no craft is left. This happens at the landing or after a load,
    // not when the city is chosen, so of two terrors bound for one city the last to land holds the
    // mark.
    if (City* city = TargetCity())
        city->SetTerrorMission(this);
    if (ufos.empty())
        return;
    Lead()->SetMarker(nullptr);
    Lead()->detectable = false;
}

void Terror::OnWaypointReached(Airplane*, bool)
{
    Game* game = GetCurrentGame();
    const City* city = TargetCity();
    if (ufos.empty() || !game || !city)
        return;
    if (state == kApproaching)
    {
        if (timer > 0.0f)
        {
            game->flightControl.FlyTo(Lead(), CirclePoint(), kCruiseAltitude);
            return;
        }
        // The craft flies from one circle point to the next until the timer is spent. The state
        // changes along with the order for the last leg, so that the next waypoint reached is
        // taken as the touchdown.
        state = kLanding;
        game->flightControl.FlyTo(Lead(), TerrorCityPoint(*city), kLandedAltitude);
    }
    else if (state == kLanding)
    {
        const GameConfig::IntRange& hours = game->GetConfig().terrorMissionDuration;
        Hide();
        // The timer changes its meaning here, from circling time to terror time. A range of 6 to
        // 10 hours and a draw of 0.5 give 360 + 4 * 0.5 * 60 = 480 minutes.
        timer = static_cast<float>(hours.min * kTerrorMinutesPerHour) +
                static_cast<float>(hours.max - hours.min) * DrawUnit() * kMinutesPerHour;
        state = kTerrorizing;
    }
}

void Terror::OnGroundMissionEnded(Airplane* siteCraft, Airplane*, bool won)
{
    if (!siteCraft || !OwnsUFO(siteCraft))
        return;
    if (City* city = TargetCity())
    {
        if (won)
            TerrorEnds().won(*city, regionIndex);
        else
            TerrorEnds().lost(*city, regionIndex);
    }
    state = kFinished;
    drivenOff = won;
}

str Terror::GetDebugLine() const
{
    const City* city = TargetCity();
    str stateLine;
    if (state == kTerrorizing)
        stateLine = str::Format("Terrorizing city.\n%f minutes left.\n", timer);
    else if (state != kFinished)
        stateLine = str::Format("Apporaching %s.\n", city ? city->name.CStr() : "");
    return BuildDebugText(kTerrorHeader, stateLine);
}

void Terror::Save(SaveFile& file) const
{
    SaveHead(file);
    file.WriteInt32(state);
    file.WriteInt32(cityIndex);
    file.WriteInt32(regionIndex);
    file.WriteFloat(timer);
    SaveTail(file);
}

bool Terror::Load(SaveFile& file)
{
    int32_t listener = 0;
    if (!LoadHead(file, listener) || !file.ReadInt32(state) || !file.ReadInt32(cityIndex) ||
        !file.ReadInt32(regionIndex) || !file.ReadFloat(timer) || !LoadTail(file, listener))
        return false;
    // Comes last because Hide needs the restored city index and craft. In the earlier states the
    // craft is still in flight and stays visible.
    if (state == kTerrorizing)
        Hide();
    return true;
}

} // namespace AlienMission

} // namespace Skarvelans
