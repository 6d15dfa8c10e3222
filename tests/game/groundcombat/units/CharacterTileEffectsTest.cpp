/*
 * Checks how a character and the tiles around it affect each other: gas and fire, walls, grass,
 * interiors, unexplored ground and carried load. The fixture builds a small battle map with a
 * movement grid over it, and tests place map objects and clouds in its cells by hand before
 * calling the unit. Placed objects refer to the map and to definitions that the fixture keeps, so
 * they have to be released before either. The map's cells are addressed by level, row and column,
 * while the movement grid's cells take x before y.
 */
#include "game/campaign/GameConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/weapons/CFireSmoke.h"
#include "game/groundcombat/weapons/CGasTypeManager.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "game/model/Soldier.h"
#include "tests/game/groundcombat/units/UnitBaseFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Skarvelans
{
namespace CharacterTileEffectsTestFile
{
namespace
{

// A fire or a gas cloud placed in a cell by hand.
class TestCloud : public CFireSmoke
{
public:
    void SetSeen(bool) override {}
    void SetLight(float) override {}
    void MoveTo(const KW50::TPoint&, int32_t) override {}
};

// Characters on a 6 x 6 map of one level with its movement grid.
class CharacterTileEffectsTest : public UnitBaseTest
{
protected:
    static constexpr int32_t kSize = 6;

    void SetUp() override
    {
        UnitBaseTest::SetUp();
        // The map comes before the movement grid because the grid is given a pointer to it.
        window.battleMap = std::make_unique<CBattleMap>(kSize, kSize, &window);
        window.battleMap->AddLevel();
        window.battleMap->maxBaseLayer = 2;
        window.movementGrid = std::make_unique<CMovementGrid>(&window, window.battleMap.get());
        window.movementGrid->AddLevel(kSize, kSize);
        unit.combatWindow = &window;
        unit.hitPoints = unit.maxHitPoints = 100;
    }
    void TearDown() override
    {
        // The sprites were created with pointers to the map and to their definitions, so they are
        // let go first, then the map. The definitions go last, with the fixture.
        sprites.clear();
        window.battleMap.reset();
    }
    // A map object of one state on a tile, above the base layers.
    std::shared_ptr<CTileSprite> Place(const KW50::TPoint& at, const tSpectreState& state,
                                       const tSpectreState* damaged = nullptr)
    {
        auto definition = std::make_unique<CSpectre>("object", "object", 1, 1);
        definition->AddState("default", state);
        if (damaged)
            definition->AddState("damaged", *damaged);
        // The states are completed after the last one is added and before a sprite is made from
        // the definition.
        definition->CompleteStates();
        std::shared_ptr<CTileSprite> sprite = CreateTileSprite(window.battleMap.get(), nullptr, definition.get(),
                                                               CTileSprite::kKindMapTile, 5, 0, at, true);
        // The sprite's hit points are set from the state by hand, so a state with hp 0 gives an
        // object that starts at 0 without ever being broken.
        sprite->hitPoints = state.hp;
        // The sprite got a plain pointer to the definition. Moving the unique_ptr leaves the
        // object where it is, so that pointer stays valid as long as the fixture holds it.
        definitions.push_back(std::move(definition));
        sprites.push_back(sprite);
        return sprite;
    }
    // The cell stores a plain pointer and does not take over the object, so the caller keeps it
    // alive while the map is used. A failed ASSERT_TRUE leaves this helper only, not the test that
    // called it.
    void PutInCell(const KW50::TPoint& at, IGameObject* object)
    {
        std::vector<IGameObject*>* objects = nullptr;
        ASSERT_TRUE(window.battleMap->GetCellObjects(at, 0, objects));
        objects->push_back(object);
    }

    TestCharacter unit{ICombatObject::kSidePlayer, 2, 2};
    std::vector<std::unique_ptr<CSpectre>> definitions;
    std::vector<std::shared_ptr<CTileSprite>> sprites;
};

// Without armour the configured range applies and the night bonus is 0. Clearing hasVisualParams
// brings both back, although the suit still holds 12 and 3. The qualified calls reach ICharacter's
// own versions even if the test character overrides them.
TEST_F(CharacterTileEffectsTest, SightComesFromTheArmourOnlyWhenItGivesItsSightValues)
{
    config->defaultViewRange = 17;
    const ICharacter& character = unit;
    EXPECT_EQ(character.ICharacter::GetSightRange(), 17);
    EXPECT_EQ(character.ICharacter::GetNightSightBonus(), 0);
    unit.armour = std::make_unique<CArmour>("suit");
    unit.armour->range = 12;
    unit.armour->nightRangeBonus = 3;
    EXPECT_EQ(character.ICharacter::GetSightRange(), 12);
    EXPECT_EQ(character.ICharacter::GetNightSightBonus(), 3);
    unit.armour->hasVisualParams = false;
    EXPECT_EQ(character.ICharacter::GetSightRange(), 17);
    EXPECT_EQ(character.ICharacter::GetNightSightBonus(), 0);
}

TEST_F(CharacterTileEffectsTest, AThrowAtExactlyTheRangeIsWithinIt)
{
    // 0.5 x 10 + 10 + 2 = 17 tiles.
    config->baseThrowingRangeLimit = 10.0f;
    unit.stats.strength = 0.5f;
    tWeaponProps grenade;
    grenade.throwingRangeModifier = 2.0f;
    CWeapon item(&grenade);
    unit.hands[0] = &item;
    unit.tile = KW50::TPoint(0, 0);
    EXPECT_FALSE(unit.IsBeyondThrowRange({17, 0}, &item));
    EXPECT_TRUE(unit.IsBeyondThrowRange({18, 0}, &item));
    // The distance is a straight line: the root of 12 x 12 + 12 x 12 = 288 is just under 17, and
    // that of 13 x 13 + 12 x 12 = 313 is over it.
    EXPECT_FALSE(unit.IsBeyondThrowRange({12, 12}, &item)) << "16.97 tiles";
    EXPECT_TRUE(unit.IsBeyondThrowRange({13, 12}, &item)) << "17.69 tiles";
    // Without an item no modifier is added, so the limit falls to 0.5 x 10 + 10 = 15 tiles.
    EXPECT_FALSE(unit.IsBeyondThrowRange({15, 0}, nullptr));
    EXPECT_TRUE(unit.IsBeyondThrowRange({16, 0}, nullptr));
}

// The unit remembers the clouds that have hurt it in appliedAreaEffects, and a remembered one is
// passed over whether it is applied directly or found in the unit's cell. Fire is not held back
// that way.
TEST_F(CharacterTileEffectsTest, AGasCloudHurtsOncePerTurnAndFireOnEveryEntry)
{
    tGasType gas;
    gas.damage = 10;
    gas.stunDamage = 0;
    gas.damageType = kDamageChemical;
    TestCloud cloud;
    cloud.gasType = &gas;

    unit.ApplyAreaEffect(&cloud);
    EXPECT_EQ(unit.hitPoints, 90);
    unit.ApplyAreaEffect(&cloud);
    // A null effect is ignored.
    unit.ApplyAreaEffect(nullptr);
    EXPECT_EQ(unit.hitPoints, 90);
    // Entering the cloud's cell within the same turn does not hurt again either.
    PutInCell(unit.tile, &cloud);
    tTileEffects found;
    EXPECT_FALSE(unit.ScanTileEffects(found));
    unit.ApplyTileEffects(true);
    EXPECT_EQ(unit.hitPoints, 90);

    // The next turn it hurts again, once, and stops the walk.
    unit.appliedAreaEffects.clear();
    // A path with one step left and the moving state make the unit a walker, so the test can see
    // that the damage empties the path and replaces the state.
    unit.path.resize(1);
    unit.path[0].steps.push_back(tPathStep{3, 3, 4});
    unit.state = ICombatObject::kStateMoving;
    unit.ApplyTileEffects(true);
    EXPECT_EQ(unit.hitPoints, 80);
    EXPECT_TRUE(unit.path.empty());
    EXPECT_EQ(unit.state, ICharacter::kStateHitReaction);
    unit.ApplyTileEffects(true);
    EXPECT_EQ(unit.hitPoints, 80);

    // Fire hurts whenever the character enters.
    TestCloud fire;
    fire.kind = CFireSmoke::kKindFire;
    PutInCell(unit.tile, &fire);
    config->damageRandomChance = 0.0f;
    // The gas cloud is still in the cell, but it has already hurt this turn, so the loss comes
    // from the fire. The test compares before and after because it does not fix the amount.
    unit.ApplyTileEffects(false);
    const int32_t afterFirst = unit.hitPoints;
    EXPECT_LT(afterFirst, 80);
    unit.ApplyTileEffects(false);
    EXPECT_LT(unit.hitPoints, afterFirst);
}

// The two pieces that fade are tall: one with orientation 2 on the alien's tile and one with
// orientation 4 on the tile before it. A tall piece with orientation 3 and one that is not tall
// stay opaque on the same tile.
TEST_F(CharacterTileEffectsTest, AWallTurnsSeeThroughOnlyForAnAlienThePlayerSees)
{
    config->structuralWallAlpha = 0.25f;
    TestCharacter alien(ICombatObject::kSideAI, 2, 2);
    alien.combatWindow = &window;
    // The alien remains the recorded occupant to the end, so the last call, made for leaving, must
    // leave it out by itself or the walls would stay faded.
    window.movementGrid->GetLevel(0)->Cell(2, 2).occupant = &alien;
    tSpectreState wall;
    wall.orientation = 2;
    wall.wallType = tSpectreState::kWallTall;
    const std::shared_ptr<CTileSprite> front = Place({2, 2}, wall);
    wall.orientation = 4;
    const std::shared_ptr<CTileSprite> left = Place({1, 2}, wall);
    wall.orientation = 3;
    const std::shared_ptr<CTileSprite> otherSide = Place({2, 2}, wall);
    wall.orientation = 2;
    wall.wallType = tSpectreState::kWallPassableSoldiers;
    const std::shared_ptr<CTileSprite> low = Place({2, 2}, wall);

    alien.UpdateWallTransparency(alien.tile, true);
    EXPECT_FLOAT_EQ(front->spec.alpha, 1.0f) << "the player does not see the alien's tile";
    // This flag is the only thing changed between the two calls, so it alone decides whether the
    // walls may fade. Without that condition a faded wall would give away an alien the player
    // cannot see.
    window.battleMap->GetCell(0, 2, 2).flags[2] = 1;
    alien.UpdateWallTransparency(alien.tile, true);
    EXPECT_FLOAT_EQ(front->spec.alpha, 0.25f);
    EXPECT_FLOAT_EQ(left->spec.alpha, 0.25f);
    EXPECT_FLOAT_EQ(otherSide->spec.alpha, 1.0f);
    EXPECT_FLOAT_EQ(low->spec.alpha, 1.0f);
    // Leaving the tile, the alien does not count itself.
    alien.UpdateWallTransparency(alien.tile, false);
    EXPECT_FLOAT_EQ(front->spec.alpha, 1.0f);
    EXPECT_FLOAT_EQ(left->spec.alpha, 1.0f);
}

// Walking crushes grass underfoot but spares other objects, while CrushObjectsInRect also breaks
// what is not grass. Hovering turns the crushing underfoot off, and clearing it on the same armour
// turns it on again.
TEST_F(CharacterTileEffectsTest, AFlyingUnitLeavesGrassThatASoldierTramples)
{
    tSpectreState grass;
    grass.hp = 5;
    grass.isCrushableGrass = true;
    const std::shared_ptr<CTileSprite> under = Place({2, 2}, grass);
    grass.orientation = 2;
    const std::shared_ptr<CTileSprite> edgeOut = Place({2, 2}, grass);
    tSpectreState post;
    post.hp = 5;
    post.wallType = tSpectreState::kWallCrushing;
    const std::shared_ptr<CTileSprite> obstacle = Place({3, 2}, post);

    unit.Wear(false, false, true);
    unit.CrushObjectsUnderfoot();
    EXPECT_EQ(under->hitPoints, 5);
    unit.armour->hovering = false;
    unit.CrushObjectsUnderfoot();
    EXPECT_EQ(under->hitPoints, 0);
    EXPECT_EQ(edgeOut->hitPoints, 5) << "faces out of the footprint";
    EXPECT_EQ(obstacle->hitPoints, 5) << "not grass";
    // The numbers run from 4 down to 3, and the post at (3, 2) is still hit.
    unit.CrushObjectsInRect(KW50::TRect(4, 2, 3, 2));
    EXPECT_EQ(obstacle->hitPoints, 0);

    // A wrecked breakable object blocks stairs; one without hit points never counts.
    const tSpectreState damaged = post;
    EXPECT_TRUE(unit.HasWreckedObject({obstacle}));
    post.hp = 0;
    // The object has a damaged state but no hit points in its definition, so standing at 0 does
    // not make it a wreck. The grass beside it in the list still has its 5.
    const std::shared_ptr<CTileSprite> solid = Place({4, 4}, post, &damaged);
    EXPECT_FALSE(unit.HasWreckedObject({solid, edgeOut}));
}

// The count of viewers goes up when a soldier enters an area and down when it leaves, and must not
// change on a step between two cells of the same area. An alien inside neither counts nor
// remembers the area.
TEST_F(CharacterTileEffectsTest, ASoldierViewsTheInteriorItStandsInAndReleasesTheOneItLeft)
{
    window.battleMap->AddLevel();
    CInteriorArea house(window.battleMap.get(), 1);
    for (const KW50::TPoint cell : {KW50::TPoint(2, 2), KW50::TPoint(3, 2)})
    {
        // The area lists its cells and each cell points back to the area; both sides are filled in
        // by hand here.
        house.AddCell(1, cell);
        window.battleMap->GetCell(1, cell.y, cell.x).interior = &house;
    }
    unit.level = 1;
    unit.UpdateInteriorArea();
    EXPECT_EQ(unit.currentInterior, &house);
    EXPECT_EQ(house.viewers, 1);
    unit.tile = KW50::TPoint(3, 2);
    unit.UpdateInteriorArea();
    EXPECT_EQ(house.viewers, 1) << "the same area";
    TestCharacter alien(ICombatObject::kSideAI, 2, 2, 1);
    alien.combatWindow = &window;
    alien.UpdateInteriorArea();
    EXPECT_EQ(alien.currentInterior, nullptr);
    unit.tile = KW50::TPoint(4, 2);
    unit.UpdateInteriorArea();
    EXPECT_EQ(unit.currentInterior, nullptr);
    EXPECT_EQ(house.viewers, 0);
    // The house is a local that is gone before the map is, so the cells must not keep pointing at
    // it.
    for (const KW50::TPoint cell : {KW50::TPoint(2, 2), KW50::TPoint(3, 2)})
        window.battleMap->GetCell(1, cell.y, cell.x).interior = nullptr;
}

TEST_F(CharacterTileEffectsTest, AWalkIntoUnexploredGroundStopsAtItsEdgeAndRetestsAfterItsSteps)
{
    // A walk from (0, 1) along row 1 to (5, 1), stored destination first.
    tPath walk(1);
    for (int32_t x = 5; x >= 0; --x)
        walk[0].steps.push_back(tPathStep{static_cast<uint8_t>(x), 1, 4});
    // Marks the tiles of row 1 below upTo as explored and the rest as unexplored. The flag index
    // picks whose knowledge is set: 0 for the player, 3 for the aliens.
    const auto explore = [&](int32_t upTo, size_t flag)
    {
        for (int32_t x = 0; x < kSize; ++x)
            window.battleMap->GetCell(0, 1, x).flags[flag] = x < upTo ? 1 : 0;
    };
    struct tCase
    {
        int32_t mode;
        int32_t explored;
        int32_t stopX;
        int32_t steps;
    };
    // Six explored tiles in mode 2 at 60 percent: 6 x 60 / 100 = 3.
    window.wallsOnTheWayCount = 4;
    // Each row gives mode, explored tiles, expected stop and expected steps. In mode 2 the steps
    // are 60 percent of the explored tiles, rounded down: 5 gives 3, 3 gives 1 and 1 gives 0. Mode
    // 1 uses the fixed count of 4. A step count of -1 means none is set, as in mode 0 or when the
    // whole way is explored.
    const tCase cases[] = {{2, 6, 5, -1}, {2, 5, 4, 3}, {1, 5, 4, 4}, {0, 5, 4, -1}, {2, 3, 2, 1}, {2, 1, 0, 0}};
    for (const tCase& c : cases)
    {
        window.wallsOnTheWayMode = c.mode;
        explore(c.explored, 0);
        unit.UpdatePathStopPoint(walk);
        EXPECT_EQ(unit.pathStopLevel, 0);
        EXPECT_EQ(unit.pathStopTile, KW50::TPoint(c.stopX, 1)) << c.mode << " " << c.explored;
        EXPECT_EQ(unit.pathStopSteps, c.steps) << c.mode << " " << c.explored;
    }

    // A teleporter at the last explored tile leading into the unexplored one moves the stop point there.
    tMoveCell& pad = window.movementGrid->GetLevel(0)->Cell(2, 1);
    pad.linkLevel = 0;
    pad.linkX = 3;
    pad.linkY = 1;
    window.wallsOnTheWayMode = 2;
    explore(3, 0);
    unit.UpdatePathStopPoint(walk);
    EXPECT_EQ(unit.pathStopTile, KW50::TPoint(3, 1));
    // The step count is unchanged by the teleporter: three explored tiles still give 3 x 60 / 100
    // = 1.
    EXPECT_EQ(unit.pathStopSteps, 1);

    // An alien reads the aliens' explored flags; civilians know the whole map; a teleport has no stop.
    TestCharacter alien(ICombatObject::kSideAI, 0, 1);
    alien.combatWindow = &window;
    // The aliens have two tiles explored where the player has three, so a stop at (1, 1) shows
    // that their own flag was read.
    explore(2, 3);
    alien.UpdatePathStopPoint(walk);
    EXPECT_EQ(alien.pathStopTile, KW50::TPoint(1, 1));
    alien.pathIsTeleport = 1;
    alien.UpdatePathStopPoint(walk);
    EXPECT_EQ(alien.pathStopLevel, -1);
    unit.UpdatePathStopPoint(tPath());
    EXPECT_EQ(unit.pathStopLevel, -1);
}

// The step from (4, 4) to (5, 5) is blocked only when pieces of orientation 1 and 4 are both
// there. Either one alone leaves a way round, and so does the pair 3 and 4.
TEST_F(CharacterTileEffectsTest, TallWallPiecesInsideTheRectangleSeparateDiagonalTiles)
{
    unit.tile = KW50::TPoint(4, 4);
    tSpectreState wall;
    wall.wallType = tSpectreState::kWallTall;
    struct tCase
    {
        std::vector<int32_t> orientations;
        bool separated;
    };
    const tCase cases[] = {
        {{1, 4}, true}, {{1}, false}, {{4}, false}, {{3, 4}, false}, {{3}, false}, {{}, false},
    };
    for (const tCase& c : cases)
    {
        sprites.clear();
        // Each case gets a new map, or the walls of earlier cases would add up and block the later
        // ones. The sprites are let go first because they were made on the old map.
        window.battleMap = std::make_unique<CBattleMap>(kSize, kSize, &window);
        window.battleMap->AddLevel();
        window.battleMap->maxBaseLayer = 2;
        for (const int32_t orientation : c.orientations)
        {
            wall.orientation = orientation;
            Place({4, 4}, wall);
        }
        EXPECT_EQ(unit.IsDiagonalBlocked({5, 5}), c.separated) << c.orientations.size();
    }
    // A low wall never separates.
    sprites.clear();
    window.battleMap = std::make_unique<CBattleMap>(kSize, kSize, &window);
    window.battleMap->AddLevel();
    window.battleMap->maxBaseLayer = 2;
    wall.wallType = tSpectreState::kWallCrushing;
    for (const int32_t orientation : {1, 4})
    {
        wall.orientation = orientation;
        Place({4, 4}, wall);
    }
    EXPECT_FALSE(unit.IsDiagonalBlocked({5, 5}));
}

// A load counts as heavy once twice its weight reaches the strength figure. At 10 the double is
// 20, below 21, and nothing is earned; at 10.5 it is exactly 21 and each step earns a point. Three
// steps would earn 3, but the cap holds the counter at 2.
TEST_F(CharacterTileEffectsTest, StrengthGrowsUnderAHeavyLoadUpToTheBattlesCap)
{
    GameConfig& game = GetGameConfig();
    // The configuration is shared with other tests in the same process, so the original values are
    // kept here and put back at the end.
    const GameConfig::SoldierDevelopment kept = game.soldierDevelopment;
    game.soldierDevelopment.strengthCoeff = 50.0f;
    game.soldierDevelopment.strengthProgress.maxPointsInSingleBattle = 2;
    Soldier soldier;
    soldier.strength = 41;
    unit.soldier = &soldier;
    // floor(41 x 0.5 + 0.5) = 21 is more than twice a load of 10.
    unit.carriedLoad = 10.0f;
    unit.AddStrengthProgress();
    EXPECT_EQ(unit.experienceCounters[4], 0);
    unit.carriedLoad = 10.5f;
    for (int32_t step = 0; step < 3; ++step)
        unit.AddStrengthProgress();
    EXPECT_EQ(unit.experienceCounters[4], 2);
    // The soldier is a local and the unit outlives it, so the pointer is cleared before the test
    // returns.
    unit.soldier = nullptr;
    game.soldierDevelopment = kept;
}

} // namespace
} // namespace CharacterTileEffectsTestFile
} // namespace Skarvelans
