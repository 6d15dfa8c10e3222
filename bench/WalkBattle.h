#pragma once

// An 80 x 80 map of 4 levels (240 x 240 sub-tiles a level) with walls, windows and floors from a seeded
// generator, and thirty lamp tiles, shared by the benchmarks of sight and light.

#include "engine/foundation/TPoint.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"

#include <memory>
#include <random>
#include <vector>

namespace Skarvelans
{
namespace WalkBench
{

constexpr int32_t kLampCount = 30;
constexpr int32_t kMapSide = 80;
constexpr int32_t kLevels = 4;
constexpr int32_t kSub = CVisionGrid::kSubTilesPerTile;
constexpr uint32_t kSeed = 68;
// Shares of tiles with a wall on one side, of walls that are windows, and of upper cells without a floor.
constexpr double kWallShare = 0.12;
constexpr double kWindowShare = 0.15;
constexpr double kOpenFloorShare = 0.1;

// The k-th sub-tile (0..2) of a tile's wall on the side (0 low y, 1 high x, 2 high y).
inline KW50::TPoint WallSubTile(int32_t side, int32_t k)
{
    if (side == 1)
        return {kSub - 1, k};
    return {k, side == 0 ? 0 : kSub - 1};
}

// The combat window of the benchmark: the tile-blocking tests answer from the generated walls, and the
// refresh requests of the fields of view are passed over, without recording anything.
class WalkBenchWindow : public RecordingGroundCombatWindow
{
public:
    bool TestTileBlocking(int32_t x, int32_t y, int32_t level, tSubTileBlock* block, bool) override
    {
        const int32_t side = wallSide[Tile(level, x, y)];
        if (side < 0)
            return false;
        for (int32_t k = 0; k < kSub; ++k)
        {
            const KW50::TPoint sub = WallSubTile(side, k);
            block[tSubTileBlock::Index(sub.x, sub.y)].wallFree = 0;
        }
        return true;
    }
    bool TestTileBlockingPath(int32_t x, int32_t y, int32_t level, tSubTileBlock* block,
                              std::vector<tBlockingObject>& objects) override
    {
        objects.clear();
        return TestTileBlocking(x, y, level, block, false);
    }
    int32_t CountSurroundingTiles(int32_t, int32_t, int32_t, tSubTileBlock*) override { return 0; }
    void AddVisionDirtyRect(const KW50::TRect&, int32_t, bool) override {}
    void RefreshSideLights(const KW50::TRect&, int32_t) override {}
    void RefreshPlayerUnitsView() override {}

    static size_t Tile(int32_t level, int32_t x, int32_t y)
    {
        return (static_cast<size_t>(level) * kMapSide + y) * kMapSide + x;
    }
    // Per tile the side of its wall (0 low y, 1 high x, 2 high y), -1 for none.
    std::vector<int32_t> wallSide =
        std::vector<int32_t>(static_cast<size_t>(kLevels) * kMapSide * kMapSide, -1);
};

// The map in its combat window (the benchmark's own, or one derived from it), which owns it.
template <class tWindow = WalkBenchWindow>
class WalkBattleOf
{
public:
    WalkBattleOf()
    {
        window.battleMap = std::make_unique<CBattleMap>(kMapSide, kMapSide, &window);
        map = window.battleMap.get();
        window.visionGrid = std::make_unique<CVisionGrid>(kMapSide * kSub, kMapSide * kSub);
        for (int32_t level = 0; level < kLevels; ++level)
        {
            map->AddLevel();
            window.visionGrid->AddLevel();
        }
        Generate();
    }

    tWindow window;
    CBattleMap* map = nullptr;
    std::vector<KW50::TPoint> lamps;

private:
    void Generate()
    {
        std::mt19937 random(kSeed);
        std::uniform_real_distribution<double> share(0.0, 1.0);
        std::uniform_int_distribution<int32_t> side(0, 2);
        CVisionGrid& grid = *window.visionGrid;
        int32_t object = 1;
        for (int32_t level = 0; level < kLevels; ++level)
            for (int32_t y = 0; y < kMapSide; ++y)
                for (int32_t x = 0; x < kMapSide; ++x)
                {
                    const bool floor = level > 0 && share(random) >= kOpenFloorShare;
                    for (int32_t j = 0; j < kSub; ++j)
                        for (int32_t i = 0; i < kSub; ++i)
                            grid.Cell(static_cast<uint32_t>(level), kSub * x + i, kSub * y + j).hasFloor =
                                floor;
                    if (share(random) >= kWallShare)
                        continue;
                    const int32_t wall = side(random);
                    const bool glass = share(random) < kWindowShare;
                    window.wallSide[WalkBenchWindow::Tile(level, x, y)] = wall;
                    for (int32_t k = 0; k < kSub; ++k)
                    {
                        const KW50::TPoint sub = WallSubTile(wall, k);
                        tVisionCell& cell =
                            grid.Cell(static_cast<uint32_t>(level), kSub * x + sub.x, kSub * y + sub.y);
                        cell.objectId = object;
                        cell.openness = glass ? 1.0f : 0.0f;
                        cell.sightFactor = glass ? 0.5f : 0.0f;
                    }
                    ++object;
                }
        std::uniform_int_distribution<int32_t> tile(0, kMapSide - 1);
        for (int32_t i = 0; i < kLampCount; ++i)
            lamps.emplace_back(tile(random), tile(random));
    }
};

using WalkBattle = WalkBattleOf<>;

inline WalkBattle& Battle()
{
    static WalkBattle battle;
    return battle;
}

} // namespace WalkBench
} // namespace Skarvelans
