/*
 * Checks the path of an alien alert: it is added to or removed from the side's lists, shown on a
 * numbered pair of buttons, and answered by a click that moves the camera. Each number has one
 * button for an alien in the selected unit's sight and one for an alien out of it. Which list
 * feeds the buttons depends on the sight settings in the config, so the tests set these for each
 * row.
 */
#include "tests/game/groundcombat/units/PlayerSideFixture.h"

#include <gtest/gtest.h>

namespace Skarvelans
{
namespace PlayerAlertsTestFile
{
namespace
{

using KW50::TPoint;
using KW50::TWindow;
using Calls = std::vector<std::string>;

// The side of the squad tests with the real alert lists, two alert button pairs under the combat window
// and three aliens: the first stands where Ana looks, the other two out of her sight.
class PlayerAlertsTest : public PlayerSideTest
{
protected:
    // One fewer than the three aliens, so that a full list runs past the last pair.
    static constexpr int32_t kButtonPairs = 2;

    void SetUp() override
    {
        // The base fixture has to be set up first, since the lines below build on its side, window
        // and soldiers.
        PlayerSideTest::SetUp();
        side.realAlerts = true;
        for (int32_t n = 1; n <= kButtonPairs; ++n)
        {
            for (const char* format : {CPlayerControl::kAlertButton, CPlayerControl::kAlertButtonNotInSight})
            {
                auto* button = new TWindow();
                button->SetName(KW50::str::Format(format, n));
                // The buttons start out shown, so a button that ends up hidden was hidden by the
                // code under test.
                button->SetFlags(button->GetFlags() | TWindow::kFlagShownBits);
                window.AddChild(button, false);
            }
        }
        // Only the first alien's tile goes into Ana's sight, which leaves second and third unseen.
        ana.visibleTiles[0] = {first.tile};
    }

    // The buttons shown, as "alien_alert_1", "alien_alert_notinlos_2", ... in pair order.
    Calls ShownButtons() const
    {
        Calls shown;
        for (int32_t n = 1; n <= kButtonPairs; ++n)
        {
            for (const char* format : {CPlayerControl::kAlertButton, CPlayerControl::kAlertButtonNotInSight})
            {
                const TWindow* button =
                    window.FindChild(KW50::str::Format(format, n), TWindow::kUnlimitedDepth);
                // A button must have either all the shown bits or none. A half-set one is not
                // listed and fails the test by name.
                if ((button->GetFlags() & TWindow::kFlagShownBits) == TWindow::kFlagShownBits)
                    shown.push_back(button->GetName().CStr());
                else
                    EXPECT_EQ(button->GetFlags() & TWindow::kFlagShownBits, 0u) << button->GetName().CStr();
            }
        }
        return shown;
    }

    TestCharacter first{ICombatObject::kSideAI, 3, 3};
    TestCharacter second{ICombatObject::kSideAI, 8, 8};
    TestCharacter third{ICombatObject::kSideAI, 9, 8};
};

// Adding first twice must list it once, and removing second twice must do no harm. Either setting
// alone is enough to fill the tracked list, and a removed alien leaves that list too.
TEST_F(PlayerAlertsTest, AlertsAreListedOnceAndTrackedOnlyWhereSightStaysOnceSeen)
{
    struct Case
    {
        const char* name;
        bool persistentLOS;
        bool originalMode;
        std::vector<ICombatObject*> tracked;
    };
    const Case cases[] = {
        {"sight of the moment", false, false, {}},
        {"persistent sight", true, false, {&first, &third}},
        {"original mode", false, true, {&first, &third}},
    };
    for (const Case& c : cases)
    {
        config->persistentLOS = c.persistentLOS;
        config->originalMode = c.originalMode;
        // The rows share one side, so both lists have to be emptied before each.
        side.alertAliens.clear();
        side.trackedAliens.clear();
        for (ICombatObject* alien : {&first, &second, &first, &third})
            side.AddAlienAlert(alien);
        side.RemoveAlienAlert(&second);
        side.RemoveAlienAlert(&second);

        EXPECT_EQ(side.alertAliens, (std::vector<ICombatObject*>{&first, &third})) << c.name;
        EXPECT_EQ(side.trackedAliens, c.tracked) << c.name;
        EXPECT_TRUE(side.IsAlienAlerting(&third)) << c.name;
        EXPECT_FALSE(side.IsAlienAlerting(&second)) << c.name;
    }
}

TEST_F(PlayerAlertsTest, TheButtonsShowWhetherTheSelectedUnitSeesEachListedAlienAsFarAsThePairsGo)
{
    struct Case
    {
        const char* name;
        bool persistentLOS;
        bool selected;
        Calls shown;
    };
    const Case cases[] = {
        {"tracked aliens, more than the pairs", true, true, {"alien_alert_1", "alien_alert_notinlos_2"}},
        {"the aliens alerting now", false, true, {"alien_alert_notinlos_1"}},
        {"no selection", true, false, {}},
    };
    for (const Case& c : cases)
    {
        config->persistentLOS = c.persistentLOS;
        // The two lists differ on purpose, so the buttons reveal which one was used. With
        // persistent sight the three tracked aliens give a sighted button 1 and an unsighted
        // button 2, and third finds no pair left. Otherwise third alone takes pair 1.
        side.trackedAliens = {&first, &second, &third};
        side.alertAliens = {&third};
        side.selectedUnit = c.selected ? &ana : nullptr;
        side.ShowAlienAlerts();
        EXPECT_EQ(ShownButtons(), c.shown) << c.name;
    }
}

TEST_F(PlayerAlertsTest, AClickedAlertBringsTheCameraToAnAlienThatFlashesButNotToAVehicleOrAnotherSide)
{
    // It is not passed to anything: while it exists, the highlight requests arrive in its list.
    RecordingAIControl ai;
    config->spottedAlienHighlightDelay = 1.5f;
    TestCharacter alienVehicle{ICombatObject::kSideAI, 6, 2};
    alienVehicle.isVehicle = 1;
    // The map needs a second level before an alien can stand on level 1.
    window.battleMap->AddLevel();
    second.level = 1;
    side.alertAliens = {&alienVehicle, &ben, &second};
    struct Case
    {
        int32_t index;
        bool shown;
        // The total so far, not the number for this row, as the record is never emptied. The one
        // successful click therefore comes last.
        size_t highlights;
    };
    // The indices -1 and 3 lie just outside the list of three. Index 0 is the vehicle and 1 is
    // ben, who is not on the AI side, so only 2 may move the camera.
    const Case cases[] = {
        {-1, false, 0}, {3, false, 0}, {0, false, 0}, {1, false, 0}, {2, true, 1},
    };
    for (const Case& c : cases)
    {
        // Parks the camera again before each click, so that any movement comes from that click
        // alone.
        ParkCamera();
        window.viewedLevel = 0;
        side.OnAlienAlertClicked(c.index);
        EXPECT_TRUE(c.shown ? CameraShows(second) : CameraParked()) << c.index;
        EXPECT_EQ(ai.highlights.size(), c.highlights) << c.index;
    }
    // The highlight has to carry the delay set in the config above.
    EXPECT_EQ(ai.highlights.back(), std::make_pair(static_cast<ICombatObject*>(&second), 1.5f));
}

} // namespace
} // namespace PlayerAlertsTestFile
} // namespace Skarvelans
