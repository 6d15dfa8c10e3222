/*
 * Fights whole interceptions on the real air-combat screen in an offscreen window and judges them
 * by pixels read back from the frame as well as by the simulation's state. The fixture puts one
 * interceptor and one UFO into the shell's game as real flights. A test then queues an air combat
 * by the ids of the two craft, lets the shell open the screen, and plays it with engine events
 * sent at screen points. Queued messages take effect when the window manager processes them, so a
 * test runs the queue before it reads a result. The shell and its game outlive a test, so whatever
 * is added to them is taken out again afterwards.
 */
#include "engine/foundation/FileTable.h"
#include "engine/ui/TButton.h"
#include "game/aircombat/AirCombat.h"
#include "game/aircombat/AirCombatSimulation.h"
#include "game/aircombat/AirCombatWidgets.h"
#include "game/aircombat/PendingCombat.h"
#include "game/airtraffic/FlightControl.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/HotkeyBinding.h"
#include "game/geoscape/NavigationBar.h"
#include "game/model/AircraftType.h"
#include "game/model/AircraftWeapon.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameShell.h"
#include "game/shell/InterceptionFlow.h"
#include "game/shell/UpdateMessage.h"
#include "tests/engine/ui/WidgetTestFixture.h"
#include "tests/game/aircombat/FramePixels.h"
#include "tests/game/model/ModelTestSupport.h"
#include "tests/game/shell/GeoscapeGlSetup.h"
#include "tests/support/RepositoryPath.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace AirCombatGlTestFile
{
namespace
{

using namespace KW50;

// The window is opened at this size and the frame read back is indexed by it, so both uses have to
// agree.
constexpr int32_t kAcScreenWidth = 640;
constexpr int32_t kAcScreenHeight = 480;
// The craft and their weapon are tied together by these names: Launch asks for a type by name, and
// a weapon slot holds a weapon's name.
constexpr char kAcFighterType[] = "airplane.human.gltest";
constexpr char kAcUfoType[] = "airplane.alien.gltest";
constexpr char kAcCannon[] = "AW.GlTestCannon";

// An interception fought on the bundled air-combat screen on an offscreen OpenGL window: the shell's
// queued air combat opens it from "scripts/aircombat.lua" over the real navigation bar; a base "Home"
// sends one interceptor with an automatic cannon against a weak UFO.
class AirCombatGlTest : public WidgetTest
{
protected:
    // Engine and geoscape scripts come up first, then the images, the navigation bar, the
    // campaign's types and weapon, and last the craft, which are made from those types.
    void SetUp() override
    {
        StartEngine(kAcScreenWidth, kAcScreenHeight, false);
        StartGeoscapeScripts(*m_manager);
        // Images are asked for with their folder in front, as in "aircombat/carrack", so the
        // folder's name is passed along as the prefix of what is found in it.
        for (const char* folder : {"uitextures", "fonts", "aircombatimages", "aircraft", "aircombat"})
            ScanFolder(RepositoryPath(std::string("assets/") + folder).c_str(),
                       (std::string(folder) + "/").c_str());

        // The bar starts out shown, because the first test checks that it disappears for the fight
        // and returns afterwards.
        m_bar = new NavigationBar;
        m_bar->SetName(str(NavigationBar::kWindowName));
        m_bar->SetFlags(m_bar->GetFlags() | TWindow::kFlagShownBits);
        m_manager->GetScreenWindow()->AddChild(m_bar, true);
        // The buttons are named from speed1 up to the speed count, so the loop starts at 1 and
        // includes its last value.
        for (int32_t index = 1; index <= Game::kSpeedCount; ++index)
        {
            auto* button = new TButton;
            button->SetName(str::Format("speed%d", index));
            button->SetType(TButton::kRadio);
            m_bar->AddChild(button, true);
        }

        GameShell& shell = GetGameShell();
        Game& game = shell.game;
        game.timeLocked = false;
        // Bit 0x2 marks the explanatory tooltip as seen. Without it the tooltip's modal dialog
        // would open together with the screen.
        game.shownHints |= 0x2;
        // The view's colours as the game's start reads them.
        m_savedConfig = game.GetConfig();
        // The configuration has been copied by now, so TearDown can put back the colours that this
        // file replaces.
        TiXmlDocument colours(RepositoryPath("assets/colours.xml").c_str());
        ASSERT_TRUE(colours.LoadFile());
        game.GetConfig().LoadAirCombatColours(colours);
        // The damage of 1000 dwarfs the hull of 1 given to the UFO below, which keeps the fight
        // short. The game's weapon list holds the pointer, and TearDown deletes it from there.
        auto* cannon = new AircraftWeapon;
        cannon->name = kAcCannon;
        cannon->weaponClass = AircraftWeapon::kCannon;
        cannon->firingMode = AircraftWeapon::kAuto;
        cannon->damage = 1000;
        cannon->range = 5000;
        cannon->firingArc = 30;
        cannon->rateOfFire = 5.0f;
        cannon->ammoCapacity = 100;
        cannon->projSpeed = 20000;
        cannon->projTurnRate = 720;
        cannon->targetCount = 1;
        cannon->projImage = "aircombat/projectiles/autocannon";
        game.aircraftWeapons.push_back(cannon);
        // With room for both types reserved, the two additions below do not move the vector's
        // elements.
        game.aircraftTypes.reserve(game.aircraftTypes.size() + 2);
        for (const char* name : {kAcFighterType, kAcUfoType})
        {
            AircraftType type;
            type.name = name;
            type.hitPoints = 100;
            type.range = 100000;
            // The UFO is too slow to get away.
            type.topSpeed = name == std::string(kAcFighterType) ? 2000 : 200;
            type.acImage = name == std::string(kAcFighterType) ? "aircombat/carrack" : "aircombat/lightscout";
            type.selectionSize = 80;
            type.combatArea = 30;
            game.aircraftTypes.push_back(type);
        }
        m_base = new Base("Home");
        game.corporation.bases.push_back(m_base);
        m_lead = Launch(kAcFighterType, m_base, TVec2(300.0f, 200.0f));
        // The name goes into slot 0, so the ammunition and the switch set next are those of slot 0
        // too. The switch turns on automatic fire, which the fight depends on because no fire key
        // is pressed.
        m_lead->weaponNames = {kAcCannon};
        m_lead->slotAmmo[0] = 100;
        m_lead->slotEnabled[0] = true;
        m_ufo = Launch(kAcUfoType, nullptr, TVec2(302.0f, 200.0f));
        m_ufo->isAlien = true;
        m_ufo->hull = 1.0f;
        // The id is kept apart from the pointer because a UFO that is shot down is deleted during
        // the fight, after which the pointer may no longer be followed.
        m_ufoId = m_ufo->id;
    }
    // The pending combat and the flights refer to the craft, so they are emptied before the craft
    // and the base are deleted.
    void TearDown() override
    {
        GameShell& shell = GetGameShell();
        Game& game = shell.game;
        pendingCombat() = PendingCombat();
        game.flightControl.flights.clear();
        // The UFO is deleted here only if it survived. The registry is asked by id and the pointer
        // is merely compared, which is harmless even when the craft is gone.
        if (AirplaneRegistry().Find(m_ufoId) == m_ufo)
            delete m_ufo;
        std::erase(game.corporation.bases, m_base);
        delete m_base;
        // This empties the game's whole weapon list, not just the cannon added by SetUp.
        for (AircraftWeapon* weapon : game.aircraftWeapons)
            delete weapon;
        game.aircraftWeapons.clear();
        // The last two entries are taken to be the types SetUp appended, so a test must not leave
        // further types behind them.
        game.aircraftTypes.erase(game.aircraftTypes.end() - 2, game.aircraftTypes.end());
        shell.airCombats.clear();
        game.timeLocked = false;
        game.speedFactor = 0.0f;
        game.rememberedSpeed = 0;
        game.GetConfig() = m_savedConfig;
        WidgetTest::TearDown();
    }

    // Creates a craft and puts it in the air in a flight of its own. The position is set before
    // the flight is added because the flight is given it. A null base, as for the UFO, means that
    // no base lists the craft.
    Airplane* Launch(const char* type, Base* base, const TVec2& position)
    {
        Game& game = GetGameShell().game;
        Airplane* craft = game.CreateAirplane(type, base, 0.0f, 1.0f);
        if (base)
            base->airplanes.push_back(craft);
        craft->position = position;
        game.flightControl.AddMissionFlight(craft->position, craft, nullptr);
        return craft;
    }
    // Searches anew on each call, so it returns null once the screen has been destroyed. The class
    // check guards the cast against another window of the same name.
    AirCombat* Screen() const
    {
        TWindow* window = m_manager->GetScreenWindow()->FindChild(str("aircombat"), TWindow::kUnlimitedDepth);
        return window && window->IsKindOf(AirCombat::GetCreateFn()) ? static_cast<AirCombat*>(window) : nullptr;
    }
    // Hands one event to the engine and expects it to be accepted. For key events the parameter
    // carries the key.
    static void Send(int32_t type, int32_t x, int32_t y, int32_t param = 0)
    {
        TPlatformEvent event{};
        event.type = type;
        event.x = x;
        event.y = y;
        event.param = param;
        EXPECT_TRUE(OnEngineMessage(&event));
    }
    // The pointer is moved to the point before the press. The queue is run at the end, so the
    // effects of the click can be checked as soon as this returns.
    void ClickAt(const TVec2& point)
    {
        const auto x = static_cast<int32_t>(point.x);
        const auto y = static_cast<int32_t>(point.y);
        Send(kEventMouseMove, x, y);
        Send(kEventLeftDown, x, y);
        Send(kEventLeftUp, x, y);
        m_manager->ProcessMessages();
    }
    // An odd sum gives a half, which ClickAt cuts off: edges at 10 and 21 give 15.5, and the click
    // lands on 15.
    static TVec2 Centre(const TWindow& window)
    {
        const TRect rect = window.GetScreenRectCopy();
        return TVec2(static_cast<float>(rect.left + rect.right) / 2.0f,
                     static_cast<float>(rect.top + rect.bottom) / 2.0f);
    }
    // A missing window counts as not shown. Only the window's own flag is read, not those of its
    // parents.
    static bool Shown(const TWindow* window) { return window && (window->GetFlags() & TWindow::kFlagVisible) != 0; }

    static int32_t CountIn(const std::vector<uint32_t>& frame, const TRect& rect, bool (*test)(uint32_t rgb))
    {
        return CountPixelsIn(frame, kAcScreenWidth, kAcScreenHeight, rect, test);
    }
    // A square of twice the half size: the point (100, 50) with 10 gives the corners (90, 40) and
    // (110, 60).
    static TRect Around(const TVec2& point, int32_t half)
    {
        const auto x = static_cast<int32_t>(point.x);
        const auto y = static_cast<int32_t>(point.y);
        return TRect(x - half, y - half, x + half, y + half);
    }
    // The channels are one byte each with red on top: 0x3CE646 splits into 60, 230 and 70, which
    // SelectionGreen accepts.
    static int32_t Red(uint32_t rgb) { return static_cast<int32_t>((rgb >> 16) & 0xFF); }
    static int32_t Green(uint32_t rgb) { return static_cast<int32_t>((rgb >> 8) & 0xFF); }
    static int32_t Blue(uint32_t rgb) { return static_cast<int32_t>(rgb & 0xFF); }
    // The sum of the channels decides, so (3, 4, 4) with 11 is still black and (4, 4, 4) with 12
    // is not.
    static bool Black(uint32_t rgb) { return Red(rgb) + Green(rgb) + Blue(rgb) < 12; }
    static bool White(uint32_t rgb) { return Red(rgb) > 200 && Green(rgb) > 200 && Blue(rgb) > 200; }
    // The view's ground, the bundled picture of the sea and clouds far below: dim, never black, blue above red.
    static bool Ground(uint32_t rgb)
    {
        return !Black(rgb) && std::max({Red(rgb), Green(rgb), Blue(rgb)}) <= 90 && Blue(rgb) >= Red(rgb);
    }
    // The grid's green at its alpha over that ground: green above the other two, and dim.
    static bool GridLine(uint32_t rgb)
    {
        // Green is the largest channel here and stops at 110, below the 120 where Lit begins, so a
        // grid pixel is not mistaken for part of an aircraft.
        return Green(rgb) > Blue(rgb) && Green(rgb) >= Red(rgb) + 20 && Green(rgb) <= 110;
    }
    // Brighter than anything of the ground and the grid: an aircraft's picture, a mark, a label.
    static bool Lit(uint32_t rgb) { return std::max({Red(rgb), Green(rgb), Blue(rgb)}) > 120; }
    // Anything but black, on the panels, which have no ground.
    static bool Drawn(uint32_t rgb) { return !Black(rgb); }
    // The selection mark's green, brighter and bluer than the green of the labels.
    static bool SelectionGreen(uint32_t rgb)
    {
        return std::abs(Red(rgb) - 60) <= 15 && Green(rgb) >= 220 && std::abs(Blue(rgb) - 70) <= 15;
    }

    GameConfig m_savedConfig;
    NavigationBar* m_bar = nullptr;
    // As a member it is constructed before SetUp and destroyed after TearDown, so it covers both.
    ScopedCurrentGame m_current{GetGameShell().game};
    Base* m_base = nullptr;
    Airplane* m_lead = nullptr;
    Airplane* m_ufo = nullptr;
    int32_t m_ufoId = 0;
};

// Follows one fight from the queue to the return of the geoscape: opening, first frame, resuming
// by key, aiming by mouse, the kill, and the screen's removal.
TEST_F(AirCombatGlTest, AnInterceptionIsFoughtOnScreenToItsEndAndTheGeoscapeComesBack)
{
    GameShell& shell = GetGameShell();
    Game& game = shell.game;
    shell.airCombats.push_back(GameShell::AirCombat{m_lead->id, m_ufoId, 0});
    ASSERT_TRUE(ServeAirCombat(shell));
    AirCombat* combat = Screen();
    ASSERT_NE(combat, nullptr);
    EXPECT_FALSE(Shown(m_bar));
    EXPECT_TRUE(game.timeLocked);
    // The simulation belongs to the screen, so this reference and the two combatants are usable
    // only until the screen is destroyed at the end of the test.
    AirCombatSimulation& fight = combat->GetSimulation();
    ASSERT_EQ(fight.combatants.size(), 2u);
    AirCombatant& lead = *fight.combatants[0];
    AirCombatant& ufo = *fight.combatants[1];
    EXPECT_EQ(fight.timeFactor, 0.0f) << "the fight starts paused";

    // The view shows its grid over the sea and clouds with both aircraft; the panel beside it shows its frame.
    const TRect view = combat->GetViewRect();
    std::vector<uint32_t> frame = DrawAndReadScreen(kAcScreenWidth, kAcScreenHeight);
    const int32_t viewArea = (view.right - view.left) * (view.bottom - view.top);
    EXPECT_GT(CountIn(frame, view, &Ground), viewArea / 2) << "the ground picture fills the view";
    EXPECT_GT(CountIn(frame, view, &GridLine), view.right - view.left) << "at least a line's worth of grid";
    EXPECT_GT(CountIn(frame, Around(combat->WorldToScreen(lead), 10), &Lit), 20) << "the interceptor";
    EXPECT_GT(CountIn(frame, Around(combat->WorldToScreen(ufo), 10), &Lit), 20) << "the UFO";
    const TRect panel = combat->GetPanel(0).picture->GetParent()->GetScreenRectCopy();
    EXPECT_GT(CountIn(frame, panel, &Drawn), (panel.right - panel.left) * 2) << "the panel's frame and picture";

    // Real events: the pause key resumes, a click selects the interceptor, a click on the UFO aims it.
    KeyBindingTable& bindings = shell.config.keyBindings;
    // The bindings belong to the shell and outlive the test, so they are saved, changed for one
    // key press and put back.
    const KeyBindingTable savedBindings = bindings;
    bindings[FindHotkeyFunction("ACPause")] = HotkeyBinding{'P'};
    Send(kEventKeyDown, 0, 0, 'P');
    Send(kEventKeyUp, 0, 0, 'P');
    m_manager->ProcessMessages();
    bindings = savedBindings;
    EXPECT_GT(fight.timeFactor, 0.0f);
    // The target is cleared so that the click on the UFO further down is what sets it.
    fight.SetTarget(nullptr, lead);
    EXPECT_EQ(CountIn(DrawAndReadScreen(kAcScreenWidth, kAcScreenHeight), Around(combat->WorldToScreen(lead), 20),
                      &SelectionGreen),
              0);
    ClickAt(combat->WorldToScreen(lead));
    ASSERT_EQ(fight.selection.size(), 1u);
    ClickAt(combat->WorldToScreen(ufo));
    EXPECT_EQ(lead.target, &ufo);
    frame = DrawAndReadScreen(kAcScreenWidth, kAcScreenHeight);
    EXPECT_GT(CountIn(frame, Around(combat->WorldToScreen(lead), 20), &SelectionGreen), 10) << "the selection";

    // The fight runs until the cannon brings the UFO down and the outcome has waited its five seconds.
    for (int32_t step = 0; step < 2000 && Screen() && !fight.IsFinished(); ++step)
    {
        // One step is 0.05 seconds, so the limit of 2000 steps allows 100 seconds of fight. The
        // loop asks for the screen before the fight, which lives inside it.
        m_manager->PostMessage(new UpdateMessage(0.05f));
        m_manager->ProcessMessages();
        // A frame every 50 steps, or 2.5 seconds, runs the drawing code through the changing
        // states of the fight.
        if (step % 50 == 0)
            DrawAndReadScreen(kAcScreenWidth, kAcScreenHeight);
    }
    // Finished does not mean destroyed: the screen still exists here, which is why the combatant
    // can be read although the UFO's airplane is gone.
    ASSERT_TRUE(fight.IsFinished());
    EXPECT_FALSE(ufo.alive);
    EXPECT_EQ(AirplaneRegistry().Find(m_ufoId), nullptr) << "the campaign is told the UFO is down";
    EXPECT_TRUE(game.flightControl.HasFlight(m_lead)) << "the interceptor flies home";
    EXPECT_TRUE(Shown(m_bar));
    EXPECT_FALSE(game.timeLocked);
    EXPECT_FLOAT_EQ(game.speedFactor, game.GetConfig().gameSpeed1);
    // The geoscape's update hands the finished screen over for destruction, and the next call
    // destroys it. From then on the references into the fight are dangling.
    UpdateGeoscape(0.01f);
    m_manager->DestroyPending();
    EXPECT_EQ(Screen(), nullptr);
}

// The fight starts paused; the mouse alone resumes it with the play button and pauses it again with the
// pause button, each shown while it has something to do.
TEST_F(AirCombatGlTest, TheMouseResumesThePausedFightAndPausesItAgain)
{
    GameShell& shell = GetGameShell();
    shell.airCombats.push_back(GameShell::AirCombat{m_lead->id, m_ufoId, 0});
    ASSERT_TRUE(ServeAirCombat(shell));
    AirCombat* combat = Screen();
    ASSERT_NE(combat, nullptr);
    AirCombatSimulation& fight = combat->GetSimulation();
    // The buttons are searched at unlimited depth because they sit inside other windows of the
    // screen, whereas the pause text is found at depth 1.
    TWindow* play = combat->FindChild(str("acplay"), TWindow::kUnlimitedDepth);
    TWindow* pause = combat->FindChild(str("acpause"), TWindow::kUnlimitedDepth);
    ASSERT_NE(play, nullptr);
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(fight.timeFactor, 0.0f);
    EXPECT_TRUE(Shown(play));
    EXPECT_FALSE(Shown(pause));

    ClickAt(Centre(*play));
    EXPECT_GT(fight.timeFactor, 0.0f);
    EXPECT_FALSE(Shown(combat->FindChild(str("pauseText"), 1)));
    EXPECT_FALSE(Shown(play));
    EXPECT_TRUE(Shown(pause));

    // The four speeds are one radio group: the one clicked is the one lit.
    TWindow* speed3 = combat->FindChild(str("airspeed3"), TWindow::kUnlimitedDepth);
    ASSERT_NE(speed3, nullptr);
    // The third button stands for a factor of 2, and the running fight takes it at once.
    ClickAt(Centre(*speed3));
    EXPECT_EQ(fight.timeFactor, 2.0f);
    for (int32_t n = 1; n <= 4; ++n)
    {
        auto* speed =
            static_cast<TButton*>(combat->FindChild(str::Format("airspeed%d", n), TWindow::kUnlimitedDepth));
        ASSERT_NE(speed, nullptr);
        EXPECT_EQ(speed->IsToggled(), n == 3) << n;
    }

    // Pausing sets the factor to 0 but keeps the chosen speed, which the captioned play button
    // brings back as 2 below.
    ClickAt(Centre(*pause));
    EXPECT_EQ(fight.timeFactor, 0.0f);
    EXPECT_TRUE(Shown(combat->FindChild(str("pauseText"), 1)));
    EXPECT_TRUE(Shown(play));
    EXPECT_FALSE(Shown(pause));

    // The captioned pair beside the speeds does the same, where a player looks for it.
    TWindow* wide[] = {combat->FindChild(str("acplaywide"), TWindow::kUnlimitedDepth),
                       combat->FindChild(str("acpausewide"), TWindow::kUnlimitedDepth)};
    ASSERT_NE(wide[0], nullptr);
    ASSERT_NE(wide[1], nullptr);
    EXPECT_TRUE(Shown(wide[0]));
    ClickAt(Centre(*wide[0]));
    EXPECT_EQ(fight.timeFactor, 2.0f) << "play resumes at the chosen speed";
    EXPECT_TRUE(Shown(pause));
    // Both pairs act on the same pause, so pausing with the captioned button brings the small play
    // button back.
    ClickAt(Centre(*wide[1]));
    EXPECT_EQ(fight.timeFactor, 0.0f);
    EXPECT_TRUE(Shown(play));
}

} // namespace
} // namespace AirCombatGlTestFile
} // namespace Skarvelans
