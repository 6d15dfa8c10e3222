/*
 * Checks how the combat window keeps its light sources and queues the areas whose light and vision
 * must be worked out again. A light is registered under the address of an object or a tile sprite;
 * setting, moving or removing it queues rectangles for the four sides' vision and for the light
 * itself. Changed tiles go to a list of their own, and ProcessChangedTiles then spreads again the
 * lights near them. Queues fill up from call to call, so the tests empty them between the step
 * that prepares and the step that is checked.
 */
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/weapons/IGameObject.h"
#include "tests/game/groundcombat/combatwindow/NightBattleFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace LightSourcesTestFile
{
namespace
{

// A battlefield object that only stands for the key of a light.
class LightKey : public IGameObject
{
};

class LightSourcesTest : public NightBattleTest
{
protected:
    // Drops the registered lights as well as the areas. The list of changed tiles is not touched.
    void ClearQueues()
    {
        window->lightSources.clear();
        window->visionDirtyPlayer.clear();
        window->visionDirtyAliens.clear();
        window->visionDirtyCivilians.clear();
        window->visionDirtyLocalForces.clear();
        window->lightDirtyAreas.clear();
    }
};

std::vector<int32_t> Bounds(const KW50::TRect& rect)
{
    // Right and bottom lie one past the last tile: {2, 2, 5, 5} covers tiles 2 to 4 each way.
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// Looks at the changed tiles too, which ClearQueues leaves alone.
bool NothingQueued(const CCombatWindow& window)
{
    return window.visionDirtyPlayer.empty() && window.visionDirtyAliens.empty() &&
           window.visionDirtyCivilians.empty() && window.visionDirtyLocalForces.empty() &&
           window.lightDirtyAreas.empty() && window.changedTiles.empty();
}

TEST_F(LightSourcesTest, TheSameKeyKeepsOneSourceWithItsNewTileAndRadiusInRegistrationOrder)
{
    // What counts is the key's address, so the keys must live as long as their lights are
    // registered.
    LightKey flare;
    LightKey fire;
    const TTileSpriteHandle lamp = Place(Definition(1, 1), 1, 0, 9, 9);
    window->SetObjectLight(0, {2, 2}, 2.0f, &flare);
    window->SetTileSpriteLight(0, {9, 9}, 1.0f, lamp.get());
    window->SetObjectLight(0, {4, 4}, 1.0f, &fire);
    // Forgets what the three registrations queued, so that just the move is left to count.
    window->visionDirtyPlayer.clear();
    window->SetObjectLight(0, {5, 6}, 3.0f, &flare);
    // Moved, the light queues the area it leaves and the one it comes to.
    ASSERT_EQ(window->visionDirtyPlayer.size(), 2u);
    // Radius 2 around 2,2 covers tiles 0-4, and radius 3 around 5,6 covers columns 2-8 and rows
    // 3-9. The area left behind is queued first.
    EXPECT_EQ(Bounds(window->visionDirtyPlayer[0]), (std::vector<int32_t>{0, 0, 5, 5}));
    EXPECT_EQ(Bounds(window->visionDirtyPlayer[1]), (std::vector<int32_t>{2, 3, 9, 10}));
    ASSERT_EQ(window->lightSources.size(), 3u);
    const CCombatWindow::tLightSource& first = window->lightSources.front();
    // Still in front after its move: the entry is changed in place and not taken out and added at
    // the end.
    EXPECT_EQ(first.object, &flare);
    EXPECT_EQ(first.sprite, nullptr);
    EXPECT_EQ(first.tile, KW50::TPoint(5, 6));
    EXPECT_EQ(first.radius, 3.0f);
    EXPECT_EQ(std::next(window->lightSources.begin())->sprite, lamp.get());
    EXPECT_EQ(window->lightSources.back().object, &fire);

    EXPECT_TRUE(window->RemoveObjectLight(&flare));
    EXPECT_TRUE(window->RemoveTileSpriteLight(lamp.get()));
    ASSERT_EQ(window->lightSources.size(), 1u);
    EXPECT_EQ(window->lightSources.front().object, &fire);
}

TEST_F(LightSourcesTest, RemovingAnUnregisteredSourceAnswersFalseAndMarksNothing)
{
    LightKey never;
    const TTileSpriteHandle plain = Place(Definition(1, 1), 1, 0, 3, 3);
    EXPECT_FALSE(window->RemoveObjectLight(&never));
    EXPECT_FALSE(window->RemoveTileSpriteLight(plain.get()));
    EXPECT_FALSE(window->RemoveObjectLight(nullptr));
    EXPECT_TRUE(NothingQueued(*window));

    // A registered one marks where it shone, as when it came.
    window->SetObjectLight(0, {3, 3}, 1.0f, &never);
    // Registration queued the same rectangle, so without clearing, the removal could not be told
    // from it.
    window->visionDirtyPlayer.clear();
    window->lightDirtyAreas.clear();
    EXPECT_TRUE(window->RemoveObjectLight(&never));
    ASSERT_EQ(window->visionDirtyPlayer.size(), 1u);
    EXPECT_EQ(Bounds(window->visionDirtyPlayer[0]), (std::vector<int32_t>{2, 2, 5, 5}));
    ASSERT_EQ(window->lightDirtyAreas.size(), 1u);
    EXPECT_EQ(Bounds(window->lightDirtyAreas[0].rect), (std::vector<int32_t>{2, 2, 5, 5}));
}

TEST_F(LightSourcesTest, ANightLightIsSpreadAndQueuedForItsReachClampedAtTheMapEdge)
{
    const struct
    {
        const char* name;
        bool night, loading;
        KW50::TPoint tile;
        float radius;
        std::vector<int32_t> area; // empty: nothing spread or queued
        int32_t reach;
    } cases[] = {
        {"2.4 lights 5 x 5", true, false, {5, 5}, 2.4f, {3, 3, 8, 8}, 2},
        {"2.5 lights 7 x 7", true, false, {5, 5}, 2.5f, {2, 2, 9, 9}, 3},
        {"corner, clamped", true, false, {0, 9}, 2.5f, {0, 6, 4, 10}, 3},
        {"a day battle", false, false, {5, 5}, 2.5f, {}, 3},
        {"loading in the background", true, true, {5, 5}, 2.5f, {}, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a new map, since day or night is a property set along with it.
        UseMap(kMapWidth, kMapHeight, 2, c.night);
        ClearQueues();
        // Raised just around the registration, so the flag does not reach the next case.
        window->loadingInBackground.store(c.loading);
        LightKey flare;
        window->SetObjectLight(1, c.tile, c.radius, &flare);
        window->loadingInBackground.store(false);
        // The source is registered by day and during loading as well; it is the spreading and
        // queueing that are left out.
        ASSERT_EQ(window->lightSources.size(), 1u);
        const CCombatWindow::tLightSource& source = window->lightSources.front();
        EXPECT_EQ(CCombatWindow::LightReach(c.radius), c.reach);
        if (c.area.empty())
        {
            EXPECT_TRUE(source.grids.empty());
            EXPECT_TRUE(NothingQueued(*window));
            continue;
        }
        // The grids are full size on every level, whatever the clamping.
        const auto side = static_cast<size_t>(2 * c.reach + 1);
        ASSERT_EQ(source.grids.size(), 2u);
        for (const tLevelField& field : source.grids)
        {
            EXPECT_EQ(field.tiles.size(), side * side);
            EXPECT_EQ(field.subCells.size(), 9 * side * side);
        }
        // Index 1 is the level the light was put on.
        EXPECT_GT(*std::max_element(source.grids[1].tiles.begin(), source.grids[1].tiles.end()), 0.0f);
        for (const auto* list : {&window->visionDirtyPlayer, &window->visionDirtyAliens,
                                 &window->visionDirtyCivilians, &window->visionDirtyLocalForces})
        {
            ASSERT_EQ(list->size(), 1u);
            EXPECT_EQ(Bounds(list->front()), c.area);
        }
        ASSERT_EQ(window->lightDirtyAreas.size(), 1u);
        EXPECT_EQ(window->lightDirtyAreas[0].level, 1);
        EXPECT_EQ(Bounds(window->lightDirtyAreas[0].rect), c.area);
    }
}

TEST_F(LightSourcesTest, AreasAreQueuedOnTheListOfTheirSideAndLightAreasOnlyAtNight)
{
    const struct
    {
        int32_t kind;
        bool player;
        const std::vector<KW50::TRect>* list;
    } cases[] = {
        {0, true, &window->visionDirtyPlayer},
        {5, true, &window->visionDirtyPlayer},
        {5, false, &window->visionDirtyCivilians},
        {6, false, &window->visionDirtyLocalForces},
        {1, false, &window->visionDirtyAliens},
        {7, false, &window->visionDirtyAliens},
    };
    for (const auto& c : cases)
    {
        window->AddVisionDirtyRect(KW50::TRect(1, 2, 3, 4), c.kind, c.player);
        ASSERT_EQ(c.list->size(), 1u) << c.kind << " " << c.player;
        // Without this the second case for the same list would find two entries.
        ClearQueues();
    }
    // By day a queued area of light is dropped; the sides' areas are always kept.
    UseMap(kMapWidth, kMapHeight, 1, false);
    window->AddLightDirtyArea({4, 4}, 0, 2);
    EXPECT_TRUE(window->lightDirtyAreas.empty());
    window->AddVisionDirtyRect(KW50::TRect(1, 2, 3, 4), 0, true);
    EXPECT_EQ(window->visionDirtyPlayer.size(), 1u);
}

TEST_F(LightSourcesTest, AChangedSpriteQueuesItsFootprintWithTheEdgeOfItsStandingState)
{
    // The footprint runs left and down from the sprite's tile: 3 x 2 tiles placed at 6,4 cover
    // columns 6 to 4 in rows 4 and 5.
    const TTileSpriteHandle wall = Place(Definition(3, 2, 2), 1, 0, 6, 4);
    window->AddChangedTiles(wall.get());
    const TTileSpriteHandle bare = CreateBareTileSprite(map.get(), 3, 1, 0, {8, 8}, true, nullptr);
    window->AddChangedTiles(bare.get());
    // The rectangle's right and bottom are exclusive, so this queues just tiles 1,1 and 2,1, with
    // the side given by the caller.
    window->AddChangedTiles(0, KW50::TRect(1, 1, 3, 2), 4);
    std::vector<std::string> queued;
    for (const CCombatWindow::tChangedTile& tile : window->changedTiles)
        queued.push_back(std::to_string(tile.level) + ":" + std::to_string(tile.x) + "," + std::to_string(tile.y) +
                         "/" + std::to_string(tile.side));
    // The order counts too: row by row, and the three calls one after another.
    EXPECT_EQ(queued, (std::vector<std::string>{"0:6,4/2", "0:5,4/2", "0:4,4/2", "0:6,5/2", "0:5,5/2", "0:4,5/2",
                                                "0:8,8/0", "0:1,1/4", "0:2,1/4"}));
}

TEST_F(LightSourcesTest, OnlyLightsNearAChangedTileAreSpreadAgain)
{
    LightKey nearKey;
    LightKey farKey;
    window->SetObjectLight(0, {2, 2}, 2.0f, &nearKey);
    window->SetObjectLight(0, {9, 7}, 2.0f, &farKey);
    // The stored light is wiped by hand, so a value above 0 later on can only come from a new
    // spreading.
    for (CCombatWindow::tLightSource& source : window->lightSources)
        for (tLevelField& field : source.grids)
            std::fill(field.tiles.begin(), field.tiles.end(), 0.0f);
    window->visionDirtyPlayer.clear();
    // Two tiles away along a diagonal is farther than the radius of 2.
    window->changedTiles.push_back({0, 4, 2, 0});
    // From 2,2 to 4,2 is exactly 2 tiles, which still counts as near. From 9,7 to 7,5 is about
    // 2.83, which does not.
    window->changedTiles.push_back({0, 7, 5, 0});
    window->ProcessChangedTiles();
    const auto lit = [](const CCombatWindow::tLightSource& source)
    {
        // Level 0 is enough to look at, since both lights stand on it.
        const std::vector<float>& tiles = source.grids[0].tiles;
        return std::any_of(tiles.begin(), tiles.end(), [](float value) { return value > 0.0f; });
    };
    EXPECT_TRUE(lit(window->lightSources.front()));
    EXPECT_FALSE(lit(window->lightSources.back()));
    EXPECT_TRUE(window->changedTiles.empty());
    EXPECT_TRUE(window->visionDirtyPlayer.empty()) << "spreading again queues nothing";
}

} // namespace
} // namespace LightSourcesTestFile
} // namespace Skarvelans
