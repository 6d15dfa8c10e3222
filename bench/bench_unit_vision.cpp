// Twenty characters' fields of view on the 80 x 80 map of 4 levels of the sight benchmarks, by day and by
// night (thirty lamps lighting the ground level): each pass sweeps the character's own level and the others
// with a reach of 12 tiles and writes its side's flags; ten are the player's soldiers, ten aliens.

#include "bench/WalkBattle.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/LevelWalks.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/game/groundcombat/units/VisionReplay.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <vector>

using namespace Skarvelans;

namespace
{

constexpr int32_t kCharacterCount = 20;
constexpr int32_t kSightRange = 12;
constexpr int32_t kLampRadius = 10;
constexpr float kConeDegrees = 90.0f;
constexpr uint32_t kPlacementSeed = 72;

// The characters placed at seeded tiles of the ground level, facing every way, under a configuration.
class VisionBattle
{
public:
    VisionBattle()
    {
        config =
            std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
        config->losAngle = kConeDegrees;
        config->losNightMultiplier = 1.0f;
        WalkBench::WalkBattle& battle = WalkBench::Battle();
        std::mt19937 random(kPlacementSeed);
        std::uniform_int_distribution<int32_t> tile(0, WalkBench::kMapSide - 1);
        std::uniform_int_distribution<int32_t> facing(0, ICombatObject::kFacingCount - 1);
        for (int32_t i = 0; i < kCharacterCount; ++i)
        {
            auto unit = std::make_unique<TestCharacter>(
                i % 2 ? ICombatObject::kSideAI : ICombatObject::kSidePlayer, tile(random), tile(random));
            unit->combatWindow = &battle.window;
            unit->sightRange = kSightRange;
            unit->facing = facing(random);
            characters.push_back(std::move(unit));
        }
        for (const KW50::TPoint& lamp : battle.lamps)
        {
            tLevelFields fields;
            SizeLevelFields(fields, WalkBench::kLevels, kLampRadius);
            battle.map->SpreadLight(lamp, 0, kLampRadius, 0.0f, 360.0f, fields);
            battle.map->MarkLitCells(kLampRadius, lamp, fields);
        }
    }

    std::unique_ptr<CConfig> config;
    std::vector<std::unique_ptr<TestCharacter>> characters;
};

VisionBattle& Vision()
{
    static VisionBattle vision;
    return vision;
}

// Replays the recorded fields of view and compares each outcome with the recorded one; fails when one
// differs. With SKARVELANS_RECORD_VISION set to a file name, writes the outcomes there instead. Registered
// first: its battle and configuration are gone before the timed passes make theirs.
void BM_ReplayMatchesRecordedVision(benchmark::State& state)
{
    vision_replay::VisionReplayBattle battle;
    const std::vector<vision_replay::tVisionCase> cases = vision_replay::VisionCases(vision_replay::kCaseCount);
    if (const char* record = std::getenv("SKARVELANS_RECORD_VISION"))
    {
        std::ofstream out(record);
        for (const vision_replay::tVisionCase& replay : cases)
            out << vision_replay::VisionOutcome(battle, replay) << '\n';
    }
    std::vector<std::string> recorded;
    std::ifstream in(vision_replay::kRecordedVision);
    for (std::string line; std::getline(in, line);)
        recorded.push_back(line);
    if (recorded.size() != cases.size())
    {
        state.SkipWithError("the recorded fields of view are missing (run from the repository's top folder)");
        return;
    }
    size_t differing = 0;
    for (auto _ : state)
    {
        differing = 0;
        for (size_t i = 0; i < cases.size(); ++i)
        {
            const std::string outcome = vision_replay::VisionOutcome(battle, cases[i]);
            if (outcome != recorded[i])
            {
                if (differing == 0)
                    std::cerr << "case " << i << ": recorded " << recorded[i] << ", now " << outcome << '\n';
                ++differing;
            }
        }
    }
    state.counters["differing"] = static_cast<double>(differing);
    if (differing > 0)
        state.SkipWithError("a field of view saw otherwise than recorded");
}

// Every character's pass once; the argument is the map's night flag.
void BM_TwentyFieldsOfView(benchmark::State& state)
{
    VisionBattle& vision = Vision();
    CBattleMap& map = *WalkBench::Battle().map;
    map.night = static_cast<uint8_t>(state.range(0));
    for (auto _ : state)
    {
        for (const std::unique_ptr<TestCharacter>& unit : vision.characters)
            unit->UpdateVision(unit->level, unit->tile);
        benchmark::DoNotOptimize(vision.characters.front()->visibleTiles);
    }
    map.night = 0;
}

} // namespace

BENCHMARK(BM_ReplayMatchesRecordedVision)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TwentyFieldsOfView)->ArgName("night")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
