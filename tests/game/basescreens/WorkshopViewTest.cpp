/*
 * Tests the workshop tab of the base management screen: the categories and projects on offer,
 * starting and cancelling orders, the step buttons of an order's row, completion times, and hiring
 * and firing. A test sets staff, space and stock directly on a base, opens the view on the bundled
 * page script, and acts through the view's methods, a row's buttons or the Lua names. It then
 * compares the base's records, the texts shown, the refusal sounds and the queued messages. Two
 * things are shared throughout: the engineers on orders have to agree with the base's
 * techniciansBusy, and the global g_controlHeld turns single steps into steps to the limit.
 */
#include "game/basescreens/WorkshopView.h"

#include "engine/render/TTextGraphic.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TText.h"
#include "game/basescreens/WorkshopMenuItem.h"
#include "game/campaign/GameConfig.h"
#include "game/model/BaseRecords.h"
#include "game/model/Corporation.h"
#include "game/model/Item.h"
#include "game/model/Manufacture.h"
#include "game/shell/ShellFlags.h"
#include "game/widgets/DottedLabel.h"
#include "game/widgets/FormatMoney.h"
#include "game/widgets/RCButton.h"
#include "game/widgets/ScalingText.h"
#include "tests/game/basescreens/ManagementScreenFixture.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace WorkshopViewTestFile
{
namespace
{

using namespace KW50;

// Read as binary, so the script's bytes arrive unchanged. A file that cannot be opened gives an
// empty string and no error here.
std::string ReadRepositoryFile(const char* path)
{
    std::ifstream file(RepositoryPath(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The step and cancel buttons of the order rows, as the rows expect them.
constexpr char kAddButtonScript[] =
    "MakeDialog { RCButton { name = 'addButton', x = 0, y = 0, w = 10, h = 10, label = '+' } }\n";
constexpr char kRemoveButtonScript[] =
    "MakeDialog { RCButton { name = 'remButton', x = 0, y = 0, w = 10, h = 10, label = '-' } }\n";
// The size comes from two Lua globals, which have to be set by the time the script runs.
constexpr char kCancelButtonScript[] =
    "MakeDialog { TiledButton { name = 'cancelButton', x = 0, y = 0, w = cancelbuttonwidth, "
    "h = cancelbuttonheight, label = 'x' } }\n";

// The workshop tab on its bundled page script over a campaign of two bases and the test's projects: a
// rifle (category 1, no materials), a plate of two materials (category 1), an interceptor (aircraft), a
// tank (vehicles), a probe (category 0), a round (category 2) and a missile (category 8). Nothing makes
// armour (category 4) or vehicle weapons (6).
class WorkshopViewTest : public ManagementScreenTest
{
protected:
    void SetUp() override
    {
        ManagementScreenTest::SetUp();
        // The page itself is the bundled script; only the three small button scripts are replaced
        // by plain ones.
        AddFile("scripts/workshopview.lua", ReadRepositoryFile("assets/scripts/workshopview.lua"));
        AddFile("scripts/addbutton.lua", kAddButtonScript);
        AddFile("scripts/rembutton.lua", kRemoveButtonScript);
        AddFile("scripts/cancelbutton.lua", kCancelButtonScript);
        // Short texts keep the expected strings readable. "%1%" is where the argument goes: "short
        // of %1%" with "4 Cells" gives "short of 4 Cells".
        AddFile("test/workshop-strings.xml",
                "<Workbook>\n" + StringRow("Days", "d") + StringRow("Hrs", "h") + StringRow("Infinite", "never") +
                    StringRow("None", "done") + StringRow("cantstartproduce", "short of %1%") +
                    StringRow("NoFreeHangar", "no hangar") + StringRow("item.alloys", "Alloys") +
                    StringRow("item.cells", "Cells") + StringRow("WorkshopView.ManHours", "%1% days") +
                    StringRow("WorkshopView.Engineers", "free %1%") + "</Workbook>\n");
        ASSERT_TRUE(TPlatform::Get()->GetStringTable()->Load("test/workshop-strings.xml"));

        Game& game = GetGameShell().game;
        // A copy, not a swap: the test's projects are appended to the list as it is, and TearDown
        // assigns the copy back.
        m_savedProjects = game.corporation.availableManufactures;
        m_savedWage = game.GetConfig().technicianCost;
        // A round wage makes the sums easy to follow: hiring four engineers costs 4000.
        game.GetConfig().technicianCost = 1000;
        game.corporation.funds = 1000000;
        m_alloys = AddItem("item.alloys");
        m_cells = AddItem("item.cells");
        Define("weapon.rifle", "Manu.SoldierWeapons", 2);
        // One plate needs 2 alloys and 4 cells. Define returns the project itself, so materials
        // can be added to the call.
        Define("weapon.plate", "Manu.SoldierWeapons", 3).AddMaterial("item.alloys", 2);
        Find("weapon.plate").AddMaterial("item.cells", 4);
        Define("craft.interceptor", "Manu.Aircraft", 10);
        Define("vehicle.tank", "Manu.Vehicles", 5);
        Define("alien.probe", "Manu.Extraterrestrial", 1);
        Define("ammo.round", "Manu.Ammunition", 1);
        Define("craft.missile", "Manu.AircraftWeapons", 1);

        m_north = AddBase("North");
        m_south = AddBase("South");
        // Five engineers in ten workshop places leave room for five more, and the single hangar
        // place allows one craft on order.
        m_north->technicians = 5;
        m_north->workshopSpace = 10;
        m_north->livingSpace = 50;
        m_north->hangarSpace = 1;
        m_north->garageSpace = 1;
        m_south->technicians = 3;
        m_south->workshopSpace = 10;
    }
    void TearDown() override
    {
        // A test may end, or stop at a failed assertion, with the key still held; the next one has
        // to start without it.
        g_controlHeld = false;
        // An open view keeps a pointer to the chosen project, so the base fixture is taken down
        // while the projects still exist.
        ManagementScreenTest::TearDown();
        Game& game = GetGameShell().game;
        game.corporation.availableManufactures = m_savedProjects;
        game.GetConfig().technicianCost = m_savedWage;
        // The game's list holds raw pointers to items that m_items owns, so they are taken out
        // before the fixture's members are destroyed.
        for (const std::unique_ptr<Item>& item : m_items)
            std::erase(game.items, item.get());
    }

    // The item is allocated on its own, so the pointer returned and the one in the game's list
    // stay good while m_items grows.
    Item* AddItem(const char* name)
    {
        m_items.push_back(std::make_unique<Item>());
        m_items.back()->name = name;
        GetGameShell().game.items.push_back(m_items.back().get());
        return m_items.back().get();
    }
    // A unit costs 1000 for every project, and unitDays is the work one engineer needs for it at
    // an efficiency of 1. The reference stays good while more projects are defined.
    Manufacture& Define(const char* name, const char* category, int32_t unitDays)
    {
        m_projects.push_back(
            std::make_unique<Manufacture>(str(name), str(category), 1000, unitDays, str(), str(), str(), str()));
        GetGameShell().game.corporation.availableManufactures.push_back(m_projects.back().get());
        return *m_projects.back();
    }
    // Only for names given to Define before, as the result is used without a check for null.
    Manufacture& Find(const char* name)
    {
        return *GetGameShell().game.corporation.FindManufacture(name);
    }
    // The index of the project in the organisation's list, as the project list names its rows.
    std::string IndexOf(const char* name)
    {
        const auto& projects = GetGameShell().game.corporation.availableManufactures;
        return std::to_string(std::find(projects.begin(), projects.end(), &Find(name)) - projects.begin());
    }

    // Opens the management bar on the tab for the base of this name. A failure is recorded but
    // does not end the test, so the caller checks for null.
    WorkshopView* OpenView(Base* base)
    {
        ManagementBar* bar = Open("workshop", base->name);
        WorkshopView* view =
            bar ? CastToWorkshopView(bar->FindChild(WorkshopView::kWindowName, TWindow::kUnlimitedDepth)) : nullptr;
        EXPECT_NE(view, nullptr);
        return view;
    }
    static ListControl* List(const WorkshopView& view, const char* name)
    {
        return CastToListControl(view.FindChild(name, TWindow::kUnlimitedDepth));
    }
    static std::vector<std::string> RowNames(const ListControl& list)
    {
        std::vector<std::string> names;
        for (const TWindow* row : list.GetRows())
            names.push_back(row->GetName().CStr());
        return names;
    }
    static bool Visible(const WorkshopView& view, const char* name)
    {
        const TWindow* window = view.FindChild(name, TWindow::kUnlimitedDepth);
        return window && (window->GetFlags() & TWindow::kFlagVisible) != 0;
    }
    // The rows of orders carry the project's name. Null means that there is no order row for it;
    // the padding rows are of no interest here.
    static WorkshopMenuItem* Row(const WorkshopView& view, const char* project)
    {
        TWindow* row = List(view, "activeprojects")->FindChild(project, 1);
        return row && row->IsKindOf(WorkshopMenuItem::GetCreateFn()) ? static_cast<WorkshopMenuItem*>(row) : nullptr;
    }
    static std::string Text(const TWindow& row, const char* name)
    {
        // A missing label gives a marker text instead of an empty one, so it cannot pass for a
        // blank label.
        const TWindow* window = row.FindChild(name, 1);
        return window && window->IsKindOf(TText::GetCreateFn()) ? static_cast<const TText*>(window)->GetText().CStr()
                                                               : "<none>";
    }
    // A click of the row's button, with the right button when asked.
    static void Press(const WorkshopMenuItem& row, const char* button, bool right = false)
    {
        TWindow* window = row.FindChild(button, 1);
        ASSERT_NE(window, nullptr) << button;
        // Set on each press, also to false, because the button would otherwise keep the right
        // click of the press before. The cancel button is of another type and is only clicked.
        if (auto* repeat = dynamic_cast<RCButton*>(window))
            repeat->rightPressed = right;
        static_cast<TButton*>(window)->Click();
    }
    // The project list names its rows by index, so the name is turned into one first.
    void Choose(WorkshopView& view, const char* project)
    {
        List(view, "activeworks")->SelectItem(str(IndexOf(project).c_str()));
    }
    // Puts an order straight into the base's records, past the checks of StartManufacturing. The
    // engineers are added to the busy count as well, for the view works out the free ones from it;
    // the work left is that of one whole unit.
    ManufactureProject& Order(Base& base, const char* project, int32_t quantity, int32_t engineers)
    {
        ManufactureProject& order = base.projects.emplace_back();
        order.definition = &Find(project);
        order.quantity = quantity;
        order.engineers = engineers;
        order.work = static_cast<float>(order.definition->unitDays);
        base.techniciansBusy += engineers;
        return order;
    }

    Base* m_north = nullptr;
    Base* m_south = nullptr;
    Item* m_alloys = nullptr;
    Item* m_cells = nullptr;
    // Owns the test's projects; the corporation's list only points to them.
    std::vector<std::unique_ptr<Manufacture>> m_projects;
    std::vector<std::unique_ptr<Item>> m_items;
    std::vector<Manufacture*> m_savedProjects;
    int32_t m_savedWage = 0;
};

TEST_F(WorkshopViewTest, CategoriesSkipZeroTwoAndThreeAndAnEmptyOneIsGreyWithEightFillers)
{
    // The probe (0) and the round (2) are defined but their categories are not listed. Armour (4)
    // is listed although nothing makes it, in grey, with a red part of 0.55 instead of 1.
    WorkshopView* view = OpenView(m_north);
    ASSERT_NE(view, nullptr);
    ListControl* categories = List(*view, "activegroups");
    ASSERT_NE(categories, nullptr);
    EXPECT_EQ(RowNames(*categories), (std::vector<std::string>{"1", "4", "5", "7", "8"}))
        << "8 has a project, 6 none; 0, 2 and 3 never";
    auto colourOf = [&](const char* name)
    { return static_cast<ScalingText*>(categories->FindChild(name, 1))->GetGraphic()->GetColor(); };
    EXPECT_FLOAT_EQ(colourOf("4").r, 0.55f) << "armour has no project";
    EXPECT_FLOAT_EQ(colourOf("5").r, 1.0f);

    ListControl* projects = List(*view, "activeworks");
    // The list is filled up to eight rows with fillers named "-1": two projects and six fillers
    // here, eight fillers for an empty category.
    EXPECT_EQ(RowNames(*projects), (std::vector<std::string>{IndexOf("weapon.rifle"), IndexOf("weapon.plate"), "-1",
                                                             "-1", "-1", "-1", "-1", "-1"}))
        << "the first category is chosen";
    categories->SelectItem("4");
    const std::vector<std::string> fillers = RowNames(*projects);
    EXPECT_EQ(fillers, std::vector<std::string>(8, "-1"));
    for (const TWindow* row : projects->GetRows())
        EXPECT_EQ(row->GetFlags() & TWindow::kFlagShown, 0u) << "a filler takes no selection";
}

TEST_F(WorkshopViewTest, AProjectWithAnOrderHereHidesTheStartButton)
{
    // Same project, other base: the button must look only at the base that the view was opened
    // for.
    Order(*m_south, "weapon.rifle", 1, 0);
    WorkshopView* view = OpenView(m_north);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(Visible(*view, "commencebtn")) << "nothing chosen";
    Choose(*view, "weapon.rifle");
    EXPECT_EQ(view->GetSelectedProject(), &Find("weapon.rifle"));
    EXPECT_TRUE(Visible(*view, "commencebtn")) << "the other base's order does not count";
    Order(*m_north, "weapon.rifle", 1, 0);
    // The order was added behind the view's back, so the project is chosen again to make the view
    // look at the base anew.
    Choose(*view, "weapon.rifle");
    EXPECT_FALSE(Visible(*view, "commencebtn"));
}

TEST_F(WorkshopViewTest, StartingAssignsEveryFreeEngineerAndOrdersOneUnit)
{
    struct Case
    {
        int32_t engineers;
        int32_t busy;
        int32_t space;
        int32_t expected;
    };
    WorkshopView* view = OpenView(m_north);
    ASSERT_NE(view, nullptr);
    // The free engineers are those not busy, limited by the workshop space and by 99: 5 less 1
    // gives 4, 5 in a space of 3 gives 3, 150 in a space of 200 gives 99. With all busy the order
    // is still made, with 0 engineers.
    for (const Case& c : {Case{5, 1, 10, 4}, Case{5, 0, 3, 3}, Case{150, 0, 200, 99}, Case{2, 2, 10, 0}})
    {
        SCOPED_TRACE(c.engineers);
        // The view stays open over all the cases, so the base is reset by hand and the project
        // chosen again.
        m_north->projects.clear();
        m_north->technicians = c.engineers;
        m_north->techniciansBusy = c.busy;
        m_north->workshopSpace = c.space;
        Choose(*view, "weapon.rifle");
        view->StartManufacturing();
        ManufactureProject* order = m_north->FindProject("weapon.rifle");
        ASSERT_NE(order, nullptr);
        EXPECT_EQ(order->engineers, c.expected);
        EXPECT_EQ(m_north->techniciansBusy, c.busy + c.expected);
        EXPECT_EQ(order->quantity, 1);
        EXPECT_FALSE(Visible(*view, "commencebtn"));
        WorkshopMenuItem* row = Row(*view, "weapon.rifle");
        ASSERT_NE(row, nullptr);
        // Units made, then units ordered.
        EXPECT_EQ(Text(*row, "manQuan"), "0/1");
        // The single order and four empty rows.
        EXPECT_EQ(RowNames(*List(*view, "activeprojects")).size(), 5u) << "padded with empty rows";
        view->StartManufacturing();
        EXPECT_EQ(m_north->projects.size(), 1u) << "one order per project";
    }

    m_north->projects.clear();
    Choose(*view, "weapon.rifle");
    // The first unit is ordered through a click in the new row, so Ctrl acts on it as on any
    // quantity step and the order goes to the limit of 99 instead of 1. TearDown releases the key.
    g_controlHeld = true;
    view->StartManufacturing();
    ASSERT_NE(m_north->FindProject("weapon.rifle"), nullptr);
    EXPECT_EQ(m_north->FindProject("weapon.rifle")->quantity, 99) << "the row's click sees Ctrl";
}

TEST_F(WorkshopViewTest, RefusedStartsAreToldAndMakeNoOrder)
{
    // No place for the craft, so the start is refused before an order is made.
    m_north->hangarSpace = 0;
    WorkshopView* view = OpenView(m_north);
    ASSERT_NE(view, nullptr);
    GetGameShell().messageBoxQueue.clear();
    Choose(*view, "craft.interceptor");
    view->StartManufacturing();
    EXPECT_EQ(Messages(), std::vector<std::string>{"no hangar"});
    EXPECT_TRUE(m_north->projects.empty());

    GetGameShell().messageBoxQueue.clear();
    // Enough alloys, but one cell short. The message gives the amount a unit needs, 4, and not the
    // 1 that is missing; the alloys are not mentioned.
    m_north->AddItems(m_alloys, 2);
    m_north->AddItems(m_cells, 3);
    Choose(*view, "weapon.plate");
    view->StartManufacturing();
    EXPECT_EQ(Messages(), std::vector<std::string>{"short of 4 Cells"}) << "the first material short is named";
    EXPECT_TRUE(m_north->projects.empty());
    EXPECT_EQ(m_north->GetItemCount(m_alloys), 2) << "nothing is taken";

    // With the fourth cell the same choice starts without being made again, and all four cells are
    // still in stock afterwards.
    m_north->AddItems(m_cells, 1);
    view->StartManufacturing();
    EXPECT_NE(m_north->FindProject("weapon.plate"), nullptr);
    EXPECT_EQ(m_north->GetItemCount(m_cells), 4) << "the materials are taken when the unit starts, not here";
}

TEST_F(WorkshopViewTest, CompletionTimeInDaysAndHours)
{
    Manufacture& rifle = Find("weapon.rifle");
    struct Case
    {
        int32_t quantity;
        int32_t done;
        int32_t engineers;
        float work;
        float efficiency;
        const char* expected;
    };
    // The time is the work left divided by engineers times efficiency, and the part of a day is
    // turned into hours: 1.25 days is 1 day and 0.25 * 24 = 6 hours, and 0.5 days shared by two is
    // also 6 hours. A part that is 0 is left out, as in "2d". No engineers or an efficiency of 0
    // gives "never"; an order with all its units made is "done".
    for (const Case& c : {Case{1, 0, 1, 1.25f, 1.0f, "1d 6h"}, Case{1, 0, 1, 2.0f, 1.0f, "2d"},
                          Case{1, 0, 2, 0.5f, 1.0f, "6h"}, Case{3, 0, 0, 2.0f, 1.0f, "never"},
                          Case{2, 2, 3, 0.0f, 1.0f, "done"}, Case{1, 0, 1, 2.0f, 0.0f, "never"}})
    {
        // The order is not in the base's list; the base is only asked for its efficiency.
        ManufactureProject order;
        order.definition = &rifle;
        order.quantity = c.quantity;
        order.done = c.done;
        order.engineers = c.engineers;
        order.work = c.work;
        m_north->manufactureEfficiency = c.efficiency;
        EXPECT_EQ(WorkshopMenuItem::FormatCompletionTime(order, m_north).CStr(), std::string(c.expected))
            << c.work << " days, " << c.engineers << " engineers";
    }
}

TEST_F(WorkshopViewTest, AWorkshopThatMakesNothingShowsNoTimePerUnit)
{
    // The time per unit is divided by the efficiency, so 0 has to be shown as a dash. At 0.5 the
    // plate's 3 days become 6.
    m_north->manufactureEfficiency = 0.0f;
    WorkshopView* view = OpenView(m_north);
    ASSERT_NE(view, nullptr);
    Choose(*view, "weapon.plate");
    auto* time = static_cast<DottedLabel*>(view->FindChild("consttime", TWindow::kUnlimitedDepth));
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(std::string(time->GetRightText()->GetText().CStr()), "-");
    m_north->manufactureEfficiency = 0.5f;
    // The label is filled when a project is chosen, so the new efficiency shows only after
    // choosing again.
    Choose(*view, "weapon.plate");
    EXPECT_EQ(std::string(time->GetRightText()->GetText().CStr()), "6 days");
}

TEST_F(WorkshopViewTest, RowStepsKeepTheirLimits)
{
    ManufactureProject& rifle = Order(*m_north, "weapon.rifle", 5, 1);
    // All five are made, so the quantity cannot go below 5, not even by the ten that a right click
    // asks for.
    rifle.done = 5;
    Order(*m_north, "craft.interceptor", 1, 0);
    m_north->technicians = 4;
    WorkshopView* view = OpenView(m_north);
    ASSERT_NE(view, nullptr);
    WorkshopMenuItem* row = Row(*view, "weapon.rifle");
    ASSERT_NE(row, nullptr);
    GetGameShell().messageBoxQueue.clear();
    TakeSeen();

    Press(*row, "remQuantity", true);
    EXPECT_EQ(m_north->FindProject("weapon.rifle")->quantity, 5) << "every ordered unit is made";
    EXPECT_TRUE(Cues().empty()) << "and nothing is refused aloud";

    // A right click asks for ten engineers and gets as many as are free: 4 less the 1 already
    // here. The next single step finds nobody free and is refused with a sound.
    Press(*row, "addTech", true);
    EXPECT_EQ(m_north->FindProject("weapon.rifle")->engineers, 4) << "the 3 free engineers, not 10";
    EXPECT_EQ(m_north->techniciansBusy, 4);
    EXPECT_EQ(Text(*row, "manTechnician"), "4");
    Press(*row, "addTech");
    EXPECT_EQ(Cues(), std::vector<std::string>{"cue:Invalid"});

    Press(*row, "remTech");
    EXPECT_EQ(m_north->FindProject("weapon.rifle")->engineers, 3);
    // With Ctrl a step goes all the way: the remaining three leave at once and the busy count
    // follows.
    g_controlHeld = true;
    Press(*row, "remTech");
    EXPECT_EQ(m_north->FindProject("weapon.rifle")->engineers, 0);
    EXPECT_EQ(m_north->techniciansBusy, 0);
    // Released before the craft's row is used, so that the next press asks for just one more unit.
    g_controlHeld = false;

    WorkshopMenuItem* craft = Row(*view, "craft.interceptor");
    ASSERT_NE(craft, nullptr);
    // The order's own unit already claims the only hangar place. The refusal is both heard and
    // told, unlike the missing engineer above, which is only heard.
    Press(*craft, "addQuantity");
    EXPECT_EQ(m_north->FindProject("craft.interceptor")->quantity, 1) << "the one hangar place is taken";
    EXPECT_EQ(Cues(), std::vector<std::string>{"cue:Invalid"});
    EXPECT_EQ(Messages(), std::vector<std::string>{"no hangar"});
}

TEST_F(WorkshopViewTest, QuantitySeriesStopAtTheLimits)
{
    // Starts with quantity 0, which StartManufacturing would not leave, so that the steps can be
    // counted from nothing.
    Order(*m_north, "weapon.rifle", 0, 1);
    WorkshopView* view = OpenView(m_north);
    ASSERT_NE(view, nullptr);
    WorkshopMenuItem* row = Row(*view, "weapon.rifle");
    ASSERT_NE(row, nullptr);
    Press(*row, "addQuantity", true);
    EXPECT_EQ(Text(*row, "manQuan"), "0/10");
    // Ten units at 1000 each: the cost is for the whole quantity, not for one unit.
    EXPECT_EQ(Text(*row, "manTotCost"), std::string(FormatMoney(10000).CStr()));
    g_controlHeld = true;
    // Ctrl goes up to 99 and back down to 0, as no unit has been made that would hold the quantity
    // up.
    Press(*row, "addQuantity");
    EXPECT_EQ(m_north->FindProject("weapon.rifle")->quantity, 99);
    Press(*row, "remQuantity");
    EXPECT_EQ(m_north->FindProject("weapon.rifle")->quantity, 0);
    g_controlHeld = false;
    // Drops the cues so far, so that the one below can come only from the step under 0.
    TakeSeen();
    Press(*row, "remQuantity");
    EXPECT_EQ(Cues(), std::vector<std::string>{"cue:Invalid"});
}

TEST_F(WorkshopViewTest, CancelFreesTheEngineersAtOnce)
{
    // All five engineers are on the rifle, so the tank can get some only after the cancellation
    // frees them.
    Order(*m_north, "weapon.rifle", 2, 5);
    Order(*m_north, "vehicle.tank", 1, 0);
    WorkshopView* view = OpenView(m_north);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(Row(*view, "weapon.rifle"), nullptr);
    Press(*Row(*view, "weapon.rifle"), "cancelButton");
    // The list is rebuilt while the events are pumped. Rows found before that are not to be used
    // afterwards, so the tank's row is looked up only now.
    Pump();
    EXPECT_EQ(m_north->FindProject("weapon.rifle"), nullptr);
    EXPECT_EQ(m_north->techniciansBusy, 0);
    WorkshopMenuItem* tank = Row(*view, "vehicle.tank");
    ASSERT_NE(tank, nullptr) << "the list is rebuilt";
    EXPECT_EQ(Row(*view, "weapon.rifle"), nullptr);
    // Asks for ten and gets the five just freed.
    Press(*tank, "addTech", true);
    EXPECT_EQ(m_north->FindProject("vehicle.tank")->engineers, 5);
}

TEST_F(WorkshopViewTest, HiringCountsThoseOnTheirWayAndFiringOnlyTheFree)
{
    // One engineer is on the way before the view opens; that one takes a workshop place although
    // the base still counts five.
    m_north->HireTechnician();
    WorkshopView* view = OpenView(m_north);
    ASSERT_NE(view, nullptr);
    view->HireFireSelected();
    EXPECT_FALSE(Visible(*view, "manage_tab"));
    EXPECT_TRUE(Visible(*view, "hirefire_tab"));
    Corporation& corporation = GetGameShell().game.corporation;
    // One less than a single wage, so not even one hire can be picked.
    corporation.funds = 999;
    TakeSeen();
    view->AddEng(1);
    EXPECT_EQ(view->GetPendingHires(), 0) << "less than one wage";
    EXPECT_EQ(Cues(), std::vector<std::string>{"cue:Invalid"});

    corporation.funds = 100000;
    view->AddEng(1);
    EXPECT_EQ(view->GetPendingHires(), 1);
    g_controlHeld = true;
    // Ctrl adds as many as fit on top of the one already picked: 10 - 5 - 1 = 4 in all. The funds
    // would pay for many more.
    view->AddEng(1);
    g_controlHeld = false;
    EXPECT_EQ(view->GetPendingHires(), 4) << "10 places less 5 engineers and 1 on the way";
    // Pays 4 * 1000 and sends for the four; with the one already travelling, five are on the way.
    view->DoHireFire();
    EXPECT_EQ(m_north->CountIncomingTechnicians(), 5);
    EXPECT_EQ(m_north->technicians, 5) << "hired engineers travel";
    EXPECT_EQ(corporation.funds, 100000 - 4000);

    // A fire count set while all five were free, confirmed after three went to an order.
    g_controlHeld = true;
    // A negative count means firing, and Ctrl picks all the free ones. It starts from 0, because
    // confirming the hires cleared the count.
    view->AddEng(-1);
    g_controlHeld = false;
    EXPECT_EQ(view->GetPendingHires(), -5);
    ManufactureProject& order = Order(*m_north, "weapon.rifle", 1, 3);
    // The count is checked again on confirming: of the five picked, three now work on the order,
    // so two go and three are left.
    view->DoHireFire();
    EXPECT_EQ(m_north->technicians, 3) << "only the two free engineers go, at once";
    EXPECT_EQ(m_north->techniciansBusy, 3);
    EXPECT_EQ(view->GetPendingHires(), 0);

    // The busy count is set to 0 by hand so that a fire can be picked at all, then put back to the
    // order's three, so that nobody is free at the moment of confirming.
    m_north->techniciansBusy = 0;
    view->AddEng(-1);
    m_north->techniciansBusy = order.engineers;
    TakeSeen();
    view->DoHireFire();
    EXPECT_EQ(Cues(), std::vector<std::string>{"cue:Invalid"}) << "nobody was free to fire";
    EXPECT_EQ(m_north->technicians, 3);
}

TEST_F(WorkshopViewTest, AClosedViewsBindingsDoNothing)
{
    WorkshopView* view = OpenView(m_north);
    ASSERT_NE(view, nullptr);
    // Shows that the Lua name reaches the open view; otherwise the calls after closing would prove
    // nothing.
    Lua("AddEng(-1)");
    EXPECT_EQ(view->GetPendingHires(), -1);
    FindOpenManagementBar()->SelectTabByName("base");
    // The tab's window is gone only after the pump, which the assertion below makes sure of.
    Pump();
    ASSERT_EQ(FindOpenManagementBar()->FindChild(WorkshopView::kWindowName, TWindow::kUnlimitedDepth), nullptr);
    // The names outlive the view, and calling them must neither fail nor reach it. The count of
    // five shows that the -1 picked before was not carried out.
    Lua("AddEng(-1) DoHireFire() StartManufacturing()");
    EXPECT_EQ(m_north->technicians, 5);

    WorkshopView* again = OpenView(m_north);
    ASSERT_NE(again, nullptr);
    // Firing takes effect at once, so one call through the names brings the five down to four.
    Lua("AddEng(-1) DoHireFire()");
    EXPECT_EQ(m_north->technicians, 4) << "the newer view owns the names";
}

} // namespace
} // namespace WorkshopViewTestFile
} // namespace Skarvelans
