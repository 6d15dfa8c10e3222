/*
 * Drives the aircraft screen's boarding view and checks the strip of unit cards and the grid of
 * bay cells against the craft's own bay. Units and crafts go into the base, the screen is opened,
 * and the helpers then look up cards, cells and icons in the live window tree. Mouse input enters
 * as platform events at screen points, so a drop runs through the window manager and the shell's
 * drag state before it reaches the craft. A drop builds the grid again, so grid, cell and icon
 * pointers must be fetched anew after it.
 */
#include "engine/render/TTextGraphic.h"
#include "game/equipment/BoardingSlotContainer.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/equipment/TroopSlot.h"
#include "game/shell/DragState.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"
#include "game/widgets/DragSource.h"
#include "game/widgets/ScalingText.h"
#include "tests/game/equipment/AirplaneEquipFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Skarvelans
{
namespace TroopStripTestFile
{
namespace
{

using KW50::str;
using KW50::TWindow;

// The aircraft screen over the fixture's dropship "Ark" (a bay of four by two cells), with soldiers and
// vehicles to seat in it.
class TroopStripTest : public AirplaneEquipTest
{
protected:
    void TearDown() override
    {
        AirplaneEquipTest::TearDown();
        // Every grid built sets the drag icons' scale; the next test starts from the default.
        InventoryCellScale = InventoryCellSizes();
    }
    // Without a picture the icon has no size: a drop lands on the cell corner nearest the point.
    Soldier* AddSoldier(const char* name, Airplane* aboard)
    {
        // The qualified call is needed because this method hides the fixture's helper of the same
        // name; unqualified, it would call itself without end.
        Soldier* soldier = AirplaneEquipTest::AddSoldier(name, aboard);
        soldier->slotImage.reset();
        return soldier;
    }
    // Creates the vehicle with its block size in cells, lists it at the base and, if a craft is
    // given, boards it. With a null craft it stays at the base only, which is enough for a card to
    // show it. A refused boarding is recorded as a failure, yet the vehicle is still returned.
    Vehicle* AddVehicle(const char* name, int32_t width, int32_t height, Airplane* aboard)
    {
        auto* vehicle = new Vehicle;
        vehicle->name = name;
        vehicle->type.boardingWidth = width;
        vehicle->type.boardingHeight = height;
        m_base->vehicles.push_back(vehicle);
        if (aboard)
        {
            // The link to the craft is kept twice, by name in the vehicle and by pointer in the
            // craft, so both are set together.
            vehicle->aircraftName = aboard->GetName();
            EXPECT_TRUE(aboard->AddVehicle(vehicle)) << name;
        }
        // Dropped for the same reason as a soldier's picture: the release point alone then decides
        // the cell.
        vehicle->slotImage.reset();
        return vehicle;
    }
    // Cards are numbered from one, so card 1 is "boardingslot1". A missing card records a failure
    // but does not end the test, so the caller gets null.
    static TroopSlot* Card(const AirplaneEquipView& view, int32_t number)
    {
        TroopSlot* card = CastToTroopSlot(ViewChild(view, ("boardingslot" + std::to_string(number)).c_str()));
        EXPECT_NE(card, nullptr) << number;
        return card;
    }
    static ScalingText* CardText(const TroopSlot& card, const char* name)
    {
        // The cast gives null both for a missing child and for one of another type, so one check
        // covers the two.
        auto* text = dynamic_cast<ScalingText*>(card.FindChild(str(name), TWindow::kUnlimitedDepth));
        EXPECT_NE(text, nullptr) << name;
        return text;
    }
    static std::string RawText(const TroopSlot& card, const char* name)
    {
        const ScalingText* text = CardText(card, name);
        // The text is copied into the returned string, so it stays valid when the card is filled
        // again. A missing line gives an empty string, after CardText has already recorded the
        // failure.
        return text ? text->GetRawText().CStr() : "";
    }
    // A dropship whose bay of six by two cells covers most of its picture, with room for twelve.
    Airplane* AddDropship()
    {
        Airplane* craft = AddCraft("airplane.human.carrack", "Ark");
        craft->soldierSeats = 12;
        craft->vehicleSlots = 3;
        // Six by two gives twelve cells. The drop test fills eight of them: four for the tank, two
        // for the jeep and one for each soldier. The four left free give the moves somewhere to
        // go.
        craft->bayWidth = 6;
        craft->bayHeight = 2;
        const int32_t layout[] = {98, 98, 1764, 784};
        std::copy(std::begin(layout), std::end(layout), craft->bayLayout);
        return craft;
    }
    static BoardingSlotContainer* Grid(const AirplaneEquipView& view)
    {
        const TWindow* picture = ViewChild(view, "bigimage");
        // Depth 1 accepts the container only as a direct child of the picture. A missing picture
        // ends in the same null and the same failure as a missing container.
        BoardingSlotContainer* grid =
            picture ? CastToBoardingSlotContainer(picture->FindChild(str(BoardingSlotContainer::kName), 1)) : nullptr;
        EXPECT_NE(grid, nullptr);
        return grid;
    }
    // Finds the icon by the identity of the unit it carries, not by a name; children that are not
    // drag sources, such as cells, are passed over. Null is returned without a failure, so callers
    // assert on it.
    static DragSource* Icon(const BoardingSlotContainer& grid, const Draggable* unit)
    {
        for (TWindow* child : grid.GetChildren())
            if (DragSource* icon = CastToDragSource(child); icon && icon->object == unit)
                return icon;
        return nullptr;
    }
    // The column comes before the row in the cell's name. A position without a cell gives null.
    static TWindow* Cell(const BoardingSlotContainer& grid, int32_t column, int32_t row)
    {
        return grid.FindChild(str::Format(BoardingSlotContainer::kCellFormat, column, row), 1);
    }
    // A point inside the window, at fractions of its size, on the screen.
    static KW50::TPoint At(const TWindow& window, float fx, float fy)
    {
        // Events carry screen positions, so the screen rectangle is used. The offset is cut to a
        // whole number: a window 101 wide with its left edge at 40 gives 40 + 50 = 90 for a
        // fraction of 0.5.
        const KW50::TRect rect = window.GetScreenRectCopy();
        return KW50::TPoint(rect.left + static_cast<int32_t>(fx * static_cast<float>(rect.right - rect.left)),
                            rect.top + static_cast<int32_t>(fy * static_cast<float>(rect.bottom - rect.top)));
    }
    void Send(int32_t type, const KW50::TPoint& point)
    {
        // No target window is named; the manager finds the receiver from the position, as it would
        // for a real mouse.
        KW50::TPlatformEvent event;
        event.type = type;
        event.x = point.x;
        event.y = point.y;
        m_manager->DispatchEvent(&event);
    }
    // Picks the unit's icon up and lets go of it at the point, with real button events, then ends the drag
    // as the shell does after every release.
    void Drag(const AirplaneEquipView& view, const Draggable* unit, const KW50::TPoint& to)
    {
        BoardingSlotContainer* grid = Grid(view);
        const DragSource* icon = grid ? Icon(*grid, unit) : nullptr;
        // A failed assertion here leaves only this helper, not the test that called it, which then
        // goes on to its own checks.
        ASSERT_NE(icon, nullptr);
        Send(KW50::kEventLeftDown, At(*icon, 0.5f, 0.5f));
        ASSERT_EQ(GetGameShell().dragged, unit) << "the press picks the unit up";
        // The move comes before the release so that the drag has already reached the target when
        // the button goes up.
        Send(KW50::kEventMouseMove, to);
        Send(KW50::kEventLeftUp, to);
        // This must follow the release: ended earlier, the drag would leave the drop with no unit
        // to act on.
        FinishDragOnMouseUp();
        Pump();
    }
    // Measures the text at the given size and leaves the graphic at that size, so a caller must
    // read the size under test beforehand. Text exactly as wide or as high as its window counts as
    // fitting.
    static bool Fits(KW50::TText& text, int32_t size)
    {
        text.GetGraphic()->SetSize(size);
        const KW50::TRect rect = text.GetTextRect();
        return rect.right - rect.left <= text.GetWidth() && rect.bottom - rect.top <= text.GetHeight();
    }
};

TEST_F(TroopStripTest, ALongNameShrinksToTheLargestSizeThatFitsNeverBelowOne)
{
    AddCraft("airplane.human.carrack", "Ark");
    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    TroopSlot* card = Card(*view, 1);
    ASSERT_NE(card, nullptr);
    ScalingText* name = CardText(*card, TroopSlot::kNameLine);
    ASSERT_TRUE(name && name->GetGraphic());
    // Read before a name is set, this is the card's own font size, which the cases are measured
    // against.
    const int32_t full = name->GetGraphic()->GetSize();
    // The middle case needs a size strictly between 1 and the full one. With a full size of 2
    // there would be none; with 3 there is just 2.
    ASSERT_GT(full, 2) << "the card's font must leave room to shrink";
    Soldier* soldier = AddSoldier("", nullptr);

    const struct
    {
        std::string callsign;
        const char* shrinks; // "no", "some" or "to one"
    } cases[] = {
        {"Al", "no"},
        {"Bartholomew Featherstonehaugh", "some"},
        {std::string(400, 'W'), "to one"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shrinks);
        soldier->callsign = c.callsign.c_str();
        // The card takes its text when it is given the soldier, so it must be set again after the
        // callsign changes. This also replaces the size left behind by Fits in the case before.
        card->SetSoldier(soldier);
        // The whole name must be kept even at size 1: it is shrunk, not cut.
        EXPECT_EQ(RawText(*card, TroopSlot::kNameLine), std::string(soldier->GetRankedName().CStr()));
        const int32_t size = name->GetGraphic()->GetSize();
        if (std::string(c.shrinks) == "no")
            EXPECT_EQ(size, full);
        else if (std::string(c.shrinks) == "to one")
            EXPECT_EQ(size, 1);
        else
        {
            EXPECT_LT(size, full);
            EXPECT_GT(size, 1);
            // Two probes prove the size is the largest possible: it fits, and one step more does
            // not. The order is free only because the size was saved above.
            EXPECT_TRUE(Fits(*name, size));
            EXPECT_FALSE(Fits(*name, size + 1)) << "a larger size would have fitted";
        }
    }
}

TEST_F(TroopStripTest, AVehicleCardShowsItsSeatAndNameWithoutABadgeAndForgetsTheSoldier)
{
    AddCraft("airplane.human.carrack", "Ark");
    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    TroopSlot* card = Card(*view, 2);
    ASSERT_NE(card, nullptr);
    Soldier* ada = AddSoldier("Ada", nullptr);
    // The card shows the squad number plus one, so 4 is expected as "5" below. The vehicles follow
    // the same rule: 2 gives "3" and 0 gives "1".
    ada->squadNumber = 4;
    const struct
    {
        const char* name;
        const char* callsign;
        int32_t squad;
        // The callsign is shown if there is one, otherwise the vehicle's name: "Tusk" for the
        // first, "Tank-02" for the second.
        const char* shownName;
        const char* seat;
    } cases[] = {
        {"Tank-01", "Tusk", 2, "Tusk", "3"},
        {"Tank-02", "", 0, "Tank-02", "1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starting from a soldier makes the later checks meaningful: the badge is seen to be on
        // before the vehicle must turn it off. In the second round it also shows that the badge
        // comes back after a vehicle.
        card->SetSoldier(ada);
        const TWindow* rank = card->FindChild(str(TroopSlot::kRank), TWindow::kUnlimitedDepth);
        ASSERT_NE(rank, nullptr);
        EXPECT_TRUE(Visible(rank));
        EXPECT_EQ(RawText(*card, TroopSlot::kNumber), "5");

        Vehicle* vehicle = AddVehicle(c.name, 2, 2, nullptr);
        vehicle->callsign = c.callsign;
        vehicle->squadNumber = c.squad;
        card->SetVehicle(vehicle);
        EXPECT_EQ(card->GetSoldier(), nullptr) << "hovering the card must not point at the old soldier";
        EXPECT_EQ(card->GetVehicle(), vehicle);
        // The same window pointer is used as before the change, so the badge has to be hidden, not
        // removed from the card.
        EXPECT_FALSE(Visible(rank));
        EXPECT_EQ(RawText(*card, TroopSlot::kNameLine), c.shownName);
        EXPECT_EQ(RawText(*card, TroopSlot::kNumber), c.seat);
        const DragSource* picture = CastToDragSource(card->FindChild(str(TroopSlot::kImage), TWindow::kUnlimitedDepth));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->object, vehicle) << "the picture offers the vehicle for dragging";
    }
}

TEST_F(TroopStripTest, HighlightingTwiceAddsOneFrameAndSwitchingOffTwiceRemovesIt)
{
    AddCraft("airplane.human.carrack", "Ark");
    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    TroopSlot* card = Card(*view, 1);
    ASSERT_NE(card, nullptr);
    // Counts direct children by name, so a second frame laid over the first would show up as 2,
    // which a visibility check could not tell.
    const auto frames = [&]() {
        int32_t count = 0;
        for (const TWindow* child : card->GetChildren())
            count += child->GetName() == str(TroopSlot::kHighlight) ? 1 : 0;
        return count;
    };
    const ScalingText* name = CardText(*card, TroopSlot::kNameLine);
    ASSERT_NE(name, nullptr);
    const struct
    {
        // Each state is asked for twice in a row; the repeat must change neither the frame count
        // nor the text colour.
        bool on;
        int32_t frames;
        KW50::TColor text;
    } steps[] = {
        {true, 1, {1, 1, 1, 1}},
        {true, 1, {1, 1, 1, 1}},
        {false, 0, {0, 0, 0, 1}},
        {false, 0, {0, 0, 0, 1}},
    };
    for (const auto& step : steps)
    {
        card->SetHighlight(step.on);
        // Pending window work is run before counting, so that the count reflects the finished
        // change.
        Pump();
        EXPECT_EQ(frames(), step.frames) << step.on;
        EXPECT_TRUE(name->GetNormalColour() == step.text) << step.on;
    }
}

// The drop rules, each case on a fresh screen: Ada at (0, 0), Bo at (4, 1), the tank (two by two) at
// (2, 0) and the jeep (one by two) at (5, 0), in a bay of six by two. A target is a unit's icon or a cell,
// and where in it the button is let go.
TEST_F(TroopStripTest, DroppedUnitsMoveSwapOrStayByTheRules)
{
    using Places = std::vector<std::pair<int32_t, int32_t>>; // Ada, Bo, the tank, the jeep
    // Row 0 reads Ada, free, tank, tank, free, jeep; row 1 reads free, free, tank, tank, Bo, jeep.
    const Places unchanged = {{0, 0}, {4, 1}, {2, 0}, {5, 0}};
    const struct
    {
        const char* what;
        const char* dragged;
        const char* onto; // a unit's name, or "cell"
        // Read only when the target is "cell"; the other cases leave them at zero.
        int32_t column, row;
        // The fractions pick the corner the drop snaps to. At 0.2 a cell's own corner is nearest.
        // At 0.6 across the tank's two-cell icon the point lies 1.2 cells in, so from column 2 the
        // nearest corner is column 3.
        float fx, fy;
        // With the tank at (3, 0) its block covers columns 3 and 4, so Bo loses (4, 1). He is
        // expected at (0, 1), the first free cell going down the columns; going along the rows it
        // would be (1, 0).
        Places after;
    } cases[] = {
        {"a soldier dropped on his own cell stays", "Ada", "Ada", 0, 0, 0.3f, 0.3f, unchanged},
        {"a soldier dropped on a free cell moves there", "Ada", "cell", 1, 1, 0.2f, 0.2f,
         {{1, 1}, {4, 1}, {2, 0}, {5, 0}}},
        {"two soldiers swap", "Ada", "Bo", 0, 0, 0.5f, 0.5f, {{4, 1}, {0, 0}, {2, 0}, {5, 0}}},
        {"a soldier dropped on a vehicle stays", "Ada", "tank", 0, 0, 0.5f, 0.5f, unchanged},
        {"a vehicle whose new block overlaps its old one is refused", "tank", "cell", 1, 0, 0.2f, 0.2f, unchanged},
        {"a vehicle dropped on its own icon moves and seats the soldiers in the way again", "tank", "tank", 0, 0,
         0.6f, 0.1f, {{0, 0}, {0, 1}, {3, 0}, {5, 0}}},
        {"a vehicle dropped on a soldier takes the block around him", "tank", "Bo", 0, 0, 0.5f, 0.5f,
         {{0, 0}, {0, 1}, {3, 0}, {5, 0}}},
        {"vehicles of different sizes never swap", "tank", "jeep", 0, 0, 0.5f, 0.5f, unchanged},
        {"nor the other way round", "jeep", "tank", 0, 0, 0.5f, 0.5f, unchanged},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Airplane* craft = AddDropship();
        Soldier* ada = AddSoldier("Ada", craft);
        Soldier* bo = AddSoldier("Bo", craft);
        Vehicle* tank = AddVehicle("tank", 2, 2, craft);
        Vehicle* jeep = AddVehicle("jeep", 1, 2, craft);
        // The moves pin the units to the cells the cases assume, whatever seats boarding gave
        // them. They come before the screen is opened, so the first grid already shows them.
        craft->MoveSoldier(ada, 0, 0, false);
        craft->MoveSoldier(bo, 4, 1, false);
        craft->MoveVehicle(tank, 2, 0, false);
        craft->MoveVehicle(jeep, 5, 0, false);
        AirplaneEquipView* view = OpenScreen();
        ASSERT_NE(view, nullptr);
        Lua("OnDropshipsPressed()");
        ASSERT_EQ(view->GetSelectedAirplane(), craft);
        BoardingSlotContainer* grid = Grid(*view);
        ASSERT_NE(grid, nullptr);
        const std::map<std::string, Draggable*> units = {{"Ada", ada}, {"Bo", bo}, {"tank", tank}, {"jeep", jeep}};
        // The map is asked only for unit names, since "cell" is not a key and at() throws on an
        // unknown one.
        const TWindow* target =
            std::string(c.onto) == "cell" ? Cell(*grid, c.column, c.row) : Icon(*grid, units.at(c.onto));
        ASSERT_NE(target, nullptr);
        Drag(*view, units.at(c.dragged), At(*target, c.fx, c.fy));

        // Read from the craft, not from the windows, in the order the expected places use: Ada,
        // Bo, the tank, the jeep.
        const KW50::TPoint places[] = {craft->GetSoldierCell(ada), craft->GetSoldierCell(bo),
                                       craft->GetVehicleCell(tank), craft->GetVehicleCell(jeep)};
        for (size_t i = 0; i < std::size(places); ++i)
            EXPECT_EQ(std::make_pair(places[i].x, places[i].y), c.after[i]) << i;
        // The grid was built again from the bay: every unit's icon stands on its top-left cell.
        grid = Grid(*view);
        ASSERT_NE(grid, nullptr);
        for (const auto& [name, unit] : units)
        {
            const DragSource* icon = Icon(*grid, unit);
            ASSERT_NE(icon, nullptr) << name;
            const KW50::TPoint cell = unit->IsSoldier() ? craft->GetSoldierCell(static_cast<Soldier*>(unit))
                                                        : craft->GetVehicleCell(static_cast<Vehicle*>(unit));
            const TWindow* under = Cell(*grid, cell.x, cell.y);
            ASSERT_NE(under, nullptr) << name;
            // Icon and cell are both children of the grid, so their rectangles can be compared
            // directly.
            EXPECT_EQ(icon->GetRect().left, under->GetRect().left) << name;
            EXPECT_EQ(icon->GetRect().top, under->GetRect().top) << name;
        }
        // The screen and the craft go first because icons and bay hold plain pointers to the units
        // deleted next. Clearing the lists afterwards keeps the next case and the tear-down from
        // meeting deleted units.
        CloseAndScrapCraft();
        for (Soldier* soldier : m_base->soldiers)
            delete soldier;
        m_base->soldiers.clear();
        for (Vehicle* vehicle : m_base->vehicles)
            delete vehicle;
        m_base->vehicles.clear();
    }
}

TEST_F(TroopStripTest, MoreThanEightUnitsScrollAndAUnitPickedInTheGridIsBroughtIntoTheStrip)
{
    Airplane* craft = AddDropship();
    std::vector<Soldier*> crew;
    for (int32_t i = 0; i < 10; ++i)
        crew.push_back(AddSoldier(("S" + std::to_string(i + 1)).c_str(), craft));
    craft->AssignSeats();
    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    Lua("OnDropshipsPressed()");
    ASSERT_EQ(view->GetSelectedAirplane(), craft);
    EXPECT_TRUE(Visible(ViewChild(*view, "troopwindow")));
    EXPECT_FALSE(Visible(ViewChild(*view, "scrollleft")));
    EXPECT_TRUE(Visible(ViewChild(*view, "scrollright")));
    EXPECT_EQ(Card(*view, 1)->GetSoldier(), craft->bay[0].soldier);

    // A real press on the tenth unit's icon picks it up.
    Soldier* tenth = craft->bay[9].soldier;
    BoardingSlotContainer* grid = Grid(*view);
    ASSERT_NE(grid, nullptr);
    const DragSource* icon = Icon(*grid, tenth);
    ASSERT_NE(icon, nullptr);
    Send(KW50::kEventLeftDown, At(*icon, 0.5f, 0.5f));
    // The drag is ended without a release event, so no drop takes place and the selection below
    // comes from the press alone.
    FinishDragOnMouseUp();
    EXPECT_EQ(view->GetSelectedBoardingUnit(), tenth);
    // Unit 10 on card 6 puts unit 5 on card 1, four units into the list. The right arrow is gone
    // because this is the end of it.
    EXPECT_EQ(Card(*view, 6)->GetSoldier(), tenth) << "the tenth unit is the sixth card";
    EXPECT_EQ(RawText(*Card(*view, 6), TroopSlot::kNameLine), std::string(tenth->GetRankedName().CStr()));
    EXPECT_TRUE(Visible(ViewChild(*view, "scrollleft")));
    EXPECT_FALSE(Visible(ViewChild(*view, "scrollright")));
    EXPECT_TRUE(Visible(Card(*view, 6)->FindChild(str(TroopSlot::kHighlight), 1))) << "the picked unit is lit";

    // Each call goes back by one unit: from an offset of 4 three calls lead to 1, so the first
    // card shows bay[1]. That is neither end of the list, hence both arrows.
    Lua("ScrollTroops(true); ScrollTroops(true); ScrollTroops(true)");
    EXPECT_EQ(Card(*view, 1)->GetSoldier(), craft->bay[1].soldier);
    EXPECT_TRUE(Visible(ViewChild(*view, "scrollleft")));
    EXPECT_TRUE(Visible(ViewChild(*view, "scrollright")));
}

TEST_F(TroopStripTest, HoveringACardDimsTheOtherIconsAndLeavingLightsTheSoldiersOnly)
{
    Airplane* craft = AddDropship();
    Soldier* ada = AddSoldier("Ada", craft);
    Soldier* bo = AddSoldier("Bo", craft);
    Vehicle* tank = AddVehicle("tank", 2, 2, craft);
    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    Lua("OnDropshipsPressed()");
    BoardingSlotContainer* grid = Grid(*view);
    ASSERT_NE(grid, nullptr);
    // The icons are looked up on each call, while the grid pointer is kept, since hovering does
    // not build the grid again. The values are 1 and one half, both exact as floats, so they can
    // be compared for equality.
    const auto alphas = [&]() {
        return std::vector<float>{Icon(*grid, ada)->alpha, Icon(*grid, bo)->alpha, Icon(*grid, tank)->alpha};
    };
    ASSERT_EQ(Card(*view, 1)->GetSoldier(), ada);

    Send(KW50::kEventMouseMove, At(*Card(*view, 1), 0.5f, 0.5f));
    EXPECT_EQ(alphas(), (std::vector<float>{1.0f, 0.5f, 0.5f}));
    // Moving onto another panel is what makes the pointer leave the card. Bo returns to full
    // strength, while the tank is expected to stay at one half.
    Send(KW50::kEventMouseMove, At(*ViewChild(*view, "statpanel"), 0.5f, 0.5f));
    EXPECT_EQ(alphas(), (std::vector<float>{1.0f, 1.0f, 0.5f}));
}

// The table's default bay has no columns and no rows.
TEST_F(TroopStripTest, ABayWithoutColumnsBuildsNoGridAndTheStripStillListsItsUnits)
{
    Airplane* craft = AddDropship();
    Soldier* ada = AddSoldier("Ada", craft);
    // The size is cleared after Ada has boarded and before the screen opens, so the craft has a
    // unit aboard but no cells to draw.
    craft->bayWidth = 0;
    craft->bayHeight = 0;
    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    Lua("OnDropshipsPressed()");
    ASSERT_EQ(view->GetSelectedAirplane(), craft);
    const BoardingSlotContainer* grid = Grid(*view);
    // The container itself must still exist; only its cells and icons are absent. The strip can
    // list Ada because it reads the bay's units, not the cells.
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->GetChildren().empty());
    EXPECT_EQ(Card(*view, 1)->GetSoldier(), ada);
    EXPECT_TRUE(Visible(Card(*view, 1)));
}

} // namespace
} // namespace TroopStripTestFile
} // namespace Skarvelans
