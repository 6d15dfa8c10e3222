/*
 * Drives the stores tab through its page script and checks the marks, costs, stock and funds that
 * result. The fixture swaps the campaign's item table for its own and opens the view on North;
 * tests then mark units for sale or transfer, by button or by direct call, and run the script's
 * MakeSale to carry the marks out. Marks live in the view, stock and funds in the campaign, so
 * tests compare both sides. Label texts follow each step at once, but rows and button states are
 * renewed only when the lists are rebuilt. Tests that loop over cases close the view before the
 * next one.
 */
#include "game/basescreens/StoreView.h"

#include "engine/ui/TButton.h"
#include "engine/ui/TText.h"
#include "game/basescreens/StorageMenuItemLeft.h"
#include "game/basescreens/StorageMenuItemRight.h"
#include "game/campaign/GameConfig.h"
#include "game/model/BaseRecords.h"
#include "game/model/Corporation.h"
#include "game/model/Item.h"
#include "game/shell/ShellFlags.h"
#include "game/widgets/FormatMoney.h"
#include "game/widgets/RCButton.h"
#include "tests/game/basescreens/ManagementScreenFixture.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace StoreViewTestFile
{
namespace
{

using namespace KW50;

// Reads in binary mode so that the script's bytes reach the test's file system unchanged. A file
// that cannot be opened gives an empty string, not an error here.
std::string StoreScriptBytes()
{
    std::ifstream file(RepositoryPath("assets/scripts/storeview.lua"), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The stores tab on its bundled page script over a campaign of four bases: North (the one shown), West
// without stores, South and East. The game's item table is the test's own.
class StoreViewTest : public ManagementScreenTest
{
protected:
    // Puts the page script and strings in place, saves the campaign settings that the tests
    // change, and adds the bases in a fixed order. That order matters: the destination list and
    // the default destination both follow it.
    void SetUp() override
    {
        ManagementScreenTest::SetUp();
        AddFile("scripts/storeview.lua", StoreScriptBytes());
        AddFile("test/store-strings.xml",
                "<Workbook>\n" + StringRow("Man.Base", "Base") + StringRow("NoGeneralStore", " (no stores)") +
                    StringRow("StoreView.SellBtn", "Sell") + StringRow("StoreView.TransitTime", "%1% hours") +
                    StringRow("item.rifle", "Rifle") + StringRow("item.rifleDesc", "A rifle.") +
                    StringRow("NotEnoughMoney", "Short of money") + "</Workbook>\n");
        // The labels and row texts are looked up by key, so the table has to be loaded before a
        // view is opened.
        ASSERT_TRUE(TPlatform::Get()->GetStringTable()->Load("test/store-strings.xml"));
        Game& game = GetGameShell().game;
        m_savedItems = game.items;
        m_savedDisabled = game.corporation.disabledItems;
        m_savedXferCost = game.GetConfig().xferCost;
        m_savedDebugItems = game.GetConfig().debugItems;
        // Only items added by a test can then appear in the lists, which lets the tests compare
        // whole row lists.
        game.items.clear();
        // A tenth of the value per unit keeps the expected costs easy to work out: 3 units of
        // value 300 cost 90.
        game.GetConfig().xferCost = 0.1f;
        game.GetConfig().debugItems = false;
        game.corporation.funds = 1000000;
        m_north = AddBase("North");
        m_west = AddBase("West");
        m_south = AddBase("South");
        m_east = AddBase("East");
        // West is skipped on purpose, and so serves as the base without stores.
        for (Base* base : {m_north, m_south, m_east})
            base->storageSpace = 1000;
    }
    void TearDown() override
    {
        // A fatal assertion may leave a test before it releases the key, so the global is reset
        // here as well.
        g_controlHeld = false;
        // The fixture's own teardown runs before the item table is put back. The test's items are
        // still alive at this point, as m_items is destroyed only after TearDown.
        ManagementScreenTest::TearDown();
        Game& game = GetGameShell().game;
        game.items = m_savedItems;
        game.corporation.disabledItems = m_savedDisabled;
        game.GetConfig().xferCost = m_savedXferCost;
        game.GetConfig().debugItems = m_savedDebugItems;
    }

    // The fixture owns the item and the game gets a plain pointer to it. Clearing game.items
    // therefore only unlists items; earlier ones stay alive until the fixture is destroyed.
    Item* AddItem(const char* name, int32_t sellValue, int32_t type = Item::kNormal, int32_t storageSpace = 1)
    {
        m_items.push_back(std::make_unique<Item>(str(name), sellValue, 0, type, str(), str(), storageSpace));
        GetGameShell().game.items.push_back(m_items.back().get());
        return m_items.back().get();
    }

    // Opens the management bar on North's stores tab and searches it at every depth for the view.
    // A failed search is recorded but does not stop the test, so callers must check for null
    // before they use the result.
    StoreView* OpenView()
    {
        ManagementBar* bar = Open("store", m_north->name);
        StoreView* view =
            bar ? CastToStoreView(bar->FindChild(StoreView::kWindowName, TWindow::kUnlimitedDepth)) : nullptr;
        EXPECT_NE(view, nullptr);
        return view;
    }
    // Pops the whole management bar, not just the tab, then pumps. View and row pointers obtained
    // earlier must not be used after this.
    void CloseView()
    {
        m_manager->DoPopModal(ManagementBar::kDialogName);
        Pump();
    }
    static ListControl* List(const StoreView& view, const char* name)
    {
        return CastToListControl(view.FindChild(name, TWindow::kUnlimitedDepth));
    }
    // Rows are named after their items, so this gives the item keys in list order and not the
    // displayed names.
    static std::vector<std::string> RowNames(const StoreView& view, const char* list)
    {
        std::vector<std::string> names;
        for (const TWindow* row : List(view, list)->GetRows())
            names.push_back(row->GetName().CStr());
        return names;
    }
    // Looks only at the list's direct children. Fetch the row again after the lists are rebuilt,
    // since an older pointer belongs to the previous rows.
    static TWindow* Row(const StoreView& view, const char* list, const Item* item)
    {
        TWindow* row = List(view, list)->FindChild(item->name, 1);
        EXPECT_NE(row, nullptr) << item->name.CStr();
        return row;
    }
    static std::string Text(const TWindow& root, const char* name)
    {
        const TWindow* window = root.FindChild(name, TWindow::kUnlimitedDepth);
        return window && window->IsKindOf(TText::GetCreateFn()) ? static_cast<const TText*>(window)->GetText().CStr()
                                                               : "<none>";
    }
    // The texts of the row's cells from left to right (buttons left out).
    static std::vector<std::string> Cells(const TWindow& row)
    {
        std::vector<const TWindow*> cells;
        for (const TWindow* child : row.GetChildren())
            if (child->IsKindOf(TText::GetCreateFn()))
                cells.push_back(child);
        // Children need not be stored in the order they appear on screen, so the cells are ordered
        // by their left edge. The stable sort keeps child order for cells with equal edges.
        std::stable_sort(cells.begin(), cells.end(), [](const TWindow* a, const TWindow* b)
                         { return a->GetRect().left < b->GetRect().left; });
        std::vector<std::string> texts;
        for (const TWindow* cell : cells)
            texts.push_back(TextOf(*cell));
        return texts;
    }
    static std::string TextOf(const TWindow& window)
    {
        return window.IsKindOf(TText::GetCreateFn()) ? static_cast<const TText&>(window).GetText().CStr() : "<none>";
    }
    // Tests the window's own flag only. A window inside a hidden parent still counts as visible
    // here.
    static bool Visible(const StoreView& view, const char* name)
    {
        const TWindow* window = view.FindChild(name, TWindow::kUnlimitedDepth);
        return window && (window->GetFlags() & TWindow::kFlagVisible) != 0;
    }
    // Reads the shown flag, a different one from the flag that Visible tests, so a button can be
    // found in the row and still count as disabled.
    static bool Enabled(const TWindow& row, const char* button)
    {
        const TWindow* window = row.FindChild(button, 1);
        EXPECT_NE(window, nullptr) << button;
        return window && (window->GetFlags() & TWindow::kFlagShown) != 0;
    }
    // Clicks a button that is a direct child of the row. The assertion leaves only this helper, so
    // the test goes on after a missing button.
    static void Press(const TWindow& row, const char* button, bool right = false)
    {
        TWindow* window = row.FindChild(button, 1);
        ASSERT_NE(window, nullptr) << button;
        // The button's handler learns which mouse button was used from this flag, so it is set
        // before the click. It is written for left presses too, which clears what an earlier right
        // press left behind.
        if (auto* repeat = dynamic_cast<RCButton*>(window))
            repeat->rightPressed = right;
        static_cast<TButton*>(window)->Click();
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& entry : GetGameShell().messageBoxQueue)
            texts.push_back(entry.text.CStr());
        return texts;
    }

    Base* m_north = nullptr;
    Base* m_west = nullptr;
    Base* m_south = nullptr;
    Base* m_east = nullptr;
    // Owns the items that game.items, the bases' stock calls and the view refer to by pointer.
    std::vector<std::unique_ptr<Item>> m_items;
    std::vector<Item*> m_savedItems;
    std::vector<str> m_savedDisabled;
    float m_savedXferCost = 0.0f;
    bool m_savedDebugItems = false;
};

// North is the source and is left out of the choices. West comes first among the rest but has no
// stores, so the choice falls on South.
TEST_F(StoreViewTest, TheDestinationIsTheFirstOtherBaseWithStoresAndABaseWithoutIsOfferedDisabled)
{
    AddItem("item.rifle", 300);
    m_north->AddItems(GetGameShell().game.items[0], 2);
    StoreView* view = OpenView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDestinationBaseName(), "South") << "West has no stores";
    EXPECT_EQ(Text(*view, "srcbase"), "North Base");
    auto* combo = CastToListControl(view->FindChild("dstbase", TWindow::kUnlimitedDepth)
                                        ->FindChild(ComboBox::kListName, TWindow::kUnlimitedDepth));
    ASSERT_NE(combo, nullptr);
    std::vector<std::string> entries;
    // Each entry is written as name=text, with " off" added when the row lacks the shown flag, so
    // one comparison covers order, text and state.
    for (const TWindow* row : combo->GetRows())
        entries.push_back(std::string(row->GetName().CStr()) + "=" + TextOf(*row) +
                          ((row->GetFlags() & TWindow::kFlagShown) ? "" : " off"));
    EXPECT_EQ(entries, (std::vector<std::string>{"West=West Base (no stores) off", "South=South Base",
                                                 "East=East Base"}));
    EXPECT_TRUE(Visible(*view, "saleview"));
    EXPECT_FALSE(Visible(*view, "transferview"));
}

// A line's cost is floor(value x amount x factor) in single precision; the total counts 1000 a unit for a
// line that costs 0, the row's own cost cell does not.
TEST_F(StoreViewTest, TheTransferCostHasAThousandPerUnitMinimumForTheTotalOnly)
{
    struct Case
    {
        int32_t value;
        int32_t amount;
        int32_t line;
        int32_t total;
    };
    // With the factor 0.1, value 300 times 3 gives 90 for both line and total. Value 5 times 1
    // gives 0.5, which is floored to 0, so the total takes 1000 for the one unit. Value 0 times 4
    // also gives 0, and the total is 4 x 1000 = 4000.
    const Case cases[] = {{0, 4, 0, 4000}, {300, 3, 90, 90}, {5, 1, 0, 1000}, {7, 10, 7, 7}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        // Each case starts with a fresh item and stock, as items from earlier cases would add rows
        // of their own.
        GetGameShell().game.items.clear();
        Item* item = AddItem("item.rifle", c.value);
        m_north->stores.clear();
        m_north->AddItems(item, 20);
        StoreView* view = OpenView();
        ASSERT_NE(view, nullptr);
        for (int32_t i = 0; i < c.amount; ++i)
            view->ChangeTransfer(item, 1);
        // The total and its label are checked before the refresh, which shows that marking alone
        // updates them.
        EXPECT_EQ(view->GetTransferCost(), c.total);
        EXPECT_EQ(Text(*view, "tcotlabel"), FormatMoney(c.total).CStr());
        EXPECT_TRUE(Visible(*view, "transitpanel"));
        EXPECT_EQ(Text(*view, "eatlabel"), "24 hours");
        // The cells are read after an explicit rebuild for the current pair of bases.
        view->RefreshLists(m_north, m_south);
        // The cells are name, stock left at North, units marked, units South would then hold, and
        // line cost. For 3 units of value 300 that is 17, 3, 3 and $90; South starts with none, so
        // the third and fourth cells agree.
        EXPECT_EQ(Cells(*Row(*view, "destitems", item)),
                  (std::vector<std::string>{"Rifle", std::to_string(20 - c.amount), std::to_string(c.amount),
                                            std::to_string(c.amount), FormatMoney(c.line).CStr()}));
        CloseView();
    }
}

// Both marks together never exceed the stock, a step down from nothing stays nothing, and the refused
// steps change no text.
TEST_F(StoreViewTest, MarksForSaleAndTransferShareTheStock)
{
    // Traced on a stock of 5: all 5 are marked for sale, so a transfer gets 0. Two steps back
    // leave 3 for sale, and a transfer step of ten is then cut to the remaining 2. One more sale
    // step finds nothing free and changes nothing.
    Item* rifle = AddItem("item.rifle", 300);
    m_north->AddItems(rifle, 5);
    StoreView* view = OpenView();
    ASSERT_NE(view, nullptr);
    TWindow* left = Row(*view, "sourceitems", rifle);
    TWindow* right = Row(*view, "destitems", rifle);
    Press(*left, "remSell");
    EXPECT_EQ(view->GetSaleAmount(rifle), 0);
    // The key state is a global that the button handler reads during the click, so it is held only
    // around this press.
    g_controlHeld = true;
    Press(*left, "addSell");
    g_controlHeld = false;
    EXPECT_EQ(view->GetSaleAmount(rifle), 5);
    Press(*right, "addXfer", true);
    EXPECT_EQ(view->GetTransferAmount(rifle), 0);
    // The text is read from the row fetched at the start, so it is the existing row that has to be
    // kept up to date, without a rebuild.
    EXPECT_EQ(Text(*right, "itemXFer"), "0");
    EXPECT_FALSE(Visible(*view, "transitpanel")) << "nothing to send";

    Press(*left, "remSell");
    Press(*left, "remSell");
    Press(*right, "addXfer", true);
    EXPECT_EQ(view->GetTransferAmount(rifle), 2);
    EXPECT_EQ(Text(*right, "itemXFer"), "2");
    left = Row(*view, "sourceitems", rifle);
    Press(*left, "addSell");
    EXPECT_EQ(view->GetSaleAmount(rifle), 3);
    // The third cell is the stock less both kinds of marks, 5 - 3 - 2 = 0. The last one is the
    // sale value, 3 x $300.
    EXPECT_EQ((Cells(*left)), (std::vector<std::string>{"Rifle", "$300", "0", "3", "$900"}));
    EXPECT_EQ(Text(*view, "tvslabel"), "$900");
}

// A step is cut to what the stock still allows, so each case gives the number that really ends up
// marked for sale. The transfer press that follows works on what is left over.
TEST_F(StoreViewTest, AStepPressTakesTenOnARightPressAllWithCtrlAndOneOtherwise)
{
    struct Case
    {
        int32_t stock;
        bool right;
        bool control;
        int32_t marked;
    };
    // A right press on 7 marks 7, as there are no ten to take. Ctrl on 1500 marks 1000, so even
    // that step has an upper limit.
    const Case cases[] = {{7, true, false, 7}, {25, true, false, 10}, {25, false, true, 25},
                          {1500, false, true, 1000}, {25, false, false, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stock);
        GetGameShell().game.items.clear();
        Item* rifle = AddItem("item.rifle", 300);
        m_north->stores.clear();
        m_north->AddItems(rifle, c.stock);
        StoreView* view = OpenView();
        ASSERT_NE(view, nullptr);
        g_controlHeld = c.control;
        Press(*Row(*view, "sourceitems", rifle), "addSell", c.right);
        Press(*Row(*view, "destitems", rifle), "addXfer", c.right);
        g_controlHeld = false;
        EXPECT_EQ(view->GetSaleAmount(rifle), c.marked);
        // The second press asks for the same step but finds less stock. With 1500 and Ctrl, 1000
        // are for sale and the transfer gets the other 500; with 7 and a right press it gets 0.
        EXPECT_EQ(view->GetTransferAmount(rifle), std::min(c.marked, c.stock - c.marked));
        CloseView();
    }
}

// Whether the transfer buttons are enabled depends on the room left at the destination, and it is
// worked out only while rows are being built.
TEST_F(StoreViewTest, TransferButtonsKeepTheirStateUntilTheListIsRebuilt)
{
    // Each crate takes 5 units of space. South has 30, of which the filler takes 20, so exactly
    // two crates fit.
    Item* crate = AddItem("item.crate", 100, Item::kNormal, 5);
    Item* filler = AddItem("item.filler", 1, Item::kNormal, 1);
    m_north->AddItems(crate, 4);
    m_south->storageSpace = 30;
    m_south->AddItems(filler, 20);
    StoreView* view = OpenView();
    ASSERT_NE(view, nullptr);
    TWindow* row = Row(*view, "destitems", crate);
    EXPECT_TRUE(Enabled(*row, "addXfer"));
    Press(*row, "addXfer");
    Press(*row, "addXfer");
    EXPECT_EQ(view->GetTransferAmount(crate), 2) << "10 free, two crates take 10";
    EXPECT_TRUE(Enabled(*row, "addXfer")) << "not before the rebuild";
    EXPECT_TRUE(Enabled(*row, "remXfer"));
    view->RefreshLists(m_north, m_south);
    // The rebuild replaces the rows, so the old pointer must not be used for the checks below.
    row = Row(*view, "destitems", crate);
    EXPECT_FALSE(Enabled(*row, "addXfer"));
    EXPECT_FALSE(Enabled(*row, "remXfer")) << "the same rule for both";
    // Selling needs no room at the destination, so the sale button stays enabled while two of the
    // four crates are unmarked.
    EXPECT_TRUE(Enabled(*Row(*view, "sourceitems", crate), "addSell"));
}

// Marks belong to the item, not to the destination, so they outlast a change of base. What changes
// is the column counted for the new base.
TEST_F(StoreViewTest, ChangingTheDestinationKeepsTheMarksAndRebuildsTheTransferList)
{
    Item* rifle = AddItem("item.rifle", 300);
    m_north->AddItems(rifle, 5);
    m_east->AddItems(rifle, 7);
    StoreView* view = OpenView();
    ASSERT_NE(view, nullptr);
    view->ChangeTransfer(rifle, 1);
    view->ChangeTransfer(rifle, 1);
    auto* combo = dynamic_cast<ComboBox*>(view->FindChild("dstbase", TWindow::kUnlimitedDepth));
    ASSERT_NE(combo, nullptr);
    // Calls the handler directly with the base's name, which is also the name of its row in the
    // combo box.
    view->OnSelectionChanged("East", combo);
    EXPECT_EQ(view->GetDestinationBaseName(), "East");
    EXPECT_EQ(view->GetTransferAmount(rifle), 2);
    // North keeps 5 - 2 = 3, and 2 are marked. East would hold 7 + 2 = 9, and the cost is 300 x 2
    // x 0.1 = $60.
    EXPECT_EQ(Cells(*Row(*view, "destitems", rifle)),
              (std::vector<std::string>{"Rifle", "3", "2", "9", "$60"}));
}

// The sale is made first, so its proceeds count for the transfer of the same command; a transfer the funds
// cannot pay stays marked.
TEST_F(StoreViewTest, MakeSaleSellsFirstAndSendsWhatTheFundsPayFor)
{
    struct Case
    {
        int32_t funds;
        int32_t fundsAfter;
        bool sent;
    };
    // One rifle sells for 60 and three cannons cost 500 x 3 x 0.1 = 150 to send. Funds of 100
    // become 160, and paying leaves 10; without the sale they would not have sufficed. Funds of 80
    // become 140, which is too little, so only the sale goes through.
    const Case cases[] = {{100, 10, true}, {80, 140, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.funds);
        Game& game = GetGameShell().game;
        game.items.clear();
        // Messages are compared as a whole list, so those left from before this case have to go.
        GetGameShell().messageBoxQueue.clear();
        Item* cannon = AddItem("item.cannon", 500);
        Item* rifle = AddItem("item.rifle", 60);
        m_north->stores.clear();
        m_south->stores.clear();
        m_south->relocations.clear();
        m_north->AddItems(cannon, 4);
        m_north->AddItems(rifle, 2);
        game.corporation.funds = c.funds;
        StoreView* view = OpenView();
        ASSERT_NE(view, nullptr);
        for (int32_t i = 0; i < 3; ++i)
            view->ChangeTransfer(cannon, 1);
        view->ChangeSale(rifle, 1);
        ASSERT_EQ(view->GetTransferCost(), 150);
        Lua("MakeSale()");
        EXPECT_EQ(game.corporation.funds, c.fundsAfter);
        EXPECT_EQ(m_north->GetItemCount(rifle), 1);
        EXPECT_EQ(view->GetSaleAmount(rifle), 0);
        // Sent units leave North's stock at once: 4 - 3 = 1. When the funds fall short, both the
        // stock and the marks stay as they were.
        EXPECT_EQ(m_north->GetItemCount(cannon), c.sent ? 1 : 4);
        EXPECT_EQ(view->GetTransferAmount(cannon), c.sent ? 0 : 3);
        EXPECT_EQ(Messages(), c.sent ? std::vector<std::string>{} : std::vector<std::string>{"Short of money"});
        const Relocation* record = c.sent ? m_north->GetRelocationTo("South") : nullptr;
        if (record)
        {
            // All three cannons travel as one entry of a single relocation, not as one entry per
            // marked unit.
            ASSERT_EQ(record->items.size(), 1u);
            EXPECT_EQ(record->items[0], (std::pair<Item*, int32_t>(cannon, 3)));
            EXPECT_FLOAT_EQ(record->minutesLeft, Relocation::kOpeningMinutes);
        }
        EXPECT_EQ(Cells(*Row(*view, "sourceitems", rifle)),
                  (std::vector<std::string>{"Rifle", "$60", "1", "0", "$0"}))
            << "the lists are rebuilt";
        CloseView();
    }
}

// The stock is there, but without storage space the base shows no rows, and a mark set past the
// buttons must not lead to a sale either.
TEST_F(StoreViewTest, ABaseWithoutStoresListsNothingAndSellsNothing)
{
    Item* rifle = AddItem("item.rifle", 60);
    m_north->AddItems(rifle, 2);
    m_north->storageSpace = 0;
    StoreView* view = OpenView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(RowNames(*view, "sourceitems").empty());
    // With no row there is no button to press, so the view is called directly.
    view->ChangeSale(rifle, 1);
    const int32_t funds = GetGameShell().game.corporation.funds;
    Lua("MakeSale()");
    EXPECT_EQ(GetGameShell().game.corporation.funds, funds);
    EXPECT_EQ(m_north->GetItemCount(rifle), 2);
}

// Unlimited, aircraft, vehicle and disabled items are never listed; capped ones and ones nobody holds only
// with "debugItems", which also gives the sale rows a "+" for the stock.
TEST_F(StoreViewTest, DebugItemsListsCappedAndUnheldItemsAndAddsStock)
{
    Item* held = AddItem("item.held", 10);
    AddItem("item.capped", 10, Item::kCapped);
    AddItem("item.unheld", 10);
    // Held only by the destination, yet listed in both halves: stock at either of the two bases is
    // enough.
    Item* atSouth = AddItem("item.atsouth", 10);
    Item* unlimited = AddItem("item.unlimited", 10, Item::kUnlimited);
    Item* craft = AddItem("item.craft", 10, Item::kAirplane);
    Item* disabled = AddItem("item.disabled", 10);
    m_north->AddItems(held, 1);
    m_south->AddItems(atSouth, 1);
    m_north->AddItems(disabled, 1);
    // These two go straight into the stock map under their names, so North does hold them and
    // their absence from the lists can only come from their type.
    m_north->stores[craft->name] = 1;
    m_north->stores[unlimited->name] = 1;
    GetGameShell().game.DisableItem("item.disabled");
    struct Case
    {
        bool debug;
        std::vector<std::string> rows;
    };
    // Rows follow the order of the item table, so the extra rows of the second case appear between
    // the others and not at the end.
    const Case cases[] = {
        {false, {"item.held", "item.atsouth"}},
        {true, {"item.held", "item.capped", "item.unheld", "item.atsouth"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.debug);
        GetGameShell().game.GetConfig().debugItems = c.debug;
        StoreView* view = OpenView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(RowNames(*view, "sourceitems"), c.rows);
        EXPECT_EQ(RowNames(*view, "destitems"), c.rows);
        TWindow* row = Row(*view, "sourceitems", held);
        EXPECT_EQ(row->FindChild("addQuantity", 1) != nullptr, c.debug);
        if (c.debug)
        {
            // A right press would be a step of ten elsewhere; here the stock goes from 1 to 2. It
            // changes the base's real stock at once, without MakeSale.
            Press(*row, "addQuantity", true);
            EXPECT_EQ(m_north->GetItemCount(held), 2) << "one unit, whatever the button";
            EXPECT_EQ(Text(*row, "itemQuantity"), "2");
        }
        CloseView();
    }
}

// Exactly one half is visible after each bubble click. The description comes from the string whose
// key is the item's name with "Desc" added.
TEST_F(StoreViewTest, TheBubbleSwitchesTheHalvesAndAChosenItemShowsItsDescription)
{
    Item* rifle = AddItem("item.rifle", 60);
    m_north->AddItems(rifle, 2);
    StoreView* view = OpenView();
    ASSERT_NE(view, nullptr);
    view->OnBubbleClicked("Transfer");
    EXPECT_FALSE(Visible(*view, "saleview"));
    EXPECT_TRUE(Visible(*view, "transferview"));
    view->OnBubbleClicked("Sell");
    EXPECT_TRUE(Visible(*view, "saleview"));
    EXPECT_FALSE(Visible(*view, "transferview"));

    List(*view, "sourceitems")->SelectItem("item.rifle");
    ListControl* description = List(*view, "itemdesctext");
    ASSERT_EQ(description->GetRows().size(), 1u);
    EXPECT_EQ(TextOf(*description->GetRows()[0]), "A rifle.");
}

// The script function can still be called after the page has closed. The mark set before closing
// must be lost with the view, so neither funds nor stock may move.
TEST_F(StoreViewTest, MakeSaleDoesNothingOnceTheViewIsGone)
{
    Item* rifle = AddItem("item.rifle", 60);
    m_north->AddItems(rifle, 2);
    StoreView* view = OpenView();
    ASSERT_NE(view, nullptr);
    view->ChangeSale(rifle, 1);
    CloseView();
    const int32_t funds = GetGameShell().game.corporation.funds;
    Lua("MakeSale()");
    EXPECT_EQ(GetGameShell().game.corporation.funds, funds);
    EXPECT_EQ(m_north->GetItemCount(rifle), 2);
}

} // namespace
} // namespace StoreViewTestFile
} // namespace Skarvelans
