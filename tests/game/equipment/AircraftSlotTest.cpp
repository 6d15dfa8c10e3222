/*
 * Checks how an aircraft slot shows its craft's seats, when it takes a press and how a press
 * filters the soldier list. The tests put craft and soldiers into the fixture's base, set up slots
 * through SetAirplane and read the result from their flags and child windows. A slot given a null
 * craft stands for the soldiers without one. Highlighting concerns several slots at once, so the
 * last test puts two into one screen.
 */
#include "game/airtraffic/FlightControl.h"
#include "game/equipment/AircraftSlot.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/model/Soldier.h"
#include "engine/render/TTextGraphic.h"
#include "tests/game/equipment/AirplaneEquipFixture.h"

#include <gtest/gtest.h>

namespace Skarvelans
{
namespace AircraftSlotTestFile
{
namespace
{

using KW50::str;
using KW50::TWindow;

class AircraftSlotTest : public AirplaneEquipTest
{
protected:
    // The shown flag is read here as the sign that a window takes presses.
    static bool TakesPress(const TWindow& window) { return (window.GetFlags() & TWindow::kFlagShown) != 0; }
    static const KW50::TText* Label(const AircraftSlot& slot)
    {
        return dynamic_cast<const KW50::TText*>(slot.FindChild(str("label"), 1));
    }
    static std::string LabelText(const AircraftSlot& slot)
    {
        const KW50::TText* label = Label(slot);
        return label ? label->GetText().CStr() : "";
    }
    static KW50::TColor LabelColour(const AircraftSlot& slot)
    {
        const KW50::TText* label = Label(slot);
        return label && label->GetGraphic() ? label->GetGraphic()->GetColor() : KW50::TColor();
    }
    // The seat icons, left to right.
    static std::vector<const NonUniformScaledImage*> Seats(const AircraftSlot& slot)
    {
        std::vector<const NonUniformScaledImage*> seats;
        // The seats are expected among the children from right to left, so inserting at the front
        // turns them round: children c, b, a come out as a, b, c.
        for (const TWindow* child : slot.GetChildren())
            if (const auto* seat = dynamic_cast<const NonUniformScaledImage*>(child))
                seats.insert(seats.begin(), seat);
        return seats;
    }
};

TEST_F(AircraftSlotTest, TheSeatStripShowsTakenFreeAndVehiclePlaces)
{
    Airplane* barge = AddCraft("airplane.human.carrack", "Barge");
    AddSoldier("Ada", barge);
    AddSoldier("Bo", barge);
    AircraftSlot slot;
    slot.SetAirplane(barge, 300, 90, m_base);
    EXPECT_EQ(slot.GetName(), str("Barge"));
    EXPECT_EQ(slot.GetHeight(), 90);
    const std::vector<const NonUniformScaledImage*> seats = Seats(slot);
    ASSERT_EQ(seats.size(), 8u);
    // Two soldiers on eight places: indexes 0 and 1 must show the full picture, 2 to 7 the empty
    // one.
    for (size_t index = 0; index < seats.size(); ++index)
    {
        EXPECT_EQ(seats[index]->GetName(), str("nohighlight"));
        EXPECT_EQ(seats[index]->GetImageName(),
                  str(index < 2 ? "uitextures/fullaircraftslot.png" : "uitextures/emptyaircraftslot.png"))
            << index;
        EXPECT_FLOAT_EQ(seats[index]->GetTint().a, 1.0f);
        if (index > 0)
        {
            EXPECT_GT(seats[index]->GetRect().left, seats[index - 1]->GetRect().left);
        }
    }
    EXPECT_TRUE(TakesPress(slot));
}

// A craft away from the base and a craft that carries nobody cannot filter the list.
TEST_F(AircraftSlotTest, AnAwayOrEmptyCraftIsFaintAndTakesNoPress)
{
    Airplane* away = AddCraft("airplane.human.carrack", "Away");
    // With a soldier aboard, being away is the one reason left for this slot to refuse a press.
    AddSoldier("Ada", away);
    Airplane* empty = AddCraft("airplane.human.carrack", "Empty");
    FlightControl& flights = GetGameShell().game.flightControl;
    // The flight has to exist while SetAirplane runs, or the slot would see a craft at home. It is
    // removed again before the checks, which rely on the slot keeping the state it was set up
    // with.
    flights.AddMissionFlight(KW50::TVec2(10.0f, 10.0f), away, nullptr);

    AircraftSlot awaySlot;
    awaySlot.SetAirplane(away, 300, 90, m_base);
    AircraftSlot emptySlot;
    emptySlot.SetAirplane(empty, 300, 90, m_base);
    flights.RemoveFlightOf(away);

    EXPECT_FALSE(TakesPress(awaySlot));
    EXPECT_FALSE(TakesPress(emptySlot));
    for (const NonUniformScaledImage* seat : Seats(awaySlot))
    {
        EXPECT_FLOAT_EQ(seat->GetTint().a, 0.5f);
        EXPECT_FALSE(TakesPress(*seat));
    }
    for (const NonUniformScaledImage* seat : Seats(emptySlot))
        EXPECT_TRUE(TakesPress(*seat));
}

TEST_F(AircraftSlotTest, TheUnassignedEntryIsAThirdHighAndFollowsTheAssignments)
{
    Airplane* barge = AddCraft("airplane.human.carrack", "Barge");
    Soldier* ada = AddSoldier("Ada", nullptr);
    AddSoldier("Bo", nullptr);
    AirplaneEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    auto* slot = new AircraftSlot;
    // Without a craft the slot takes a third of the height it is given: 90 / 3 = 30.
    slot->SetAirplane(nullptr, 300, 90, m_base);
    view->AddChild(slot, true);
    EXPECT_EQ(slot->GetHeight(), 30);
    EXPECT_EQ(slot->GetName(), str("unassigned"));
    EXPECT_EQ(LabelText(*slot), "Nobody's (2)");
    EXPECT_TRUE(TakesPress(*slot));

    ada->aircraftName = barge->GetName();
    // Soldiers are tied to a craft by its name, and drawing lets the slot count again: the label
    // goes from 2 to 1 here, then to 0 once both have a craft.
    slot->Draw();
    EXPECT_EQ(LabelText(*slot), "Nobody's (1)");
    for (Soldier* soldier : m_base->soldiers)
        soldier->aircraftName = barge->GetName();
    slot->Draw();
    EXPECT_EQ(LabelText(*slot), "Nobody's (0)");
    EXPECT_FALSE(TakesPress(*slot));
}

TEST_F(AircraftSlotTest, APressFiltersTheSoldierListAndHighlightsOnlyThatSlot)
{
    Airplane* barge = AddCraft("airplane.human.carrack", "Barge");
    AddSoldier("Ada", barge);
    AddSoldier("Bo", nullptr);
    auto* screen = new SoldierEquipView;
    m_screen->AddChild(screen, true);
    auto* craftSlot = new AircraftSlot;
    craftSlot->SetAirplane(barge, 300, 90, m_base);
    screen->AddChild(craftSlot, true);
    auto* unassigned = new AircraftSlot;
    unassigned->SetAirplane(nullptr, 300, 90, m_base);
    screen->AddChild(unassigned, true);

    const std::vector<std::pair<AircraftSlot*, const char*>> presses = {{craftSlot, "Barge"},
                                                                         {unassigned, "unassigned"}};
    for (const auto& [pressed, filter] : presses)
    {
        EXPECT_FALSE(pressed->OnMouseDown(KW50::TPoint(1, 1))) << "the press goes on";
        EXPECT_EQ(screen->GetAssignmentFilter(), str(filter));
        // Both slots are looked at after each press, so the second round also shows that the
        // craft's slot gave up its highlight, its red going from 1 to 0.
        for (AircraftSlot* slot : {craftSlot, unassigned})
            EXPECT_FLOAT_EQ(LabelColour(*slot).r, slot == pressed ? 1.0f : 0.0f) << filter;
    }
    // Selecting by name, without a press, must move the highlight back from the slot pressed last.
    SelectAircraftSlotByName(str("Barge"));
    EXPECT_FLOAT_EQ(LabelColour(*craftSlot).r, 1.0f);
    EXPECT_FLOAT_EQ(LabelColour(*unassigned).r, 0.0f);

    // Detached before deletion so that the parent is not left holding a dead child; the two slots
    // are deleted along with the screen.
    m_screen->RemoveChild(screen);
    delete screen;
    EXPECT_TRUE(AllAircraftSlots().empty()) << "the list holds only living slots";
}

} // namespace
} // namespace AircraftSlotTestFile
} // namespace Skarvelans
