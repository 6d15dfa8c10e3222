/*
 * Checks the equipment screen as it is used during a ground battle: the ground grid, the action
 * points charged for moving items, the undoing of moves that cannot be paid or placed, unloading
 * and reloading, and the soldier list of a base defence. Most tests fill a soldier's kit, open the
 * screen through OpenInBattle, then pair a pick-up with a drop and read kit, windows and cost. The
 * cost is worked out by comparing the kit with an earlier state, and is taken off the points when
 * the screen is left or the soldier changes. Globals tell the screen that a battle runs and whom
 * to show, so they must be set before it opens.
 */
#include "engine/foundation/TPlatformEvent.h"
#include "engine/sound/SoundDataSources.h"
#include "engine/sound/TSoundManager.h"
#include "engine/ui/TModalWindow.h"
#include "game/equipment/WeaponSlot.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "game/model/AircraftType.h"
#include "game/model/BoardingEntry.h"
#include "game/shell/GroundCombatHandOver.h"
#include "game/model/EquipmentCopies.h"
#include "game/shell/DragState.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/InitGame.h"
#include "game/shell/PlayShellCue.h"
#include "game/widgets/GCSequipViewHost.h"
#include "game/widgets/InventoryContainer.h"
#include "game/widgets/InventorySlot.h"
#include "platform/PlatformAudioDevice.h"
#include "tests/game/equipment/SoldierEquipFixture.h"
#include "tests/game/groundcombat/TestUnits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace Skarvelans
{
namespace SoldierEquipCombatTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;
using KW50::TWindow;

// The cue player is a plain function without an object to write to, so the names are gathered in a
// global. SetUp empties it, which keeps the cues of one test out of the next.
std::vector<std::string> g_combatCues;
void RecordCombatCue(const str& name, float)
{
    g_combatCues.emplace_back(name.CStr());
}

// The move costs of these tests: each place its own, so that a sum tells which moves were charged.
constexpr int32_t kHandCost = 3;
constexpr int32_t kBackpackCost = 6;
constexpr int32_t kBeltCost = 4;
constexpr int32_t kGroundCost = 2;

// The battle's equipment screen on the bundled battle layout, in its host, over a dropship of two soldiers
// each standing on a battle unit; no combat window serves the ground, so the screen shows its own test
// ground. The battle configuration carries the move costs above.
class SoldierEquipCombatTest : public SoldierEquipTest
{
protected:
    void SetUp() override
    {
        SoldierEquipTest::SetUp();
        // Uses the battle layout from the assets itself. If it cannot be read, an empty script
        // takes its place and OpenInBattle then reports that there is no view.
        AddFile("scripts/sequipview_gc.lua",
                ReadWholeFile(RepositoryPath("assets/scripts/sequipview_gc.lua")).value_or(""));
        AddFile("scripts/gcsequiphost_test.lua",
                "MakeDialog { GCSequipViewHost { name = 'gcsequipview', x = 0, y = 0, w = 1024, h = 768 } }\n");
        // The last two numbers are the size in cells, two across and one down, which the ground
        // test relies on.
        shotgun = AddWeapon("weapon.shotgun", Equipable::kBallistics, "ammo.shotgun", 8, false, 2, 1);
        pistol = AddWeapon("weapon.pistol", Equipable::kBallistics, "ammo.pistol", 12);
        rifle = AddWeapon("weapon.rifle", Equipable::kBallistics, "ammo.rifle", 20);
        grenade = AddEquipment("weapon.grenade", Equipable::kGrenade, Equipable::kGrenades);
        AddAmmo("ammo.pistol");

        carrier = AddAircraft("Heron", 8);
        for (size_t i = 0; i < soldiers.size(); ++i)
        {
            soldiers[i] = AddSoldier(i == 0 ? "Ada" : "Bo");
            // Soldier and unit point at each other. The units belong to this fixture, so TearDown
            // clears the soldiers' side again.
            soldiers[i]->battleUnit = &units[i];
            units[i].soldier = soldiers[i];
            units[i].ap = 40;
            carrier->bay.push_back(BoardingEntry{soldiers[i]});
        }
        // The configuration is not handed to the screen; it works by existing. The tests can
        // therefore take the costs and cues away by destroying it.
        config = std::make_unique<CConfig>(str("test/noconfig.xml"), str("test/nosounds.xml"), str("test/nopsi.xml"));
        config->handDragAP = kHandCost;
        config->backpackDragAP = kBackpackCost;
        config->beltDragAP = kBeltCost;
        config->groundDragAP = kGroundCost;
        m_savedCuePlayer = SetShellCuePlayer(&RecordCombatCue);
        g_combatCues.clear();
        // The screen takes its mode, its craft and its first soldier from these globals when it
        // opens. A test that wants others changes them before opening.
        EquipInGroundCombat = true;
        combatCarrier = carrier;
        SoldierToEquip = soldiers[0];
    }
    void TearDown() override
    {
        // A test that stopped half way may have left an item in the air, so the drag goes before
        // the windows it came from.
        CancelDrag();
        if (!m_modalName.IsEmpty())
            m_manager->DoPopModal(m_modalName);
        // Leaving the screen merely queues the host for deletion. The queue is emptied here, while
        // the window manager still exists.
        ApplyDeferredDeletes(GetGameShell(), m_manager);
        Pump();
        SetShellCuePlayer(m_savedCuePlayer);
        config.reset();
        for (Soldier* soldier : soldiers)
            soldier->battleUnit = nullptr;
        SoldierEquipTest::TearDown();
    }

    // Opens the screen as the combat window does, for the focus soldier with the points of his unit.
    SoldierEquipView* OpenInBattle()
    {
        // Carries the points over from the unit, so a test that wants fewer has to change the
        // unit's value before this call.
        for (Soldier* soldier : soldiers)
            soldier->battleActionPoints = soldier->battleUnit->ap;
        EXPECT_TRUE(DisplayDialogScript(str("scripts/gcsequiphost_test.lua")));
        Pump();
        TWindow* root = m_manager->GetScreenWindow();
        view = CastToSoldierEquipView(root->FindChild(str("sequipview"), TWindow::kUnlimitedDepth));
        EXPECT_NE(view, nullptr) << ReadWholeFile(KW50::GetLogPath().CStr()).value_or("");
        // The name of the surrounding modal window is kept so that TearDown can close the screen;
        // it stays empty if nothing was opened.
        if (view && view->FindModalAncestor())
            m_modalName = view->FindModalAncestor()->GetName();
        return view;
    }
    InventoryContainer* Grid(const char* name) const
    {
        return dynamic_cast<InventoryContainer*>(ViewChild(*view, name));
    }
    WeaponSlot* Hand(bool primary) const { return CastToWeaponSlot(ViewChild(*view, primary ? "primary" : "secondary")); }
    // Picks the item window up with a press a second after the last one, so that it is no double click.
    void PickUp(const char* grid, const char* itemWindow)
    {
        s_now += 1000;
        // Item windows are named by row and column, both counted from 1, while a SlotItem holds
        // column and row counted from 0. SlotItem{5, 4} is thus found as "item5_6".
        DragSource* source = CastToDragSource(ViewChild(*view, grid)->FindChild(str(itemWindow), 1));
        ASSERT_NE(source, nullptr) << itemWindow;
        ASSERT_TRUE(source->OnMouseDown(TPoint(1, 1)));
    }
    void PickUpHand(bool primary)
    {
        s_now += 1000;
        DragSource* source = nullptr;
        for (TWindow* child : Hand(primary)->GetChildren())
            if ((source = CastToDragSource(child)) != nullptr)
                break;
        ASSERT_NE(source, nullptr);
        ASSERT_TRUE(source->OnMouseDown(TPoint(1, 1)));
    }
    // Releases the drag over the middle of the grid's cell (1-based row and column).
    void DropOnCell(const char* grid, int32_t row, int32_t column)
    {
        InventoryContainer* container = Grid(grid);
        TWindow* cell = container->FindChild(str::Format("slot%d_%d", row, column), 1);
        ASSERT_NE(cell, nullptr);
        const KW50::TRect& rect = cell->GetRect();
        // The cell's rect is relative to the grid, so its middle can be given to the grid's
        // handler as it is.
        container->OnMouseUp(TPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
        // The release is a second step, as in the shell: the target takes the item first, then the
        // drag is ended. Without it the next pick-up would start with a drag still open.
        FinishDragOnMouseUp();
    }
    void DropOnHand(bool primary)
    {
        Hand(primary)->OnMouseUp(TPoint(1, 1));
        FinishDragOnMouseUp();
    }
    std::vector<std::string> GroundWindows() const
    {
        std::vector<std::string> names;
        // The grid's children include its cells; the items are those that can be dragged. Sorting
        // makes the result independent of the order of the windows.
        for (TWindow* child : Grid("ground")->GetChildren())
            if (CastToDragSource(child))
                names.emplace_back(child->GetName().CStr());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Gives a kit its own object, so that unloading or moving one item does not touch the entry in
    // the weapon tables or another slot.
    static std::shared_ptr<Equipable> Copy(const std::shared_ptr<Weapon>& item) { return CloneEquipable(*item); }

    std::shared_ptr<Weapon> shotgun, pistol, rifle, grenade;
    Airplane* carrier = nullptr;
    std::array<Soldier*, 2> soldiers{};
    std::array<TestCharacter, 2> units{{{ICombatObject::kSidePlayer, 1, 1}, {ICombatObject::kSidePlayer, 2, 1}}};
    std::unique_ptr<CConfig> config;
    SoldierEquipView* view = nullptr;
    ShellCuePlayer m_savedCuePlayer = nullptr;
    str m_modalName;
};

TEST_F(SoldierEquipCombatTest, TheTestGroundShowsOneShotgunOnTheSecondCellOfTheSecondRowOfACentredGrid)
{
    ASSERT_NE(OpenInBattle(), nullptr);
    InventoryContainer* ground = Grid("ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_TRUE(Visible(ground));
    EXPECT_TRUE(Visible(ViewChild(*view, "backtobattle")));
    const ScreenLayout& layout = GetScreenLayout();
    // Cells are square and take their size from the horizontal scale; the title strip above takes
    // the vertical one and 5 pixels more. At a scale of 1 a cell is 23 and the title 28, so
    // slot3_2 starts at 23 across and 46 + 28 = 74 down.
    const auto cell = static_cast<int32_t>(layout.screenScaleX * 23.0f);
    const int32_t title = static_cast<int32_t>(layout.screenScaleY * 23.0f) + 5;
    ASSERT_GT(cell, 0);
    const int32_t columns = ground->GetWidth() / cell;
    // The table below expects column 2 to be an inner one. With two columns it would be the right
    // edge and have another frame.
    ASSERT_GT(columns, 2);
    const struct
    {
        int32_t row, column;
        const char* frame;
    } cells[] = {
        {1, 1, "uitextures/sequip/centertopleft"},    {1, 2, "uitextures/sequip/centertop"},
        {1, columns, "uitextures/sequip/centertopright"}, {3, 1, "uitextures/sequip/centerleft"},
        {3, 2, "uitextures/sequip/center"},           {6, columns, "uitextures/sequip/centerbottomright"},
        {6, 2, "uitextures/sequip/centerbottom"},
    };
    for (const auto& c : cells)
    {
        auto* slot = CastToInventorySlot(ground->FindChild(str::Format("slot%d_%d", c.row, c.column), 1));
        ASSERT_NE(slot, nullptr) << c.row << "_" << c.column;
        EXPECT_EQ(slot->GetImageName(), str(c.frame) + ".png");
        EXPECT_EQ(slot->GetRect().left, (c.column - 1) * cell);
        EXPECT_EQ(slot->GetRect().top, (c.row - 1) * cell + title);
    }
    // Row 7 and the column after the last must not exist, which fixes the grid at six rows and the
    // computed number of columns.
    EXPECT_EQ(ground->FindChild(str("slot7_1"), 1), nullptr);
    EXPECT_EQ(ground->FindChild(str::Format("slot1_%d", columns + 1), 1), nullptr);
    EXPECT_EQ(ground->GetRect().left, (ground->GetParent()->GetWidth() - cell * columns) / 2);

    EXPECT_EQ(GroundWindows(), std::vector<std::string>{"item2_2:weapon.shotgun"});
    const TWindow* item = ground->FindChild(str("item2_2:weapon.shotgun"), 1);
    EXPECT_EQ(item->GetRect().left, cell);
    EXPECT_EQ(item->GetRect().top, cell + title);
    EXPECT_EQ(item->GetWidth(), 2 * cell) << "the shotgun's two cells across";
}

TEST_F(SoldierEquipCombatTest, WithoutAShotgunInTheTablesTheTestGroundIsEmpty)
{
    // Just the table entry goes; the fixture's own pointer keeps the shotgun alive. The test
    // ground looks for it in the table and must cope with not finding it, both when asked directly
    // and behind the open screen.
    std::erase(GetGameShell().game.weapons, shotgun);
    SoldierEquipView::TestInterface ground;
    std::vector<SoldierEquipView::Interface::GroundItem> items;
    ground.GetGroundItems(soldiers[0], items);
    EXPECT_TRUE(items.empty());
    ASSERT_NE(OpenInBattle(), nullptr);
    EXPECT_TRUE(GroundWindows().empty());
}

// Each move costs the points of the place it went to; a move undone before leaving costs nothing, and what
// left the soldier for the ground costs the ground's.
TEST_F(SoldierEquipCombatTest, AMoveCostsThePointsOfItsNewPlaceAndAMoveBackCostsNothing)
{
    soldiers[0]->carried.belt.push_back(SlotItem{0, 0, Copy(grenade)});
    soldiers[0]->carried.backpack.push_back(SlotItem{0, 0, Copy(pistol)});
    ASSERT_NE(OpenInBattle(), nullptr);
    EXPECT_EQ(view->GetItemMoveCost(), 0);

    PickUp("belt", "item1_1:weapon.grenade");
    DropOnCell("backpack", 3, 3);
    EXPECT_EQ(view->GetItemMoveCost(), kBackpackCost);
    // 40 points less the 6 for the backpack leave 34.
    EXPECT_EQ(Text(*view, "apafterpenText"), "34 TU") << "the bar shows the points left once paid";
    // The grenade returns to the belt but to another cell. The cost goes by the kind of place, not
    // the cell, so the move is free again.
    PickUp("backpack", "item3_3:weapon.grenade");
    DropOnCell("belt", 1, 2);
    EXPECT_EQ(view->GetItemMoveCost(), 0) << "back where it was";

    PickUp("ground", "item2_2:weapon.shotgun");
    DropOnHand(true);
    ASSERT_NE(soldiers[0]->carried.hand1, nullptr);
    EXPECT_EQ(soldiers[0]->carried.hand1->name, str("weapon.shotgun"));
    EXPECT_TRUE(GroundWindows().empty());
    EXPECT_EQ(view->GetItemMoveCost(), kHandCost);

    PickUp("backpack", "item1_1:weapon.pistol");
    DropOnCell("ground", 4, 4);
    EXPECT_TRUE(soldiers[0]->carried.backpack.empty());
    EXPECT_EQ(GroundWindows(), std::vector<std::string>{"item4_4:weapon.pistol"});
    // Two items have changed places by now: the shotgun from the ground to the hand for 3 and the
    // pistol from the backpack to the ground for 2, which makes 5.
    EXPECT_EQ(view->GetItemMoveCost(), kHandCost + kGroundCost);
    EXPECT_TRUE(g_combatCues.empty());
}

TEST_F(SoldierEquipCombatTest, ADropBeyondThePointsPlaysNoAPAndIsUndoneWithAGroundItemBackOnItsCell)
{
    soldiers[0]->carried.belt.push_back(SlotItem{0, 0, Copy(grenade)});
    // Leaves 2 points, set before opening because OpenInBattle copies them. That is one short of
    // the hand's 3, far below the backpack's 6 and exactly the ground's 2.
    units[0].ap = kHandCost - 1;
    ASSERT_NE(OpenInBattle(), nullptr);

    PickUp("ground", "item2_2:weapon.shotgun");
    DropOnHand(true);
    EXPECT_EQ(soldiers[0]->carried.hand1, nullptr);
    EXPECT_EQ(GroundWindows(), std::vector<std::string>{"item2_2:weapon.shotgun"});

    PickUp("belt", "item1_1:weapon.grenade");
    // An item refused for want of points must be back in the kit at its old place, not lost
    // between belt and backpack.
    DropOnCell("backpack", 1, 1);
    ASSERT_EQ(soldiers[0]->carried.belt.size(), 1u);
    EXPECT_TRUE(soldiers[0]->carried.backpack.empty());

    // The ground's cost is just covered.
    PickUp("belt", "item1_1:weapon.grenade");
    DropOnCell("ground", 5, 5);
    EXPECT_TRUE(soldiers[0]->carried.belt.empty());
    EXPECT_EQ(GroundWindows(), (std::vector<std::string>{"item2_2:weapon.shotgun", "item5_5:weapon.grenade"}));
    // One cue for each of the two refused drops and none for the paid one.
    EXPECT_EQ(g_combatCues, (std::vector<std::string>{"NoAP", "NoAP"}));
    EXPECT_EQ(view->GetItemMoveCost(), kGroundCost);
}

TEST_F(SoldierEquipCombatTest, LeavingChargesTheMovesOnceNeverBelowZeroAndTakesTheHostAway)
{
    soldiers[0]->carried.belt.push_back(SlotItem{0, 0, Copy(grenade)});
    ASSERT_NE(OpenInBattle(), nullptr);
    PickUp("belt", "item1_1:weapon.grenade");
    DropOnCell("backpack", 1, 1);
    ASSERT_EQ(view->GetItemMoveCost(), kBackpackCost);
    // A reload elsewhere left him fewer points than the moves cost.
    soldiers[0]->battleActionPoints = kBackpackCost - 2;

    // Host and modal window are looked up beforehand, because leaving takes the host out of its
    // parent.
    TWindow* host = view->GetParent();
    ASSERT_TRUE(host->IsKindOf(GCSequipViewHost::GetCreateFn()));
    TWindow* modal = host->GetParent();
    Lua("OnBackToBattle()");
    // Six points are due but four are left, so the result stops at 0 and does not become -2.
    // Soldier and battle unit must agree.
    EXPECT_EQ(soldiers[0]->battleActionPoints, 0);
    EXPECT_EQ(units[0].ap, 0);
    EXPECT_EQ(host->GetParent(), nullptr);
    EXPECT_FALSE(std::find(modal->GetChildren().begin(), modal->GetChildren().end(), host) !=
                 modal->GetChildren().end());
    const std::vector<TWindow*>& queued = GetGameShell().deferredDeletes;
    // The host is taken off the screen at once but waits in the queue for its deletion, so the
    // view can still be used below.
    EXPECT_NE(std::find(queued.begin(), queued.end(), host), queued.end());

    // With fresh points in hand a second charge would show up as 9 - 6 = 3. The moves were settled
    // on leaving, so 9 must remain.
    soldiers[0]->battleActionPoints = 9;
    view->ApplyItemMoveCost();
    EXPECT_EQ(soldiers[0]->battleActionPoints, 9) << "paid once";
}

TEST_F(SoldierEquipCombatTest, SwitchingSoldierChargesTheFirstBeforeTheSecondIsShown)
{
    soldiers[0]->carried.belt.push_back(SlotItem{0, 0, Copy(grenade)});
    soldiers[1]->carried.belt.push_back(SlotItem{0, 0, Copy(grenade)});
    ASSERT_NE(OpenInBattle(), nullptr);
    PickUp("belt", "item1_1:weapon.grenade");
    DropOnCell("backpack", 1, 1);
    // The second unit has lost points since the screen opened, when the soldier was still given
    // 40. The sequence below has to bring the new value across.
    units[1].ap = 31;

    // The combat window's sequence when the player selects the next soldier.
    view->ApplyItemMoveCost();
    // The charge has to come before this line: once the global names the second soldier and the
    // screen is rebuilt, the first one's moves are no longer the ones counted. The points are set
    // before the rebuild so that the new display starts from 31.
    SoldierToEquip = soldiers[1];
    soldiers[1]->battleActionPoints = units[1].ap;
    view->RebuildForSoldier();

    EXPECT_EQ(soldiers[0]->battleActionPoints, 40 - kBackpackCost);
    EXPECT_EQ(units[0].ap, 40 - kBackpackCost);
    EXPECT_EQ(soldiers[1]->battleActionPoints, 31);
    EXPECT_EQ(units[1].ap, 31);
    EXPECT_NE(Text(*view, "soldiername").find("Bo"), std::string::npos);
    // The first soldier's 6 points must not be carried into the second one's account.
    EXPECT_EQ(view->GetItemMoveCost(), 0);
    PickUp("belt", "item1_1:weapon.grenade");
    DropOnCell("backpack", 1, 1);
    EXPECT_EQ(view->GetItemMoveCost(), kBackpackCost) << "the second soldier's own moves";
}

TEST_F(SoldierEquipCombatTest, APistolOnAnOccupiedHandPushesTheFormerItemToTheBeltAndWithoutRoomIsUndone)
{
    Soldier& ada = *soldiers[0];
    ada.carried.hand1 = Copy(rifle);
    ada.carried.backpack.push_back(SlotItem{5, 4, Copy(pistol)});
    ASSERT_NE(OpenInBattle(), nullptr);
    // The pistol lies at column 5, row 4 counted from 0, hence row 5 and column 6 in the window's
    // name.
    PickUp("backpack", "item5_6:weapon.pistol");
    DropOnHand(true);
    ASSERT_NE(ada.carried.hand1, nullptr);
    EXPECT_EQ(ada.carried.hand1->name, str("weapon.pistol"));
    // The rifle is not swapped into the pistol's old cell in the backpack; it goes to the first
    // free place on the belt.
    ASSERT_EQ(ada.carried.belt.size(), 1u);
    EXPECT_EQ(ada.carried.belt[0].item->name, str("weapon.rifle"));
    EXPECT_EQ(TPoint(ada.carried.belt[0].x, ada.carried.belt[0].y), TPoint(0, 0));
    EXPECT_TRUE(ada.carried.backpack.empty());

    // Every belt and backpack cell taken: the shotgun from the ground has nowhere to push the pistol to.
    view->ApplyItemMoveCost();
    ada.carried.belt.clear();
    // The belt's second row lacks its first two columns, so there are 6 + 4 = 10 cells; the
    // backpack has 6 * 5 = 30. One grenade to a cell leaves no gap.
    for (int32_t x = 0; x < 6; ++x)
        for (int32_t y = 0; y < 2; ++y)
            if (y == 0 || x >= 2)
                ada.carried.belt.push_back(SlotItem{x, y, Copy(grenade)});
    for (int32_t x = 0; x < 6; ++x)
        for (int32_t y = 0; y < 5; ++y)
            ada.carried.backpack.push_back(SlotItem{x, y, Copy(grenade)});
    // Makes the kit just filled by hand the state that later moves are measured from, and BuildUI
    // then creates its windows. The cost of 0 at the end therefore speaks of the undone drop
    // alone.
    view->TakeKitSnapshot();
    view->BuildUI(view->GetSelectedSoldierIndex());
    PickUp("ground", "item2_2:weapon.shotgun");
    DropOnHand(true);
    EXPECT_EQ(ada.carried.hand1->name, str("weapon.pistol"));
    EXPECT_EQ(ada.carried.belt.size(), 10u);
    EXPECT_EQ(ada.carried.backpack.size(), 30u);
    EXPECT_EQ(GroundWindows(), std::vector<std::string>{"item2_2:weapon.shotgun"});
    EXPECT_EQ(view->GetItemMoveCost(), 0);
}

TEST_F(SoldierEquipCombatTest, UnloadingAddsNoMoveCostAndMovingTheClipAfterwardsCostsItsMove)
{
    Soldier& ada = *soldiers[0];
    std::shared_ptr<Equipable> held = Copy(pistol);
    // Names the ammunition in the weapon, which is the clip that unloading puts on the belt.
    std::static_pointer_cast<Weapon>(held)->clipAmmo = "ammo.pistol";
    ada.carried.hand1 = held;
    ASSERT_NE(OpenInBattle(), nullptr);
    // The right button on the hand unloads the weapon. The weapon object stays the same and merely
    // loses its rounds, so it can be watched through the pointer kept here.
    EXPECT_TRUE(Hand(true)->OnMouseEvent(TPoint(1, 1), KW50::kButtonRightDown));
    EXPECT_EQ(std::static_pointer_cast<Weapon>(held)->clipRounds, 0);
    EXPECT_EQ(ada.carried.hand1, held);
    ASSERT_EQ(ada.carried.belt.size(), 1u);
    EXPECT_EQ(ada.carried.belt[0].item->name, str("ammo.pistol"));
    EXPECT_FLOAT_EQ(ada.carried.belt[0].item->GetAmount(), 1.0f);
    // The belt holds a clip it did not have before, yet this is not a move of the player's and is
    // not charged. Moving that clip on from the belt is.
    EXPECT_EQ(view->GetItemMoveCost(), 0);

    PickUp("belt", "item1_1:ammo.pistol");
    DropOnCell("backpack", 2, 2);
    EXPECT_EQ(view->GetItemMoveCost(), kBackpackCost);
    EXPECT_FALSE(Hand(true)->OnMouseEvent(TPoint(1, 1), KW50::kButtonRightDown)) << "nothing left to unload";
}

// Two alike items that stay where they are cost nothing, whichever of them the player moved.
TEST_F(SoldierEquipCombatTest, MovingOneOfTwoAlikeItemsCostsOnlyItsOwnMove)
{
    soldiers[0]->carried.belt.push_back(SlotItem{0, 0, Copy(grenade)});
    soldiers[0]->carried.backpack.push_back(SlotItem{0, 0, Copy(grenade)});
    ASSERT_NE(OpenInBattle(), nullptr);
    PickUp("backpack", "item1_1:weapon.grenade");
    DropOnHand(false);
    // The belt's grenade is matched with the one that began there and costs nothing. The other
    // went from the backpack to the second hand, so 3 points are due.
    EXPECT_EQ(view->GetItemMoveCost(), kHandCost);
}

// The reload cue is heard through a sound manager on the fake audio device: each cue played is one more
// sound instance.
TEST_F(SoldierEquipCombatTest, AClipDroppedOnItsWeaponPlaysTheReloadCueOnceWhileABattleRunsAndElseNone)
{
    KW50::RegisterOggBuilder();
    KW50::ScanFolder(RepositoryPath("assets/sounds").c_str(), "sounds/");
    // The fake device has to be in place before the sound manager is made, and is given up after
    // the manager is gone.
    KW50::PlatformAudioDevice::SetFakeMode(true);
    auto sounds = std::make_unique<KW50::TSoundManager>();
    AddFile("test/reload-sounds.xml", "<Sounds><General><Sound name=\"Reload Pistol\" volume=\"0.8\" group=\"1\">"
                                      "<Wave>sounds/click.ogg</Wave></Sound></General></Sounds>");
    AddFile("test/reload-weapons.xml", "<Weapons><Weapon name=\"weapon.pistol\" bulletType=\"bullet\">"
                                       "<props range=\"8\" hands=\"1\" clipSize=\"12\" reloadSound=\"Reload Pistol\"/>"
                                       "</Weapon></Weapons>");
    // The old configuration is released first, so that two never exist side by side. The new one
    // reads the sound table with the reload cue, which the weapon table below refers to by name.
    config.reset();
    config = std::make_unique<CConfig>(str("test/noconfig.xml"), str("test/reload-sounds.xml"), str("test/nopsi.xml"));
    auto weapons = std::make_unique<CWeaponManager>(str("test/reload-weapons.xml"));
    ASSERT_NE(weapons->GetProps(str("weapon.pistol")), nullptr);

    // The kit holds this same object, not a copy, so the test can read its rounds after the drop
    // and empty it again for the second round.
    auto emptied = std::static_pointer_cast<Weapon>(Copy(pistol));
    emptied->clipRounds = 0;
    soldiers[0]->carried.backpack.push_back(SlotItem{0, 0, emptied});
    // Two clips, one for the reload with the battle's tables and one for the reload without them.
    // They lie in columns 0 and 1, which gives "item1_1" and "item1_2".
    for (int32_t x = 0; x < 2; ++x)
        soldiers[0]->carried.belt.push_back(SlotItem{x, 0, CloneEquipableByName(str("ammo.pistol"))});
    ASSERT_NE(OpenInBattle(), nullptr);
    const auto dropClipOnPistol = [&](const char* clip) {
        PickUp("belt", clip);
        TWindow* target = Grid("backpack")->FindChild(str("item1_1:weapon.pistol"), 1);
        ASSERT_NE(target, nullptr);
        const KW50::TRect& rect = target->GetRect();
        // Two pixels inside the pistol's corner the release lands on the weapon itself, which
        // means loading it and not placing the clip in a cell.
        EXPECT_TRUE(Grid("backpack")->OnMouseUp(TPoint(rect.left + 2, rect.top + 2)));
        FinishDragOnMouseUp();
    };

    // Counted after the screen has opened, so instances made by then do not matter; just the
    // difference does.
    const size_t before = sounds->GetInstanceCount();
    dropClipOnPistol("item1_1:ammo.pistol");
    EXPECT_EQ(emptied->clipRounds, 12);
    EXPECT_EQ(emptied->clipAmmo, str("ammo.pistol"));
    EXPECT_EQ(sounds->GetInstanceCount(), before + 1);

    // Without the battle's tables the same reload is silent.
    weapons.reset();
    config.reset();
    emptied->clipRounds = 0;
    dropClipOnPistol("item1_2:ammo.pistol");
    EXPECT_EQ(emptied->clipRounds, 12);
    EXPECT_EQ(sounds->GetInstanceCount(), before + 1);

    // This screen is closed here and not in TearDown, while the sound manager still exists.
    // Clearing the modal's name keeps TearDown from closing it a second time.
    view = nullptr;
    CancelDrag();
    m_manager->DoPopModal(m_modalName);
    m_modalName = str();
    Pump();
    sounds.reset();
    KW50::PlatformAudioDevice::SetFakeMode(false);
}

TEST_F(SoldierEquipCombatTest, ABaseDefenceListsTheBasesSoldiersButThoseAwayOnAFlyingAircraft)
{
    Airplane* away = AddAircraft("Away", 4);
    soldiers[0]->aircraftName = away->GetName();
    AircraftType defenceType;
    // The name of the craft's type is what marks a base defence. The craft is a local object, so
    // the global is pointed back at the fixture's carrier before the test ends.
    defenceType.name = kBaseDefenceCraftType;
    Airplane defence(defenceType, m_base, 0.0f, 1.0f);
    combatCarrier = &defence;
    SoldierToEquip = soldiers[1];
    FlightControl& flights = GetGameShell().game.flightControl;
    // Ada is left out because the craft she is assigned to is in the air; the name on the soldier
    // alone does not decide it. Bo has no such craft and stays.
    flights.AddMissionFlight(KW50::TVec2(10.0f, 10.0f), away, nullptr);

    // The management layout, which has the soldier list.
    ASSERT_TRUE(DisplayDialogScript(str("scripts/sequipview.lua")));
    Pump();
    // OpenInBattle is not used for this layout, so the view and the modal's name are stored here,
    // the latter for TearDown.
    view = CastToSoldierEquipView(m_manager->GetScreenWindow()->FindChild(str("sequipview"), TWindow::kUnlimitedDepth));
    ASSERT_NE(view, nullptr);
    m_modalName = view->FindModalAncestor()->GetName();
    // The rows were made when the screen opened, so the flight can be taken away before they are
    // read.
    flights.RemoveFlightOf(away);
    EXPECT_TRUE(view->IsBaseDefence());
    EXPECT_EQ(Rows(*view), std::vector<std::string>{"1"});
    combatCarrier = carrier;
}

} // namespace
} // namespace SoldierEquipCombatTestFile
} // namespace Skarvelans
