/*
 * Tests how items move between the stores and a soldier's hands, belt and backpack on the
 * equipment screen. The fixture records a handful of items, most limited by stock and one
 * unlimited, and keeps some of the originals so that tests can clone them into the kit. Items then
 * travel by a simulated drag, from a stock row or from the soldier himself, or by a double click
 * on a row. The checks set the resulting kit against the stock counts, which are zero until a test
 * sets them.
 */
#include "engine/ui/TText.h"
#include "game/equipment/WeaponSlot.h"
#include "game/model/EquipmentCopies.h"
#include "game/shell/DragState.h"
#include "game/widgets/DragDrop.h"
#include "game/widgets/TooltipRect.h"
#include "tests/game/equipment/SoldierEquipFixture.h"

#include <gtest/gtest.h>

namespace Skarvelans
{
namespace SoldierEquipStockTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;
using KW50::TWindow;

// A base with a rifle (separate clips), a pistol, a two-handed gun, a laser whose clip is not yet made
// and an unlimited knife; the equipment of grenades, rockets and a tall kit bag.
class SoldierEquipStockTest : public SoldierEquipTest
{
protected:
    void SetUp() override
    {
        SoldierEquipTest::SetUp();
        rifle = AddWeapon("weapon.rifle", Equipable::kBallistics, "ammo.rifle", 20);
        pistol = AddWeapon("weapon.pistol", Equipable::kBallistics, "ammo.pistol", 12);
        // Uses the rifle's clips but needs both hands. It is two cells wide and one high, which
        // decides where it fits in the backpack.
        cannon = AddWeapon("weapon.cannon", Equipable::kBallistics, "ammo.rifle", 20, true, 2, 1);
        knife = AddWeapon("weapon.knife", Equipable::kBallistics, "none", 0);
        laser = AddWeapon("weapon.laser", Equipable::kLasers, "ammo.cell", 10);
        launcher = AddWeapon("weapon.launcher", Equipable::kBallistics, "ammo.rocket", 1);
        AddAmmo("ammo.rifle");
        AddAmmo("ammo.pistol");
        AddAmmo("ammo.cell");
        grenade = AddEquipment("weapon.grenade", Equipable::kGrenade, Equipable::kGrenades);
        AddEquipment("weapon.rocket.he", Equipable::kRocket, Equipable::kRockets);
        AddEquipment("weapon.rocket.smoke", Equipable::kRocket, Equipable::kRockets);
        AddEquipment("Items.bag", Equipable::kCombatItem, Equipable::kOther, 1, 2);
        for (const char* name : {"weapon.rifle", "weapon.pistol", "weapon.cannon", "weapon.laser", "weapon.launcher",
                                 "ammo.rifle", "ammo.pistol", "weapon.grenade", "weapon.rocket.he",
                                 "weapon.rocket.smoke", "Items.bag"})
            AddStoresItem(name);
        AddStoresItem("weapon.knife", true);
        // Known but not produced: the laser's clip.
        GetGameShell().game.items.push_back(new Item);
        GetGameShell().game.items.back()->name = "ammo.cell";
        soldier = AddSoldier("Ada");
    }

    // Opens the screen on the weapons page, where the stock rows of guns and clips are found. A
    // failed opening is passed on as null, so the calling test can report it.
    SoldierEquipView* OpenWithWeapons()
    {
        SoldierEquipView* view = OpenScreen();
        if (view)
            view->OnWeaponsPressed();
        return view;
    }
    // The primary slot belongs to hand1 and the secondary one to hand2 of the carried kit.
    WeaponSlot* Hand(const SoldierEquipView& view, bool primary) const
    {
        return CastToWeaponSlot(ViewChild(view, primary ? "primary" : "secondary"));
    }
    // Presses the stock row of the item and releases the drag over the hand; a second after the last
    // press, so that it is no double click.
    bool DropOnHand(SoldierEquipView& view, const char* item, bool primary)
    {
        s_now += 1000;
        DragSource* source = StockSource(view, item);
        EXPECT_NE(source, nullptr) << item;
        // A missing row or one that refuses the press ends the attempt here, before the hand sees
        // a mouse release.
        if (!source || !source->OnMouseDown(TPoint(1, 1)))
            return false;
        const bool taken = Hand(view, primary)->OnMouseUp(TPoint(1, 1));
        // The drag has to be ended after a refusal as well. The refused item then returns to the
        // stores, which the reload test sees as an unchanged count.
        FinishDragOnMouseUp();
        return taken;
    }
    static std::string Quantity(const DragSource& source)
    {
        // The count lies on the part's background, two levels above the source.
        const TWindow* background = source.GetParent() ? source.GetParent()->GetParent() : nullptr;
        const auto* text = background ? dynamic_cast<const KW50::TText*>(background->FindChild(str("quantity"), 1))
                                      : nullptr;
        // The fallback text cannot be mistaken for a count, so a missing label fails the
        // comparison and shows why.
        return text ? text->GetText().CStr() : "<none>";
    }

    // Originals that tests clone before putting them into a kit, so that changing the rounds of a
    // held weapon leaves these records as they are.
    std::shared_ptr<Weapon> rifle, pistol, cannon, knife, laser, launcher, grenade;
    Soldier* soldier = nullptr;
};

// Covers the ways an item can appear: listed with a count, listed but not draggable at stock 0,
// listed as unlimited, or left out. The pistol has a stock of 2 and is still missing from the list
// because the corporation has disabled it.
TEST_F(SoldierEquipStockTest, TheStockListShowsCountsOnlyDragsWhatIsThereAndLeavesOutWhatCannotBeHad)
{
    SetStock("weapon.rifle", 0);
    SetStock("ammo.rifle", 5);
    SetStock("weapon.pistol", 2);
    GetGameShell().game.corporation.disabledItems.push_back(str("weapon.pistol"));
    SoldierEquipView* view = OpenWithWeapons();
    ASSERT_NE(view, nullptr);

    DragSource* empty = StockSource(*view, "weapon.rifle");
    ASSERT_NE(empty, nullptr) << "stock 0 is listed";
    EXPECT_EQ(Quantity(*empty), "0");
    EXPECT_FALSE(Enabled(empty));
    // The tooltip is looked for beside the drag source, among the children of its parent, and not
    // inside the source, which is disabled at stock 0.
    bool described = false;
    for (const TWindow* child : empty->GetParent()->GetChildren())
        described = described || child->IsKindOf(TooltipRect::GetCreateFn());
    EXPECT_TRUE(described) << "hovering an empty row tells what the item is";

    DragSource* clip = StockSource(*view, "ammo.rifle");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(Quantity(*clip), "5");
    EXPECT_TRUE(Enabled(clip));

    DragSource* unlimited = StockSource(*view, "weapon.knife");
    ASSERT_NE(unlimited, nullptr);
    EXPECT_EQ(Quantity(*unlimited), "INF");
    EXPECT_TRUE(Enabled(unlimited));
    EXPECT_EQ(StockSource(*view, "weapon.pistol"), nullptr) << "a disabled item is not listed";

    view->OnLasersPressed();
    EXPECT_NE(StockSource(*view, "weapon.laser"), nullptr);
    EXPECT_EQ(StockSource(*view, "ammo.cell"), nullptr) << "a clip nobody makes has no part";
}

// Each drop must produce an item of its own. The same object in both hands would stand for one
// two-handed weapon, so the two pointers have to differ.
TEST_F(SoldierEquipStockTest, AnUnlimitedItemStaysDraggableAndLeavesTheStoresAlone)
{
    SoldierEquipView* view = OpenWithWeapons();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(DropOnHand(*view, "weapon.knife", true));
    EXPECT_TRUE(DropOnHand(*view, "weapon.knife", false));
    ASSERT_NE(soldier->carried.hand1, nullptr);
    ASSERT_NE(soldier->carried.hand2, nullptr);
    EXPECT_NE(soldier->carried.hand1, soldier->carried.hand2);
    EXPECT_TRUE(Enabled(StockSource(*view, "weapon.knife")));
}

// A two-handed gun is one object referenced by both hands. Dropping it on the left hand must
// therefore fill the right one too and take a single gun from the stores, and picking it up from
// either side must empty both.
TEST_F(SoldierEquipStockTest, ATwoHandedGunFillsBothHandsAndLeavesBothWhenPickedUp)
{
    SetStock("weapon.cannon", 1);
    SoldierEquipView* view = OpenWithWeapons();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(DropOnHand(*view, "weapon.cannon", false));
    EXPECT_EQ(Stock("weapon.cannon"), 0);
    ASSERT_NE(soldier->carried.hand1, nullptr);
    EXPECT_EQ(soldier->carried.hand1, soldier->carried.hand2);
    EXPECT_EQ(soldier->carried.hand1->name, str("weapon.cannon"));
    DragSource* left = CastToDragSource(Hand(*view, false)->FindChild(str("weapon.cannon"), 1));
    ASSERT_NE(left, nullptr);
    EXPECT_FLOAT_EQ(left->alpha, 0.5f) << "the left hand shows the gun of the right dimmed";

    for (const bool primary : {true, false})
    {
        // The kit is written directly here, so BuildUI is needed to make the slots show the new
        // gun. The fresh clone also makes the second pass independent of what the cancelled drag
        // left behind.
        soldier->carried.hand1 = soldier->carried.hand2 = CloneEquipable(*cannon);
        view->BuildUI(view->GetSelectedSoldierIndex());
        DragSource* held = CastToDragSource(Hand(*view, primary)->FindChild(str("weapon.cannon"), 1));
        ASSERT_NE(held, nullptr);
        held->OnMouseDown(TPoint(1, 1));
        EXPECT_EQ(soldier->carried.hand1, nullptr) << primary;
        EXPECT_EQ(soldier->carried.hand2, nullptr) << primary;
        CancelDrag();
    }
}

// The cloned rifle comes with a full clip. Replacing it returns gun and clip as separate items,
// each count going from 0 to 1, while the pistol arrives without rounds because no pistol clip is
// in stock.
TEST_F(SoldierEquipStockTest, APistolOnALoadedRifleSendsTheRifleAndAClipBack)
{
    SetStock("weapon.pistol", 1);
    SetStock("ammo.pistol", 0);
    soldier->carried.hand1 = CloneEquipable(*rifle);
    SoldierEquipView* view = OpenWithWeapons();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(DropOnHand(*view, "weapon.pistol", true));
    EXPECT_EQ(Stock("weapon.rifle"), 1);
    EXPECT_EQ(Stock("ammo.rifle"), 1);
    ASSERT_NE(soldier->carried.hand1, nullptr);
    EXPECT_EQ(soldier->carried.hand1->name, str("weapon.pistol"));
    EXPECT_EQ(std::static_pointer_cast<Weapon>(soldier->carried.hand1)->clipRounds, 0)
        << "no clip in the stores: the pistol comes empty";
}

TEST_F(SoldierEquipStockTest, AGrenadeTakenOffTheBeltAndReleasedOverNothingIsBackInTheStores)
{
    soldier->carried.belt.push_back(SlotItem{0, 0, CloneEquipable(*grenade)});
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    // Names of worn items count cells from 1, so the grenade at cell 0,0 is found as item1_1.
    DragSource* held = CastToDragSource(ViewChild(*view, "belt")->FindChild(str("item1_1:weapon.grenade"), 1));
    ASSERT_NE(held, nullptr);
    held->OnMouseDown(TPoint(1, 1));
    FinishDragOnMouseUp();
    EXPECT_TRUE(soldier->carried.belt.empty());
    EXPECT_EQ(Stock("weapon.grenade"), 1);
}

// Follows three kinds of item to where a double click puts them: rifles into the hands, the cannon
// into the backpack once both hands are full, and a grenade onto the belt. The stock must fall by
// what was taken.
TEST_F(SoldierEquipStockTest, DoubleClickedStockGoesToTheHandsThenTheBeltThenTheBackpackAsACopy)
{
    SetStock("weapon.grenade", 3);
    SetStock("weapon.rifle", 3);
    SetStock("ammo.rifle", 1);
    SetStock("weapon.cannon", 1);
    SoldierEquipView* view = OpenWithWeapons();
    ASSERT_NE(view, nullptr);

    DragSource* rifleRow = StockSource(*view, "weapon.rifle");
    ASSERT_NE(rifleRow, nullptr);
    auto* rowRifle = dynamic_cast<Weapon*>(CastToEquipableB(rifleRow->object));
    ASSERT_NE(rowRifle, nullptr);
    // Marks the row's own item with an odd number of rounds. The soldier's rifles must show 20 and
    // 0, from the single clip in stock, and not 7, which would mean that the row's item had been
    // copied with its load or handed over.
    rowRifle->clipRounds = 7;
    for (int i = 0; i < 2; ++i)
        view->OnDoubleClick(rifleRow, rifleRow->object);
    ASSERT_NE(soldier->carried.hand1, nullptr);
    ASSERT_NE(soldier->carried.hand2, nullptr);
    EXPECT_NE(soldier->carried.hand1.get(), rifleRow->object) << "the soldier holds a copy, not the row's item";
    EXPECT_EQ(std::static_pointer_cast<Weapon>(soldier->carried.hand1)->clipRounds, 20);
    EXPECT_EQ(std::static_pointer_cast<Weapon>(soldier->carried.hand2)->clipRounds, 0) << "the only clip went";
    EXPECT_EQ(rowRifle->clipRounds, 7) << "the row's item keeps its own rounds";
    EXPECT_EQ(Stock("weapon.rifle"), 1);

    // Both hands full: the two-handed gun goes to the first backpack cell it fits, row by row.
    soldier->carried.backpack.push_back(SlotItem{0, 0, CloneEquipable(*grenade)});
    DragSource* cannonRow = StockSource(*view, "weapon.cannon");
    ASSERT_NE(cannonRow, nullptr);
    view->OnDoubleClick(cannonRow, cannonRow->object);
    ASSERT_EQ(soldier->carried.backpack.size(), 2u);
    EXPECT_EQ(soldier->carried.backpack[1].item->name, str("weapon.cannon"));
    // The grenade occupies 0,0, so the first place with two free cells side by side starts at 1,0
    // and covers 1,0 and 2,0.
    EXPECT_EQ(TPoint(soldier->carried.backpack[1].x, soldier->carried.backpack[1].y), TPoint(1, 0));

    view->OnEquipmentPressed();
    DragSource* grenadeRow = StockSource(*view, "weapon.grenade");
    ASSERT_NE(grenadeRow, nullptr);
    view->OnDoubleClick(grenadeRow, grenadeRow->object);
    ASSERT_EQ(soldier->carried.belt.size(), 1u);
    EXPECT_EQ(TPoint(soldier->carried.belt[0].x, soldier->carried.belt[0].y), TPoint(0, 0));
    EXPECT_EQ(Stock("weapon.grenade"), 2);
    EXPECT_EQ(soldier->equipmentTemplate.belt.size(), 1u) << "the template follows the kit";
}

// An item two cells high is refused at columns 0 and 1 even on an empty belt, while a single-cell
// item may start at 0,0. The first argument of FindFreeCell picks the belt here.
TEST_F(SoldierEquipStockTest, ATallItemMayNotStartInTheBeltsFirstTwoColumns)
{
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    const TPoint tall(1, 2);
    EXPECT_FALSE(view->IsCellFree(SoldierEquipView::kBelt, tall, TPoint(0, 0)));
    EXPECT_FALSE(view->IsCellFree(SoldierEquipView::kBelt, tall, TPoint(1, 0)));
    EXPECT_TRUE(view->IsCellFree(SoldierEquipView::kBelt, tall, TPoint(2, 0)));
    EXPECT_EQ(view->FindFreeCell(true, tall), TPoint(2, 0));
    // The grenade at 2,1 lies under the cell where the tall item would start. That item would need
    // both 2,0 and 2,1, so the search moves on to 3,0.
    view->PutInBelt(CloneEquipable(*grenade), TPoint(2, 1));
    EXPECT_FALSE(view->IsCellFree(SoldierEquipView::kBelt, tall, TPoint(2, 0)));
    EXPECT_EQ(view->FindFreeCell(true, tall), TPoint(3, 0));
    EXPECT_EQ(view->FindFreeCell(true, TPoint(1, 1)), TPoint(0, 0));
}

// Dropping ammunition on a hand loads the weapon held there. It is refused when nothing would
// change: a full clip on a full rifle, or a rocket of the type already loaded.
TEST_F(SoldierEquipStockTest, AmmunitionReloadsOnlyAWeaponThatNeedsIt)
{
    SetStock("ammo.rifle", 2);
    SetStock("weapon.rocket.he", 1);
    SetStock("weapon.rocket.smoke", 1);
    soldier->carried.hand1 = CloneEquipable(*rifle);
    SoldierEquipView* view = OpenWithWeapons();
    ASSERT_NE(view, nullptr);

    EXPECT_FALSE(DropOnHand(*view, "ammo.rifle", true)) << "a full clip on a full rifle is refused";
    EXPECT_EQ(Stock("ammo.rifle"), 2);
    // With 3 of 20 rounds left the new clip is accepted. The stock goes from 2 to 1, so the partly
    // used clip is not counted back as a whole one.
    std::static_pointer_cast<Weapon>(soldier->carried.hand1)->clipRounds = 3;
    EXPECT_TRUE(DropOnHand(*view, "ammo.rifle", true));
    EXPECT_EQ(std::static_pointer_cast<Weapon>(soldier->carried.hand1)->clipRounds, 20);
    EXPECT_EQ(Stock("ammo.rifle"), 1);

    auto held = std::static_pointer_cast<Weapon>(CloneEquipable(*launcher));
    // The launcher is given a loaded rocket by hand. Another type then replaces it, and the
    // unfired rocket goes back, raising its stock from 1 to 2.
    held->clipRounds = 1;
    held->clipAmmo = "weapon.rocket.he";
    soldier->carried.hand2 = held;
    view->OnEquipmentPressed();
    view->OnRocketsPressed();
    EXPECT_FALSE(DropOnHand(*view, "weapon.rocket.he", false)) << "the same rocket again is refused";
    EXPECT_TRUE(DropOnHand(*view, "weapon.rocket.smoke", false));
    EXPECT_EQ(std::static_pointer_cast<Weapon>(soldier->carried.hand2)->clipAmmo, str("weapon.rocket.smoke"));
    EXPECT_EQ(Stock("weapon.rocket.smoke"), 0);
    EXPECT_EQ(Stock("weapon.rocket.he"), 2) << "the first rocket came back";
}

} // namespace
} // namespace SoldierEquipStockTestFile
} // namespace Skarvelans
