#include "tests/game/groundcombat/map/BattleMapFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Skarvelans
{
namespace BattleMapDrawingTestFile
{
namespace
{

using Names = std::vector<std::string>;

TEST_F(BattleMapTest, LevelsAboveTheViewedLevelAreNotDrawn)
{
    CSpectre* floor = Definition(1, 1);
    for (int32_t level : {0, 1, 2})
        PlaceDrawn("floor" + std::to_string(level), floor, 0, level, 2, 2);
    struct Case
    {
        int32_t viewed;
        Names expected;
    };
    const Case cases[] = {{1, {"floor0", "floor1"}},
                          {0, {"floor0"}},
                          {-1, {"floor0", "floor1", "floor2"}},
                          {7, {"floor0", "floor1", "floor2"}}};
    for (const Case& c : cases)
    {
        map->viewedLevel = c.viewed;
        EXPECT_EQ(DrawnNames(), c.expected) << c.viewed;
    }
}

TEST_F(BattleMapTest, EveryBaseLayerOfEveryLevelGoesDownBeforeTheUpperLayers)
{
    CSpectre* single = Definition(1, 1);
    const int32_t upper = map->maxBaseLayer + CBattleMap::kUpperGroupOffset;
    PlaceDrawn("wall0", single, upper, 0, 2, 2);
    PlaceDrawn("floor1", single, 0, 1, 2, 2);
    PlaceDrawn("prop0", single, 1, 0, 2, 2);
    PlaceDrawn("floor0", single, 0, 0, 2, 2);
    EXPECT_EQ(DrawnNames(), (Names{"floor0", "prop0", "floor1", "wall0"}));
}

TEST_F(BattleMapTest, WithinALayerHigherScreenRowsComeFirstAndHigherSortPointsWithinACell)
{
    CSpectre* single = Definition(1, 1);
    PlaceDrawn("left", single, 1, 0, 2, 2);
    PlaceDrawn("right", single, 1, 0, 3, 2);
    PlaceDrawn("front", Definition(1, 1, 1, 0.01f), 1, 0, 5, 5);
    PlaceDrawn("back", Definition(1, 1, 3, 0.99f), 1, 0, 5, 5);
    EXPECT_EQ(DrawnNames(), (Names{"right", "left", "back", "front"}));

    // Equal sort points: the sprite anchored in the larger column first.
    const TTileSpriteHandle near = Place(single, 1, 0, 4, 1);
    const TTileSpriteHandle far = Place(single, 1, 0, 5, 1);
    EXPECT_TRUE(CBattleMap::DrawsBeforeInCell(*far, *near));
    EXPECT_FALSE(CBattleMap::DrawsBeforeInCell(*near, *far));
    const TTileSpriteHandle bare = CreateBareTileSprite(nullptr, 3, 1, 0, {1, 1}, false, nullptr);
    EXPECT_TRUE(CBattleMap::DrawsBeforeInCell(*Place(Definition(1, 1, 0, 0.6f), 1, 0, 0, 0), *bare));
}

TEST_F(BattleMapTest, ASpriteWithoutDefinitionIsDrawnInItsCellsTurnWhileALargeOneHoldsOthersBack)
{
    // A two by two wall along one side, anchored at (3, 2): while it is emitted, what stands in its
    // footprint waits, unless it has no definition.
    PlaceDrawn("large", Definition(2, 2, 1, 0.5f), 1, 0, 3, 2);
    PlaceDrawn("held", Definition(1, 1), 1, 0, 2, 3);
    const auto picture = std::make_shared<RecordingTileTexture>("bare", &drawn);
    const TTileSpriteHandle bare = CreateBareTileSprite(map.get(), 3, 1, 0, {2, 3}, false, picture);
    EXPECT_EQ(DrawnNames(), (Names{"bare", "large", "held"}));
}

TEST_F(BattleMapTest, OnlyLayersThatGainedSpritesAreRebuilt)
{
    CSpectre* single = Definition(1, 1);
    const TTileSpriteHandle a = PlaceDrawn("a", single, 1, 0, 1, 1);
    const TTileSpriteHandle b = PlaceDrawn("b", single, 1, 0, 2, 1);
    const TTileSpriteHandle c = PlaceDrawn("c", single, 1, 0, 3, 1);
    EXPECT_EQ(DrawnNames(), (Names{"c", "b", "a"}));
    const int32_t stamp = a->sortStamp;

    map->RemoveSpriteFromCells(true, b);
    EXPECT_EQ(map->levels[0]->layers.at(1).dirty, 0);
    EXPECT_EQ(DrawnNames(), (Names{"c", "a"}));
    EXPECT_EQ(a->sortStamp, stamp);

    PlaceDrawn("d", single, 1, 0, 0, 0);
    EXPECT_EQ(DrawnNames(), (Names{"c", "d", "a"}));
    EXPECT_NE(a->sortStamp, stamp);
}

TEST_F(BattleMapTest, ACulledSpriteIsLeftOutOrDrawnByWhereItIsOnScreenAtEachDraw)
{
    CSpectre* single = Definition(1, 1);
    const auto placeCulled = [&](const std::string& name, int32_t x, int32_t y)
    {
        TTileSpriteHandle sprite =
            CreateTileSprite(nullptr, nullptr, single, CTileSprite::kKindMapTile, 1, 0, {x, y}, true);
        sprite->SetImage(std::make_shared<RecordingTileTexture>(name, &drawn));
        map->PlaceSprite(true, true, sprite);
        return sprite;
    };
    // Moved on screen within its tile, as a walking unit is, without being registered again.
    const auto shift = [](CTileSprite& sprite, const KW50::TPoint& offset)
    {
        const KW50::TPoint tile = sprite.tile;
        sprite.drawOffset = offset;
        sprite.SetScreenPosition(sprite.screenPos);
        EXPECT_EQ(sprite.tile.x, tile.x);
        EXPECT_EQ(sprite.tile.y, tile.y);
    };
    const TTileSpriteHandle near = placeCulled("near", 1, 1);
    const TTileSpriteHandle far = placeCulled("far", 8, 8);
    // A view of one pixel at the top left corner of the first sprite.
    const KW50::TRect view(near->screenRect.left, near->screenRect.top, near->screenRect.left + 1,
                           near->screenRect.top + 1);
    ASSERT_FALSE(CTileSprite::IsInView(far->screenRect, view));
    const auto drawnInView = [&]
    {
        drawn.clear();
        map->Draw(KW50::TDrawSpec(KW50::TVec2(0.0f, 0.0f), 1.0f, 1.0f, 0), view);
        return drawn;
    };
    EXPECT_EQ(drawnInView(), (Names{"near"}));
    EXPECT_EQ(drawnInView(), (Names{"near"}));

    shift(*near, {2, 0});
    EXPECT_TRUE(drawnInView().empty());
    shift(*far, {near->screenRect.left - 2 - far->screenRect.left, near->screenRect.top - far->screenRect.top});
    EXPECT_EQ(drawnInView(), (Names{"far"}));
    shift(*near, {0, 0});
    EXPECT_EQ(drawnInView(), (Names{"near", "far"}));
    // Hidden, a sprite in view is not drawn either.
    far->TSprite::SetVisible(false);
    EXPECT_EQ(drawnInView(), (Names{"near"}));
}

TEST_F(BattleMapTest, ALayerMemberThatNoCellListsIsDrawnLastAndReportedOnce)
{
    CSpectre* single = Definition(1, 1);
    PlaceDrawn("listed", single, 1, 0, 1, 1);
    const TTileSpriteHandle stray = PlaceDrawn("stray", single, 1, 0, 2, 1);
    map->GetCell(0, 1, 2).sprites.clear();
    for (int pass = 0; pass < 2; ++pass)
    {
        map->MarkLayerDirty(0, 1);
        EXPECT_EQ(DrawnNames(), (Names{"listed", "stray"}));
    }
    const std::string log = LogText();
    const std::string line = "layer 1 of level 0 has a sprite that no cell lists";
    ASSERT_NE(log.find(line), std::string::npos);
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos);
}

} // namespace
} // namespace BattleMapDrawingTestFile
} // namespace Skarvelans
