/*
 * Tests how the player selects and commands units through clicks, the HUD and hot keys, and what
 * the HUD, camera and cursor are told in return. Selection is the centre of it: it leaves aim
 * mode, corrects fire modes, clears skip marks and refreshes the HUD, and the next, previous,
 * nearest and number commands decide which unit it gets. The HUD, side and window record their
 * calls, and each Take function hands the list over and empties it, so set-up calls must be taken
 * before the action under test. Camera checks work the same way, by parking the camera first. The
 * last test chains these commands into one turn with state carried from step to step.
 */
#include "game/groundcombat/units/CPlayerControl.h"
#include "tests/game/groundcombat/units/PlayerSideFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include <string>
#include <vector>

namespace Skarvelans
{
namespace PlayerSelectionTestFile
{
namespace
{

using KW50::TPoint;
using Calls = std::vector<std::string>;

TEST_F(PlayerSideTest, SelectingAUnitShowsItsNumberStanceHandsAndReserveInTheHud)
{
    // The stranger stands on the map but belongs to neither roster, so selecting him gives no
    // number highlight and no crouch toggle.
    SideSoldier stranger(&window, 8, 8);
    stranger.Hold(1, "weapon.minigun");
    // Kneeling and the reserve mode are set on the units beforehand, so the expected HUD calls
    // show that each value is read from the newly selected unit and not left over from Ana.
    ben.isKneeling = 1;
    tank.reserveMode = 3;
    const struct
    {
        const char* name;
        ICombatObject* unit;
        Calls hud;
    } cases[] = {
        {"a kneeling soldier",
         &ben,
         {"HighlightSoldierNumber(1)", "SetCrouchToggle(true)", "RefreshFireModeButtons(0, 1)",
          "RefreshFireModeButtons(1, 1)", "SelectReserveButton(0)", "CloseGrenadeSelector()"}},
        {"a vehicle stands",
         &tank,
         {"HighlightVehicleNumber(0)", "SetCrouchToggle(false)", "RefreshFireModeButtons(0, 1)",
          "RefreshFireModeButtons(1, 1)", "SelectReserveButton(3)", "CloseGrenadeSelector()"}},
        // Outside the rosters: no number and no fire-mode correction (the minigun keeps single shot).
        {"a unit of no roster",
         &stranger,
         {"RefreshFireModeButtons(0, 1)", "RefreshFireModeButtons(1, 1)", "SelectReserveButton(0)",
          "CloseGrenadeSelector()"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each row starts again from Ana, because selecting a unit that is already selected would
        // do nothing. Aim mode is then set by hand so that there is something to leave.
        side.SelectUnit(&ana);
        side.mode = CPlayerControl::kModeAim;
        TakeHudCalls();
        TakeSideCalls();
        groundCombat.calls.clear();
        side.SelectUnit(c.unit);
        EXPECT_EQ(side.selectedUnit, c.unit);
        EXPECT_EQ(side.mode, CPlayerControl::kModeMove);
        // Leaving aim mode releases both weapon buttons before the new unit is shown.
        Calls expected{"SetWeaponButtonToggles(false, false)"};
        expected.insert(expected.end(), c.hud.begin(), c.hud.end());
        EXPECT_EQ(TakeHudCalls(), expected);
        EXPECT_EQ(TakeSideCalls(), (Calls{"ClearHoverTarget()", "ShowAlienAlerts()"}));
        EXPECT_EQ(groundCombat.calls, Calls{"UpdateReservePanel()"});
        // The cursor's default shape follows the unit as well: a square for a vehicle and a circle
        // for a soldier, the stranger included.
        EXPECT_EQ(cursor->defaultShape,
                  c.unit->isVehicle ? CCursorState::kShapeSquare : CCursorState::kShapeCircle);
    }
}

TEST_F(PlayerSideTest, ReselectingTheSelectedUnitChangesNothing)
{
    side.SelectUnit(&ana);
    side.selectNesting = 0;
    // The skip mark and the click level are values that must survive the repeated selection. The
    // end of the test shows that a real change of unit does clear the mark.
    ben.skipped = 1;
    side.lastClickLevel = 2;
    TakeHudCalls();
    TakeSideCalls();
    side.SelectUnit(&ana);
    EXPECT_TRUE(TakeHudCalls().empty());
    EXPECT_TRUE(TakeSideCalls().empty());
    EXPECT_EQ(ben.skipped, 1);
    EXPECT_EQ(side.lastClickLevel, 2);
    // Any other selection clears the skip marks.
    side.SelectUnit(&tank);
    EXPECT_EQ(ben.skipped, 0);
}

// The flag is 1 for single shot and 0 for burst. The pistol arrives set to burst and is put to 1;
// the minigun arrives set to single shot and is put to 0. The HUD must then show the image of the
// corrected mode.
TEST_F(PlayerSideTest, SelectingASoldierCorrectsAFireModeHisWeaponLacks)
{
    const struct
    {
        const char* weapon;
        uint8_t flagBefore;
        uint8_t flagAfter;
        std::vector<std::string> shownImages; // of the primary hand, after the selection
    } cases[] = {
        {"weapon.pistol", 0, 1, {"single_shot_img_active"}},
        {"weapon.minigun", 1, 0, {"burst_fire_img_active"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.weapon);
        // Ana is selected in between so that choosing Ben is a real change in each row; otherwise
        // the correction would not run the second time.
        side.SelectUnit(&ana);
        ben.Hold(1, c.weapon);
        ben.singleShotMode = {c.flagBefore, 1};
        side.SelectUnit(&ben);
        EXPECT_EQ(ben.singleShotMode[0], c.flagAfter);
        EXPECT_EQ(ben.singleShotMode[1], 1) << "an empty hand keeps its flag";
        EXPECT_EQ(hud.ShownImages("primary"), c.shownImages);
    }
    // A weapon that has the mode keeps it.
    side.SelectUnit(&ana);
    ben.Hold(1, "weapon.rifle");
    ben.singleShotMode = {0, 1};
    side.SelectUnit(&ben);
    EXPECT_EQ(ben.singleShotMode[0], 0);
}

// The roster order is Ana, Ben, tank. In the sorted row Ben has 10 points against Ana's 60 and so
// comes before her, which makes the tank the next one, where plain roster order would give Ben.
TEST_F(PlayerSideTest, NextAndPreviousWalkTheUnitsAbleToAct)
{
    enum Step
    {
        kNext,
        kNextSorted,
        kPrevious
    };
    const struct
    {
        const char* name;
        ICombatObject* selected;
        Step step;
        bool benOut;
        bool tankOut;
        int32_t benAP;
        ICombatObject* expected;
    } cases[] = {
        {"next in roster order", &ana, kNext, false, false, 60, &ben},
        {"next wraps to the first", &tank, kNext, false, false, 60, &ana},
        {"next passes over a unit out of action", &ana, kNext, true, false, 60, &tank},
        {"only the selected can act", &ana, kNext, true, true, 60, &ana},
        {"sorted by action points, fewest first", &ana, kNextSorted, false, false, 10, &tank},
        {"previous wraps to the last", &ana, kPrevious, false, false, 60, &tank},
        {"nothing selected selects nothing", nullptr, kNext, false, false, 60, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The field is written directly, which allows a row with no selection and avoids the side
        // effects of SelectUnit.
        side.selectedUnit = c.selected;
        // Health and state are written for both outcomes, so a unit put out of action in one row
        // is fit again in the next.
        ben.hitPoints = c.benOut ? 0 : 50;
        ben.state = c.benOut ? ICombatObject::kStateDown : ICombatObject::kStateIdle;
        tank.state = c.tankOut ? ICombatObject::kStateDown : ICombatObject::kStateIdle;
        ben.ap = c.benAP;
        ParkCamera();
        if (c.step == kPrevious)
            side.SelectPreviousUnit();
        else
            side.SelectNextUnit(c.step == kNextSorted, true);
        EXPECT_EQ(side.selectedUnit, c.expected);
        // The camera must move to the chosen unit even when that is the one already selected, and
        // must stay parked when nothing was selected.
        EXPECT_TRUE(c.expected ? CameraShows(*c.expected) : CameraParked());
    }
}

// The steps form one sequence, each starting from the unit the last one selected. From Ben the
// tank is taken although Ana is nearer, because she already carries a skip mark. Once everyone has
// been passed, the marks no longer hold anyone back and the distance from the tank decides: Ana at
// 5 tiles against Ben at about 5.8.
TEST_F(PlayerSideTest,
       SmartNextTakesTheNearestWaitingUnitStartsAgainWhenAllWerePassedAndNeverTakesAFinishedOne)
{
    side.SelectUnit(&ana);
    // Ana (1, 1), Ben (4, 1), the tank (1, 6).
    const struct
    {
        bool finish;
        ICombatObject* expected;
    } steps[] = {
        {false, &ben},                 // 3 tiles against 5
        {false, &tank},                // Ana is passed over
        {false, &ana},                 // everyone was passed: the second pass, nearest the tank
        {true, &ben},                  // Ana is done for the turn
        {false, &tank}, {false, &ben}, // the second pass again, still without Ana
    };
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        SCOPED_TRACE(i);
        ParkCamera();
        // The argument concerns the unit being left, not the one being chosen: passing true while
        // Ana is selected finishes her and moves on to Ben.
        side.SelectNearestWaitingUnit(steps[i].finish);
        EXPECT_EQ(side.selectedUnit, steps[i].expected);
        EXPECT_TRUE(CameraShows(*steps[i].expected));
    }
    // Unlike a skip mark, this flag is still set after the second pass, which is why the last step
    // goes to Ben and not to Ana.
    EXPECT_EQ(ana.finished, 1);
}

// From (4, 3) Ben is 2 tiles away and Ana about 3.6. If the centre were wrongly halved to (2, 1),
// Ana would be 1 tile away and Ben 2, so the first row would pick the wrong unit.
TEST_F(PlayerSideTest, WithoutASelectionSmartNextMeasuresFromTheTileAtTheScreenCentre)
{
    // The second row views level 1, so the map needs another level besides its first.
    window.battleMap->AddLevel();
    const struct
    {
        const char* name;
        int32_t viewedLevel;
        TPoint centreTile;
        ICombatObject* expected;
    } cases[] = {
        // Half the column and row, as a projection with whole tile sizes gives, would be nearer Ana.
        {"Ben is nearest (4, 3)", 0, TPoint(4, 3), &ben},
        {"the tank is nearest (1, 5) on the upper level", 1, TPoint(1, 5), &tank},
        {"Ana is nearest (0, 0)", 0, TPoint(0, 0), &ana},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        side.selectedUnit = nullptr;
        // The marks left by the previous row are cleared, so that distance alone decides among the
        // three units.
        for (ICombatObject* unit : side.units)
            unit->skipped = 0;
        window.viewedLevel = c.viewedLevel;
        // The camera is centred using the same level that is being viewed, so that turning the
        // screen centre back into a tile gives the row's tile again.
        window.UpdateCamera(window.battleMap->TileToScreen(c.viewedLevel, c.centreTile.x, c.centreTile.y));
        side.SelectNearestWaitingUnit(false);
        EXPECT_EQ(side.selectedUnit, c.expected);
    }
}

// The numbers in the actions start at 1 while the rosters start at 0, so GCSelectSoldier2 means
// Ben. The first press selects and leaves the camera where it is; only the number of the unit
// already selected moves the camera to it. A number with no unit, or one whose soldier has left,
// keeps Ana selected.
TEST_F(PlayerSideTest, NumberKeysSelectAUnitStillOnTheBattlefieldOrShowTheSelectedOne)
{
    const struct
    {
        const char* name;
        const char* action;
        bool benLeft;
        ICombatObject* expected;
        bool shown;
    } cases[] = {
        {"a soldier's number", "GCSelectSoldier2", false, &ben, false},
        {"a vehicle's number", "GCSelectVehicle1", false, &tank, false},
        {"the selected soldier's number shows him", "GCSelectSoldier1", false, &ana, true},
        {"a soldier who left the battlefield", "GCSelectSoldier2", true, &ana, false},
        {"a number without a soldier", "GCSelectSoldier3", false, &ana, false},
        {"a number without a vehicle", "GCSelectVehicle2", false, &ana, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        side.SelectUnit(&ana);
        ben.leftBattlefield = c.benLeft ? 1 : 0;
        ParkCamera();
        Press(c.action);
        EXPECT_EQ(side.selectedUnit, c.expected);
        EXPECT_TRUE(c.shown ? CameraShows(*c.expected) : CameraParked());
    }
}

// Kneeling costs 4 points, so 60 becomes 56 and 3 is too few. A refused key press tells the HUD
// nothing, while a refused HUD request still gets SetCrouchToggle(true) although Ana stays
// standing. During deployment the cost is neither checked nor taken.
TEST_F(PlayerSideTest, KneelingCostsItsPointsOutsideDeploymentAndAShortHudRequestOnlySetsTheToggle)
{
    const struct
    {
        const char* name;
        bool fromHud;
        int32_t ap;
        bool deploying;
        bool kneels;
        int32_t apAfter;
        Calls hud;
    } cases[] = {
        {"the key", false, 60, false, true, 56, {"SetCrouchToggle(true)"}},
        {"the key short of points", false, 3, false, false, 3, {}},
        {"the HUD short of points", true, 3, false, false, 3, {"SetCrouchToggle(true)"}},
        {"during deployment for free", false, 3, true, true, 3, {"SetCrouchToggle(true)"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        side.SelectUnit(&ana);
        // Ana is put back on her feet for each row, since the call is a toggle and would make her
        // stand up after a row in which she knelt.
        ana.isKneeling = 0;
        ana.state = ICombatObject::kStateIdle;
        ana.ap = c.ap;
        window.deploymentPhase = c.deploying ? 1 : 0;
        TakeHudCalls();
        side.ToggleKneel(c.fromHud);
        EXPECT_EQ(ana.isKneeling, c.kneels ? 1 : 0);
        EXPECT_EQ(ana.ap, c.apAfter);
        EXPECT_EQ(TakeHudCalls(), c.hud);
    }
    side.SelectUnit(&tank);
    TakeHudCalls();
    side.ToggleKneel(true);
    EXPECT_TRUE(TakeHudCalls().empty()) << "a vehicle does not kneel";
}

// The same five keys are pressed twice, first in normal play and then in deployment, so the empty
// list in the second half comes from the phase and not from missing key bindings.
TEST_F(PlayerSideTest, HotKeysReachTheReserveChoicesAndDoNothingDuringDeployment)
{
    side.SelectUnit(&ana);
    const char* const actions[] = {"GCReserveTUNone", "GCReserveTUSnap", "GCReserveTUNormal",
                                   "GCReserveTUAimed", "GCReserveTUBurst"};
    // Drops the window calls made while selecting Ana, so that just the key presses are compared.
    TakeWindowCalls();
    for (const char* action : actions)
        Press(action);
    EXPECT_EQ(TakeWindowCalls(), (Calls{"ClearReserve()", "ReserveSnapShot()", "ReserveNormalShot()",
                                        "ReserveAimedShot()", "ReserveBurst()"}));
    window.deploymentPhase = 1;
    for (const char* action : actions)
        Press(action);
    // The weapon key is tried as well: it must not enter aim mode during deployment, which the
    // check on the mode confirms.
    Press("GCFireModePrimary");
    EXPECT_TRUE(TakeWindowCalls().empty());
    EXPECT_EQ(side.mode, CPlayerControl::kModeMove);
}

// The squad through the HUD's events and the shipped hot keys: select by number and by next, kneel, arm a
// hand and a throwable, cycle fire modes and aim levels, leave aim mode. Each step lists what the HUD was
// told.
TEST_F(PlayerSideTest, AScriptedTurnDrivesTheHudAsTheSquadIsCommanded)
{
    ana.Hold(0, "weapon.grenade.frag", 1);
    // Ben is selected first so that the opening step, choosing soldier 1, is a real change and
    // refreshes the HUD.
    side.SelectUnit(&ben);
    TakeHudCalls();
    struct Step
    {
        const char* name;
        std::function<void()> run;
        Calls hud;
    };
    // The order matters, since each step relies on the state left by the ones before it: the first
    // wheel step only leaves burst because the burst key came just before, and escape has a throw
    // to cancel. The lambdas capture by reference and run in the loop, not when the table is
    // built. The step on the burst image expects no HUD call at all, so its effect shows only in
    // the tank's flag checked at the end.
    const Step steps[] = {
        {"HUD soldier 1",
         [&] { side.SelectUnitByIndex(0); },
         {"HighlightSoldierNumber(0)", "SetCrouchToggle(false)", "RefreshFireModeButtons(0, 1)",
          "RefreshFireModeButtons(1, 1)", "SelectReserveButton(0)", "CloseGrenadeSelector()"}},
        {"key: primary weapon",
         [&] { Press("GCFireModePrimary"); },
         {"RefreshFireModeButtons(0, 1)", "SetWeaponButtonToggles(true, false)"}},
        {"key: burst", [&] { Press("GCFireModeBurst"); }, {"RefreshFireModeButtons(0, 0)"}},
        {"wheel up from burst",
         [&] { side.StepAimLevel(kMousePoint, true); },
         {"RefreshFireModeButtons(0, 1)"}},
        {"wheel up", [&] { side.StepAimLevel(kMousePoint, true); }, {"RefreshFireModeButtons(0, 1)"}},
        {"key: throw the grenade", [&] { side.OnThrowButton(); }, {"SetWeaponButtonToggles(false, false)"}},
        {"key: escape",
         [&] { side.OnKeyDown(KW50::kKeyEscape, 0); },
         {"SetWeaponButtonToggles(false, false)"}},
        {"HUD crouch", [&] { side.ToggleKneel(true); }, {"SetCrouchToggle(true)"}},
        {"key: next soldier",
         [&] { Press("GCSelectNextSoldier"); },
         {"HighlightSoldierNumber(1)", "SetCrouchToggle(false)", "RefreshFireModeButtons(0, 1)",
          "RefreshFireModeButtons(1, 1)", "SelectReserveButton(0)", "CloseGrenadeSelector()"}},
        {"HUD vehicle 1",
         [&] { side.SelectVehicleByIndex(0); },
         {"HighlightVehicleNumber(0)", "SetCrouchToggle(false)", "RefreshFireModeButtons(0, 1)",
          "RefreshFireModeButtons(1, 1)", "SelectReserveButton(0)", "CloseGrenadeSelector()"}},
        {"HUD secondary weapon",
         [&] { side.OnSecondaryWeaponButton(true); },
         {"RefreshFireModeButtons(1, 1)", "SetWeaponButtonToggles(false, false)"}},
        {"HUD secondary weapon burst image", [&] { side.ToggleFireMode(false, false); }, {}},
        {"key: escape again",
         [&] { side.OnKeyDown(KW50::kKeyEscape, 0); },
         {"SetWeaponButtonToggles(false, false)"}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        step.run();
        // Taking the calls also empties the list, so each step is compared with its own calls
        // alone. A mismatch does not stop the loop, and the later steps still run.
        EXPECT_EQ(TakeHudCalls(), step.hud);
    }
    EXPECT_EQ(ana.isKneeling, 1);
    // Of Ana's 60 points, only the 4 for kneeling are gone: arming, changing the fire mode,
    // wheeling and the cancelled throw cost nothing.
    EXPECT_EQ(ana.ap, 56);
    // The flag was set to burst by the key and returned to single shot by the first wheel step.
    EXPECT_EQ(ana.singleShotMode[0], 1);
    EXPECT_EQ(ana.throwMode, 0);
    EXPECT_EQ(tank.selectedWeapon, 1);
    EXPECT_EQ(tank.singleShotMode[1], 0) << "the pistol mount's flag flipped by its image";
    EXPECT_EQ(side.mode, CPlayerControl::kModeMove);
    EXPECT_EQ(side.aimLevel, 0);
}

} // namespace
} // namespace PlayerSelectionTestFile
} // namespace Skarvelans
