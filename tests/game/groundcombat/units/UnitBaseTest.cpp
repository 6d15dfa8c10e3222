/*
 * Pins down the rules that characters and vehicles share: turning, damage, points, states,
 * floating texts, tiles, paths, rosters and leaving the battle. A test usually builds its units on
 * the stack, runs a table of cases through one method and compares the fields the method changed.
 * Units get a combat window by hand only where a test needs one. FootprintTest adds a map with a
 * movement grid and a vision grid, and its helper reads both back so that they are checked against
 * each other.
 */
#include "engine/render/TTextGraphic.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "tests/game/groundcombat/units/UnitBaseFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Skarvelans
{
namespace UnitBaseTestFile
{
namespace
{

using KW50::TPoint;

// The cost is the smaller number of steps round the eight facings times the unit's rate. The
// vehicle pays the standing rate.
TEST_F(UnitBaseTest, TurningCostsTheShorterWayRoundAtTheUnitsRate)
{
    TestCharacter standing(ICombatObject::kSidePlayer, 0, 0);
    TestCharacter kneeling(ICombatObject::kSidePlayer, 0, 0);
    kneeling.isKneeling = 1;
    TestVehicle vehicle(ICombatObject::kSidePlayer, 0, 0);
    const struct
    {
        // From 1 to 7 is 6 steps one way and 2 the other, so it costs 2 standing and 4 kneeling.
        // From 2 to 7 is 5 or 3 steps, and 0 to 4 is 4 either way.
        int32_t from, to, steps;
    } cases[] = {{1, 7, 2}, {7, 1, 2}, {0, 4, 4}, {2, 7, 3}, {3, 3, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        EXPECT_EQ(standing.GetTurnCost(c.from, c.to), c.steps * kTurnAP);
        EXPECT_EQ(kneeling.GetTurnCost(c.from, c.to), c.steps * kKneeledTurnAP);
        EXPECT_EQ(vehicle.GetTurnCost(c.from, c.to), c.steps * kTurnAP);
    }
}

// A hit that leaves the unit alive also lowers its maximum; one that kills leaves the maximum as
// it was. The answer is true both for a kill and for a unit that was already down.
TEST_F(UnitBaseTest, DamageLowersTheMaximumBySixtyPercentOfTheHitAndKillsAtZero)
{
    TestVehicle attacker(ICombatObject::kSideAI, 0, 0);
    const struct
    {
        // The loss of maximum is cut to a whole number: 10 damage takes 6 (50 to 44), 7 takes 4.2,
        // so 4 (46), and 1 takes 0.6, so nothing. In state 6 the unit is down and the hit changes
        // nothing. With 10 hit points left, 15 damage stops at 0 and does not go below.
        int32_t hitPoints, state, damage;
        int32_t hitPointsAfter, maximumAfter;
        bool answer;
        bool killed;
    } cases[] = {
        {30, 0, 10, 20, 44, false, false}, {30, 0, 7, 23, 46, false, false}, {30, 0, 1, 29, 50, false, false},
        {30, 6, 10, 30, 50, true, false},  {10, 0, 10, 0, 50, true, true},   {10, 0, 15, 0, 50, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.damage) + " on " + std::to_string(c.hitPoints));
        TestVehicle unit(ICombatObject::kSidePlayer, 0, 0);
        unit.maxHitPoints = 50;
        unit.hitPoints = c.hitPoints;
        unit.state = c.state;
        EXPECT_EQ(unit.TakeDamage(c.damage, &attacker), c.answer);
        EXPECT_EQ(unit.hitPoints, c.hitPointsAfter);
        EXPECT_EQ(unit.maxHitPoints, c.maximumAfter);
        // The size is asserted before the entry is read, since indexing an empty list would be
        // undefined.
        ASSERT_EQ(unit.kills.size(), c.killed ? 1u : 0u);
        if (c.killed)
        {
            EXPECT_EQ(unit.kills[0].first, "vehicle");
            EXPECT_EQ(unit.kills[0].second, &attacker);
        }
    }
    // A character reports its kill under its own word, and a kill without an attacker is still
    // recorded.
    TestCharacter unit(ICombatObject::kSidePlayer, 0, 0);
    unit.hitPoints = 5;
    unit.TakeDamage(5, nullptr);
    ASSERT_EQ(unit.kills.size(), 1u);
    EXPECT_EQ(unit.kills[0].first, "character");
}

// With 12 points and 5 reserved only 7 are free, so a cost of 10 is refused when the reserve is
// kept. Otherwise it is paid out of the reserve as well, leaving 2. A refusal changes neither the
// points nor the mark that they changed.
TEST_F(UnitBaseTest, SpendingKeepsTheReserveOnlyWhenAsked)
{
    const struct
    {
        bool keepReserve;
        bool paid;
        int32_t apAfter;
    } cases[] = {{true, false, 12}, {false, true, 2}};
    for (const auto& c : cases)
    {
        TestCharacter unit(ICombatObject::kSidePlayer, 0, 0);
        unit.ap = 12;
        unit.reservedAP = 5;
        EXPECT_EQ(unit.SpendAP(10, c.keepReserve), c.paid);
        EXPECT_EQ(unit.ap, c.apAfter);
        EXPECT_EQ(unit.apChanged, c.paid ? 1 : 0);
    }
    // The limit itself is allowed: 7 less 5 leaves 2 free, and spending exactly 2 passes. After
    // that the 5 left are all reserved, so even 1 is refused.
    TestCharacter unit(ICombatObject::kSidePlayer, 0, 0);
    unit.ap = 7;
    unit.reservedAP = 5;
    EXPECT_TRUE(unit.SpendAP(2, true));
    EXPECT_FALSE(unit.SpendAP(1, true));
    // The qualified name calls the base class's version, whatever a derived class overrides.
    EXPECT_EQ(unit.ICombatObject::GetFreeAP(), 0);
}

// A refused state leaves the old one in place, here the 0 both units start with. State 9 tells the
// two kinds apart: the character takes it and the vehicle does not.
TEST_F(UnitBaseTest, StateEightIsNeverStoredAndAVehicleStoresNothingAboveIt)
{
    TestCharacter character(ICombatObject::kSidePlayer, 0, 0);
    TestVehicle vehicle(ICombatObject::kSidePlayer, 0, 0);
    character.SetState(8);
    vehicle.SetState(8);
    EXPECT_EQ(character.state, 0);
    EXPECT_EQ(vehicle.state, 0);
    character.SetState(9);
    vehicle.SetState(9);
    EXPECT_EQ(character.state, 9);
    EXPECT_EQ(vehicle.state, 0);
    // Being down is read from the current state: once 3 replaces 6 the vehicle is turning and no
    // longer down.
    vehicle.SetState(6);
    EXPECT_TRUE(vehicle.IsDown());
    vehicle.SetState(3);
    EXPECT_TRUE(vehicle.IsTurning());
    EXPECT_FALSE(vehicle.IsDown());
}

// The kind chooses the colour, and kind 2 also puts a plus sign before the number. Each colour
// here is the fixture's, so a mix-up of two kinds would show.
TEST_F(UnitBaseTest, FloatingNumbersShowInTheColourOfTheirKind)
{
    const struct
    {
        int32_t kind, value;
        const char* text;
        KW50::TColor colour;
    } cases[] = {
        {2, 15, "+15", kHealing}, {0, 7, "7", kDamage}, {1, 12, "12", kStun}, {3, 3, "3", kResisted}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        TestCharacter unit(ICombatObject::kSidePlayer, 0, 0);
        unit.ShowFloatingNumber(c.kind, c.value);
        ASSERT_EQ(unit.floatingTexts.size(), 1u);
        const KW50::TTextGraphic& graphic = *unit.floatingTexts[0].graphic;
        EXPECT_STREQ(graphic.GetText().CStr(), c.text);
        EXPECT_EQ(graphic.GetColor(), c.colour);
        // The width is 12 for each character, the sign included, so "+15" is 36 wide while "7" is
        // 12.
        EXPECT_EQ(graphic.GetWidth(), 12 * static_cast<int32_t>(std::string(c.text).size()));
        EXPECT_EQ(graphic.GetHeight(), 16);
        EXPECT_EQ(graphic.GetSize(), 13);
        EXPECT_EQ(graphic.GetFlags(), KW50::TTextGraphic::kFlagCentre | KW50::TTextGraphic::kFlagMiddle);
        EXPECT_STREQ(graphic.GetFontName().CStr(), "fonts/skarvelans.mvec");
    }
}

// Three separate reasons keep a text from being made: nothing to show, the switch, and delays that
// leave it no time on screen.
TEST_F(UnitBaseTest, NothingFloatsForNoValueNoDelaysOrAnAlienWithTheSwitchOff)
{
    TestCharacter soldier(ICombatObject::kSidePlayer, 0, 0);
    TestCharacter alien(ICombatObject::kSideAI, 0, 0);
    soldier.ShowFloatingNumber(0, 0);
    soldier.ShowFloatingLabel("", 0);
    EXPECT_TRUE(soldier.floatingTexts.empty());

    // The switch silences the alien only; the soldier's number still appears.
    config->damageTextOn = false;
    alien.ShowFloatingNumber(0, 5);
    soldier.ShowFloatingNumber(0, 5);
    EXPECT_TRUE(alien.floatingTexts.empty());
    EXPECT_EQ(soldier.floatingTexts.size(), 1u);

    // With both delays at zero no second text is added, so the count stays at the one from the
    // call above.
    config->damageTextDisplayDelay = 0.0f;
    config->damageTextFadeDelay = 0.0f;
    soldier.ShowFloatingNumber(0, 5);
    EXPECT_EQ(soldier.floatingTexts.size(), 1u);
}

// The opacity stays at 1 for the display delay and then falls evenly to 0 over the fade delay.
// When the whole time is over the text is removed from the unit's list.
TEST_F(UnitBaseTest, AFloatingTextWaitsThenFadesAndIsGone)
{
    // After each step of time: whether the text is still there and its opacity.
    const struct
    {
        // Each step is a frame's length and the opacity expected after it, with -1 for a text that
        // is gone. In the second row the time adds up to 0.9, 1.1, 1.3 and 1.6. The wait ends at
        // 1.0, so 0.1 of the 0.5 fade has passed at 1.1 (0.8 left) and 0.3 at 1.3 (0.4 left); 1.6
        // is past the end at 1.5. A frame that crosses the end of the wait therefore carries its
        // remainder into the fade.
        float display, fade;
        std::vector<std::pair<float, float>> steps;
    } cases[] = {
        {0.0f, 1.0f, {{0.0f, 1.0f}, {0.5f, 0.5f}, {0.4f, 0.1f}, {0.2f, -1.0f}}},
        {1.0f, 0.5f, {{0.9f, 1.0f}, {0.2f, 0.8f}, {0.2f, 0.4f}, {0.3f, -1.0f}}},
        {1.0f, 0.0f, {{0.5f, 1.0f}, {0.6f, -1.0f}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.display) + "/" + std::to_string(c.fade));
        config->damageTextDisplayDelay = c.display;
        config->damageTextFadeDelay = c.fade;
        TestCharacter unit(ICombatObject::kSidePlayer, 0, 0);
        unit.ShowFloatingNumber(0, 9);
        ASSERT_EQ(unit.floatingTexts.size(), 1u);
        for (const auto& [dt, opacity] : c.steps)
        {
            unit.Update(dt);
            if (opacity < 0.0f)
            {
                EXPECT_TRUE(unit.floatingTexts.empty()) << "after " << dt;
                // There is no text left to read an opacity from.
                continue;
            }
            ASSERT_EQ(unit.floatingTexts.size(), 1u) << "after " << dt;
            EXPECT_NEAR(unit.floatingTexts[0].opacity, opacity, 1e-4f);
        }
    }
}

// The occupant of every cell of the level in the movement grid, and of every sub-tile in the vision grid.
class FootprintTest : public UnitBaseTest
{
protected:
    static constexpr int32_t kSize = 4;

    void SetUp() override
    {
        UnitBaseTest::SetUp();
        // The map must exist before the movement grid, which is given a pointer to it. The vision
        // grid has three sub-tiles to a tile each way, so it is 12 by 12 for this 4 by 4 map.
        window.battleMap = std::make_unique<CBattleMap>(kSize, kSize, &window);
        window.battleMap->AddLevel();
        window.movementGrid = std::make_unique<CMovementGrid>(&window, window.battleMap.get());
        window.movementGrid->AddLevel(kSize, kSize);
        window.visionGrid = std::make_unique<CVisionGrid>(kSize * 3, kSize * 3);
        window.visionGrid->AddLevel();
    }
    // Returns the tiles on level 0 whose occupant is the unit, and fails the test if the vision
    // grid gives a different set.
    std::set<std::pair<int32_t, int32_t>> Occupied(const ICombatObject* unit)
    {
        std::set<std::pair<int32_t, int32_t>> tiles;
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x)
                if (window.movementGrid->GetLevel(0)->Cell(x, y).occupant == unit)
                    tiles.insert({x, y});
        // Dividing by 3 turns sub-tiles back into tiles (3, 4 and 5 become 1), and the set folds
        // the repeats into one entry.
        std::set<std::pair<int32_t, int32_t>> seen;
        for (int32_t y = 0; y < kSize * 3; ++y)
            for (int32_t x = 0; x < kSize * 3; ++x)
                if (window.visionGrid->Cell(0, x, y).occupant == unit)
                    seen.insert({x / 3, y / 3});
        EXPECT_EQ(seen, tiles) << "the vision grid records the unit on the same tiles";
        return tiles;
    }
};

// Size 2 reaches one tile right and down from its position, while size 3 reaches one tile to every
// side. Whatever falls off the map is dropped.
TEST_F(FootprintTest, AFootprintCoversItsSquareOnTheMapOnly)
{
    const struct
    {
        // Size 3 at (0, 0) spans -1 to 1 each way and keeps 0 to 1, the same four tiles as size 2
        // there. At (3, 3) it spans 2 to 4 and keeps 2 to 3.
        int32_t size;
        TPoint at;
        std::set<std::pair<int32_t, int32_t>> tiles;
    } cases[] = {
        {1, {2, 1}, {{2, 1}}},
        {2, {0, 0}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {3, {0, 0}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {3, {3, 3}, {{2, 2}, {3, 2}, {2, 3}, {3, 3}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        TestVehicle vehicle(ICombatObject::kSidePlayer, c.at.x, c.at.y);
        vehicle.combatWindow = &window;
        vehicle.size = c.size;
        vehicle.SetOccupiedTiles(0, c.at, true);
        EXPECT_EQ(Occupied(&vehicle), c.tiles);
        // Freeing with the same level, position and size must undo the claim in both grids.
        vehicle.SetOccupiedTiles(0, c.at, false);
        EXPECT_TRUE(Occupied(&vehicle).empty());
    }
}

// The vehicle's square from (0, 0) to (1, 1) overlaps the soldier's tile. The first to claim a
// cell keeps it, and freeing compares the occupant first, or the vehicle would wipe the soldier
// from the grid.
TEST_F(FootprintTest, OccupyingLeavesAnotherUnitsTileAndFreeingOnlyClearsOwnCells)
{
    TestCharacter standing(ICombatObject::kSidePlayer, 1, 1);
    TestVehicle vehicle(ICombatObject::kSidePlayer, 0, 0);
    standing.combatWindow = &window;
    vehicle.combatWindow = &window;
    vehicle.size = 2;
    standing.SetOccupiedTiles(0, standing.tile, true);
    vehicle.SetOccupiedTiles(0, vehicle.tile, true);
    EXPECT_EQ(window.movementGrid->GetLevel(0)->Cell(1, 1).occupant, &standing);
    vehicle.SetOccupiedTiles(0, vehicle.tile, false);
    EXPECT_EQ(window.movementGrid->GetLevel(0)->Cell(1, 1).occupant, &standing);
}

// A moving unit already holds the tile it is entering. If stopping did not give it up, the cell
// would stay blocked by a unit that never arrived.
TEST_F(FootprintTest, StoppingMidStepFreesTheNextTileAndDropsThePath)
{
    TestCharacter unit(ICombatObject::kSidePlayer, 1, 1);
    unit.combatWindow = &window;
    unit.SetOccupiedTiles(0, {2, 1}, true);
    unit.state = ICombatObject::kStateMoving;
    unit.leavingLevel = 0;
    unit.leavingTile = unit.tile;
    unit.enteringLevel = 0;
    unit.enteringTile = {2, 1};
    // Steps are stored goal first, so the next one, (2, 1), stands at the end.
    unit.path = {{0, {{3, 1, 4}, {2, 1, 4}}}};
    unit.StopMoving();
    EXPECT_EQ(window.movementGrid->GetLevel(0)->Cell(2, 1).occupant, nullptr);
    // A level of -1 means that no step is under way.
    EXPECT_EQ(unit.leavingLevel, -1);
    EXPECT_EQ(unit.enteringLevel, -1);
    EXPECT_TRUE(unit.path.empty());
    EXPECT_EQ(unit.state, ICombatObject::kStateIdle);
}

// Paths run backwards in both layers: the last segment is walked first, and its last step is the
// next one. Interrupting keeps that step alone and makes it the new target.
TEST_F(UnitBaseTest, InterruptingAWalkKeepsOnlyTheNextStep)
{
    TestVehicle unit(ICombatObject::kSidePlayer, 0, 0);
    unit.combatWindow = &window;
    // The unit would go to (1, 0), (2, 0) and (3, 0) on level 0 and then to (5, 5) on level 1.
    // Only (1, 0) with its cost of 4 is kept.
    unit.path = {{1, {{5, 5, 9}}}, {0, {{3, 0, 6}, {2, 0, 4}, {1, 0, 4}}}};
    EXPECT_EQ(unit.GetLastPathStepValue(), 4);
    unit.StopAtNextStep();
    ASSERT_EQ(unit.path.size(), 1u);
    ASSERT_EQ(unit.path[0].steps.size(), 1u);
    EXPECT_EQ(unit.path[0].level, 0);
    EXPECT_EQ(unit.path[0].steps[0].x, 1);
    EXPECT_EQ(unit.path[0].steps[0].cost, 4);
    EXPECT_EQ(unit.moveTargetLevel, 0);
    EXPECT_EQ(unit.moveTargetTile, TPoint(1, 0));

    // A single step left, or a unit that is turning, stops.
    unit.StopAtNextStep();
    // A lone step is kept, so the unit can still finish it.
    EXPECT_EQ(unit.path.size(), 1u);
    unit.state = ICombatObject::kStateTurning;
    unit.StopAtNextStep();
    EXPECT_TRUE(unit.path.empty());
    EXPECT_EQ(unit.state, ICombatObject::kStateIdle);
    // An empty path answers -1, which cannot be mistaken for a step's cost.
    EXPECT_EQ(unit.GetLastPathStepValue(), -1);
}

// Even directions are diagonal and odd ones straight. The tiles passed stay the same throughout,
// so the price follows the direction argument and not the positions.
TEST_F(UnitBaseTest, StepsCostByTheirDirectionAndFacingsNameTheirAnimations)
{
    TestCharacter unit(ICombatObject::kSidePlayer, 0, 0);
    const TPoint here(1, 1);
    const TPoint there(2, 2);
    for (int32_t direction : {0, 2, 4, 6})
        EXPECT_EQ(unit.StepCost(here, direction, there), kMoveAPDiagonal) << direction;
    for (int32_t direction : {1, 3, 5, 7})
        EXPECT_EQ(unit.StepCost(here, direction, there), kMoveAP) << direction;
    // A direction outside 0 to 7, or a step to the same tile, costs nothing. A direction to the
    // unit's own tile is its present facing, so it does not turn.
    EXPECT_EQ(unit.StepCost(here, 8, there), 0);
    EXPECT_EQ(unit.StepCost(here, 1, here), 0);
    EXPECT_EQ(unit.DirectionTo(here, here), unit.facing);

    const struct
    {
        // The angles rise by 45 degrees a facing from 0 at facing 3: facing 5 gives 90 and facing
        // 7 gives 180. Facing 0 lies three steps before, at -135, which is 225. The values 8 and
        // -1 are no facings and get the names and angle of 7.
        int32_t facing;
        const char* walk;
        const char* death;
        const char* shadow;
        int32_t angle;
    } cases[] = {
        {0, "walk_D", "death_D", "shadow_D", 225},       {3, "walk_EK", "death_EK", "shadow_EK", 0},
        {5, "walk_ENY", "death_ENY", "shadow_ENY", 90},  {7, "walk_DNY", "death_DNY", "shadow_DNY", 180},
        {8, "walk_DNY", "death_DNY", "shadow_DNY", 180}, {-1, "walk_DNY", "death_DNY", "shadow_DNY", 180}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.facing);
        EXPECT_STREQ(ICombatObject::WalkAnimationName(c.facing).CStr(), c.walk);
        EXPECT_STREQ(ICombatObject::DeathAnimationName(c.facing).CStr(), c.death);
        EXPECT_STREQ(ICombatObject::ShadowAnimationName(c.facing).CStr(), c.shadow);
        EXPECT_EQ(ICombatObject::FacingAngle(c.facing), c.angle);
    }
}

// A unit able to act keeps its points here, and its three marks are cleared.
TEST_F(UnitBaseTest, ATurnStartClearsTheMarksOrEmptiesAFallenUnitsPoints)
{
    TestCharacter unit(ICombatObject::kSidePlayer, 0, 0);
    unit.ap = 10;
    unit.movedThisTurn = unit.skipped = unit.finished = 1;
    // The unit's own part, which a character's turn start ends with.
    unit.ICombatObject::OnTurnStart();
    EXPECT_EQ(unit.ap, 10);
    EXPECT_EQ(unit.movedThisTurn + unit.skipped + unit.finished, 0);
    // Out of action, the unit loses its points and the marks are not touched, so the one set here
    // survives.
    unit.outOfAction = true;
    unit.movedThisTurn = 1;
    unit.ICombatObject::OnTurnStart();
    EXPECT_EQ(unit.ap, 0);
    EXPECT_EQ(unit.movedThisTurn, 1);
}

// The side list holds characters, so the tank is missing from it. It keeps the fallen but not
// those who left the field. The enemy list holds units still in action, vehicles included.
TEST_F(UnitBaseTest, SidesAndEnemiesComeFromTheRostersInOrder)
{
    TestCharacter soldier(ICombatObject::kSidePlayer, 0, 0);
    TestCharacter gone(ICombatObject::kSidePlayer, 0, 0);
    gone.outOfAction = true;
    gone.leftBattlefield = 1;
    TestCharacter fallen(ICombatObject::kSidePlayer, 0, 0);
    fallen.outOfAction = true;
    TestVehicle tank(ICombatObject::kSidePlayer, 0, 0);
    player.units = {&soldier, &gone, &fallen, &tank};
    player.characters = {&soldier, &gone, &fallen};

    TestCharacter alien(ICombatObject::kSideAI, 0, 0);
    // The civilian is on the same side as the alien; this flag is what separates them.
    alien.human = false;
    TestCharacter deadAlien(ICombatObject::kSideAI, 0, 0);
    deadAlien.human = false;
    deadAlien.outOfAction = true;
    TestCharacter civilian(ICombatObject::kSideAI, 0, 0);
    ai.units = {&civilian, &alien, &deadAlien};
    ai.characters = {&civilian, &alien, &deadAlien};

    using List = std::vector<ICombatObject*>;
    EXPECT_EQ(soldier.GetSideUnits(), (List{&soldier, &fallen}));
    EXPECT_EQ(alien.GetSideUnits(), (List{&civilian, &alien, &deadAlien}));
    // Side 7 is neither the player's nor the AI's, so there is no roster to list.
    TestCharacter nobody(7, 0, 0);
    EXPECT_TRUE(nobody.GetSideUnits().empty());

    // The soldier's enemies leave out the civilian and the dead alien. The alien's start with the
    // civilian from its own side's roster, followed by the player's units.
    EXPECT_EQ(soldier.GetEnemyUnits(), (List{&alien}));
    EXPECT_EQ(alien.GetEnemyUnits(), (List{&civilian, &soldier, &tank}));
}

// The exemption belongs to races on the AI side. A race without an entry pays the penalty.
TEST_F(UnitBaseTest, SmokeCostsAccuracyUnlessTheRaceIsExempt)
{
    ai.raceProps["race.ghoul"].noSmokeAccuracyPenalty = true;
    ai.raceProps["race.drone"].noSmokeAccuracyPenalty = false;
    const struct
    {
        int32_t side;
        const char* race;
        bool penalty;
    } cases[] = {{ICombatObject::kSidePlayer, "race.ghoul", true},
                 {ICombatObject::kSideAI, "race.ghoul", false},
                 {ICombatObject::kSideAI, "race.drone", true},
                 {ICombatObject::kSideAI, "race.unknown", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.race);
        TestCharacter unit(c.side, 0, 0);
        unit.typeName = c.race;
        EXPECT_EQ(unit.HasSmokeAccuracyPenalty(), c.penalty);
    }
    // Three questions for four cases: the player's unit is decided by its side alone, without
    // asking about its race.
    EXPECT_EQ(ai.raceAsked, (std::vector<std::string>{"race.ghoul", "race.drone", "race.unknown"}));
}

// Seeing a unit means that its tile is in the viewer's list for that unit's level.
TEST_F(UnitBaseTest, AUnitSeesTheTilesOfItsLastView)
{
    TestCharacter viewer(ICombatObject::kSidePlayer, 0, 0);
    TestCharacter other(ICombatObject::kSideAI, 3, 4, 1);
    viewer.visibleTiles[1] = {{2, 2}, {3, 4}};
    EXPECT_TRUE(viewer.CanSeeTile(1, {2, 2}));
    EXPECT_FALSE(viewer.CanSeeTile(0, {2, 2}));
    EXPECT_TRUE(viewer.CanSeeUnit(&other));
    // The tile (3, 4) is unchanged, but the viewer's list for level 0 does not hold it. No unit at
    // all counts as unseen.
    other.level = 0;
    EXPECT_FALSE(viewer.CanSeeUnit(&other));
    EXPECT_FALSE(viewer.CanSeeUnit(nullptr));
}

// A replacement is chosen only if the leaver was the selected unit. The battle ends when no unit
// able to act remains.
TEST_F(UnitBaseTest, LeavingTheBattlefieldSelectsAnotherUnitOrEndsTheBattle)
{
    const struct
    {
        const char* name;
        bool otherActive;
        int32_t selectedBefore; // roster index; -1 none
        int32_t selectedAfter;
        bool shown;
        std::vector<std::string> windowCalls;
        bool ended;
    } cases[] = {
        {"the next unit is selected and shown", true, 0, 1, true, {}, false},
        {"nobody was selected", true, -1, -1, false, {}, false},
        {"the last unit leaves", false, 0, -1, false, {"SetEndSequence(null, 1.5)"}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new window and side for each case keep the recorded calls and the end marks of one
        // case out of the next.
        RecordingGroundCombatWindow battle;
        battle.battleMap = std::make_unique<CBattleMap>(8, 8, &battle);
        battle.battleMap->AddLevel();
        battle.battleMap->AddLevel();
        // Far off the map, where the middle of the window shows no tile.
        battle.cameraX = 100000;
        RecordingPlayerControl side;
        TestCharacter leaver(ICombatObject::kSidePlayer, 0, 0);
        TestCharacter other(ICombatObject::kSidePlayer, 4, 5, 1);
        leaver.combatWindow = &battle;
        // In the last case the other unit is still in the roster but cannot act, so it is not
        // selected.
        other.outOfAction = !c.otherActive;
        side.units = {&leaver, &other};
        side.selectedUnit =
            c.selectedBefore < 0 ? nullptr : side.units[static_cast<size_t>(c.selectedBefore)];
        leaver.LeaveBattlefield();
        EXPECT_EQ(leaver.leftBattlefield, 1);
        EXPECT_EQ(side.selectedUnit,
                  c.selectedAfter < 0 ? nullptr : side.units[static_cast<size_t>(c.selectedAfter)]);
        // The other unit stands at (4, 5) on level 1, so finding that tile in the middle of the
        // screen proves that the camera moved to it.
        EXPECT_EQ(battle.battleMap->ScreenToTile(1, battle.ScreenCentre()) == KW50::TPoint(4, 5), c.shown);
        EXPECT_EQ(battle.calls, c.windowCalls);
        EXPECT_EQ(battle.battleOver, c.ended ? 1 : 0);
        EXPECT_EQ(battle.endedByPlayer, c.ended ? 1 : 0);
    }
}

} // namespace
} // namespace UnitBaseTestFile
} // namespace Skarvelans
