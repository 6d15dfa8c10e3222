/*
 * Plays out what characters do in ground combat: turning, attacking, throwing, working doors,
 * answering movement with reaction fire, and falling. The fixture supplies a soldier on tile (2,
 * 2), a map with its movement grid, and window and player doubles that note the calls they get. A
 * test gives an order, advances time with Update or RunUntilIdle, and then checks states, action
 * points and noted calls. Grid cells and unit lists hold plain pointers, so tests that place local
 * units in a loop take them out again before the next round.
 */
#include "game/campaign/GameConfig.h"
#include "game/groundcombat/ai/CAICharacter.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/units/CVehicle.h"
#include "game/groundcombat/weapons/CCorpse.h"
#include "tests/game/groundcombat/units/ActionFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Skarvelans
{
namespace CharacterActionsTestFile
{
namespace
{

using KW50::TPoint;

// The facings a turn passes through, frame by frame, until the character is idle.
std::vector<int32_t> TurnFacings(ICharacter& unit)
{
    std::vector<int32_t> facings;
    // Ten frames are more than a half turn needs; the limit keeps a turn that never finishes from
    // hanging the test.
    for (int32_t i = 0; i < 10 && unit.state == ICombatObject::kStateTurning; ++i)
    {
        unit.Update(CharacterActionsTest::kFrame);
        // Noted after the update, so the starting facing is missing and a frame in which the
        // character fails to turn repeats the last one.
        facings.push_back(unit.facing);
    }
    return facings;
}

// Tells whether the state came up at all; where in the sequence it did makes no difference.
bool Passes(const std::vector<int32_t>& states, int32_t state)
{
    return std::find(states.begin(), states.end(), state) != states.end();
}

TEST_F(CharacterActionsTest, AHalfTurnGoesByItsDirectionAndATurnStopsWhereThePointsRunOut)
{
    // Facings count from 0 to 7 and wrap around. Both ways round are four steps in a half turn, so
    // the result shows which one is picked: 0 to 4 counts down through 7, 4 to 0 counts up through
    // 5. A step costs one point, so 100 becomes 96. With a single point the first frame turns to 1
    // and the second finds nothing left to pay with, hence {1, 1}.
    const struct
    {
        int32_t from;
        int32_t to;
        int32_t points;
        std::vector<int32_t> facings;
        int32_t pointsLeft;
    } cases[] = {
        {0, 4, 100, {7, 6, 5, 4}, 96},
        {4, 0, 100, {5, 6, 7, 0}, 96},
        // Points for one step of three: the turn stops after it and the character is idle.
        {0, 3, 1, {1, 1}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        // Setting both values leaves no turn over from the case before.
        soldier.facing = soldier.targetFacing = c.from;
        soldier.ap = c.points;
        ASSERT_TRUE(soldier.TurnTo(c.to));
        EXPECT_EQ(TurnFacings(soldier), c.facings);
        EXPECT_EQ(soldier.state, ICombatObject::kStateIdle);
        // A turn cut short gives up its goal: the last case ends with a target of 1, not 3, so it
        // does not resume later.
        EXPECT_EQ(soldier.targetFacing, soldier.facing);
        EXPECT_EQ(soldier.ap, c.pointsLeft);
    }
}

TEST_F(CharacterActionsTest, AKneelingSoldierStandsToThrowAndKneelsAgainButFiresHisRifleKneeling)
{
    // The same soldier attacks twice from his knees, first with a grenade and then with a rifle,
    // so the two state sequences can be compared directly.
    soldier.isKneeling = 1;
    Hold(soldier, 1, grenade, 1);
    ASSERT_TRUE(soldier.Attack(1, 0, TPoint(6, 2), Middle(TPoint(6, 2)), 0, false));
    const std::vector<int32_t> thrown = RunUntilIdle(soldier);
    // Firing appears twice because the attack begins, finds him kneeling, makes him stand and then
    // starts over.
    const std::vector<int32_t> throwStates{ICombatObject::kStateFiring, ICharacter::kStateStandingUp,
                                           ICombatObject::kStateFiring, ICharacter::kStateFiringAlt,
                                           ICharacter::kStateKneelingDown, ICombatObject::kStateIdle};
    EXPECT_EQ(thrown, throwStates);
    EXPECT_EQ(soldier.isKneeling, 1);
    // The mark that he stood up for the attack is gone once he kneels again, so it does not carry
    // over into the shot below.
    EXPECT_EQ(soldier.standingForAttack, 0);
    EXPECT_EQ(soldier.ap, 75);
    // Standing up for the throw leaves aim mode at once; the throw itself does not leave it again.
    EXPECT_EQ(player.calls, std::vector<std::string>{"ClearHoverTarget()"});

    Hold(soldier, 1, rifle, 10);
    // Emptied so that the check at the end sees just the call made by the shot.
    player.calls.clear();
    ASSERT_TRUE(soldier.Attack(1, 0, TPoint(6, 2), Middle(TPoint(6, 2)), 0, false));
    const std::vector<int32_t> fired = RunUntilIdle(soldier);
    const std::vector<int32_t> fireStates{ICombatObject::kStateFiring, ICharacter::kStateFiringAlt,
                                          ICombatObject::kStateIdle};
    // No standing up or kneeling down in between: the rifle is fired from the knee.
    EXPECT_EQ(fired, fireStates);
    EXPECT_EQ(soldier.isKneeling, 1);
    // The shot costs 25 points, from 75 to 50, and one of the ten rounds.
    EXPECT_EQ(soldier.ap, 50);
    EXPECT_EQ(owned.back()->ammoCount, 9);
    EXPECT_EQ(player.calls, std::vector<std::string>{"ClearHoverTarget()"});
}

TEST_F(CharacterActionsTest, AMeleeAttackerWalksNextToItsTargetAndStrikesOnlyWhenItReachedIt)
{
    for (const bool reached : {true, false})
    {
        SCOPED_TRACE(reached ? "reached" : "stopped short");
        // Attacker and alien start three tiles apart, too far for a knife, so the attack has to
        // begin with a walk.
        ActingCharacter attacker{ICombatObject::kSidePlayer, 2, 5};
        Ready(attacker);
        TestCharacter alien{ICombatObject::kSideAI, 5, 5};
        alien.human = false;
        Stand(alien);
        CWeapon* blade = Hold(attacker, 1, knife, 25);

        ASSERT_TRUE(attacker.Attack(1, 0, alien.tile, Middle(alien.tile), 0, false));
        attacker.Update(kFrame);
        EXPECT_EQ(attacker.state, ICombatObject::kStateMoving) << "the approach walk";
        EXPECT_FALSE(attacker.path.empty());
        // Set as soon as the walk begins. When the walk is over, the attack goes by this mark and
        // either strikes or gives up instead of setting out again.
        EXPECT_EQ(attacker.meleeApproachDone, 1);

        // The walk ends beside the target, or short of it.
        attacker.ClearPath();
        GridCell(2, 5).occupant = nullptr;
        // The alien is on (5, 5): from (4, 5) the knife reaches it, from (3, 5) there is still a
        // tile in between.
        attacker.tile = reached ? TPoint(4, 5) : TPoint(3, 5);
        const std::vector<int32_t> states = RunUntilIdle(attacker);
        EXPECT_EQ(Passes(states, ICharacter::kStateFiringAlt), reached);
        // The weapon remembers where it was used, so a default tile means that it never struck.
        EXPECT_EQ(blade->firedFromTile, reached ? TPoint(4, 5) : TPoint());
        EXPECT_EQ(attacker.meleeApproachDone, 0);
        // Both units are locals that die at the end of this round, so neither the grid nor the
        // window may keep pointing to them.
        GridCell(alien.tile.x, alien.tile.y).occupant = nullptr;
        GridCell(attacker.tile.x, attacker.tile.y).occupant = nullptr;
        window->units.clear();
    }
}

TEST_F(CharacterActionsTest, AHitReactionEndsWithAFreeTurnTowardTheAttacker)
{
    // He looks the opposite way from the attacker and has no points, so the four steps to facing 0
    // can be made only if the turn is free.
    soldier.facing = soldier.targetFacing = 4;
    soldier.state = ICharacter::kStateHitReaction;
    soldier.returnState = ICombatObject::kStateIdle;
    soldier.facingAfterAnimation = 0;
    soldier.ap = 0;
    soldier.Update(kFrame);
    EXPECT_EQ(soldier.state, ICombatObject::kStateTurning);
    // The wanted facing is used up when the turn starts; -1 means that none is waiting, so the
    // turn is not begun a second time.
    EXPECT_EQ(soldier.facingAfterAnimation, -1);
    EXPECT_EQ(TurnFacings(soldier), (std::vector<int32_t>{5, 6, 7, 0}));
    EXPECT_EQ(soldier.state, ICombatObject::kStateIdle);
}

// Adds a door beside the soldier and a way to read what the movement grid holds for it. Opening a
// door changes both the state of its sprite and a value in the grid, and the tests check the two
// together.
class CharacterDoorTest : public CharacterActionsTest
{
protected:
    // A door of one tile on (3, 2) whose states have the orientation; its sprite is the openable door.
    // A hatch of an alien craft when told.
    std::shared_ptr<CTileSprite> MakeDoor(int32_t orientation, bool playerOnly = false, bool craftHatch = false)
    {
        CSpectre* definition = Definition(1, 1, orientation, 0.5f, {{"default", 100}, {"open", 100}});
        // The states are copied, changed and added again under their own names. The mark for
        // player-only doors goes on the open state, that of a craft's hatch on both.
        tSpectreState shut = *definition->GetState("default");
        shut.isUFODoor = craftHatch;
        definition->AddState("default", shut);
        tSpectreState open = *definition->GetState("open");
        open.isPlayerOnlyDoor = playerOnly;
        open.isUFODoor = craftHatch;
        definition->AddState("open", open);
        // Explores the tile for the player's side. Tests in which an alien uses the door explore
        // it for the other side as well.
        window->ExploreTile(0, kDoor);
        return CreateTileSprite(map.get(), nullptr, definition, CTileSprite::kKindMapTile, 1, 0, kDoor, false);
    }
    int32_t DoorValue(int32_t slot) { return GridCell(kDoor.x, kDoor.y).doorValue[static_cast<size_t>(slot)]; }

    // Directly next to the soldier on (2, 2), so he can use the door without walking.
    static constexpr TPoint kDoor{3, 2};
};

TEST_F(CharacterDoorTest, ADoorOnEachSideOpensAndClosesItsOwnGridSlot)
{
    // Which of a cell's slots the door uses follows from its orientation: 0 stays 0, and 1 to 4
    // run backwards as 4 to 1.
    const struct
    {
        int32_t orientation;
        int32_t slot;
    } cases[] = {{0, 0}, {1, 4}, {2, 3}, {3, 2}, {4, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.orientation);
        // The doors of all cases stand on the same cell, so values left in another slot are wiped
        // first.
        GridCell(kDoor.x, kDoor.y).doorValue = {};
        const std::shared_ptr<CTileSprite> door = MakeDoor(c.orientation);
        // A toggle costs 3 points, opening and closing alike: 8 falls to 5 and then to 2.
        soldier.ap = 8;
        window->changedTiles.clear();
        // Each toggle gives the grid a new terrain stamp: what the AI worked out from the old doors is
        // worked out again.
        const uint64_t shut = window->movementGrid->GetTerrainStamp();
        ASSERT_TRUE(soldier.ToggleDoor(0, kDoor));
        EXPECT_STREQ(door->GetStateName(0).CStr(), "open");
        EXPECT_EQ(DoorValue(c.slot), tMoveCell::kDoorOpen);
        const uint64_t opened = window->movementGrid->GetTerrainStamp();
        EXPECT_NE(opened, shut);
        ASSERT_TRUE(soldier.ToggleDoor(0, kDoor));
        EXPECT_STREQ(door->GetStateName(0).CStr(), "default");
        EXPECT_EQ(DoorValue(c.slot), tMoveCell::kDoorClosed);
        EXPECT_NE(window->movementGrid->GetTerrainStamp(), opened);
        EXPECT_EQ(soldier.ap, 2);
        // Two points are one short of a third toggle.
        EXPECT_FALSE(soldier.ToggleDoor(0, kDoor));
        EXPECT_STREQ(door->GetStateName(0).CStr(), "default");
        // Each toggle queues the door's tile, with the edge it stands on, for the sight refresh.
        const CCombatWindow::tChangedTile queued{0, kDoor.x, kDoor.y, c.orientation};
        // Two entries for two toggles; the refused third one adds nothing.
        ASSERT_EQ(window->changedTiles.size(), 2u);
        for (const CCombatWindow::tChangedTile& tile : window->changedTiles)
            EXPECT_TRUE(tile.level == queued.level && tile.x == queued.x && tile.y == queued.y &&
                        tile.side == queued.side);
        // Takes the door off the map so that the next case finds just its own on this tile.
        map->RemoveSpriteFromCells(true, door);
    }
}

TEST_F(CharacterDoorTest, ADoorTwoTilesWideOpensTheCellsOfItsFootprint)
{
    // The footprint runs from the anchor toward smaller columns, as the map loader places it.
    constexpr int32_t kSlot = 0;
    // Two tiles wide and one deep, so the door covers the anchor and the tile with the next
    // smaller column.
    CSpectre* definition = Definition(2, 1, 0, 0.5f, {{"default", 100}, {"open", 100}});
    window->ExploreTile(0, kDoor);
    const std::shared_ptr<CTileSprite> door =
        CreateTileSprite(map.get(), nullptr, definition, CTileSprite::kKindMapTile, 1, 0, kDoor, false);
    const TPoint beside(kDoor.x - 1, kDoor.y);
    const TPoint outside(kDoor.x + 1, kDoor.y);
    soldier.ap = 8;
    ASSERT_TRUE(soldier.ToggleDoor(0, kDoor));
    EXPECT_EQ(GridCell(kDoor.x, kDoor.y).doorValue[kSlot], tMoveCell::kDoorOpen);
    EXPECT_EQ(GridCell(beside.x, beside.y).doorValue[kSlot], tMoveCell::kDoorOpen);
    // The tile on the other side of the anchor is not part of the door and keeps 0, neither open
    // nor closed.
    EXPECT_EQ(GridCell(outside.x, outside.y).doorValue[kSlot], 0);
    ASSERT_TRUE(soldier.ToggleDoor(0, kDoor));
    EXPECT_EQ(GridCell(beside.x, beside.y).doorValue[kSlot], tMoveCell::kDoorClosed);
    map->RemoveSpriteFromCells(true, door);
}

TEST_F(CharacterDoorTest, APlayerOnlyDoorRefusesAnAIUnitButOpensForASoldier)
{
    const std::shared_ptr<CTileSprite> door = MakeDoor(1, true);
    // With the tile explored for the alien's side too, the refusal comes from the door and not
    // from a tile its side does not know.
    window->ExploreTile(0, kDoor, tVisionMarks::kOtherSideExploredFlag);
    ActingCharacter alien{ICombatObject::kSideAI, 3, 3};
    Ready(alien);
    alien.human = false;
    EXPECT_FALSE(alien.ToggleDoor(0, kDoor));
    // A door that has not been toggled yet has an empty state name, so this shows that nothing
    // happened to it, and the next check that nothing was paid.
    EXPECT_STREQ(door->GetStateName(0).CStr(), "");
    EXPECT_EQ(alien.ap, 100);
    EXPECT_TRUE(soldier.ToggleDoor(0, kDoor));
    EXPECT_STREQ(door->GetStateName(0).CStr(), "open");
}

TEST_F(CharacterDoorTest, ASoldierOpeningAHatchOpensTheCraftWhichClosesAtATurnStartWithItsHatchShutAndNobodyIn)
{
    // The hatch in the hull of a craft whose inside reaches the tile east of it.
    constexpr int32_t kCraft = 5;
    const TPoint inside(kDoor.x + 1, kDoor.y);
    // One cell of hull and one behind it share a number and so form one area. The check on isUfo
    // below makes sure that it counts as a craft, without which the rest of the test would mean
    // nothing.
    map->GetCell(0, kDoor.y, kDoor.x).ufoWallOutside = 1;
    map->SetInterior(0, kDoor.y, kDoor.x, kCraft);
    map->SetInterior(0, inside.y, inside.x, kCraft);
    CInteriorArea* craft = map->FindInterior(kCraft);
    ASSERT_NE(craft, nullptr);
    ASSERT_EQ(craft->isUfo, 1);
    const std::shared_ptr<CTileSprite> hatch = MakeDoor(1, false, true);
    player.combatWindow = window.get();
    player.units = {&soldier};
    window->turnNumber = 2;
    // Puts the soldier on a tile, starts a new player turn and reports whether the craft is closed
    // afterwards. The points are filled up again so that he can afford the next toggle.
    auto turnStartsWith = [&](const TPoint& standing)
    {
        soldier.tile = standing;
        player.OnNewTurn();
        soldier.ap = 100;
        return craft->ufoClosed;
    };

    ActingCharacter alien{ICombatObject::kSideAI, 3, 3};
    Ready(alien);
    alien.human = false;
    window->ExploreTile(0, kDoor, tVisionMarks::kOtherSideExploredFlag);
    ASSERT_TRUE(alien.ToggleDoor(0, kDoor));
    EXPECT_EQ(craft->ufoClosed, 1) << "an alien opening its hatch shows the player nothing";
    // Shuts the hatch again, so that the soldier's toggle below opens it.
    ASSERT_TRUE(alien.ToggleDoor(0, kDoor));

    const TPoint outside = soldier.tile;
    ASSERT_TRUE(soldier.ToggleDoor(0, kDoor));
    EXPECT_EQ(craft->ufoClosed, 0) << "a soldier opening the hatch opens the craft to the view";
    // Opening the craft counts one viewer; the count has to be back at 0 when the craft closes at
    // the end.
    EXPECT_EQ(craft->viewers, 1);
    EXPECT_EQ(turnStartsWith(outside), 0) << "the hatch stands open";

    // A soldier inside keeps the craft open after its hatch shuts; once out it closes.
    ASSERT_TRUE(soldier.ToggleDoor(0, kDoor));
    // The hatch is shut by now, so his standing inside is the one thing that keeps the craft open.
    EXPECT_EQ(turnStartsWith(inside), 0);
    EXPECT_EQ(turnStartsWith(outside), 1);
    EXPECT_EQ(craft->viewers, 0);
    player.units.clear();
}

TEST_F(CharacterDoorTest, ADoorOrderWaitsUntilTheCharacterFacesTheWayItTurns)
{
    const std::shared_ptr<CTileSprite> door = MakeDoor(2);
    // From facing 1 the turn takes two steps, one a frame, which gives two frames in which the
    // door must stay shut.
    soldier.facing = soldier.targetFacing = 1;
    ASSERT_TRUE(soldier.TurnTo(kFacingPlusX));
    // The order is merely noted while he turns; the toggle itself comes in a later Update.
    soldier.OrderDoorToggle(0, kDoor);
    EXPECT_EQ(soldier.pendingDoorOpen, 1);
    for (int32_t frame = 0; frame < 2; ++frame)
    {
        soldier.Update(kFrame);
        EXPECT_STREQ(door->GetStateName(0).CStr(), "") << frame;
    }
    EXPECT_EQ(soldier.facing, kFacingPlusX);
    // The turn ended in the frame before, and this third one carries out the waiting order.
    soldier.Update(kFrame);
    EXPECT_STREQ(door->GetStateName(0).CStr(), "open");
    EXPECT_EQ(soldier.pendingDoorOpen, 0);
    // Orientation 2 belongs to slot 3, as in the table of the test above.
    EXPECT_EQ(DoorValue(3), tMoveCell::kDoorOpen);

    // Outside the player's turn phase an order is ignored.
    window->turnPhase = 1;
    // The order is dropped, not kept for later: nothing is pending afterwards.
    soldier.OrderDoorToggle(0, kDoor);
    EXPECT_EQ(soldier.pendingDoorOpen, 0);
}

TEST_F(CharacterActionsTest, DuringTheHiddenAlienMoveUnseenUnitsActFiveHundredTimesFaster)
{
    tWeaponProps slow = rifle;
    // The delay is far longer than the time played here, so the shot does not finish and the timer
    // can be read.
    slow.singleShotDelay = 10.0f;
    // The speed-up needs both conditions, the hidden move and an unseen unit. A step of 0.001 then
    // counts as 0.001 * 500 = 0.5; in the other two cases it stays 0.001.
    const struct
    {
        bool hiddenMove;
        bool seen;
        float timer;
    } cases[] = {{true, false, 0.5f}, {true, true, 0.001f}, {false, false, 0.001f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.hiddenMove ? "hidden move, " : "") + (c.seen ? "seen" : "unseen"));
        window->hiddenAlienMove = c.hiddenMove ? 1 : 0;
        SeeCell(2, 2, c.seen);
        soldier.pendingItem = Hold(soldier, 1, slow);
        // Puts him straight into the middle of a shot, so that this one update does nothing but
        // advance the timer.
        soldier.state = ICharacter::kStateFiringAlt;
        soldier.actionTimer = 0.0f;
        soldier.Update(0.001f);
        EXPECT_NEAR(soldier.actionTimer, c.timer, 1e-5f);
    }
}

TEST_F(CharacterActionsTest, AnEmptyTileCanBeAimedAtWithAWeaponAndAHealerFindsTheWoundedLyingThere)
{
    ActingCharacter wounded{ICombatObject::kSidePlayer, 3, 2};
    wounded.combatWindow = window.get();
    Stand(wounded);
    // The rifle may be aimed at bare ground, but the medical kit needs somebody on the tile.
    const struct
    {
        const char* name;
        const tWeaponProps* weapon;
        TPoint tile;
        bool prepared;
    } cases[] = {
        {"a rifle at an empty tile", &rifle, {6, 6}, true},
        {"a medical kit at the wounded", &medkit, {3, 2}, true},
        {"a medical kit at an empty tile", &medkit, {6, 6}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CWeapon* weapon = Hold(soldier, 1, *c.weapon);
        // Starts out as prepared, so a refused aim has to clear the mark and not merely leave it
        // alone.
        soldier.shotPrepared = 1;
        EXPECT_EQ(soldier.AimAt(1, 0, c.tile, Middle(c.tile), 0, false), c.prepared);
        EXPECT_EQ(soldier.shotPrepared, c.prepared ? 1 : 0);
        EXPECT_EQ(soldier.pendingItem == weapon, c.prepared);
        EXPECT_EQ(soldier.state, ICombatObject::kStateIdle) << "aiming starts nothing";
        // Forgets the weapon, so the next case cannot pass on what this one left behind.
        soldier.pendingItem = nullptr;
    }
}

TEST_F(CharacterActionsTest, AnEmptyWeaponIsRefusedUnlessAnAlienWeaponNeverEmpties)
{
    // The property sits on the rifle that both sides hold here, so what differs is the shooter:
    // the soldier is refused with 0 rounds, the alien fires.
    rifle.infiniteAlienAmmo = true;
    Hold(soldier, 1, rifle, 0);
    EXPECT_FALSE(soldier.Attack(1, 0, TPoint(6, 2), Middle(TPoint(6, 2)), 0, false));
    EXPECT_FALSE(soldier.BurstAttack(1, 0, TPoint(6, 2), Middle(TPoint(6, 2)), false));

    ActingCharacter alien{ICombatObject::kSideAI, 8, 8};
    Ready(alien);
    alien.human = false;
    Hold(alien, 1, rifle, 0);
    EXPECT_TRUE(alien.Attack(1, 0, TPoint(8, 5), Middle(TPoint(8, 5)), 0, false));
    EXPECT_EQ(alien.state, ICombatObject::kStateFiring);
}

TEST_F(CharacterActionsTest, ReservedPointsPayForAShotOrABurstWhenTheGameAllowsButNeverForAThrow)
{
    GameConfig& options = GetGameConfig();
    // The options are shared by the whole program, so the old value is kept and put back at the
    // end. The checks in between do not stop the test, so a failure still gets there.
    const bool kept = options.allowFiringReservedTUs;
    Hold(soldier, 1, rifle);
    // With 50 points, of which 10 are free, a shot for 25 is affordable but eats into the reserve.
    // Such an attack is what the option decides about.
    soldier.ap = 50;
    soldier.freeAP = 10;
    soldier.reserveMode = 2;
    const TPoint target(6, 2);
    const struct
    {
        const char* name;
        int32_t attack;
        bool allowed;
        bool started;
    } cases[] = {
        {"aimed shot, allowed", 0, true, true},   {"aimed shot, not allowed", 0, false, false},
        {"burst, allowed", 1, true, true},        {"burst, not allowed", 1, false, false},
        {"throw, allowed", 2, true, false},       {"throw, not allowed", 2, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        options.allowFiringReservedTUs = c.allowed;
        window->calls.clear();
        // The soldier holds this grenade by a plain pointer, so the old one is deleted before a
        // new one takes its place; deleting null does nothing.
        delete soldier.preparedItem;
        soldier.preparedItem = new CWeapon(&grenade);
        // A case that started an attack leaves him firing, and the next attack has to begin from
        // idle.
        soldier.state = ICombatObject::kStateIdle;
        bool started = false;
        if (c.attack == 0)
            started = soldier.Attack(1, 0, target, Middle(target), 0, true);
        else if (c.attack == 1)
            started = soldier.BurstAttack(1, 0, target, Middle(target), true);
        else
            started = soldier.ThrowAt(0, target, Middle(target), 0, true);
        EXPECT_EQ(started, c.started);
        const bool prompted =
            std::find(window->calls.begin(), window->calls.end(), "ShowAPReservedPrompt(2)") != window->calls.end();
        // The prompt and a started attack exclude each other: a refusal for the sake of the
        // reserve is always explained to the player.
        EXPECT_EQ(prompted, !c.started);
    }
    // Without the reserve check only the points themselves count.
    options.allowFiringReservedTUs = false;
    // The last argument switches the check of the reserve off, so the throw that was refused twice
    // above goes through.
    EXPECT_TRUE(soldier.ThrowAt(0, target, Middle(target), 0, false));
    options.allowFiringReservedTUs = kept;
}

TEST_F(CharacterActionsTest, AQuickThrowCostsTheHandsFreeingPointsWhenNoHandIsFreeForIt)
{
    tWeaponProps heavy = rifle;
    heavy.hands = 2;
    // A throw costs 25 points and freeing a hand another 6, which makes 31. One heavy weapon fills
    // both hands, and so do a rifle and a knife. In the last case the hands are just as full, but
    // a grenade of the same kind is already in one of them, so nothing has to be put away.
    const struct
    {
        const char* name;
        const tWeaponProps* slot1;
        const tWeaponProps* slot0;
        int32_t cost;
    } cases[] = {
        {"empty hands", nullptr, nullptr, 25},
        {"a two-handed weapon", &heavy, nullptr, 31},
        {"a rifle and a knife", &rifle, &knife, 31},
        {"a rifle and a grenade of the thrown kind", &rifle, &grenade, 25},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        soldier.handItems = {};
        if (c.slot1)
            Hold(soldier, 1, *c.slot1);
        if (c.slot0)
            Hold(soldier, 0, *c.slot0);
        delete soldier.preparedItem;
        soldier.preparedItem = new CWeapon(&grenade);
        soldier.ap = 100;
        ASSERT_TRUE(soldier.ThrowAt(0, TPoint(6, 2), Middle(TPoint(6, 2)), 0, false));
        // Ordering the throw only notes it; the points are taken in the update that follows.
        EXPECT_EQ(soldier.pendingQuickThrow, 1);
        soldier.Update(kFrame);
        EXPECT_EQ(soldier.ap, 100 - c.cost);
        // Plays the throw to its end so that the next case starts with an idle soldier.
        RunUntilIdle(soldier);
    }
}

TEST_F(CharacterActionsTest, TheReactionShotIsABurstOnlyWithRoundsForItAndWithinTheBurstRange)
{
    config->burstReactionFireRange = 5.0f;
    // A copy of the rifle without single shots, so the choice cannot fall back on one.
    tWeaponProps burstOnly = rifle;
    burstOnly.hasSingleShot = false;
    ActingCharacter mover{ICombatObject::kSideAI, 5, 2};
    // From (2, 2) the movers stand 3, 6 and about 11.4 tiles away, and bursts reach 5. With both
    // modes, distance or too few rounds turn the burst into a single shot. A weapon that only
    // fires bursts keeps its burst at 6 tiles but needs more than the three rounds of one burst: 4
    // will do, 3 will not.
    const struct
    {
        const char* name;
        const tWeaponProps* weapon;
        int32_t rounds;
        TPoint moverTile;
        bool chosen;
        bool single;
        int32_t cost;
    } cases[] = {
        {"both modes, a whole burst, near", &rifle, 3, {5, 2}, true, false, 40},
        {"both modes, a whole burst, beyond the burst range", &rifle, 3, {8, 2}, true, true, 25},
        {"both modes, less than a burst", &rifle, 2, {5, 2}, true, true, 25},
        {"burst only, exactly a burst", &burstOnly, 3, {5, 2}, false, true, 0},
        {"burst only, more than a burst", &burstOnly, 4, {8, 2}, true, false, 40},
        {"out of range", &rifle, 3, {11, 9}, false, true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CWeapon weapon(c.weapon);
        weapon.ammoCount = c.rounds;
        mover.tile = c.moverTile;
        int32_t cost = -1;
        bool single = false;
        EXPECT_EQ(soldier.ChooseReactionMode(weapon, mover, cost, single), c.chosen);
        // When nothing is chosen, cost and mode carry no meaning and are left unchecked.
        if (c.chosen)
        {
            EXPECT_EQ(single, c.single);
            EXPECT_EQ(cost, c.cost);
        }
    }
}

TEST_F(CharacterActionsTest, TheReflexContestGoesToTheObserverOnATieAndCountsNoPointsAsNoScore)
{
    tWeaponProps slower = rifle;
    slower.reactionModifier = 0.8f;
    // A score is reflexes times the share of points left times the weapon's modifier. The observer
    // has 50 * 10 / 20 = 25; a mover with 60 reflexes has 60 * 20 / 40 = 30, which the slower
    // weapon cuts to 24. A maximum of 0 points gives a score of 0 and is never divided by.
    const struct
    {
        const char* name;
        int32_t observerMax;
        int32_t moverReflexes;
        int32_t moverMax;
        const tWeaponProps* moverWeapon;
        bool observerWins;
    } cases[] = {
        {"25 against 24", 20, 60, 40, &slower, true},
        {"25 against 25", 20, 50, 40, &rifle, true},
        {"25 against 30", 20, 60, 40, &rifle, false},
        {"an observer without maximum points", 0, 60, 40, &slower, false},
        {"a mover without maximum points", 20, 60, 0, &slower, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ActingCharacter observer{ICombatObject::kSideAI, 8, 2};
        observer.stats.reflexes = 50;
        observer.ap = 10;
        observer.maxAP = c.observerMax;
        CWeapon* observerWeapon = Hold(observer, 1, rifle);
        ActingCharacter mover{ICombatObject::kSidePlayer, 2, 2};
        mover.stats.reflexes = c.moverReflexes;
        mover.ap = 20;
        mover.maxAP = c.moverMax;
        Hold(mover, 1, *c.moverWeapon);
        EXPECT_EQ(observer.WinsReactionCheck(mover, *observerWeapon), c.observerWins);
    }
}

TEST_F(CharacterActionsTest, TheShortRangeBonusReachesFiveTilesAndCanMakeAShotWorthwhile)
{
    config->shortRangeHitBonusPerTile = 10;
    // Below zero, so the shot is hopeless unless the bonus lifts it: -30 + 40 = 10.
    soldier.chance = -30.0f;
    const struct
    {
        const char* name;
        // The soldier is on (2, 2), so (7, 3) is the root of 26, about 5.1 tiles away and just
        // past the reach of the bonus.
        TPoint moverTile;
        bool bonusDisabled;
        bool worthwhile;
    } cases[] = {
        {"2 tiles: a bonus of 40", {4, 2}, false, true},
        {"5.1 tiles: no bonus", {7, 3}, false, false},
        {"2 tiles, a weapon without the bonus", {4, 2}, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set before the weapon is made, since the weapon is built from these properties.
        rifle.disableShortRangeHitBonus = c.bonusDisabled;
        CWeapon weapon(&rifle);
        ActingCharacter mover{ICombatObject::kSideAI, c.moverTile.x, c.moverTile.y};
        EXPECT_EQ(soldier.IsReactionShotWorthwhile(false, weapon, mover), c.worthwhile);
    }
}

TEST_F(CharacterActionsTest, ASoldierOfThePlayerOnTheLineOfFireVetoesTheReactionShotOfEitherSide)
{
    // The shooter's chance doubles as the risk of hitting the bystander: 50 is over this limit and
    // forbids the shot, 20 is under it and does not.
    config->reactionFriendlyRisk = 30.0f;
    const struct
    {
        const char* name;
        int32_t observerSide;
        int32_t bystanderSide;
        float chance;
        bool worthwhile;
    } cases[] = {
        {"an alien firing past a soldier", ICombatObject::kSideAI, ICombatObject::kSidePlayer, 50.0f, false},
        {"a soldier firing past a soldier", ICombatObject::kSidePlayer, ICombatObject::kSidePlayer, 50.0f, false},
        {"an alien firing past an alien", ICombatObject::kSideAI, ICombatObject::kSideAI, 50.0f, true},
        {"a risk below the limit", ICombatObject::kSideAI, ICombatObject::kSidePlayer, 20.0f, true},
        // The shooter's own tile and the target's, where the trace starts and ends, are no line of fire.
        {"a soldier firing at a soldier past nobody", ICombatObject::kSidePlayer, -1, 50.0f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Shooter, bystander and mover stand in one row on columns 2, 4 and 7, so the line of fire
        // runs straight over the bystander.
        ActingCharacter observer{c.observerSide, 2, 5};
        Ready(observer);
        observer.chance = c.chance;
        ActingCharacter bystander{c.bystanderSide, 4, 5};
        // A side of -1 means that nobody stands in between.
        if (c.bystanderSide >= 0)
            Stand(bystander);
        ActingCharacter mover{ICombatObject::kSidePlayer, 7, 5};
        Stand(mover);
        CWeapon weapon(&rifle);
        EXPECT_EQ(observer.IsReactionShotWorthwhile(false, weapon, mover), c.worthwhile);
        // The three units die with this round, so their cells and the window's list are emptied
        // first.
        GridCell(2, 5).occupant = nullptr;
        GridCell(4, 5).occupant = nullptr;
        GridCell(7, 5).occupant = nullptr;
        window->units.clear();
    }
}

TEST_F(CharacterActionsTest, AnObserverChecksAMoverAgainOnlyAfterTheShotsWorthOfPointsOrItsNextTurn)
{
    ActingCharacter alien{ICombatObject::kSideAI, 7, 2};
    Ready(alien);
    alien.human = false;
    // The alien sees the soldier's tile; without that it would have nothing to react to.
    alien.visibleTiles[0] = {soldier.tile};
    Hold(alien, 1, rifle);
    ai.units = {&alien};
    soldier.ap = 60;
    // A reference to the window's own list, so the clearing and refilling below show through it.
    const std::vector<ICombatObject*>& queued = window->reactionWindow.pendingShooters;

    soldier.ProvokeReactionFire();
    ASSERT_EQ(queued, std::vector<ICombatObject*>{&alien});
    EXPECT_EQ(alien.reactionTarget, &soldier);
    ASSERT_EQ(alien.reactionTargets.size(), 1u);
    // A single shot of 25 points and a turn of 4 steps toward the mover.
    EXPECT_EQ(alien.reactionTargets[0].value1, 29);
    EXPECT_EQ(alien.reactionTargets[0].value2, 60);

    window->reactionWindow.pendingShooters.clear();
    soldier.ap = 32;
    soldier.ProvokeReactionFire();
    EXPECT_TRUE(queued.empty()) << "28 points spent, fewer than 29";
    soldier.ap = 31;
    soldier.ProvokeReactionFire();
    EXPECT_EQ(queued, std::vector<ICombatObject*>{&alien}) << "29 points spent";

    window->reactionWindow.pendingShooters.clear();
    // Emptying the records stands in for the start of a turn. The soldier has spent just one more
    // point since the last check, yet he is checked again.
    alien.reactionTargets.clear();
    soldier.ap = 30;
    soldier.ProvokeReactionFire();
    EXPECT_EQ(queued, std::vector<ICombatObject*>{&alien}) << "checked again at once after a turn start";

    // An alien moving during the AI's turn provokes the soldiers; a soldier then provokes no one.
    window->reactionWindow.pendingShooters.clear();
    alien.reactionTargets.clear();
    // While the AI moves, the soldier is on the reacting side, so the alien is not queued although
    // it still sees him.
    window->aiTurnRunning = 1;
    soldier.ProvokeReactionFire();
    EXPECT_TRUE(queued.empty());
    ai.units.clear();
}

TEST_F(CharacterActionsTest, AStrikeAtTheUnitInFrontCostsAndDealsTenPlusTheWeaponsWeight)
{
    tWeaponProps club = rifle;
    club.weight = 4;
    // The same sum serves as cost, damage and stun: 10 with empty hands, 10 + 4 = 14 with the
    // club. A strike at nothing is refused and costs nothing.
    const struct
    {
        const char* name;
        const tWeaponProps* held;
        bool victim;
        bool struck;
        int32_t cost;
    } cases[] = {
        {"empty hands", nullptr, true, true, 10},
        {"a weapon of weight 4", &club, true, true, 14},
        {"nobody in front", nullptr, false, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        soldier.handItems = {};
        if (c.held)
            Hold(soldier, 1, *c.held);
        soldier.ap = 100;
        ActingCharacter victim{ICombatObject::kSideAI, 3, 2};
        // Standing in the cell to the soldier's right is all it takes to be struck; the victim
        // joins no list of units.
        if (c.victim)
            GridCell(3, 2).occupant = &victim;
        EXPECT_EQ(soldier.StrikeUnitInFront(), c.struck);
        EXPECT_EQ(soldier.ap, 100 - c.cost);
        if (c.struck)
        {
            ASSERT_EQ(victim.blows.size(), 1u);
            EXPECT_EQ(victim.blows[0].damageType, kDamageKinetic);
            EXPECT_EQ(victim.blows[0].damage, c.cost);
            EXPECT_EQ(victim.blows[0].stun, c.cost);
        }
        // The victim is a local, so its cell is emptied before it goes away.
        GridCell(3, 2).occupant = nullptr;
    }
}

// A body whose pose is never ready: it notes when it is made to show it.
class PoseCorpse : public CCorpse
{
public:
    // Never ready, so the body cannot get into its pose unless the soldier makes it show it.
    bool IsPoseReady() const override { return false; }
    void ShowDeathPose() override { ++posesShown; }
    int32_t posesShown = 0;
};

// The battle controller of the tests: the risen units are noted as "Name(level, x, y, variant, alpha)".
class RisingGroundCombat : public CGroundCombat
{
public:
    void SpawnRavager(int32_t level, const TPoint& at, bool alpha) override
    {
        risen.push_back("SpawnRavager(" + std::to_string(level) + ", " + std::to_string(at.x) + ", " +
                        std::to_string(at.y) + ", " + (alpha ? "alpha" : "basic") + ")");
    }
    void SpawnZombie(int32_t level, const TPoint& at, const KW50::str& variant, bool alpha) override
    {
        risen.push_back("SpawnZombie(" + std::to_string(level) + ", " + std::to_string(at.x) + ", " +
                        std::to_string(at.y) + ", " + variant.CStr() + ", " + (alpha ? "alpha" : "basic") + ")");
    }
    void UpdateReservePanel() override { risen.push_back("UpdateReservePanel()"); }
    std::vector<std::string> risen;
};

TEST_F(CharacterActionsTest, AFallenBodyIsHandedOverOnceAndATransformingDeathRaisesItsCreature)
{
    // Nobody is handed this controller, yet the risen creatures are expected to be noted in it, so
    // it has to exist before the updates that raise them.
    RisingGroundCombat controller;
    PoseCorpse corpse;
    soldier.state = ICombatObject::kStateDown;
    soldier.pendingCorpse = &corpse;
    // The first update hands the body over and forgets it; the second finds none, so the pose is
    // shown once.
    soldier.Update(kFrame);
    soldier.Update(kFrame);
    EXPECT_EQ(corpse.posesShown, 1);
    EXPECT_EQ(soldier.pendingCorpse, nullptr);

    // A soldier's zombie takes its variant from his armour, in small letters: armour.Wolf gives
    // wolf. An alien's zombie gets an empty variant even in wolf armour. A carrier with both
    // Ravager abilities raises the alpha one instead of a zombie.
    const struct
    {
        const char* name;
        int32_t side;
        const char* abilities;
        const char* armour;
        const char* risen;
    } cases[] = {
        {"a soldier in wolf armour", ICombatObject::kSidePlayer, "none", "armour.Wolf", "SpawnZombie(0, 2, 2, wolf, basic)"},
        {"a soldier in other armour", ICombatObject::kSidePlayer, "none", "armour.basic", "SpawnZombie(0, 2, 2, basic, basic)"},
        {"an alien", ICombatObject::kSideAI, "none", "armour.wolf", "SpawnZombie(0, 2, 2, , basic)"},
        {"a Ravager carrier", ICombatObject::kSideAI, "SpawnRavager SpawnRavagerAlpha", "", "SpawnRavager(0, 2, 2, alpha)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        controller.risen.clear();
        soldier.side = c.side;
        soldier.stats.abilities = c.abilities;
        soldier.armour = std::make_unique<CArmour>(c.armour);
        soldier.zombifyOnDeath = 1;
        // A new effect for each case, because raising the creature lets go of the old one, as
        // checked below.
        soldier.deathEffect = std::make_shared<CTileSprite>(0, CTileSprite::kKindEffect);
        soldier.Update(kFrame);
        EXPECT_EQ(controller.risen, std::vector<std::string>{c.risen});
        EXPECT_EQ(soldier.deathEffect, nullptr);
        // Another frame must not raise a second creature from the same body.
        soldier.Update(kFrame);
        EXPECT_EQ(controller.risen.size(), 1u) << "once";
    }
}

// An AI character of the tests that answers whether it is a mind-control proxy as told.
class ProxyCharacter : public TestUnitBase<CAICharacter>
{
public:
    ProxyCharacter(bool isProxy, int32_t x, int32_t y) : TestUnitBase<CAICharacter>(nullptr, kSideAI), proxy(isProxy)
    {
        tile = TPoint(x, y);
    }
    bool IsMindControlProxy() const override
    {
        // Counts the questions, so the test can tell that the answer was really asked for. The
        // counter is mutable because the method is const.
        ++asked;
        return proxy;
    }
    bool TakeStunDamage(int32_t, ICombatObject*) override { return false; }
    void PlaceBloodStain() override {}
    void PlayInjurySound() override {}
    void ShowToPlayer(bool) override {}

    bool proxy;
    mutable int32_t asked = 0;
};

TEST_F(CharacterActionsTest, TheProxyOfAMindControlledSoldierProvokesNoReactionFire)
{
    Hold(soldier, 1, rifle);
    // The mover will stand on this tile, so the soldier sees it in both rounds and the proxy
    // answer alone decides.
    soldier.visibleTiles[0] = {TPoint(6, 2)};
    for (const bool proxy : {true, false})
    {
        SCOPED_TRACE(proxy ? "proxy" : "alien");
        ProxyCharacter mover(proxy, 6, 2);
        mover.combatWindow = window.get();
        mover.ap = mover.maxAP = 10;
        // The queue and the soldier's records are emptied because the mover of the round before no
        // longer exists and a leftover entry would falsify the check.
        window->reactionWindow.pendingShooters.clear();
        soldier.reactionTargets.clear();
        soldier.CheckReactionFire(&mover);
        EXPECT_EQ(mover.asked, 1);
        EXPECT_EQ(window->reactionWindow.pendingShooters.empty(), proxy);
    }
}

// A vehicle of the tests with its two weapons: placed and turned at once, finding no path.
class ArmedVehicle : public TestUnitBase<CVehicle>
{
public:
    ArmedVehicle(int32_t x, int32_t y) : TestUnitBase<CVehicle>(nullptr, kSidePlayer)
    {
        tile = TPoint(x, y);
        // Marks it as a vehicle by hand, since it is built without a real definition.
        isVehicle = 1;
    }
    // Movement is cut off: placing and turning report success without doing anything, and no path
    // is ever found.
    bool SetPosition(int32_t, const TPoint&) override { return true; }
    bool TurnTo(int32_t) override { return true; }
    bool FindPath(int32_t, const TPoint&, tPath&) override { return false; }
};

TEST_F(CharacterActionsTest, AVehicleMoverBringsItsSelectedWeaponToTheReflexContest)
{
    tWeaponProps quick = rifle;
    // Doubles the score, which makes the two weapons easy to tell apart in the contest.
    quick.reactionModifier = 2.0f;
    ActingCharacter observer{ICombatObject::kSideAI, 8, 2};
    observer.stats.reflexes = 50;
    observer.ap = observer.maxAP = 20;
    CWeapon* observerWeapon = Hold(observer, 1, rifle);
    // Both score 50 before their weapons' modifiers.
    ArmedVehicle vehicle(2, 2);
    vehicle.reflexes = 50;
    vehicle.ap = vehicle.maxAP = 20;
    vehicle.weapons = {new CWeapon(&rifle), new CWeapon(&quick)};
    // For a vehicle the hand is the weapon's place in its list; a weapon that belongs to somebody
    // else has none.
    EXPECT_EQ(vehicle.GetHandIndex(vehicle.weapons[1]), 1);
    EXPECT_EQ(vehicle.GetHandIndex(observerWeapon), ICombatObject::kNoHand);
    vehicle.selectedWeapon = 1;
    EXPECT_EQ(vehicle.GetSelectedWeapon(), vehicle.weapons[1]);
    // The vehicle scores 50 * 20 / 20 = 50, doubled to 100 by the second weapon. With the first
    // one it is 50 against 50, and a tie goes to the observer.
    EXPECT_FALSE(observer.WinsReactionCheck(vehicle, *observerWeapon)) << "100 against 50";
    vehicle.selectedWeapon = 0;
    EXPECT_TRUE(observer.WinsReactionCheck(vehicle, *observerWeapon)) << "50 against 50";
    // An index beyond the two weapons gives no weapon instead of reading past the list, and the
    // contest falls back to a factor of 1.
    vehicle.selectedWeapon = 5;
    EXPECT_EQ(vehicle.GetSelectedWeapon(), nullptr);
    EXPECT_TRUE(observer.WinsReactionCheck(vehicle, *observerWeapon)) << "no weapon counts 1.0";
}

TEST_F(CharacterActionsTest, AnIdleCharacterRefreshesTheReservePanelWhenSelectedAndABerserkerWithoutPointsCalmsDown)
{
    RisingGroundCombat controller;
    soldier.apChanged = 1;
    soldier.Update(kFrame);
    EXPECT_TRUE(controller.risen.empty()) << "not the selected unit";
    // The mark for changed points is cleared even when he is not selected, so selecting him later
    // does not bring a late refresh.
    EXPECT_EQ(soldier.apChanged, 0);
    player.selectedUnit = &soldier;
    soldier.apChanged = 1;
    soldier.Update(kFrame);
    EXPECT_EQ(controller.risen, std::vector<std::string>{"UpdateReservePanel()"});

    // Without points a berserker can do nothing more, so the next idle update may end the panic,
    // but not while the player still has messages to see.
    soldier.ap = 0;
    soldier.panicState = ICharacter::kPanicAttacking;
    player.messageState = 1;
    soldier.Update(kFrame);
    EXPECT_EQ(soldier.panicState, ICharacter::kPanicAttacking) << "waits for the panic messages";
    player.messageState = 0;
    soldier.Update(kFrame);
    EXPECT_EQ(soldier.panicState, 0);
    // Lets go of the soldier so that the player no longer points to him when the test is over.
    player.selectedUnit = nullptr;
}

} // namespace
} // namespace CharacterActionsTestFile
} // namespace Skarvelans
