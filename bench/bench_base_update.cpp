#include "bench/NullDeviceEngine.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Manufacture.h"
#include "game/model/Soldier.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Skarvelans;

namespace
{

constexpr int32_t kSoldiers = 40;
constexpr int32_t kWounded = 20;
constexpr int32_t kAirplanes = 6;
constexpr int32_t kProjects = 4;
constexpr int32_t kDeliveries = 3;
constexpr int32_t kMaximum = 100;
// Deliveries that never arrive while measured.
constexpr float kFarOff = 1.0e9f;

// A full base of a running campaign: soldiers, half of them healing, craft in their service cycle,
// workshop projects with long units and deliveries on their way.
class FullBase
{
public:
    FullBase()
    {
        SetCurrentGame(&m_game);
        m_game.corporation.funds = 2000000000;
        AircraftType type;
        type.name = "airplane.human.carrack";
        type.hitPoints = 100;
        type.range = 4000;
        m_game.aircraftTypes.push_back(type);

        m_base = new Base("Base.North");
        m_game.corporation.bases.push_back(m_base);
        m_base->medicalBoost = 5;
        m_base->medicSpace = 10;
        m_base->technicians = 40;
        m_base->workshopSpace = 40;
        for (int32_t i = 0; i < kSoldiers; ++i)
        {
            auto* soldier = new Soldier();
            soldier->resilience = kMaximum;
            soldier->recoveringHitPoints = kMaximum;
            soldier->rankPoints = i;
            m_base->soldiers.push_back(soldier);
        }
        Rewound();
        for (int32_t i = 0; i < kAirplanes; ++i)
        {
            Airplane* airplane = m_game.CreateAirplane(type.name, m_base, 0.0f, 1.0f);
            m_base->airplanes.push_back(airplane);
            Unserviced(*airplane, i % 3);
        }
        for (int32_t i = 0; i < kProjects; ++i)
        {
            m_definitions.push_back(
                std::make_unique<Manufacture>("item.project", "Manu.Equipment", 10000, 1000, "", "", "", ""));
            m_base->StartProject(m_definitions.back().get())->engineers = 10;
            m_base->projects.back().quantity = 1000;
            m_base->projects.back().work = 1000.0f;
        }
        for (int32_t i = 0; i < kDeliveries; ++i)
        {
            Transfer& delivery = m_base->transfers.emplace_back();
            delivery.scientists = 2;
            delivery.airplaneTypes = {"airplane.human.carrack"};
            delivery.minutesLeft = kFarOff;
        }
    }
    ~FullBase()
    {
        m_game.corporation.bases.clear();
        delete m_base;
        SetCurrentGame(nullptr);
    }
    FullBase(const FullBase&) = delete;
    FullBase& operator=(const FullBase&) = delete;

    // One step, keeping the base as full as it started: healed soldiers are hurt again and craft back
    // in service start their cycle again.
    void Step()
    {
        m_base->Update(1.0f);
        if (static_cast<int32_t>(m_base->wounded.size()) < kWounded)
            Rewound();
        for (Airplane* airplane : m_base->airplanes)
        {
            if (airplane->status == Airplane::kReady)
                Unserviced(*airplane, 0);
        }
    }

private:
    void Rewound()
    {
        for (int32_t i = 0; i < kWounded; ++i)
        {
            Soldier* soldier = m_base->soldiers[static_cast<size_t>(i)];
            if (soldier->recoveringHitPoints < kMaximum)
                continue;
            soldier->recoveringHitPoints = 1;
            m_base->CheckWounded(nullptr, soldier);
        }
    }
    // Refuelling, rearming or repairing, from empty.
    static void Unserviced(Airplane& airplane, int32_t stage)
    {
        airplane.status = Airplane::kRefuelling + stage;
        airplane.fuel = 0.0f;
        airplane.hull = 0.0f;
    }

    NullDeviceEngine m_engine{640, 480};
    GameConfig m_config;
    Game m_game{m_config, CampaignShellLinks()};
    Base* m_base = nullptr;
    std::vector<std::unique_ptr<Manufacture>> m_definitions;
};

// One one-minute time step of a full base: 40 soldiers (20 healing), six craft in service, four
// workshop projects and three deliveries.
void BM_BaseUpdateFullBase(benchmark::State& state)
{
    FullBase base;
    for (auto _ : state)
        base.Step();
}
BENCHMARK(BM_BaseUpdateFullBase);

} // namespace
