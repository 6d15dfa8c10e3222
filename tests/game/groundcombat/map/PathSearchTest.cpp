/*
 * Runs the movement grid's path search over small hand-built grids and compares the way found, its
 * costs and the refusals with figures worked out by hand. A test builds a grid, alters single
 * cells, describes a unit and then searches with Find. Steps lists the result from the far end
 * back to the start, which comes last at cost 0. A step's cost covers entering that cell but not
 * the turning before it, which GetPathCost adds.
 */
#include "game/groundcombat/weapons/CFireSmoke.h"
#include "game/model/Equipable.h"
#include "tests/game/groundcombat/map/MovementGridFixture.h"

#include <algorithm>
#include <functional>

namespace Skarvelans
{
namespace PathSearchTestFile
{
namespace
{

class TestFire : public CFireSmoke
{
public:
    TestFire() { kind = kKindFire; }
    void SetSeen(bool) override {}
    void SetLight(float) override {}
    void MoveTo(const KW50::TPoint&, int32_t) override {}
};

using PathSearchTest = MovementGridTest;
using tStep = MovementGridTest::tStep;

// Facing 3 looks along +x.
constexpr int32_t kFacingPlusX = 3;
constexpr int32_t kFacingMinusY = 5;

TEST_F(PathSearchTest, StraightAndDiagonalStepsCostTheirAPAndTheTurns)
{
    Build(8, 8);
    TestCharacter soldier(ICombatObject::kSidePlayer, 2, 2);
    soldier.facing = kFacingPlusX;
    ASSERT_TRUE(Find(soldier, 0, 5, 2));
    EXPECT_EQ(Steps(), (std::vector<tStep>{{0, 5, 2, 4}, {0, 4, 2, 4}, {0, 3, 2, 4}, {0, 2, 2, 0}}));
    tPath path;
    grid->GetPath(path, false);
    EXPECT_EQ(grid->GetPathCost(&soldier, path), 3 * kMoveAP);

    ASSERT_TRUE(Find(soldier, 0, 4, 4));
    // Two diagonal steps of 6 lead to (4, 4). The listed costs stay 6 although the soldier must
    // turn first; the turn shows up only in the sum below.
    EXPECT_EQ(Steps(), (std::vector<tStep>{{0, 4, 4, 6}, {0, 3, 3, 6}, {0, 2, 2, 0}}));
    grid->GetPath(path, false);
    EXPECT_EQ(grid->GetPathCost(&soldier, path), 2 * kMoveAPDiagonal + kTurnAP) << "one turn toward +x +y";
    // The stored path is priced again without a new search: kneeling alone adds one more kTurnAP.
    soldier.isKneeling = 1;
    EXPECT_EQ(grid->GetPathCost(&soldier, path), 2 * kMoveAPDiagonal + 2 * kTurnAP);
}

TEST_F(PathSearchTest, EqualWaysRoundAnObstacleGoBySmallerX)
{
    Build(9, 9);
    TestCharacter soldier(ICombatObject::kSidePlayer, 5, 5);
    // Looking straight at the target makes the turns to the left and to the right way alike, so
    // the tie rule alone decides.
    soldier.facing = kFacingMinusY;
    Cell(5, 4).hasFloor = 0;
    ASSERT_TRUE(Find(soldier, 0, 5, 3));
    const std::vector<tStep> steps = Steps();
    // With no floor at (5, 4) the way is two diagonals through (4, 4) or (6, 4); of these equal
    // costs the smaller x wins, so the middle step has x = 4.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[1].x, 4);
}

TEST_F(PathSearchTest, DoorsChargeOpeningAndAdmitOnlyTheirUnits)
{
    Build(5, 1);
    // A wall between (1, 0) and (2, 0) with a door in it.
    Cell(2, 0).sideValue[3] = 4;
    // Sets the state and the access of that one door in place; the grid is not rebuilt, so later
    // searches have to take up the new values.
    auto door = [&](int32_t value, uint8_t playerOnly) {
        Cell(2, 0).doorValue[3] = value;
        Cell(2, 0).playerOnlyDoor[3] = playerOnly;
    };
    TestCharacter soldier(ICombatObject::kSidePlayer, 1, 0);
    soldier.facing = kFacingPlusX;
    TestCharacter alien(ICombatObject::kSideAI, 1, 0);
    alien.facing = kFacingPlusX;
    TestVehicle tank(ICombatObject::kSidePlayer, 1, 0);
    tank.facing = kFacingPlusX;

    door(tMoveCell::kDoorClosed, 0);
    ASSERT_TRUE(Find(soldier, 0, 2, 0));
    EXPECT_EQ(Steps()[0].cost, kMoveAP + kDoorOpenAP);
    EXPECT_FALSE(Find(tank, 0, 2, 0)) << "vehicles do not open doors";
    door(tMoveCell::kDoorOpen, 0);
    ASSERT_TRUE(Find(tank, 0, 2, 0));
    EXPECT_EQ(Steps()[0].cost, kMoveAP);
    door(tMoveCell::kDoorClosed, 1);
    EXPECT_FALSE(Find(alien, 0, 2, 0)) << "a player-only door";
    EXPECT_TRUE(Find(soldier, 0, 2, 0));
}

TEST_F(PathSearchTest, CrushingTwoFencesCostsThreeStepsForAVehicleAndFiveForAHeavySoldier)
{
    Build(5, 1);
    // Side 1 of (1, 0) and side 3 of (2, 0) meet on the same border, so a single step crosses both
    // fences and carries the whole price.
    Cell(1, 0).sideValue[1] = 1;
    Cell(2, 0).sideValue[3] = 2;
    TestVehicle tank(ICombatObject::kSidePlayer, 1, 0);
    tank.facing = kFacingPlusX;
    ASSERT_TRUE(Find(tank, 0, 2, 0));
    EXPECT_EQ(Steps()[0].cost, 3 * kMoveAP);
    TestCharacter heavy(ICombatObject::kSidePlayer, 1, 0);
    heavy.facing = kFacingPlusX;
    heavy.Wear(true, false, false);
    ASSERT_TRUE(Find(heavy, 0, 2, 0));
    EXPECT_EQ(Steps()[0].cost, 5 * kMoveAP);
}

TEST_F(PathSearchTest, ASoldierVaultsUnlessAHandHoldsACombatItem)
{
    Build(5, 1);
    Cell(1, 0).sideValue[1] = 2;
    Cell(1, 0).vaultable[0] = 1;
    TestCharacter soldier(ICombatObject::kSidePlayer, 1, 0);
    soldier.facing = kFacingPlusX;
    ASSERT_TRUE(Find(soldier, 0, 2, 0));
    EXPECT_EQ(Steps()[0].cost, kMoveAP + kExtraVaultAP);
    TestItem body(Equipable::kCombatItem);
    soldier.hands[1] = &body;
    EXPECT_FALSE(Find(soldier, 0, 2, 0));
}

TEST_F(PathSearchTest, GrassIsPaidOncePerSpotAndNotByHoveringUnits)
{
    Build(6, 1);
    Cell(2, 0).crushableGrass[0] = 1;
    TestCharacter soldier(ICombatObject::kSidePlayer, 1, 0);
    soldier.facing = kFacingPlusX;
    ASSERT_TRUE(Find(soldier, 0, 3, 0));
    // Entering (2, 0) pays for the grass; the step on from it to (3, 0) costs a plain kMoveAP
    // again.
    EXPECT_EQ(Steps(), (std::vector<tStep>{{0, 3, 0, kMoveAP}, {0, 2, 0, kMoveAP + kCrushableGrassAP}, {0, 1, 0, 0}}));
    soldier.Wear(false, false, true);
    ASSERT_TRUE(Find(soldier, 0, 3, 0));
    EXPECT_EQ(Steps()[1].cost, kMoveAP);
}

TEST_F(PathSearchTest, FireIsGoneRoundEvenWhenTheWayThroughItIsLong)
{
    // Row 0 burns from x = 1 to 10; row 2 is a fire-free detour reached through the ends of row 1.
    Build(12, 3);
    // Each fire sits in its own allocation, so the plain pointer given to the map stays valid
    // while the vector grows.
    std::vector<std::unique_ptr<TestFire>> fires;
    for (int32_t x = 0; x < 12; ++x)
    {
        if (x > 0 && x < 11)
        {
            Cell(x, 1).hasFloor = 0;
            fires.push_back(std::make_unique<TestFire>());
            map->AddObjectToCell(fires.back().get(), {x, 0}, 0);
        }
    }
    TestCharacter soldier(ICombatObject::kSidePlayer, 0, 0);
    soldier.facing = kFacingPlusX;
    ASSERT_TRUE(Find(soldier, 0, 11, 0));
    const std::vector<tStep> steps = Steps();
    // The first and last entries are the target (11, 0) and the start (0, 0), which lie in row 0
    // themselves, so only the steps between them are tested.
    EXPECT_TRUE(std::none_of(steps.begin() + 1, steps.end() - 1, [](const tStep& s) { return s.y == 0; }))
        << "a way through ten fires must not look cheap";

    // With a single fire in an open field the way bends round it.
    Build(8, 8);
    TestFire fire;
    map->AddObjectToCell(&fire, {3, 2}, 0);
    TestCharacter walker(ICombatObject::kSidePlayer, 1, 2);
    walker.facing = kFacingPlusX;
    ASSERT_TRUE(Find(walker, 0, 5, 2));
    for (const tStep& step : Steps())
        EXPECT_FALSE(step.x == 3 && step.y == 2);
}

TEST_F(PathSearchTest, ASearchSeesGrassWallsAndFireAddedSinceTheLastSearch)
{
    // What a search learns of a cell is kept only until the next search: each change below must show.
    TestFire fire;
    const struct
    {
        const char* change;
        std::function<void()> apply;
    } cases[] = {
        {"grass", [&] { Cell(2, 1).crushableGrass[0] = 1; }},
        {"wall", [&] { grid->GetLevel(0)->SetSideValue(2, 1, tMoveCell::kWall, 0); }},
        {"fire", [&] { map->AddObjectToCell(&fire, {2, 1}, 0); }},
    };
    for (const auto& entry : cases)
    {
        Build(6, 3);
        TestCharacter soldier(ICombatObject::kSidePlayer, 1, 1);
        soldier.facing = kFacingPlusX;
        ASSERT_TRUE(Find(soldier, 0, 4, 1)) << entry.change;
        const std::vector<tStep> before = Steps();
        // Of (4, 1), (3, 1), (2, 1), (1, 1), entry 2 is the cell about to change: the first search
        // must have crossed it at the plain price, or the second would prove nothing.
        ASSERT_EQ(before[2], (tStep{0, 2, 1, kMoveAP})) << entry.change;
        entry.apply();
        ASSERT_TRUE(Find(soldier, 0, 4, 1)) << entry.change;
        // Grass may merely raise a cost while a wall or a fire moves the way, so the test asks
        // only for a difference.
        EXPECT_NE(Steps(), before) << entry.change;
    }
}

TEST_F(PathSearchTest, AJumpPackDescendsLevelByLevel)
{
    Build(5, 5, 3);
    Cell(2, 2, 2).hasFloor = 0;
    Cell(2, 2, 1).hasFloor = 0;
    TestCharacter trooper(ICombatObject::kSidePlayer, 1, 2, 2);
    trooper.facing = kFacingPlusX;
    EXPECT_FALSE(Find(trooper, 0, 2, 2)) << "without a jump pack";
    trooper.Wear(false, true, false);
    ASSERT_TRUE(Find(trooper, 0, 2, 2));
    EXPECT_EQ(Steps(), (std::vector<tStep>{{0, 2, 2, kJumpPackVertAP},
                                           {1, 2, 2, kJumpPackVertAP},
                                           {2, 2, 2, kJumpPackHorzAP},
                                           {2, 1, 2, 0}}));
}

TEST_F(PathSearchTest, TeleportersJumpLevelsAtOnceAndOnOneLevelOnlyWhenCheaper)
{
    Build(12, 3, 2);
    TestCharacter psion(ICombatObject::kSidePlayer, 1, 1);
    psion.stats.abilities = "Teleportation";
    ASSERT_TRUE(Find(psion, 1, 9, 1));
    EXPECT_TRUE(grid->IsTeleportPath());
    EXPECT_EQ(Steps(), (std::vector<tStep>{{1, 9, 1, kTeleportAP}, {0, 1, 1, 0}}));

    psion.facing = kFacingPlusX;
    ASSERT_TRUE(Find(psion, 0, 4, 1));
    EXPECT_FALSE(grid->IsTeleportPath());
    // Three steps give four entries with the start; a teleport gives two. To (9, 1) it would be
    // eight steps, dearer than kTeleportAP.
    EXPECT_EQ(Steps(true).size(), 4u) << "three steps are cheaper than teleporting";
    ASSERT_TRUE(Find(psion, 0, 9, 1));
    EXPECT_EQ(Steps(true), (std::vector<tStep>{{0, 9, 1, kTeleportAP}, {0, 1, 1, 0}}));
    EXPECT_TRUE(grid->IsTeleportPath());
}

TEST_F(PathSearchTest, TheActionPointLimitStopsExpandingPastTheFreePoints)
{
    Build(10, 1);
    TestCharacter soldier(ICombatObject::kSidePlayer, 2, 0);
    soldier.facing = kFacingPlusX;
    // The target is five steps away. With a point short of four steps the soldier can pay three,
    // to x = 5; from there x = 6 is reached but not expanded, so x = 7 is not found. With four
    // steps paid, x = 6 is expanded and yields x = 7.
    soldier.freeAP = 4 * kMoveAP - 1;
    EXPECT_FALSE(Find(soldier, 0, 7, 0, false, true));
    EXPECT_TRUE(Find(soldier, 0, 7, 0, false, false));
    soldier.freeAP = 4 * kMoveAP;
    EXPECT_TRUE(grid->FindPathAI(&soldier, 0, 2, 0, 0, 7, 0)) << "the cell reached from the last affordable one";
}

TEST_F(PathSearchTest, AnOccupiedTargetIsReachedOnlyWhenAllowedAndLeftOutOfThePath)
{
    Build(6, 1);
    TestCharacter soldier(ICombatObject::kSidePlayer, 1, 0);
    soldier.facing = kFacingPlusX;
    TestCharacter alien(ICombatObject::kSideAI, 4, 0);
    Cell(4, 0).occupant = &alien;
    EXPECT_FALSE(Find(soldier, 0, 4, 0));
    ASSERT_TRUE(Find(soldier, 0, 4, 0, true));
    EXPECT_EQ(Steps(), (std::vector<tStep>{{0, 3, 0, kMoveAP}, {0, 2, 0, kMoveAP}, {0, 1, 0, 0}}));
}

TEST_F(PathSearchTest, StairsAndTeleporterPadsCarryTheWay)
{
    Build(10, 10, 2);
    ASSERT_TRUE(grid->AddLink(0, 3, 3, 1, 3, 3, 6));
    TestCharacter soldier(ICombatObject::kSidePlayer, 3, 1);
    soldier.facing = 1;
    ASSERT_TRUE(Find(soldier, 1, 5, 3));
    const std::vector<tStep> steps = Steps();
    const tStep landing{1, 3, 3, 6};
    const tStep foot{0, 3, 3, kMoveAP};
    // The foot is paid as a plain step and the landing at the 6 given to AddLink; the walk on the
    // upper level is left open here.
    EXPECT_NE(std::find(steps.begin(), steps.end(), landing), steps.end());
    EXPECT_NE(std::find(steps.begin(), steps.end(), foot), steps.end());
    EXPECT_EQ(steps.front().level, 1);
    EXPECT_EQ(steps.back(), (tStep{0, 3, 1, 0}));

    // In a corridor, a pad at (2, 0) carries a unit on to (7, 0) for nothing.
    Build(10, 1);
    grid->GetLevel(0)->SetCellLink(0, 2, 0, 7, 0);
    TestCharacter walker(ICombatObject::kSidePlayer, 1, 0);
    walker.facing = kFacingPlusX;
    ASSERT_TRUE(Find(walker, 0, 8, 0));
    // Cells 3 to 6 are not on the way: the pad itself costs a step, the cell it leads to costs 0.
    EXPECT_EQ(Steps(), (std::vector<tStep>{{0, 8, 0, kMoveAP}, {0, 7, 0, 0}, {0, 2, 0, kMoveAP}, {0, 1, 0, 0}}));
}

TEST_F(PathSearchTest, PointsOutsideTheGridFailTheSearch)
{
    Build(4, 4);
    TestCharacter soldier(ICombatObject::kSidePlayer, 1, 1);
    // The grid has columns 0 to 3 and level 0 only: the searches below ask for a target column, a
    // level and a start column outside it.
    EXPECT_FALSE(Find(soldier, 0, 4, 1));
    EXPECT_FALSE(Find(soldier, 1, 1, 1));
    EXPECT_FALSE(grid->FindPathForUnit(&soldier, 0, -1, 0, 0, 1, 1, false, false));
    EXPECT_TRUE(Steps().empty());
}

} // namespace
} // namespace PathSearchTestFile
} // namespace Skarvelans
