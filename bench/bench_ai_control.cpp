// The AI side of a battle with twenty AI units (fourteen aliens of two ranks, four civilians and two
// friendly soldiers) on a map of 40 x 40 tiles: the side's frame update in the player's turn, which every
// battle frame runs, and the reading of the side's section of a saved battle into a fresh side. Reads the
// repository's assets, so it runs from the repository's top folder (tools/bench does).

#include "bench/NullDeviceEngine.h"
#include "engine/foundation/FileTable.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/ai/CAICharacter.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/weapons/CRootGameObject.h"
#include "tests/game/groundcombat/SavingCombatWindow.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

using namespace Skarvelans;

constexpr int32_t kMapSide = 40;
constexpr int32_t kAliens = 14;
constexpr int32_t kCivilians = 4;
constexpr int32_t kFriendlies = 2;
constexpr float kFrameSeconds = 1.0f / 60.0f;

// A battle window of open ground with its grids.
std::unique_ptr<SavingCombatWindow> MakeBattleWindow()
{
    auto window = std::make_unique<SavingCombatWindow>();
    window->tilesetIndex = 1;
    window->tilesetName = "farm";
    window->MakeGrids(kMapSide, kMapSide, 1);
    return window;
}

void ReleaseBattleWindow(std::unique_ptr<SavingCombatWindow>& window)
{
    window->objectTree->ReleaseChildren();
    window->aiBlackboard.reset();
    window->visionGrid.reset();
    window->movementGrid.reset();
    window->battleMap.reset();
    window.reset();
}

// The battle with its AI side, set up as the loader thread leaves a new battle: every unit made by the
// side from the bundled tables, joined and standing on a tile of its own.
class AISideBench
{
public:
    AISideBench()
    {
        KW50::RestoreStartupFolder();
        KW50::ClearFileTable();
        KW50::InitFileTable();
        m_config = std::make_unique<CConfig>();
        m_spectres = std::make_unique<CSpectreContainer>();
        window = MakeBattleWindow();
        side = std::make_unique<CAIControl>(window.get());
        const tCharacterStats stats;
        for (int32_t i = 0; i < kAliens; ++i)
            side->CreateAIUnit(KW50::str::Format("Alien %d", i), CAIControl::kRoleDefensive,
                               KW50::str(i % 2 == 0 ? "scout" : "warrior"), KW50::str("Velari"), KW50::str(),
                               stats);
        for (int32_t i = 0; i < kCivilians; ++i)
            side->CreateCivilian(KW50::str::Format("Civilian %d", i), CAIControl::kRoleCivilian,
                                 KW50::str("NonCombatant"), KW50::str("Human"), KW50::str(), stats);
        for (int32_t i = 0; i < kFriendlies; ++i)
            side->CreateFriendlyAIUnit(KW50::str::Format("Friendly AI %d", i), CAIControl::kRoleFriendly,
                                       KW50::str("NonCombatant"), KW50::str("Human"), KW50::str(), stats);
        side->ProcessPendingAdditions();
        int32_t index = 0;
        for (ICombatObject* unit : side->units)
        {
            unit->SetPosition(0, KW50::TPoint(4 + 3 * (index % 10), 4 + 6 * (index / 10)));
            ++index;
        }
        side->ResetUnitsMorale();
    }
    ~AISideBench()
    {
        side.reset();
        ReleaseBattleWindow(window);
        m_spectres.reset();
        m_config.reset();
    }
    AISideBench(const AISideBench&) = delete;
    AISideBench& operator=(const AISideBench&) = delete;

    bool IsComplete() const
    {
        return side->units.size() == static_cast<size_t>(kAliens + kCivilians + kFriendlies) &&
               side->GetAIUnitProps(KW50::str("Velari"), KW50::str("scout")) != nullptr;
    }
    std::vector<uint8_t> SaveSide() const
    {
        SaveFile file;
        file.OpenMemoryForWriting();
        side->Save(file);
        return file.GetMemoryBytes();
    }

    std::unique_ptr<SavingCombatWindow> window;
    std::unique_ptr<CAIControl> side;

private:
    NullDeviceEngine m_engine{1024, 768};
    std::unique_ptr<CConfig> m_config;
    std::unique_ptr<CSpectreContainer> m_spectres;
};

bool Ready(const AISideBench& battle, benchmark::State& state)
{
    if (battle.IsComplete())
        return true;
    state.SkipWithError("the AI tables were not found: run from the repository's top folder");
    return false;
}

void BM_AIControlUpdatePlayerTurn(benchmark::State& state)
{
    AISideBench battle;
    if (!Ready(battle, state))
        return;
    for (auto _ : state)
        battle.side->Update(kFrameSeconds);
    state.counters["units"] = static_cast<double>(battle.side->units.size());
}

void BM_AIControlLoad(benchmark::State& state)
{
    AISideBench battle;
    if (!Ready(battle, state))
        return;
    const std::vector<uint8_t> section = battle.SaveSide();
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<SavingCombatWindow> window = MakeBattleWindow();
        auto loaded = std::make_unique<CAIControl>(window.get());
        SaveFile file;
        file.OpenMemoryForReading(section, SAVE_FILE_VERSION);
        state.ResumeTiming();
        if (!loaded->Load(file))
        {
            state.SkipWithError("the saved AI side did not load");
            return;
        }
        loaded->AfterLoad();
        state.PauseTiming();
        loaded.reset();
        ReleaseBattleWindow(window);
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(section.size());
}

} // namespace

BENCHMARK(BM_AIControlUpdatePlayerTurn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AIControlLoad)->Unit(benchmark::kMicrosecond);
