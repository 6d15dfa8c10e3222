#include "game/airtraffic/AlienCorporations.h"
#include "game/airtraffic/FlightControl.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Skarvelans;
using KW50::TPoint;
using KW50::TVec2;

namespace
{

constexpr int32_t kRadarBases = 8;
constexpr int32_t kAircraftPerBase = 4;
// Two bases send out one aircraft fewer: thirty in all.
constexpr int32_t kShortBases = 2;
constexpr int32_t kUnseenCraft = 20;
constexpr int32_t kRollingCraft = 20;
constexpr int32_t kTrackedCraft = 10;
constexpr int32_t kHiddenAlienBases = 4;
// The whole minutes one frame hands over at the top time speed.
constexpr int32_t kTopSpeedRolls = 10;
constexpr float kBaseSpacing = 900.0f;
constexpr float kAircraftRadar = 300.0f;

// Fifty alien craft, eight bases with radar and thirty of their aircraft in the air, in a state that
// every call leaves as it found it: twenty craft far from every radar, twenty inside a base's radar that
// no roll finds (the chance is 0, so every roll is made), ten already found and kept in sight, and four
// alien bases far from every aircraft.
class RadarWorld
{
public:
    RadarWorld()
    {
        m_config.radarDetectionChance = 0.0f;
        SetCurrentGame(&m_game);
        FlightControl& flights = m_game.flightControl;
        for (int32_t index = 0; index < kRadarBases; ++index)
        {
            const TPoint site(500 + static_cast<int32_t>(kBaseSpacing) * index, 1500 + 40 * index);
            m_bases.push_back(std::make_unique<Base>(site, KW50::str::Format("Base%d", index), "EU"));
            Base* base = m_bases.back().get();
            base->radarStrength = 1 + index % 3;
            m_game.corporation.bases.push_back(base);
            const int32_t aircraft = kAircraftPerBase - (index < kShortBases ? 1 : 0);
            for (int32_t slot = 0; slot < aircraft; ++slot)
            {
                Airplane* interceptor = Make(base);
                base->airplanes.push_back(interceptor);
                flights.AddMissionFlight(TVec2(static_cast<float>(site.x + 60 * slot), 1200.0f), interceptor,
                                         nullptr);
            }
        }
        // Far south of every base and aircraft.
        for (int32_t index = 0; index < kUnseenCraft; ++index)
            flights.AddMissionFlight(TVec2(static_cast<float>(350 * index), 3900.0f), Make(nullptr), nullptr);
        // Beside a base, well inside its radar.
        for (int32_t index = 0; index < kRollingCraft; ++index)
        {
            const Base& base = *m_bases[static_cast<size_t>(index % kRadarBases)];
            flights.AddMissionFlight(TVec2(static_cast<float>(base.position.x), 1700.0f), Make(nullptr),
                                     nullptr);
        }
        for (int32_t index = 0; index < kTrackedCraft; ++index)
        {
            const Base& base = *m_bases[static_cast<size_t>(index % kRadarBases)];
            Airplane* craft = Make(nullptr);
            craft->markerName = KW50::str::Format("ufo:UFO-%02d", index + 1);
            flights.AddMissionFlight(TVec2(static_cast<float>(base.position.x) + 100.0f, 1600.0f), craft,
                                     nullptr);
        }
        for (int32_t index = 0; index < kHiddenAlienBases; ++index)
        {
            AlienCorporations::AlienBaseRecord record;
            record.x = 1000 * index;
            record.y = 300;
            record.discoveryTimer = 600.0f;
            m_game.alienCorporations.alienBases.push_back(record);
        }
    }
    ~RadarWorld()
    {
        m_game.flightControl.flights.clear();
        m_game.alienCorporations.alienBases.clear();
        for (const std::unique_ptr<Base>& base : m_bases)
            base->airplanes.clear();
        m_game.corporation.bases.clear();
        SetCurrentGame(nullptr);
    }
    RadarWorld(const RadarWorld&) = delete;
    RadarWorld& operator=(const RadarWorld&) = delete;

    void Sweep(int32_t rolls) { m_game.UpdateRadar(rolls); }

private:
    Airplane* Make(Base* base)
    {
        m_craft.push_back(std::make_unique<Airplane>(m_type, base, 0.0f, 1.0f));
        Airplane* craft = m_craft.back().get();
        if (base)
        {
            craft->radarRange = kAircraftRadar;
            craft->radarChance = 0.0f;
        }
        return craft;
    }

    GameConfig m_config;
    Game m_game{m_config, CampaignShellLinks()};
    AircraftType m_type;
    std::vector<std::unique_ptr<Base>> m_bases;
    std::vector<std::unique_ptr<Airplane>> m_craft;
};

// One frame's radar at the top time speed: ten rolls per craft in reach.
void BM_UpdateRadarTopSpeedFrame(benchmark::State& state)
{
    RadarWorld world;
    for (auto _ : state)
        world.Sweep(kTopSpeedRolls);
}
BENCHMARK(BM_UpdateRadarTopSpeedFrame)->Unit(benchmark::kMicrosecond);

} // namespace
