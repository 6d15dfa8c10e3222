#pragma once

// Fields of view over the generated sight map of the benchmarks (80 x 80 tiles on 4 levels with walls,
// windows and open floors), to which the replay adds interiors over several levels, dense clouds and
// lit lamps: seeded viewers of both sides on every level, by day and by night, with several cones, sight
// ranges and the persistent sight on and off. Each field of view is digested into one line (what the
// viewer saw and spotted, its night fields and masks, and the seen flags it left in the grid and on the
// map), so that a change of the vision code can be checked against what it saw before.

#include "bench/WalkBattle.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/LevelWalks.h"
#include "tests/game/groundcombat/TestUnits.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Skarvelans::vision_replay
{

constexpr const char* kRecordedVision = "tests/data/vision/generated-sight-map.txt";
constexpr size_t kCaseCount = 96;
constexpr uint32_t kCaseSeed = 2027;
constexpr uint32_t kMapSeed = 73;
constexpr int32_t kLampRadius = 10;
constexpr int32_t kInteriors = 6;
constexpr int32_t kClouds = 10;
// The square of tiles around the viewer whose seen flags are digested and then cleared, wider than any
// reach of the cases.
constexpr int32_t kDigestRadius = 24;
constexpr float kCones[] = {90.0f, 60.0f, 135.0f, 360.0f};
constexpr int32_t kSightRanges[] = {6, 9, 12, 15};
constexpr float kNightMultipliers[] = {1.0f, 0.75f};

// One field of view of the replay.
struct tVisionCase
{
    int32_t side = ICombatObject::kSidePlayer;
    int32_t level = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t facing = 0;
    int32_t sightRange = 0;
    float cone = 0.0f;
    float nightMultiplier = 1.0f;
    bool night = false;
    bool persistent = false;
};

inline std::vector<tVisionCase> VisionCases(size_t count)
{
    std::mt19937 random(kCaseSeed);
    const auto pick = [&](uint32_t n) { return static_cast<int32_t>(random() % n); };
    std::vector<tVisionCase> cases;
    for (size_t i = 0; i < count; ++i)
    {
        tVisionCase replay;
        replay.side = i % 2 ? ICombatObject::kSideAI : ICombatObject::kSidePlayer;
        replay.night = (i / 2) % 2 != 0;
        replay.persistent = (i / 4) % 3 == 2;
        replay.level = pick(WalkBench::kLevels);
        replay.x = pick(WalkBench::kMapSide);
        replay.y = pick(WalkBench::kMapSide);
        replay.facing = pick(ICombatObject::kFacingCount);
        replay.sightRange = kSightRanges[pick(std::size(kSightRanges))];
        replay.cone = kCones[pick(std::size(kCones))];
        replay.nightMultiplier = kNightMultipliers[pick(std::size(kNightMultipliers))];
        cases.push_back(replay);
    }
    return cases;
}

// The sight map with interiors and clouds, its lamps lit, under a configuration of its own.
class VisionReplayBattle
{
public:
    VisionReplayBattle()
    {
        config = std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
        CVisionGrid& grid = *battle.window.visionGrid;
        std::mt19937 random(kMapSeed);
        const auto pick = [&](uint32_t n) { return static_cast<int32_t>(random() % n); };
        constexpr int32_t kSub = WalkBench::kSub;
        // Interiors of 6 to 13 tiles a side over two or three levels.
        for (int32_t id = 0; id < kInteriors; ++id)
        {
            const int32_t width = 6 + pick(8);
            const int32_t height = 6 + pick(8);
            const int32_t left = pick(WalkBench::kMapSide - width);
            const int32_t top = pick(WalkBench::kMapSide - height);
            const int32_t lowest = pick(2);
            const int32_t highest = lowest + 1 + pick(2);
            for (int32_t level = lowest; level <= highest; ++level)
                for (int32_t sy = kSub * top; sy < kSub * (top + height); ++sy)
                    for (int32_t sx = kSub * left; sx < kSub * (left + width); ++sx)
                        grid.Cell(static_cast<uint32_t>(level), sx, sy).interiorId = id;
        }
        // Dense clouds of 2 x 2 tiles.
        for (int32_t cloud = 0; cloud < kClouds; ++cloud)
        {
            const int32_t left = pick(WalkBench::kMapSide - 2);
            const int32_t top = pick(WalkBench::kMapSide - 2);
            const auto level = static_cast<uint32_t>(pick(WalkBench::kLevels));
            for (int32_t sy = kSub * top; sy < kSub * (top + 2); ++sy)
                for (int32_t sx = kSub * left; sx < kSub * (left + 2); ++sx)
                    grid.Cell(level, sx, sy).denseCloud = 1;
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
    WalkBench::WalkBattle battle;
};

class tDigest
{
public:
    void Mix(int64_t value)
    {
        m_value ^= static_cast<uint64_t>(value);
        m_value *= 1099511628211ull;
    }
    void MixFloat(float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        Mix(bits);
    }
    uint64_t Value() const { return m_value; }

private:
    uint64_t m_value = 14695981039346656037ull;
};

// The outcome of a case as one line: the case, how many tiles and sub-tiles the viewer saw, and a digest
// of its lists, fields and masks and of the seen flags of the grid and the map around it. The flags are
// cleared afterwards, so that every case starts from the same map.
inline std::string VisionOutcome(VisionReplayBattle& replayBattle, const tVisionCase& replay)
{
    WalkBench::WalkBattle& battle = replayBattle.battle;
    CConfig& config = *replayBattle.config;
    config.losAngle = replay.cone;
    config.losNightMultiplier = replay.nightMultiplier;
    config.persistentLOS = replay.persistent;
    CBattleMap& map = *battle.map;
    map.night = replay.night ? 1 : 0;
    TestCharacter viewer(replay.side, replay.x, replay.y, replay.level);
    viewer.combatWindow = &battle.window;
    viewer.sightRange = replay.sightRange;
    viewer.facing = replay.facing;
    viewer.UpdateVision(viewer.level, viewer.tile);
    map.night = 0;

    tDigest digest;
    size_t tiles = 0;
    size_t subTiles = 0;
    for (const auto& [level, points] : viewer.visibleTiles)
    {
        digest.Mix(level);
        tiles += points.size();
        for (const KW50::TPoint& point : points)
            digest.Mix(point.x), digest.Mix(point.y);
    }
    for (const auto& [level, points] : viewer.spottedTiles)
    {
        digest.Mix(level);
        subTiles += points.size();
        for (const KW50::TPoint& point : points)
            digest.Mix(point.x), digest.Mix(point.y);
    }
    for (const tLevelField& field : viewer.visionSweep)
    {
        for (float value : field.subCells)
            digest.MixFloat(value);
        for (float value : field.tiles)
            digest.MixFloat(value);
    }
    for (const auto* masks : {&viewer.viewMasks, &viewer.viewMaskTiles})
        for (const std::vector<bool>& mask : *masks)
            for (bool bit : mask)
                digest.Mix(bit ? 1 : 0);

    CVisionGrid& grid = *battle.window.visionGrid;
    constexpr int32_t kSub = WalkBench::kSub;
    const int32_t left = std::max(replay.x - kDigestRadius, 0);
    const int32_t top = std::max(replay.y - kDigestRadius, 0);
    const int32_t right = std::min(replay.x + kDigestRadius, WalkBench::kMapSide - 1);
    const int32_t bottom = std::min(replay.y + kDigestRadius, WalkBench::kMapSide - 1);
    for (int32_t level = 0; level < WalkBench::kLevels; ++level)
    {
        for (int32_t y = top; y <= bottom; ++y)
        {
            for (int32_t x = left; x <= right; ++x)
            {
                // Only the flags that are set, with where they are, so that the digest stays quick.
                tMapCell& cell = map.GetCell(level, y, x);
                for (size_t flag = 0; flag < cell.flags.size(); ++flag)
                {
                    if (cell.flags[flag] == 0)
                        continue;
                    digest.Mix(((level * WalkBench::kMapSide + y) * WalkBench::kMapSide + x) * 16 +
                               static_cast<int64_t>(flag));
                    cell.flags[flag] = 0;
                }
                for (int32_t sy = kSub * y; sy < kSub * y + kSub; ++sy)
                {
                    for (int32_t sx = kSub * x; sx < kSub * x + kSub; ++sx)
                    {
                        auto& flags = grid.CellMarks(static_cast<uint32_t>(level), sx, sy).seenFlags;
                        for (size_t flag = 0; flag < flags.size(); ++flag)
                        {
                            if (flags[flag] == 0)
                                continue;
                            digest.Mix(-(((level * grid.GetHeight() + sy) * int64_t{grid.GetWidth()} + sx) * 16 +
                                         static_cast<int64_t>(flag)));
                            flags[flag] = 0;
                        }
                    }
                }
            }
        }
    }
    char line[160];
    std::snprintf(line, sizeof(line), "%d %d %d %d %d %d %g %g %d %d %zu %zu %016llx", replay.side, replay.level,
                  replay.x, replay.y, replay.facing, replay.sightRange, static_cast<double>(replay.cone),
                  static_cast<double>(replay.nightMultiplier), replay.night ? 1 : 0, replay.persistent ? 1 : 0,
                  tiles, subTiles, static_cast<unsigned long long>(digest.Value()));
    return line;
}

} // namespace Skarvelans::vision_replay
