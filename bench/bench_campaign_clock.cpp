// The campaign clock's advance on a busy geoscape of the bundled data: thirty running alien missions of the
// flying kinds and thirty interceptors on patrol, sixty flights in all, for a frame at the top time speed
// and for the one-second frame the clock clamps to.
#include "bench/BundledCampaignStart.h"
#include "bench/BundledWorld.h"
#include "game/airtraffic/AlienDirector.h"
#include "game/airtraffic/FlightControl.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/shell/ClearNewsLists.h"
#include "tests/game/airtraffic/RegionStripsEarth.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace Skarvelans;
using KW50::TVec2;

namespace
{

constexpr int32_t kMissions = 30;
constexpr int32_t kPatrols = 30;
const KW50::TPoint kBasePoint(2000, 1000);
constexpr char kInterceptorType[] = "airplane.human.carrack";
constexpr float kEndlessFuel = 1.0e9f;
// Minutes of one frame at the top time speed (600 game minutes a second at 60 frames), and of the
// one-second frame the clock clamps to.
constexpr float kTopSpeedFrame = 10.0f;
constexpr float kClampedFrame = 600.0f;
// The runs stay within a few game hours, so that most of the missions started are still flying (some
// kinds end early; the counters show how many are left).
constexpr int32_t kTopSpeedFrames = 36;
constexpr int32_t kClampedFrames = 1;
constexpr int32_t kRepetitions = 10;

class BusyGeoscape
{
public:
    BusyGeoscape()
    {
        Base* base = StartBundledCampaign(config, game, kBasePoint);
        if (!base)
            return;
        game.ready = true;
        game.timeLocked = false;
        AlienDirector& director = game.alienDirector;
        director.random.Seed(51);
        // The wave kinds whose craft fly the whole time: research, ground attack, bombing run, terror, scout.
        const AlienDirector::CreateFunction kinds[] = {director.waves[0].create, director.waves[1].create,
                                                       director.waves[2].create, director.waves[3].create,
                                                       director.furtherWaves[1].create};
        for (int32_t index = 0; index < kMissions; ++index)
            if (const AlienDirector::CreateFunction create = kinds[index % std::size(kinds)])
                director.reinforcements.push_back(create);
        // No wave of the director's own during the runs.
        director.waveTimer = 1.0e9f;
        director.Update(0.0f);
        FlightControl& flights = game.flightControl;
        for (int32_t index = 0; index < kPatrols; ++index)
        {
            Airplane* craft = game.CreateAirplane(kInterceptorType, base, 0.0f, 1.0f);
            if (!craft)
                return;
            base->airplanes.push_back(craft);
            craft->maxFuel = kEndlessFuel;
            craft->fuel = kEndlessFuel;
            const TVec2 point(static_cast<float>(250 * index), 800.0f + static_cast<float>(20 * index));
            flights.AddMissionFlight(
                TVec2(static_cast<float>(kBasePoint.x), static_cast<float>(kBasePoint.y)), craft, nullptr);
            flights.Patrol(craft, point);
        }
        ready = true;
    }
    ~BusyGeoscape()
    {
        game.justLoaded = false;
        game.alienDirector.DiscardMissions();
        game.alienCorporations.DropUFOs();
        game.flightControl.flights.clear();
        for (Base* base : game.corporation.bases)
            delete base;
        game.corporation.bases.clear();
        game.ClearTables();
        ClearNewsLists();
        SetCurrentGame(nullptr);
    }
    BusyGeoscape(const BusyGeoscape&) = delete;
    BusyGeoscape& operator=(const BusyGeoscape&) = delete;

    RegionStripsEarth earth;
    GameConfig config;
    Game game{config, CampaignShellLinks()};
    bool ready = false;
};

void RunFrames(benchmark::State& state, float minutes)
{
    BundledWorld world;
    BusyGeoscape geoscape;
    if (!geoscape.ready)
    {
        state.SkipWithError("the bundled campaign could not be set up");
        return;
    }
    Game& game = geoscape.game;
    state.counters["missionsAtStart"] = static_cast<double>(game.alienDirector.activeMissions.size());
    state.counters["flightsAtStart"] = static_cast<double>(game.flightControl.flights.size());
    for (auto _ : state)
        game.clock.Advance(minutes);
    state.counters["missionsAtEnd"] = static_cast<double>(game.alienDirector.activeMissions.size());
    state.counters["flightsAtEnd"] = static_cast<double>(game.flightControl.flights.size());
}

// A frame at the top time speed: 10 game minutes.
void BM_ClockAdvanceTopSpeedFrame(benchmark::State& state)
{
    RunFrames(state, kTopSpeedFrame);
}
BENCHMARK(BM_ClockAdvanceTopSpeedFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kTopSpeedFrames)
    ->Repetitions(kRepetitions);

// The longest frame the clock lets through: one second of 600 game minutes.
void BM_ClockAdvanceClampedFrame(benchmark::State& state)
{
    RunFrames(state, kClampedFrame);
}
BENCHMARK(BM_ClockAdvanceClampedFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kClampedFrames)
    ->Repetitions(kRepetitions);

} // namespace
