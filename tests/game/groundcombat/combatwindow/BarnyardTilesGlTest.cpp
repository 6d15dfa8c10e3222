#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "tests/game/groundcombat/map/ShippedBarnyardFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace Skarvelans
{
namespace BarnyardTilesGlTestFile
{
namespace
{

using KW50::TPoint;

// The bundled barnyard as a battle's map with its movement and sight grids, every tile refreshed by the
// window's tile update. Its barn stands on columns and rows 3 to 7, the door in the west wall at (3, 5),
// the window in the south wall at (5, 7).
class BarnyardTilesGlTest : public ShippedBarnyardBattleGlTest
{
protected:
    static constexpr TPoint kDoor{3, 5};

    void SetUp() override
    {
        ShippedBarnyardBattleGlTest::SetUp();
        if (!window)
            return;
        window->movementGrid = std::make_unique<CMovementGrid>(window.get(), map);
        window->visionGrid = std::make_unique<CVisionGrid>(map->width * 3, map->height * 3);
        for (int32_t level = 0; level < map->GetLevelCount(); ++level)
        {
            window->movementGrid->AddLevel(map->width, map->height);
            window->visionGrid->AddLevel();
            for (int32_t y = 0; y < map->height; ++y)
                for (int32_t x = 0; x < map->width; ++x)
                    map->GetCell(level, y, x).flags[0] = 1;
        }
    }
    void TearDown() override
    {
        if (window)
        {
            window->movementGrid.reset();
            window->visionGrid.reset();
        }
        ShippedBarnyardBattleGlTest::TearDown();
    }

    std::shared_ptr<CTileSprite> Door()
    {
        for (const auto& sprite : map->GetCell(0, kDoor.y, kDoor.x).sprites)
            if (sprite && sprite->definition && sprite->definition->GetState("open"))
                return sprite;
        return nullptr;
    }
    // The tiles of the path a unit of one tile would walk, from the start on; empty when there is none.
    std::vector<TPoint> Path(const TPoint& from, const TPoint& to)
    {
        std::vector<TPoint> tiles;
        if (!window->movementGrid->FindPath(0, from.x, from.y, 0, to.x, to.y, false, false, false, false, 1,
                                            nullptr, false, false))
            return tiles;
        tPath path;
        window->movementGrid->GetPath(path, false);
        for (auto segment = path.rbegin(); segment != path.rend(); ++segment)
            for (auto step = segment->steps.rbegin(); step != segment->steps.rend(); ++step)
                tiles.emplace_back(step->x, step->y);
        return tiles;
    }
    static bool Passes(const std::vector<TPoint>& path, const TPoint& tile)
    {
        return std::find(path.begin(), path.end(), tile) != path.end();
    }
};

TEST_F(BarnyardTilesGlTest, TheBarnIsEnteredThroughItsOpenDoorOnlyAndSeenThroughTheDoorwayAndTheWindow)
{
    ASSERT_NE(window, nullptr);
    const std::shared_ptr<CTileSprite> door = Door();
    ASSERT_NE(door, nullptr);
    ASSERT_TRUE(door->SetState("open"));
    window->UpdateAllTiles();

    // Straight in through the doorway.
    const std::vector<TPoint> throughDoor = Path({1, 5}, {5, 5});
    ASSERT_FALSE(throughDoor.empty());
    EXPECT_TRUE(Passes(throughDoor, kDoor));
    // From beside the walls the way in still leads round to the door: none goes through a wall.
    for (const TPoint& outside : {TPoint(2, 4), TPoint(5, 2), TPoint(5, 8), TPoint(8, 5)})
    {
        const std::vector<TPoint> walk = Path(outside, {5, 4});
        ASSERT_FALSE(walk.empty()) << outside.x << "," << outside.y;
        EXPECT_TRUE(Passes(walk, kDoor)) << outside.x << "," << outside.y;
    }

    const struct
    {
        const char* name;
        TPoint from;
        TPoint to;
        float least;
        float most;
    } sights[] = {
        {"through the open doorway", {1, 5}, {5, 5}, 1.0f, 1.0f},
        {"through the window", {5, 9}, {5, 5}, 0.1f, 0.9f},
        {"through the north wall", {5, 1}, {5, 5}, 0.0f, 0.0f},
        {"through the east wall", {10, 5}, {5, 5}, 0.0f, 0.0f},
    };
    for (const auto& sight : sights)
    {
        const float seen = window->ComputeVisibility(sight.from, 0, sight.to, 0, nullptr);
        EXPECT_GE(seen, sight.least) << sight.name;
        EXPECT_LE(seen, sight.most) << sight.name;
    }

    // Shut, the door stops sight again.
    ASSERT_TRUE(door->SetState("default"));
    window->UpdateTile(0, kDoor);
    EXPECT_LT(window->ComputeVisibility({1, 5}, 0, {5, 5}, 0, nullptr), 1.0f);
}

} // namespace
} // namespace BarnyardTilesGlTestFile
} // namespace Skarvelans
