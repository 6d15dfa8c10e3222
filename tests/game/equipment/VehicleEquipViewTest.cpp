/*
 * Tests the vehicle screen as a whole: slot row and scrolling, selection, status texts, weapon and
 * aircraft choices, decommissioning and purchase. Each test arranges the fixture's base, opens the
 * screen, and then acts either through Lua handlers, as the buttons would, or by calling the
 * view's listener methods directly. Checks compare what the view shows with what the model holds.
 * The view's list runs through the base's own vehicles first and then the ones still being built
 * or delivered, and that order gives the indexes used throughout.
 */
#include "engine/foundation/Log.h"
#include "game/widgets/ComboBox.h"
#include "tests/game/equipment/VehicleEquipFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace Skarvelans
{
namespace VehicleEquipViewTestFile
{
namespace
{

using KW50::str;

TEST_F(VehicleEquipTest, AGarageOfNoPlacesHidesTheSlotRow)
{
    m_base->garageSpace = 0;
    // A vehicle on its way is listed but needs a slot to show in; with no places the row stays
    // hidden all the same.
    AddDelivery(600.0f, {"vehicle.tank"});
    VehicleEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(Visible(ViewChild(*view, "vehiclelistholder")));
    EXPECT_EQ(BuyPanel(*view), nullptr);
}

TEST_F(VehicleEquipTest, AnEmptyGarageShowsOneEmptySlotAndOpensThePurchasePanelAtOnce)
{
    m_base->garageSpace = 2;
    VehicleEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Visible(ViewChild(*view, "vehiclelistholder")));
    // Two places are free, yet only one empty slot is shown.
    EXPECT_EQ(SlotNames(*view), std::vector<std::string>{"Empty"});
    EXPECT_TRUE(Visible(ViewChild(*view, "noVehicles")));
    EXPECT_NE(BuyPanel(*view), nullptr);
}

// A base without vehicles says so and offers none of a vehicle's buttons, choices or captions.
TEST_F(VehicleEquipTest, ABaseWithoutVehiclesShowsNoVehicleControls)
{
    // With no places there is no empty slot either, so the purchase panel stays out of the
    // picture.
    m_base->garageSpace = 0;
    VehicleEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Visible(ViewChild(*view, "noVehicles")));
    for (const char* name : {"vehiclecallsign", "prevsoldierbutton", "nextsoldierbutton", "soldierdismissbutton",
                             "relocatebutton", "assigncombo", "assigntext", "weaponselector"})
        EXPECT_FALSE(Visible(ViewChild(*view, name))) << name;

    // A vehicle brings them back.
    AddVehicle("Rhino");
    // The vehicle was added behind the view's back, so the view has to be told to read the base
    // again.
    view->RefreshVehicleList();
    for (const char* name : {"prevsoldierbutton", "nextsoldierbutton", "soldierdismissbutton", "relocatebutton",
                             "assigncombo", "assigntext", "weaponselector"})
        EXPECT_TRUE(Visible(ViewChild(*view, name))) << name;
}

TEST_F(VehicleEquipTest, ARowOfSixSlotsScrollsOnlyWhileVehiclesLieBeyondIt)
{
    // Eight vehicles and one empty place make nine entries for six slots, so the last offset is 9
    // - 6 = 3.
    for (int i = 0; i < 8; ++i)
        AddVehicle(("V" + std::to_string(i)).c_str());
    VehicleEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(SlotNames(*view), (std::vector<std::string>{"V0", "V1", "V2", "V3", "V4", "V5"}));
    EXPECT_EQ(BuyPanel(*view), nullptr);
    EXPECT_TRUE(Visible(ViewChild(*view, "scrollright")));
    EXPECT_FALSE(Visible(ViewChild(*view, "scrollleft")));

    // Beyond the last offset the script's presses change nothing.
    for (int i = 0; i < 5; ++i)
        Lua("ScrollList(false)");
    // Five presses take the offset through 1, 2 and 3, and the last two leave it there.
    EXPECT_EQ(view->GetScrollOffset(), 3);
    EXPECT_EQ(SlotNames(*view), (std::vector<std::string>{"V3", "V4", "V5", "V6", "V7", "Empty"}));
    EXPECT_FALSE(Visible(ViewChild(*view, "scrollright")));
    EXPECT_TRUE(Visible(ViewChild(*view, "scrollleft")));
    // Going back takes three steps, and the two presses left over must not push the offset below
    // 0.
    for (int i = 0; i < 5; ++i)
        Lua("ScrollList(true)");
    EXPECT_EQ(view->GetScrollOffset(), 0);
}

TEST_F(VehicleEquipTest, PreviousAndNextWrapOverTheWholeListWithTheVehiclesNotYetHere)
{
    AddVehicle("A");
    AddVehicle("B");
    AddDelivery(300.0f, {"vehicle.crawler"});
    VehicleEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    // A and B are entries 0 and 1, and the crawler still to be delivered is entry 2.
    ASSERT_EQ(view->GetListSize(), 3);
    ASSERT_EQ(view->GetSelectedIndex(), 0);

    // Steps back from the first entry to the last, which is the delivery's vehicle, not B.
    Lua("OnPrevVehiclePressed()");
    EXPECT_EQ(view->GetSelectedIndex(), 2);
    EXPECT_EQ(view->GetSelectedVehicle(), nullptr) << "the delivery's vehicle is not the base's";
    Lua("OnNextVehiclePressed()");
    EXPECT_EQ(view->GetSelectedIndex(), 0);
    Lua("OnNextVehiclePressed()");
    EXPECT_EQ(view->GetSelectedVehicle(), m_base->vehicles[1]);
}

// Construction hours are the unit's work over the engineers, in days of 24 hours.
TEST_F(VehicleEquipTest, AVehicleNotYetHereShowsItsConstructionOrArrival)
{
    // A positive deliveryMinutes makes the case a delivery; otherwise the case is a workshop line
    // of one unit.
    struct Case
    {
        const char* what;
        int32_t engineers;
        float work;
        float deliveryMinutes;
        const char* status;
    };
    // 24 engineers do 24 engineer-days a day, so work of 30.7 takes 30.7 hours and shows as 30.
    // Less than one whole hour, as with 0.4, already reads as an arrival in 0 h. A delivery is not
    // cut down like that: 299 minutes are 4.98 hours and show as 5.
    const Case cases[] = {
        {"30.7 hours of building", 24, 30.7f, 0.0f, "Built in 30 h"},
        {"0.4 hours of building", 24, 0.4f, 0.0f, "Arrives in 0 h"},
        {"a delivery in 5 hours", 0, 0.0f, 299.0f, "Arrives in 5 h"},
        {"a line without engineers", 0, 0.0f, 0.0f, "Never"},
        {"a line without engineers with work left", 0, 7.0f, 0.0f, "Never"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // All cases share one base, so the previous case's entry has to go or the list would hold
        // two.
        m_base->projects.clear();
        m_base->transfers.clear();
        if (c.deliveryMinutes > 0.0f)
            AddDelivery(c.deliveryMinutes, {"vehicle.tank"});
        else
            AddLine(1, c.engineers, c.work);
        VehicleEquipView* view = OpenScreen();
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->GetListSize(), 1);
        view->ShowVehicle(0);
        EXPECT_EQ(Text(*view, "percentComplete"), c.status);
        EXPECT_FALSE(Enabled(ViewChild(*view, "soldierdismissbutton")));
        EXPECT_FALSE(Visible(ViewChild(*view, "vehiclecallsign")));
        // True for the last two cases. The time must be infinite even with no work left, where
        // plain division of 0 by 0 would give a value that is not a number.
        if (c.engineers == 0 && c.deliveryMinutes == 0.0f)
        {
            const Vehicle& vehicle = *view->GetProvisionalVehicles().front();
            EXPECT_TRUE(std::isinf(vehicle.buildTimeLeft));
            const std::string picture = vehicle.GetImageName(false).CStr();
            EXPECT_NE(picture.find("_construct1"), std::string::npos) << picture;
        }
        // Closes the screen, so the next case opens a new one over its own data.
        m_manager->DoPopModal(ManagementBar::kDialogName);
        Pump();
    }
}

TEST_F(VehicleEquipTest, TheStandardWeaponReturnsTheFittedOneAndTakesNothing)
{
    Vehicle* tank = AddVehicle("T");
    // Fitted directly, without going through the stores, so the stock of pods starts at 0.
    tank->primaryWeapon = "VW.Pods";
    VehicleEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(Stock("VW.Pods"), 0) << "showing the fitted weapon moves no stock";
    auto* selector = dynamic_cast<ComboBox*>(ViewChild(*view, "weaponselector"));
    ASSERT_NE(selector, nullptr);
    // The choice names the weapon, not its table key.
    ASSERT_NE(selector->GetLabel(), nullptr);
    EXPECT_EQ(selector->GetLabel()->GetText(), str("Rocket pods"));

    // The gun is the standard weapon and needs no stock: it is fitted although the stores hold
    // none, and its count stays 0. The pods taken off go into the stores.
    view->OnSelectionChanged(str("VW.Gun"), selector);
    EXPECT_EQ(tank->primaryWeapon, str("VW.Gun"));
    EXPECT_EQ(Stock("VW.Pods"), 1);
    EXPECT_EQ(Stock("VW.Gun"), 0);

    // The pods are not standard, so fitting them uses up the one that was just returned.
    view->OnSelectionChanged(str("VW.Pods"), selector);
    EXPECT_EQ(tank->primaryWeapon, str("VW.Pods"));
    EXPECT_EQ(Stock("VW.Pods"), 0);
}

TEST_F(VehicleEquipTest, AnAircraftWithoutRoomLeavesTheVehicleOnItsPreviousAircraft)
{
    Vehicle* tank = AddVehicle("T");
    // One vehicle slot here and none on the other aircraft; both have soldier seats, so only the
    // vehicle slots differ.
    Airplane* roomy = AddAircraft("Roomy", 8, 1);
    Airplane* full = AddAircraft("Full", 8, 0);
    VehicleEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    auto* combo = dynamic_cast<ComboBox*>(ViewChild(*view, "assigncombo"));
    ASSERT_NE(combo, nullptr);

    view->OnSelectionChanged(roomy->GetName(), combo);
    ASSERT_EQ(tank->aircraftName, roomy->GetName());
    // The refusal has to leave all sides as they were: the tank's aircraft, both counts, and the
    // choice shown in the combo, which goes back to the old name.
    view->OnSelectionChanged(full->GetName(), combo);
    EXPECT_EQ(tank->aircraftName, roomy->GetName());
    EXPECT_EQ(roomy->vehiclesAboard, 1);
    EXPECT_EQ(full->vehiclesAboard, 0);
    EXPECT_EQ(combo->GetSelectedName(), roomy->GetName());

    // Leaving an aircraft frees its slot and also takes the tank out of its squad, shown by -1.
    view->OnSelectionChanged(str(VehicleEquipView::kUnassigned), combo);
    EXPECT_TRUE(tank->aircraftName.IsEmpty());
    EXPECT_EQ(roomy->vehiclesAboard, 0);
    EXPECT_EQ(tank->squadNumber, -1);
}

TEST_F(VehicleEquipTest, DecommissioningRefundsNothingAndShowsTheFirstVehicle)
{
    for (int i = 0; i < 8; ++i)
        AddVehicle(("V" + std::to_string(i)).c_str());
    GetGameShell().game.corporation.funds = 1000;
    VehicleEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    // Offset and selection are both moved away from 0 first, so finding them at 0 afterwards shows
    // a real reset.
    view->ScrollList(false);
    view->ShowVehicle(5);
    // Kept only to look for its address in the list; the vehicle is gone after the confirmation,
    // so it must not be followed.
    Vehicle* scrapped = m_base->vehicles[5];

    view->OnConfirm(str(VehicleEquipView::kDecommissionLabel), true, 5);
    EXPECT_EQ(GetGameShell().game.corporation.funds, 1000);
    EXPECT_EQ(std::count(m_base->vehicles.begin(), m_base->vehicles.end(), scrapped), 0);
    EXPECT_EQ(m_base->vehicles.size(), 7u);
    EXPECT_EQ(view->GetScrollOffset(), 0);
    EXPECT_EQ(view->GetSelectedIndex(), 0);
    EXPECT_EQ(Text(*view, "vehiclename"), "V0");

    // No, another question's answer and a tag past the list scrap nothing.
    view->OnConfirm(str(VehicleEquipView::kDecommissionLabel), false, 0);
    view->OnConfirm(str("DismissSoldierConf"), true, 0);
    // Seven vehicles are left with indexes 0 to 6, so 7 is the first tag past the end.
    view->OnConfirm(str(VehicleEquipView::kDecommissionLabel), true, 7);
    view->OnConfirm(str(VehicleEquipView::kDecommissionLabel), true, -1);
    EXPECT_EQ(m_base->vehicles.size(), 7u);
}

// The callsign is the player's own text: it reaches the question as typed and the script as a value.
TEST_F(VehicleEquipTest, AVehicleIsDecommissionedThroughTheBoxWhateverItsCallsignHolds)
{
    AddVehicle("First");
    // Holds a quote, the end of a Lua long string and a comment mark: pasted into script source,
    // any of them could end a string early or hide the rest of the line.
    AddVehicle("a\"b]]c')--");
    VehicleEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    Lua("OnNextVehiclePressed()");
    // The log already has content, so only what is added after this point is searched for errors.
    const std::string logBefore = ReadWholeFile(KW50::GetLogPath().CStr()).value_or("");

    Lua("OnDecommissionVehiclePressed()");
    Pump();
    const auto* message = dynamic_cast<const KW50::TText*>(FindInTopModal("confirmmessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(std::string(message->GetText().CStr()), "Scrap a\"b]]c')--?");
    Lua("OnConfirmButton(true)");
    Pump();

    ASSERT_EQ(m_base->vehicles.size(), 1u);
    EXPECT_EQ(m_base->vehicles.front()->callsign, str("First"));
    const std::string logAfter = ReadWholeFile(KW50::GetLogPath().CStr()).value_or("");
    // If the log has not grown there is nothing to cut, and a start past the end would make substr
    // throw.
    const std::string added = logAfter.size() > logBefore.size() ? logAfter.substr(logBefore.size()) : "";
    EXPECT_EQ(added.find("Lua Error"), std::string::npos) << added;
}

TEST_F(VehicleEquipTest, APurchaseNeedsThePriceAndOrdersTheVehicleWithTheDelivery)
{
    struct Case
    {
        int32_t type;
        int32_t funds;
        int32_t fundsAfter;
        size_t ordered;
        size_t notices;
    };
    // A type without a stores item has no price and is not given away.
    AddType("vehicle.ghost", true, {"VW.Gun"});
    // The exact price buys one tank and leaves 0. One unit less buys nothing, keeps the funds and
    // puts one notice in the queue. The type without a price changes nothing and gives no notice.
    for (const Case& c : {Case{0, kTankPrice, 0, 1, 0}, Case{0, kTankPrice - 1, kTankPrice - 1, 0, 1},
                          Case{3, kTankPrice, kTankPrice, 0, 0}})
    {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.funds));
        Game& game = GetGameShell().game;
        m_base->transfers.clear();
        GetGameShell().messageBoxQueue.clear();
        // Vehicles are not cleared between cases, so the base gains one each time; the list size
        // below is therefore compared with the base's current count.
        AddVehicle("Old");
        game.corporation.funds = c.funds;
        VehicleEquipView* view = OpenScreen();
        ASSERT_NE(view, nullptr);

        // The tag of a purchase answer is the type's index, whereas for decommissioning it is the
        // index in the vehicle list.
        view->OnConfirm(str(VehicleEquipView::kBuyLabel), true, c.type);
        EXPECT_EQ(game.corporation.funds, c.fundsAfter);
        EXPECT_EQ(static_cast<size_t>(m_base->CountTransferEntries()), c.ordered);
        EXPECT_EQ(GetGameShell().messageBoxQueue.size(), c.notices);
        EXPECT_EQ(static_cast<size_t>(view->GetListSize()), m_base->vehicles.size() + c.ordered);
        m_manager->DoPopModal(ManagementBar::kDialogName);
        Pump();
    }
}

TEST_F(VehicleEquipTest, NumbersFromScriptsOutsideTheListAreIgnored)
{
    AddVehicle("A");
    AddVehicle("B");
    // With two vehicles, 2 is the first index past the end. The others are too large for a 32-bit
    // integer, not a number, or infinite, so the value has to be checked before it is converted.
    for (const char* interest : {"-3", "2", "1e300", "0/0", "1/0"})
    {
        SCOPED_TRACE(interest);
        Lua(std::string("vehicleOfInterest = ") + interest);
        VehicleEquipView* view = OpenScreen();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetSelectedIndex(), 0);
        Lua("gProbe = tostring(vehicleOfInterest)");
        EXPECT_EQ(Probe(), "0") << "the value is used up";
        for (const char* slot : {"-1", "6", "1e12", "-1e12", "0/0"})
            Lua(std::string("OnVehicleButtonPressed(") + slot + ")");
        EXPECT_EQ(view->GetSelectedIndex(), 0);
        // A slot number out of range must not be taken for the empty slot, which would open the
        // purchase panel.
        EXPECT_EQ(BuyPanel(*view), nullptr);
        m_manager->DoPopModal(ManagementBar::kDialogName);
        Pump();
    }
    // The counterpart: a number within the list does choose the vehicle, so the checks above do
    // not pass merely because the variable is ignored.
    Lua("vehicleOfInterest = 1");
    VehicleEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetSelectedIndex(), 1);
}

TEST_F(VehicleEquipTest, TheCopiesOfVehiclesNotYetHereNeverEnterTheRegistry)
{
    AddVehicle("A");
    // Two vehicles on their way and two in the workshop join the one in the base, which makes the
    // list five long.
    AddDelivery(600.0f, {"vehicle.tank", "vehicle.crawler"});
    AddLine(2, 5, 3.0f);
    // What a save would write: the registered vehicles.
    const auto live = [] {
        std::map<int32_t, Vehicle*> vehicles;
        for (const auto& [id, vehicle] : VehicleRegistry().GetEntries())
            if (vehicle)
                vehicles.emplace(id, vehicle);
        return vehicles;
    };
    // Taken before the screen opens, so copies registered by the opening itself would show up as
    // well.
    const auto before = live();
    VehicleEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    // Repeated so that a copy registered or left behind by any refresh would show in the
    // comparison below.
    for (int i = 0; i < 10; ++i)
        view->RefreshVehicleList();
    EXPECT_EQ(view->GetListSize(), 5);
    EXPECT_EQ(live(), before);
    // The id of a vehicle that was not given a number in the registry.
    for (const auto& copy : view->GetProvisionalVehicles())
        EXPECT_EQ(copy->id, -1);
}

} // namespace
} // namespace VehicleEquipViewTestFile
} // namespace Skarvelans
