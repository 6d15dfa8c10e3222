// One frame of the air-combat screen on the OpenGL device of an offscreen window: the bundled screen
// script over three interceptors against three UFOs, each showing its weapons' firing sectors, with sixty
// missiles and shells in flight between them. Every frame of a fight draws this.

#include "bench/OffscreenGlEngine.h"
#include "engine/foundation/EngineMain.h"
#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/MainLoop.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TPlatformData.h"
#include "engine/render/TRenderer.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/aircombat/AirCombat.h"
#include "game/aircombat/AirCombatSimulation.h"
#include "game/aircombat/PendingCombat.h"
#include "game/airtraffic/FlightControl.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/model/Airplane.h"
#include "game/shell/GameLuaFunctions.h"
#include "game/shell/GameShell.h"
#include "game/shell/GameWindowTypes.h"
#include "platform/DeviceFramework.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace KW50;
using namespace Skarvelans;

namespace
{

// Times TWindowManager::Draw with the air-combat screen up. The AirCombatFrame constructor works
// in stages that build on each other: engine, tables, file names, Lua bindings, flights, screen
// script, then the placing of aircraft and shots. A failed check leaves its reason in m_failure
// and m_combat null, which Failure reports and the benchmark turns into a skipped run. The Game
// belongs to the shell and not to AirCombatFrame, so the destructor has to empty it by hand.
constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;
constexpr int32_t kPerSide = 3;
constexpr int32_t kProjectiles = 60;
constexpr float kEndlessFuel = 1.0e9f;
constexpr int32_t kEndlessAmmo = 1000000;
// The repository's top, where tools/bench starts the benchmarks, taken before the engine moves on.
const std::filesystem::path kStartFolder = std::filesystem::current_path();

// The engine on the OpenGL device of an offscreen window, the campaign's tables and the air-combat screen
// of a fight in full swing.
class AirCombatFrame
{
public:
    AirCombatFrame()
    {
        // Returning early still leaves a finished object, so the destructor runs after a failure
        // too; that is why it tests m_combat before touching the window.
        if (!m_engine.IsReady())
        {
            m_failure = "no OpenGL device";
            return;
        }
        TRenderer* renderer = TRenderer::GetInstance();
        renderer->PushViewport(renderer->GetViewport());
        // The campaign's tables are read from the repository's assets folder.
        ScanFolder(str((kStartFolder / "assets").string().c_str()), str("assets/"));
        Game& game = GetGameShell().game;
        game.LoadTables();
        SetCurrentGame(&game);
        TiXmlDocument colours("assets/colours.xml");
        if (colours.LoadFile())
            game.GetConfig().LoadAirCombatColours(colours);
        game.shownHints |= kAirCombatHintBit;
        // These folders are listed a second time under their short names, since the script is
        // asked for as scripts/aircombat.lua and not as assets/scripts/aircombat.lua.
        for (const char* folder : {"scripts", "uitextures", "fonts", "aircombatimages", "aircraft", "aircombat"})
            ScanFolder(str((kStartFolder / "assets" / folder).string().c_str()),
                       str((std::string(folder) + "/").c_str()));
        TWindowManager* manager = GetWindowManager();
        // Window types, Lua functions and the two resolution globals, here 1024 and 768, go in
        // before the screen script runs, as it can use only what is registered by then.
        RegisterGameWindowTypes(*manager);
        BindGameLuaFunctions(GetGameShell(), manager->GetScript()->GetLuaState());
        manager->GetScript()->DoLuaString(
            str::Format("screenResolutionW = %d; screenResolutionH = %d", kScreenWidth, kScreenHeight).CStr());

        std::vector<Airplane*> players;
        std::vector<Airplane*> ufos;
        for (int32_t index = 0; index < kPerSide; ++index)
        {
            // The first aircraft of a side gets no lead and so opens a flight; the second and
            // third join it. One flight per side is then enough to hand over the whole fight.
            players.push_back(Launch("airplane.human.petrel", players.empty() ? nullptr : players.front()));
            ufos.push_back(Launch("airplane.alien.fighter", ufos.empty() ? nullptr : ufos.front()));
        }
        if (!players.front() || !ufos.front())
        {
            m_failure = "no aircraft tables (run from the repository's top)";
            return;
        }
        FlightControl& flights = game.flightControl;
        // The flights reach the screen through this shared value, so it is filled before the
        // script runs. It holds pointers to the flights, so the destructor resets it before
        // clearing them.
        pendingCombat() = PendingCombat{&flights.GetFlight(players.front()), &flights.GetFlight(ufos.front()), 0};
        manager->RunScriptFile(manager->GetScreenWindow(), str("scripts/aircombat.lua"));
        // The window is looked up at any depth and its kind tested, because the static_cast below
        // does no check itself.
        TWindow* window = manager->GetScreenWindow()->FindChild(str("aircombat"), TWindow::kUnlimitedDepth);
        if (!window || !window->IsKindOf(AirCombat::GetCreateFn()))
        {
            m_failure = "the screen script made no air-combat window";
            return;
        }
        m_combat = static_cast<AirCombat*>(window);
        StartTheFight(m_combat->GetSimulation());
        // The first frame loads the pictures and lays the texts out.
        manager->Draw();
    }
    ~AirCombatFrame()
    {
        Game& game = GetGameShell().game;
        if (TWindowManager* manager = GetWindowManager(); manager && m_combat)
        {
            m_combat->GetParent()->RemoveChild(m_combat);
            manager->SafeDestroyWindow(m_combat);
            // Destruction is carried out now and not left for later, so the window is gone before
            // the airplanes it shows are deleted.
            manager->DestroyPending();
        }
        pendingCombat() = PendingCombat();
        game.flightControl.flights.clear();
        for (Airplane* airplane : m_airplanes)
            delete airplane;
        game.ClearTables();
        SetCurrentGame(nullptr);
    }
    AirCombatFrame(const AirCombatFrame&) = delete;
    AirCombatFrame& operator=(const AirCombatFrame&) = delete;

    // Null when the screen is up, else what went wrong.
    const char* Failure() const { return m_combat ? nullptr : m_failure; }

private:
    static constexpr int32_t kAirCombatHintBit = 0x2;

    // Makes a fuelled and armed aircraft, or returns null when none can be created. Without a lead
    // it gets a flight of its own, otherwise it joins the lead's squadron. The airplane is owned
    // through m_airplanes, whose entries the destructor deletes.
    Airplane* Launch(const char* type, Airplane* lead)
    {
        Game& game = GetGameShell().game;
        Airplane* airplane = game.CreateAirplane(type, nullptr, 0.0f, 1.0f);
        if (!airplane)
            return nullptr;
        m_airplanes.push_back(airplane);
        airplane->fuel = kEndlessFuel;
        airplane->currentSpeed = airplane->topSpeed;
        for (int32_t slot = 0; slot < Airplane::kMaxWeaponSlots; ++slot)
            airplane->slotAmmo[slot] = kEndlessAmmo;
        airplane->position = TVec2(300.0f, 200.0f);
        if (lead)
            game.flightControl.JoinSquadron(lead, airplane);
        else
            game.flightControl.AddMissionFlight(airplane->position, airplane, nullptr);
        return airplane;
    }

    // The two sides face each other across the area, and sixty shots are on their way, none near yet.
    static void StartTheFight(AirCombatSimulation& fight)
    {
        const float area = static_cast<float>(fight.combatAreaSize);
        int32_t players = 0;
        int32_t ufos = 0;
        for (const auto& combatant : fight.combatants)
        {
            // Each side counts its own rows, so the order of the combatants does not matter here:
            // both sides get y at 0.3, 0.5 and 0.7 of the area.
            const int32_t row = combatant->isPlayer ? players++ : ufos++;
            combatant->position = TVec2(area * (combatant->isPlayer ? 0.25f : 0.75f),
                                        area * (0.3f + 0.2f * static_cast<float>(row)));
            combatant->heading = TVec2(combatant->isPlayer ? 1.0f : -1.0f, 0.0f);
        }
        const size_t count = fight.combatants.size();
        // Aims three places on, so of six 0 takes 3 and 4 takes 1. That crosses to the other side
        // as long as the list holds one whole side after the other.
        for (size_t index = 0; index < count; ++index)
            fight.SetTarget(fight.combatants[(index + kPerSide) % count].get(), *fight.combatants[index]);
        for (int32_t index = 0; index < kProjectiles; ++index)
        {
            AirCombatant& shooter = *fight.combatants[static_cast<size_t>(index) % count];
            if (!shooter.target)
                continue;
            const TVec2 origin = shooter.position;
            shooter.position = TVec2(area * 0.5f, area * (0.1f + 0.013f * static_cast<float>(index)));
            // Shells and missiles by turns, where the aircraft carries both.
            const int32_t first = (index / static_cast<int32_t>(count)) % 2;
            // With six combatants, first is 0 for shots 0 to 5 and 1 for shots 6 to 11, so a
            // shooter changes its preferred slot each round. A slot without a weapon passes the
            // shot on to the next, and the break keeps it to one shot per index.
            for (int32_t turn = 0; turn < AirCombatant::kSlotCount; ++turn)
            {
                const int32_t slot = (first + turn) % AirCombatant::kSlotCount;
                if (!shooter.airplane->GetWeaponSlot(slot))
                    continue;
                shooter.slotTimer[slot] = 0.0f;
                fight.Fire(shooter, shooter.target, nullptr, slot);
                shooter.shotList[slot].clear();
                break;
            }
            shooter.position = origin;
        }
        for (const auto& projectile : fight.projectiles)
            projectile->rangeLeft = projectile->range;
    }

    // Declared first, so it is destroyed last, after the destructor body has used the window
    // manager and the shell.
    OffscreenGlEngine m_engine{kScreenWidth, kScreenHeight};
    std::vector<Airplane*> m_airplanes;
    AirCombat* m_combat = nullptr;
    const char* m_failure = "not started";
};

void BM_AirCombatFrameOnGl(benchmark::State& state)
{
    AirCombatFrame frame;
    if (const char* failure = frame.Failure())
    {
        state.SkipWithError(failure);
        return;
    }
    TWindowManager* manager = GetWindowManager();
    for (auto _ : state)
        manager->Draw();
}

} // namespace

BENCHMARK(BM_AirCombatFrameOnGl)->Unit(benchmark::kMicrosecond);
