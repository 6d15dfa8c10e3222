/*
 * Checks a tile sprite's hit points, states, visibility, brightness, position, pictures and
 * animations, and how it is written to and read from a save record. Sprites come from definitions
 * built in code, from the floor and lamp files that SetUp writes, or have no definition. The tests
 * change a sprite through its methods and then look at the sprite, at the map cell that lists it
 * and at the window, which holds the lights and notes tile updates. For saving, Record turns a
 * sprite into bytes, and CTileSprite::LoadRecord makes a new sprite on the map from them.
 */
#include "game/campaign/SaveFile.h"
#include "game/geoscape/GetModTexture.h"
#include "game/groundcombat/controller/SaveStrings.h"
#include "tests/game/groundcombat/map/BattleMapFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace Skarvelans
{
namespace TileSpriteTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;
using KW50::TRect;
using KW50::TVec2;

// A definition file of the world: a floor of three states and a lamp.
constexpr char kFloorDefinition[] =
    "<spectre id=\"test.floor\" width=\"1\" height=\"1\">"
    "<state id=\"default\" hp=\"40\" pivotX=\"20\" pivotY=\"10\"><image src=\"tiles/t/floor.png\"/></state>"
    "<state id=\"damaged\" hp=\"15\"><image src=\"tiles/t/cracked.png\"/></state>"
    "</spectre>";
// Borrows the floor's picture. The lightRadius of 4 is the radius the light checks expect from the
// window.
constexpr char kLampDefinition[] =
    "<spectre id=\"test.lamp\" width=\"1\" height=\"1\">"
    "<state id=\"default\" isLamp=\"1\" lightRadius=\"4\"><image src=\"tiles/t/floor.png\"/></state>"
    "</spectre>";

// Only floor.png is written. The cracked.png named by the floor's damaged state is left out, and
// the test of the missing picture depends on that. Definitions are looked up by file name, so
// "floor" finds floor_spectre.xml although its id is test.floor.
class TileSpriteTest : public BattleMapTest
{
protected:
    void SetUp() override
    {
        BattleMapTest::SetUp();
        Write("tiles/t/floor.png", "picture");
        Write("tiles/floor_spectre.xml", kFloorDefinition);
        Write("tiles/lamp_spectre.xml", kLampDefinition);
    }

    // Gives the bytes that Save writes, for comparing two sprites or for altering a record before
    // it is loaded.
    std::vector<uint8_t> Record(const CTileSprite& sprite)
    {
        SaveFile file;
        file.OpenMemoryForWriting();
        sprite.Save(file);
        return file.GetMemoryBytes();
    }
};

TEST_F(TileSpriteTest, HitPointsAreThoseOfTheDefaultAndDamagedStates)
{
    const TTileSpriteHandle both =
        Place(Definition(1, 1, 0, 0.5f, {{"default", 100}, {"damaged", 50}}), 1, 0, 1, 1);
    // Both numbers are the sum of the two states: 100 + 50.
    EXPECT_EQ(both->hitPoints, 150);
    EXPECT_EQ(both->maxHitPoints, 150);
    const TTileSpriteHandle whole = Place(Definition(1, 1, 0, 0.5f, {{"default", 100}}), 1, 0, 2, 1);
    EXPECT_EQ(whole->hitPoints, 100);
    EXPECT_EQ(whole->maxHitPoints, 100);
    // Without a definition there is nothing to take hit points from, yet the sprite is still
    // listed in its cell.
    const TTileSpriteHandle bare = CreateBareTileSprite(map.get(), 3, 1, 0, {3, 1}, true, nullptr);
    EXPECT_EQ(bare->hitPoints, 0);
    EXPECT_EQ(map->GetCell(0, 1, 3).sprites, (std::vector<TTileSpriteHandle>{bare}));
}

TEST_F(TileSpriteTest, ThePlayerSeesTheActualStateOnlyWhileItIsInView)
{
    const TTileSpriteHandle sprite =
        Place(Definition(1, 1, 0, 0.5f, {{"default", 10}, {"damaged", 5}, {"destroyed", 0}}), 3, 0, 1, 1);
    // Name 0 is the actual state and name 1 the one the player last saw. In view, a change reaches
    // both.
    sprite->SetStateInView(true);
    ASSERT_TRUE(sprite->SetState(str("damaged")));
    EXPECT_EQ(sprite->GetStateName(1), str("damaged"));

    sprite->SetStateInView(false);
    WatchTileUpdates();
    // Out of view only name 0 moves on, so the player's name stays damaged until the sprite is
    // seen again. A state the definition does not have is refused and changes nothing.
    ASSERT_TRUE(sprite->SetState(str("destroyed")));
    EXPECT_FALSE(sprite->SetState(str("molten")));
    EXPECT_EQ(sprite->GetStateName(0), str("destroyed"));
    EXPECT_EQ(sprite->GetStateName(1), str("damaged"));

    sprite->SetStateInView(true);
    EXPECT_EQ(sprite->GetStateName(1), str("destroyed"));
    // A destroyed object that comes into view drops to the first layer above the floors.
    EXPECT_EQ(sprite->GetDepth(), map->maxBaseLayer + 1);
    // Changing the layer must leave the sprite in its cell exactly once.
    EXPECT_EQ(map->GetCell(0, 1, 1).sprites, (std::vector<TTileSpriteHandle>{sprite}));
    EXPECT_TRUE(window->TileUpdated(0, {1, 1}));
}

TEST_F(TileSpriteTest, AnUnseenFloorTurnsTransparentWhileAnUnseenWallIsHidden)
{
    CSpectre* single = Definition(1, 1);
    const TTileSpriteHandle floor = Place(single, map->maxBaseLayer, 0, 1, 1);
    const TTileSpriteHandle wall = Place(single, map->maxBaseLayer + 1, 0, 1, 1);
    // Set before hiding, to show that the floor remembers it: hidden, its light drops to 0, and
    // seen again it returns to 0.7. The wall is switched off instead and keeps its light of 1.
    floor->SetBrightness(0.7f);
    for (const TTileSpriteHandle& sprite : {floor, wall})
        sprite->SetVisible(false);
    EXPECT_TRUE(floor->IsVisible());
    EXPECT_FLOAT_EQ(floor->lightLevel, 0.0f);
    EXPECT_FALSE(wall->IsVisible());
    EXPECT_FLOAT_EQ(wall->lightLevel, 1.0f);

    for (const TTileSpriteHandle& sprite : {floor, wall})
        sprite->SetVisible(true);
    EXPECT_FLOAT_EQ(floor->lightLevel, 0.7f);
    EXPECT_TRUE(wall->IsVisible());
    // A wall in a hidden cell stays hidden when seen.
    wall->SetVisible(false);
    map->GetCell(0, 1, 1).shown = 0;
    wall->SetVisible(true);
    EXPECT_FALSE(wall->IsVisible());
}

TEST_F(TileSpriteTest, BrightnessStaysBetweenTheFogMinimumWhileSeenAndFullLight)
{
    // The target is the requested brightness after clamping; the light is what the sprite is drawn
    // with. They differ only for an unseen floor.
    struct Case
    {
        bool floorLayer;
        bool seen;
        float requested;
        float target;
        float light;
    };
    // While seen, 0.1 is raised to 0.2, and 1.5 is cut to 1. Unseen, the lower limit does not
    // apply and 0.1 stays; an unseen floor keeps that as its target but has a light of 0.
    const Case cases[] = {
        {false, true, 0.1f, 0.2f, 0.2f}, {false, true, 1.5f, 1.0f, 1.0f}, {false, false, 0.1f, 0.1f, 0.1f},
        {true, true, 0.1f, 0.2f, 0.2f},  {true, false, 0.1f, 0.1f, 0.0f},
    };
    CSpectre* single = Definition(1, 1);
    for (const Case& c : cases)
    {
        const TTileSpriteHandle sprite = Place(single, c.floorLayer ? 0 : 1, 0, 2, 2);
        sprite->SetVisible(c.seen);
        sprite->SetBrightness(c.requested);
        EXPECT_FLOAT_EQ(sprite->targetLightLevel, c.target) << c.floorLayer << c.seen << c.requested;
        EXPECT_FLOAT_EQ(sprite->lightLevel, c.light) << c.floorLayer << c.seen << c.requested;
    }
}

TEST_F(TileSpriteTest, AScreenPositionMovesTheSpriteToTheNearestTile)
{
    const TTileSpriteHandle sprite = Place(Definition(1, 1), 1, 0, 3, 2);
    map->AddLevel();
    for (int32_t level : {0, 1})
    {
        // Brings the sprite back to (3, 2), since the first round leaves it on (4, 2), and on the
        // second round lifts it to level 1, which AddLevel made.
        sprite->MoveToTile(level, {3, 2});
        const TVec2 here = map->TileToScreen(level, 3, 2);
        sprite->SetScreenPosition(here);
        EXPECT_EQ(sprite->tile.x, 3);
        EXPECT_EQ(sprite->tile.y, 2);
        const TVec2 next = map->TileToScreen(level, 4, 2);
        // The point halfway between the two tiles goes to the further one, x 4. The screen
        // position stays at that midpoint instead of snapping to the tile.
        sprite->SetScreenPosition(TVec2((here.x + next.x) / 2.0f, (here.y + next.y) / 2.0f));
        EXPECT_EQ(sprite->tile.x, 4) << level;
        EXPECT_EQ(sprite->tile.y, 2) << level;
        EXPECT_FLOAT_EQ(sprite->screenPos.x, (here.x + next.x) / 2.0f);
        // The sprite must have left its old cell and be listed in the new one.
        EXPECT_EQ(map->GetCell(level, 2, 4).sprites.size(), 1u);
        EXPECT_TRUE(map->GetCell(level, 2, 3).sprites.empty());
    }
}

TEST_F(TileSpriteTest, ADamagedGroundFloorWithoutItsPictureShowsTheWholeFloor)
{
    CSpectre* floorDefinition = spectres->Get("floor");
    ASSERT_NE(floorDefinition, nullptr);
    TRect rect;
    const std::shared_ptr<KW50::TTexture> whole = FindTilesetImage("tiles/t/floor.png", rect);
    ASSERT_NE(whole, nullptr);

    map->AddLevel();
    // The two floors differ only in level, 0 and 1, so the different outcome below comes from the
    // level alone.
    const TTileSpriteHandle ground =
        CreateTileSprite(map.get(), nullptr, floorDefinition, 0, 0, 0, {1, 1}, true);
    const TTileSpriteHandle upper =
        CreateTileSprite(map.get(), nullptr, floorDefinition, 0, 0, 1, {1, 1}, true);
    EXPECT_EQ(ground->GetImage(), whole);
    EXPECT_EQ(ground->sourceRect.right, 40);
    for (const TTileSpriteHandle& sprite : {ground, upper})
    {
        // Comes first, because a state change out of view does not reach what the player sees.
        sprite->SetStateInView(true);
        ASSERT_TRUE(sprite->SetState(str("damaged")));
    }
    // With no cracked picture to load, the lowest level keeps showing the whole floor, while the
    // upper level is left with no picture.
    EXPECT_EQ(ground->GetImage(), whole);
    EXPECT_EQ(upper->GetImage(), nullptr);
}

TEST_F(TileSpriteTest, ASpriteIsCulledUnlessItReachesIntoTheView)
{
    const auto picture = std::make_shared<RecordingTileTexture>("p", &drawn);
    const TTileSpriteHandle sprite = CreateBareTileSprite(map.get(), 3, 1, 0, {2, 2}, true, picture);
    const TRect bounds = sprite->screenRect;
    ASSERT_EQ(bounds.right - bounds.left, 40);
    const KW50::TDrawSpec params(TVec2(0.0f, 0.0f), 1.0f, 1.0f, 0);
    // Right and bottom edges are exclusive: a view starting at bounds.right misses the sprite, and
    // one starting a pixel earlier catches it.
    EXPECT_FALSE(
        sprite->Draw(TRect(bounds.right, bounds.top, bounds.right + 100, bounds.bottom), params, -1));
    EXPECT_TRUE(
        sprite->Draw(TRect(bounds.right - 1, bounds.top, bounds.right + 100, bounds.bottom), params, -1));
    EXPECT_FALSE(
        sprite->Draw(TRect(bounds.left, bounds.bottom, bounds.right, bounds.bottom + 50), params, -1));
    EXPECT_TRUE(sprite->Draw(TRect(bounds.left - 5, bounds.top - 5, bounds.right + 5, bounds.bottom + 5),
                             params, -1));
    // Only the two calls that returned true drew anything.
    EXPECT_EQ(drawn.size(), 2u);
}

TEST_F(TileSpriteTest, AnOldRecordTakesItsOneStateForBothAndTheCellsVisibilityAsLive)
{
    // Marks the cell at x 3 but not the one at x 5, so the two rounds differ only in the cell the
    // record loads into.
    map->SetCellFlag2(0, 4, 3, true);
    for (const int32_t x : {3, 5})
    {
        // The fields must be written in the order LoadRecord reads them for version 47. This
        // record has a single state name, and its x and 4 are the column and row of the tile.
        SaveFile writer;
        writer.OpenMemoryForWriting();
        WriteFileString(str("floor"), writer);
        for (int32_t value : {0, 1, 0, x, 4})
            writer.WriteInt32(value);
        for (uint8_t flag : {1, 1, 1})
            writer.WriteByte(flag);
        writer.WriteFloat(0.5f);
        writer.WriteFloat(0.6f);
        WriteFileString(str("damaged"), writer);
        writer.WriteInt32(15);
        writer.WriteByte(0);
        writer.WriteByte(0);
        WriteFileString(str(), writer);
        writer.WriteByte(1);

        SaveFile reader;
        reader.OpenMemoryForReading(writer.GetMemoryBytes(), 47);
        const TTileSpriteHandle sprite = CTileSprite::LoadRecord(map.get(), reader);
        ASSERT_NE(sprite, nullptr);
        // Proves that the reader took in the whole record, no more and no less.
        EXPECT_EQ(reader.BytesLeft(), 0u);
        EXPECT_EQ(sprite->stateNames[0], str("damaged"));
        EXPECT_EQ(sprite->stateNames[1], str("damaged"));
        const uint8_t live = x == 3 ? 1 : 0;
        EXPECT_EQ(sprite->stateLive, (std::array<uint8_t, 2>{live, live})) << x;
        // The 15 comes from the record, while the maximum of 55 comes from the floor definition:
        // 40 + 15.
        EXPECT_EQ(sprite->hitPoints, 15);
        EXPECT_EQ(sprite->maxHitPoints, 55);
        EXPECT_EQ(sprite->insideOnly, 1);
        EXPECT_EQ(map->GetCell(0, 4, x).sprites, (std::vector<TTileSpriteHandle>{sprite}));
    }
}

TEST_F(TileSpriteTest, ChangingTheDefinitionMovesTheLampLightAlong)
{
    const TTileSpriteHandle sprite =
        CreateTileSprite(map.get(), nullptr, spectres->Get("floor"), 0, 1, 0, {4, 2}, true);
    window->calls.clear();
    // Setting the definition it already has succeeds without a call to the window; an unknown name
    // fails and changes nothing there either.
    EXPECT_TRUE(sprite->SetSpectre(str("floor")));
    EXPECT_FALSE(sprite->SetSpectre(str("nothing")));
    EXPECT_TRUE(window->calls.empty());
    WatchTileUpdates();
    EXPECT_EQ(window->LightOf(sprite.get()), nullptr);
    EXPECT_TRUE(sprite->SetSpectre(str("lamp")));
    const CCombatWindow::tLightSource* light = window->LightOf(sprite.get());
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->level, 0);
    EXPECT_EQ(light->tile, KW50::TPoint(4, 2));
    EXPECT_EQ(light->radius, 4.0f);
    EXPECT_TRUE(window->TileUpdated(0, {4, 2}));
    // Starts the watch again, so that the update checked below comes from taking the light away
    // and not from adding it.
    WatchTileUpdates();
    EXPECT_TRUE(sprite->SetSpectre(str("floor")));
    EXPECT_EQ(window->LightOf(sprite.get()), nullptr);
    EXPECT_TRUE(window->TileUpdated(0, {4, 2}));
}

TEST_F(TileSpriteTest, AnAnimationThatCannotBeLoadedClearsThePictureOnlyWhenPlayed)
{
    CSpectre* spinning = Definition(1, 1);
    tSpectreState state;
    // No file of that name is written, so loading this animation has to fail.
    state.anims.emplace(str("main"), str("tiles/t/spin"));
    spinning->AddState(str("default"), state);
    const TTileSpriteHandle sprite = Place(spinning, 1, 0, 2, 2);
    const auto picture = std::make_shared<RecordingTileTexture>("p", &drawn);
    sprite->SetImage(picture);

    // Neither call touches the picture: the state has no animation called other, and
    // PlayNamedAnimation gives up on main without clearing anything.
    EXPECT_FALSE(sprite->PlayAnimation(str("other")));
    EXPECT_FALSE(sprite->PlayNamedAnimation(str("main")));
    EXPECT_EQ(sprite->GetImage(), picture);
    EXPECT_FALSE(sprite->LoadAnimation(str("main")));
    EXPECT_FALSE(sprite->IsAnimationLoading(str("main")));
    EXPECT_FALSE(sprite->IsAnimationLoadFinished(str("main")));
    // Loading in the background, the failed load lets go of the battle mutex.
    window->loadingInBackground.store(true);
    // Fails as well, but the name is already set to main and the picture is gone. The lock count
    // must be back at 0, or another thread would wait for the mutex forever.
    EXPECT_FALSE(sprite->PlayAnimation(str("main")));
    EXPECT_EQ(window->battleMutex.GetLockCount(), 0);
    EXPECT_EQ(sprite->animationName, str("main"));
    EXPECT_EQ(sprite->GetImage(), nullptr);
}

TEST_F(TileSpriteTest, ARecordLoadsBackToTheSameBytes)
{
    const TTileSpriteHandle lamp =
        CreateTileSprite(map.get(), nullptr, spectres->Get("lamp"), 0, 1, 0, {6, 3}, true);
    const CCombatWindow::tLightSource* light = window->LightOf(lamp.get());
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->tile, KW50::TPoint(6, 3));
    EXPECT_EQ(light->radius, 4.0f);
    lamp->SetStateInView(true);
    lamp->SetBrightness(0.45f);
    // Set directly, so that the record carries an overlay operation that is still waiting.
    lamp->overlayName = str("blood");
    lamp->pendingOverlayOp = CTileSprite::kOverlayMake;
    const TTileSpriteHandle floor =
        CreateTileSprite(map.get(), nullptr, spectres->Get("floor"), 0, 0, 0, {2, 7}, true);
    floor->SetState(str("damaged"));
    floor->SetVisible(false);
    floor->insideOnly = 1;
    // Covers the record of a sprite that has no definition.
    const TTileSpriteHandle bare = CreateBareTileSprite(map.get(), 3, 4, 0, {9, 1}, true, nullptr);

    for (const TTileSpriteHandle& sprite : {lamp, floor, bare})
    {
        const std::vector<uint8_t> saved = Record(*sprite);
        SaveFile reader;
        reader.OpenMemoryForReading(saved, SAVE_FILE_VERSION);
        const TTileSpriteHandle loaded = CTileSprite::LoadRecord(map.get(), reader);
        ASSERT_NE(loaded, nullptr);
        // Saving the loaded sprite again compares every saved field at once, without naming them
        // one by one.
        EXPECT_EQ(Record(*loaded), saved);
        EXPECT_EQ(loaded->definition, sprite->definition);
        EXPECT_EQ(loaded->GetStateName(1), sprite->GetStateName(1));
        // Loading must give the lamp its light again and give none to the other two.
        EXPECT_EQ(sprite == lamp, window->LightOf(loaded.get()) != nullptr);
    }
}

TEST_F(TileSpriteTest, ARecordOfAMissingDefinitionLoadsWithoutOneAndAShortRecordLoadsNothing)
{
    // Created without a map; only its saved bytes are needed.
    const TTileSpriteHandle floor =
        CreateTileSprite(nullptr, nullptr, spectres->Get("floor"), 0, 0, 0, {2, 7}, true);
    std::vector<uint8_t> saved = Record(*floor);
    // The definition name "floor" becomes "gone.", which has no file, then "../et" which is refused.
    for (const char* name : {"gone.", "../et"})
    {
        // The name's letters start at byte 4. Both replacements are five letters long like
        // "floor", so nothing after them shifts.
        std::copy(name, name + 5, saved.begin() + 4);
        SaveFile reader;
        reader.OpenMemoryForReading(saved, SAVE_FILE_VERSION);
        const TTileSpriteHandle loaded = CTileSprite::LoadRecord(map.get(), reader);
        ASSERT_NE(loaded, nullptr) << name;
        EXPECT_EQ(loaded->definition, nullptr);
        // The cell keeps the sprite of the first round, so the newest one is looked for at the
        // back.
        EXPECT_EQ(map->GetCell(0, 7, 2).sprites.back(), loaded);
        EXPECT_NE(LogText().find(std::string("no tile-object definition \"") + name), std::string::npos);
    }
    // Three bytes off the end are enough to make the whole load fail: no sprite comes back, and
    // the log says why.
    saved.resize(saved.size() - 3);
    SaveFile reader;
    reader.OpenMemoryForReading(saved, SAVE_FILE_VERSION);
    EXPECT_EQ(CTileSprite::LoadRecord(map.get(), reader), nullptr);
    EXPECT_NE(LogText().find("the record is cut short"), std::string::npos);
}

} // namespace
} // namespace TileSpriteTestFile
} // namespace Skarvelans
