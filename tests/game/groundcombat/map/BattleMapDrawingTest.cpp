/*
 * Checks in which order a battle map draws its sprites, which ones it leaves out, and which
 * animations its update moves on. The drawing tests place named sprites whose textures record into
 * a shared list, then compare the names recorded by one draw with the expected order. Layers keep
 * their sorted sprites between draws, so several tests draw, change something and draw again. The
 * animation tests call the map's Update first, so that its list of sprites to step exists before
 * the sprites change.
 */
#include "engine/foundation/TClock.h"
#include "tests/game/groundcombat/map/BattleMapFixture.h"
#include "tests/support/RepositoryPath.h"

#include <gtest/gtest.h>

#include <functional>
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
    // Levels 0 to 2 exist. Viewing 1 hides only floor2, while -1 and 7 name no level of the map
    // and so hide nothing.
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
    // A layer number past the highest base layer, which puts the wall into the group drawn after
    // the base layers of all levels.
    const int32_t upper = map->maxBaseLayer + CBattleMap::kUpperGroupOffset;
    PlaceDrawn("wall0", single, upper, 0, 2, 2);
    PlaceDrawn("floor1", single, 0, 1, 2, 2);
    PlaceDrawn("prop0", single, 1, 0, 2, 2);
    PlaceDrawn("floor0", single, 0, 0, 2, 2);
    // The base layers go level by level and, within a level, by layer number: level 0 gives floor0
    // and prop0, level 1 gives floor1. The wall comes last although it stands on level 0. The
    // sprites were placed in another order, so placing order cannot explain the result.
    EXPECT_EQ(DrawnNames(), (Names{"floor0", "prop0", "floor1", "wall0"}));
}

TEST_F(BattleMapTest, WithinALayerHigherScreenRowsComeFirstAndHigherSortPointsWithinACell)
{
    CSpectre* single = Definition(1, 1);
    PlaceDrawn("left", single, 1, 0, 2, 2);
    PlaceDrawn("right", single, 1, 0, 3, 2);
    PlaceDrawn("front", Definition(1, 1, 1, 0.01f), 1, 0, 5, 5);
    PlaceDrawn("back", Definition(1, 1, 3, 0.99f), 1, 0, 5, 5);
    // A tile's screen row follows from x - y, and the larger value is drawn first: right at (3, 2)
    // gives 1, left at (2, 2) gives 0. Tile (5, 5) also gives 0 and follows left because its
    // column is larger. Within that tile, back with 0.99f goes before front with 0.01f, though it
    // was placed later.
    EXPECT_EQ(DrawnNames(), (Names{"right", "left", "back", "front"}));

    // Equal sort points: the sprite anchored in the larger column first.
    const TTileSpriteHandle near = Place(single, 1, 0, 4, 1);
    const TTileSpriteHandle far = Place(single, 1, 0, 5, 1);
    EXPECT_TRUE(CBattleMap::DrawsBeforeInCell(*far, *near));
    EXPECT_FALSE(CBattleMap::DrawsBeforeInCell(*near, *far));
    // A sprite with no definition has no sort point of its own to read, yet the comparison must
    // still work on it: the one defined with 0.6f goes before it.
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
    // held and bare stand on the same tile, so their cell cannot set them apart. Having no
    // definition, bare is drawn in its turn ahead of the wall, while held has to wait until the
    // wall is done.
    EXPECT_EQ(DrawnNames(), (Names{"bare", "large", "held"}));
}

TEST_F(BattleMapTest, OnlyLayersThatGainedSpritesAreRebuilt)
{
    CSpectre* single = Definition(1, 1);
    const TTileSpriteHandle a = PlaceDrawn("a", single, 1, 0, 1, 1);
    const TTileSpriteHandle b = PlaceDrawn("b", single, 1, 0, 2, 1);
    const TTileSpriteHandle c = PlaceDrawn("c", single, 1, 0, 3, 1);
    EXPECT_EQ(DrawnNames(), (Names{"c", "b", "a"}));
    // Taken after the first draw, which built the layer. A rebuild stamps its sprites anew, so
    // comparing this value later tells whether one took place.
    const int32_t stamp = a->sortStamp;

    map->RemoveSpriteFromCells(true, b);
    // Removal alone does not mark the layer for rebuilding: the next draw simply lacks b, and a
    // keeps its stamp.
    EXPECT_EQ(map->levels[0]->layers.at(1).dirty, 0);
    EXPECT_EQ(DrawnNames(), (Names{"c", "a"}));
    EXPECT_EQ(a->sortStamp, stamp);

    PlaceDrawn("d", single, 1, 0, 0, 0);
    // c at (3, 1) has x - y = 2 and stays first; d at (0, 0) and a at (1, 1) both have 0, so the
    // smaller column goes first.
    EXPECT_EQ(DrawnNames(), (Names{"c", "d", "a"}));
    EXPECT_NE(a->sortStamp, stamp);
}

TEST_F(BattleMapTest, ACulledSpriteIsLeftOutOrDrawnByWhereItIsOnScreenAtEachDraw)
{
    CSpectre* single = Definition(1, 1);
    const auto placeCulled = [&](const std::string& name, int32_t x, int32_t y)
    { return PlaceCulled(name, single, 1, 0, x, y); };
    // Moved on screen within its tile, as a walking unit is, without being registered again.
    const auto shift = [](CTileSprite& sprite, const KW50::TPoint& offset)
    {
        const KW50::TPoint tile = sprite.tile;
        // The offset replaces the earlier one instead of adding to it, so a shift by {0, 0} puts
        // the sprite back where it began.
        sprite.drawOffset = offset;
        // Setting the unchanged position again makes the screen rectangle take in the new offset.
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
    const auto drawnInView = [&] { return DrawnNamesIn(view); };
    EXPECT_EQ(drawnInView(), (Names{"near"}));
    // A second draw with nothing changed must give the same result, whatever the first one left
    // behind.
    EXPECT_EQ(drawnInView(), (Names{"near"}));

    // The view is one pixel wide at the sprite's old left edge, so moving two pixels to the right
    // is enough to leave it.
    shift(*near, {2, 0});
    EXPECT_TRUE(drawnInView().empty());
    // near's rectangle already includes its shift of 2, so 2 is taken off again to hit the view.
    // If near began at 100 it is now at 102, and far is moved to 102 - 2 = 100, the left edge of
    // the view.
    shift(*far, {near->screenRect.left - 2 - far->screenRect.left, near->screenRect.top - far->screenRect.top});
    EXPECT_EQ(drawnInView(), (Names{"far"}));
    shift(*near, {0, 0});
    // Both now cover the same pixel, and the order still comes from their tiles, which the shifts
    // left alone: (1, 1) before (8, 8).
    EXPECT_EQ(drawnInView(), (Names{"near", "far"}));
    // Hidden, a sprite in view is not drawn either.
    far->TSprite::SetVisible(false);
    EXPECT_EQ(drawnInView(), (Names{"near"}));
}

TEST_F(BattleMapTest, WhatALayerKeepsInViewDrawsAsAFreshRebuildAfterTheCameraMovesAndSpritesChange)
{
    // Floors and standing sprites on two levels, every one culled by its screen rectangle.
    CSpectre* single = Definition(1, 1);
    std::vector<TTileSpriteHandle> sprites;
    for (int32_t level : {0, 1})
        for (int32_t y = 0; y < kMapHeight; ++y)
            for (int32_t x = 0; x < kMapWidth; ++x)
            {
                const std::string at = std::to_string(level) + "/" + std::to_string(x) + "," + std::to_string(y);
                sprites.push_back(PlaceCulled("floor" + at, single, 0, level, x, y));
                // Walls stand only where x + y is a multiple of three, so the upper of the two
                // layers has gaps.
                if ((x + y) % 3 == 0)
                    sprites.push_back(PlaceCulled("wall" + at, single, 1, level, x, y));
            }
    // A view around the middle of the map, and the same view moved by half its size.
    const KW50::TRect middle = sprites[sprites.size() / 4]->screenRect;
    // The sprites of level 0 fill the first half of the list and those of level 1 the second, so
    // the sprite a quarter of the way in lies about halfway through level 0.
    const KW50::TRect view(middle.left - 60, middle.top - 40, middle.right + 60, middle.bottom + 40);
    const KW50::TRect moved(view.left + 70, view.top + 30, view.right + 70, view.bottom + 30);
    std::vector<TTileSpriteHandle> inView;
    for (const TTileSpriteHandle& sprite : sprites)
        if (CTileSprite::IsInView(sprite->screenRect, view))
            inView.push_back(sprite);
    // The steps below use inView[0] to inView[3], so fewer than four would read past the end.
    ASSERT_GE(inView.size(), 4u);
    // The last sprite placed stands on level 1 at the largest column and row, well away from the
    // middle.
    const TTileSpriteHandle far = sprites.back();
    ASSERT_FALSE(CTileSprite::IsInView(far->screenRect, view));
    const auto shift = [](CTileSprite& sprite, const KW50::TPoint& offset)
    {
        sprite.drawOffset = offset;
        sprite.SetScreenPosition(sprite.screenPos);
    };
    // Every layer made again from its cells and sprites, as after a load.
    const auto drawnAfterRebuild = [&](const KW50::TRect& in)
    {
        // Marking every layer of every level throws away what was kept from earlier draws, which
        // makes this draw the reference for the comparison.
        for (int32_t level = 0; level < map->GetLevelCount(); ++level)
            for (auto& [number, layer] : map->levels[static_cast<size_t>(level)]->layers)
                map->MarkLayerDirty(level, number);
        return DrawnNamesIn(in);
    };
    struct Step
    {
        const char* what;
        KW50::TRect view;
        std::function<void()> change;
    };
    // The steps build on each other and run in this order. Each change that takes away a sprite
    // uses a different entry of inView, as one already gone would change nothing. The changes
    // capture by reference, so positions such as far's offset are worked out when the step runs,
    // not when the table is made.
    const Step steps[] = {
        {"the first draw", view, [] {}},
        {"the camera moved", moved, [] {}},
        {"the camera back", view, [] {}},
        {"a far sprite moved into the view",
         view,
         [&] {
             shift(*far, {middle.left - far->screenRect.left, middle.top - far->screenRect.top});
         }},
        {"a sprite in view walked out of it", view, [&] { shift(*inView[0], {-2000, 0}); }},
        {"a sprite in view hidden", view, [&] { inView[1]->TSprite::SetVisible(false); }},
        {"a sprite in view moved to a tile out of it", view, [&] { inView[2]->MoveToTile(far->level, far->tile); }},
        {"a sprite placed in view", view,
         [&] { PlaceCulled("new", single, 1, inView[3]->level, inView[3]->tile.x, inView[3]->tile.y); }},
        {"a sprite in view taken off", view, [&] { map->RemoveSpriteFromCells(true, inView[3]); }},
    };
    // Empty at first, so the first draw passes the comparison with it as soon as it shows
    // anything.
    std::vector<std::string> previous;
    for (const Step& step : steps)
    {
        step.change();
        // Has to be drawn before drawnAfterRebuild, which marks all layers dirty: drawn after it,
        // this list would itself come from a rebuild and the comparison would prove nothing.
        const std::vector<std::string> kept = DrawnNamesIn(step.view);
        EXPECT_FALSE(kept.empty()) << step.what;
        EXPECT_NE(kept, previous) << step.what << ": every step changes what is seen";
        EXPECT_EQ(kept, drawnAfterRebuild(step.view)) << step.what;
        previous = kept;
    }
}

TEST_F(BattleMapTest, ASpriteThatStartsAnAnimationAfterTheFramesStepListWasMadeIsStepped)
{
    Write("units/flag_spectre.xml", "<spectre id=\"flag\" width=\"1\" height=\"1\"><state id=\"default\" "
                                    "name=\"flag\"><anim anim=\"wave\" src=\"units/flag/wave\"/></state></spectre>");
    // The animation decodes its sheet itself: any real picture wider than three 8 x 8 frames.
    Write("units/flag/sheet.png", ReadWholeFile(RepositoryPath("assets/units/shadow.png")).value_or(""));
    Write("units/flag/wave.xml", "<animation name=\"wave\"><img name=\"sheet.png\"/><framelist>"
                                 "<frame x=\"0\" y=\"0\" w=\"8\" h=\"8\"/><frame x=\"8\" y=\"0\" w=\"8\" "
                                 "h=\"8\"/><frame x=\"16\" y=\"0\" w=\"8\" h=\"8\"/></framelist><timeline "
                                 "name=\"main\" frametime=\"100\"><keyframe frame=\"1\"/><keyframe frame=\"2\"/>"
                                 "<keyframe frame=\"3\"/></timeline></animation>");
    // The files have to be written before this lookup, which finds units/flag_spectre.xml under
    // the name without its ending.
    CSpectre* definition = spectres->Get("units/flag");
    ASSERT_NE(definition, nullptr);
    const TTileSpriteHandle flag =
        CreateTileSprite(map.get(), nullptr, definition, CTileSprite::kKindMapTile, 1, 0, {3, 3}, true);
    // The step's list is made while the flag holds no animation.
    map->Update();
    // The flag reads this clock, so its time moves only when the test resets it and the result
    // does not depend on how fast the test runs.
    const std::shared_ptr<KW50::TClock> clock = KW50::TClock::Create();
    clock->Start();
    clock->Reset(0);
    flag->SetClock(clock);
    ASSERT_TRUE(flag->PlayAnimation(KW50::str("wave")));
    // Started again at once, as units do nearly every frame: still one animation to step.
    ASSERT_TRUE(flag->PlayAnimation(KW50::str("wave")));
    // Update returns true while an animation is still running, which makes the false at the end of
    // the test meaningful.
    ASSERT_TRUE(flag->Update(0));
    // Never drawn, the flag's animation moves on only by the map's step.
    constexpr int32_t kStepMs = 50;
    // Three keyframes of 100 ms end at 300 ms; going on to 600 in steps of 50 leaves plenty of
    // room.
    constexpr int32_t kPastTheEndMs = 600;
    for (int32_t ms = kStepMs; ms <= kPastTheEndMs; ms += kStepMs)
    {
        clock->Reset(ms);
        map->Update();
    }
    EXPECT_FALSE(flag->Update(0)) << "the step ran the animation to its end";
}

// The step's list is mended where sprites came and went: an animated sprite that moves on, before or after
// others in the walk, is stepped at its new tile, and one taken off the map is no longer stepped.
TEST_F(BattleMapTest, AnAnimatedSpriteIsSteppedWhereverItMovesAfterTheFramesStepListWasMade)
{
    Write("units/flag_spectre.xml", "<spectre id=\"flag\" width=\"1\" height=\"1\"><state id=\"default\" "
                                    "name=\"flag\"><anim anim=\"wave\" src=\"units/flag/wave\"/></state></spectre>");
    Write("units/flag/sheet.png", ReadWholeFile(RepositoryPath("assets/units/shadow.png")).value_or(""));
    Write("units/flag/wave.xml", "<animation name=\"wave\"><img name=\"sheet.png\"/><framelist>"
                                 "<frame x=\"0\" y=\"0\" w=\"8\" h=\"8\"/><frame x=\"8\" y=\"0\" w=\"8\" "
                                 "h=\"8\"/></framelist><timeline name=\"main\" frametime=\"100\"><keyframe "
                                 "frame=\"1\"/><keyframe frame=\"2\"/></timeline></animation>");
    CSpectre* definition = spectres->Get("units/flag");
    ASSERT_NE(definition, nullptr);
    struct tCase
    {
        const char* what;
        KW50::TPoint to;
        bool takenOff;
    };
    // The flag starts at (3, 3). Its moves stay in that row, go to a row walked earlier, or go to
    // a row walked later, where (4, 4) already holds the other flag. For the last case the target
    // is not used.
    const tCase cases[] = {
        {"along its row", {5, 3}, false},
        {"to an earlier row", {1, 1}, false},
        {"to a later row, beside another", {4, 4}, false},
        {"taken off", {3, 3}, true},
    };
    const std::shared_ptr<KW50::TClock> clock = KW50::TClock::Create();
    clock->Start();
    for (const tCase& test : cases)
    {
        SCOPED_TRACE(test.what);
        // The cases share one clock, so it goes back to 0 before the animations of the next case
        // start.
        clock->Reset(0);
        const auto flagAt = [&](const KW50::TPoint& tile)
        {
            const TTileSpriteHandle flag =
                CreateTileSprite(map.get(), nullptr, definition, CTileSprite::kKindMapTile, 1, 0, tile, true);
            flag->SetClock(clock);
            // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to
            // return the handle.
            EXPECT_TRUE(flag->PlayAnimation(KW50::str("wave")));
            return flag;
        };
        const TTileSpriteHandle other = flagAt({4, 4});
        const TTileSpriteHandle flag = flagAt({3, 3});
        // Makes the step's list while the flag is still at (3, 3). Moving or removing the flag
        // before this call would skip the mending that is tested.
        map->Update();
        if (test.takenOff)
            map->RemoveSpriteFromCells(true, flag);
        else
            flag->MoveToTile(0, test.to);
        // Two keyframes of 100 ms end at 200 ms, so 300 is past the end for a sprite that is
        // stepped.
        for (const int32_t ms : {100, 200, 300})
        {
            clock->Reset(ms);
            map->Update();
        }
        EXPECT_FALSE(other->Update(0));
        // The flag taken off the map was not stepped, so its animation still runs and Update
        // returns true; the handle held here keeps the sprite usable.
        EXPECT_EQ(flag->Update(0), test.takenOff) << "only a flag on the map is stepped to its animation's end";
        // The cases share one map, so both flags are cleared away before the next one. A flag
        // already taken off is not removed twice.
        map->RemoveSpriteFromCells(true, other);
        if (!test.takenOff)
            map->RemoveSpriteFromCells(true, flag);
    }
}

TEST_F(BattleMapTest, ALayerMemberThatNoCellListsIsDrawnLastAndReportedOnce)
{
    CSpectre* single = Definition(1, 1);
    PlaceDrawn("listed", single, 1, 0, 1, 1);
    const TTileSpriteHandle stray = PlaceDrawn("stray", single, 1, 0, 2, 1);
    // Empties the cell of the stray at x 2, y 1 (the row is given before the column) without
    // telling the layer, which still counts the sprite as a member.
    map->GetCell(0, 1, 2).sprites.clear();
    for (int pass = 0; pass < 2; ++pass)
    {
        map->MarkLayerDirty(0, 1);
        // Listed properly, the stray would come first, as its x - y is 1 against 0. Coming last
        // shows that it was added after the walk over the cells.
        EXPECT_EQ(DrawnNames(), (Names{"listed", "stray"}));
    }
    const std::string log = LogText();
    const std::string line = "layer 1 of level 0 has a sprite that no cell lists";
    ASSERT_NE(log.find(line), std::string::npos);
    // Searching again from one character past the first match finds nothing, so two rebuilds wrote
    // the line once. The check above must come first, since the search needs a real first match to
    // start from.
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos);
}

} // namespace
} // namespace BattleMapDrawingTestFile
} // namespace Skarvelans
