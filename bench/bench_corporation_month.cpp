/*
 * Times a month of corporation updates on a campaign assembled directly in memory. Each benchmark
 * iteration builds a fresh campaign, runs the month and destroys it, with the clock running only
 * for the middle step. The campaign registers its game as the current one while it lives, so two
 * must not overlap. The null engine is created first and outlives them all.
 */
#include "bench/NullDeviceEngine.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/model/Base.h"
#include "game/model/Manufacture.h"
#include "game/model/Research.h"
#include "game/model/Soldier.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Skarvelans;

namespace
{

constexpr int32_t kBases = 8;
constexpr int32_t kSoldiersPerBase = 30;
constexpr int32_t kWoundedPerBase = 10;
constexpr int32_t kProjectsPerBase = 3;
constexpr int32_t kTopics = 10;
constexpr int32_t kScientistsPerBase = 30;
// Days of work no topic gets through within the month, so that every one of them works all month.
constexpr int32_t kLongTopicDays = 100000;
// 30 * 24 * 60 = 43,200 ticks for each benchmark iteration.
constexpr int32_t kMonthMinutes = 30 * 24 * 60;
constexpr int32_t kFullHealth = 100;

// A running campaign of eight bases, each with soldiers (some healing), scientists spread over ten topics
// and workshop projects, with funds that never run out. The engine must stand.
class EightBases
{
public:
    EightBases()
    {
        SetCurrentGame(&m_game);
        Corporation& corporation = m_game.corporation;
        corporation.funds = 2000000000;
        for (int32_t topic = 0; topic < kTopics; ++topic)
        {
            m_game.researches.push_back(new Research(KW50::str::Format("Researches.Bench%d", topic),
                                                     kLongTopicDays, "Rese.UFOs", "", "", "", ""));
            corporation.availableResearches.push_back(m_game.researches.back());
        }
        // One definition serves all 24 projects (8 bases with 3 each), so it has to outlive the
        // bases.
        m_definition =
            std::make_unique<Manufacture>("item.project", "Manu.Equipment", 10000, 1000, "", "", "", "");
        for (int32_t index = 0; index < kBases; ++index)
            corporation.bases.push_back(MakeBase(KW50::str::Format("Base.%d", index)));
    }
    ~EightBases()
    {
        // The bases are raw pointers, deleted here while the game is still current and the shared
        // definition still exists. Clearing the list afterwards leaves no dangling pointers for
        // the steps that follow.
        for (Base* base : m_game.corporation.bases)
            delete base;
        m_game.corporation.bases.clear();
        m_game.ClearTables();
        SetCurrentGame(nullptr);
    }
    // A copy would hold the same raw base pointers and delete them a second time.
    EightBases(const EightBases&) = delete;
    EightBases& operator=(const EightBases&) = delete;

    void RunMonth()
    {
        for (int32_t minute = 0; minute < kMonthMinutes; ++minute)
            m_game.corporation.Update(1.0f);
    }

private:
    Base* MakeBase(const KW50::str& name)
    {
        auto* base = new Base(name);
        base->scientists = kScientistsPerBase;
        base->researchSpace = kScientistsPerBase;
        base->technicians = 30;
        base->workshopSpace = 30;
        base->medicSpace = 10;
        base->medicalBoost = 5;
        for (int32_t scientist = 0; scientist < kScientistsPerBase; ++scientist)
        {
            // The remainder deals scientists out in turn: 30 over 10 topics puts 3 from this base
            // on each, 24 across all eight bases.
            m_game.researches[static_cast<size_t>(scientist % kTopics)]->AddScientist(name);
            ++base->scientistsBusy;
        }
        for (int32_t index = 0; index < kSoldiersPerBase; ++index)
        {
            auto* soldier = new Soldier();
            soldier->resilience = kFullHealth;
            // Soldiers 0 to 9 start at 1 of 100 points, the other 20 at full health.
            soldier->recoveringHitPoints = index < kWoundedPerBase ? 1 : kFullHealth;
            base->soldiers.push_back(soldier);
            if (index < kWoundedPerBase)
                base->CheckWounded(nullptr, soldier);
        }
        for (int32_t index = 0; index < kProjectsPerBase; ++index)
        {
            // Three projects of 10 engineers add up to the base's 30 technicians. The next two
            // lines rely on the new project being last in the list.
            base->StartProject(m_definition.get())->engineers = 10;
            base->projects.back().quantity = 1000;
            base->projects.back().work = 1000.0f;
        }
        return base;
    }

    // Declared before the game, which is constructed from it.
    GameConfig m_config;
    Game m_game{m_config, CampaignShellLinks()};
    std::unique_ptr<Manufacture> m_definition;
};

// One game month of the organisation's time step in one-minute ticks: eight bases of 30 soldiers (10
// healing), 30 scientists and three workshop projects each, over ten topics.
void BM_CorporationUpdateOneMonth(benchmark::State& state)
{
    NullDeviceEngine engine{640, 480};
    for (auto _ : state)
    {
        // A month changes the campaign's state, so reusing one would make later iterations measure
        // different work.
        state.PauseTiming();
        auto campaign = std::make_unique<EightBases>();
        state.ResumeTiming();
        campaign->RunMonth();
        state.PauseTiming();
        campaign.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CorporationUpdateOneMonth)->Unit(benchmark::kMillisecond);

} // namespace
