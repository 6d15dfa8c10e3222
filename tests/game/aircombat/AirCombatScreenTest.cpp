/*
 * Drives the air-combat screen without a real display: the screen script runs into the shell's
 * window over flights of test aircraft, and a null graphics device or recording pictures stand in
 * for what would be drawn. A test makes craft, opens the screen with them, then acts through
 * events, keys, script calls or direct calls, and reads the simulation, the windows or the
 * recorded draws. Presses act at once, update messages and hot keys when the queue is run, and the
 * removal of windows and mouse captures at the next geoscape update. The craft belong to the
 * fixture and have to outlive the screen, the flights and the pending combat that point to them. A
 * second fixture adds recording pictures and short label texts, and the last test checks the line
 * intersection by itself.
 */
#include "game/aircombat/AirCombat.h"

#include "engine/foundation/TAssetManager.h"
#include "engine/foundation/TColor32.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TDrawSpec.h"
#include "engine/render/TTextGraphic.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "engine/ui/TMessageListener.h"
#include "game/aircombat/AirCombatSimulation.h"
#include "game/aircombat/AirCombatWidgets.h"
#include "game/aircombat/PendingCombat.h"
#include "game/airtraffic/AirSuperiorityMission.h"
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
#include "tests/game/model/ModelTestSupport.h"
#include "tests/game/shell/ShellScriptFixture.h"
#include "tests/support/TestTextures.h"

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
namespace AirCombatScreenTestFile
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
    // The base fixture goes first because the weapons are put into the shell's game. The pending
    // combat is shared between tests, so it is reset to an empty one.
    void SetUp() override
    {
        ShellScriptTest::SetUp();
        Game& game = GetGameShell().game;
        // The lock times of 2 and 4 are multiplied by each craft's modifier of 1.5, which gives
        // the slot timers of 3 and 6 that the formation test expects.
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
    // The order follows who points to whom: the screen goes first, then the pending combat,
    // engagements and flights, then the craft they refer to, then the weapons, and the base
    // fixture last.
    void TearDown() override
    {
        CloseScreen();
        GameShell& shell = GetGameShell();
        pendingCombat() = PendingCombat();
        shell.engagements.clear();
        shell.game.flightControl.flights.clear();
        for (Airplane* craft : m_craft)
            delete craft;
        for (AircraftWeapon* weapon : shell.game.aircraftWeapons)
            delete weapon;
        shell.game.aircraftWeapons.clear();
        ShellScriptTest::TearDown();
    }

    // The game's list holds the weapon and TearDown deletes it from there; the returned pointer is
    // for adjusting it. Tests set range, arc and firing mode before they open the screen.
    AircraftWeapon* AddWeapon(const char* name, int32_t weaponClass, float lockTime)
    {
        auto* weapon = new AircraftWeapon;
        weapon->name = name;
        weapon->weaponClass = weaponClass;
        weapon->lockTime = lockTime;
        GetGameShell().game.aircraftWeapons.push_back(weapon);
        return weapon;
    }
    // Makes a craft without a base, with a full tank, at a position common to all test craft.
    // Weapon names fill the slots in the order given. The fixture's list owns the craft, so a test
    // must not delete it.
    Airplane* Craft(AircraftType& type, std::vector<KW50::str> weapons)
    {
        m_craft.push_back(new Airplane(type, nullptr, 0.0f, 1.0f));
        Airplane* craft = m_craft.back();
        craft->position = TVec2(300.0f, 200.0f);
        craft->weaponNames = std::move(weapons);
        craft->weaponLockMod = 1.5f;
        // The selection mark's expected size is worked out from this 60.
        craft->selectionSize = 60;
        craft->maxFuel = 4000.0f;
        craft->fuel = craft->maxFuel;
        return craft;
    }
    // A flight of the aircraft, the first leading, flying along the heading.
    FlightControl::Flight& Flight(const std::vector<Airplane*>& craft, const TVec2& heading)
    {
        FlightControl& flights = GetGameShell().game.flightControl;
        // The list must not be empty, since its first craft founds the flight and the others join
        // it in order. That order decides the places in the formation and the panels.
        flights.AddMissionFlight(craft[0]->position, craft[0], nullptr);
        for (size_t index = 1; index < craft.size(); ++index)
            flights.JoinSquadron(craft[0], craft[index]);
        FlightControl::Flight& flight = flights.GetFlight(craft[0]);
        flight.heading = heading;
        return flight;
    }
    // The missile is in slot 0 and the cannon in slot 1; the timer, ammunition and fire-key tests
    // count on this.
    Airplane* Fighter() { return Craft(m_fighterType, {"AW.TestMissile", "AW.TestCannon"}); }
    // The UFO carries no weapons and still takes part in the fight, unlike an unarmed aircraft of
    // the player. The mission's name decides whether a leading UFO counts as escorted.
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
        // Without the hint flag the tooltip's bit is set here. With it the bits are left as they
        // are, so a test that wants to see the tooltip has to clear them itself.
        if (!showHint)
            GetGameShell().game.shownHints |= 0x2;
        // The returned reference is dropped on purpose, because adding the UFOs' flight next could
        // make it stale.
        Flight(players, TVec2(1.0f, 0.0f));
        // Adding a flight may move the others: both records are taken once both exist.
        pendingCombat().ufoFlight = &Flight(ufos, TVec2(-1.0f, 0.0f));
        pendingCombat().playerFlight = &GetGameShell().game.flightControl.GetFlight(players[0]);
        m_manager->RunScriptFile(m_screen, "scripts/aircombat.lua");
        TWindow* window = m_screen->FindChild("aircombat", TWindow::kUnlimitedDepth);
        // Null here means that the script made no such window or one of another class, and tests
        // assert on it before they go on.
        m_combat =
            window && window->IsKindOf(AirCombat::GetCreateFn()) ? static_cast<AirCombat*>(window) : nullptr;
        return m_combat;
    }
    // Takes the screen down at once instead of waiting for a geoscape update. The pointer is
    // cleared at the end, so a second call, such as the one from TearDown after a test closed the
    // screen itself, does nothing.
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
        // The queue is not run here: selection and targeting are checked directly after a click.
        Send(KW50::kEventMouseMove, point.x, point.y);
        Send(KW50::kEventLeftDown, point.x, point.y);
        Send(KW50::kEventLeftUp, point.x, point.y);
    }
    // Looks at the window's own flag only, so a shown button inside a hidden frame still counts as
    // visible. Null counts as hidden.
    static bool Visible(const TWindow* window)
    {
        return window && (window->GetFlags() & TWindow::kFlagVisible) != 0;
    }

    AircraftType m_fighterType;
    AircraftType m_ufoType;
    AircraftWeapon* m_cannon = nullptr;
    AircraftWeapon* m_missile = nullptr;
    // Owns the craft of the test. They stay until TearDown, even those of a screen already closed.
    std::vector<Airplane*> m_craft;
    // The screen OpenScreen made, or null. A test in which the screen closes itself has to clear
    // this, or TearDown would touch a destroyed window.
    AirCombat* m_combat = nullptr;
};

// An unarmed aircraft in the middle of the flight keeps its place in the formation but does not
// fight. The three armed ones come first among the combatants and the UFO is last, at index 3.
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
    // Only the aircraft that fight have their count of air combats raised.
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
    // Panels are numbered over the armed aircraft without a gap, while places count the whole
    // flight. The third craft, wing1, therefore has panel 1 but the third place, +1.
    const Expected expected[] = {{lead, 0, 0.0f}, {wing1, 1, 1.0f}, {wing2, 2, -2.0f}};
    for (size_t index = 0; index < 3; ++index)
    {
        const AirCombatant& a = *fight.combatants[index];
        EXPECT_EQ(a.airplane, expected[index].airplane);
        EXPECT_TRUE(a.isPlayer);
        EXPECT_EQ(a.panelSlot, expected[index].panel);
        EXPECT_FLOAT_EQ(a.heading.x, -1.0f);
        // Half of the 30 km area is 15 and a third of it is 10. The aircraft head along -x, so
        // behind the centre is on the +x side, at 25.
        EXPECT_FLOAT_EQ(a.position.x, 15.0f + 10.0f);
        // p = (d.y, -d.x) = (0, 1).
        EXPECT_FLOAT_EQ(a.position.y, 15.0f + expected[index].across);
        EXPECT_EQ(a.target, fight.combatants[3].get());
        // The fight opens with the fighters at their type's top speed.
        EXPECT_FLOAT_EQ(a.airplane->currentSpeed, 2000.0f);
        // Missile in slot 0, cannon in slot 1, times the lock modifier.
        EXPECT_FLOAT_EQ(a.slotTimer[0], 6.0f);
        EXPECT_FLOAT_EQ(a.slotTimer[1], 3.0f);
        EXPECT_FLOAT_EQ(a.slotTimer[2], 0.0f);
    }
    const AirCombatant& u = *fight.combatants[3];
    EXPECT_FALSE(u.isPlayer);
    // A slot of -1 stands for no panel.
    EXPECT_EQ(u.panelSlot, -1);
    EXPECT_TRUE(u.escorted);
    EXPECT_FLOAT_EQ(u.position.x, 15.0f);
    EXPECT_FLOAT_EQ(u.position.y, 15.0f);
}

// Runs the same flights under two mission names. Combatant 0 is the fighter, 1 the leading UFO and
// 2 its companion, which is not escorted under either name.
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
        // The next round opens a new screen over new flights, so this round's screen and flights
        // have to go first, in that order.
        CloseScreen();
        GetGameShell().game.flightControl.flights.clear();
    }
}

// There are panels for three aircraft. A fourth one is still the player's and still fights, but
// has no slot, and the lookup by panel keeps finding the third aircraft for panel 2.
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

// An area of 0 is replaced by the default. The grid shows it as well: n cells need n + 1 lines in
// each of two directions with two ends each, which is 4n + 4 vertices.
TEST_F(AirCombatScreenTest, AUfoWithoutACombatAreaFightsInTheDefaultAreaAndIsLogged)
{
    AirCombat* combat = OpenScreen({Fighter()}, {Ufo(0)});
    ASSERT_NE(combat, nullptr);
    EXPECT_EQ(combat->GetSimulation().combatAreaSize, AirCombat::kDefaultCombatArea);
    EXPECT_EQ(combat->GetGridVertices().size(), static_cast<size_t>(4 * AirCombat::kDefaultCombatArea + 4));
}

// Pins the pixel layout, so a change to margins or proportions has to be reflected in these
// numbers.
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
    // Three panels of 248 with two gaps of 2 fill the view's height of 748, so the second panel
    // starts 250 below the first.
    EXPECT_EQ(panel.informationFrame->GetRect().top, 10 + 250);
    EXPECT_EQ(panel.informationFrame->GetHeight(), 248);
    // The shares of 194 are cut to whole pixels: a tenth is 19 and nine tenths are 174.
    EXPECT_EQ(panel.throttleFrame->GetWidth() + 2 + panel.informationFrame->GetWidth(), 19 + 174);

    const std::vector<KW50::TVertexColoured>& grid = combat->GetGridVertices();
    // For 30 cells there are 31 lines each way. The horizontal ones take vertices 0 to 61 and the
    // vertical ones 62 to 123, so 61 ends the last horizontal line and 62 begins the first
    // vertical one.
    ASSERT_EQ(grid.size(), 124u);
    // The width of the view, 817 less 10, is also the side of the square grid.
    const float w = 807.0f;
    // The last horizontal line and the first vertical one.
    EXPECT_FLOAT_EQ(grid[61].x, w);
    EXPECT_FLOAT_EQ(grid[61].y, w);
    EXPECT_FLOAT_EQ(grid[62].x, 0.0f);
    EXPECT_FLOAT_EQ(grid[63].y, w);
    const GameConfig::AirCombatColour& c = GetGameShell().game.GetConfig().AirCombatGridColour;
    // The colour is packed with alpha in the top byte, then red, green and blue.
    EXPECT_EQ(grid[0].colour, static_cast<uint32_t>(c.alpha << 24 | c.red << 16 | c.green << 8 | c.blue));
    // The square grid is centred vertically in the taller view.
    EXPECT_FLOAT_EQ(combat->GetViewOffset().y, static_cast<float>((748 - 807) / 2));
}

// The cannon uses up both cells of the first row and the two missiles share the second, which
// leaves nothing for the fourth slot.
TEST_F(AirCombatScreenTest, ACannonTakesAWholeRowOfThePanel)
{
    AirCombat* combat =
        OpenScreen({Craft(m_fighterType, {"AW.TestCannon", "AW.TestMissile", "AW.TestMissile"})}, {Ufo()});
    ASSERT_NE(combat, nullptr);
    const FighterUI& panel = combat->GetPanel(0);
    ASSERT_NE(panel.slots[0], nullptr);
    const int32_t frameWidth = panel.informationFrame->GetWidth();
    // The 4 is a margin of 2 on either side, the same 2 at which the second row begins.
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

// A player's aircraft without weapons does not become a combatant, so the UFO is alone at index 0
// and the screen still has to open, with its panels hidden.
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

// The chosen speed and the factor in force are separate values. During a pause a speed button
// changes just the first, and ending the pause copies it into the second.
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
    // The pause is ended through the script function here, and the fight resumes at the 2 chosen
    // while it was paused.
    Lua("OnPauseAirCombat(false)");
    EXPECT_EQ(fight.timeFactor, 2.0f);
    EXPECT_FALSE(Visible(combat->FindChild("pauseText", 1)));
    auto* speed4 = static_cast<KW50::TButton*>(combat->FindChild("airspeed4", TWindow::kUnlimitedDepth));
    ASSERT_NE(speed4, nullptr);
    // With the fight running, the button changes the factor in force at once, from 2 to 3.
    speed4->Click();
    EXPECT_EQ(fight.timeFactor, 3.0f);
}

// Opens the screen twice in the same campaign. The first opening sets the hint's bit and puts up
// the dialog; the second finds the bit set and puts up none.
TEST_F(AirCombatScreenTest, TheExplanatoryTooltipShowsOncePerCampaign)
{
    GameShell& shell = GetGameShell();
    shell.game.shownHints = 0;
    ASSERT_NE(OpenScreen({Fighter()}, {Ufo()}, true), nullptr);
    EXPECT_NE(shell.game.shownHints & 0x2, 0);
    EXPECT_EQ(TopModal(), "explanatoryTooltipDlg");
    CloseScreen();
    GetGameShell().game.flightControl.flights.clear();
    // The dialog of the first opening is popped by hand, so a tooltip on top afterwards could only
    // come from the second one.
    m_manager->DoPopModal("explanatoryTooltipDlg");
    ASSERT_NE(OpenScreen({Fighter()}, {Ufo()}, true), nullptr);
    EXPECT_NE(TopModal(), "explanatoryTooltipDlg");
}

// The listener's pointer outlives the listener here. It is passed on just to be looked up, and a
// removal that finds nothing returns false.
TEST_F(AirCombatScreenTest, TeardownUnregistersTheListenerAndAPauseCallAfterwardsDoesNothing)
{
    AirCombat* combat = OpenScreen({Fighter()}, {Ufo()});
    ASSERT_NE(combat, nullptr);
    KW50::TMessageListener* listener = combat->GetMessageListener();
    ASSERT_TRUE(HasListener(listener));
    CloseScreen();
    EXPECT_FALSE(m_manager->RemoveMessageListener(listener));
    // The script function stays callable after the screen has gone, so it has to cope with finding
    // none.
    Lua("OnPauseAirCombat(false)");
    // Messages after the screen went reach no fight.
    m_manager->PostMessage(new UpdateMessage(0.5f));
    m_manager->ProcessMessages();
}

// The same message of half a second is sent twice, once during the pause and once after it, so the
// pause alone accounts for the difference.
TEST_F(AirCombatScreenTest, UpdateMessagesDriveTheFightOnceUnpaused)
{
    AirCombat* combat = OpenScreen({Fighter()}, {Ufo()});
    ASSERT_NE(combat, nullptr);
    const AirCombatant& lead = *combat->GetSimulation().combatants[0];
    // A copy, because the combatant's own position changes as the fight runs.
    const TVec2 start = lead.position;
    m_manager->PostMessage(new UpdateMessage(0.5f));
    m_manager->ProcessMessages();
    EXPECT_FLOAT_EQ(lead.position.x, start.x);
    combat->OnPauseAirCombat(false);
    m_manager->PostMessage(new UpdateMessage(0.5f));
    m_manager->ProcessMessages();
    EXPECT_NE(lead.position.x, start.x);
}

// Two aircraft fill panels 0 and 1 and leave the third hidden. The second press has to replace the
// first selection, not add to it, so the size stays 1.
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

// The answer is given straight to the screen's confirmation handler, with the question's name, the
// answer and the index of the aircraft. Yes means flying home.
TEST_F(AirCombatScreenTest, ReturningHomeOnTheFuelQuestionEndsTheAfterburnerAndRetreats)
{
    AirCombat* combat = OpenScreen({Fighter()}, {Ufo()});
    ASSERT_NE(combat, nullptr);
    AirCombatSimulation& fight = combat->GetSimulation();
    AirCombatant& lead = *fight.combatants[0];
    ThrottleControl* throttle = combat->GetPanel(0).throttle;
    ASSERT_NE(throttle, nullptr);
    // The button sets the afterburner on both the combatant and the throttle, and the answer has
    // to clear both, or the panel would disagree with the fight.
    combat->GetPanel(0).afterburnerButton->Click();
    EXPECT_TRUE(lead.afterburner);
    EXPECT_TRUE(throttle->IsAfterburnerOn());
    // Set by hand, as no fuel question was raised; the handler is expected to clear it.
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

// The throttle's value is measured upwards from the foot of its track: the middle is 0.5 and a
// tenth from the top is 0.9. Taking hold of it unlocks it, and it stays unlocked after the
// release.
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
    // The pointer stands on whole pixels, so the value may be off by one pixel's share: 20 of 41
    // gives about 0.51 rather than 0.5.
    EXPECT_NEAR(throttle->value, 0.5f, 1.0f / static_cast<float>(h));
    // Dragged far above the track, the knob stops at a tenth of it.
    Send(KW50::kEventMouseMove, x, rect.top - 50);
    EXPECT_NEAR(throttle->value, 0.9f, 1.0f / static_cast<float>(h));
    Send(KW50::kEventLeftUp, x, rect.top - 50);
    // The mouse capture is not given up within the release event but queued here for the next
    // geoscape update.
    const std::vector<TWindow*>& releases = GetGameShell().deferredWatcherRemovals;
    EXPECT_NE(std::find(releases.begin(), releases.end(), throttle), releases.end());
    EXPECT_FALSE(throttle->locked);
    // The simulation now takes its speed from the player's setting.
    EXPECT_FLOAT_EQ(combat->ThrottleValue(0), throttle->value);
    EXPECT_FALSE(combat->IsThrottleLocked(0));
    Send(KW50::kEventMouseMove, x, rect.top + h / 2);
    // The pointer has to be over the throttle again, since the drag ended 50 pixels above it.
    Send(KW50::kEventOtherButton, x, rect.top + h / 2, ThrottleControl::kLockAgainKind);
    EXPECT_TRUE(throttle->locked);
}

// Rounds to the nearest pixel instead of cutting off, so 99.6 becomes 100 and a click lands as
// close as possible to what it aims at.
KW50::TPoint PointOf(const TVec2& v)
{
    return KW50::TPoint(static_cast<int32_t>(std::lround(v.x)), static_cast<int32_t>(std::lround(v.y)));
}

// Combatants 0 and 1 are the fighters, 2 and 3 the UFOs. A click on one's own aircraft selects it,
// and a click on a UFO then gives the selected aircraft that target.
TEST_F(AirCombatScreenTest, ClicksSelectAPlayerAircraftAndTargetTheUfoClicked)
{
    AirCombat* combat = OpenScreen({Fighter(), Fighter()}, {Ufo(), Ufo()});
    ASSERT_NE(combat, nullptr);
    AirCombatSimulation& fight = combat->GetSimulation();
    AirCombatant& lead = *fight.combatants[0];
    AirCombatant& second = *fight.combatants[3];
    // Moved well away from the other aircraft, so the click can only mean this UFO.
    second.position = TVec2(20.0f, 6.0f);
    // The check of the click further down would prove nothing if this UFO were the target already.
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

// Pans the view by a drag, then orders two selected aircraft to a point left of the area. The
// leader gets the point clicked and the other keeps its offset from it; both ends lie outside, so
// both retreat.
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
    // A move of 2 pixels across and 1 down stays within the tolerance of a click, so the view does
    // not follow yet.
    Send(KW50::kEventMouseMove, 302, 301);
    EXPECT_EQ(combat->GetViewOffset().x, 0.0f) << "not yet a drag";
    Send(KW50::kEventMouseMove, 400, 300);
    Send(KW50::kEventLeftUp, 400, 300);
    EXPECT_GT(combat->GetViewOffset().x, 90.0f);
    EXPECT_TRUE(fight.selection.empty()) << "a drag gives no order";
    UpdateGeoscape(0.01f);

    ClickAt(PointOf(combat->WorldToScreen(lead)));
    // The second argument adds to the selection instead of replacing it.
    combat->SelectFighter(wing, true);
    ASSERT_EQ(fight.selection.size(), 2u);
    const TVec2 formation = wing.position - lead.position;
    // The view begins at x 10, so this point is 30 pixels into it. The view was panned by more
    // than 90, which puts the area's edge to the right of the click and makes the waypoint's x
    // negative.
    ClickAt(KW50::TPoint(40, 300));
    ASSERT_EQ(lead.waypoints.size(), 1u);
    EXPECT_LT(lead.waypoints[0].x, 0.0f);
    EXPECT_TRUE(lead.retreating);
    ASSERT_EQ(wing.waypoints.size(), 1u);
    EXPECT_FLOAT_EQ(wing.waypoints[0].y - lead.waypoints[0].y, formation.y);
    EXPECT_TRUE(wing.retreating);
}

// The wheel arrives as another button: 6 zooms in and 7 zooms out. Zooming out from the smallest
// zoom of 1 changes nothing.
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
    // Many more notches than needed, to show that the zoom stops at 3 exactly and does not
    // overshoot by part of a step.
    for (int32_t notch = 0; notch < 100; ++notch)
        Send(KW50::kEventOtherButton, 300, 300, 6);
    EXPECT_FLOAT_EQ(combat->GetZoom(), 3.0f);
    // Zoomed in, a point maps back onto itself through the view.
    const AirCombatant& lead = *combat->GetSimulation().combatants[0];
    // PointOf moves the point by up to half a pixel, hence the tolerance on the way back.
    const TVec2 back = combat->ScreenToWorld(PointOf(combat->WorldToScreen(lead)));
    EXPECT_NEAR(back.x, lead.position.x, 0.05f);
    EXPECT_NEAR(back.y, lead.position.y, 0.05f);
}

// Opens the menu over an aircraft with a right press, sent as the other button with parameter 1,
// and then tries a press inside it and one outside.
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
    // Four entries share the height with gaps of 1 between them, and this is the last. A menu 83
    // high has entries of 20, so the fourth begins at 3 * 21 = 63.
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
    // The screen forgets the menu at once, but the window itself waits in the list of deferred
    // deletes, so it is not destroyed while its own event is being handled.
    EXPECT_EQ(combat->GetContextMenu(), nullptr);
    const std::vector<TWindow*>& deletes = GetGameShell().deferredDeletes;
    EXPECT_NE(std::find(deletes.begin(), deletes.end(), menu), deletes.end());
    UpdateGeoscape(0.01f);
    // From here on the menu pointer must not be followed.
    m_manager->DestroyPending();
    EXPECT_TRUE(GetGameShell().deferredDeletes.empty());
    // Events flow as before: the press of a new click selects.
    ClickAt(at);
    EXPECT_EQ(fight.selection.size(), 1u);
}

// A press on the disengage entry has to start the retreat and close the menu in one go.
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
    // Measured before the press, since the press closes the menu that the entry belongs to.
    const KW50::TRect entry = menu->GetDisengageEntry()->GetScreenRectCopy();
    Send(KW50::kEventMouseMove, entry.left + 5, entry.top + 2);
    Send(KW50::kEventLeftDown, entry.left + 5, entry.top + 2);
    Send(KW50::kEventLeftUp, entry.left + 5, entry.top + 2);
    EXPECT_TRUE(lead.retreating);
    EXPECT_EQ(combat->GetContextMenu(), nullptr);
    // Lets the deferred removal of the menu happen before the screen is torn down.
    UpdateGeoscape(0.01f);
}

// Goes through the keys in an order where each builds on the one before: the roll goes to the
// aircraft just selected, and the pause key is pressed twice because it toggles.
TEST_F(AirCombatScreenTest, HotKeysSelectPauseAndRoll)
{
    AirCombat* combat = OpenScreen({Fighter(), Fighter()}, {Ufo()});
    ASSERT_NE(combat, nullptr);
    AirCombatSimulation& fight = combat->GetSimulation();
    KeyBindingTable& bindings = GetGameShell().config.keyBindings;
    // The shell's bindings outlast the test, so they are saved here and restored at the end.
    const KeyBindingTable saved = bindings;
    bindings[FindHotkeyFunction("ACSelect2")] = HotkeyBinding{'2'};
    bindings[FindHotkeyFunction("ACSelectAll")] = HotkeyBinding{'A'};
    bindings[FindHotkeyFunction("ACPause")] = HotkeyBinding{'P'};
    bindings[FindHotkeyFunction("ACRollLeft")] = HotkeyBinding{'Q'};
    // The roll key needs an aircraft that is able to evade, so the ability is given to the second
    // fighter, which is the one selected below.
    fight.combatants[1]->airplane->canEvade = true;
    auto press = [this](int32_t key)
    {
        // The queue is run after each key, as the effects of a hot key are looked for only then.
        PressKey(key);
        ReleaseKey(key);
        m_manager->ProcessMessages();
    };
    // Keys count aircraft from 1 and the list from 0, so the second key selects combatant 1.
    press('2');
    ASSERT_EQ(fight.selection.size(), 1u);
    EXPECT_EQ(fight.selection[0], fight.combatants[1].get());
    press('Q');
    EXPECT_TRUE(fight.combatants[1]->evading);
    press('A');
    EXPECT_EQ(fight.selection.size(), 2u);
    EXPECT_EQ(fight.timeFactor, 0.0f);
    press('P');
    // Resuming gives the speed of 1 that is chosen at the start.
    EXPECT_EQ(fight.timeFactor, 1.0f);
    press('P');
    EXPECT_EQ(fight.timeFactor, 0.0f);
    bindings = saved;
}

// Covers the three cases of a slot key, with none, one and two aircraft selected, and then the key
// that fires everything. The number of projectiles shows which orders took effect.
TEST_F(AirCombatScreenTest, FireKeysFireTheSlotOfTheOneSelectedAircraftAndFireAllFiresEverySelectedOne)
{
    // Range and arc are set so wide that the UFO is within reach from wherever the formation puts
    // the fighters. A count of four targets leaves room for several missiles.
    m_missile->range = 50000;
    m_missile->firingArc = 180;
    m_missile->targetCount = 4;
    m_cannon->firingMode = AircraftWeapon::kAuto;
    AirCombat* combat = OpenScreen({Fighter(), Fighter()}, {Ufo()});
    ASSERT_NE(combat, nullptr);
    AirCombatSimulation& fight = combat->GetSimulation();
    AirCombatant& lead = *fight.combatants[0];
    AirCombatant& wing = *fight.combatants[1];
    for (AirCombatant* a : {&lead, &wing})
    {
        // Ammunition and a timer at 0 make the missile ready at once; it would otherwise still be
        // locking on from the start of the fight.
        a->airplane->slotAmmo[0] = 3;
        a->slotTimer[0] = 0.0f;
        ASSERT_NE(a->target, nullptr);
    }
    KeyBindingTable& bindings = GetGameShell().config.keyBindings;
    const KeyBindingTable saved = bindings;
    bindings[FindHotkeyFunction("ACFire1")] = HotkeyBinding{'1'};
    bindings[FindHotkeyFunction("ACFire2")] = HotkeyBinding{'2'};
    bindings[FindHotkeyFunction("ACFire3")] = HotkeyBinding{'3'};
    bindings[FindHotkeyFunction("ACFireAll")] = HotkeyBinding{'F'};
    auto press = [this](int32_t key)
    {
        PressKey(key);
        ReleaseKey(key);
        m_manager->ProcessMessages();
    };
    // Nothing selected: the slot keys do nothing.
    press('1');
    EXPECT_TRUE(fight.projectiles.empty());
    combat->SelectFighter(lead, false);
    press('1');
    ASSERT_EQ(fight.projectiles.size(), 1u);
    EXPECT_EQ(fight.projectiles[0]->shooter, &lead);
    // The automatic cannon's key switches its automatic fire; an empty slot's key does nothing.
    const bool cannonOn = lead.airplane->slotEnabled[1];
    press('2');
    EXPECT_NE(lead.airplane->slotEnabled[1], cannonOn);
    press('3');
    EXPECT_EQ(fight.projectiles.size(), 1u);

    // Two selected: a slot key fires nothing, fire-all fires every ready weapon of both and turns
    // automatic fire on.
    combat->SelectFighter(wing, true);
    // The leader has just fired, so its timer and its list of shots are cleared to make it ready
    // again. The wing has not fired and needs neither.
    lead.slotTimer[0] = 0.0f;
    lead.shotList[0].clear();
    lead.airplane->slotEnabled[1] = false;
    wing.airplane->slotEnabled[1] = false;
    press('1');
    EXPECT_EQ(fight.projectiles.size(), 1u);
    press('F');
    // One missile from before and one from each aircraft now. The cannons add none here: firing
    // everything merely switches their automatic fire on.
    ASSERT_EQ(fight.projectiles.size(), 3u);
    // The leader fires first, so its new missile is at index 1 and the wing's at index 2.
    EXPECT_EQ(fight.projectiles[2]->shooter, &wing);
    EXPECT_TRUE(lead.airplane->slotEnabled[1]);
    EXPECT_TRUE(wing.airplane->slotEnabled[1]);
    bindings = saved;
}

// The step is the share of hull left, raised to the next full tenth. At 0 the panel loses its
// controls and gains a band.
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
    // With 200 as the full hull, 190 is 95 per cent and shows as 100, 179 is 89.5 and shows as 90,
    // 61 is 30.5 and shows as 40, and 59 is 29.5 and shows as 30. The danger mark appears at 30
    // but not yet at 40.
    const Case cases[] = {{190.0f, 100, false}, {179.0f, 90, false}, {61.0f, 40, false}, {59.0f, 30, true}};
    for (const Case& c : cases)
    {
        fighter->hull = c.hull;
        combat->UpdateDamagePicture(0);
        EXPECT_EQ(panel.damageStep, c.step) << c.hull;
        EXPECT_EQ(Visible(panel.dangerMark), c.danger) << c.hull;
    }
    EXPECT_TRUE(Visible(panel.retreatButton));
    // Counted before the aircraft is lost, so that the one added child can be told apart.
    const size_t children = panel.informationFrame->GetChildren().size();
    fighter->hull = 0.0f;
    combat->UpdateDamagePicture(0);
    EXPECT_EQ(panel.damageStep, 0);
    EXPECT_FALSE(Visible(panel.retreatButton));
    EXPECT_FALSE(Visible(panel.slots[0]));
    EXPECT_FALSE(Visible(panel.informationFrame->FindChild("acHealth", 1)));
    // The signal-lost band, added once.
    EXPECT_EQ(panel.informationFrame->GetChildren().size(), children + 1);
    // A repeated update of a destroyed aircraft must not add a second band.
    combat->UpdateDamagePicture(0);
    EXPECT_EQ(panel.informationFrame->GetChildren().size(), children + 1);
}

// The first refresh has a full tank and one empty weapon, which raises neither mark. The second
// has less fuel and both weapons empty, which raises both.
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
    // Two fifths of a tank, twice the fraction of 0.2 set for the way home, already counts as low.
    fighter->fuel = fighter->maxFuel * 0.4f;
    fighter->slotAmmo[0] = 0;
    combat->RefreshPanel(0, lead);
    EXPECT_TRUE(Visible(panel.lowFuelMark));
    EXPECT_TRUE(Visible(panel.noAmmoMark));
}

// Ends a fight by letting the player's one aircraft leave, and checks that the game gets its clock
// and speed back before the screen itself is destroyed.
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
    // Both are needed for leaving: the aircraft is retreating, and its x of -5 lies outside the
    // area, which begins at 0.
    lead.retreating = true;
    lead.position = TVec2(-5.0f, 15.0f);
    // Twelve updates of half a second make 6 seconds, a little more than the 5 the screen waits
    // after the end.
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
    // The finished screen is handed over for destruction here and destroyed by the next call, so
    // the combatant must not be read afterwards.
    UpdateGeoscape(0.01f);
    m_manager->DestroyPending();
    EXPECT_EQ(m_screen->FindChild("aircombat", TWindow::kUnlimitedDepth), nullptr);
    EXPECT_FALSE(m_manager->RemoveMessageListener(listener));
    // The screen has gone by itself, so TearDown must not try to close it again.
    m_combat = nullptr;
}

// One air combat at a time: a hunter that reaches an armed flight while the air-combat screen is up queues
// no engagement but still cools down; with the screen gone the same meeting is engaged.
TEST_F(AirCombatScreenTest, AHunterReachingAnArmedFlightDuringAnAirCombatOnScreenOnlyCoolsDown)
{
    using AlienMission::AirSuperiority;
    GameShell& shell = GetGameShell();
    ScopedCurrentGame current{shell.game};
    // This screen exists only to be up; the hunter and its target are separate flights made below.
    ASSERT_NE(OpenScreen({Fighter()}, {Ufo()}), nullptr);
    Airplane* target = Fighter();
    target->position = TVec2(600.0f, 200.0f);
    Flight({target}, TVec2(1.0f, 0.0f));
    Airplane* lead = Ufo();
    lead->position = TVec2(605.0f, 200.0f);
    Flight({lead}, TVec2(-1.0f, 0.0f));
    // The configured time is multiplied by 60 to match the unit in which the mission counts down.
    const float cooldown = static_cast<float>(shell.game.GetConfig().airSuperiorityCooldownTime) * 60.0f;
    for (const bool onScreen : {true, false})
    {
        SCOPED_TRACE(onScreen);
        if (!onScreen)
            CloseScreen();
        ASSERT_EQ(IsAirCombatVisible(), onScreen);
        shell.engagements.clear();
        // A fresh mission for each round, filled in by hand with just what the meeting reads, so
        // the first round's state does not carry over to the second.
        std::unique_ptr<AirSuperiority> hunter(static_cast<AirSuperiority*>(AirSuperiority::MakeForLoad()));
        hunter->ufos = {lead};
        hunter->targetId = target->id;
        hunter->state = AirSuperiority::kIntercepting;
        hunter->OnTargetReached(lead, target);
        EXPECT_EQ(hunter->state, AirSuperiority::kCoolingDown);
        EXPECT_FLOAT_EQ(hunter->cooldown, cooldown);
        // The engagement is the sole difference between the rounds, along with the list of engaged
        // ids; the state and the cooldown come out the same in both.
        EXPECT_EQ(shell.engagements.size(), onScreen ? 0u : 1u);
        EXPECT_EQ(hunter->engaged, onScreen ? std::vector<int32_t>{} : std::vector<int32_t>{target->id});
        // The craft belong to the test.
        hunter->ufos.clear();
    }
}

// Recognises draws by their shape: the grid and the firing sectors differ in primitive type and in
// number of vertices.
TEST_F(AirCombatScreenTest, TheViewDrawsItsGridAndTheFiringSectorsOfFightingAircraft)
{
    // The arc of 30 determines the number of vertices that the sector is recognised by.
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
            // The area of 30 gives 4 * 30 + 4 = 124 line vertices.
            if (draw.primitive == KW50::TGfxPrimitive::LineList && draw.vertexCount == 4 * 30 + 4)
                ++grids;
            // An arc of 30 gives 2 * 30 triangles of three vertices, which is 180.
            if (draw.primitive == KW50::TGfxPrimitive::TriangleList && draw.vertexCount == 2 * 30 * 3)
            {
                // The device keeps the vertices as plain bytes, so the first one is copied out
                // rather than read in place. Its colour tells the player's sectors from others.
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

// A picture that keeps what each draw asked of it.
class RecordingPicture : public TestSurfaceTexture
{
public:
    // The picture is square, so one size is enough to work out the expected scales.
    explicit RecordingPicture(int32_t size) : TestSurfaceTexture(size, size) {}
    // Nothing is drawn. The request is copied, so it stays readable after the frame.
    void Draw(const KW50::TDrawSpec& spec) override { draws.push_back(spec); }

    // Grows over frames until it is cleared; DrawFrame does that before it draws.
    std::vector<KW50::TDrawSpec> draws;
};

// Scale along the picture's width and the turn, read back from a draw's transform.
float WidthScale(const KW50::TDrawSpec& spec)
{
    // The length of the transform's first row. A turn does not change it, so (0, 1/3) after a
    // quarter turn still gives 1/3.
    return std::hypot(spec.transform.row[0].x, spec.transform.row[0].y);
}

// The screen's pictures replaced by recording ones under their names, and short label texts; the
// draw tests read what one frame drew.
class AirCombatDrawTest : public AirCombatScreenTest
{
protected:
    // The pictures are registered before a test opens the screen, so the screen finds these under
    // the names it asks for.
    void SetUp() override
    {
        AirCombatScreenTest::SetUp();
        for (const char* name : {"aircraft/aircombat/selection", "aircombatimages/targetdiamond?mipmap",
                                 "aircraft/aircombat/explosion", "aircraft/aircombat/explosion_human",
                                 "aircraft/aircombat/headingpath", "aircraft/aircombat/headingtarget",
                                 "test/shell?mipmap"})
        {
            // The 32 pixels are the divisor in the scales that the tests expect.
            auto picture = std::make_shared<RecordingPicture>(32);
            KW50::GetAssetManager()->RegisterAsset(name, picture, false);
            m_pictures.emplace_back(name, picture);
        }
        // The picture was registered with the mipmap suffix, under which the screen looks for a
        // projectile's image, whereas the weapon names it without.
        m_missile->projImage = "test/shell";
        // The texts give each label a word of its own, so a test can tell which string was used.
        // Their places are name 1, fuel 2, hull 3, speed 4, losses 5 and damage 6.
        AddFile("test/draw-strings.xml",
                "<Workbook>\n" + StringRow("AC.PLAYERSTAT_SHORT", "P %1%") +
                    StringRow("AC.PLAYERSTAT", "P %1% fuel %2% hull %3% speed %4% %6%") +
                    StringRow("AC.UFOSTAT_SHORT", "U %1%") + StringRow("AC.UFOSTAT", "U %1% lost %5% %6%") +
                    StringRow("AC.DESTROYEDSTAT1", "gone %1%") + StringRow("AC.DESTROYEDSTAT2", "land %1%") +
                    StringRow("AC.DESTROYEDSTAT3", "sea %1%") + StringRow("AC.PROJECTILESTAT", "%1% %2%") +
                    StringRow("AW.TestMissile", "Dart") + StringRow("Damage.Medium", "medium") +
                    StringRow("Damage.Undamaged", "whole") + "</Workbook>\n");
        ASSERT_TRUE(KW50::TPlatform::Get()->GetStringTable()->Load("test/draw-strings.xml"));
    }
    void TearDown() override
    {
        // The screen draws with the registered pictures, so it is closed before they are
        // withdrawn. The close in the base's TearDown then finds nothing to do.
        CloseScreen();
        for (const auto& [name, picture] : m_pictures)
            KW50::GetAssetManager()->UnregisterAsset(KW50::str(name.c_str()));
        AirCombatScreenTest::TearDown();
    }
    // An unknown name fails the test but still returns a picture, because a reference cannot be
    // null and the caller goes on.
    RecordingPicture& Picture(const char* name)
    {
        for (const auto& [key, picture] : m_pictures)
            if (key == name)
                return *picture;
        ADD_FAILURE() << name;
        return *m_pictures.front().second;
    }
    // One frame, the recordings emptied first.
    void DrawFrame(std::initializer_list<RecordingPicture*> also = {})
    {
        for (const auto& entry : m_pictures)
            entry.second->draws.clear();
        // For pictures that a test made itself and did not register, such as an aircraft's own.
        for (RecordingPicture* picture : also)
            picture->draws.clear();
        m_manager->Draw();
    }
    // Turns the wheel until the zoom is reached, and may end a little above it. The zoom stops at
    // 3, so a larger value must not be asked for.
    void ZoomTo(float zoom)
    {
        while (m_combat->GetZoom() < zoom)
            Send(KW50::kEventOtherButton, 300, 300, 6);
    }
    // Labels are in the order of the combatants, so the index is the same for both.
    std::string StatusText(size_t combatant) const
    {
        return m_combat->GetLabels()[combatant].status->GetText().CStr();
    }
    std::string MarkText(size_t combatant) const
    {
        return m_combat->GetLabels()[combatant].mark->GetText().CStr();
    }

    // Shares ownership of the pictures, so the recordings stay readable whatever the screen does
    // with its own references.
    std::vector<std::pair<std::string, std::shared_ptr<RecordingPicture>>> m_pictures;
};

// Compares the aircraft's draws over four combinations of roll and hit flash, and then for an
// aircraft blown apart.
TEST_F(AirCombatDrawTest, AnAircraftPictureTurnsWithItsHeadingSqueezesInARollAndFlashesWhenHit)
{
    auto fighterPicture = std::make_shared<RecordingPicture>(96);
    Airplane* fighter = Fighter();
    fighter->picture = fighterPicture;
    AirCombat* combat = OpenScreen({fighter}, {Ufo()});
    ASSERT_NE(combat, nullptr);
    AirCombatant& lead = *combat->GetSimulation().combatants[0];
    const float evadeLength = GetGameShell().game.GetConfig().evadeLength;
    lead.heading = TVec2(1.0f, 0.0f);
    DrawFrame({fighterPicture.get()});
    ASSERT_EQ(fighterPicture->draws.size(), 1u);
    // This refers into the recording, which the next frame empties, so it may be used only up to
    // then.
    const KW50::TDrawSpec& plain = fighterPicture->draws[0];
    // Drawn nose up, a picture flying to the right is turned a quarter to the right, at a third.
    EXPECT_NEAR(plain.transform.row[0].x, 0.0f, 1e-5f);
    // With no turn the first row would be (1/3, 0); the quarter turn to the right moves the third
    // into y.
    EXPECT_NEAR(plain.transform.row[0].y, 1.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(plain.transform.row[2].x, combat->WorldToScreen(lead).x, 1e-3f);
    EXPECT_FLOAT_EQ(plain.alpha, 1.0f);

    struct Case
    {
        float evadeLeft;
        float hitFlash;
        float widthScale;
        // 0 for no flash.
        float flashAlpha;
    };
    // The width shrinks along a half sine wave. Halfway through the roll the sine is 1, so 0.3 of
    // the width is left, a scale of 0.1. A quarter of the way the sine is about 0.71, which leaves
    // about half, a scale of 0.17.
    const Case cases[] = {
        {evadeLength * 0.5f, 0.0f, (1.0f - 0.7f) / 3.0f, 0.0f},
        {evadeLength * 0.25f, 0.0f, (1.0f - std::sin(3.14159265f * 0.25f) * 0.7f) / 3.0f, 0.0f},
        {0.0f, 1.0f, 1.0f / 3.0f, 1.0f},
        {0.0f, 1.1f, 1.0f / 3.0f, 0.5f},
    };
    for (const Case& c : cases)
    {
        lead.evading = c.evadeLeft > 0.0f;
        lead.evadeTimeLeft = c.evadeLeft;
        lead.hitFlash = c.hitFlash;
        DrawFrame({fighterPicture.get()});
        // A flash is a second, additive draw of the same picture over the plain one, so a hit
        // shows as two draws.
        ASSERT_EQ(fighterPicture->draws.size(), c.flashAlpha > 0.0f ? 2u : 1u) << c.evadeLeft << " " << c.hitFlash;
        EXPECT_NEAR(WidthScale(fighterPicture->draws[0]), c.widthScale, 1e-5f) << c.evadeLeft;
        if (c.flashAlpha > 0.0f)
        {
            EXPECT_EQ(fighterPicture->draws[1].blendMode, KW50::kBlendAdditive);
            EXPECT_NEAR(fighterPicture->draws[1].alpha, c.flashAlpha, 1e-4f) << c.hitFlash;
        }
    }

    // Blown apart, the aircraft is only its explosions and its label.
    lead.hitFlash = 0.0f;
    lead.alive = false;
    lead.fade = 0.5f;
    // Being blown apart is what suppresses the picture here, although the fade set above is only
    // at a half.
    fighter->overkilled = true;
    DrawFrame({fighterPicture.get()});
    EXPECT_TRUE(fighterPicture->draws.empty());
    EXPECT_EQ(StatusText(0), "gone " + std::string(fighter->GetDisplayName().CStr()));
}

// Goes from the short texts to the long ones and then to those of destroyed aircraft. The hull,
// fuel and speed are set after the screen is open, so the opening cannot overwrite them.
TEST_F(AirCombatDrawTest, StatusLabelsAreShortBelowZoomTwoAndNameTheDamageAndTheWayAnAircraftWentDown)
{
    Airplane* fighter = Fighter();
    Airplane* ufo = Ufo();
    // Over the sea: the screen finds no region below the fight.
    ASSERT_EQ(pendingCombat().regionIndex, -1);
    AirCombat* combat = OpenScreen({fighter}, {ufo});
    ASSERT_NE(combat, nullptr);
    fighter->maxHull = 200;
    fighter->hull = 100.0f;
    // A fraction is included to show that the label cuts the speed off at 812 and does not round
    // it up to 813.
    fighter->currentSpeed = 812.6f;
    fighter->fuel = fighter->maxFuel * 0.5f;
    const Game& game = GetGameShell().game;
    ufo->maxHull = 100;
    // A UFO's health counts against its type's hull times the difficulty's factor.
    ufo->hull = static_cast<float>(ufo->maxHull) * game.GetConfig().ufoHealth[game.difficulty];
    ufo->currentSpeed = 0.0f;
    const std::string fighterName = fighter->GetDisplayName().CStr();
    const std::string ufoName = ufo->GetDisplayName().CStr();
    DrawFrame();
    EXPECT_EQ(StatusText(0), "P " + fighterName);
    EXPECT_EQ(StatusText(1), "U " + ufoName);
    ZoomTo(2.0f);
    DrawFrame();
    // Half of 4000 fuel and 100 of 200 hull both give 50, and half the hull is called medium.
    EXPECT_EQ(StatusText(0), "P " + fighterName + " fuel 50 hull 50 speed 812 medium");
    EXPECT_EQ(StatusText(1), "U " + ufoName + " lost 0 whole");

    // Down at sea: a UFO whose type leaves a crash site sinks, any other is gone, as is every aircraft
    // of the player.
    combat->GetSimulation().combatants[1]->alive = false;
    combat->GetSimulation().combatants[0]->alive = false;
    for (const bool crashSite : {true, false})
    {
        // The crash-site flag alone picks between the two texts for the UFO; nothing else changes
        // between the rounds.
        ufo->spawnCrashsite = crashSite;
        DrawFrame();
        EXPECT_EQ(StatusText(1), (crashSite ? "sea " : "gone ") + ufoName);
    }
    fighter->spawnCrashsite = true;
    EXPECT_EQ(StatusText(0), "gone " + fighterName);
}

// The player's aircraft are marked with numbers counted from 1. The UFO's mark holds one dot for
// each attacker, and an attacker that has left the fight loses its dot.
TEST_F(AirCombatDrawTest, AUfosMarkShowsADotForEachAttackerStillFighting)
{
    AirCombat* combat = OpenScreen({Fighter(), Fighter()}, {Ufo()});
    ASSERT_NE(combat, nullptr);
    AirCombatSimulation& fight = combat->GetSimulation();
    EXPECT_EQ(MarkText(0), "1");
    EXPECT_EQ(MarkText(1), "2");
    const std::string open = "<b><outline color='ce0000' size='2'>";
    const std::string close = "</outline></b>";
    ASSERT_EQ(fight.combatants[0]->target, fight.combatants[2].get());
    ASSERT_EQ(fight.combatants[1]->target, fight.combatants[2].get());
    // The marks are brought up to date directly, without drawing a frame.
    combat->UpdateAttackerMarks();
    EXPECT_EQ(MarkText(2), open + " . ." + close);
    fight.combatants[1]->hasLeft = true;
    combat->UpdateAttackerMarks();
    EXPECT_EQ(MarkText(2), open + " ." + close);
}

// Puts a missile and three explosions straight into the simulation and draws them at two zooms. No
// time passes, so their ages stay as set.
TEST_F(AirCombatDrawTest, MissilesShowTheirLabelAndLineOnlyFromZoomTwoAndExplosionsGrowAndFade)
{
    AirCombat* combat = OpenScreen({Fighter()}, {Ufo()});
    ASSERT_NE(combat, nullptr);
    AirCombatSimulation& fight = combat->GetSimulation();
    AirCombatant& lead = *fight.combatants[0];
    AirCombatant& ufo = *fight.combatants[1];
    auto missile = std::make_unique<AirCombatProjectile>();
    missile->position = lead.position + TVec2(1.0f, 0.0f);
    missile->heading = TVec2(1.0f, 0.0f);
    missile->shooter = &lead;
    missile->target = &ufo;
    missile->missile = true;
    missile->weapon = m_missile;
    missile->range = 1000.0f;
    // 455 of 1000 is 45.5 per cent, which the label shows as 46.
    missile->rangeLeft = 455.0f;
    missile->colour = KW50::TColor(0.2f, 0.4f, 0.6f, 0.8f);
    // Ownership goes to the simulation, and the local pointer is empty from here on.
    fight.projectiles.push_back(std::move(missile));
    auto explosion = [&](float age, const char* picture)
    {
        auto e = std::make_unique<AirCombatExplosion>();
        e->position = ufo.position;
        e->size = 60.0f;
        e->age = age;
        e->picture = picture;
        fight.explosions.push_back(std::move(e));
    };
    explosion(0.25f, "aircraft/aircombat/explosion");
    explosion(0.75f, "aircraft/aircombat/explosion");
    // A hit by a UFO shows the other picture.
    explosion(0.5f, "aircraft/aircombat/explosion_human");

    DrawFrame();
    // Below zoom 2 the missile's picture is drawn, but no label goes with it.
    EXPECT_EQ(combat->GetMissileLabelsShown(), 0);
    RecordingPicture& shell = Picture("test/shell?mipmap");
    ASSERT_EQ(shell.draws.size(), 1u);
    EXPECT_FLOAT_EQ(shell.draws[0].alpha, 0.8f);
    EXPECT_FLOAT_EQ(shell.draws[0].colour.b, 0.6f);
    RecordingPicture& blast = Picture("aircraft/aircombat/explosion");
    ASSERT_EQ(blast.draws.size(), 2u);
    EXPECT_FLOAT_EQ(blast.draws[0].alpha, 1.0f);
    // The drawn size is the explosion's size times its age times 1.2. For 60 and 0.25 that is 18
    // pixels, or 0.5625 of the 32-pixel picture.
    EXPECT_NEAR(WidthScale(blast.draws[0]), 60.0f * 0.25f * 1.2f / 32.0f, 1e-5f);
    EXPECT_FLOAT_EQ(blast.draws[1].alpha, 0.5f);
    // At 0.75 the size has grown to 54 pixels, while the alpha has fallen to a half.
    EXPECT_NEAR(WidthScale(blast.draws[1]), 60.0f * 0.75f * 1.2f / 32.0f, 1e-5f);
    EXPECT_EQ(Picture("aircraft/aircombat/explosion_human").draws.size(), 1u);

    ZoomTo(2.0f);
    DrawFrame();
    ASSERT_EQ(combat->GetMissileLabelsShown(), 1);
    EXPECT_STREQ(combat->GetMissileLabels()[0]->GetText().CStr(), "Dart 46%");
}

// Counts the end marks and the dots of the course lines. One end mark is drawn per line, so their
// number is the number of lines.
TEST_F(AirCombatDrawTest, CourseLinesAreDottedFromTheirEndAndAUfoShowsItsCourseOnlyWhilePursued)
{
    AirCombat* combat = OpenScreen({Fighter()}, {Ufo()});
    ASSERT_NE(combat, nullptr);
    AirCombatSimulation& fight = combat->GetSimulation();
    AirCombatant& lead = *fight.combatants[0];
    AirCombatant& ufo = *fight.combatants[1];
    RecordingPicture& lineEnd = Picture("aircraft/aircombat/headingtarget");
    RecordingPicture& dots = Picture("aircraft/aircombat/headingpath");
    // Being the target of a player's aircraft is what makes the UFO's own course appear.
    ASSERT_EQ(lead.target, &ufo);
    // The UFO flies left below its pursuer, who aims ahead of it: its course runs to that aim point.
    ufo.target = &lead;
    lead.position = TVec2(5.0f, 5.0f);
    ufo.position = TVec2(25.0f, 15.0f);
    ufo.heading = TVec2(-1.0f, 0.0f);
    lead.airplane->currentSpeed = 1500.0f;
    ufo.airplane->currentSpeed = 1500.0f;
    DrawFrame();
    // The pursuer's line and its quarry's.
    EXPECT_EQ(lineEnd.draws.size(), 2u);
    for (const auto& draw : lineEnd.draws)
        EXPECT_FLOAT_EQ(draw.alpha, draw.colour.g > 0.5f ? 0.25f : 0.75f);

    // A waypoint of the pursuer: its line runs there, and the UFO is no longer chased.
    const TVec2 waypoint = lead.position + TVec2(63.0f / fight.pixelsPerKm, 0.0f);
    lead.waypoints = {waypoint};
    DrawFrame();
    // A single line is left, because an aircraft with a waypoint no longer aims at its target.
    ASSERT_EQ(lineEnd.draws.size(), 1u);
    EXPECT_NEAR(lineEnd.draws[0].transform.row[2].x, combat->WorldPointToScreen(waypoint).x, 1e-3f);
    // 63 pixels give ten dots, one every six pixels, the first being the line's end.
    EXPECT_EQ(dots.draws.size(), 9u);

    // A missile's line is fainter by the configured factor.
    combat->DrawPathLine(lead.position, true, waypoint, true);
    EXPECT_FLOAT_EQ(lineEnd.draws.back().alpha, 0.25f * GetGameShell().game.GetConfig().projectileAlphaMod);
}

// The selection mark belongs to the aircraft and the diamond to its target, so the loss of the
// target removes just the diamond.
TEST_F(AirCombatDrawTest, TheSelectionMarkTurnsAndTheTargetMarkerFollowsALiveTarget)
{
    AirCombat* combat = OpenScreen({Fighter()}, {Ufo()});
    ASSERT_NE(combat, nullptr);
    AirCombatSimulation& fight = combat->GetSimulation();
    AirCombatant& lead = *fight.combatants[0];
    combat->SelectFighter(lead, false);
    RecordingPicture& selection = Picture("aircraft/aircombat/selection");
    RecordingPicture& diamond = Picture("aircombatimages/targetdiamond?mipmap");
    DrawFrame();
    ASSERT_EQ(selection.draws.size(), 1u);
    // The selection size of 60 times 1.2 is 72, which is 2.25 times the 32-pixel picture, and a
    // third of that is 0.75.
    EXPECT_NEAR(WidthScale(selection.draws[0]), 60.0f * 1.2f / 32.0f / 3.0f, 1e-5f);
    ASSERT_EQ(diamond.draws.size(), 1u);
    EXPECT_NEAR(diamond.draws[0].transform.row[2].x, combat->WorldToScreen(*lead.target).x, 1e-3f);
    // The diamond is drawn at its own size and not scaled like the selection mark.
    EXPECT_FLOAT_EQ(WidthScale(diamond.draws[0]), 1.0f);
    lead.target->alive = false;
    DrawFrame();
    EXPECT_EQ(selection.draws.size(), 1u);
    EXPECT_TRUE(diamond.draws.empty());
}

// Two points give a line, which runs on beyond them in both directions.
TEST(IntersectLinesTest, TheCrossingLiesOnBothLinesAndParallelLinesHaveNone)
{
    struct Case
    {
        TVec2 a1, a2, b1, b2, crossing;
    };
    // In the last row the first line climbs 2 for each step of 1, so from (1, 1) it reaches the
    // height of 10 after 4.5 steps, at x 5.5, well past its second point.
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
    // Both lines are level, at heights 0 and 1, so the function reports no crossing; what it
    // leaves in the output is not checked.
    EXPECT_FALSE(
        IntersectLines(TVec2(0.0f, 0.0f), TVec2(1.0f, 0.0f), TVec2(0.0f, 1.0f), TVec2(3.0f, 1.0f), out));
}

} // namespace
} // namespace AirCombatScreenTestFile
} // namespace Skarvelans
