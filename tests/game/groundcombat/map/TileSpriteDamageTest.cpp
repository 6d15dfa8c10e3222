/*
 * Checks how a tile sprite wears down under ApplyDamage and MarkDestroyed: hit points, state
 * names, picture, light, decals, overlays, sounds and debris. A test builds a definition, places a
 * sprite of it on the map, hits it or changes its overlay, and then reads the sprite, the map's
 * lists and what the window recorded. A sprite starts with the hit points of its default and
 * damaged states added up, so 100 and 50 give 150, and the damage figures follow from that.
 */
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/COverlaySprite.h"
#include "tests/game/groundcombat/map/BattleMapFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Skarvelans
{
namespace TileSpriteDamageTestFile
{
namespace
{

using KW50::str;

// A picture and a definition the overlays and decals take their pivots from.
constexpr char kBloodDefinition[] =
    "<spectre id=\"test.blood\" width=\"1\" height=\"1\">"
    "<state id=\"default\" pivotX=\"7\" pivotY=\"3\"><image src=\"tiles/t/blood.png\"/></state>"
    "</spectre>";

// Definitions with hit points are built in code through States and State, so the numbers a test
// relies on stand in the test itself.
class TileSpriteDamageTest : public BattleMapTest
{
protected:
    void SetUp() override
    {
        BattleMapTest::SetUp();
        Write("tiles/t/blood.png", "picture");
        Write("tiles/t/crack.png", "picture");
        Write("tiles/t/hole.png", "picture");
        // The file name gives the lookup name: SetOverlay("blood") finds this file although the id
        // inside it is test.blood.
        Write("tiles/blood_spectre.xml", kBloodDefinition);
        // None of these three files is written here, so a test that needs a setting puts it on
        // config itself. The tests never pass config to a sprite; it only has to exist while
        // sprites take damage.
        config = std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
    }
    void TearDown() override
    {
        config.reset();
        BattleMapTest::TearDown();
    }

    // A definition of one tile with the named states as given.
    CSpectre* States(const std::vector<std::pair<std::string, tSpectreState>>& states, int32_t w = 1, int32_t h = 1)
    {
        auto spectre = std::make_unique<CSpectre>(str("test"), str("test"), w, h);
        for (const auto& [name, state] : states)
            spectre->AddState(str(name.c_str()), state);
        // Own takes the definition over; the raw pointer it returns is what sprites are placed
        // with.
        return Own(std::move(spectre));
    }
    // The other fields keep their defaults, so a test switches on just what it is about, such as
    // isLamp.
    static tSpectreState State(int32_t hp)
    {
        tSpectreState state;
        state.hp = hp;
        return state;
    }
    // A sprite whose state the player sees, as damage in sight happens.
    TTileSpriteHandle InView(CSpectre* definition, int32_t layer, int32_t level = 0, int32_t x = 2, int32_t y = 2)
    {
        TTileSpriteHandle sprite = Place(definition, layer, level, x, y);
        sprite->SetStateInView(true);
        // Drops the calls made by placing and showing the sprite, so that later checks see only
        // those of the damage.
        window->calls.clear();
        return sprite;
    }

    std::unique_ptr<CConfig> config;
};

TEST_F(TileSpriteDamageTest, DamageCountsTheHitPointsDownThroughDamagedToDestroyed)
{
    struct Step
    {
        int32_t damage;
        int32_t hitPoints;
        const char* state;
        int32_t leftOver;
    };
    // From 150, 60 leaves 90, above the 50 of the damaged state, so the name stays empty, which
    // stands for default. 50 more leaves 40: damaged. The next 100 finds only 40 to take and
    // returns 60. Once destroyed, the sprite returns all 5.
    const Step steps[] = {
        {60, 90, "", 0}, {50, 40, "damaged", 0}, {100, 0, "destroyed", 60}, {5, 0, "destroyed", 5}};
    const TTileSpriteHandle sprite =
        InView(States({{"default", State(100)}, {"damaged", State(50)}, {"destroyed", State(0)}}), 1);
    for (const Step& step : steps)
    {
        EXPECT_EQ(sprite->ApplyDamage(step.damage), step.leftOver) << step.damage;
        EXPECT_EQ(sprite->hitPoints, step.hitPoints) << step.damage;
        EXPECT_EQ(sprite->GetStateName(0), str(step.state)) << step.damage;
    }
    EXPECT_EQ(sprite->destroyed, 1);
}

TEST_F(TileSpriteDamageTest, WithoutADamagedStateTheSpriteIsNamedDamagedKeepsItsPictureAndTakesNoMore)
{
    const TTileSpriteHandle sprite = InView(States({{"default", State(100)}}), 1);
    const auto picture = std::make_shared<RecordingTileTexture>("whole", &drawn);
    sprite->SetImage(picture);
    // A default state alone gives 100 hit points, which this hit uses up exactly. The name moves
    // on to damaged though the definition has no such state, and the later hit of 30 comes back
    // whole.
    EXPECT_EQ(sprite->ApplyDamage(100), 0);
    EXPECT_EQ(sprite->stateNames[0], str("damaged"));
    EXPECT_EQ(sprite->destroyed, 0);
    EXPECT_EQ(sprite->GetImage(), picture);
    EXPECT_EQ(sprite->ApplyDamage(30), 30);
    EXPECT_EQ(sprite->hitPoints, 0);
}

TEST_F(TileSpriteDamageTest, AFallenStructuralWallIsListedOnce)
{
    tSpectreState standing = State(100);
    standing.isCollapsibleTile = true;
    tSpectreState cracked = State(50);
    cracked.isCollapsibleTile = true;
    const TTileSpriteHandle wall =
        InView(States({{"default", standing}, {"damaged", cracked}, {"destroyed", State(0)}}), 1);
    // 110 of 150 leaves 40: cracked but standing, so nothing is listed. The next 100 brings the
    // wall down, and the third hit must not list it again.
    wall->ApplyDamage(110);
    EXPECT_TRUE(map->destroyedWalls.empty());
    wall->ApplyDamage(100);
    wall->ApplyDamage(100);
    EXPECT_EQ(map->destroyedWalls, (std::vector<CTileSprite*>{wall.get()}));
}

TEST_F(TileSpriteDamageTest, ALampLosesItsLightWithoutASightUpdateWhileOtherSightChangesAreQueued)
{
    tSpectreState lamp = State(100);
    lamp.isLamp = true;
    lamp.lightRadius = 6.0f;
    // Gives no light and has its own visibility score, so the change touches both light and sight.
    tSpectreState broken = State(50);
    broken.visibilityScore = 0.5f;
    const TTileSpriteHandle lit = InView(States({{"default", lamp}, {"damaged", broken}}), 1);
    WatchTileUpdates();
    ASSERT_NE(window->LightOf(lit.get()), nullptr);
    // Leaves exactly 50, which already counts as damaged: the state changes on reaching the
    // damaged state's hit points, not only below them.
    lit->ApplyDamage(100);
    EXPECT_EQ(window->LightOf(lit.get()), nullptr);
    EXPECT_TRUE(window->changedTiles.empty());
    EXPECT_TRUE(window->TileUpdated(0, {2, 2}));

    // The same broken state on a sprite that was no lamp: this time the tile is queued in
    // changedTiles.
    const TTileSpriteHandle plain = InView(States({{"default", State(100)}, {"damaged", broken}}), 1, 0, 5, 5);
    WatchTileUpdates();
    plain->ApplyDamage(100);
    ASSERT_EQ(window->changedTiles.size(), 1u);
    EXPECT_EQ(KW50::TPoint(window->changedTiles[0].x, window->changedTiles[0].y), KW50::TPoint(5, 5));
    EXPECT_TRUE(window->TileUpdated(0, {5, 5}));
    EXPECT_FALSE(window->TileUpdated(0, {2, 2}));
}

TEST_F(TileSpriteDamageTest, AGroundDecalIsLaidOnlyOnFloorsOfTheLowestLevel)
{
    // Given without .png, unlike the overlayImage of a state.
    config->damagedGroundTileOverlays = {str("tiles/t/crack")};
    map->AddLevel();
    CSpectre* floor = States({{"default", State(100)}, {"damaged", State(50)}, {"destroyed", State(0)}});
    // All three share one definition, so only layer and level decide. maxBaseLayer still counts as
    // floor; one layer above it does not.
    const TTileSpriteHandle ground = InView(floor, map->maxBaseLayer, 0);
    const TTileSpriteHandle upper = InView(floor, map->maxBaseLayer, 1);
    const TTileSpriteHandle wall = InView(floor, map->maxBaseLayer + 1, 0, 4, 4);
    for (const TTileSpriteHandle& sprite : {ground, upper, wall})
        sprite->ApplyDamage(100);
    ASSERT_NE(ground->decal, nullptr);
    EXPECT_EQ(ground->decal->GetDepth(), CTileSprite::kDamagedDecalLayer);
    EXPECT_EQ(ground->GetChildren().size(), 1u);
    EXPECT_EQ(upper->decal, nullptr);
    EXPECT_EQ(wall->decal, nullptr);
}

TEST_F(TileSpriteDamageTest, TheStateDecalStaysThroughDamagedAndIsReplacedWhenDestroyed)
{
    tSpectreState cracked = State(50);
    cracked.overlayImage = str("tiles/t/crack.png");
    tSpectreState holed = State(0);
    holed.overlayImage = str("tiles/t/hole.png");
    const TTileSpriteHandle sprite =
        InView(States({{"default", State(100)}, {"damaged", cracked}, {"destroyed", holed}}), 1);
    sprite->SetBrightness(0.6f);
    sprite->ApplyDamage(100);
    // Holding the first decal keeps its address from being reused, so the comparison after the
    // next hit proves that it is the same object.
    const std::shared_ptr<COverlaySprite> first = sprite->decal;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetDepth(), CTileSprite::kDamagedDecalLayer);
    EXPECT_FLOAT_EQ(first->lightLevel, 0.6f);
    // Leaves 40 of the 50, still damaged, so no new decal is made.
    sprite->ApplyDamage(10);
    EXPECT_EQ(sprite->decal, first);
    sprite->ApplyDamage(100);
    ASSERT_NE(sprite->decal, nullptr);
    EXPECT_EQ(sprite->decal->GetDepth(), CTileSprite::kDestroyedDecalLayer);
    // A single child shows that the cracked decal was taken off when the holed one was laid.
    EXPECT_EQ(sprite->GetChildren().size(), 1u);
}

TEST_F(TileSpriteDamageTest, AnOverlayOutOfViewIsRecordedAndMadeWhenTheSpriteComesIntoView)
{
    // Not placed through InView, so the overlay is only noted in overlayName and pendingOverlayOp
    // for now.
    const TTileSpriteHandle sprite = Place(Definition(1, 1), 1, 0, 3, 3);
    sprite->SetOverlay(str("blood"));
    EXPECT_EQ(sprite->overlay, nullptr);
    EXPECT_EQ(sprite->overlayName, str("blood"));
    EXPECT_EQ(sprite->pendingOverlayOp, CTileSprite::kOverlayMake);

    // Coming into view carries out the noted operation and clears it. The origin of 7 is the
    // pivotX in kBloodDefinition.
    sprite->SetStateInView(true);
    ASSERT_NE(sprite->overlay, nullptr);
    EXPECT_EQ(sprite->overlay->GetDepth(), CTileSprite::kOverlayLayer);
    EXPECT_FLOAT_EQ(sprite->overlay->spec.origin.x, 7.0f);
    EXPECT_EQ(sprite->pendingOverlayOp, CTileSprite::kOverlayNone);
    EXPECT_EQ(sprite->GetChildren().front(), sprite->overlay);

    sprite->SetStateInView(false);
    sprite->RemoveOverlay();
    EXPECT_EQ(sprite->pendingOverlayOp, CTileSprite::kOverlayRemove);
    sprite->SetStateInView(true);
    EXPECT_EQ(sprite->overlay, nullptr);
    EXPECT_TRUE(sprite->overlayName.IsEmpty());
    EXPECT_TRUE(sprite->GetChildren().empty());
}

TEST_F(TileSpriteDamageTest, EveryHitOnABasePowerUnitAsksAboutTheBarrier)
{
    tSpectreState unit = State(100);
    unit.isBasePowerUnit = true;
    // A power unit whose damaged state has no hit points stays "damaged" at 0: the barrier is asked
    // then too, as for every hit.
    tSpectreState spent = State(0);
    spent.isBasePowerUnit = true;
    // The barrier itself is never hit, so its fall can only come from the power unit.
    tSpectreState standing = State(100);
    standing.finalMissionBarrier = true;
    window->battleMap.reset(map.get());
    const TTileSpriteHandle power = InView(States({{"default", unit}, {"damaged", spent}}), 1);
    const TTileSpriteHandle barrier =
        InView(States({{"default", standing}, {"destroyed", State(0)}}), 1, 0, 8, 8);
    // Runs after the sprites are placed, and finds the one power unit among them.
    ASSERT_EQ(window->ScanBasePowerUnits(), 1);
    power->ApplyDamage(10);
    EXPECT_EQ(barrier->stateNames[0], str(""));

    // Worn down behind the damage code's back: a hit on anything else does not ask.
    power->hitPoints = 0;
    const TTileSpriteHandle crate = InView(States({{"default", State(100)}, {"damaged", State(50)}}), 1, 0, 6, 6);
    crate->ApplyDamage(40);
    crate->ApplyDamage(200);
    EXPECT_EQ(crate->stateNames[0], str("destroyed"));
    EXPECT_EQ(barrier->stateNames[0], str(""));

    // Puts back the 90 that the first hit left, so that this time the last points go through
    // ApplyDamage. With no destroyed state the unit ends as damaged, and that is enough to bring
    // the barrier down.
    power->hitPoints = 90;
    power->ApplyDamage(90);
    EXPECT_EQ(power->stateNames[0], str("damaged"));
    EXPECT_EQ(barrier->stateNames[0], str("destroyed"));
}

TEST_F(TileSpriteDamageTest, ADestroyedPropQueuesItsSoundsFallsToTheFloorLayerAndLeavesDebrisOnEveryTile)
{
    Write("tiles/debris_spectre.xml", "<spectre id=\"debris\" width=\"1\" height=\"1\"><state id=\"default\">"
                                      "<image src=\"tiles/t/blood.png\"/></state></spectre>");
    config->propDestructionAnim = str("debris");
    tSpectreState whole = State(100);
    // A state carries the sound for leaving it: crate on going from default to damaged,
    // crate-break on going from damaged to destroyed.
    whole.destructionSound = str("crate");
    tSpectreState damaged = State(50);
    damaged.destructionSound = str("crate-break");
    // Two tiles wide and placed at x 4, the prop also covers x 3: it reaches left from its own
    // tile.
    const TTileSpriteHandle prop =
        InView(States({{"default", whole}, {"damaged", damaged}, {"destroyed", State(0)}}, 2, 1),
               map->maxBaseLayer + 3, 0, 4, 4);
    prop->ApplyDamage(100);
    prop->ApplyDamage(200);
    EXPECT_EQ(window->QueuedSounds(),
              (std::vector<std::string>{"QueueSound(2, crate, 1)", "QueueSound(2, crate-break, 2)"}));
    // The new layer and the debris wait in one entry until UpdatePendingSprites carries them out.
    ASSERT_EQ(map->pendingRefresh.size(), 1u);
    EXPECT_EQ(map->pendingRefresh[0].relayer, 1);
    EXPECT_EQ(map->pendingRefresh[0].spawnEffect, 1);

    map->UpdatePendingSprites();
    EXPECT_EQ(prop->GetDepth(), map->maxBaseLayer + 1);
    for (const int32_t x : {3, 4})
    {
        // GetCell takes level, row and column, so y comes before x.
        const std::vector<TTileSpriteHandle>& sprites = map->GetCell(0, 4, x).sprites;
        const auto effect = std::find_if(sprites.begin(), sprites.end(), [](const TTileSpriteHandle& s)
                                         { return s->kind == CTileSprite::kKindEffect; });
        ASSERT_NE(effect, sprites.end()) << x;
        EXPECT_EQ((*effect)->tile.x, x);
        EXPECT_EQ((*effect)->removeWhenAnimationEnds, 1);
    }
}

TEST_F(TileSpriteDamageTest, ASilentDestructionKeepsThePictureAndPutsOutTheLamp)
{
    tSpectreState lamp = State(100);
    lamp.isLamp = true;
    lamp.destructionSound = str("glass");
    const TTileSpriteHandle sprite = InView(States({{"default", lamp}, {"damaged", State(50)}}), 1);
    const auto picture = std::make_shared<RecordingTileTexture>("lamp", &drawn);
    sprite->SetImage(picture);
    // Goes from 150 hit points straight to destroyed, a state this definition lacks. The sound of
    // the default state is still queued, though window->calls stays empty.
    sprite->MarkDestroyed();
    EXPECT_EQ(sprite->hitPoints, 0);
    EXPECT_EQ(sprite->destroyed, 1);
    EXPECT_EQ(sprite->stateNames[0], str("destroyed"));
    EXPECT_EQ(sprite->GetImage(), picture);
    EXPECT_TRUE(window->calls.empty());
    EXPECT_EQ(window->QueuedSounds(), (std::vector<std::string>{"QueueSound(2, glass, 1)"}));
    EXPECT_EQ(window->LightOf(sprite.get()), nullptr);
}

} // namespace
} // namespace TileSpriteDamageTestFile
} // namespace Skarvelans
