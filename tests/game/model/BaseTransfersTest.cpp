/*
 * Follows people, craft and vehicles on their way into a base, between bases and out of one.
 * Orders gather in base.transfers, each delivery arriving in the Update that brings it to 4320
 * minutes, while soldiers, vehicles and items sent from another base wait in the relocations of
 * the receiving base for 1440. Whatever is added before time moves joins the open record, and the
 * next addition after an Update starts a new one. A relocation ends in the shell's
 * arrivedTransports, not in the base itself.
 */
#include "game/model/Item.h"
#include "tests/game/model/BaseStepFixture.h"

#include <gtest/gtest.h>

#include <memory>

using KW50::str;

namespace Skarvelans
{
namespace BaseTransfersTestFile
{

namespace
{

// 72 hours; a delivery is still open one minute before this and arrives in the step that reaches
// it.
constexpr float kDeliveryMinutes = 4320.0f;

using BaseTransfersTest = BaseStepTest;

TEST_F(BaseTransfersTest, AHiredSoldierCountsOnlyOnceHisDeliveryHasArrived)
{
    Base& base = AddBase("Base.North");
    auto* soldier = new Soldier();
    soldier->resilience = 60;
    // A hired soldier joins base.soldiers at once with his points filled up to his resilience, and
    // the open delivery keeps him from counting as available.
    base.AddSoldier(soldier, false, true);
    EXPECT_EQ(base.soldiers, std::vector<Soldier*>{soldier});
    EXPECT_EQ(soldier->recoveringHitPoints, 60);
    EXPECT_EQ(base.CountIncomingSoldiers(), 1);
    EXPECT_EQ(base.GetAvailableSoldierCount(), 0);
    base.Update(1.0f);
    // Hours left are rounded up: 4319 minutes are 71.98 hours and show as 72, and the last single
    // minute still shows as 1.
    EXPECT_EQ(base.GetHoursToArrive(soldier), 72);
    base.Update(4318.0f);
    EXPECT_EQ(base.GetHoursToArrive(soldier), 1);
    EXPECT_EQ(base.GetAvailableSoldierCount(), 0);
    base.Update(1.0f);
    EXPECT_EQ(base.GetHoursToArrive(soldier), 0);
    EXPECT_TRUE(base.transfers.empty());
    EXPECT_EQ(base.GetAvailableSoldierCount(), 1);
    soldier->recoveringHitPoints = 30;
    EXPECT_EQ(base.GetAvailableSoldierCount(), 0) << "at half health he stays";
}

TEST_F(BaseTransfersTest, OrdersWhileTimeStandsShareADeliveryAndALaterOrderOpensAnother)
{
    Base& base = AddBase("Base.North");
    base.garageSpace = 3;
    base.HireScientist();
    base.HireScientist();
    base.AddVehicle(&AddVehicleType("VEHICLE.WARDEN"), true);
    ASSERT_EQ(base.transfers.size(), 1u);
    EXPECT_TRUE(base.vehicles.empty());
    EXPECT_EQ(base.CountTransferEntries(), 1);
    EXPECT_EQ(base.GetFreeGarageSpace(), 2) << "an ordered vehicle takes its place once";
    base.Update(1.0f);
    base.HireScientist();
    base.HireTechnician();
    ASSERT_EQ(base.transfers.size(), 2u);
    EXPECT_EQ(base.CountIncomingScientists(), 3);
    EXPECT_EQ(base.CountIncomingTechnicians(), 1);

    // This brings the first delivery to 4320 minutes and the second to 4319, so its scientist and
    // technician arrive one step later. The vehicle moves from ordered to present without changing
    // the free garage space, 3 minus 1 both times.
    base.Update(kDeliveryMinutes - 1.0f);
    EXPECT_EQ(std::tie(base.scientists, base.technicians), std::tuple(2, 0));
    EXPECT_EQ(base.vehicles.size(), 1u);
    EXPECT_EQ(base.GetFreeGarageSpace(), 2);
    base.Update(1.0f);
    EXPECT_EQ(std::tie(base.scientists, base.technicians), std::tuple(3, 1));
    EXPECT_TRUE(base.transfers.empty());
    EXPECT_EQ(GetGameShell().messageBoxLists.size(), 2u);
}

TEST_F(BaseTransfersTest, ADeliveryWithUnknownTypesDeliversTheRestAndListsWhatCame)
{
    Base& base = AddBase("Base.North");
    AddVehicleType("VEHICLE.WARDEN");
    AddAirplane(base);
    Transfer& delivery = base.GetOpenTransfer();
    delivery.vehicleTypes = {"VEHICLE.UNKNOWN", "VEHICLE.WARDEN"};
    delivery.airplaneTypes = {"airplane.unknown", "airplane.human.carrack"};
    delivery.technicians = 2;
    std::vector<Airplane*> shownAirplanes;
    std::vector<Vehicle*> shownVehicles;
    base.Update(60.0f);
    // The listing makes new objects for display, which the test has to delete; they are not the
    // ones delivered later. The unknown types give no entry. 4320 less 60 minutes is 71 hours.
    base.ListIncomingAirplanes(shownAirplanes);
    base.ListIncomingVehicles(shownVehicles);
    ASSERT_EQ(shownAirplanes.size(), 1u);
    ASSERT_EQ(shownVehicles.size(), 1u);
    EXPECT_EQ(shownAirplanes[0]->hoursToArrive, 71);
    EXPECT_EQ(shownVehicles[0]->hoursToArrive, 71);
    for (Airplane* airplane : shownAirplanes)
        delete airplane;
    for (Vehicle* vehicle : shownVehicles)
        delete vehicle;

    // The step overshoots the arrival by 60 minutes and must still deliver once. The base had one
    // craft already, so the new one is at index 1.
    base.Update(kDeliveryMinutes);
    EXPECT_EQ(base.vehicles.size(), 1u);
    ASSERT_EQ(base.airplanes.size(), 2u);
    EXPECT_EQ(base.airplanes[1]->GetOwnName(), str("Base.North"));
    EXPECT_EQ(base.technicians, 2);
    ASSERT_EQ(GetGameShell().messageBoxLists.size(), 1u);
    const GameShell::MessageList& message = GetGameShell().messageBoxLists.front();
    EXPECT_TRUE(message.resumeAtSpeed1);
    EXPECT_EQ(message.baseName, str("Base.North"));
    // Aircraft, vehicles and technicians, one of each line; the labels' texts are the missing marker here.
    EXPECT_EQ(message.list, str("- 1x #####<br/>- 1x #####<br/>- 2x #####<br/>"));
}

TEST_F(BaseTransfersTest, RelocationsInOneInstantShareARecordAndReachTheArrivalQueue)
{
    Base& north = AddBase("Base.North");
    Base& south = AddBase("Base.South");
    Airplane* airplane = AddAirplane(north);
    Soldier* first = AddSoldier(north, 100, 100);
    Soldier* second = AddSoldier(north, 100, 100);
    first->id = 11;
    second->id = 12;
    ASSERT_TRUE(airplane->AddSoldier(first));
    first->aircraftName = airplane->GetName();
    north.AddVehicle(&AddVehicleType("VEHICLE.WARDEN"), false);
    Vehicle* vehicle = north.vehicles.front();
    Item* alloys = AddItem("item.alloys", Item::kNormal);

    // The record lives in the receiving base and holds the ids of soldiers and vehicles, which is
    // why the soldiers were given distinct ones above. Each call also takes the traveller out of
    // this base.
    north.RelocateSoldier("Base.South", first);
    north.RelocateSoldier("Base.South", second);
    north.RelocateVehicle("Base.South", vehicle);
    north.GetRelocationTo("Base.South")->items.emplace_back(alloys, 5);
    ASSERT_EQ(south.relocations.size(), 1u);
    EXPECT_EQ(south.relocations[0].soldierIds, (std::vector<int32_t>{11, 12}));
    EXPECT_EQ(south.relocations[0].vehicleIds, std::vector<int32_t>{vehicle->id});
    EXPECT_EQ(south.relocations[0].sourceBaseName, str("Base.North"));
    EXPECT_EQ(std::tie(south.incomingSoldiers, south.incomingVehicles), std::tuple(2, 1));
    EXPECT_TRUE(north.soldiers.empty() && north.vehicles.empty());
    EXPECT_EQ(first->aircraftName, str());
    EXPECT_EQ(airplane->seatsUsed, 0) << "his seat is freed once";

    south.Update(1.0f);
    Soldier* third = AddSoldier(north, 100, 100);
    third->id = 13;
    north.RelocateSoldier("Base.South", third);
    ASSERT_EQ(south.relocations.size(), 2u) << "time has moved";

    // The first record reaches 1440 minutes, 24 hours, and leaves the list; the second stands at
    // 1439 and stays.
    south.Update(1439.0f);
    ASSERT_EQ(GetGameShell().arrivedTransports.size(), 1u);
    const GameShell::TransportRecord& record = GetGameShell().arrivedTransports.front();
    EXPECT_EQ(record.baseName, str("Base.South"));
    EXPECT_EQ(record.soldierIds, (std::vector<int32_t>{11, 12}));
    EXPECT_EQ(record.vehicleIds, std::vector<int32_t>{vehicle->id});
    ASSERT_EQ(record.items.size(), 1u);
    EXPECT_EQ(record.items[0], (std::pair<Item*, int32_t>(alloys, 5)));
    EXPECT_EQ(south.relocations.size(), 1u);
    // The travellers belong to no base until the geoscape brings them in.
    delete first;
    delete second;
    delete third;
    delete vehicle;
}

TEST_F(BaseTransfersTest, ARelocationToABaseThatIsGoneChangesNothing)
{
    Base& north = AddBase("Base.North");
    Soldier* soldier = AddSoldier(north, 100, 100);
    north.AddVehicle(&AddVehicleType("VEHICLE.WARDEN"), false);
    Airplane* airplane = AddAirplane(north);
    // With no such base there is no record to join, and each call must leave its passenger or
    // craft where it was, as nothing else would hold it.
    north.RelocateSoldier("Base.Gone", soldier);
    north.RelocateVehicle("Base.Gone", north.vehicles.front());
    north.TransferAirplane(airplane, "Base.Gone");
    EXPECT_EQ(north.GetRelocationTo("Base.Gone"), nullptr);
    EXPECT_EQ(north.soldiers.size(), 1u);
    EXPECT_EQ(north.vehicles.size(), 1u);
    EXPECT_EQ(north.airplanes.size(), 1u);
    EXPECT_TRUE(game.flightControl.flights.empty());
}

TEST_F(BaseTransfersTest, ATransferredCraftFliesToItsNewBaseAsItsOwn)
{
    Base& north = AddBase("Base.North", 100, 100);
    Base& south = AddBase("Base.South", 300, 400);
    Airplane* airplane = AddAirplane(north);
    Soldier* soldier = AddSoldier(north, 100, 100);
    ASSERT_TRUE(airplane->AddSoldier(soldier));
    soldier->aircraftName = airplane->GetName();
    north.TransferAirplane(airplane, "Base.South");
    EXPECT_TRUE(north.airplanes.empty());
    EXPECT_EQ(airplane->status, Airplane::kTransferring);
    EXPECT_EQ(airplane->GetOwnName(), str("Base.South"));
    EXPECT_EQ(south.incomingAirplanes, 1);
    EXPECT_TRUE(game.flightControl.HasFlight(airplane));
    EXPECT_EQ(soldier->aircraftName, str()) << "the troops stay behind";
    EXPECT_EQ(north.soldiers.size(), 1u);
    // The flight is dropped without arriving, so the craft is on neither base's list and is put on
    // the new one's by hand.
    game.flightControl.flights.clear();
    south.airplanes.push_back(airplane);
}

TEST_F(BaseTransfersTest, AnArrivingSoldierIsEquippedAndCheckedForWounds)
{
    Base& base = AddBase("Base.North");
    base.incomingSoldiers = 1;
    auto* soldier = new Soldier();
    soldier->resilience = 100;
    soldier->recoveringHitPoints = 80;
    // Unlike a hired soldier, one who arrives keeps his recoveringHitPoints, 80 of 100 here, and
    // so lands on the wounded list; incomingSoldiers goes down by one.
    base.AddSoldier(soldier, true, false);
    EXPECT_EQ(base.incomingSoldiers, 0);
    ASSERT_EQ(base.wounded.size(), 1u);
    EXPECT_EQ(base.wounded[0].soldier, soldier);
}

TEST_F(BaseTransfersTest, ASoldierSentAwayBeforeHisDeliveryArrivesLeavesIt)
{
    Base& base = AddBase("Base.North");
    auto* soldier = new Soldier();
    base.AddSoldier(soldier, false, true);
    // He is in both base.soldiers and the delivery, and has to leave both, or the delivery would
    // still hold a soldier the base no longer has.
    base.RemoveSoldier(soldier, true);
    EXPECT_TRUE(base.transfers[0].soldiers.empty());
    base.Update(kDeliveryMinutes);
    EXPECT_TRUE(base.soldiers.empty());
}

TEST_F(BaseTransfersTest, TakingACraftByTitleHandsItOver)
{
    Base& base = AddBase("Base.North");
    Airplane* airplane = AddAirplane(base);
    EXPECT_EQ(base.TakeAirplaneOfType("no such title"), nullptr);
    // The match is by typeTitle, not by name. The caller gets the craft and must delete it, since
    // the base no longer lists it.
    EXPECT_EQ(base.TakeAirplaneOfType(airplane->typeTitle), airplane);
    EXPECT_TRUE(base.airplanes.empty());
    EXPECT_EQ(base.FindAirplane(airplane->GetName()), nullptr);
    delete airplane;
}

} // namespace

} // namespace BaseTransfersTestFile
} // namespace Skarvelans
