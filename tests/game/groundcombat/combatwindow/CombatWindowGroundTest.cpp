/*
 * Tests the combat window as the ground of the equipment screen. GetGroundItems() turns the battle
 * items on a soldier's tile into campaign items packed into a grid of cells, while
 * TakeGroundItem(), DropGroundItem() and RefreshGroundItem() carry the screen's changes back to
 * the battle. Both directions share the window's ground entries and grid, which stand for one tile
 * at a time. The tile is found through the player's unit whose soldier field points at the given
 * soldier.
 */
#include "game/equipment/SoldierEquipView.h"
#include "game/groundcombat/weapons/COtherItem.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/model/Soldier.h"
#include "game/model/Weapon.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/game/groundcombat/weapons/BattleItemsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace Skarvelans
{
namespace CombatWindowGroundTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;
using GroundItem = SoldierEquipView::Interface::GroundItem;

// The item tests' world with the player's side holding one soldier at (3, 3), and the screen's ground area
// under the combat window: 160 x 80 pixels with 40-pixel cells, a grid of 4 x 2.
class CombatWindowGroundTest : public BattleItemsTest
{
protected:
    void SetUp() override
    {
        BattleItemsTest::SetUp();
        // This link and the player's list of units are how the window gets from a campaign soldier
        // to a tile; both are needed before any ground call.
        unit.soldier = &soldier;
        player.units = {&unit};
        ground = AddArea(window.get(), "ground", 160, 80);
        slot = AddArea(ground, "slot1_1", 40, 40);
    }
    void TearDown() override
    {
        // The soldier is a member of the fixture, so the pointer to it is cleared before the base
        // class tears the battle down.
        unit.soldier = nullptr;
        BattleItemsTest::TearDown();
    }
    static KW50::TWindow* AddArea(KW50::TWindow* parent, const char* name, int32_t width, int32_t height)
    {
        auto* area = new KW50::TWindow();
        // The window looks the areas up by name, which lets a test hide the first cell simply by
        // renaming it.
        area->SetName(str(name));
        area->SetSize(width, height);
        parent->AddChild(area, false);
        return area;
    }
    // An other item of the size lying on the tile; the tile's cell owns it.
    IItem* Lay(const TPoint& tile, int32_t width, int32_t height)
    {
        auto* item = new COtherItem(str("grounditemimages/60x30.png"), str("item.box"));
        // The size in grid cells is set by hand, so it does not depend on the item's image.
        item->slotSizeX = width;
        item->slotSizeY = height;
        EXPECT_TRUE(item->PlaceOnGround(0, tile));
        return item;
    }
    // The call also brings the window's entries up to date with the tile, so each use stands for
    // the screen asking anew.
    std::vector<GroundItem> Ground()
    {
        std::vector<GroundItem> items;
        window->GetGroundItems(&soldier, items);
        return items;
    }
    static std::vector<TPoint> Cells(const std::vector<GroundItem>& items)
    {
        std::vector<TPoint> cells;
        for (const GroundItem& item : items)
            cells.emplace_back(item.x, item.y);
        return cells;
    }

    Soldier soldier;
    TestCharacter unit{ICombatObject::kSidePlayer, 3, 3};
    RecordingPlayerControl player;
    KW50::TWindow* ground = nullptr;
    KW50::TWindow* slot = nullptr;
};

TEST_F(CombatWindowGroundTest, TheGridTakesItsSizeFromTheGroundAreaAndItsFirstCell)
{
    const struct
    {
        const char* what;
        int32_t width;
        int32_t height;
        const char* slotName;
        int32_t slotWidth;
        // The area is divided by the width of the first cell: 320 / 40 gives 8 columns and 80 / 40
        // gives 2 rows. Without a usable cell the result is that of 10-pixel cells, 320 / 10 = 32
        // and 80 / 10 = 8, and a width of 0 is never divided by.
        int32_t columns;
        int32_t rows;
    } cases[] = {
        {"320 x 80 with 40-pixel cells", 320, 80, "slot1_1", 40, 8, 2},
        {"no first cell", 320, 80, "slot9_9", 40, 32, 8},
        {"a first cell without width", 320, 80, "slot1_1", 0, 32, 8},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ground->SetSize(c.width, c.height);
        slot->SetName(str(c.slotName));
        slot->SetSize(c.slotWidth, 40);
        window->InitGroundGrid();
        EXPECT_EQ(window->groundGridWidth, c.columns);
        EXPECT_EQ(window->groundGridHeight, c.rows);
        // The outer index is the row and the inner one the column.
        ASSERT_EQ(window->groundGrid.size(), static_cast<size_t>(c.rows));
        EXPECT_EQ(window->groundGrid[0].size(), static_cast<size_t>(c.columns));
    }
}

TEST_F(CombatWindowGroundTest, TheTilesItemsArePackedRowByRowAndWhatDoesNotFitIsLeftOut)
{
    // Two squares of 2 x 2 fill the grid of 4 x 2, at (0, 0) and (2, 0). The third stays on the
    // tile but gets no entry.
    for (int32_t i = 0; i < 3; ++i)
        Lay(unit.tile, 2, 2);

    const std::vector<GroundItem> items = Ground();

    EXPECT_EQ(Cells(items), (std::vector<TPoint>{{0, 0}, {2, 0}}));
    EXPECT_EQ(items[0].item->name, str("item.box"));
    EXPECT_EQ(items[0].item->kind, Equipable::kCombatItem);

    Soldier stranger;
    std::vector<GroundItem> none;
    window->GetGroundItems(&stranger, none);
    EXPECT_TRUE(none.empty()) << "a soldier without a unit has no ground";
}

TEST_F(CombatWindowGroundTest, TheSameTileKeepsItsEntriesAndAnotherTileIsShownAfresh)
{
    // The items on the two tiles differ in size, so the size tells which tile is being shown.
    Lay(unit.tile, 2, 1);
    Lay(TPoint(5, 5), 1, 1);
    const std::vector<GroundItem> first = Ground();
    ASSERT_EQ(first.size(), 1u);

    const std::vector<GroundItem> again = Ground();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].item, first[0].item) << "the same campaign item, not a new one";

    // Moving the unit is enough: the next call notices that the tile is no longer the one its
    // entries were made for.
    unit.tile = TPoint(5, 5);
    const std::vector<GroundItem> other = Ground();
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].item->GetSize(), TPoint(1, 1));
    EXPECT_EQ(window->groundTileX, 5);

    // Only one tile's entries are kept, so on the way back the first tile gets a new campaign item
    // although nothing on it has changed.
    unit.tile = TPoint(3, 3);
    const std::vector<GroundItem> back = Ground();
    ASSERT_EQ(back.size(), 1u);
    EXPECT_NE(back[0].item, first[0].item) << "rebuilt";
}

TEST_F(CombatWindowGroundTest, AnItemThatLeftTheTileMeanwhileIsNoLongerShownAndANewOneIs)
{
    IItem* taken = Lay(unit.tile, 2, 2);
    ASSERT_EQ(Ground().size(), 1u);
    // Once removed from the ground the item is no longer the cell's, so the test deletes it. The
    // window still has an entry for it from the call above and has to drop that entry at the next
    // one.
    ASSERT_TRUE(taken->RemoveFromGround());
    delete taken;
    Lay(unit.tile, 1, 1);

    const std::vector<GroundItem> items = Ground();

    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].item->GetSize(), TPoint(1, 1));
    // The new item gets the first cell, so the cells of the vanished one were freed with its
    // entry.
    EXPECT_EQ(Cells(items), (std::vector<TPoint>{{0, 0}}));
}

TEST_F(CombatWindowGroundTest, TakingAnItemFreesItsCellsAndRemovesItFromTheTile)
{
    Lay(unit.tile, 2, 2);
    Lay(unit.tile, 2, 2);
    const std::vector<GroundItem> items = Ground();
    ASSERT_EQ(items.size(), 2u);

    // The item and the cell both have to match an entry. The two squares lie at (0, 0) and (2, 0),
    // so only the first call finds one.
    window->TakeGroundItem(&soldier, items[0].item, 0, 0);
    window->TakeGroundItem(&soldier, items[1].item, 0, 0); // not at that cell: nothing happens

    EXPECT_EQ(CellItems(0, 3, 3).size(), 1u);
    ASSERT_EQ(window->groundEntries.size(), 1u);
    int32_t x = -1;
    int32_t y = -1;
    Equipable square(str("square"), Equipable::kCombatItem, 1.0f, {2, 2}, str(), str(), 0, 0);
    // The other square still fills the right half, so a 2 x 2 item can fit only where the taken
    // one lay.
    ASSERT_TRUE(window->FindGroundSlot(square, x, y));
    EXPECT_EQ(TPoint(x, y), TPoint(0, 0)) << "the taken item's cells are free again";
}

TEST_F(CombatWindowGroundTest, ADroppedChargeLiesOnTheUnitsTileAndIsArmedOnlyWithARunningTimer)
{
    const struct
    {
        int32_t timer;
        bool armed;
    } cases[] = {{0, false}, {2, true}};
    // Moves on by one for each charge, since both are put in row 1 of the same grid.
    int32_t x = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.timer);
        auto charge = std::make_shared<Weapon>();
        charge->name = str("weapon.charge");
        charge->kind = Equipable::kExplosive;
        charge->clipRounds = 1;
        charge->slotSizeX = 1;
        charge->slotSizeY = 1;
        charge->timer = c.timer;

        window->DropGroundItem(&soldier, charge, x, 1);

        // The newest item of the tile comes last, which makes this the charge just dropped.
        const IItem* lying = CellItems(0, 3, 3).back();
        EXPECT_EQ(lying->kind, IItem::kKindExplosive);
        const bool armed = std::find(window->armedExplosives.begin(), window->armedExplosives.end(), lying) !=
                           window->armedExplosives.end();
        EXPECT_EQ(armed, c.armed);
        EXPECT_EQ(window->FindGroundEntry(charge.get(), x, 1),
                  static_cast<int32_t>(window->groundEntries.size()) - 1);
        ++x;
    }
    EXPECT_EQ(Cells(Ground()), (std::vector<TPoint>{{0, 1}, {1, 1}})) << "the dropped items keep their cells";
    // The list has plain pointers to items that the tile's cell owns, so it is emptied before the
    // teardown.
    window->armedExplosives.clear();
}

TEST_F(CombatWindowGroundTest, AWeaponOnTheGroundTakesTheCampaignWeaponsClip)
{
    auto rifle = std::make_shared<Weapon>();
    rifle->name = str("weapon.rifle");
    rifle->kind = Equipable::kWeapon;
    rifle->clipAmmo = str("ammo.rifle");
    rifle->clipRounds = 20;
    rifle->slotSizeX = 2;
    rifle->slotSizeY = 1;
    window->DropGroundItem(&soldier, rifle, 1, 0);
    // Kept across the refresh, so that the last check looks at the very same battle weapon and not
    // at a replacement.
    const auto* lying = dynamic_cast<const CWeapon*>(CellItems(0, 3, 3).back());
    ASSERT_NE(lying, nullptr);
    ASSERT_EQ(lying->ammoCount, 20);

    // The campaign weapon is changed first; the refresh then copies its clip to the weapon on the
    // ground.
    rifle->clipRounds = 0;
    window->RefreshGroundItem(&soldier, rifle, 1, 0);

    EXPECT_EQ(lying->ammoCount, 0);
}

TEST_F(CombatWindowGroundTest, TheWindowIsTheScreensGroundUntilItLetsGoOrIsDestroyed)
{
    window->SetGroundInterface(true);
    EXPECT_EQ(EquipGroundInterface, window.get());
    window->SetGroundInterface(false);
    EXPECT_EQ(EquipGroundInterface, nullptr);
    // Registered once more, so that this time the destructor has to clear the global pointer.
    window->SetGroundInterface(true);
    window.reset();
    EXPECT_EQ(EquipGroundInterface, nullptr);
    // Gives the fixture a window again before its teardown runs.
    window = std::make_unique<RecordingGroundCombatWindow>();
}

} // namespace
} // namespace CombatWindowGroundTestFile
} // namespace Skarvelans
