/*
 * Runs the base screen on its real scripts over a small base: choosing a type, turning it, placing
 * it, demolishing it, and showing hangars and labels. The grid has 6 by 6 cells, and a new
 * building must touch a finished one along an edge. Most tests set up the base first, then open
 * the view and send it mouse events at the middle of a cell. Orders take effect on the base and
 * its funds, while windows that were removed go only when the manager destroys what is pending.
 * The shell's funds, messages and confirmation fields are shared, so they are cleared or put back
 * where a test depends on them.
 */
#include "game/basescreens/BaseView.h"

#include "engine/foundation/TPlatformEvent.h"
#include "game/airtraffic/FlightControl.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Building.h"
#include "game/model/BuildingTech.h"
#include "game/model/Corporation.h"
#include "game/widgets/DottedLabel.h"
#include "game/widgets/FormatMoney.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "tests/game/basescreens/ManagementScreenFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace BaseViewTestFile
{
namespace
{

using namespace KW50;

// A type with 0 construction minutes is complete as soon as it is placed.
std::shared_ptr<BuildingTech> MakeType(const char* name, int32_t width, int32_t height, int32_t cost,
                                       float constructionMinutes)
{
    auto type = std::make_shared<BuildingTech>();
    type->name = name;
    type->width = width;
    type->height = height;
    type->cost = cost;
    type->constructionMinutes = constructionMinutes;
    return type;
}

// The base tab on the bundled scripts over a base of the test's building types: a command centre at
// (4, 4), and stores (1 x 1, an odd cost, two days to build), a lab (2 x 1) and a hangar (1 x 1, complete
// at once) to build.
class BaseViewTest : public ManagementScreenTest
{
protected:
    void SetUp() override
    {
        ManagementScreenTest::SetUp();
        Corporation& corporation = GetGameShell().game.corporation;
        // The corporation's list is shared with other tests, so it is kept here and put back in
        // TearDown.
        m_savedTypes = corporation.availableBuildingTypes;
        auto centre = MakeType("CommandCentre", 1, 1, 0, 0.0f);
        centre->commandCenter = true;
        auto hangar = MakeType("Hangar", 1, 1, 100, 0.0f);
        hangar->hangarSpace = 1;
        corporation.availableBuildingTypes = {centre, MakeType("Stores", 1, 1, 1001, 2880.0f),
                                              MakeType("Lab", 2, 1, 500, 1440.0f), hangar};
        corporation.funds = 100000;
        m_base = AddBase("North");
        // The command centre is the building to which all others must be linked. The expected
        // neighbours in the tests follow from its place at (4, 4).
        m_base->PlaceBuilding(*centre, 4, 4, 0, true);
    }
    void TearDown() override
    {
        // Flights go first because they point to the aircraft of the base, and the listener is
        // cleared because it may be a view that is about to be destroyed. The types return only
        // after the shared teardown.
        GetGameShell().game.flightControl.flights.clear();
        GetGameShell().confirmListener = nullptr;
        ManagementScreenTest::TearDown();
        GetGameShell().game.corporation.availableBuildingTypes = m_savedTypes;
    }

    BaseView* OpenView()
    {
        // The result can be null when the screen did not open. That is already counted as a
        // failure here, but the caller must still stop before using it.
        ManagementBar* bar = Open("base", m_base->name);
        BaseView* view =
            bar ? CastToBaseView(bar->FindChild(BaseView::kWindowName, TWindow::kUnlimitedDepth)) : nullptr;
        EXPECT_NE(view, nullptr);
        return view;
    }
    // The name must be one of those given in SetUp, as the result is used without a check.
    BuildingTech& Type(const char* name)
    {
        return *FindBuildingTech(name, GetGameShell().game.corporation.availableBuildingTypes);
    }
    // The middle of the cell in the view's coordinates.
    static TPoint CellCentre(const BaseView& view, int32_t column, int32_t row)
    {
        // Cells are named by column and then row, "bt34" being column 3, row 4. A cell's rectangle
        // is relative to the layout and the layout's to the view, so the two offsets are added.
        const TWindow* layout = view.FindChild("buildinglayout", 1);
        const TWindow* cell = layout->FindChild(str::Format("bt%d%d", column, row), 1);
        return TPoint(layout->GetRect().left + cell->GetRect().left + cell->GetWidth() / 2,
                      layout->GetRect().top + cell->GetRect().top + cell->GetHeight() / 2);
    }
    static void Choose(BaseView& view, const char* type)
    {
        // The choice goes through the list, so the view learns of it as it would from the player.
        static_cast<ListControl*>(view.FindChild("buildinglist", TWindow::kUnlimitedDepth))->SelectItem(type);
    }
    // Places a finished building of the type, as a save would have it.
    Building* Finished(const char* type, int32_t column, int32_t row, int32_t rotation = 0)
    {
        Building* building = m_base->PlaceBuilding(Type(type), column, row, rotation, true);
        // Placing alone leaves a type with construction time unfinished, so the time is set to 0
        // and the capacities are added by hand.
        building->minutesLeft = 0.0f;
        m_base->AddCapacities(*building);
        return building;
    }

    Base* m_base = nullptr;
    std::vector<std::shared_ptr<BuildingTech>> m_savedTypes;
};

TEST_F(BaseViewTest, ALabTurnedAQuarterFitsTheLastColumnOnlyWithTwoRowsLeft)
{
    Finished("Stores", 5, 3);
    BaseView* view = OpenView();
    ASSERT_NE(view, nullptr);
    // A quarter turn swaps the sides, so the 2 x 1 lab becomes 1 wide and 2 high and covers (5, 4)
    // and (5, 5). Unturned it would need columns 5 and 6, and the last column is 5.
    EXPECT_TRUE(view->CanPlace(TPoint(5, 4), 2, 1, 90));
    EXPECT_FALSE(view->CanPlace(TPoint(5, 5), 2, 1, 90)) << "row 5 + 2 > 6";
    EXPECT_FALSE(view->CanPlace(TPoint(5, 4), 2, 1, 0)) << "unturned it leaves the grid";

    Choose(*view, "Lab");
    view->RotateBuilding();
    const int32_t funds = GetGameShell().game.corporation.funds;
    view->OnMouseDown(CellCentre(*view, 5, 4));
    Building* lab = m_base->FindBuildingAt(5, 4);
    ASSERT_NE(lab, nullptr);
    // Both cells must give the same building, not two of them.
    EXPECT_EQ(m_base->FindBuildingAt(5, 5), lab);
    EXPECT_EQ(lab->width, 1);
    EXPECT_EQ(lab->height, 2);
    EXPECT_EQ(GetGameShell().game.corporation.funds, funds - 500);
    EXPECT_EQ(view->GetRotation(), 0) << "a placement starts the next turn afresh";
    // The building's window carries the name of its first cell, even when it covers more than one.
    EXPECT_NE(view->FindChild("buildingbt54", TWindow::kUnlimitedDepth), nullptr);
}

TEST_F(BaseViewTest, AFootprintTouchingOnlyABuildingUnderConstructionWaitsForIt)
{
    // The stores still have their 2880 minutes to go and stand between the centre and (2, 4), so
    // that cell has no finished neighbour.
    Building* pending = m_base->PlaceBuilding(Type("Stores"), 3, 4, 0, true);
    BaseView* view = OpenView();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->CanPlace(TPoint(2, 4), 1, 1, 0));
    EXPECT_FALSE(view->CanPlace(TPoint(3, 3), 1, 1, 0)) << "a corner of the centre does not count";
    EXPECT_FALSE(view->CanPlace(TPoint(3, 4), 1, 1, 0)) << "occupied";
    pending->minutesLeft = 0.0f;
    // Only the remaining time has changed, so the view must read it anew at each call.
    EXPECT_TRUE(view->CanPlace(TPoint(2, 4), 1, 1, 0));
}

TEST_F(BaseViewTest, ARightPressAsksToDemolishAndTheRefundHalvesAfterAMinute)
{
    BaseView* view = OpenView();
    ASSERT_NE(view, nullptr);
    GameShell& shell = GetGameShell();
    // A reference, so the checks below see the current amount and the reset at the end of the
    // round really changes it.
    int32_t& funds = shell.game.corporation.funds;
    const int32_t start = funds;
    Choose(*view, "Stores");
    // The first round demolishes before any work was done and gets the full 1001 back. The second
    // does so after one minute and gets half, 1001 / 2 = 500 in whole numbers.
    for (const float worked : {0.0f, 1.0f})
    {
        view->OnMouseDown(CellCentre(*view, 3, 4));
        Building* stores = m_base->FindBuildingAt(3, 4);
        ASSERT_NE(stores, nullptr);
        EXPECT_EQ(funds, start - 1001);
        stores->minutesLeft -= worked;

        // A left press on it builds nothing and asks nothing.
        view->OnMouseDown(CellCentre(*view, 3, 4));
        EXPECT_EQ(shell.confirmListener, nullptr);
        // The command centre and the stores: the second press on an occupied cell has added
        // nothing.
        EXPECT_EQ(m_base->buildings.size(), 2u);

        // The right press only asks. The building stays until the view is told the answer through
        // OnConfirm, with the cookie that came with the question.
        view->OnMouseEvent(CellCentre(*view, 3, 4), kButtonRightDown);
        ASSERT_EQ(shell.confirmListener, view);
        EXPECT_EQ(std::string(shell.confirmId.CStr()), BaseView::kDemolishQuestion);
        // No dialog is answered here, so the test clears the listener itself before it plays the
        // answer.
        shell.confirmListener = nullptr;
        view->OnConfirm(str(BaseView::kDemolishQuestion), true, shell.confirmCookie);
        EXPECT_EQ(m_base->FindBuildingAt(3, 4), nullptr);
        // The building leaves the base at once, but its window is only marked for removal and must
        // be destroyed before the search can miss it.
        m_manager->DestroyPending();
        EXPECT_EQ(view->FindChild("buildingbt34", TWindow::kUnlimitedDepth), nullptr);
        EXPECT_EQ(funds, worked > 0.0f ? start - 1001 + 500 : start) << worked;
        // The next round starts from the same amount, so its refund can be compared with the same
        // sum.
        funds = start;
        // The answer for a building already gone changes nothing.
        view->OnConfirm(str(BaseView::kDemolishQuestion), true, shell.confirmCookie);
        EXPECT_EQ(funds, start);
    }
}

TEST_F(BaseViewTest, ABuildingThatLinksAnotherToTheCentreCannotGo)
{
    // The two stores form a chain from the centre: (4, 4), (3, 4), (2, 4). Without the middle one,
    // the last would have no link to the centre.
    Finished("Stores", 3, 4);
    Finished("Stores", 2, 4);
    BaseView* view = OpenView();
    ASSERT_NE(view, nullptr);
    // Emptied so that the single message counted below is the refusal itself.
    GetGameShell().messageBoxQueue.clear();
    view->OnMouseEvent(CellCentre(*view, 3, 4), kButtonRightDown);
    // A refusal comes as a message, and the question is not asked at all.
    EXPECT_EQ(GetGameShell().confirmListener, nullptr);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(m_base->buildings.size(), 3u);
    // The end of the chain may go.
    view->OnMouseEvent(CellCentre(*view, 2, 4), kButtonRightDown);
    EXPECT_EQ(GetGameShell().confirmListener, view);
}

TEST_F(BaseViewTest, TheWheelAndTheButtonTurnTheTypeAndAChoiceStartsAtZero)
{
    BaseView* view = OpenView();
    ASSERT_NE(view, nullptr);
    Choose(*view, "Lab");
    view->OnMouseEvent(TPoint(0, 0), kButtonWheelForward);
    // The wheel forward turns back by a quarter, and below 0 the angle goes on at 270. The button
    // turns the other way, 270 + 90 = 360, which is 0 again, and the wheel backward turns the same
    // way as the button.
    EXPECT_EQ(view->GetRotation(), 270);
    Lua("RotateBuilding()");
    EXPECT_EQ(view->GetRotation(), 0);
    view->OnMouseEvent(TPoint(0, 0), kButtonWheelBackward);
    EXPECT_EQ(view->GetRotation(), 90);
    Choose(*view, "Stores");
    // The lab was at 90; a turn does not carry over to the next type chosen.
    EXPECT_EQ(view->GetRotation(), 0);
    // A square type has nothing to turn by the wheel.
    view->OnMouseEvent(TPoint(0, 0), kButtonWheelForward);
    EXPECT_EQ(view->GetRotation(), 0);

    // Once the view is gone its Lua function reaches nothing.
    m_manager->DoPopModal(ManagementBar::kDialogName);
    // Closing only marks the windows. They have to be really gone before the Lua function is
    // called again, or the call would still find the view.
    m_manager->DestroyPending();
    Lua("RotateBuilding()");
}

TEST_F(BaseViewTest, AFiveHundredPixelGridGivesTheFirstTwoColumnsTheSpareWidth)
{
    ManagementBar* bar = Open("research", m_base->name);
    ASSERT_NE(bar, nullptr);
    // The tab's own screen is closed so that the test's dialog can take its place in the host.
    bar->CloseCurrentScreen();
    // The view looks for its grid under the name "buildinglayout", so the script has to use that
    // name. Its width of 500 does not divide by six.
    AddFile("test/gridview.lua", "MakeDialog { BaseView { name = 'gridview', x = 0, y = 0, w = 600, h = 520, "
                                 "Window { name = 'buildinglayout', x = 10, y = 0, w = 500, h = 500 } } }\n");
    ASSERT_TRUE(m_manager->RunScriptFile(bar->FindChild("screenHost", TWindow::kUnlimitedDepth),
                                         "test/gridview.lua"));
    BaseView* view = CastToBaseView(bar->FindChild("gridview", TWindow::kUnlimitedDepth));
    ASSERT_NE(view, nullptr);
    const TWindow* layout = view->FindChild("buildinglayout", 1);
    std::vector<int32_t> widths;
    for (int32_t column = 0; column < 6; ++column)
        widths.push_back(layout->FindChild(str::Format("bt%d0", column), 1)->GetWidth());
    // 500 / 6 is 83 with 2 left over, and the first two columns take one pixel each: 2 * 84 + 4 *
    // 83 = 500. The last cell then ends exactly at the edge.
    EXPECT_EQ(widths, (std::vector<int32_t>{84, 84, 83, 83, 83, 83}));
    EXPECT_EQ(layout->FindChild("bt50", 1)->GetRect().right, 500);
    // The layout starts at 10 and the first two columns take 168, so 178 is the first pixel of
    // column 2. A lookup that divided evenly by 83 would not keep to the real column edges.
    EXPECT_EQ(view->CellAt(TPoint(10 + 84 + 84, 0)).x, 2);
}

TEST_F(BaseViewTest, FundsEqualToTheCostAreEnough)
{
    BaseView* view = OpenView();
    ASSERT_NE(view, nullptr);
    Choose(*view, "Stores");
    int32_t& funds = GetGameShell().game.corporation.funds;
    GetGameShell().messageBoxQueue.clear();
    // One less than the price of 1001: nothing is built and the player gets one message.
    funds = 1000;
    view->OnMouseDown(CellCentre(*view, 3, 4));
    EXPECT_EQ(m_base->FindBuildingAt(3, 4), nullptr);
    EXPECT_EQ(Messages().size(), 1u);
    funds = 1001;
    view->OnMouseDown(CellCentre(*view, 3, 4));
    EXPECT_NE(m_base->FindBuildingAt(3, 4), nullptr);
    // The exact price is accepted and leaves nothing over.
    EXPECT_EQ(funds, 0);
}

TEST_F(BaseViewTest, AnAircraftInFlightLeavesItsHangarBareAndTheNextHangarShowsTheNext)
{
    // The order of placing matters: the first hangar belongs to the first aircraft and the second
    // hangar to the second.
    Finished("Hangar", 3, 4);
    Finished("Hangar", 4, 3);
    AircraftType type;
    type.name = "airplane.human.test";
    for (const char* picture : {"uitextures/white", "uitextures/black"})
    {
        auto* airplane = new Airplane(type, m_base, 0.0f, 1.0f);
        // Two different pictures make it possible to tell which aircraft a hangar shows.
        airplane->hangarImage = picture;
        m_base->airplanes.push_back(airplane);
    }
    FlightControl::Flight flight;
    // Leading a flight is what makes the first aircraft count as away.
    flight.leader = m_base->airplanes[0];
    GetGameShell().game.flightControl.flights.push_back(flight);
    BaseView* view = OpenView();
    ASSERT_NE(view, nullptr);
    const TWindow* first = view->FindChild("buildingbt34", TWindow::kUnlimitedDepth);
    const TWindow* second = view->FindChild("buildingbt43", TWindow::kUnlimitedDepth);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The empty place is not filled by the next aircraft, so each hangar keeps its own.
    EXPECT_TRUE(first->GetChildren().empty());
    ASSERT_EQ(second->GetChildren().size(), 1u);
    auto* craft = static_cast<NonUniformScaledImage*>(second->GetChildren().front());
    // The aircraft holds the picture's name without an ending; the image window reports it with
    // ".png".
    EXPECT_EQ(std::string(craft->GetImageName().CStr()), "uitextures/black.png");
}

TEST_F(BaseViewTest, TheLabelsFollowTheBaseAndRowsOfVehiclesNobodyBuildsGoOnce)
{
    Finished("Stores", 3, 4);
    m_base->livingSpace = 10;
    m_base->scientists = 2;
    BaseView* view = OpenView();
    ASSERT_NE(view, nullptr);
    // Gives the text on the right of a label, or an empty string when the label or its right part
    // is missing, so a missing label fails the comparison instead of crashing.
    const auto right = [&](const char* name)
    {
        auto* label = static_cast<DottedLabel*>(view->FindChild(name, TWindow::kUnlimitedDepth));
        return label && label->GetRightText() ? std::string(label->GetRightText()->GetText().CStr()) : "";
    };
    TWindow* aircraft = view->FindChild("aircraft", TWindow::kUnlimitedDepth);
    TWindow* rampart = view->FindChild("vehicsci", TWindow::kUnlimitedDepth);
    TWindow* bastion = view->FindChild("vehichyp", TWindow::kUnlimitedDepth);
    ASSERT_TRUE(aircraft && rampart && bastion);
    // Taken before the first Draw, because that is when the rows below the hidden ones move up.
    const int32_t aircraftTop = aircraft->GetRect().top;
    view->Draw();
    EXPECT_EQ(right("scinum"), "2");
    // The label shows the space used and then the total, so the used part is the 10 places less
    // those still free.
    EXPECT_EQ(right("percap"), std::to_string(10 - m_base->GetFreeLivingSpace()) + "/10");
    EXPECT_EQ(right("totalmaintenance"), std::string(FormatMoney(m_base->GetMonthlyCost()).CStr()));
    EXPECT_EQ(rampart->GetFlags() & TWindow::kFlagVisible, 0u);
    EXPECT_EQ(bastion->GetFlags() & TWindow::kFlagVisible, 0u);
    // The aircraft row moves up by the heights of both hidden rows, which closes the gap they
    // leave.
    EXPECT_EQ(aircraft->GetRect().top, aircraftTop - rampart->GetHeight() - bastion->GetHeight());

    // Later frames read the base afresh and move nothing again.
    m_base->scientists = 5;
    view->Draw();
    EXPECT_EQ(right("scinum"), "5");
    // The position is still measured from the first top. If each Draw moved the rows again, they
    // would creep upwards frame by frame.
    EXPECT_EQ(aircraft->GetRect().top, aircraftTop - rampart->GetHeight() - bastion->GetHeight());
}

} // namespace
} // namespace BaseViewTestFile
} // namespace Skarvelans
