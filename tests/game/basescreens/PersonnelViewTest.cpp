/*
 * Opens the personnel tab over a base with made-up soldiers, recruits, aircraft and fallen
 * soldiers, calls the view, its rows or its Lua globals, and checks both the lists and the model
 * behind them. A row's name is the index of its entry in the model, so the row names show the
 * order on screen, while FindRow reaches an entry wherever it was sorted. Data is added before
 * OpenView, so that the rows can be made from it. The tests work on the shell's one game, whose
 * hire pool, soldier cost and funds are saved before each test and put back after it.
 */
#include "game/basescreens/PersonnelView.h"

#include "engine/render/TTextGraphic.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TText.h"
#include "game/basescreens/DeadSoldierMenuItem.h"
#include "game/basescreens/EnterRoleName.h"
#include "game/basescreens/HireSoldierMenuItem.h"
#include "game/basescreens/SoldierMenuItem.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/HirePool.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/BaseRecords.h"
#include "game/model/Corporation.h"
#include "game/model/Soldier.h"
#include "game/widgets/ComboBox.h"
#include "game/widgets/DoubleClickLabel.h"
#include "game/widgets/ListControl.h"
#include "game/widgets/ScalingText.h"
#include "tests/game/basescreens/ManagementScreenFixture.h"
#include "tests/game/model/ModelTestSupport.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace Skarvelans
{
namespace PersonnelViewTestFile
{
namespace
{

using namespace KW50;

// The personnel tab on its bundled page script over a base of the test's soldiers and a hire pool of the
// test's recruits. The relocation dialog is a stand-in that records its opening.
class PersonnelViewTest : public ManagementScreenTest
{
protected:
    // The parent runs first: it prepares the shell and saves the funds, which this method then
    // overwrites.
    void SetUp() override
    {
        ManagementScreenTest::SetUp();
        AddFile("scripts/relocatedialog.lua", "gShown = gShown or {}\ngShown[#gShown + 1] = { name = 'relocate' }\n");
        // Short fixed texts let the tests compare whole strings. In the wounded text %1% is the
        // place of the number, so one day reads "1 days".
        AddFile("test/personnel-strings.xml",
                "<Workbook>\n" + StringRow("GC.MissionEnd.Wounded_XX_Days", "%1% days") +
                    StringRow("GC.MissionEnd.KilledInAction", "killed") +
                    StringRow("GC.MissionEnd.MissedInAction", "missing") + StringRow("unassigned", "none") +
                    StringRow("personnel.nosoldiers", "nobody to hire") +
                    StringRow("personnel.nosoldiersdismiss", "nobody to dismiss") +
                    StringRow("personnel.nosoldierstransfer", "nobody to move") +
                    "</Workbook>\n");
        ASSERT_TRUE(TPlatform::Get()->GetStringTable()->Load("test/personnel-strings.xml"));
        Game& game = GetGameShell().game;
        // The old ids are kept aside and the pool emptied, so that the hire list starts with
        // nothing but what AddRecruits puts in.
        m_savedPool = game.soldierIds;
        game.soldierIds.clear();
        m_savedCost = game.GetConfig().soldierCost;
        // At 1000 a head, two hires cost 2000 and funds of 2500 pay for two; the tests below count
        // on these numbers.
        game.GetConfig().soldierCost = 1000;
        game.corporation.funds = 1000000;
        m_base = AddBase("North");
        m_base->livingSpace = 50;
    }
    void TearDown() override
    {
        // The parent closes the screen first, so that no view still lists the recruits when the
        // pool is emptied. The saved ids go back only after EmptySoldierPool, which would
        // otherwise act on them.
        ManagementScreenTest::TearDown();
        Game& game = GetGameShell().game;
        game.EmptySoldierPool();
        game.soldierIds = m_savedPool;
        game.GetConfig().soldierCost = m_savedCost;
        game.corporation.fallenSoldiers.clear();
        // A transfer leaves this global set, and the transfer test expects it to start at 0.
        RelocationSoldierCount = 0;
    }

    // The defaults make a healthy soldier with 40 of 40 hit points. The maximum goes into
    // resilience and the present points into recoveringHitPoints, so 49 and 100 make a soldier
    // just below half health.
    Soldier* AddSoldier(const char* name, int32_t actionPoints = 50, int32_t hitPoints = 40, int32_t maximum = 40)
    {
        auto* soldier = new Soldier;
        soldier->name = name;
        soldier->actionPoints = actionPoints;
        soldier->resilience = maximum;
        soldier->recoveringHitPoints = hitPoints;
        m_base->soldiers.push_back(soldier);
        return soldier;
    }
    void AddRecruits(int32_t count)
    {
        Game& game = GetGameShell().game;
        for (int32_t i = 0; i < count; ++i)
        {
            auto* recruit = new Soldier;
            // The pool lists ids, not pointers, so each recruit needs an id of its own and an
            // entry in the registry under which the id can be looked up.
            recruit->id = game.corporation.nextId++;
            recruit->name = str::Format("Recruit %02d", i);
            SoldierRegistry().Register(recruit->id, recruit);
            game.soldierIds.push_back(recruit->id);
        }
    }
    Airplane* AddAircraft(const char* callsign, int32_t seats, int32_t used = 0)
    {
        AircraftType type;
        type.name = "airplane.test";
        auto* airplane = new Airplane(type, m_base, 0.0f, 1.0f);
        airplane->callsign = callsign;
        // The display name differs from the callsign, so a comparison with "Own" or "Free" shows
        // that the callsign was used.
        airplane->displayName = str(callsign) + str(" craft");
        airplane->soldierSeats = seats;
        airplane->seatsUsed = used;
        airplane->bayWidth = 4;
        airplane->bayHeight = 2;
        m_base->airplanes.push_back(airplane);
        return airplane;
    }

    // Goes through the whole management screen, as the view is a child of the bar. A missing view
    // is reported here but does not stop the test, so callers assert on the result before they use
    // it.
    PersonnelView* OpenView()
    {
        ManagementBar* bar = Open("personnel", m_base->name);
        PersonnelView* view =
            bar ? CastToPersonnelView(bar->FindChild(PersonnelView::kWindowName, TWindow::kUnlimitedDepth)) : nullptr;
        EXPECT_NE(view, nullptr);
        return view;
    }
    static ListControl* List(const PersonnelView& view, const char* name)
    {
        return CastToListControl(view.FindChild(name, TWindow::kUnlimitedDepth));
    }
    // Gives the rows in the order of the list, so ["1", "0"] means that entry 1 stands above entry
    // 0. A missing list gives an empty result, just like a list without rows.
    static std::vector<std::string> RowNames(const PersonnelView& view, const char* list)
    {
        std::vector<std::string> names;
        if (const ListControl* rows = List(view, list))
            for (const TWindow* row : rows->GetRows())
                names.push_back(row->GetName().CStr());
        return names;
    }
    // The index is that of the entry in the model, not the place on screen. The search looks only
    // at the list's direct children, and the kind check makes the cast valid: a missing row or one
    // of another class gives null.
    template <class Row>
    static Row* FindRow(const PersonnelView& view, const char* list, int32_t index)
    {
        const ListControl* rows = List(view, list);
        TWindow* row = rows ? rows->FindChild(str::Format("%d", index), 1) : nullptr;
        return row && row->IsKindOf(Row::GetCreateFn()) ? static_cast<Row*>(row) : nullptr;
    }
    // The texts of the row's cells from left to right.
    static std::vector<std::string> CellTexts(const TWindow& row)
    {
        std::vector<const TText*> cells;
        for (const TWindow* child : row.GetChildren())
            if (child->IsKindOf(TText::GetCreateFn()))
                cells.push_back(static_cast<const TText*>(child));
        // The children's order need not be that of the columns, so the left edges decide. That is
        // why at(1) can stand for the name column and back() for the last one.
        std::sort(cells.begin(), cells.end(),
                  [](const TText* a, const TText* b) { return a->GetRect().left < b->GetRect().left; });
        std::vector<std::string> texts;
        for (const TText* cell : cells)
            texts.push_back(cell->GetText().CStr());
        return texts;
    }
    static ComboBox* Combo(const TWindow& row)
    {
        TWindow* box = row.FindChild(SoldierMenuItem::kStatusCombo, TWindow::kUnlimitedDepth);
        return box && box->IsKindOf(ComboBox::GetCreateFn()) ? static_cast<ComboBox*>(box) : nullptr;
    }
    // A row without a checkbox counts as not checked.
    static bool Checked(const TWindow& row)
    {
        const TWindow* box = row.FindChild("checkbox", 1);
        return box && static_cast<const TButton*>(box)->IsToggled();
    }

    // As a member it is built before SetUp runs and destroyed after TearDown, so it covers the
    // whole test.
    ScopedCurrentGame m_current{GetGameShell().game};
    Base* m_base = nullptr;
    std::vector<int32_t> m_savedPool;
    int32_t m_savedCost = 0;
};

TEST_F(PersonnelViewTest, TheHireListShowsTwelveAndHiringTakesExactlyTheCheckedRecruits)
{
    // More recruits than the list shows: 20 in the pool against 12 rows.
    AddRecruits(20);
    PersonnelView* view = OpenView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(RowNames(*view, PersonnelView::kHireList).size(), 12u);
    Game& game = GetGameShell().game;
    // The pointers are taken before hiring, because afterwards the same indices may name other
    // recruits.
    Soldier* third = GetRecruit(game, 3);
    Soldier* seventh = GetRecruit(game, 7);
    for (const int32_t index : {3, 7})
    {
        HireSoldierMenuItem* row = FindRow<HireSoldierMenuItem>(*view, PersonnelView::kHireList, index);
        ASSERT_NE(row, nullptr) << index;
        row->ToggleCheckbox();
        EXPECT_TRUE(Checked(*row)) << index;
    }
    EXPECT_EQ(view->pendingHires, 2);
    const int32_t funds = game.corporation.funds;

    view->HireSoldiers();
    // Taking index 7 before index 3 means that a gap closing in the pool cannot shift the entry
    // still to be taken; the other way round, 7 would have become 6.
    EXPECT_EQ(m_base->soldiers, (std::vector<Soldier*>{seventh, third})) << "the highest index is hired first";
    EXPECT_EQ(game.soldierIds.size(), 20u) << "each hire brings a new recruit";
    // The size alone would not show who left, so both ids are looked for as well.
    EXPECT_EQ(std::count(game.soldierIds.begin(), game.soldierIds.end(), third->id), 0);
    EXPECT_EQ(std::count(game.soldierIds.begin(), game.soldierIds.end(), seventh->id), 0);
    EXPECT_EQ(game.corporation.funds, funds - 2000);
    EXPECT_EQ(view->pendingHires, 0);
    EXPECT_TRUE(RowNames(*view, PersonnelView::kRosterList).empty()) << "the hired are still on their way";
    // Both recruits travel in one transfer of 4320 minutes, which is 72 hours or three days. They
    // already stand in the base's soldiers, yet the roster leaves them out until the transfer is
    // gone.
    ASSERT_EQ(m_base->transfers.size(), 1u);
    EXPECT_EQ(m_base->transfers.front().minutesLeft, 4320.0f);

    m_base->transfers.front().minutesLeft = 1.0f;
    view->RefreshRoster();
    EXPECT_TRUE(RowNames(*view, PersonnelView::kRosterList).empty()) << "a minute to go is still travelling";
    // Removing the transfer stands for the arrival; the soldiers themselves are not touched, and
    // now both get their rows.
    m_base->transfers.clear();
    view->RefreshRoster();
    EXPECT_EQ(RowNames(*view, PersonnelView::kRosterList).size(), 2u);
}

// The relative luminance of a colour and the contrast ratio of two luminances, as for any text that must
// be read against what lies behind it.
double Luminance(const TColor& colour)
{
    // Undoes the sRGB curve of one channel between 0 and 1: a straight line for the darkest values
    // and a power of 2.4 above them.
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * channel(colour.r) + 0.7152 * channel(colour.g) + 0.0722 * channel(colour.b);
}

double Contrast(const TColor& a, const TColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The order of the colours does not matter. Equal colours give 1 and black on white gives 1.05
    // / 0.05 = 21, the largest ratio.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The stat bands run from light green to white; every value on the roster and the hire list stands out
// from its band, under the mouse too.
TEST_F(PersonnelViewTest, EveryStatValueReadsOnItsBand)
{
    // Each value becomes the action points of one soldier, from 0 up to 120, with close neighbours
    // such as 79 and 80 among them, since a band's colour goes by the value.
    const int32_t values[] = {0, 54, 59, 64, 69, 74, 79, 80, 120};
    for (const int32_t value : values)
        AddSoldier(("Stat " + std::to_string(value)).c_str(), value);
    AddRecruits(3);
    PersonnelView* view = OpenView();
    ASSERT_NE(view, nullptr);
    size_t bands = 0;
    for (const char* list : {PersonnelView::kRosterList, PersonnelView::kHireList})
    {
        const ListControl* rows = List(*view, list);
        ASSERT_NE(rows, nullptr) << list;
        for (const TWindow* row : rows->GetRows())
            for (const TWindow* child : row->GetChildren())
            {
                // Boxes, combos and other children have no band, and neither has a text cell whose
                // background is fully transparent; both kinds are passed over.
                if (!child->IsKindOf(ScalingText::GetCreateFn()))
                    continue;
                const auto& cell = static_cast<const ScalingText&>(*child);
                const TColor& band = cell.GetBackgroundColour();
                if (band.a <= 0.0f)
                    continue;
                ++bands;
                ASSERT_NE(cell.GetGraphic(), nullptr);
                EXPECT_GE(Contrast(cell.GetGraphic()->GetColor(), band), 3.0)
                    << list << " " << row->GetName().CStr() << ": \"" << cell.GetText().CStr() << "\"";
                EXPECT_GE(Contrast(cell.GetHoverColour(), band), 3.0) << list << " " << cell.GetText().CStr();
            }
    }
    // Nine soldiers and three recruits make 12 rows, so 12 * 6 = 72 bands. Without this count the
    // loops could skip every cell and the test would still pass.
    EXPECT_EQ(bands, (std::size(values) + 3) * 6) << "six stats a row";
}

TEST_F(PersonnelViewTest, HireBoxesStopAtTheLivingSpaceAndTheFunds)
{
    struct Case
    {
        int32_t livingSpace;
        int32_t funds;
        int32_t settable;
    };
    AddRecruits(5);
    // The first case is held back by the living space of 2, the second by the funds, as 2500 pays
    // for two at 1000 each, and the third has no room at all.
    for (const Case& c : {Case{2, 1000000, 2}, Case{50, 2500, 2}, Case{0, 1000000, 0}})
    {
        SCOPED_TRACE(c.livingSpace);
        // The screen of the last case has to go before the limits change, so that each case starts
        // on a new view without checked boxes.
        if (FindOpenManagementBar())
            m_manager->DoPopModal(ManagementBar::kDialogName);
        Pump();
        m_base->livingSpace = c.livingSpace;
        GetGameShell().game.corporation.funds = c.funds;
        PersonnelView* view = OpenView();
        ASSERT_NE(view, nullptr);
        std::vector<HireSoldierMenuItem*> rows;
        // Four rows are tried, more than any case allows, so that some clicks must be refused.
        for (int32_t index = 0; index < 4; ++index)
            rows.push_back(FindRow<HireSoldierMenuItem>(*view, PersonnelView::kHireList, index));
        for (HireSoldierMenuItem* row : rows)
        {
            ASSERT_NE(row, nullptr);
            row->ToggleCheckbox();
        }
        const int32_t set = static_cast<int32_t>(
            std::count_if(rows.begin(), rows.end(), [](const HireSoldierMenuItem* row) { return Checked(*row); }));
        EXPECT_EQ(set, c.settable);
        EXPECT_EQ(view->pendingHires, c.settable);
        // With nothing set there is no box to clear and no place to free.
        if (c.settable == 0)
            continue;
        // The boxes were clicked from row 0 on, so rows 0 and 1 are set and row 3 was refused.
        // Clearing row 0 takes the count from 2 to 1, and row 3 brings it back to 2.
        rows[0]->ToggleCheckbox();
        EXPECT_FALSE(Checked(*rows[0])) << "a set box clears";
        rows[3]->ToggleCheckbox();
        EXPECT_TRUE(Checked(*rows[3])) << "the freed place takes a new box";
        EXPECT_EQ(view->pendingHires, c.settable);
    }
}

TEST_F(PersonnelViewTest, ASortColumnFlipsBackAndOtherListsKeepTheirOrder)
{
    // Two pairs of equal action points.
    AddSoldier("Alda", 60);
    AddSoldier("Bror", 50);
    AddSoldier("Cato", 60);
    AddSoldier("Dag", 50);
    DeadSoldierInfo fallen;
    for (const char* name : {"Ulf", "Tor"})
    {
        fallen.name = name;
        GetGameShell().game.corporation.fallenSoldiers.push_back(fallen);
    }
    PersonnelView* view = OpenView();
    ASSERT_NE(view, nullptr);
    // Ulf is entry 0 and Tor entry 1, so the list starts with names descending; one sort by column
    // 0 therefore turns it to ascending further down.
    EXPECT_EQ(RowNames(*view, PersonnelView::kMemorialList), (std::vector<std::string>{"0", "1"}));
    // The arguments are the list and the column: list 0 is the roster and column 2 the action
    // points.
    view->SortSoldiers(0, 2);
    const std::vector<std::string> descending = RowNames(*view, PersonnelView::kRosterList);
    EXPECT_EQ(view->GetSortColumn(0), 2);
    EXPECT_FALSE(view->IsSortAscending(0)) << "a new column shows the largest first";
    ASSERT_EQ(descending.size(), 4u);
    // Row names are turned back into soldiers through their index, so the values are compared
    // without fixing the order of the ties.
    std::vector<int32_t> points;
    for (const std::string& name : descending)
        points.push_back(m_base->soldiers[std::stoul(name)]->actionPoints);
    EXPECT_EQ(points, (std::vector<int32_t>{60, 60, 50, 50}));
    view->SortSoldiers(0, 2);
    EXPECT_TRUE(view->IsSortAscending(0));
    // If the first click gave 0, 2, 1, 3, this one must give 3, 1, 2, 0. A fresh stable sort would
    // leave Bror before Dag and Alda before Cato, so the equal pairs show the difference.
    EXPECT_EQ(RowNames(*view, PersonnelView::kRosterList),
              (std::vector<std::string>(descending.rbegin(), descending.rend())))
        << "the second click turns the list round, ties included";

    const std::vector<std::string> roster = RowNames(*view, PersonnelView::kRosterList);
    view->SortSoldiers(2, 0);
    EXPECT_EQ(RowNames(*view, PersonnelView::kMemorialList), (std::vector<std::string>{"1", "0"}))
        << "its own sort column again: names ascending, Tor before Ulf";
    EXPECT_TRUE(view->IsSortAscending(2));
    EXPECT_EQ(RowNames(*view, PersonnelView::kRosterList), roster);
    EXPECT_EQ(view->GetSortColumn(0), 2);
    // List 1 was never sorted here and still has its starting state, column 0 descending.
    EXPECT_EQ(view->GetSortColumn(1), 0);
    EXPECT_FALSE(view->IsSortAscending(1));
}

TEST_F(PersonnelViewTest, LuaCommandsReachOnlyALiveViewAndAKnownList)
{
    AddSoldier("Alda", 60);
    AddSoldier("Bror", 50);
    PersonnelView* view = OpenView();
    ASSERT_NE(view, nullptr);
    const std::vector<std::string> before = RowNames(*view, PersonnelView::kRosterList);
    // The valid lists are 0 to 2, so these calls try one far beyond the end, one below the start
    // and the first number past the end. Column 0 has to remain the sort column of each list.
    for (const char* call : {"SortSoldiers(5, 1)", "SortSoldiers(-1, 1)", "SortSoldiers(3, 0)"})
    {
        Lua(call);
        EXPECT_EQ(RowNames(*view, PersonnelView::kRosterList), before) << call;
        for (int32_t list = 0; list < PersonnelView::kListCount; ++list)
            EXPECT_EQ(view->GetSortColumn(list), 0) << call;
    }
    // A valid call through the same global does reach the view, so the refusals above were not due
    // to a dead command.
    Lua("SortSoldiers(0, 2)");
    EXPECT_EQ(view->GetSortColumn(0), 2);
    ScalingText* header = CastToScalingText(view->FindChild("col02", TWindow::kUnlimitedDepth));
    ASSERT_NE(header, nullptr);
    EXPECT_FLOAT_EQ(header->GetNormalColour().r, 1.0f) << "the sort column's header is white";

    ManagementBar* bar = FindOpenManagementBar();
    ASSERT_NE(bar, nullptr);
    // Only the screen in the host goes; the bar and the Lua globals remain. The view pointer must
    // not be used from here on.
    bar->CloseCurrentScreen();
    Pump();
    Lua("HireSoldiers() DismissSoldiers() SortSoldiers(0, 1) ManageSelected()");
    EXPECT_EQ(m_base->soldiers.size(), 2u) << "the globals of a gone view do nothing";
}

TEST_F(PersonnelViewTest, EmptySelectionsAreRefusedAndTransferKeepsTheMarksForTheDialog)
{
    Soldier* alda = AddSoldier("Alda");
    AddSoldier("Bror");
    Soldier* cato = AddSoldier("Cato");
    PersonnelView* view = OpenView();
    ASSERT_NE(view, nullptr);
    // Old messages and records are dropped, so that what follows comes from the three calls alone.
    GetGameShell().messageBoxQueue.clear();
    TakeSeen();
    view->TransferSoldiers();
    view->DismissSoldiers();
    view->HireSoldiers();
    // The texts stand in the order of the calls, and each refusal also gives one Invalid cue.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"nobody to move", "nobody to dismiss", "nobody to hire"}));
    EXPECT_EQ(Cues(), std::vector<std::string>(3, "cue:Invalid"));
    Pump();
    EXPECT_EQ(ShownCount(), 0) << "no dialog without a mark";
    EXPECT_EQ(RelocationSoldierCount, 0);

    // Marks Alda at index 0 and Cato at index 2, leaving Bror between them unmarked.
    for (const int32_t index : {0, 2})
        FindRow<SoldierMenuItem>(*view, PersonnelView::kRosterList, index)->ToggleCheckbox();
    view->TransferSoldiers();
    Pump();
    EXPECT_EQ(ShownCount(), 1);
    EXPECT_EQ(RelocationSoldierCount, 2);
    // The checked soldiers come with the highest index first, so Cato stands before Alda.
    EXPECT_EQ(view->GetCheckedSoldiers(), (std::vector<Soldier*>{cato, alda})) << "the marks wait for the dialog";

    // The marks have outlived the transfer, so this dismisses the same two. Bror moves up from
    // index 1, and his row is now named 0.
    view->DismissSoldiers();
    EXPECT_EQ(m_base->soldiers.size(), 1u);
    EXPECT_EQ(m_base->soldiers.front()->name, str("Bror"));
    EXPECT_EQ(RowNames(*view, PersonnelView::kRosterList), std::vector<std::string>{"0"});
}

TEST_F(PersonnelViewTest, WoundedDaysRoundUpTheMissingPointsAndTheDays)
{
    struct Case
    {
        int32_t maximum;
        int32_t hitPoints;
        int32_t days;
    };
    // The expected days match the percentage points missing to half health, rounded up, at three a
    // day, rounded up again. 10 of 40 is 25 percent, 25 short, and 25 / 3 gives 9; 14 of 30 is
    // about 46.7 percent, 3.3 short, which becomes 4, and 4 / 3 gives 2.
    for (const Case& c : {Case{40, 10, 9}, Case{50, 20, 4}, Case{100, 0, 17}, Case{30, 14, 2}})
    {
        Soldier soldier;
        soldier.resilience = c.maximum;
        soldier.recoveringHitPoints = c.hitPoints;
        EXPECT_EQ(SoldierMenuItem::GetWoundedDays(soldier, m_base), c.days) << c.hitPoints << "/" << c.maximum;
    }
}

TEST_F(PersonnelViewTest, HalfHealthIsFitAndBelowItTheStatusShowsTheDays)
{
    // Exactly half, one point below it and clearly above it: the first counts as fit, the second
    // as wounded, and only the third shows its share beside the name.
    AddSoldier("Alda", 50, 50, 100);
    AddSoldier("Bror", 50, 49, 100);
    AddSoldier("Cato", 50, 75, 100);
    PersonnelView* view = OpenView();
    ASSERT_NE(view, nullptr);
    auto row = [&](int32_t index) { return FindRow<SoldierMenuItem>(*view, PersonnelView::kRosterList, index); };
    ASSERT_NE(row(0), nullptr);
    ASSERT_NE(row(1), nullptr);
    ASSERT_NE(row(2), nullptr);

    EXPECT_EQ(CellTexts(*row(0)).at(1), "Alda") << "no share at exactly one half";
    EXPECT_EQ(CellTexts(*row(2)).at(1), "Cato (75%)");
    ComboBox* fit = Combo(*row(0));
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->GetSelectedName(), str(SoldierMenuItem::kUnassigned));
    EXPECT_NE(fit->GetFlags() & TWindow::kFlagShown, 0u);
    EXPECT_FLOAT_EQ(row(0)->hoverHighlightColour.r, 0.08f);

    ComboBox* wounded = Combo(*row(1));
    ASSERT_NE(wounded, nullptr);
    EXPECT_EQ(wounded->GetSelectedName(), str(SoldierMenuItem::kWounded));
    // 49 percent is one point short of half, which rounds up to one day.
    EXPECT_EQ(std::string(wounded->GetLabel()->GetText().CStr()), "1 days");
    EXPECT_EQ(wounded->GetFlags() & TWindow::kFlagShown, 0u) << "the wounded cannot be assigned";
    EXPECT_FLOAT_EQ(row(1)->hoverHighlightColour.r, 0.75f);
    EXPECT_FLOAT_EQ(row(1)->selectedHighlightColour.r, 0.5f);
    EXPECT_EQ(CellTexts(*row(1)).at(1), "Bror");

    // The label is found by its class, as the name cell must be one that answers a double click.
    DoubleClickLabel* name = nullptr;
    for (TWindow* child : row(0)->GetChildren())
        if (child->IsKindOf(DoubleClickLabel::GetCreateFn()))
            name = static_cast<DoubleClickLabel*>(child);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->soldier, m_base->soldiers[0]);
    EXPECT_EQ(name->owner, FindOpenManagementBar()) << "a double click opens the equipment tab";
}

TEST_F(PersonnelViewTest, TheStatusComboListsAircraftWithPlacesAndUnassignedFreesTheSeat)
{
    Soldier* soldier = AddSoldier("Alda");
    // An aircraft without seats must not be offered at all, while one with both seats taken is
    // listed but cannot be chosen.
    AddAircraft("Fighter", 0);
    AddAircraft("Full", 2, 2);
    Airplane* own = AddAircraft("Own", 4);
    AddAircraft("Free", 4);
    // The assignment has two sides, the aircraft's name on the soldier and the seat taken in the
    // aircraft, and both must agree before the view opens.
    soldier->aircraftName = "Own";
    ASSERT_TRUE(own->AddSoldier(soldier));
    PersonnelView* view = OpenView();
    ASSERT_NE(view, nullptr);
    SoldierMenuItem* row = FindRow<SoldierMenuItem>(*view, PersonnelView::kRosterList, 0);
    ASSERT_NE(row, nullptr);
    ComboBox* box = Combo(*row);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetSelectedName(), str("Own"));
    std::vector<std::string> entries;
    std::vector<bool> enabled;
    for (const TWindow* entry : box->GetList()->GetRows())
    {
        entries.push_back(entry->GetName().CStr());
        enabled.push_back((entry->GetFlags() & TWindow::kFlagShown) != 0);
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"unassigned", "Full", "Own", "Free"}));
    // Full has no place left and Own is the present choice, so neither can be picked; unassigned
    // and Free can.
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, false, true}));

    // The first change calls the row's handler directly; the second, further down, goes through
    // the combo's own list.
    row->OnSelectionChanged(str("Free"), box);
    EXPECT_EQ(soldier->aircraftName, str("Free"));
    // Own had one seat taken, so giving it back twice would leave -1.
    EXPECT_EQ(own->seatsUsed, 0) << "the old seat is given back once";
    EXPECT_EQ(m_base->FindAirplane("Free")->seatsUsed, 1);
    Pump();
    // Row and combo are looked up again after the Pump, because the change may have rebuilt the
    // roster and the old pointers could be stale.
    row = FindRow<SoldierMenuItem>(*view, PersonnelView::kRosterList, 0);
    ASSERT_NE(row, nullptr);
    box = Combo(*row);
    ASSERT_NE(box, nullptr);
    box->GetList()->SelectItem(str(SoldierMenuItem::kUnassigned));
    Pump();
    EXPECT_TRUE(soldier->aircraftName.IsEmpty());
    EXPECT_EQ(m_base->FindAirplane("Free")->seatsUsed, 0);
    // Leaving the aircraft also clears the squad, for which -1 means none.
    EXPECT_EQ(soldier->squadNumber, -1);
}

TEST_F(PersonnelViewTest, TheMemorialShowsTheFateAndComparesDatesAsText)
{
    Corporation& organisation = GetGameShell().game.corporation;
    // Only fates 0 and 1 have a text of their own; fate 2 must fall back to "Unknown".
    for (const auto& [name, date, fate] :
         {std::tuple{"Ulf", "10 Mar 2027", 0}, std::tuple{"Tor", "09 Apr 2027", 1}, std::tuple{"Eir", "09 Apr 2026", 2}})
    {
        DeadSoldierInfo record;
        record.name = name;
        record.date = date;
        record.fate = fate;
        organisation.fallenSoldiers.push_back(record);
    }
    PersonnelView* view = OpenView();
    ASSERT_NE(view, nullptr);
    std::vector<std::string> fates;
    for (int32_t index = 0; index < 3; ++index)
    {
        DeadSoldierMenuItem* row = FindRow<DeadSoldierMenuItem>(*view, PersonnelView::kMemorialList, index);
        ASSERT_NE(row, nullptr);
        fates.push_back(CellTexts(*row).back());
    }
    EXPECT_EQ(fates, (std::vector<std::string>{"killed", "missing", "Unknown"}));

    // The first call makes the date column the sort column, largest first, and the second turns it
    // to ascending.
    view->SortSoldiers(2, 4);
    view->SortSoldiers(2, 4);
    // As text, "09 Apr 2026" comes before "09 Apr 2027" and both before "10 Mar 2027", which gives
    // 2, 1, 0. By the calendar it would be 2, 0, 1, as March 2027 precedes April 2027.
    EXPECT_EQ(RowNames(*view, PersonnelView::kMemorialList), (std::vector<std::string>{"2", "1", "0"}))
        << "ascending by text: the day comes first, the year last";
}

TEST_F(PersonnelViewTest, EnterInTheRoleNameEditPressesOkOnlyWhenThereIsOne)
{
    // The replacement handler only records its call, so the dialog stays open after Enter and the
    // listener can still be used for the end of the edit.
    Lua("gProbe = '' function OnRoleNameEditFinished() gProbe = 'confirmed' end rolenameeditvalue = 'Scout'");
    for (const bool withOk : {false, true})
    {
        SCOPED_TRACE(withOk);
        Lua("gProbe = ''");
        Lua("DoModal('scripts/enterrolename.lua')");
        ASSERT_EQ(TopModal(), EnterRoleName::kDialogName);
        TWindow* ok = FindInTopModal(EnterRoleName::kOkButton);
        ASSERT_NE(ok, nullptr);
        // Under another name the button cannot be found as the OK button, so Enter has nothing to
        // press and the handler must not run.
        if (!withOk)
            ok->SetName("go");
        TWindow* edit = FindInTopModal(EnterRoleName::kEditName);
        ASSERT_NE(edit, nullptr);
        ClearingTextEdit::OnChangeListener* listener = static_cast<ClearingTextEdit*>(edit)->GetListener();
        ASSERT_NE(listener, nullptr);
        // Enter only queues the button's command; the handler has run once Pump returns.
        listener->OnEnterPressed();
        Pump();
        EXPECT_EQ(Probe(), withOk ? "confirmed" : "");
        // Ending the edit closes the dialog in both passes, with or without an OK button.
        listener->OnEditEnded();
        Pump();
        EXPECT_NE(TopModal(), EnterRoleName::kDialogName) << "done closes the dialog";
    }
}

} // namespace
} // namespace PersonnelViewTestFile
} // namespace Skarvelans
