// One whole alien turn on the farm site at night (80 x 80 tiles on four levels, ten barns): a crew of
// seventeen aliens of the bundled races with their own behaviour trees and the farm's three civilians
// against a squad of eight riflemen. Four armed aliens stand a few tiles from soldiers, so that shots are
// scored and fired; moves are made at once wherever no soldier sees the path (the aliens' tables are read
// with DisableMoveAnimations set). Every iteration restores the same saved battle outside the timed part,
// then runs from the turn driver's Begin to its return to idle, stepping the combat window's battle update
// at a fixed frame time without drawing. The squad has spent its action points, so no reaction fire
// interrupts the turn. The engine's and the AI's generators are seeded alike before the set-up and before
// every restore, and during the turn the engine's clock is the turn's own: it moves on by the frame time with
// each frame, so the animations and timers of the turn, and so its frames and outcome, are the same in every
// run however busy the machine. Every asset load is waited for, as in a replay, and each frame waits until
// the loader has served what was asked for: a unit in sight waits for its walk and shot pictures, which the
// loader reads on its own thread, and every frame of the wait counts towards the bound of the unit's turn, so
// the frames of the turn, and at the bound its outcome, would otherwise follow how fast the machine loads.
// The thread time of the longest frame of the turn is counted too (longest_frame_ms, over every iteration),
// with the 99th percentile of the frames of every iteration (frame_p99_ms) and the mean count of frames
// over 16 ms in an iteration (frames_over_16ms): a player sees a frame over 16 ms as a stutter. The outcome
// (each unit's place, facing, points and health, and the next draws of the generators) is printed once as
// the digest of the turn, and again for each iteration whose outcome differs from the first (counted as
// unlike_first); with SKARVELANS_AI_TURN_DIGEST set to a file name the digest is also written there, to
// compare the runs of two builds.
// Reads the repository's assets, so it runs from the repository's top folder
// (tools/bench does).

#include "bench/CpuClock.h"
#include "bench/FarmSiteBattle.h"
#include "engine/foundation/EngineTime.h"
#include "engine/foundation/FileTable.h"
#include "engine/foundation/TLoader.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TPlatformData.h"
#include "engine/foundation/TStringTable.h"
#include "game/groundcombat/ai/AIProps.h"
#include "game/groundcombat/ai/AITurn.h"
#include "game/groundcombat/ai/CAICharacter.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/model/Soldier.h"
#include "platform/CRuntimeRand.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using namespace KW50;
using namespace Skarvelans;

namespace
{

using farm_site_battle::FarmSiteBattle;

constexpr int32_t kSoldiers = 8;
constexpr int32_t kVehicles = 0;
// The crew by race, rank and role; the farm adds its civilians.
constexpr const char* kCrew[] = {
    "velari_warrior_Guard",        "velari_warrior_Guard",        "velari_warrior_Guard",
    "velari_scout_Defensive",      "velari_scout_Defensive",      "velari_officer_Aggressive",
    "korrath_brute_Aggressive",    "korrath_brute_Aggressive",    "korrath_brute_Aggressive",
    "korrath_hound_Defensive",     "korrath_hound_Defensive",     "mechanoid_overseer_Defensive",
    "mechanoid_overseer_Defensive", "mechanoid_sentinel_Guard",   "mechanoid_sentinel_Guard",
    "mechanoiddrone_drone_Defensive", "mechanoiddrone_drone_Defensive",
};
constexpr int32_t kAliens = static_cast<int32_t>(std::size(kCrew));
// Aliens placed this many tiles from a soldier, one per soldier from the first.
constexpr int32_t kAliensInSight = 4;
constexpr int32_t kSightDistance = 5;
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr uint32_t kSeed = 101;
// Far beyond a turn: the driver's own bounds end every unit's turn long before.
constexpr int32_t kMaxFrames = 200000;
// A bundled set of faces for the squad.
constexpr const char* kEthnicity = "african";
constexpr int32_t kFaces = 5;
constexpr const char* kAnimatedMoves = "DisableMoveAnimations=\"0\"";
constexpr const char* kInstantMoves = "DisableMoveAnimations=\"1\"";

// The engine's clock during the benchmark: the frames stepped since the last seeding at the frame time, in
// milliseconds. It stands still while the battle's loader works (so that whatever the loader times reads the
// same), and moves on by one frame with each frame of the start or restore after it and of the turn.
std::atomic<int64_t> g_clockFrames{0};

int32_t BenchClock()
{
    constexpr int64_t kMillisecondsPerSecond = 1000;
    constexpr int64_t kFramesPerSecond = 60;
    // Counted from the frames rather than added up: the frame time has no whole number of milliseconds.
    return static_cast<int32_t>(g_clockFrames.load(std::memory_order_relaxed) * kMillisecondsPerSecond /
                                kFramesPerSecond);
}

void StepClock()
{
    g_clockFrames.fetch_add(1, std::memory_order_relaxed);
}

// The bundled AI tables with instant moves for every race; empty when the file cannot be read.
std::string InstantMoveTables()
{
    std::ifstream file(kAIPropsFile);
    std::ostringstream text;
    text << file.rdbuf();
    std::string tables = text.str();
    for (size_t at = tables.find(kAnimatedMoves); at != std::string::npos; at = tables.find(kAnimatedMoves, at))
        tables.replace(at, std::string(kAnimatedMoves).size(), kInstantMoves);
    return tables;
}

bool PlaceNear(CCombatWindow& window, ICombatObject& unit, const ICombatObject& near)
{
    for (const TPoint step : {TPoint(kSightDistance, 0), TPoint(-kSightDistance, 0), TPoint(0, kSightDistance),
                              TPoint(0, -kSightDistance), TPoint(kSightDistance, 1), TPoint(1, kSightDistance)})
    {
        const TPoint tile(near.tile.x + step.x, near.tile.y + step.y);
        if (!window.IsTilePassable(near.level, tile.x, tile.y, 1, true))
            continue;
        unit.SetOccupiedTiles(unit.level, unit.tile, false);
        unit.SetPosition(near.level, tile);
        unit.SetOccupiedTiles(near.level, tile, true);
        return true;
    }
    return false;
}

// What one alien turn took.
struct tTurnRun
{
    int32_t frames = 0;
    bool ended = false;
    // The thread time of the longest frame, in milliseconds (the turn's start is timed as a frame of its own).
    double longestFrameMs = 0.0;
    // The thread time of every frame, in milliseconds, the turn's start first.
    std::vector<double> frameMs;

    void EndFrame(double& frameStart)
    {
        const double frameEnd = CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
        longestFrameMs = std::max(longestFrameMs, frameEnd - frameStart);
        frameMs.push_back(frameEnd - frameStart);
        frameStart = frameEnd;
    }
};

// The turn as the hidden-movement window begins it, then the battle's frames until the driver is idle.
tTurnRun RunAlienTurn(CCombatWindow& window, AITurn& turn, CAIControl& ai)
{
    tTurnRun run;
    double frameStart = CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
    window.aiTurnRunning = 1;
    window.cameraFollowsShots = 0;
    window.hiddenAlienMove = 1;
    TLoader* loader = TLoader::Get();
    turn.Begin();
    ai.OnAlienTurnStart();
    // The hidden-movement window begins the turn at the end of a frame, after that frame's battle update, so
    // in play the turn's start and its first battle update fall in two frames. The clock is not moved here:
    // the first battle update reads the same time as before, and so the turn's outcome stays the same.
    run.EndFrame(frameStart);
    while (turn.IsRunning() && run.frames < kMaxFrames)
    {
        if (loader)
            loader->WaitUntilIdle();
        window.UpdateBattle(kFrameSeconds);
        ++run.frames;
        run.EndFrame(frameStart);

        StepClock();
    }
    run.ended = !turn.IsRunning();
    return run;
}

// What the turn left: every unit's place, facing, points and health, then the next draw of the battle's,
// the engine's and the runtime's generators (drawn here, after the turn, so that the turn's draws are
// compared as well).
std::string TurnDigest(CCombatWindow& window, const CAIControl& ai, const tTurnRun& run)
{
    std::ostringstream digest;
    digest << "frames " << run.frames;
    auto units = [&digest](const char* side, const std::vector<ICombatObject*>& list)
    {
        digest << '\n' << side;
        for (const ICombatObject* unit : list)
        {
            if (unit)
                digest << ' ' << unit->level << ',' << unit->tile.x << ',' << unit->tile.y << ',' << unit->facing
                       << ',' << unit->ap << ',' << unit->hitPoints << (unit->IsOutOfAction() ? ",out" : "");
        }
    };
    units("ai", ai.units);
    if (const CPlayerControl* player = CPlayerControl::GetInstance())
        units("player", player->units);
    digest << "\ndraws " << window.GetRandom().NextUInt32();
    if (TPlatform* platform = TPlatform::Get())
        digest << ' ' << platform->GetData()->GetRandom().NextUInt32();
    digest << ' ' << PlatformRand();
    return digest.str();
}

class AITurnBench
{
public:
    AITurnBench() : m_previousClock(SetMillisecondSource(&BenchClock)), m_battle(kSoldiers, kVehicles, kAliens)
    {
        TLoader::SetEveryLoadWaited(true);
        m_battle.onFrame = [](const CCombatWindow& window)
        {
            if (window.loaderFinished.load())
                StepClock();
        };
        if (m_tables.empty())
            return;
        AddMemoryFile(kAIPropsFile, m_tables.data(), static_cast<int32_t>(m_tables.size()));
        // The display shows the selected soldier every frame: with the game's texts and faces, as in a
        // campaign, rather than looking up missing ones.
        if (TStringTable* strings = TPlatform::Get() ? TPlatform::Get()->GetStringTable() : nullptr)
            strings->Load(str(kMainStringFileName));
        int32_t face = 0;
        for (Soldier* soldier : m_battle.GetGame().corporation.bases.front()->soldiers)
        {
            soldier->ethnicity = kEthnicity;
            soldier->face = face++ % kFaces;
        }
        m_battle.Mission().targetCrew.clear();
        for (const char* id : kCrew)
            m_battle.Mission().targetCrew.push_back({"velari", id});
        Seed();
        m_battle.StartNew();
        if (!m_battle.Loaded())
            return;
        m_placed = PlaceAliensInSight();
        m_saved = m_battle.SaveBattle();
        m_battle.End();
    }

    const char* Failure() const
    {
        if (m_tables.empty())
            return "assets/aiprops.xml was not found: run from the repository's top folder";
        if (m_saved.empty())
            return "the battle did not load";
        if (m_placed < kAliensInSight)
            return "too few armed aliens could be placed in sight of the squad";
        return nullptr;
    }
    // Restores the saved battle; null when it did not load.
    CCombatWindow* Restore()
    {
        Seed();
        m_battle.StartSaved(m_saved);
        m_battle.GetGame().justLoaded = false;
        return m_battle.Loaded() ? CCombatWindow::GetInstance() : nullptr;
    }
    void End() { m_battle.End(); }
    ~AITurnBench()
    {
        TLoader::SetEveryLoadWaited(false);
        SetMillisecondSource(m_previousClock);
    }
    AITurnBench(const AITurnBench&) = delete;
    AITurnBench& operator=(const AITurnBench&) = delete;

private:
    // The battle's draws (its set-up and the generators its window seeds from the engine's) start the same
    // in every run and every iteration.
    static void Seed()
    {
        // The AI's own generator is otherwise seeded from the time of day.
        CCombatWindow::FixSeed(kSeed);
        g_clockFrames.store(0, std::memory_order_relaxed);
        if (TPlatform* platform = TPlatform::Get())
            platform->GetData()->GetRandom().Seed(kSeed);
        PlatformSrand(kSeed);
    }

    int32_t PlaceAliensInSight()
    {
        CCombatWindow* window = CCombatWindow::GetInstance();
        CAIControl* ai = CAIControl::GetInstance();
        CPlayerControl* player = CPlayerControl::GetInstance();
        if (!window || !ai || !player)
            return 0;
        // The squad has moved and fired: nothing left for reaction fire.
        for (ICombatObject* soldier : player->units)
            soldier->ap = 0;
        int32_t placed = 0;
        for (ICombatObject* unit : ai->units)
        {
            auto* alien = dynamic_cast<CAICharacter*>(unit);
            if (placed >= kAliensInSight || placed >= static_cast<int32_t>(player->units.size()))
                break;
            if (!alien || alien->IsHuman() || alien->IsOutOfAction() || !alien->GetReactionWeapon())
                continue;
            if (PlaceNear(*window, *alien, *player->units[static_cast<size_t>(placed)]))
                ++placed;
        }
        for (ICombatObject* unit : ai->units)
            unit->UpdateVision(unit->level, unit->tile);
        for (ICombatObject* soldier : player->units)
            soldier->UpdateVision(soldier->level, soldier->tile);
        return placed;
    }

    const std::string m_tables = InstantMoveTables();
    TMillisecondSource m_previousClock;
    FarmSiteBattle m_battle;
    int32_t m_placed = 0;
    std::vector<uint8_t> m_saved;
};

void BM_AlienTurn(benchmark::State& state)
{
    AITurnBench bench;
    if (const char* failure = bench.Failure())
    {
        state.SkipWithError(failure);
        return;
    }
    int64_t frames = 0;
    int64_t units = 0;
    std::string digest;
    int64_t unlike = 0;
    int64_t iteration = 0;
    int64_t fewestFrames = kMaxFrames;
    int64_t mostFrames = 0;
    double longestFrameMs = 0.0;
    std::vector<double> frameMs;
    for (auto _ : state)
    {
        state.PauseTiming();
        CCombatWindow* window = bench.Restore();
        CAIControl* ai = CAIControl::GetInstance();
        AITurn* turn = AITurn::GetInstance();
        if (!window || !ai || !turn)
        {
            state.SkipWithError("the saved battle did not restore");
            bench.End();
            break;
        }
        units += static_cast<int64_t>(ai->units.size());
        // What the restore asked for is loaded before the turn, as it would be in every run.
        if (TLoader* loader = TLoader::Get())
            loader->WaitUntilIdle();
        state.ResumeTiming();
        const tTurnRun run = RunAlienTurn(*window, *turn, *ai);
        state.PauseTiming();
        frames += run.frames;
        ++iteration;
        const std::string outcome = TurnDigest(*window, *ai, run);
        if (digest.empty())
        {
            digest = outcome;
            std::cout << digest << '\n';
            if (const char* file = std::getenv("SKARVELANS_AI_TURN_DIGEST"))
                std::ofstream(file) << digest << '\n';
        }
        const bool repeated = outcome == digest;
        bench.End();
        state.ResumeTiming();
        if (!run.ended)
        {
            state.SkipWithError("the alien turn did not end");
            break;
        }
        if (!repeated)
        {
            std::cout << "iteration " << iteration << " ended otherwise:\n" << outcome << '\n';
            ++unlike;
        }
        fewestFrames = std::min<int64_t>(fewestFrames, run.frames);
        mostFrames = std::max<int64_t>(mostFrames, run.frames);
        longestFrameMs = std::max(longestFrameMs, run.longestFrameMs);
        frameMs.insert(frameMs.end(), run.frameMs.begin(), run.frameMs.end());
    }
    const double iterations = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["frames"] = static_cast<double>(frames) / iterations;
    state.counters["frames_min"] = static_cast<double>(fewestFrames);
    state.counters["frames_max"] = static_cast<double>(mostFrames);
    state.counters["unlike_first"] = static_cast<double>(unlike);
    state.counters["longest_frame_ms"] = longestFrameMs;
    constexpr double kStutterMs = 16.0;
    constexpr double kPercentile = 0.99;
    if (!frameMs.empty())
    {
        std::sort(frameMs.begin(), frameMs.end());
        const auto at = static_cast<size_t>(kPercentile * static_cast<double>(frameMs.size() - 1));
        state.counters["frame_p99_ms"] = frameMs[at];
        state.counters["frames_over_16ms"] =
            static_cast<double>(frameMs.end() - std::upper_bound(frameMs.begin(), frameMs.end(), kStutterMs)) /
            iterations;
    }
    state.counters["ai_units"] = static_cast<double>(units) / iterations;
    // The turn's time shared out over its units.
    state.counters["seconds_per_unit"] =
        benchmark::Counter(static_cast<double>(units) / iterations,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AlienTurn)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
