/*
 * Checks dragging equipment between the stores, the inventory grid and the weapon hands, from the
 * press to the drop or cancel. A press on a DragSource fills the shell's shared drag state, the
 * grid or a release over nothing reads it, and EndDrag or CancelDrag clears it. A recording view
 * takes the place of the equipment screen and notes the grid's calls in order, so many tests
 * compare whole call lists. The clock, the current game and the drag state are global, so the
 * fixture sets them up and puts them back around each test.
 */
#include "engine/foundation/EngineTime.h"
#include "game/campaign/CurrentGame.h"
#include "game/basescreens/ManagementBar.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/equipment/WeaponSlot.h"
#include "game/model/Ammo.h"
#include "game/model/Base.h"
#include "game/model/Soldier.h"
#include "game/model/Weapon.h"
#include "game/shell/DragState.h"
#include "game/widgets/DragDrop.h"
#include "game/widgets/DragSource.h"
#include "game/widgets/InventoryContainer.h"
#include "game/widgets/InventorySlot.h"
#include "tests/game/shell/ShellTestFixture.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace DragAndDropTestFile
{
namespace
{

using namespace KW50;

// Milliseconds shown to the code under test. The value carries over from test to test, so tests
// move it on by steps and don't assume that it starts at 0.
int32_t g_now = 0;
int32_t FakeNow()
{
    return g_now;
}

// The soldier equipment screen's operations as the grids call them, in order.
class RecordingEquipView : public SoldierEquipView
{
public:
    bool PutInBelt(const std::shared_ptr<Equipable>& item, const TPoint& cell) override
    {
        return Note("belt", item, cell);
    }
    bool PutInBackpack(const std::shared_ptr<Equipable>& item, const TPoint& cell) override
    {
        return Note("backpack", item, cell);
    }
    bool SetGroundItem(const std::shared_ptr<Equipable>& item, const TPoint& cell) override
    {
        return Note("ground", item, cell);
    }
    // Looks just at the cell where the item would start, not at the rest of its footprint, so
    // blocking (1, 1) refuses a 2 x 2 item starting there but not one starting at (0, 0).
    bool IsCellFree(int32_t, const TPoint&, const TPoint& cell) override
    {
        return cellFree && !(cell.x == blockedCell.x && cell.y == blockedCell.y);
    }
    // The backpack's answer (0, 0) is where a swapped item or an unloaded clip turns up in the
    // expected calls.
    TPoint FindFreeCell(bool belt, const TPoint&) override { return belt ? TPoint(-1, -1) : TPoint(0, 0); }
    bool HasEnoughAP(int32_t extra) override
    {
        calls.push_back("ap " + std::to_string(extra));
        return apEnough;
    }
    void SpendAP(int32_t amount) override { calls.push_back("spend " + std::to_string(amount)); }
    void SaveKit() override { calls.push_back("save"); }
    void RestoreKit() override { calls.push_back("restore"); }
    // The call is noted but leaves hand as it was, so GetHandItem doesn't reflect it.
    bool SetHandItem(bool primary, const std::shared_ptr<Equipable>& item) override
    {
        return Note(primary ? "primary" : "secondary", item, TPoint());
    }
    std::shared_ptr<Equipable> GetHandItem(bool primary) override { return primary ? hand : nullptr; }
    void RefreshGroundItem(const Equipable& item) override
    {
        calls.push_back(std::string("refresh ") + item.name.CStr());
    }
    int32_t RefreshSoldierList() override { return 0; }
    void BuildUI(int32_t) override { calls.push_back("build"); }

    // Writes one line per call, such as "backpack weapon.knife 0,0". A null item, which means that
    // the place is being emptied, is written as "-". The result is true so that the grid carries
    // on as after a successful placement.
    bool Note(const char* place, const std::shared_ptr<Equipable>& item, const TPoint& cell)
    {
        calls.push_back(std::string(place) + " " + (item ? item->name.CStr() : "-") + " " +
                        std::to_string(cell.x) + "," + std::to_string(cell.y));
        return true;
    }

    bool cellFree = true;
    // Lies outside the grid, so nothing is blocked until a test moves it.
    TPoint blockedCell{-9, -9};
    bool apEnough = true;
    std::shared_ptr<Equipable> hand;
    std::vector<std::string> calls;
};

// Builds a weapon without loading it: clipRounds and clipAmmo are left to the tests. An empty ammo
// name makes a weapon that needs no clip, like the knife. The clip size of 20 and reload cost of 4
// come back in the reload test as the rounds loaded and the AP spent.
std::shared_ptr<Weapon> MakeWeapon(const char* name, int32_t width, int32_t height, const char* ammo)
{
    auto weapon = std::make_shared<Weapon>();
    weapon->name = name;
    weapon->kind = Equipable::kWeapon;
    weapon->slotSizeX = width;
    weapon->slotSizeY = height;
    weapon->ammo = ammo;
    weapon->clipSize = 20;
    weapon->reloadCost = 4;
    return weapon;
}

class DragAndDropTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The previous clock and game are kept so that TearDown can put them back for whatever
        // test runs next.
        m_previousClock = SetMillisecondSource(&FakeNow);
        m_previousGame = GetCurrentGame();
        SetCurrentGame(&GetGameShell().game);
        m_page = PushModal("page", TRect(0, 0, kWidth, kHeight));
        Game& game = GetGameShell().game;
        rifle = MakeWeapon("weapon.rifle", 2, 1, "ammo.rifle");
        clip = std::make_shared<Ammo>();
        clip->name = "ammo.rifle";
        clip->kind = Equipable::kAmmo;
        clip->slotSizeX = 1;
        clip->slotSizeY = 1;
        knife = MakeWeapon("weapon.knife", 1, 1, "");
        // Stock entries share their names with the equipment objects above, which is how a dragged
        // rifle is matched to its count in a base. The knife is unlimited, so it can be taken from
        // a base that lists none.
        rifleItem = std::make_unique<Item>("weapon.rifle", 10, 0, Item::kNormal, "", "", 1);
        clipItem = std::make_unique<Item>("ammo.rifle", 1, 0, Item::kNormal, "", "", 1);
        knifeItem = std::make_unique<Item>("weapon.knife", 1, 0, Item::kUnlimited, "", "", 1);
        // The game gets bare pointers while the fixture keeps ownership, so TearDown has to empty
        // this list before the items are freed.
        game.items = {rifleItem.get(), clipItem.get(), knifeItem.get()};
        game.ammos = {clip};
    }
    void TearDown() override
    {
        // The drag ends first, while the windows and objects it refers to still exist.
        CancelDrag();
        GameShell& shell = GetGameShell();
        shell.dragSourceParent = nullptr;
        // Item windows that accepted drops took out of the tree wait for the geoscape update.
        std::vector<TWindow*> detached;
        for (TWindow* window : shell.deferredDeletes)
        {
            // Windows that still have a parent are left to the tree, since deleting them here
            // would free them twice. The search guards against the same window being queued more
            // than once.
            if (!window->GetParent() && std::find(detached.begin(), detached.end(), window) == detached.end())
                detached.push_back(window);
        }
        // Emptied before the deletes, so the shell's list doesn't hold freed windows while their
        // destructors run.
        shell.deferredDeletes.clear();
        for (TWindow* window : detached)
            delete window;
        shell.game.items.clear();
        shell.game.ammos.clear();
        shell.game.rocketSubstitute = str();
        SoldierToEquip = nullptr;
        EquipInGroundCombat = false;
        SetMillisecondSource(m_previousClock);
        SetCurrentGame(m_previousGame);
        ShellTest::TearDown();
    }

    // The rectangle is relative to the parent. The name matters inside a grid, where "item2_3:..."
    // gives the item's row and column. A null object makes a source that can't start a drag.
    DragSource* Source(TWindow* parent, const char* name, const TRect& rect,
                       std::shared_ptr<Draggable> object)
    {
        auto* source = Add(parent, new DragSource);
        source->SetName(name);
        source->SetPosition(rect.left, rect.top);
        source->SetSize(rect.right - rect.left, rect.bottom - rect.top);
        source->SetObject(std::move(object));
        return source;
    }
    // A view holding a 3 x 3 grid of 10-pixel cells at (100, 100).
    InventoryContainer* Grid(RecordingEquipView*& view, int32_t rows = 3, int32_t columns = 3)
    {
        view = Add(m_page, new RecordingEquipView);
        view->SetName("sequipview");
        view->SetSize(kWidth, kHeight);
        auto* grid = Add(view, new InventoryContainer);
        grid->SetPosition(100, 100);
        grid->SetSize(columns * 10, rows * 10);
        for (int32_t row = 1; row <= rows; ++row)
        {
            for (int32_t column = 1; column <= columns; ++column)
            {
                auto* slot = Add(grid, new InventorySlot);
                // Names count from 1 with the row first, while positions and cells count from 0
                // with x first: slot2_3 sits at pixel (20, 10) and is the cell (2, 1).
                slot->SetName(str::Format("slot%d_%d", row, column));
                slot->SetPosition((column - 1) * 10, (row - 1) * 10);
                slot->SetSize(10, 10);
            }
        }
        return grid;
    }
    static TPoint CellCentre(int32_t row, int32_t column)
    {
        return TPoint(100 + (column - 1) * 10 + 5, 100 + (row - 1) * 10 + 5);
    }
    // Lists the stock as "name=count" pairs. An item used up stays as "=0", which tells it apart
    // from one that was never in stock and isn't listed.
    static std::string Stores(const Base& base)
    {
        std::string stores;
        for (const auto& [item, count] : base.stores)
            stores += (stores.empty() ? "" : " ") + std::string(item.CStr()) + "=" + std::to_string(count);
        return stores;
    }
    // Names the lit slots, with "!" after a blocked one. Sorting makes the result independent of
    // the order of the grid's children, and children that aren't slots, such as item windows, are
    // passed over.
    static std::string Highlights(const InventoryContainer& grid)
    {
        std::vector<std::string> lit;
        for (TWindow* child : grid.GetChildren())
        {
            if (const InventorySlot* slot = CastToInventorySlot(child); slot && slot->highlighted)
                lit.push_back(std::string(slot->GetName().CStr()) + (slot->blocked ? "!" : ""));
        }
        std::sort(lit.begin(), lit.end());
        std::string text;
        for (const std::string& name : lit)
            text += (text.empty() ? "" : " ") + name;
        return text;
    }

    TModalWindow* m_page = nullptr;
    TMillisecondSource m_previousClock = nullptr;
    Game* m_previousGame = nullptr;
    std::shared_ptr<Weapon> rifle;
    std::shared_ptr<Ammo> clip;
    std::shared_ptr<Weapon> knife;
    std::unique_ptr<Item> rifleItem;
    std::unique_ptr<Item> clipItem;
    std::unique_ptr<Item> knifeItem;
};

// Counts the double clicks a source hears.
class CountingHandler : public DragSource::DoubleClickHandler
{
public:
    bool OnDoubleClick(DragSource*, Draggable*) override
    {
        ++count;
        return true;
    }
    int32_t count = 0;
};

TEST_F(DragAndDropTest, PressesWithinTheDoubleClickRateOfTheFirstAreDoubleClicks)
{
    CountingHandler handler;
    DragSource* source = Source(m_page, "source", TRect(0, 0, 10, 10), nullptr);
    source->doubleClickHandler = &handler;
    struct Case
    {
        int32_t gap;
        int32_t doubleClicks;
    };
    for (const Case c : {Case{150, 1}, Case{250, 0}})
    {
        handler.count = 0;
        // A full second parts this case from the presses of the one before, so the next press
        // counts as a first one.
        g_now += 1000;
        // The qualified call goes straight to the base class, so just the click timing runs and
        // DragSource's own handling of a press is passed by.
        source->DoubleClickSource::OnMouseDown(TPoint(1, 1));
        g_now += c.gap;
        source->DoubleClickSource::OnMouseDown(TPoint(1, 1));
        EXPECT_EQ(handler.count, c.doubleClicks) << c.gap;
    }
    // The clock keeps running after a double click: a third press within the rate of the first is one too.
    handler.count = 0;
    g_now += 1000;
    source->DoubleClickSource::OnMouseDown(TPoint(1, 1));
    g_now += 80;
    source->DoubleClickSource::OnMouseDown(TPoint(1, 1));
    g_now += 80;
    source->DoubleClickSource::OnMouseDown(TPoint(1, 1));
    // The presses come at 0, 80 and 160 ms. If the second press had ended the sequence, the third
    // would count as a new first and the result would be 1.
    EXPECT_EQ(handler.count, 2);
}

TEST_F(DragAndDropTest, AStoresDragDragsACopyAndReleasedOverNothingChangesNoStock)
{
    Base base("Outpost");
    base.AddItems(rifleItem.get(), 3);
    DragSource* stores = Source(m_page, "stores", TRect(0, 0, 20, 10), rifle);
    stores->SetStoresSource(&base, str("ammo.rifle"));
    Send(kEventLeftDown, 5, 5);
    GameShell& shell = GetGameShell();
    ASSERT_NE(shell.dragged, nullptr);
    EXPECT_NE(shell.dragged, rifle.get()) << "a copy is dragged";
    EXPECT_EQ(shell.dragIconWidth, 2);
    EXPECT_EQ(shell.dragIconHeight, 1);
    // A weak pointer watches the copy without keeping it alive, so it can show whether the drag
    // freed it.
    std::weak_ptr<Draggable> copy = shell.draggedCopy;
    Send(kEventLeftUp, 300, 300);
    EXPECT_TRUE(copy.expired()) << "the copy nobody took is freed";
    // The stock isn't touched by the press: it falls when a drop takes the item, so an abandoned
    // drag has nothing to give back.
    EXPECT_EQ(Stores(base), "weapon.rifle=3");
    EXPECT_EQ(m_page->FindChild("stores", 1), stores) << "the stores source stays";

    // A press on a source without an object is not taken and starts nothing.
    DragSource* empty = Source(m_page, "empty", TRect(50, 0, 60, 10), nullptr);
    EXPECT_FALSE(empty->OnMouseDown(TPoint(1, 1)));
    EXPECT_EQ(shell.dragged, nullptr);
}

TEST_F(DragAndDropTest, TakingADroppedItemFromTheStoresReportsWhetherItsClipCameToo)
{
    struct Case
    {
        const char* item;
        int32_t clips;
        bool loaded;
        const char* after;
    };
    // The first rifle takes one rifle and the one clip, the second finds no clip and reports
    // false. The knife needs no ammunition, so it counts as loaded, and being unlimited it leaves
    // both rifles in stock.
    const Case cases[] = {
        {"weapon.rifle", 1, true, "ammo.rifle=0 weapon.rifle=1"},
        {"weapon.rifle", 0, false, "weapon.rifle=1"},
        {"weapon.knife", 0, true, "weapon.rifle=2"},
    };
    for (const Case& c : cases)
    {
        Base base("Outpost");
        base.AddItems(rifleItem.get(), 2);
        base.AddItems(clipItem.get(), c.clips);
        std::shared_ptr<Weapon> shown = std::string(c.item) == "weapon.knife" ? knife : rifle;
        DragSource* source = Source(m_page, "stores", TRect(0, 0, 20, 10), shown);
        source->SetStoresSource(&base, str("ammo.rifle"));
        source->OnMouseDown(TPoint(1, 1));
        EXPECT_EQ(TakeDraggedFromStores(), c.loaded) << c.item;
        EXPECT_EQ(Stores(base), c.after) << c.item << " " << c.clips;
        // The drag is dropped before its source is deleted, so the shared state doesn't keep
        // pointing at a freed window. Removing a child from its parent doesn't delete it, so the
        // test does.
        CancelDrag();
        m_page->RemoveChild(source);
        delete source;
    }
    EXPECT_FALSE(TakeDraggedFromStores()) << "no drag source";
}

TEST_F(DragAndDropTest, ASoldiersItemReleasedOverNothingGoesBackWithItsClip)
{
    auto* bar = Add(m_page, new ManagementBar);
    bar->SetName("managementBar");
    auto* host = Add(bar, new TWindow);
    host->SetName("screenHost");
    auto* view = Add(host, new RecordingEquipView);
    view->SetName("sequipview");
    Base base("Outpost");
    bar->base = &base;
    // The clip is only partly full, with 12 of 20 rounds, but it goes back to the stores as one
    // whole clip.
    rifle->clipRounds = 12;
    EXPECT_TRUE(Source(view, "item1_1:weapon.rifle", TRect(0, 0, 20, 10), rifle)->OnMouseDown(TPoint(5, 5)));
    EXPECT_EQ(view->calls, std::vector<std::string>{"save"}) << "the kit is saved when the drag starts";
    // Unlike a drag from the stores, this one moves the soldier's own object and not a copy.
    EXPECT_EQ(GetGameShell().dragged, rifle.get());
    Send(kEventLeftUp, 600, 400);
    EXPECT_EQ(Stores(base), "ammo.rifle=1 weapon.rifle=1");
}

TEST_F(DragAndDropTest, TheWeaponHandTheDragLeftAndEquipmentCasts)
{
    auto* primary = Add(m_page, new WeaponSlot);
    primary->SetName("primary");
    auto* secondary = Add(m_page, new WeaponSlot);
    secondary->SetName("secondary");
    struct Case
    {
        TWindow* origin;
        bool fromHand;
        bool primary;
    };
    for (const Case c : {Case{primary, true, true}, Case{secondary, true, false}, Case{m_page, false, false}})
    {
        DragSource* source = Source(c.origin, "held", TRect(0, 0, 20, 10), rifle);
        source->OnMouseDown(TPoint(1, 1));
        // Starts as the opposite of the expected answer, so a call that leaves the reference unset
        // can't pass.
        bool isPrimary = !c.primary;
        EXPECT_EQ(IsDragFromWeaponSlot(isPrimary), c.fromHand) << c.origin->GetName().CStr();
        if (c.fromHand)
        {
            EXPECT_EQ(isPrimary, c.primary);
        }
        // A hand's item leaves its hand when the drop is taken but is not destroyed with it.
        EndDrag();
        EXPECT_EQ(source->GetParent(), nullptr);
        const bool queued = !GetGameShell().deferredDeletes.empty();
        EXPECT_EQ(queued, !c.fromHand);
        // The queue is emptied before the delete below, otherwise TearDown would find the same
        // window there and delete it again.
        GetGameShell().deferredDeletes.clear();
        delete source;
    }
    Soldier soldier;
    // Objects of another kind give null, so callers can use the casts as a test for equipment.
    EXPECT_EQ(CastToEquipableB(&soldier), nullptr);
    EXPECT_EQ(CastToEquipableB(rifle.get()), rifle.get());
    EXPECT_EQ(CastToEquipable(rifleItem.get()), nullptr) << "a plain stock item is no equipment";
    EXPECT_EQ(CastToEquipable(rifle.get()), rifle.get());
}

TEST_F(DragAndDropTest, TheHoverHighlightsTheFootprintCentredOnTheCellAndTheDropFollowsIt)
{
    RecordingEquipView* view = nullptr;
    InventoryContainer* grid = Grid(view);
    grid->place = SoldierEquipView::kBackpack;
    auto square = MakeWeapon("weapon.square", 2, 2, "");
    DragSource* held = Source(m_page, "held", TRect(500, 0, 520, 20), square);
    held->OnMouseDown(TPoint(1, 1));
    // Cleared after the press, so the list compared later holds only what the hover and the drop
    // do.
    view->calls.clear();

    // Centred on slot1_1 the 2 x 2 item starts at (-1, -1): nothing lights and the drop is refused.
    grid->OnMouseMove(TPoint(5, 5));
    EXPECT_EQ(Highlights(*grid), "");
    EXPECT_FALSE(grid->OnMouseUp(TPoint(5, 5)));
    EXPECT_NE(GetGameShell().dragged, nullptr) << "a refused drop leaves the drag alone";

    // Centred on slot2_2 it covers the first four cells; blocked where the screen says so.
    grid->OnMouseMove(TPoint(15, 15));
    EXPECT_EQ(Highlights(*grid), "slot1_1 slot1_2 slot2_1 slot2_2");
    // The pointer at (25, 25) is over cell (2, 2), so the 2 x 2 item starts one cell back in each
    // direction, at (1, 1). That start is now taken, and the whole footprint is marked, not just
    // the one cell.
    view->blockedCell = TPoint(1, 1);
    grid->OnMouseMove(TPoint(25, 25));
    EXPECT_EQ(Highlights(*grid), "slot2_2! slot2_3! slot3_2! slot3_3!");
    grid->OnMouseLeave();
    EXPECT_EQ(Highlights(*grid), "");

    EXPECT_TRUE(grid->OnMouseUp(TPoint(15, 15)));
    // The item is placed at the start of its footprint, (0, 0), and not at the cell (1, 1) under
    // the pointer.
    EXPECT_EQ(view->calls, (std::vector<std::string>{"backpack weapon.square 0,0", "ap 0"}));
    EXPECT_EQ(GetGameShell().dragged, nullptr);
    CancelDrag();

    // A 2 x 1 item over row 3, column 1 starts at (-1, 2): the cells that exist light up as blocked.
    Source(m_page, "wide", TRect(500, 40, 520, 50), rifle)->OnMouseDown(TPoint(1, 1));
    grid->OnMouseMove(TPoint(5, 25));
    EXPECT_EQ(Highlights(*grid), "slot3_1!");
}

TEST_F(DragAndDropTest, ADropThatTheSoldierCannotPayIsRolledBackAndAGroundItemGoesBack)
{
    RecordingEquipView* view = nullptr;
    InventoryContainer* grid = Grid(view);
    grid->place = SoldierEquipView::kBelt;
    DragSource* held = Source(m_page, "held", TRect(500, 0, 510, 10), knife);
    // Set before the press, so the drag knows that the item came from the ground and which cell to
    // return it to.
    held->fromGround = true;
    held->originCell = TPoint(4, 2);
    held->OnMouseDown(TPoint(1, 1));
    view->calls.clear();
    view->apEnough = false;
    EXPECT_FALSE(grid->OnMouseUp(TPoint(5, 5)));
    // The item is placed before the AP are asked for, so a refusal has to undo the placement: the
    // kit is restored, then the knife goes back to its ground cell (4, 2). Nothing is spent.
    EXPECT_EQ(view->calls, (std::vector<std::string>{"belt weapon.knife 0,0", "ap 0", "restore",
                                                     "ground weapon.knife 4,2"}));
}

TEST_F(DragAndDropTest, AmmunitionDroppedOnAWeaponReloadsItAndOtherDropsOnItemsNeedAHand)
{
    RecordingEquipView* view = nullptr;
    InventoryContainer* grid = Grid(view);
    grid->place = SoldierEquipView::kBackpack;
    Source(grid, "item2_3:weapon.rifle", TRect(20, 10, 30, 20), rifle);
    auto foreign = std::make_shared<Ammo>();
    foreign->name = "ammo.laser";
    foreign->kind = Equipable::kAmmo;

    // Locked, and ammunition of another type: refused.
    Source(m_page, "foreign", TRect(500, 0, 510, 10), foreign)->OnMouseDown(TPoint(1, 1));
    EXPECT_FALSE(grid->OnMouseUp(TPoint(25, 15))) << "drops on items are locked";
    grid->itemDropsLocked = false;
    // Unlocking isn't enough: the clip is of the wrong type for the rifle, and the drag didn't
    // come from a hand that could take the rifle in exchange.
    EXPECT_FALSE(grid->OnMouseUp(TPoint(25, 15)));
    CancelDrag();

    Source(m_page, "clip", TRect(500, 20, 510, 30), clip)->OnMouseDown(TPoint(1, 1));
    view->calls.clear();
    EXPECT_TRUE(grid->OnMouseUp(TPoint(25, 15)));
    // The cost is checked before it is spent, and the screen is rebuilt last to show the loaded
    // weapon. The clip is used up by the reload, so no call places it in the backpack.
    EXPECT_EQ(view->calls, (std::vector<std::string>{"ap 4", "spend 4", "build"}));
    EXPECT_EQ(rifle->clipRounds, 20);
    EXPECT_EQ(rifle->clipAmmo, str("ammo.rifle"));

    // Another item from the primary hand swaps with the one it lands on; the dragged one finds room.
    auto* hand = Add(view, new WeaponSlot);
    hand->SetName("primary");
    DragSource* held = Source(hand, "held", TRect(0, 0, 10, 10), knife);
    held->OnMouseDown(TPoint(1, 1));
    view->calls.clear();
    EXPECT_TRUE(grid->OnMouseUp(TPoint(25, 15)));
    // Ending the drag takes the held window out of the hand, which empties the hand before it takes the rifle.
    EXPECT_EQ(view->calls, (std::vector<std::string>{"backpack - 2,1", "primary - 0,0", "primary weapon.rifle 0,0",
                                                     "backpack weapon.knife 0,0", "ap 0"}));
    // The hand lets go of the window; the screen's rebuild deletes it.
    EXPECT_EQ(held->GetParent(), nullptr);
    // A window dragged from a hand isn't queued for deletion, so TearDown wouldn't free it.
    delete held;
}

TEST_F(DragAndDropTest, ItemWindowNamesGiveTheirCellAndClearingLeavesTheSoldierAlone)
{
    int32_t row = 0;
    int32_t column = 0;
    EXPECT_TRUE(ParseInventoryName(str("item2_3:weapon.rifle"), "item", true, row, column));
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 3);
    // Both numbers are required. With the flag true, text may follow the column after a colon, as
    // in the first name; with false, nothing may follow it, so "slot1_1x" fails as well.
    EXPECT_FALSE(ParseInventoryName(str("item2_:x"), "item", true, row, column));
    EXPECT_FALSE(ParseInventoryName(str("slot1_1x"), "slot", false, row, column));

    RecordingEquipView* view = nullptr;
    InventoryContainer* grid = Grid(view);
    grid->place = SoldierEquipView::kBelt;
    DragSource* item = Source(grid, "item2_3:weapon.rifle", TRect(20, 10, 30, 20), rifle);
    // Taking an item's window out of the grid also empties its cell on the soldier, which the view
    // hears as a placement of nothing.
    grid->RemoveChild(item);
    delete item;
    EXPECT_EQ(view->calls, std::vector<std::string>{"belt - 2,1"}) << "row 2, column 3 is the cell (2, 1)";
    view->calls.clear();
    Source(grid, "item1_1:weapon.rifle", TRect(0, 0, 10, 10), rifle);
    Source(grid, "item3_1:weapon.knife", TRect(0, 20, 10, 30), knife);
    grid->Clear();
    // Clear removes the same kind of windows as above but without telling the view. Otherwise
    // redrawing the grid would strip the soldier of the kit.
    EXPECT_TRUE(view->calls.empty());
    EXPECT_EQ(grid->FindChild("item1_1:weapon.rifle", 1), nullptr);
    EXPECT_EQ(grid->FindChild("item3_1:weapon.knife", 1), nullptr);
}

TEST_F(DragAndDropTest, AWeaponLoadedWithTheReplaceableRocketUnloadsOnlyWhenTheReplacementIsAmmunition)
{
    RecordingEquipView* view = nullptr;
    InventoryContainer* grid = Grid(view);
    battle.state = GroundCombatInterface::kStateRunning;
    auto launcher = MakeWeapon("weapon.launcher", 1, 1, "ammo.rocket");
    Source(grid, "item1_1:weapon.launcher", TRect(0, 0, 10, 10), launcher);
    // The first name isn't among the game's ammunition, so the right click must leave the rocket
    // loaded. The second is the fixture's clip, which can take its place.
    for (const char* substitute : {"ammo.unknown", "ammo.rifle"})
    {
        GetGameShell().game.rocketSubstitute = substitute;
        // The launcher is loaded afresh in each pass and the calls are cleared, so the check after
        // the loop sees only the calls of the second pass.
        launcher->clipAmmo = "ammo.rocket";
        launcher->clipRounds = 10;
        view->calls.clear();
        grid->OnMouseEvent(TPoint(5, 5), kButtonRightDown);
        const bool unloaded = launcher->clipRounds == 0;
        EXPECT_EQ(unloaded, std::string(substitute) == "ammo.rifle") << substitute;
    }
    // A carried weapon is no ground item: only the kit changes.
    EXPECT_EQ(view->calls, (std::vector<std::string>{"backpack ammo.rifle 0,0", "build"}));
}

} // namespace
} // namespace DragAndDropTestFile
} // namespace Skarvelans
