// One full battle frame on the CPU: the combat window's update (the battle step with the vision refresh,
// the sides and the object tree), the heads-up display's update and the window manager's draw down to the
// renderer's submission. The battle: the bundled battle screen over an 80 x 80 farm map of four levels by
// night with 10 lights, 16 soldiers and 3 vehicles on the player's side and 20 characters in the AI side's
// roster (the test double of the AI character, so that no unit tables are needed); every
// frame one soldier turns, so the frame refreshes the sight of what changed. On the null back end and on
// the OpenGL device of an offscreen window, and there against the same frame drawn with plain OpenGL. On the
// OpenGL device the whole frame is read back once before the timed frames (the third frame of the battle) and
// once after sixteen more frames, and a hash of each is printed, so that two builds can show that they draw
// the same picture.

#include "bench/CpuClock.h"
#include "bench/FarmBattle.h"
#include "bench/ManagementScreenBench.h"
#include "bench/OffscreenGlEngine.h"
#include "bench/PlainGlDrawReplay.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/GroundCombatWindowTypes.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/weapons/IGameObject.h"
#include "platform/FrameworkWindow.h"
#include "platform/NullGraphicsDevice.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <time.h>
#include <type_traits>
#include <vector>

using namespace KW50;
using namespace Skarvelans;

namespace
{

constexpr int32_t kWidth = farm_battle::kScreenWidth;
constexpr int32_t kHeight = farm_battle::kScreenHeight;
constexpr int32_t kSide = farm_battle::kMapSide;
constexpr int32_t kSoldiers = 16;
constexpr int32_t kVehicles = 3;
constexpr int32_t kAIUnits = 20;
constexpr int32_t kLights = 10;
constexpr int32_t kSightRange = 12;
constexpr float kLightRadius = 5.0f;
constexpr uint32_t kSeed = 94;
constexpr uint32_t kFrameMs = 16;
const std::filesystem::path kStartFolder = std::filesystem::current_path();

// The battle's window with its own services: nothing is recorded, every call is the window's.
class FrameBenchWindow : public RecordingGroundCombatWindow
{
public:
    void RefreshPlayerUnitsView() override { CCombatWindow::RefreshPlayerUnitsView(); }
    bool TestTileBlocking(int32_t x, int32_t y, int32_t level, tSubTileBlock* block, bool skipUfoHull) override
    {
        return CCombatWindow::TestTileBlocking(x, y, level, block, skipUfoHull);
    }
    bool TestTileBlockingPath(int32_t x, int32_t y, int32_t level, tSubTileBlock* block,
                              std::vector<tBlockingObject>& objects) override
    {
        return CCombatWindow::TestTileBlockingPath(x, y, level, block, objects);
    }
    int32_t CountSurroundingTiles(int32_t x, int32_t y, int32_t level, tSubTileBlock* block) override
    {
        return CCombatWindow::CountSurroundingTiles(x, y, level, block);
    }
    bool IsFireNear(int32_t x, int32_t y, int32_t level) override { return CCombatWindow::IsFireNear(x, y, level); }
    std::vector<ICombatObject*> GetAllUnits() override { return CCombatWindow::GetAllUnits(); }
    int32_t GetPlayerUnitIndex(const ICombatObject* unit) override { return CCombatWindow::GetPlayerUnitIndex(unit); }
    ICombatObject* GetUnitByIndex(int32_t index) override { return CCombatWindow::GetUnitByIndex(index); }
    bool CheckBattleOver() override { return false; }
    void OpenDebriefing() override {}
    static TWindow* Create() { return new FrameBenchWindow; }
};

class FrameBenchLight : public IGameObject
{
};

// The battle on screen, on the engine of the kind.
template <class tEngine>
class BattleFrame
{
public:
    BattleFrame()
    {
        if (!TPlatform::Get()->IsDeviceReady())
            return;
        // The engine moved into the program's folder; the assets are those of the folder started in.
        RestoreStartupFolder();
        ClearFileTable();
        InitFileTable();
        StartGameScripts(kStartFolder, {"scripts", "uitextures", "fonts", "gui", "combathud"}, kWidth, kHeight);
        LoadTilesetAtlas("");
        TWindowManager* manager = GetWindowManager();
        RegisterGroundCombatWindowTypes(*manager);
        manager->AddWindowType(str("GameWindow"), &FrameBenchWindow::Create);
        manager->GetScript()->DoLuaString("gc_tileset = 'farm'; gc_time = 'night'");
        auto* layer = new TModalWindow;
        layer->SetName(str("combatWindow"));
        manager->PushModal(layer);
        manager->RunScriptFile(layer, str("scripts/combatguiexport.lua"));
        window = static_cast<FrameBenchWindow*>(CCombatWindow::GetInstance());
        hud = CGameGUI::GetInstance();
        if (!window || !hud)
            return;
        m_config = std::make_unique<CConfig>(CConfig::kConfigFile, "missing_sounds.xml", "missing_psionics.xml");
        m_spectres = std::make_unique<CSpectreContainer>();
        window->battleMap = std::make_unique<CBattleMap>(kSide, kSide, window);
        CBattleMap& map = *window->battleMap;
        m_complete = farm_battle::FillFarmMap(map, *m_spectres);
        map.night = 1;
        window->movementGrid = std::make_unique<CMovementGrid>(window, &map);
        window->visionGrid = std::make_unique<CVisionGrid>(kSide * 3, kSide * 3);
        for (int32_t level = 0; level < map.GetLevelCount(); ++level)
        {
            window->movementGrid->AddLevel(kSide, kSide);
            window->visionGrid->AddLevel();
        }
        window->UpdateAllTiles();
        window->RevealRect(0, kSide, 0, kSide, 1.0f, true);
        Populate();
        window->viewedLevel = 0;
        window->firstFrameDone = 1;
        window->loaded = true;
        window->frozen = 0;
        window->UpdateCamera(map.TileToScreen(0, kSide / 2, kSide / 2));
        // The first frames make the pictures' device objects and settle the sight.
        for (int32_t frame = 0; frame < 3; ++frame)
            Frame();
    }
    ~BattleFrame()
    {
        m_player.units.clear();
        m_player.characters.clear();
        m_player.vehicles.clear();
        // The AI side deletes its units.
        m_ai.reset();
        m_soldiers.clear();
        m_vehicles.clear();
        if (window)
        {
            for (const auto& light : m_lights)
                window->RemoveObjectLight(light.get());
            window->battleMap.reset();
            window->movementGrid.reset();
            window->visionGrid.reset();
        }
        if (TWindowManager* manager = GetWindowManager(); manager && window)
        {
            manager->DoPopModal(str("combatWindow"));
            manager->DestroyPending();
        }
        m_spectres.reset();
        GetTilesetAtlasCache().clear();
    }
    BattleFrame(const BattleFrame&) = delete;
    BattleFrame& operator=(const BattleFrame&) = delete;

    const char* Failure() const
    {
        if (!window || !hud)
            return "the battle screen made no combat window or display";
        return m_complete ? nullptr : "the farm tile set is missing (run from the repository's top)";
    }

    // A soldier turns, as a walking unit does several times a second, queuing its sight for refresh.
    void TurnASoldier()
    {
        ICombatObject& soldier = *m_soldiers[m_next % m_soldiers.size()];
        ++m_next;
        soldier.facing = (soldier.facing + 1) % ICombatObject::kFacingCount;
        soldier.UpdateVision(soldier.level, soldier.tile);
    }
    void UpdateWindow()
    {
        window->lastTickMs = TPlatform::Get()->GetMilliseconds() - kFrameMs;
        window->Update();
    }
    void Draw() { GetWindowManager()->Draw(); }
    void Frame()
    {
        TurnASoldier();
        UpdateWindow();
        hud->Update();
        Draw();
    }

    FrameBenchWindow* window = nullptr;
    CGameGUI* hud = nullptr;

private:
    void Populate()
    {
        std::mt19937 random(kSeed);
        std::uniform_int_distribution<int32_t> near(kSide / 2 - 12, kSide / 2 + 12);
        std::uniform_int_distribution<int32_t> anywhere(0, kSide - 1);
        std::uniform_int_distribution<int32_t> facing(0, ICombatObject::kFacingCount - 1);
        const auto place = [&](auto& unit)
        {
            unit.combatWindow = window;
            unit.facing = facing(random);
            // A vehicle sees by its headlight at night.
            if constexpr (requires { unit.sightRange; })
                unit.sightRange = kSightRange;
        };
        for (int32_t index = 0; index < kSoldiers; ++index)
        {
            m_soldiers.push_back(
                std::make_unique<TestCharacter>(ICombatObject::kSidePlayer, near(random), near(random)));
            place(*m_soldiers.back());
            m_player.units.push_back(m_soldiers.back().get());
            m_player.characters.push_back(m_soldiers.back().get());
        }
        for (int32_t index = 0; index < kVehicles; ++index)
        {
            m_vehicles.push_back(std::make_unique<TestVehicle>(ICombatObject::kSidePlayer, near(random), near(random)));
            place(*m_vehicles.back());
            m_player.units.push_back(m_vehicles.back().get());
            m_player.vehicles.push_back(m_vehicles.back().get());
        }
        m_ai = std::make_unique<CAIControl>(window);
        for (int32_t index = 0; index < kAIUnits; ++index)
        {
            auto* alien = new TestAICharacter(tCharacterStats{}, window, str("alien"));
            alien->tile = KW50::TPoint(anywhere(random), anywhere(random));
            place(*alien);
            m_ai->AddAICharacter(alien);
        }
        m_ai->ProcessPendingAdditions();
        for (int32_t index = 0; index < kLights; ++index)
        {
            m_lights.push_back(std::make_unique<FrameBenchLight>());
            window->SetObjectLight(0, KW50::TPoint(anywhere(random), anywhere(random)), kLightRadius,
                                   m_lights.back().get());
        }
        for (const auto& unit : m_soldiers)
            unit->UpdateVision(unit->level, unit->tile);
        for (const auto& unit : m_vehicles)
            unit->UpdateVision(unit->level, unit->tile);
        for (ICombatObject* unit : m_ai->units)
            unit->UpdateVision(unit->level, unit->tile);
    }

    tEngine m_engine{kWidth, kHeight};
    std::unique_ptr<CConfig> m_config;
    std::unique_ptr<CSpectreContainer> m_spectres;
    RecordingPlayerControl m_player;
    std::unique_ptr<CAIControl> m_ai;
    std::vector<std::unique_ptr<TestCharacter>> m_soldiers;
    std::vector<std::unique_ptr<TestVehicle>> m_vehicles;
    std::vector<std::unique_ptr<FrameBenchLight>> m_lights;
    size_t m_next = 0;
    bool m_complete = false;
};

// A hash (FNV-1a) of the colours of the whole screen as the device reads it back; 0 when it cannot be read.
uint32_t ScreenHash()
{
    std::vector<uint32_t> pixels;
    RendererImpl* device = TRenderer::GetDevice();
    if (!device || !device->ReadPixels(TRect(0, 0, kWidth, kHeight), pixels))
        return 0;
    constexpr uint32_t kOffsetBasis = 2166136261u;
    constexpr uint32_t kPrime = 16777619u;
    constexpr uint32_t kColourMask = 0x00FFFFFFu;
    uint32_t hash = kOffsetBasis;
    for (const uint32_t pixel : pixels)
        hash = (hash ^ (pixel & kColourMask)) * kPrime;
    return hash;
}

// The screen hashes of the frame made in the set-up and of the frame after one turn of every soldier.
template <class tEngine>
void PrintScreenHashes(BattleFrame<tEngine>& battle)
{
    const uint32_t first = ScreenHash();
    for (int32_t frame = 0; frame < kSoldiers; ++frame)
        battle.Frame();
    std::printf("screen read back: %08x after the set-up, %08x after %d more frames\n", first, ScreenHash(),
                kSoldiers);
}

template <class tEngine, class tStep>
void RunFrameStep(benchmark::State& state, tStep step, bool printScreenHashes = false)
{
    BattleFrame<tEngine> battle;
    if (const char* failure = battle.Failure())
    {
        state.SkipWithError(failure);
        return;
    }
    // Once a run: the benchmark library calls a benchmark more than once.
    static bool s_printed = false;
    if (printScreenHashes && !s_printed)
    {
        s_printed = true;
        PrintScreenHashes(battle);
    }
    for (auto _ : state)
    {
        step(battle);
        ForgetNullDeviceDraws();
    }
}

template <class tEngine>
void BM_BattleFrame(benchmark::State& state)
{
    RunFrameStep<tEngine>(state, [](BattleFrame<tEngine>& battle) { battle.Frame(); },
                          std::is_same_v<tEngine, OffscreenGlEngine>);
}

// The combat window's update with the turning soldier's sight.
template <class tEngine>
void BM_BattleFrameWindowUpdate(benchmark::State& state)
{
    RunFrameStep<tEngine>(state,
                          [](BattleFrame<tEngine>& battle)
                          {
                              battle.TurnASoldier();
                              battle.UpdateWindow();
                          });
}

// Its parts: the soldier's new sight with the frame's refresh of what changed, and the rest of the step.
template <class tEngine>
void BM_BattleFrameSightRefresh(benchmark::State& state)
{
    RunFrameStep<tEngine>(state,
                          [](BattleFrame<tEngine>& battle)
                          {
                              battle.TurnASoldier();
                              battle.window->RefreshPlayerVisionStep();
                              battle.window->RefreshChangedVisionStep();
                          });
}

template <class tEngine>
void BM_BattleFrameStepWithoutChanges(benchmark::State& state)
{
    RunFrameStep<tEngine>(state, [](BattleFrame<tEngine>& battle) { battle.UpdateWindow(); });
}

template <class tEngine>
void BM_BattleFrameHudUpdate(benchmark::State& state)
{
    RunFrameStep<tEngine>(state, [](BattleFrame<tEngine>& battle) { battle.hud->Update(); });
}

template <class tEngine>
void BM_BattleFrameDraw(benchmark::State& state)
{
    RunFrameStep<tEngine>(state, [](BattleFrame<tEngine>& battle) { battle.Draw(); });
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2),
                     values.end());
    return values[values.size() / 2];
}

// The battle on the OpenGL device (its whole frame, or its draw only) against the same frame's draws, taken on
// the null device, drawn with plain OpenGL. Every iteration makes one frame of each, in alternating order so
// that both see the same load, and ends each with a one-pixel read-back so that the drawing itself is inside
// the timing. The counters give the median frame of each path in wall time and in CPU time, their ratios, and
// how many pixels of the two pictures of the captured frame differ.
void RunAgainstPlainGl(benchmark::State& state, bool wholeFrame)
{
    PlainGlDrawReplay plain;
    {
        BattleFrame<NullDeviceEngine> captured;
        if (const char* failure = captured.Failure())
        {
            state.SkipWithError(failure);
            return;
        }
        auto* null = dynamic_cast<TNullGraphicsDevice*>(TRenderer::GetDevice()->GetGraphicsDevice());
        if (!null)
        {
            state.SkipWithError("the null device took no draws");
            return;
        }
        null->ClearDraws();
        captured.Draw();
        if (!plain.Capture(*null, kWidth, kHeight))
        {
            state.SkipWithError("the frame has draws the plain replay does not draw");
            return;
        }
    }
    BattleFrame<OffscreenGlEngine> battle;
    if (const char* failure = battle.Failure())
    {
        state.SkipWithError(failure);
        return;
    }
    SDL_Window* engineWindow = FrameworkGetSdlWindow();
    SDL_GLContext engineContext = FrameworkGetGlContext();
    if (!plain.Open())
    {
        SDL_GL_MakeCurrent(engineWindow, engineContext);
        state.SkipWithError("no OpenGL context for the plain frame");
        return;
    }
    RendererImpl* device = TRenderer::GetDevice();
    // The two pictures of the captured frame, colour only: the engine's window keeps no alpha either.
    std::vector<uint32_t> enginePixels;
    SDL_GL_MakeCurrent(engineWindow, engineContext);
    battle.Draw();
    device->ReadPixels(TRect(0, 0, kWidth, kHeight), enginePixels);
    plain.MakeCurrent();
    plain.Draw();
    const std::vector<uint32_t> plainPixels = plain.ReadFrame(kWidth, kHeight);
    int64_t differing = enginePixels.size() == plainPixels.size() ? 0 : -1;
    for (size_t i = 0; differing >= 0 && i < plainPixels.size(); ++i)
        differing += ((plainPixels[i] ^ enginePixels[i]) & 0x00ffffffu) != 0 ? 1 : 0;

    std::vector<uint32_t> pixel;
    using Clock = std::chrono::steady_clock;
    // CPU time of this thread, and of the whole process: a software driver rasterizes on threads of its
    // own, which only the process time sees. Both frames end waiting for their pixels, so that nothing of a
    // frame runs into the next one's time; the process time is what a busy machine disturbs least.
    struct TCpu
    {
        std::vector<double> thread, process;
    } engineCpu, plainCpu;
    auto timed = [&](TCpu& cpu, auto frame)
    {
        const double thread = CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
        const double process = CpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
        const Clock::time_point start = Clock::now();
        frame();
        const double wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        cpu.thread.push_back(CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - thread);
        cpu.process.push_back(CpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - process);
        return wall;
    };
    auto engineFrame = [&]
    {
        SDL_GL_MakeCurrent(engineWindow, engineContext);
        return timed(engineCpu,
                     [&]
                     {
                         if (wholeFrame)
                             battle.Frame();
                         else
                             battle.Draw();
                         device->ReadPixels(TRect(0, 0, 1, 1), pixel);
                     });
    };
    auto plainFrame = [&]
    {
        plain.MakeCurrent();
        return timed(plainCpu,
                     [&]
                     {
                         plain.Draw();
                         plain.ReadFrame(1, 1);
                     });
    };
    for (int i = 0; i < 3; ++i)
    {
        engineFrame();
        plainFrame();
    }
    engineCpu = plainCpu = TCpu();
    std::vector<double> engineMs, plainMs;
    bool engineFirst = true;
    for (auto _ : state)
    {
        double e = 0.0, p = 0.0;
        if (engineFirst)
        {
            e = engineFrame();
            p = plainFrame();
        }
        else
        {
            p = plainFrame();
            e = engineFrame();
        }
        engineFirst = !engineFirst;
        engineMs.push_back(e);
        plainMs.push_back(p);
        state.SetIterationTime((e + p) / 1000.0);
    }
    const double engineMedian = Median(engineMs);
    const double plainMedian = Median(plainMs);
    state.counters["engine_ms"] = engineMedian;
    state.counters["plain_gl_ms"] = plainMedian;
    state.counters["ratio"] = plainMedian > 0.0 ? engineMedian / plainMedian : 0.0;
    state.counters["extra_ms"] = engineMedian - plainMedian;
    state.counters["engine_thread_cpu_ms"] = Median(engineCpu.thread);
    state.counters["plain_thread_cpu_ms"] = Median(plainCpu.thread);
    const double engineProcess = Median(engineCpu.process);
    const double plainProcess = Median(plainCpu.process);
    state.counters["engine_cpu_ms"] = engineProcess;
    state.counters["plain_gl_cpu_ms"] = plainProcess;
    state.counters["cpu_ratio"] = plainProcess > 0.0 ? engineProcess / plainProcess : 0.0;
    state.counters["plain_draws"] = static_cast<double>(plain.GetDrawCallCount());
    state.counters["differing_pixels"] = static_cast<double>(differing);
    plain.Close();
    SDL_GL_MakeCurrent(engineWindow, engineContext);
}

// The whole frame: the soldier's turn, the window's and the display's update and the draw. Its sprites differ
// from the captured ones only where the turning soldier's sight changes.
void BM_BattleFrameAgainstPlainGl(benchmark::State& state)
{
    RunAgainstPlainGl(state, true);
}

void BM_BattleFrameDrawAgainstPlainGl(benchmark::State& state)
{
    RunAgainstPlainGl(state, false);
}

} // namespace

BENCHMARK_TEMPLATE(BM_BattleFrame, NullDeviceEngine)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_BattleFrameWindowUpdate, NullDeviceEngine)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_BattleFrameSightRefresh, NullDeviceEngine)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_BattleFrameStepWithoutChanges, NullDeviceEngine)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_BattleFrameHudUpdate, NullDeviceEngine)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_BattleFrameDraw, NullDeviceEngine)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_BattleFrame, OffscreenGlEngine)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_BattleFrameDraw, OffscreenGlEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleFrameAgainstPlainGl)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleFrameDrawAgainstPlainGl)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
