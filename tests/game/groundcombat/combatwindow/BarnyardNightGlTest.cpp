#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/map/LevelWalks.h"
#include "game/groundcombat/weapons/IGameObject.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/game/groundcombat/map/ShippedBarnyardFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Skarvelans
{
namespace BarnyardNightGlTestFile
{
namespace
{

using KW50::TPoint;

class FlareLight : public IGameObject
{
};

// The bundled barnyard at night with its yard lamp (at 2, 2) and a soldier in the south of the yard
// looking west along the fence, the window's tile data refreshed. Nothing has been seen yet.
class BarnyardNightGlTest : public ShippedBarnyardBattleGlTest
{
protected:
    static constexpr int32_t kFacingMinusX = 7;
    static constexpr int32_t kInView = 2;

    void SetUp() override
    {
        ShippedBarnyardBattleGlTest::SetUp();
        if (!window || !map)
            return;
        window->movementGrid = std::make_unique<CMovementGrid>(window.get(), map);
        window->visionGrid = std::make_unique<CVisionGrid>(map->width * 3, map->height * 3);
        for (int32_t level = 0; level < map->GetLevelCount(); ++level)
        {
            window->movementGrid->AddLevel(map->width, map->height);
            window->visionGrid->AddLevel();
        }
        map->night = 1;
        map->viewedLevel = 0;
        window->UpdateAllTiles();
        soldier.combatWindow = window.get();
        soldier.sightRange = 6;
        soldier.facing = kFacingMinusX;
        window->units.push_back(&soldier);
        player.units.push_back(&soldier);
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
    bool Seen(const TPoint& tile) const { return map->GetCell(0, tile.y, tile.x).flags[kInView] != 0; }
    // Whether the fields of a light of the radius at the source light the tile of the ground.
    bool Lights(const tLevelFields& fields, const TPoint& source, int32_t radius, const TPoint& tile) const
    {
        const tWalkBox box(*map, source, radius);
        if (fields.empty() || tile.x < box.left || tile.x > box.right || tile.y < box.top || tile.y > box.bottom)
            return false;
        return fields[0].tiles[box.TileIndex(tile.x, tile.y)] > 0.0f;
    }
    // The flags of the ground as rows of '#' (seen) and '.', for the failure messages.
    std::string Picture() const
    {
        std::string rows;
        for (int32_t y = 0; y < map->height; ++y)
        {
            for (int32_t x = 0; x < map->width; ++x)
                rows += Seen({x, y}) ? '#' : '.';
            rows += '\n';
        }
        return rows;
    }

    RecordingPlayerControl player;
    RecordingAIControl ai;
    TestCharacter soldier{ICombatObject::kSidePlayer, 6, 11};
};

TEST_F(BarnyardNightGlTest, TheSoldierSeesTheLampLitYardButNotTheDarkCornerUntilAFlareLandsThere)
{
    ASSERT_NE(map, nullptr);
    // The lamp registered its light when the map was placed; night makes it shine.
    ASSERT_EQ(window->lightSources.size(), 1u);
    EXPECT_EQ(window->lightSources.front().tile, TPoint(2, 2));
    const TPoint lampLit(2, 7);
    const TPoint ownLight(5, 11);
    const TPoint darkCorner(0, 11);

    soldier.UpdateVision(0, soldier.tile);
    window->RefreshChangedVisionStep();
    EXPECT_TRUE(Seen(lampLit)) << Picture();
    EXPECT_TRUE(Seen(ownLight)) << Picture();
    EXPECT_FALSE(Seen(darkCorner)) << Picture();
    EXPECT_FALSE(Seen(TPoint(10, 11))) << "behind the soldier\n" << Picture();
    // Nothing dark is seen: every seen tile lies in the lamp's light or the soldier's own.
    const CCombatWindow::tLightSource& lamp = window->lightSources.front();
    for (int32_t y = 0; y < map->height; ++y)
    {
        for (int32_t x = 0; x < map->width; ++x)
        {
            if (Seen({x, y}))
            {
                EXPECT_TRUE(Lights(lamp.grids, lamp.tile, CCombatWindow::LightReach(lamp.radius), {x, y}) ||
                            Lights(soldier.visionSweep, soldier.tile, soldier.nightViewKey.radius, {x, y}))
                    << x << "," << y << "\n"
                    << Picture();
            }
        }
    }

    // A flare lands by the corner; the next frame's refresh shows it.
    FlareLight flare;
    window->SetObjectLight(0, TPoint(1, 10), 2.0f, &flare);
    EXPECT_FALSE(Seen(darkCorner));
    window->RefreshChangedVisionStep();
    EXPECT_TRUE(Seen(darkCorner)) << Picture();
    EXPECT_TRUE(Seen(lampLit)) << Picture();
    EXPECT_TRUE(window->RemoveObjectLight(&flare));
}

} // namespace
} // namespace BarnyardNightGlTestFile
} // namespace Skarvelans
