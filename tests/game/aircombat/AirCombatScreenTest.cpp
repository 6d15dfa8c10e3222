#include "game/aircombat/AirCombat.h"

#include "engine/foundation/TColor32.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "engine/ui/TMessageListener.h"
#include "game/aircombat/AirCombatSimulation.h"
#include "game/aircombat/AirCombatWidgets.h"
#include "game/aircombat/PendingCombat.h"
#include "game/airtraffic/FlightControl.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/HotkeyBinding.h"
#include "game/model/AircraftType.h"
#include "game/model/AircraftWeapon.h"
#include "game/model/Airplane.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/IsAirCombatVisible.h"
#include "game/widgets/TiledImage.h"
#include "platform/NullGraphicsDevice.h"
#include "tests/game/shell/ShellScriptFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Skarvelans
{
namespace
{

using KW50::TVec2;
using KW50::TWindow;

// The air-combat screen made as the geoscape makes it: the bundled "scripts/aircombat.lua" run into the
// shell's screen, over a pending air combat of real flights of test aircraft. A cannon and a missile are
// the campaign's aircraft weapons.
class AirCombatScreenTest : public ShellScriptTest
{
protected:
    void SetUp() override
    {
        ShellScriptTest::SetUp();
        Game& game = GetGameShell().game;
        m_cannon = AddWeapon("AW.TestCannon", AircraftWeapon::kCannon, 2.0f);
        m_missile = AddWeapon("AW.TestMissile", AircraftWeapon::kNormal, 4.0f);
        m_fighterType.name = "fighter";
        m_fighterType.topSpeed = 2000;
        m_fighterType.range = 4000;
        m_ufoType.name = "ufo.test";
        m_ufoType.topSpeed = 1500;
        game.timeLocked = false;
        pendingCombat() = PendingCombat();
    }
    void TearDown() override
    {
        CloseScreen();
        GameShell& shell = GetGameShell();
        pendingCombat() = PendingCombat();
        shell.game.flightControl.flights.clear();
        for (Airplane* craft : m_craft)
            delete craft;
        for (AircraftWeapon* weapon : shell.game.aircraftWeapons)
            delete weapon;
        shell.game.aircraftWeapons.clear();
        ShellScriptTest::TearDown();
    }

    AircraftWeapon* AddWeapon(const char* name, int32_t weaponClass, float lockTime)
    {
        auto* weapon = new AircraftWeapon;
        weapon->name = name;
        weapon->weaponClass = weaponClass;
        weapon->lockTime = lockTime;
        GetGameShell().game.aircraftWeapons.push_back(weapon);
        return weapon;
    }
    Airplane* Craft(AircraftType& type, std::vector<KW50::str> weapons)
    {
        m_craft.push_back(new Airplane(type, nullptr, 0.0f, 1.0f));
        Airplane* craft = m_craft.back();
        craft->position = TVec2(300.0f, 200.0f);
        craft->weaponNames = std::move(weapons);
        craft->weaponLockMod = 1.5f;
        craft->selectionSize = 60;
        craft->maxFuel = 4000.0f;
        craft->fuel = craft->maxFuel;
        return craft;
    }
    // A flight of the aircraft, the first leading, flying along the heading.
    FlightControl::Flight& Flight(const std::vector<Airplane*>& craft, const TVec2& heading)
    {
        FlightControl& flights = GetGameShell().game.flightControl;
        flights.AddMissionFlight(craft[0]->position, craft[0], nullptr);
        for (size_t index = 1; index < craft.size(); ++index)
            flights.JoinSquadron(craft[0], craft[index]);
        FlightControl::Flight& flight = flights.GetFlight(craft[0]);
        flight.heading = heading;
        return flight;
    }
    Airplane* Fighter() { return Craft(m_fighterType, {"AW.TestMissile", "AW.TestCannon"}); }
    Airplane* Ufo(int32_t combatArea = 30, const char* mission = "TerrorMission")
    {
        Airplane* ufo = Craft(m_ufoType, {});
        ufo->isAlien = true;
        ufo->combatArea = combatArea;
        ufo->missionName = mission;
        return ufo;
    }

    // Runs the screen script for the pending air combat; the screen it made, or null.
    // The explanatory tooltip is taken as seen unless asked for.
    AirCombat* OpenScreen(const std::vector<Airplane*>& players, const std::vector<Airplane*>& ufos,
                          bool showHint = false)
    {
        if (!showHint)
            GetGameShell().game.shownHints |= 0x2;
        Flight(players, TVec2(1.0f, 0.0f));
        // Adding a flight may move the others: both records are taken once both exist.
        pendingCombat().ufoFlight = &Flight(ufos, TVec2(-1.0f, 0.0f));
        pendingCombat().playerFlight = &GetGameShell().game.flightControl.GetFlight(players[0]);
        m_manager->RunScriptFile(m_screen, "scripts/aircombat.lua");
        TWindow* window = m_screen->FindChild("aircombat", TWindow::kUnlimitedDepth);
        m_combat =
            window && window->IsKindOf(AirCombat::GetCreateFn()) ? static_cast<AirCombat*>(window) : nullptr;
        return m_combat;
    }
    void CloseScreen()
    {
        if (!m_combat)
            return;
        m_screen->RemoveChild(m_combat);
        m_manager->SafeDestroyWindow(m_combat);
        m_manager->DestroyPending();
        m_combat = nullptr;
    }
    bool HasListener(KW50::TMessageListener* listener)
    {
        // A listener that is registered is taken off once; a second removal finds nothing.
        if (!m_manager->RemoveMessageListener(listener))
            return false;
        m_manager->AddMessageListener(listener);
        return true;
    }
    // A press and release at the window point (the screen window and the screen share their origin).
    static void ClickAt(const KW50::TPoint& point)
    {
        Send(KW50::kEventMouseMove, point.x, point.y);
        Send(KW50::kEventLeftDown, point.x, point.y);
        Send(KW50::kEventLeftUp, point.x, point.y);
    }
    static bool Visible(const TWindow* window)
    {
        return window && (window->GetFlags() & TWindow::kFlagVisible) != 0;
    }

    AircraftType m_fighterType;
    AircraftType m_ufoType;
    AircraftWeapon* m_cannon = nullptr;
    AircraftWeapon* m_missile = nullptr;
    std::vector<Airplane*> m_craft;
    AirCombat* m_combat = nullptr;
};

TEST_F(AirCombatScreenTest, ThreeFightersAgainstALoneUfoFlyInFormationAndTargetIt)
{
    Airplane* lead = Fighter();
    Airplane* unarmed = Craft(m_fighterType, {});
    Airplane* wing1 = Fighter();
    Airplane* wing2 = Fighter();
    Airplane* ufo = Ufo(30);
    AirCombat* combat = OpenScreen({lead, unarmed, wing1, wing2}, {ufo});
    ASSERT_NE(combat, nullptr);
    const AirCombatSimulation& fight = combat->GetSimulation();
    ASSERT_EQ(fight.combatants.size(), 4u);
    EXPECT_EQ(fight.combatAreaSize, 30);
    ASSERT_EQ(fight.escortedAircraft.size(), 1u);
    EXPECT_EQ(fight.escortedAircraft[0], unarmed);
    EXPECT_EQ(unarmed->airCombats, 0);
    EXPECT_EQ(lead->airCombats, 1);

    // The player's flight travels along +x, so its aircraft head along -x from a third of the area behind
    // the centre; across that line the places are 0, -1 (kept by the unarmed aircraft), +1 and -2 km.
    struct Expected
    {
        Airplane* airplane;
        int32_t panel;
        float across;
    };
    const Expected expected[] = {{lead, 0, 0.0f}, {wing1, 1, 1.0f}, {wing2, 2, -2.0f}};
    for (size_t index = 0; index < 3; ++index)
    {
        const AirCombatant& a = *fight.combatants[index];
        EXPECT_EQ(a.airplane, expected[index].airplane);
        EXPECT_TRUE(a.isPlayer);
        EXPECT_EQ(a.panelSlot, expected[index].panel);
        EXPECT_FLOAT_EQ(a.heading.x, -1.0f);
        EXPECT_FLOAT_EQ(a.position.x, 15.0f + 10.0f);
        // p = (d.y, -d.x) = (0, 1).
        EXPECT_FLOAT_EQ(a.position.y, 15.0f + expected[index].across);
        EXPECT_EQ(a.target, fight.combatants[3].get());
        EXPECT_FLOAT_EQ(a.airplane->currentSpeed, 2000.0f);
        // Missile in slot 0, cannon in slot 1, times the lock modifier.
        EXPECT_FLOAT_EQ(a.slotTimer[0], 6.0f);
        EXPECT_FLOAT_EQ(a.slotTimer[1], 3.0f);
        EXPECT_FLOAT_EQ(a.slotTimer[2], 0.0f);
    }
    const AirCombatant& u = *fight.combatants[3];
    EXPECT_FALSE(u.isPlayer);
    EXPECT_EQ(u.panelSlot, -1);
    EXPECT_TRUE(u.escorted);
    EXPECT_FLOAT_EQ(u.position.x, 15.0f);
    EXPECT_FLOAT_EQ(u.position.y, 15.0f);
}

TEST_F(AirCombatScreenTest, OnlyALeadUfoOffAnAirSuperiorityMissionIsEscorted)
{
    for (const char* mission : {"AirSuperiority", "ScoutMission"})
    {
        AirCombat* combat = OpenScreen({Fighter()}, {Ufo(30, mission), Ufo(30, mission)});
        ASSERT_NE(combat, nullptr);
        const AirCombatSimulation& fight = combat->GetSimulation();
        ASSERT_EQ(fight.combatants.size(), 3u);
        EXPECT_EQ(fight.combatants[1]->escorted, std::string(mission) != "AirSuperiority") << mission;
        EXPECT_FALSE(fight.combatants[2]->escorted) << mission;
        CloseScreen();
        GetGameShell().game.flightControl.flights.clear();
    }
}

TEST_F(AirCombatScreenTest, AFourthArmedAircraftFightsWithoutAPanel)
{
    AirCombat* combat = OpenScreen({Fighter(), Fighter(), Fighter(), Fighter()}, {Ufo()});
    ASSERT_NE(combat, nullptr);
    const AirCombatSimulation& fight = combat->GetSimulation();
    ASSERT_EQ(fight.combatants.size(), 5u);
    EXPECT_TRUE(fight.combatants[3]->isPlayer);
    EXPECT_EQ(fight.combatants[3]->panelSlot, -1);
    EXPECT_EQ(fight.FindByPanel(2), fight.combatants[2].get());
}

TEST_F(AirCombatScreenTest, AUfoWithoutACombatAreaFightsInTheDefaultAreaAndIsLogged)
{
    AirCombat* combat = OpenScreen({Fighter()}, {Ufo(0)});
    ASSERT_NE(combat, nullptr);
    EXPECT_EQ(combat->GetSimulation().combatAreaSize, AirCombat::kDefaultCombatArea);
    EXPECT_EQ(combat->GetGridVertices().size(), static_cast<size_t>(4 * AirCombat::kDefaultCombatArea + 4));
}

TEST_F(AirCombatScreenTest, TheLayoutOfA1024By768ScreenAndItsGrid)
{
    AirCombat* combat = OpenScreen({Fighter()}, {Ufo(30)});
    ASSERT_NE(combat, nullptr);
    ASSERT_EQ(combat->GetWidth(), 1024);
    ASSERT_EQ(combat->GetHeight(), 768);
    const KW50::TRect& view = combat->GetViewRect();
    EXPECT_EQ(view.left, 10);
    EXPECT_EQ(view.top, 10);
    EXPECT_EQ(view.right, 817);
    EXPECT_EQ(view.bottom, 758);
    // Panels 248 high and 194 wide: the throttle column a tenth, the information frame nine tenths.
    const FighterUI& panel = combat->GetPanel(1);
    ASSERT_NE(panel.informationFrame, nullptr);
    EXPECT_EQ(panel.informationFrame->GetRect().top, 10 + 250);
    EXPECT_EQ(panel.informationFrame->GetHeight(), 248);
    EXPECT_EQ(panel.throttleFrame->GetWidth() + 2 + panel.informationFrame->GetWidth(), 19 + 174);

    const std::vector<KW50::TVertexColoured>& grid = combat->GetGridVertices();
    ASSERT_EQ(grid.size(), 124u);
    const float w = 807.0f;
    // The last horizontal line and the first vertical one.
    EXPECT_FLOAT_EQ(grid[61].x, w);
    EXPECT_FLOAT_EQ(grid[61].y, w);
    EXPECT_FLOAT_EQ(grid[62].x, 0.0f);
    EXPECT_FLOAT_EQ(grid[63].y, w);
    const GameConfig::AirCombatColour& c = GetGameShell().game.GetConfig().AirCombatGridColour;
    EXPECT_EQ(grid[0].colour, static_cast<uint32_t>(c.alpha << 24 | c.red << 16 | c.green << 8 | c.blue));
    // The square grid is centred vertically in the taller view.
    EXPECT_FLOAT_EQ(combat->GetViewOffset().y, static_cast<float>((748 - 807) / 2));
}

TEST_F(AirCombatScreenTest, ACannonTakesAWholeRowOfThePanel)
{
    AirCombat* combat =
        OpenScreen({Craft(m_fighterType, {"AW.TestCannon", "AW.TestMissile", "AW.TestMissile"})}, {Ufo()});
    ASSERT_NE(combat, nullptr);
    const FighterUI& panel = combat->GetPanel(0);
    ASSERT_NE(panel.slots[0], nullptr);
    const int32_t frameWidth = panel.informationFrame->GetWidth();
    EXPECT_EQ(panel.slots[0]->GetWidth(), frameWidth - 4);
    // Slot 1 starts the second row on the left, slot 2 beside it.
    EXPECT_EQ(panel.slots[1]->GetRect().left, 2);
    EXPECT_GT(panel.slots[1]->GetRect().top, panel.slots[0]->GetRect().top);
    EXPECT_EQ(panel.slots[2]->GetRect().top, panel.slots[1]->GetRect().top);
    EXPECT_GT(panel.slots[2]->GetRect().left, 2);
    // The fourth slot has no cell left.
    EXPECT_EQ(panel.slots[3]->GetRect().left, 1000);
    // The cannon slot's countdown is hidden, the missile's shown.
    auto cooldownOf = [](TiledImage* slot)
    { return static_cast<const TWindow*>(slot->FindChild("cooldown", 1)); };
    EXPECT_FALSE(Visible(cooldownOf(panel.slots[0])));
    EXPECT_TRUE(Visible(cooldownOf(panel.slots[1])));
}

TEST_F(AirCombatScreenTest, WithoutArmedAircraftThePanelsAreEmptyAndNothingIsTargeted)
{
    AirCombat* combat = OpenScreen({Craft(m_fighterType, {})}, {Ufo()});
    ASSERT_NE(combat, nullptr);
    const AirCombatSimulation& fight = combat->GetSimulation();
    ASSERT_EQ(fight.combatants.size(), 1u);
    EXPECT_FALSE(fight.combatants[0]->isPlayer);
    for (int32_t k = 0; k < AirCombat::kPanelCount; ++k)
    {
        EXPECT_FALSE(Visible(combat->GetPanel(k).informationFrame)) << k;
        EXPECT_FALSE(Visible(combat->GetPanel(k).throttleFrame)) << k;
    }
}

TEST_F(AirCombatScreenTest, TheFightStartsPausedAndTheSpeedButtonsKeepAPause)
{
    AirCombat* combat = OpenScreen({Fighter()}, {Ufo()});
    ASSERT_NE(combat, nullptr);
    AirCombatSimulation& fight = combat->GetSimulation();
    EXPECT_EQ(fight.timeFactor, 0.0f);
    EXPECT_EQ(fight.chosenSpeed, 1.0f);
    EXPECT_TRUE(Visible(combat->FindChild("pauseText", 1)));
    EXPECT_TRUE(GetGameShell().game.timeLocked);
    // The play and pause buttons went into the left strip.
    TWindow* play = combat->FindChild("acplay", TWindow::kUnlimitedDepth);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->GetParent()->GetName(), KW50::str("leftImage"));

    auto* speed3 = static_cast<KW50::TButton*>(combat->FindChild("airspeed3", TWindow::kUnlimitedDepth));
    ASSERT_NE(speed3, nullptr);
    speed3->Click();
    EXPECT_EQ(fight.chosenSpeed, 2.0f);
    EXPECT_EQ(fight.timeFactor, 0.0f);
    Lua("OnPauseAirCombat(false)");
    EXPECT_EQ(fight.timeFactor, 2.0f);
    EXPECT_FALSE(Visible(combat->FindChild("pauseText", 1)));
    auto* speed4 = static_cast<KW50::TButton*>(combat->FindChild("airspeed4", TWindow::kUnlimitedDepth));
    ASSERT_NE(speed4, nullptr);
    speed4->Click();
    EXPECT_EQ(fight.timeFactor, 3.0f);
}

TEST_F(AirCombatScreenTest, TheExplanatoryTooltipShowsOncePerCampaign)
{
    GameShell& shell = GetGameShell();
    shell.game.shownHints = 0;
    ASSERT_NE(OpenScreen({Fighter()}, {Ufo()}, true), nullptr);
    EXPECT_NE(shell.game.shownHints & 0x2, 0);
    EXPECT_EQ(TopModal(), "explanatoryTooltipDlg");
    CloseScreen();
    GetGameShell().game.flightControl.flights.clear();
    m_manager->DoPopModal("explanatoryTooltipDlg");
    ASSERT_NE(OpenScreen({Fighter()}, {Ufo()}, true), nullptr);
    EXPECT_NE(TopModal(), "explanatoryTooltipDlg");
}

TEST_F(AirCombatScreenTest, TeardownUnregistersTheListenerAndAPauseCallAfterwardsDoesNothing)
{
    AirCombat* combat = OpenScreen({Fighter()}, {Ufo()});
    ASSERT_NE(combat, nullptr);
    KW50::TMessageListener* listener = combat->GetMessageListener();
    ASSERT_TRUE(HasListener(listener));
    CloseScreen();
    EXPECT_FALSE(m_manager->RemoveMessageListener(listener));
    Lua("OnPauseAirCombat(false)");
    // Messages after the screen went reach no fight.
    m_manager->PostMessage(new UpdateMessage(0.5f));
    m_manager->ProcessMessages();
}

TEST_F(AirCombatScreenTest, UpdateMessagesDriveTheFightOnceUnpaused)
{
    AirCombat* combat = OpenScreen({Fighter()}, {Ufo()});
    ASSERT_NE(combat, nullptr);
    const AirCombatant& lead = *combat->GetSimulation().combatants[0];
    const TVec2 start = lead.position;
    m_manager->PostMessage(new UpdateMessage(0.5f));
    m_manager->ProcessMessages();
    EXPECT_FLOAT_EQ(lead.position.x, start.x);
    combat->OnPauseAirCombat(false);
    m_manager->PostMessage(new UpdateMessage(0.5f));
    m_manager->ProcessMessages();
    EXPECT_NE(lead.position.x, start.x);
}

TEST_F(AirCombatScreenTest, APressOnAPanelPictureSelectsItsAircraftAlone)
{
    AirCombat* combat = OpenScreen({Fighter(), Fighter()}, {Ufo()});
    ASSERT_NE(combat, nullptr);
    AirCombatSimulation& fight = combat->GetSimulation();
    EXPECT_TRUE(Visible(combat->GetPanel(1).informationFrame));
    EXPECT_FALSE(Visible(combat->GetPanel(2).informationFrame));
    for (int32_t panel : {0, 1})
    {
        const KW50::TRect rect = combat->GetPanel(panel).picture->GetScreenRectCopy();
        const int32_t x = (rect.left + rect.right) / 2;
        const int32_t y = (rect.top + rect.bottom) / 2;
        Send(KW50::kEventMouseMove, x, y);
        Send(KW50::kEventLeftDown, x, y);
        Send(KW50::kEventLeftUp, x, y);
        ASSERT_EQ(fight.selection.size(), 1u) << panel;
        EXPECT_EQ(fight.selection[0], fight.combatants[static_cast<size_t>(panel)].get()) << panel;
    }
}

TEST_F(AirCombatScreenTest, ReturningHomeOnTheFuelQuestionEndsTheAfterburnerAndRetreats)
{
    AirCombat* combat = OpenScreen({Fighter()}, {Ufo()});
    ASSERT_NE(combat, nullptr);
    AirCombatSimulation& fight = combat->GetSimulation();
    AirCombatant& lead = *fight.combatants[0];
    ThrottleControl* throttle = combat->GetPanel(0).throttle;
    ASSERT_NE(throttle, nullptr);
    combat->GetPanel(0).afterburnerButton->Click();
    EXPECT_TRUE(lead.afterburner);
    EXPECT_TRUE(throttle->IsAfterburnerOn());
    fight.questionOpen = true;
    combat->OnConfirm("SuicideConf", true, 0);
    EXPECT_FALSE(fight.questionOpen);
    EXPECT_FALSE(lead.afterburner);
    EXPECT_FALSE(throttle->IsAfterburnerOn());
    EXPECT_TRUE(lead.returnConfirmed);
    EXPECT_TRUE(lead.retreating);
    // Another question's answer, or a stale aircraft index, changes nothing.
    combat->OnConfirm("SuicideConf", false, 7);
    combat->OnConfirm("Other", false, 0);
    EXPECT_FALSE(lead.fightOnConfirmed);
}

TEST_F(AirCombatScreenTest, TheThrottleIsDraggedWithinItsLimitsAndARightPressLocksItAgain)
{
    AirCombat* combat = OpenScreen({Fighter()}, {Ufo()});
    ASSERT_NE(combat, nullptr);
    ThrottleControl* throttle = combat->GetPanel(0).throttle;
    ASSERT_NE(throttle, nullptr);
    const KW50::TRect rect = throttle->GetScreenRectCopy();
    const int32_t h = rect.bottom - rect.top;
    const int32_t x = (rect.left + rect.right) / 2;
    ASSERT_GT(h, 30);
    Send(KW50::kEventMouseMove, x, rect.top + h / 2);
    Send(KW50::kEventLeftDown, x, rect.top + h / 2);
    EXPECT_FALSE(throttle->locked);
    EXPECT_NEAR(throttle->value, 0.5f, 1.0f / static_cast<float>(h));
    // Dragged far above the track, the knob stops at a tenth of it.
    Send(KW50::kEventMouseMove, x, rect.top - 50);
    EXPECT_NEAR(throttle->value, 0.9f, 1.0f / static_cast<float>(h));
    Send(KW50::kEventLeftUp, x, rect.top - 50);
    const std::vector<TWindow*>& releases = GetGameShell().deferredWatcherRemovals;
    EXPECT_NE(std::find(releases.begin(), releases.end(), throttle), releases.end());
    EXPECT_FALSE(throttle->locked);
    // The simulation now takes its speed from the player's setting.
    EXPECT_FLOAT_EQ(combat->ThrottleValue(0), throttle->value);
    EXPECT_FALSE(combat->IsThrottleLocked(0));
    Send(KW50::kEventMouseMove, x, rect.top + h / 2);
    Send(KW50::kEventOtherButton, x, rect.top + h / 2, ThrottleControl::kLockAgainKind);
    EXPECT_TRUE(throttle->locked);
}

KW50::TPoint PointOf(const TVec2& v)
{
    return KW50::TPoint(static_cast<int32_t>(std::lround(v.x)), static_cast<int32_t>(std::lround(v.y)));
}

TEST_F(AirCombatScreenTest, ClicksSelectAPlayerAircraftAndTargetTheUfoClicked)
{
    AirCombat* combat = OpenScreen({Fighter(), Fighter()}, {Ufo(), Ufo()});
    ASSERT_NE(combat, nullptr);
    AirCombatSimulation& fight = combat->GetSimulation();
    AirCombatant& lead = *fight.combatants[0];
    AirCombatant& second = *fight.combatants[3];
    second.position = TVec2(20.0f, 6.0f);
    ASSERT_NE(lead.target, &second);
    const KW50::TPoint leadPoint = PointOf(combat->WorldToScreen(lead));
    EXPECT_EQ(combat->PickCombatant(leadPoint), &lead);
    ClickAt(leadPoint);
    ASSERT_EQ(fight.selection.size(), 1u);
    EXPECT_EQ(fight.selection[0], &lead);
    ClickAt(PointOf(combat->WorldToScreen(second)));
    EXPECT_EQ(lead.target, &second);
    EXPECT_EQ(fight.selection.size(), 1u);
    // The capture taken by each press is handed back at the next update.
    UpdateGeoscape(0.01f);
    EXPECT_TRUE(GetGameShell().deferredWatcherRemovals.empty());
}

TEST_F(AirCombatScreenTest, AFormationMoveEndingOutsideTheAreaMakesTheAircraftRetreat)
{
    AirCombat* combat = OpenScreen({Fighter(), Fighter()}, {Ufo()});
    ASSERT_NE(combat, nullptr);
    AirCombatSimulation& fight = combat->GetSimulation();
    AirCombatant& lead = *fight.combatants[0];
    AirCombatant& wing = *fight.combatants[1];
    // A drag pans the view right, so that the left of the view shows what lies left of the area.
    Send(KW50::kEventMouseMove, 300, 300);
    Send(KW50::kEventLeftDown, 300, 300);
    Send(KW50::kEventMouseMove, 302, 301);
    EXPECT_EQ(combat->GetViewOffset().x, 0.0f) << "not yet a drag";
    Send(KW50::kEventMouseMove, 400, 300);
    Send(KW50::kEventLeftUp, 400, 300);
    EXPECT_GT(combat->GetViewOffset().x, 90.0f);
    EXPECT_TRUE(fight.selection.empty()) << "a drag gives no order";
    UpdateGeoscape(0.01f);

    ClickAt(PointOf(combat->WorldToScreen(lead)));
    combat->SelectFighter(wing, true);
    ASSERT_EQ(fight.selection.size(), 2u);
    const TVec2 formation = wing.position - lead.position;
    ClickAt(KW50::TPoint(40, 300));
    ASSERT_EQ(lead.waypoints.size(), 1u);
    EXPECT_LT(lead.waypoints[0].x, 0.0f);
    EXPECT_TRUE(lead.retreating);
    ASSERT_EQ(wing.waypoints.size(), 1u);
    EXPECT_FLOAT_EQ(wing.waypoints[0].y - lead.waypoints[0].y, formation.y);
    EXPECT_TRUE(wing.retreating);
}

TEST_F(AirCombatScreenTest, TheWheelZoomsBetweenOneAndThreeTimes)
{
    AirCombat* combat = OpenScreen({Fighter()}, {Ufo()});
    ASSERT_NE(combat, nullptr);
    const float step = GetGameShell().game.GetConfig().zoomSpeed;
    ASSERT_GT(step, 0.0f);
    Send(KW50::kEventOtherButton, 300, 300, 7);
    EXPECT_FLOAT_EQ(combat->GetZoom(), 1.0f);
    Send(KW50::kEventOtherButton, 300, 300, 6);
    EXPECT_FLOAT_EQ(combat->GetZoom(), 1.0f + step);
    for (int32_t notch = 0; notch < 100; ++notch)
        Send(KW50::kEventOtherButton, 300, 300, 6);
    EXPECT_FLOAT_EQ(combat->GetZoom(), 3.0f);
    // Zoomed in, a point maps back onto itself through the view.
    const AirCombatant& lead = *combat->GetSimulation().combatants[0];
    const TVec2 back = combat->ScreenToWorld(PointOf(combat->WorldToScreen(lead)));
    EXPECT_NEAR(back.x, lead.position.x, 0.05f);
    EXPECT_NEAR(back.y, lead.position.y, 0.05f);
}

TEST_F(AirCombatScreenTest, ARightPressOpensTheMenuWhichStopsTheFightAndClosesOnAPressOutside)
{
    AirCombat* combat = OpenScreen({Fighter()}, {Ufo()});
    ASSERT_NE(combat, nullptr);
    AirCombatSimulation& fight = combat->GetSimulation();
    AirCombatant& lead = *fight.combatants[0];
    const KW50::TPoint at = PointOf(combat->WorldToScreen(lead));
    Send(KW50::kEventMouseMove, at.x, at.y);
    Send(KW50::kEventOtherButton, at.x, at.y, 1);
    ContextMenu* menu = combat->GetContextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(combat->IsContextMenuOpen());
    ASSERT_NE(menu->GetDisengageEntry(), nullptr);
    EXPECT_EQ(menu->GetDisengageEntry()->GetRect().top, 3 * ((menu->GetHeight() - 3) / 4 + 1));
    // A press inside the menu but on no entry leaves it open.
    const KW50::TRect rect = menu->GetScreenRectCopy();
    Send(KW50::kEventLeftDown, rect.right - 2, rect.top + 2);
    Send(KW50::kEventLeftUp, rect.right - 2, rect.top + 2);
    EXPECT_EQ(combat->GetContextMenu(), menu);
    // A press elsewhere closes it; it and its capture go at the next update.
    Send(KW50::kEventMouseMove, 600, 600);
    Send(KW50::kEventLeftDown, 600, 600);
    Send(KW50::kEventLeftUp, 600, 600);
    EXPECT_EQ(combat->GetContextMenu(), nullptr);
    const std::vector<TWindow*>& deletes = GetGameShell().deferredDeletes;
    EXPECT_NE(std::find(deletes.begin(), deletes.end(), menu), deletes.end());
    UpdateGeoscape(0.01f);
    m_manager->DestroyPending();
    EXPECT_TRUE(GetGameShell().deferredDeletes.empty());
    // Events flow as before: the press of a new click selects.
    ClickAt(at);
    EXPECT_EQ(fight.selection.size(), 1u);
}

TEST_F(AirCombatScreenTest, AMenuEntryDoesWhatItsPanelButtonDoes)
{
    AirCombat* combat = OpenScreen({Fighter()}, {Ufo()});
    ASSERT_NE(combat, nullptr);
    AirCombatant& lead = *combat->GetSimulation().combatants[0];
    const KW50::TPoint at = PointOf(combat->WorldToScreen(lead));
    Send(KW50::kEventMouseMove, at.x, at.y);
    Send(KW50::kEventOtherButton, at.x, at.y, 1);
    ContextMenu* menu = combat->GetContextMenu();
    ASSERT_NE(menu, nullptr);
    const KW50::TRect entry = menu->GetDisengageEntry()->GetScreenRectCopy();
    Send(KW50::kEventMouseMove, entry.left + 5, entry.top + 2);
    Send(KW50::kEventLeftDown, entry.left + 5, entry.top + 2);
    Send(KW50::kEventLeftUp, entry.left + 5, entry.top + 2);
    EXPECT_TRUE(lead.retreating);
    EXPECT_EQ(combat->GetContextMenu(), nullptr);
    UpdateGeoscape(0.01f);
}

TEST_F(AirCombatScreenTest, HotKeysSelectPauseAndRoll)
{
    AirCombat* combat = OpenScreen({Fighter(), Fighter()}, {Ufo()});
    ASSERT_NE(combat, nullptr);
    AirCombatSimulation& fight = combat->GetSimulation();
    KeyBindingTable& bindings = GetGameShell().config.keyBindings;
    const KeyBindingTable saved = bindings;
    bindings[FindHotkeyFunction("ACSelect2")] = HotkeyBinding{'2'};
    bindings[FindHotkeyFunction("ACSelectAll")] = HotkeyBinding{'A'};
    bindings[FindHotkeyFunction("ACPause")] = HotkeyBinding{'P'};
    bindings[FindHotkeyFunction("ACRollLeft")] = HotkeyBinding{'Q'};
    fight.combatants[1]->airplane->canEvade = true;
    auto press = [this](int32_t key)
    {
        PressKey(key);
        ReleaseKey(key);
        m_manager->ProcessMessages();
    };
    press('2');
    ASSERT_EQ(fight.selection.size(), 1u);
    EXPECT_EQ(fight.selection[0], fight.combatants[1].get());
    press('Q');
    EXPECT_TRUE(fight.combatants[1]->evading);
    press('A');
    EXPECT_EQ(fight.selection.size(), 2u);
    EXPECT_EQ(fight.timeFactor, 0.0f);
    press('P');
    EXPECT_EQ(fight.timeFactor, 1.0f);
    press('P');
    EXPECT_EQ(fight.timeFactor, 0.0f);
    bindings = saved;
}

TEST_F(AirCombatScreenTest, TheDamagePictureChangesInTenthsAndADestroyedPanelLosesItsControls)
{
    Airplane* fighter = Fighter();
    fighter->maxHull = 200;
    fighter->hull = 200.0f;
    AirCombat* combat = OpenScreen({fighter}, {Ufo()});
    ASSERT_NE(combat, nullptr);
    const FighterUI& panel = combat->GetPanel(0);
    EXPECT_EQ(panel.damageStep, 100);
    struct Case
    {
        float hull;
        int32_t step;
        bool danger;
    };
    const Case cases[] = {{190.0f, 100, false}, {179.0f, 90, false}, {61.0f, 40, false}, {59.0f, 30, true}};
    for (const Case& c : cases)
    {
        fighter->hull = c.hull;
        combat->UpdateDamagePicture(0);
        EXPECT_EQ(panel.damageStep, c.step) << c.hull;
        EXPECT_EQ(Visible(panel.dangerMark), c.danger) << c.hull;
    }
    EXPECT_TRUE(Visible(panel.retreatButton));
    const size_t children = panel.informationFrame->GetChildren().size();
    fighter->hull = 0.0f;
    combat->UpdateDamagePicture(0);
    EXPECT_EQ(panel.damageStep, 0);
    EXPECT_FALSE(Visible(panel.retreatButton));
    EXPECT_FALSE(Visible(panel.slots[0]));
    EXPECT_FALSE(Visible(panel.informationFrame->FindChild("acHealth", 1)));
    // The signal-lost band, added once.
    EXPECT_EQ(panel.informationFrame->GetChildren().size(), children + 1);
    combat->UpdateDamagePicture(0);
    EXPECT_EQ(panel.informationFrame->GetChildren().size(), children + 1);
}

TEST_F(AirCombatScreenTest, ThePanelShowsLowFuelAndEmptyWeapons)
{
    Airplane* fighter = Fighter();
    AirCombat* combat = OpenScreen({fighter}, {Ufo()});
    ASSERT_NE(combat, nullptr);
    AirCombatant& lead = *combat->GetSimulation().combatants[0];
    const FighterUI& panel = combat->GetPanel(0);
    fighter->slotAmmo[0] = 4;
    fighter->slotAmmo[1] = 0;
    lead.homeFuelFraction = 0.2f;
    combat->RefreshPanel(0, lead);
    EXPECT_FALSE(Visible(panel.lowFuelMark));
    EXPECT_FALSE(Visible(panel.noAmmoMark));
    fighter->fuel = fighter->maxFuel * 0.4f;
    fighter->slotAmmo[0] = 0;
    combat->RefreshPanel(0, lead);
    EXPECT_TRUE(Visible(panel.lowFuelMark));
    EXPECT_TRUE(Visible(panel.noAmmoMark));
}

TEST_F(AirCombatScreenTest, AFightThatEndsClosesTheScreenAndGivesGeoscapeTimeBack)
{
    m_bar->SetFlags(m_bar->GetFlags() | TWindow::kFlagShownBits);
    Airplane* fighter = Fighter();
    AirCombat* combat = OpenScreen({fighter}, {Ufo()});
    ASSERT_NE(combat, nullptr);
    GameShell& shell = GetGameShell();
    ASSERT_TRUE(shell.game.timeLocked);
    EXPECT_TRUE(IsAirCombatVisible());
    KW50::TMessageListener* listener = combat->GetMessageListener();
    combat->OnPauseAirCombat(false);
    // The only aircraft of the player leaves the area: the fight is over, and five real seconds later
    // the screen goes.
    AirCombatant& lead = *combat->GetSimulation().combatants[0];
    lead.retreating = true;
    lead.position = TVec2(-5.0f, 15.0f);
    for (int32_t frame = 0; frame < 12 && !combat->GetSimulation().IsFinished(); ++frame)
    {
        m_manager->PostMessage(new UpdateMessage(0.5f));
        m_manager->ProcessMessages();
    }
    ASSERT_TRUE(combat->GetSimulation().IsFinished());
    EXPECT_FALSE(IsAirCombatVisible());
    EXPECT_FALSE(shell.game.timeLocked);
    EXPECT_FLOAT_EQ(shell.game.speedFactor, shell.game.GetConfig().gameSpeed1);
    EXPECT_TRUE(Speed(1)->IsToggled());
    // The player's aircraft flies home from where the fight was.
    EXPECT_TRUE(shell.game.flightControl.HasFlight(fighter));
    UpdateGeoscape(0.01f);
    m_manager->DestroyPending();
    EXPECT_EQ(m_screen->FindChild("aircombat", TWindow::kUnlimitedDepth), nullptr);
    EXPECT_FALSE(m_manager->RemoveMessageListener(listener));
    m_combat = nullptr;
}

TEST_F(AirCombatScreenTest, TheViewDrawsItsGridAndTheFiringSectorsOfFightingAircraft)
{
    m_missile->firingArc = 30;
    m_missile->range = 5000;
    AirCombat* combat = OpenScreen({Fighter()}, {Ufo(30)});
    ASSERT_NE(combat, nullptr);
    auto* device = static_cast<KW50::TNullGraphicsDevice*>(KW50::TRenderer::GetDevice()->GetGraphicsDevice());
    const GameConfig& config = GetGameShell().game.GetConfig();
    const uint32_t playerColour =
        KW50::TColor32(static_cast<unsigned>(config.AirCombatPlayerRangeColour.red),
                       static_cast<unsigned>(config.AirCombatPlayerRangeColour.green),
                       static_cast<unsigned>(config.AirCombatPlayerRangeColour.blue),
                       static_cast<unsigned>(config.AirCombatPlayerRangeColour.alpha))
            .value;
    // The count of grid draws and of sector draws in the player's colour in one frame.
    auto drawFrame = [&]
    {
        device->ClearDraws();
        m_manager->Draw();
        int32_t grids = 0;
        int32_t sectors = 0;
        for (const auto& draw : device->GetDraws())
        {
            if (draw.primitive == KW50::TGfxPrimitive::LineList && draw.vertexCount == 4 * 30 + 4)
                ++grids;
            if (draw.primitive == KW50::TGfxPrimitive::TriangleList && draw.vertexCount == 2 * 30 * 3)
            {
                KW50::TVertexColoured first;
                std::memcpy(&first, draw.vertexBytes.data(), sizeof first);
                sectors += first.colour == playerColour ? 1 : 0;
            }
        }
        return std::pair{grids, sectors};
    };
    EXPECT_EQ(drawFrame(), (std::pair{1, 1}));
    // An aircraft out of the fight shows no sector.
    combat->GetSimulation().combatants[0]->hasLeft = true;
    EXPECT_EQ(drawFrame(), (std::pair{1, 0}));
}

TEST(IntersectLinesTest, TheCrossingLiesOnBothLinesAndParallelLinesHaveNone)
{
    struct Case
    {
        TVec2 a1, a2, b1, b2, crossing;
    };
    const Case cases[] = {
        {{0.0f, 0.0f}, {2.0f, 2.0f}, {0.0f, 2.0f}, {2.0f, 0.0f}, {1.0f, 1.0f}},
        // The crossing may lie beyond both segments.
        {{0.0f, 0.0f}, {1.0f, 0.0f}, {5.0f, 3.0f}, {5.0f, 4.0f}, {5.0f, 0.0f}},
        {{1.0f, 1.0f}, {2.0f, 3.0f}, {0.0f, 10.0f}, {1.0f, 10.0f}, {5.5f, 10.0f}},
    };
    for (const Case& c : cases)
    {
        TVec2 out;
        ASSERT_TRUE(IntersectLines(c.a1, c.a2, c.b1, c.b2, out));
        EXPECT_NEAR(out.x, c.crossing.x, 1e-5f);
        EXPECT_NEAR(out.y, c.crossing.y, 1e-5f);
    }
    TVec2 out;
    EXPECT_FALSE(
        IntersectLines(TVec2(0.0f, 0.0f), TVec2(1.0f, 0.0f), TVec2(0.0f, 1.0f), TVec2(3.0f, 1.0f), out));
}

} // namespace
} // namespace Skarvelans
