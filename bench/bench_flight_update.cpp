#include "game/airtraffic/FlightControl.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Skarvelans;
using KW50::TVec2;

namespace
{

constexpr int32_t kPatrols = 40;
constexpr int32_t kHolding = 20;
// Minutes of one frame at the top time speed, and of the one-second frame the clock clamps to.
constexpr float kTopSpeedFrame = 10.0f;
constexpr float kClampedFrame = 600.0f;
constexpr float kEndlessFuel = 1.0e9f;

// A hundred flights that keep their orders frame after frame: forty alien craft circling their points,
// forty interceptors shadowing them from their home points, twenty craft holding.
class HundredFlights
{
public:
    HundredFlights()
    {
        SetCurrentGame(&m_game);
        FlightControl& flights = m_game.flightControl;
        for (int32_t index = 0; index < kPatrols; ++index)
        {
            const TVec2 point(static_cast<float>(200 * index), 1000.0f + static_cast<float>(10 * index));
            Airplane* ufo = Make(1800.0f, "");
            flights.AddMissionFlight(point, ufo, nullptr);
            flights.Patrol(ufo, point);
            Airplane* interceptor = Make(2200.0f, "Base.Bench");
            flights.AddMissionFlight(TVec2(point.x + 300.0f, point.y + 300.0f), interceptor, nullptr);
            flights.Intercept(interceptor, ufo);
            flights.Shadow(interceptor, false);
        }
        for (int32_t index = 0; index < kHolding; ++index)
            flights.AddMissionFlight(TVec2(static_cast<float>(300 * index), 500.0f), Make(1000.0f, ""),
                                     nullptr);
    }
    ~HundredFlights()
    {
        m_game.flightControl.flights.clear();
        SetCurrentGame(nullptr);
    }
    HundredFlights(const HundredFlights&) = delete;
    HundredFlights& operator=(const HundredFlights&) = delete;

    void Frame(float minutes) { m_game.flightControl.Update(minutes); }

private:
    Airplane* Make(float topSpeed, const char* homeBase)
    {
        m_craft.push_back(std::make_unique<Airplane>(m_type, nullptr, 0.0f, 1.0f));
        Airplane* craft = m_craft.back().get();
        craft->topSpeed = topSpeed;
        craft->radarRange = 300.0f;
        craft->maxFuel = kEndlessFuel;
        craft->fuel = kEndlessFuel;
        craft->homeBase = homeBase;
        return craft;
    }

    GameConfig m_config;
    Game m_game{m_config, CampaignShellLinks()};
    AircraftType m_type;
    std::vector<std::unique_ptr<Airplane>> m_craft;
};

void RunFrames(benchmark::State& state, float minutes)
{
    HundredFlights flights;
    for (auto _ : state)
        flights.Frame(minutes);
}

// One frame of the flights at the top time speed (two steps of 5 minutes).
void BM_FlightUpdateTopSpeedFrame(benchmark::State& state)
{
    RunFrames(state, kTopSpeedFrame);
}
BENCHMARK(BM_FlightUpdateTopSpeedFrame)->Unit(benchmark::kMicrosecond);

// The longest frame the clock lets through: one second of 600 game minutes, 120 steps.
void BM_FlightUpdateClampedFrame(benchmark::State& state)
{
    RunFrames(state, kClampedFrame);
}
BENCHMARK(BM_FlightUpdateClampedFrame)->Unit(benchmark::kMicrosecond);

} // namespace
