/*
 * Plays the soldier equipment view inside a running battle, from the inventory key to the return
 * to combat. The first fixture starts a battle on a small scripted screen and links three soldiers
 * to three units; its tests send platform events through the window manager and look at the
 * windows, the selection and the points that pass between soldier and unit. A recording view
 * stands in for the real one there. The second fixture puts the real view and layout in its place
 * and drags a weapon from the ground into a hand. Both lean on global pointers and registered
 * files, so the order of set-up and clean-up matters.
 */
#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TPlatformEvent.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/HotkeyBinding.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGame.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/GroundMissionInfo.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/BoardingEntry.h"
#include "game/model/Soldier.h"
#include "game/model/Weapon.h"
#include "game/shell/DragState.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameShell.h"
#include "game/widgets/ProgressBar.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "game/shell/GameWindowTypes.h"
#include "tests/engine/ui/WindowTestFixture.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestBattleScreen.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/game/model/ModelTestSupport.h"
#include "tests/support/RepositoryPath.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace EquipViewBattleTestFile
{
namespace
{

using KW50::str;
using KW50::TWindow;

// The battle screen of these tests: the combat window and the display (the battle's own, registered when
// the battle sets its modules up) with the three vehicle buttons and a background along its bottom.
constexpr char kEquipViewBattleScreen[] =
    "MakeDialog { GameWindow { name = 'gamewindow', x = 0, y = 0, w = 800, h = 600 },\n"
    "  MainMenu { name = 'gameGUI', x = 0, y = 440, w = 800, h = 160,\n"
    "    Window { name = 'gui_background', x = 16, y = 36, w = 768, h = 124 },\n"
    "    Window { name = 'vehicle1', x = 600, y = 0, w = 30, h = 30 },\n"
    "    Window { name = 'vehicle2', x = 640, y = 0, w = 30, h = 30 },\n"
    "    Window { name = 'vehicle3', x = 680, y = 0, w = 30, h = 30 } } }\n";
// The battle's equipment script (the host's) of these tests: the screen in the host's top left corner.
constexpr char kEquipViewScreen[] =
    "MakeDialog { SoldierEquipView { name = 'sequipview', x = 0, y = 0, w = 400, h = 300 } }\n";

// The soldier equipment screen as the battle drives it: its battle operations are noted in calls. Escape
// leads back to the battle as the screen's own return does: the host goes and the squad takes its kit.
class BattleEquipView : public SoldierEquipView
{
public:
    // The factory given to the window manager, which calls it when a script asks for a
    // SoldierEquipView.
    static TWindow* Create() { return new BattleEquipView; }
    // This and the next two overrides only note the call, so no points are paid and nothing is
    // laid out in tests that use this view.
    void ApplyItemMoveCost() override { calls.emplace_back("ApplyItemMoveCost"); }
    void RebuildForSoldier() override { calls.emplace_back("RebuildForSoldier"); }
    void BuildUI(int32_t index) override { calls.push_back("BuildUI(" + std::to_string(index) + ")"); }
    // Reports every key as handled, so none typed over the open view goes on to the battle. Only
    // Escape has an effect.
    bool OnKeyDown(int8_t key, int32_t) override
    {
        if (key != KW50::kKeyEscape)
            return true;
        // The view sits in a host window, which is itself a child of the combat window; it is the
        // host that has to go.
        TWindow* host = GetParent();
        // Taking the host out of the tree at once means that a search right after the key press no
        // longer finds it.
        if (TWindow* window = host ? host->GetParent() : nullptr)
            window->RemoveChild(host);
        // The host goes to the window manager instead of being deleted here, since this view lies
        // inside it and its key handler is still running.
        KW50::GetWindowManager()->SafeDestroyWindow(host);
        // Uses the soldier shown last, who may no longer be the one the view was opened for once
        // the wheel has been turned.
        CGroundCombat::GetInstance()->RefreshUnitEquipment(SoldierToEquip);
        return true;
    }
    std::vector<std::string> calls;
};

// A running battle on the test screen with a squad of three soldiers, each on his unit, the first
// selected; the real equipment view script; the inventory bound to "i". The game's equipment mode, the
// key bindings and the wheel option are put back afterwards.
class EquipViewBattleTest : public KW50::WindowSystemTest
{
protected:
    // Window types and scripts are registered before Start, which builds the battle screen from
    // them; the units join only after it, once the battle's modules exist.
    void SetUp() override
    {
        KW50::WindowSystemTest::SetUp();
        RegisterGameWindowTypes(*m_manager);
        RegisterTestBattleScreenTypes(*m_manager);
        // Comes after the game's own types, so that this class is what the script's
        // SoldierEquipView element creates.
        m_manager->AddWindowType("SoldierEquipView", &BattleEquipView::Create);
        AddFile("scripts/combatguiexport.lua", kEquipViewBattleScreen);
        AddFile("scripts/sequipview_gc.lua", kEquipViewScreen);
        // The script comes from the repository. If it cannot be read, an empty one is registered
        // and the tests fail at their checks for the window.
        AddFile("scripts/gcsequipview.lua",
                ReadWholeFile(RepositoryPath("assets/scripts/gcsequipview.lua")).value_or(""));
        AddFile("scripts/unitsrearrangingmsg.lua",
                ReadWholeFile(RepositoryPath("assets/scripts/unitsrearrangingmsg.lua")).value_or(""));
        // Bindings and wheel direction belong to the global configuration, so they are copied here
        // for TearDown to put back.
        m_bindings = GetGameConfig().keyBindings;
        m_reverseWheel = GetGameConfig().reverseMouseWheelNextSoldier;
        GetGameConfig().keyBindings[FindHotkeyFunction(str("GCInventory"))] = HotkeyBinding{'i', false, false, false};
        GetGameConfig().reverseMouseWheelNextSoldier = false;
        EquipInGroundCombat = true;

        m_type.name = "airplane.human.carrack";
        m_craft = std::make_unique<Airplane>(m_type, nullptr, 0.0f, 1.0f);
        m_mission.craft = m_craft.get();
        m_mission.tilesetIndex = 1;
        // With false the battle is not decided at once, as a skipped one would be, but goes on
        // running.
        m_combat.Start(&m_mission, false);
        for (size_t i = 0; i < m_units.size(); ++i)
        {
            // Soldier and unit point at each other, since points are copied both ways: to the
            // soldier when the view opens and to the unit when it closes.
            m_units[i].soldier = &m_soldiers[i];
            // The points differ, 40, 41 and 42, so a value copied from the wrong unit shows.
            m_units[i].ap = 40 + static_cast<int32_t>(i);
            m_soldiers[i].battleUnit = &m_units[i];
            m_player.units.push_back(&m_units[i]);
            m_player.characters.push_back(&m_units[i]);
        }
        m_player.selectedUnit = &m_units[0];
        // The battle gives its window the keys.
        m_manager->SetFocus(Window());
    }
    // Takes things down from the outside in: first the battle and its pending windows, then its
    // modules, then the objects they pointed to.
    void TearDown() override
    {
        m_combat.End();
        m_manager->DestroyPending();
        m_combat.Shutdown();
        // Deletes the configuration and the game object that the running battle leaves registered,
        // so the next test starts without them; deleting a null pointer would do nothing.
        delete CConfig::GetInstance();
        delete CGame::GetInstance();
        // Points into this fixture's soldiers and must not outlive them.
        SoldierToEquip = nullptr;
        EquipInGroundCombat = false;
        GetGameConfig().keyBindings = m_bindings;
        GetGameConfig().reverseMouseWheelNextSoldier = m_reverseWheel;
        // The mission holds a plain pointer to the craft, so the craft goes only after the battle
        // has ended.
        m_craft.reset();
        // Registers each name again without data, so that the file table no longer refers to
        // strings that die with the fixture.
        for (const auto& [name, bytes] : m_files)
            KW50::AddMemoryFile(name.c_str(), nullptr, 0);
        KW50::WindowSystemTest::TearDown();
    }
    void AddFile(const std::string& name, std::string bytes)
    {
        // The bytes are registered from the string kept in m_files, because the parameter ends
        // with this call.
        const std::string& kept = m_files.emplace_back(name, std::move(bytes)).second;
        KW50::AddMemoryFile(name.c_str(), kept.data(), static_cast<int32_t>(kept.size()));
    }
    static RecordingGroundCombatWindow* Window()
    {
        // The cast relies on the test screen types registered in SetUp, which make the script's
        // GameWindow a recording one.
        return static_cast<RecordingGroundCombatWindow*>(CCombatWindow::GetInstance());
    }
    static CGameGUI* Hud() { return CGameGUI::GetInstance(); }
    // Sends one event through the window manager, so that it takes the route of focus and mouse
    // position instead of calling a window directly.
    void Send(int32_t type, int32_t param, int32_t x = 0, int32_t y = 0)
    {
        KW50::TPlatformEvent event;
        event.type = type;
        event.param = param;
        event.x = x;
        event.y = y;
        m_manager->DispatchEvent(&event);
    }
    void PressKey(int32_t key)
    {
        // Only the low byte is sent, so a key code that is negative as a signed char arrives
        // between 0 and 255: -1 becomes 255.
        Send(KW50::kEventKeyDown, key & 0xFF);
        Send(KW50::kEventKeyUp, key & 0xFF);
    }
    // Whether the display's vehicle buttons carry their enabled bit, in order.
    static std::string VehicleButtonsShown()
    {
        // One digit for each button, "111" with all enabled and "000" with all disabled, so that a
        // failure shows which button is wrong.
        std::string shown;
        for (const char* name : {"vehicle1", "vehicle2", "vehicle3"})
            shown += (Hud()->FindChild(str(name), 1)->GetFlags() & TWindow::kFlagShown) ? "1" : "0";
        return shown;
    }
    // The places of the display and the combat window among the battle screen's windows, front first.
    static bool HudInFront()
    {
        // Children are kept front first, so the smaller index lies nearer the viewer. A window
        // that is not found counts as last.
        const auto& siblings = Window()->GetParent()->GetChildren();
        const auto hud = std::find(siblings.begin(), siblings.end(), static_cast<TWindow*>(Hud()));
        const auto window = std::find(siblings.begin(), siblings.end(), static_cast<TWindow*>(Window()));
        return std::distance(siblings.begin(), hud) < std::distance(siblings.begin(), window);
    }

    // The game takes the configuration and m_current takes the game, so these three must stay in
    // this order; they are destroyed in reverse.
    GameConfig m_config;
    Game m_game{m_config, CampaignShellLinks()};
    ScopedCurrentGame m_current{m_game};
    AircraftType m_type;
    std::unique_ptr<Airplane> m_craft;
    // Declared before the controller, and so destroyed after it, since the controller works with a
    // pointer to the mission.
    GroundMissionInfo m_mission;
    CGroundCombat m_combat;
    RecordingPlayerControl m_player;
    std::array<Soldier, 3> m_soldiers;
    std::array<TestCharacter, 3> m_units{{{0, 1, 1}, {0, 2, 1}, {0, 3, 1}}};
    std::vector<std::pair<std::string, std::string>> m_files;
    KeyBindingTable m_bindings;
    bool m_reverseWheel = false;
};

TEST_F(EquipViewBattleTest, TheInventoryKeyOpensTheViewOverTheFrozenBattleTheWheelChangesSoldierAndEscapeLeaves)
{
    ASSERT_NE(Window(), nullptr);
    ASSERT_NE(Hud(), nullptr);
    ASSERT_TRUE(HudInFront());
    // Changed after the soldiers were linked, so the 33 can reach the soldier only by the copy
    // made on opening.
    m_units[0].ap = 33;

    PressKey('i');
    EXPECT_EQ(Window()->frozen, 1);
    EXPECT_EQ(SoldierToEquip, &m_soldiers[0]);
    EXPECT_EQ(m_soldiers[0].battleActionPoints, 33) << "the squad's state went to the soldiers";
    EXPECT_EQ(VehicleButtonsShown(), "000");
    // The cover is not part of the screen script; it is created on opening and laid exactly over
    // the display's background.
    TWindow* cover = Hud()->FindChild(str("gui_disabling_cover"), 1);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(Hud()->GetChildren().front(), cover) << "over every other window of the display";
    const KW50::TRect& background = Hud()->FindChild(str("gui_background"), 1)->GetRect();
    EXPECT_EQ(cover->GetRect().left, background.left);
    EXPECT_EQ(cover->GetRect().top, background.top);
    EXPECT_EQ(cover->GetWidth(), 768);
    EXPECT_EQ(cover->GetHeight(), 124);
    TWindow* host = Window()->FindChild(str("gcsequipview"), 1);
    ASSERT_NE(host, nullptr);
    auto* view = dynamic_cast<BattleEquipView*>(host->FindChild(str("sequipview"), 1));
    ASSERT_NE(view, nullptr);
    // Opening turns the order of the two battle windows round, because the view is a child of the
    // combat window and would otherwise lie behind the display.
    EXPECT_FALSE(HudInFront()) << "the view lies over the display";
    EXPECT_EQ(m_manager->GetFocus(), view);

    // A second request while the screen is open changes nothing.
    Window()->OpenEquipView();
    EXPECT_EQ(Window()->FindChild(str("gcsequipview"), 1), host);
    const auto& hudChildren = Hud()->GetChildren();
    EXPECT_EQ(std::count_if(hudChildren.begin(), hudChildren.end(),
                            [](const TWindow* child) { return child->GetName() == str("gui_disabling_cover"); }),
              1);

    // The wheel over the host beside the screen steps to the next soldier; the battle's moves and mouse
    // stay frozen.
    view->calls.clear();
    // A new value for the second unit, to show that stepping to another soldier brings his points
    // up to date as well.
    m_units[1].ap = 27;
    // The view is 400 wide, so x = 700 misses it and the event reaches the host beside it.
    Send(KW50::kEventOtherButton, KW50::kButtonWheelForward, 700, 100);
    EXPECT_EQ(m_player.selectedUnit, &m_units[1]);
    EXPECT_EQ(SoldierToEquip, &m_soldiers[1]);
    EXPECT_EQ(m_soldiers[1].battleActionPoints, 27);
    // The cost of moved items is settled before the screen is rebuilt for the next soldier.
    EXPECT_EQ(view->calls, (std::vector<std::string>{"ApplyItemMoveCost", "RebuildForSoldier", "BuildUI(1)"}));
    // The first step goes from the second soldier back to the first, the next one wraps round to
    // the third.
    Send(KW50::kEventOtherButton, KW50::kButtonWheelBackward, 700, 100);
    Send(KW50::kEventOtherButton, KW50::kButtonWheelBackward, 700, 100);
    EXPECT_EQ(m_player.selectedUnit, &m_units[2]) << "backward from the first wraps to the last";
    EXPECT_EQ(Window()->frozen, 1);

    // Set on the soldier and not on his unit, which still has 42, so the 12 found on the unit
    // afterwards must have come back through the view's closing.
    m_soldiers[2].battleActionPoints = 12;
    PressKey(KW50::kKeyEscape);
    EXPECT_EQ(Window()->frozen, 0);
    EXPECT_EQ(VehicleButtonsShown(), "111");
    EXPECT_EQ(Hud()->FindChild(str("gui_disabling_cover"), 1), nullptr);
    EXPECT_TRUE(HudInFront()) << "the display is in front of the battlefield again";
    EXPECT_EQ(m_manager->GetFocus(), Window());
    EXPECT_EQ(m_units[2].ap, 12) << "the soldier's points went back to his unit";
    EXPECT_EQ(m_player.selectedUnit, &m_units[2]);

    // Keys reach the battle again: the view opens anew.
    m_manager->DestroyPending();
    PressKey('i');
    EXPECT_EQ(Window()->frozen, 1);
    EXPECT_NE(Window()->FindChild(str("gcsequipview"), 1), nullptr);
}

TEST_F(EquipViewBattleTest, AVehicleSelectedKeepsTheViewClosed)
{
    // A vehicle has no soldier to equip, so the key must neither freeze the battle nor create the
    // view.
    TestVehicle vehicle(0, 5, 5);
    m_player.selectedUnit = &vehicle;
    PressKey('i');
    EXPECT_EQ(Window()->frozen, 0);
    EXPECT_EQ(Window()->FindChild(str("gcsequipview"), 1), nullptr);
    // The vehicle dies with this function, while TearDown still runs with the same player; the
    // pointer has to be cleared first.
    m_player.selectedUnit = nullptr;
}

TEST_F(EquipViewBattleTest, TheDeploymentPhaseShowsItsMessageOnceAndDestroysItWhenItEnds)
{
    // Counts the message windows anew at each call, since the list of children changes between the
    // checks.
    const auto messages = []
    {
        const auto& children = Window()->GetChildren();
        return std::count_if(children.begin(), children.end(),
                             [](const TWindow* child) { return child->GetName() == str("UnitsRearrangingMsg"); });
    };
    // Asked twice for the same phase, the window must not put up a second message.
    Window()->SetDeploymentPhase(true);
    Window()->SetDeploymentPhase(true);
    EXPECT_EQ(Window()->deploymentPhase, 1);
    EXPECT_EQ(messages(), 1);

    Window()->SetDeploymentPhase(false);
    EXPECT_EQ(Window()->deploymentPhase, 0);
    EXPECT_EQ(messages(), 0);
    // The message is really gone after this, so ending the phase once more must cope with there
    // being nothing to remove.
    m_manager->DestroyPending();
    Window()->SetDeploymentPhase(false);
    EXPECT_EQ(messages(), 0);
}

// The battle of the tests with the real equipment screen on the bundled battle layout, the squad in the
// dropship's bay and a shotgun known to both the campaign's and the battle's weapon tables. The test combat
// window keeps no ground of its own, so the screen lays out its own: the shotgun at cell (1, 1).
class EquipScreenBattleTest : public EquipViewBattleTest
{
protected:
    // The base fixture has already started the battle, but the view is built only when the
    // inventory key is pressed, so its type and script can still be exchanged here.
    void SetUp() override
    {
        EquipViewBattleTest::SetUp();
        // Registering the name again replaces the recording view with the real one.
        m_manager->AddWindowType("SoldierEquipView", &SoldierEquipView::Create);
        // The battle layout fills the screen of these tests.
        m_manager->GetScript()->SetGlobalNumber("screenResolutionW", 800.0);
        m_manager->GetScript()->SetGlobalNumber("screenResolutionH", 600.0);
        AddFile("scripts/sequipview_gc.lua",
                ReadWholeFile(RepositoryPath("assets/scripts/sequipview_gc.lua")).value_or(""));
        AddFile("test/battle-weapons.xml",
                "<Weapons><Weapon name=\"weapon.shotgun\" bulletType=\"bullet\">"
                "<props range=\"6\" hands=\"1\" clipSize=\"8\" reactionModifier=\"1\"/>"
                "<Ammos><Ammo name=\"ammo.shotgun\" damage=\"40\"/></Ammos></Weapon></Weapons>");
        // Reads the table registered just above, so the order of the two must stay.
        m_weapons = std::make_unique<CWeaponManager>(str("test/battle-weapons.xml"));
        // The campaign's side of the weapon. Its name matches the entry in the battle's table,
        // which is how the item carried by the soldier becomes a battle weapon in the unit's hand.
        auto shotgun = std::make_shared<Weapon>();
        shotgun->name = "weapon.shotgun";
        shotgun->kind = Equipable::kWeapon;
        shotgun->ammo = "ammo.shotgun";
        shotgun->clipAmmo = "ammo.shotgun";
        shotgun->clipSize = 8;
        // As many rounds as the clip holds, so the shotgun lies there fully loaded.
        shotgun->clipRounds = 8;
        shotgun->slotSizeX = 2;
        shotgun->slotSizeY = 1;
        m_game.weapons.push_back(shotgun);
        for (Soldier& soldier : m_soldiers)
            m_craft->bay.push_back(BoardingEntry{&soldier});
        combatCarrier = m_craft.get();
        // The shell's pointer is global; it is kept so that TearDown can put it back.
        m_savedGroundCombat = GetGameShell().groundCombat;
        GetGameShell().groundCombat = &m_combat;
        ASSERT_NE(CConfig::GetInstance(), nullptr);
        // Fixes the price of a drag into a hand, so the expected points do not depend on a
        // configuration file.
        CConfig::GetInstance()->handDragAP = kShotgunToHandCost;
    }
    // A test that fails half-way can leave a drag under way, so it is cancelled first, while its
    // windows still exist. Deferred deletions follow while the window manager is still there.
    void TearDown() override
    {
        CancelDrag();
        GetGameShell().groundCombat = m_savedGroundCombat;
        ApplyDeferredDeletes(GetGameShell(), m_manager);
        // The global and the boarding entries point to the craft and the soldiers, so both are
        // cleared before the base fixture lets the craft go.
        combatCarrier = nullptr;
        m_craft->bay.clear();
        EquipViewBattleTest::TearDown();
        // The weapon table goes last, after the battle that uses it has been shut down.
        m_weapons.reset();
    }
    // Gives screen coordinates, which mouse events need, and not those relative to the parent.
    // Whole numbers round down: edges 100 and 161 give 130.
    static KW50::TPoint Centre(const TWindow& window)
    {
        const KW50::TRect rect = window.GetScreenRectCopy();
        return KW50::TPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    static constexpr int32_t kShotgunToHandCost = 3;
    std::unique_ptr<CWeaponManager> m_weapons;
    GroundCombatInterface* m_savedGroundCombat = nullptr;
};

TEST_F(EquipScreenBattleTest, AGroundItemDraggedIntoAHandIsHeldByTheUnitAfterTheBattleResumesWithThePointsLeft)
{
    PressKey('i');
    TWindow* host = Window()->FindChild(str("gcsequipview"), 1);
    ASSERT_NE(host, nullptr);
    SoldierEquipView* view = CastToSoldierEquipView(host->FindChild(str("sequipview"), 1));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetSelectedSoldier(), &m_soldiers[0]);
    TWindow* ground = view->FindChild(str("ground"), TWindow::kUnlimitedDepth);
    ASSERT_NE(ground, nullptr);
    // The window's name carries the cell counted from one, so the shotgun at cell (1, 1) is
    // item2_2.
    TWindow* lying = ground->FindChild(str("item2_2:weapon.shotgun"), 1);
    ASSERT_NE(lying, nullptr);
    TWindow* hand = view->FindChild(str("primary"), TWindow::kUnlimitedDepth);
    ASSERT_NE(hand, nullptr);
    auto* points = dynamic_cast<ProgressBar*>(view->FindChild(str("apafterpen"), TWindow::kUnlimitedDepth));
    ASSERT_NE(points, nullptr);
    // The first unit's 40 points, taken over when the view opened.
    EXPECT_EQ(points->GetValue(), 40);

    // Both points are worked out before the press, because picking the item up changes the windows
    // on the ground.
    const KW50::TPoint from = Centre(*lying);
    const KW50::TPoint to = Centre(*hand);
    // The pointer is moved there before the press, as a real mouse would do.
    Send(KW50::kEventMouseMove, 0, from.x, from.y);
    Send(KW50::kEventLeftDown, 0, from.x, from.y);
    ASSERT_NE(GetGameShell().dragged, nullptr) << "the press over the shotgun, its rounds too, picks it up";
    Send(KW50::kEventMouseMove, 0, to.x, to.y);
    Send(KW50::kEventLeftUp, 0, to.x, to.y);
    // Events sent straight to the window manager do not pass through the shell's own loop, so the
    // end of the drag is called by hand.
    FinishDragOnMouseUp();

    ASSERT_NE(m_soldiers[0].carried.hand1, nullptr);
    EXPECT_EQ(m_soldiers[0].carried.hand1->name, str("weapon.shotgun"));
    EXPECT_NE(hand->FindChild(str("weapon.shotgun"), 1), nullptr) << "the hand shows it";
    EXPECT_EQ(ground->FindChild(str("item2_2:weapon.shotgun"), 1), nullptr) << "the ground no longer does";
    // The view only adds up the price for now: the bar shows 40 - 3 = 37 while the unit still has
    // its 40.
    EXPECT_EQ(view->GetItemMoveCost(), kShotgunToHandCost);
    EXPECT_EQ(points->GetValue(), 40 - kShotgunToHandCost) << "the bar shows the points left";
    EXPECT_EQ(m_units[0].ap, 40) << "nothing is paid before the battle resumes";

    // The way back: the button's command runs in the screen script's loop, which this test has not; the
    // Escape key is the same way back without it.
    const TWindow* back = view->FindChild(str("backtobattle"), TWindow::kUnlimitedDepth);
    ASSERT_NE(back, nullptr);
    // The button itself is not pressed here, but the player must at least be able to see it.
    EXPECT_TRUE((back->GetFlags() & TWindow::kFlagVisible) != 0);
    PressKey(KW50::kKeyEscape);
    EXPECT_EQ(Window()->FindChild(str("gcsequipview"), 1), nullptr);
    EXPECT_EQ(Window()->frozen, 0);
    // Closing the view pays the price at last: 40 - 3 = 37.
    EXPECT_EQ(m_units[0].ap, 40 - kShotgunToHandCost);
    // The soldier's hand1 becomes entry 1 of the unit's hands, as an object of the battle's own
    // weapon class and not the campaign's item.
    const auto* held = dynamic_cast<const CWeapon*>(m_units[0].handItems[1]);
    ASSERT_NE(held, nullptr) << "the unit's first hand holds the battle's shotgun";
    // The properties come from the battle's weapon table; without a matching name there would be
    // none to compare.
    ASSERT_NE(held->props, nullptr);
    EXPECT_EQ(held->props->name, str("weapon.shotgun"));
    EXPECT_EQ(m_player.selectedUnit, &m_units[0]);
    // The test's units own nothing they hold.
    delete m_units[0].handItems[1];
    // Cleared so that nothing reaches the deleted weapon while the fixture is taken down.
    m_units[0].handItems[1] = nullptr;
}

} // namespace
} // namespace EquipViewBattleTestFile
} // namespace Skarvelans
