/*
 * Drives the player's aim mode through CPlayerControl: arming a hand or a throwable, changing the
 * aim level by wheel or right button, and leaving the mode again. The fixture supplies the
 * soldiers and records HUD, side and cursor calls as text, so the tests compare both state and the
 * exact order of calls. Taking a record also empties it, which is why tests take and discard it
 * before the step they measure. Tables that arm a hand in each row leave aim mode at the end,
 * because arming the hand that already aims does nothing.
 */
#include "game/groundcombat/units/CPlayerControl.h"
#include "tests/game/groundcombat/units/PlayerSideFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace PlayerAimTestFile
{
namespace
{

using KW50::TPoint;
using Calls = std::vector<std::string>;

TEST_F(PlayerSideTest, ArmingTheSameHandTwiceChangesNothingAndTheOtherHandTakesOverAimMode)
{
    ana.Hold(0, "weapon.pistol");
    side.SelectUnit(&ana);
    side.ArmHand(1, false);
    EXPECT_EQ(side.mode, CPlayerControl::kModeAim);
    EXPECT_EQ(ana.activeHandSlot, 1);
    // Drops the calls made by selecting and arming, so that the next check sees only the second
    // ArmHand.
    TakeHudCalls();
    TakeSideCalls();
    side.ArmHand(1, false);
    EXPECT_TRUE(TakeHudCalls().empty());
    EXPECT_TRUE(TakeSideCalls().empty());

    side.ArmHand(0, false);
    EXPECT_EQ(side.mode, CPlayerControl::kModeAim);
    EXPECT_EQ(ana.activeHandSlot, 0);
    // The first refresh argument is the hand that just lost aim mode, here 1. In the toggles the
    // first value belongs to hand 1 and the second to hand 0.
    EXPECT_EQ(TakeHudCalls(), (Calls{"RefreshFireModeButtons(1, 1)", "SetWeaponButtonToggles(false, true)"}));
    EXPECT_EQ(TakeSideCalls(), Calls{"RefreshAimAtMouse()"});
    // From the HUD the pressed button flips its own toggle.
    side.ArmHand(1, true);
    // For a HUD request the pressed button's toggle is set to the opposite of what it should end
    // up as. Hand 1 gets false here, and the button's own flip then turns it on.
    EXPECT_EQ(TakeHudCalls(),
              (Calls{"RefreshFireModeButtons(0, 1)", "SetWeaponButtonToggles(false, false)"}));
}

// The empty hand's toggle is set to true so that the button's own flip turns it off again. The
// other toggle keeps showing whether hand 1 aims, and neither the mode nor the active hand may
// change.
TEST_F(PlayerSideTest, AHudRequestForAnEmptyHandOnlySetsTheWeaponButtons)
{
    const struct
    {
        const char* name;
        bool aimingWithRifle;
        int32_t hand;
        Calls hud;
    } cases[] = {
        {"the secondary in move mode", false, 0, {"SetWeaponButtonToggles(false, true)"}},
        {"the secondary while the primary aims", true, 0, {"SetWeaponButtonToggles(true, true)"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        side.SelectUnit(&ana);
        if (c.aimingWithRifle)
            side.ArmHand(1, false);
        TakeHudCalls();
        side.ArmHand(c.hand, true);
        EXPECT_EQ(TakeHudCalls(), c.hud);
        EXPECT_EQ(side.mode, c.aimingWithRifle ? CPlayerControl::kModeAim : CPlayerControl::kModeMove);
        EXPECT_EQ(ana.activeHandSlot, 1);
        side.ArmHand(c.hand, false);
        EXPECT_TRUE(TakeHudCalls().empty()) << "a key request for an empty hand does nothing";
        // Moves the selection away, so that selecting ana in the next row is a real change of
        // unit.
        side.SelectUnit(&ben);
    }
}

// For the rifle, burst fire is one more stop after the last level. Going up, 2/1 wraps to 0/0 and
// then 0/1; going down, 0/1 wraps to 2/0 and then 2/1. Entering burst wraps the level, while
// leaving it only flips the flag. The pistol has two levels and just alternates between them.
TEST_F(PlayerSideTest, TheWheelWalksTheAimLevelsAndBurstFireWhereTheWeaponHasThem)
{
    const struct
    {
        const char* weapon;
        // The single-shot flag before arming. For the pistol and the minigun it is deliberately
        // the wrong one, so that the correction by ArmHand is visible.
        uint8_t flagBefore;
        std::vector<int32_t> wheel;      // +1 up, -1 down
        std::vector<std::string> levels; // "level/flag" after arming, then after each turn of the wheel
        std::vector<std::string> burstImages;
    } cases[] = {
        {"weapon.rifle",
         1,
         {1, 1, 1, 1, -1, -1, -1},
         {"0/1", "1/1", "2/1", "0/0", "0/1", "2/0", "2/1", "1/1"},
         {"burst_fire_img_inactive"}},
        // Single shot only: arming fixes the flag, the wheel never reaches burst fire.
        {"weapon.pistol", 0, {1, 1, 1, -1, -1}, {"0/1", "1/1", "0/1", "1/1", "0/1", "1/1"}, {}},
        // Burst only: arming fixes the flag and the wheel does nothing.
        {"weapon.minigun", 1, {1, -1}, {"0/0", "0/0", "0/0"}, {"burst_fire_img_active"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.weapon);
        side.SelectUnit(&ana);
        ben.Hold(1, c.weapon);
        // Entry 0 goes with hand 1, the one armed below, so the two indices run opposite to each
        // other.
        ben.singleShotMode = {c.flagBefore, 1};
        side.selectedUnit = &ben; // without the selection's own correction
        side.aimLevel = 0;
        side.ArmHand(1, false);
        std::vector<std::string> levels{std::to_string(side.aimLevel) + "/" +
                                        std::to_string(ben.singleShotMode[0])};
        for (int32_t turn : c.wheel)
        {
            side.StepAimLevel(kMousePoint, turn > 0);
            levels.push_back(std::to_string(side.aimLevel) + "/" + std::to_string(ben.singleShotMode[0]));
        }
        EXPECT_EQ(levels, c.levels);
        std::vector<std::string> burstImages;
        // Other images may be shown on the primary button, so only names starting with "burst" are
        // compared. A pistol shows none, and the minigun shows the active one.
        for (const std::string& image : hud.ShownImages("primary"))
        {
            if (image.rfind("burst", 0) == 0)
                burstImages.push_back(image);
        }
        EXPECT_EQ(burstImages, c.burstImages);
        // Without this the next row's ArmHand(1, false) would find hand 1 already aiming and do
        // nothing.
        side.LeaveAimMode(false);
    }
}

// The level is (b - 1) / 5 in whole numbers, where b is the smallest of the points left, the kit's
// uses and what the patient needs. With 6 uses that is 5 / 5 = 1, and with 50 - 38 - 2 = 10 points
// it is 9 / 5 = 1. A patient missing 2 points with no wounds gives 1 / 5 = 0.
TEST_F(PlayerSideTest, TheHighestAimLevelOfAMedkitCountsTheUsesThePointsTheKitAndTheWoundsAllow)
{
    SideSoldier patient(&window, 5, 5);
    window.units.push_back(&patient);
    // Comes after the push so that the patient is among the units whose tiles are occupied.
    window.OccupyUnitTiles();
    ana.Hold(1, "weapon.medkit");
    side.SelectUnit(&ana);
    side.ArmHand(1, false);
    // The table below makes sense only while the medkit is being used for healing, so the test
    // stops here otherwise.
    ASSERT_EQ(side.aimIsHealing, 1);
    const struct
    {
        const char* name;
        int32_t pathCost;
        int32_t rounds;
        int32_t missingHitPoints;
        int32_t wounds;
        TPoint target;
        int32_t expected;
    } cases[] = {
        // 50 points, 8 to walk and 2 to turn: b = min(40, 20, 7 + 2 x 5) = 17, (17 - 1) / 5.
        {"the wounds bound it", 8, 20, 7, 2, TPoint(5, 5), 3},
        {"the kit's uses bound it", 8, 6, 7, 2, TPoint(5, 5), 1},
        {"the points bound it", 38, 20, 7, 2, TPoint(5, 5), 1},
        {"no points left after the walk", 48, 20, 7, 2, TPoint(5, 5), 0},
        {"no walk reaches the tile", INT_MAX, 20, 7, 2, TPoint(5, 5), 0},
        {"nobody on the tile", 8, 20, 7, 2, TPoint(6, 5), 3},
        {"a patient missing little", 8, 20, 2, 0, TPoint(5, 5), 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ana.ap = 50;
        ana.pathCost = c.pathCost;
        // With INT_MAX as the path cost, a turn cost of 2 on top would overflow an int32_t sum.
        ana.turnCost = c.pathCost == INT_MAX ? 0 : 2;
        static_cast<CWeapon*>(ana.handItems[1])->ammoCount = c.rounds;
        // Counted down from the maximum, so the rows state the damage and don't depend on the
        // patient's full health.
        patient.hitPoints = patient.maxHitPoints - c.missingHitPoints;
        patient.bleedingWounds = c.wounds;
        EXPECT_EQ(side.GetMaxAimLevel(c.target, 0), c.expected);
    }
    // A rifle's highest level is its last single-shot step; a knife has only the first.
    ana.Hold(1, "weapon.rifle");
    EXPECT_EQ(side.GetMaxAimLevel(TPoint(5, 5), 0), 2);
    ana.Hold(1, "weapon.knife");
    EXPECT_EQ(side.GetMaxAimLevel(TPoint(5, 5), 0), 0);
}

// With a throw armed the right button cancels aiming altogether, while with a weapon it stays in
// aim mode and only changes the level.
TEST_F(PlayerSideTest, TheRightButtonLeavesAimModeForAThrowAndRaisesASingleShotsLevelWrapping)
{
    ana.Hold(0, "weapon.grenade.frag", 1);
    side.SelectUnit(&ana);
    side.ArmThrowable(0);
    ASSERT_EQ(side.mode, CPlayerControl::kModeAim);
    ASSERT_EQ(ana.throwMode, 1);
    side.OnRightButtonInAimMode(kMousePoint);
    EXPECT_EQ(side.mode, CPlayerControl::kModeMove);
    EXPECT_EQ(ana.throwMode, 0);

    const struct
    {
        const char* name;
        uint8_t single;
        int32_t levelBefore;
        // Unlike the wheel, the right button never crosses into burst fire: from level 2 it goes
        // straight back to 0, and in burst fire it leaves the level alone.
        int32_t levelAfter;
    } cases[] = {
        {"one level up", 1, 0, 1},
        {"past the last step to the first", 1, 2, 0},
        {"burst fire keeps it", 0, 1, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        side.ArmHand(1, false);
        // Flag and level are set after arming, because ArmHand can itself rewrite the flag, as the
        // wheel test shows.
        ana.singleShotMode[0] = c.single;
        side.aimLevel = c.levelBefore;
        side.OnRightButtonInAimMode(kMousePoint);
        EXPECT_EQ(side.mode, CPlayerControl::kModeAim);
        EXPECT_EQ(side.aimLevel, c.levelAfter);
        side.LeaveAimMode(false);
    }
}

// The click point (410, 510) lies inside the selector, which covers 60 by 40 from (400, 500). Such
// a click must be used up by the selector and not raise the aim level as well.
TEST_F(PlayerSideTest, TheRightButtonOnTheGrenadeSelectorTogglesItsPanelInstead)
{
    KW50::TWindow& selector = *hud.windows.at("grenade_selector");
    KW50::TWindow& panel = *hud.windows.at("grenadeselector_tile");
    selector.SetPosition(400, 500);
    selector.SetSize(60, 40);
    // The panel counts as shown only when all the shown bits are set, so a partly set state reads
    // as hidden.
    const auto panelShown = [&]
    { return (panel.GetFlags() & KW50::TWindow::kFlagShownBits) == KW50::TWindow::kFlagShownBits; };
    side.SelectUnit(&ana);
    side.ArmHand(1, false);
    side.aimLevel = 0;
    side.OnRightButtonInAimMode(TPoint(410, 510));
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(side.aimLevel, 0) << "the click went to the selector";
    side.OnRightButtonInAimMode(TPoint(410, 510));
    EXPECT_TRUE(panelShown());
    // The panel is open at this point. The same click must now close it because the selector
    // itself is hidden.
    selector.SetVisible(false);
    side.OnRightButtonInAimMode(TPoint(410, 510));
    EXPECT_FALSE(panelShown()) << "a hidden selector hides its panel";
}

TEST_F(PlayerSideTest, AThrowableArmsInThrowModeFromAnIdleSoldierOnly)
{
    ana.Hold(0, "weapon.grenade.frag", 1);
    side.SelectUnit(&ana);
    // Any arming must be refused while the soldier is still kneeling down; the state is set back
    // to idle before the next attempt.
    ana.state = ICharacter::kStateKneelingDown;
    side.ArmThrowable(0);
    EXPECT_EQ(side.mode, CPlayerControl::kModeMove);
    ana.state = ICombatObject::kStateIdle;
    side.ArmThrowable(1);
    EXPECT_EQ(side.mode, CPlayerControl::kModeMove) << "only one kind of throwable is carried";
    // The selector's choice "grenade 1".
    ana.selectedThrowable = 0;
    TakeHudCalls();
    // The button arms the throwable chosen in selectedThrowable, which counts from 0.
    side.OnThrowButton();
    EXPECT_EQ(side.mode, CPlayerControl::kModeAim);
    EXPECT_EQ(ana.throwMode, 1);
    // Auto aim is off during a throw and comes back when aim mode is left, as the last check
    // shows.
    EXPECT_EQ(side.cursorFlags, 0);
    EXPECT_EQ(TakeHudCalls(), Calls{"SetWeaponButtonToggles(false, false)"});
    // Fire modes and the wheel leave a throw alone.
    side.ToggleActiveFireMode();
    side.StepAimLevel(kMousePoint, true);
    EXPECT_EQ(ana.singleShotMode, (std::array<uint8_t, 2>{1, 1}));
    EXPECT_EQ(side.aimLevel, 0);
    side.LeaveAimMode(true);
    EXPECT_TRUE(TakeHudCalls().empty()) << "the keep flag leaves the buttons";
    EXPECT_EQ(side.cursorFlags, CPlayerControl::kCursorAutoAim);
}

TEST_F(PlayerSideTest, LeavingAimModeResetsTheCursorAndMarksTheHoverTile)
{
    side.SelectUnit(&ana);
    side.ArmHand(1, false);
    side.hoverTile = TPoint(3, 4);
    side.hoverLevel = 0;
    // Discards what selecting and arming did to the cursor, leaving only the calls of
    // LeaveAimMode.
    cursor->calls.clear();
    side.LeaveAimMode(false);
    // The order matters: the markers are moved to the hover tile before they are shown, so they
    // don't appear at their old place. MoveMarkers takes the level first, then x and y. The -1
    // values clear the readouts.
    EXPECT_EQ(cursor->calls,
              (Calls{"ShowCrosshair(false)", "SetTimeUnits(-1)", "SetAccuracy(-1)", "SetHealth(-1)",
                     "HideAreaTiles()", "MoveMarkers(0, 3, 4)", "ShowMarkers(true)"}));
    side.hoverTile = TPoint(-1, -1);
    side.hoverLevel = -1;
    cursor->calls.clear();
    // Called a second time without arming in between, and the whole reset still runs. Only
    // MoveMarkers is left out, since (-1, -1) is no tile.
    side.LeaveAimMode(false);
    EXPECT_EQ(cursor->calls, (Calls{"ShowCrosshair(false)", "SetTimeUnits(-1)", "SetAccuracy(-1)",
                                    "SetHealth(-1)", "HideAreaTiles()", "ShowMarkers(true)"}))
        << "no tile is marked off the map";
}

} // namespace
} // namespace PlayerAimTestFile
} // namespace Skarvelans
