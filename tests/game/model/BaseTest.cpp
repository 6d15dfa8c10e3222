/*
 * Checks a base's buildings, free places, costs and radar, and what becomes of its craft when it
 * is lost. Building types are registered first and placed after; finished buildings add to the
 * base's totals, and the queries for free places weigh those totals against staff, transfers and
 * workshop projects. Funds and config belong to the campaign, so a test sets them before the call
 * that reads them. Some bases are plain locals, while those made with AddBase are in the
 * campaign's list, where a lost base's craft can find a new home.
 */
#include "game/model/Base.h"

#include "engine/foundation/TPoint.h"
#include "game/geoscape/BaseDisplay.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Building.h"
#include "game/model/BuildingTech.h"
#include "game/model/Manufacture.h"
#include "game/model/ThumbnailRefresher.h"
#include "game/shell/GameShell.h"
#include "tests/game/model/BaseStepFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

using namespace KW50;

namespace Skarvelans
{
namespace BaseTestFile
{

namespace
{

// Minutes in a day, 24 x 60, since construction time is kept in minutes.
constexpr float kDay = 1440.0f;

} // namespace

// A campaign whose organisation builds the types each test adds; bases made with new are the test's.
class BaseTest : public BaseStepTest
{
protected:
    // Days become minutes, so 10 days are 14400. With the default of 0 days a building is complete
    // as soon as it is placed. The list holds shared pointers, so the returned reference stays
    // valid however many types follow.
    BuildingTech& AddType(const char* name, int32_t width, int32_t height, float days = 0.0f,
                          int32_t cost = 0)
    {
        auto type = std::make_shared<BuildingTech>();
        type->name = name;
        type->width = width;
        type->height = height;
        type->constructionMinutes = days * kDay;
        type->cost = cost;
        game.corporation.availableBuildingTypes.push_back(type);
        return *type;
    }
    // Hides the fixture's AddBase and uses the constructor that places a command centre, so a test
    // that wants one must add its type before calling this.
    Base& AddBase(const char* name, int32_t x, int32_t y)
    {
        game.corporation.bases.push_back(new Base(TPoint(x, y), name, "Region"));
        return *game.corporation.bases.back();
    }
    // Returns a reference into the list itself, which stays valid because SetUp reserved room for
    // eight types.
    AircraftType& AddAircraftType(const char* name)
    {
        AircraftType type;
        type.name = name;
        type.hitPoints = 100;
        game.aircraftTypes.push_back(type);
        return game.aircraftTypes.back();
    }
};

TEST_F(BaseTest, ANewBaseHasOnlyItsCommandCentreWhichGivesNothingUntilBuilt)
{
    BuildingTech& centre = AddType("CommandCenter", 2, 2, 10.0f, 500);
    // Set before the base is made, so that the missing four places below are due to the unfinished
    // work and not to the type.
    centre.livingSpace = 4;
    game.corporation.funds = 1000;
    Base base(TPoint(10, 20), "North", "Europe");
    ASSERT_EQ(base.buildings.size(), 1u);
    const Building& built = *base.buildings.front();
    EXPECT_EQ(built.techName, str("CommandCenter"));
    EXPECT_EQ(built.x, 2);
    EXPECT_EQ(built.y, 2);
    EXPECT_FALSE(built.IsComplete());
    EXPECT_EQ(base.livingSpace, 0);
    EXPECT_EQ(game.corporation.funds, 1000) << "the command centre is free";
    EXPECT_EQ(base.thumbnailRefresher, nullptr) << "no engine to run it";

    // The campaign's first command-centre type comes before the organisation's type of that name.
    auto campaignCentre = std::make_shared<BuildingTech>();
    campaignCentre->name = "Bunker";
    // This type is chosen by its flag, as its name is not CommandCenter; the organisation's type
    // has no flag set here and was found by its name.
    campaignCentre->commandCenter = true;
    game.buildingTechs.push_back(campaignCentre);
    EXPECT_EQ(Base(TPoint(0, 0), "South", "Europe").buildings.front()->techName, str("Bunker"));
}

TEST_F(BaseTest, ABaseWithoutACommandCentreTypeIsMadeEmptyWithALogLine)
{
    // The missing type does not stop the base from being made; it is left without buildings.
    Base base(TPoint(0, 0), "North", "Europe");
    EXPECT_TRUE(base.buildings.empty());
    EXPECT_NE(LogText().find("Base North: no command centre type"), std::string::npos);
}

TEST_F(BaseTest, TheFirstBaseIsCompleteWithFourHangarsAndTheStartingCraft)
{
    AddType("CommandCenter", 2, 2, 5.0f);
    AddType("Hangar", 2, 1, 20.0f).hangarSpace = 2;
    AddType("LivingQuarters", 1, 1, 12.0f).livingSpace = 12;
    AddType("Radar", 1, 1, 10.0f).radarStrength = 1;
    AddType("Laboratory", 1, 1, 16.0f);
    AddType("Workshop", 1, 1, 16.0f);
    // No "Storeroom": that placement is skipped.
    AddAircraftType("airplane.human.carrack");
    AddAircraftType("airplane.human.second");
    config.startingAirplane1 = "airplane.human.second";
    config.startingAirplane2 = "";
    config.startingScientists = 7;
    config.startingTechnicians = 5;

    Base& base = AddBase("North", 0, 0);
    // The constructor has already placed the command centre, at index 0; this call adds the other
    // buildings after it.
    base.SetupStartingBase();
    // The command centre, four hangars, the quarters, radar, laboratory and workshop make nine;
    // the skipped storeroom would have been the tenth.
    ASSERT_EQ(base.buildings.size(), 9u);
    for (int32_t i = 0; i < 4; ++i)
    {
        const Building& hangar = *base.buildings[static_cast<size_t>(i + 1)];
        EXPECT_EQ(hangar.techName, str("Hangar"));
        EXPECT_EQ(hangar.x, i + 1);
        EXPECT_EQ(hangar.y, 0);
    }
    // The types take 5 to 20 days to build, yet a starting base has no work left on any of them.
    // That is why their capacities count at once, such as 4 hangars x 2 = 8 places.
    for (const Building* building : base.buildings)
        EXPECT_TRUE(building->IsComplete()) << building->techName.CStr();
    EXPECT_EQ(base.hangarSpace, 8);
    EXPECT_EQ(base.livingSpace, 12);
    EXPECT_EQ(base.radarStrength, 1);
    EXPECT_EQ(base.buildings[5]->width, 1) << "the quarters turned a quarter";
    EXPECT_EQ(base.airplanes.size(), 2u);
    EXPECT_EQ(base.scientists, 7);
    EXPECT_EQ(base.technicians, 5);
    EXPECT_NE(LogText().find("no building type Storeroom"), std::string::npos);
}

TEST_F(BaseTest, PlacingChargesUnlessFreeAndATurnSwapsTheSizeAndPictures)
{
    BuildingTech& hangar = AddType("Hangar", 2, 1, 3.0f, 241);
    hangar.texture = "buildings/hangar";
    game.corporation.funds = 100;
    Base base;
    // A turn of 270 degrees makes the 2 x 1 hangar 1 x 2, covering (0, 0) and (0, 1). The price is
    // taken even though the funds fall short: 100 - 241 = -141. The refund is half the cost
    // rounded down, 241 / 2 = 120.
    Building* turned = base.PlaceBuilding(hangar, 0, 0, 270, false);
    EXPECT_EQ(game.corporation.funds, -141) << "funds may go negative";
    EXPECT_EQ(turned->width, 1);
    EXPECT_EQ(turned->height, 2);
    EXPECT_EQ(turned->refund, 120);
    // A half turn leaves the size as it is, and a free placement leaves the funds alone.
    base.PlaceBuilding(hangar, 4, 4, 180, true);
    EXPECT_EQ(game.corporation.funds, -141);
    EXPECT_EQ(base.buildings.back()->width, 2);
    EXPECT_EQ(base.FindBuildingAt(0, 1), turned);
    EXPECT_EQ(base.FindBuildingAt(1, 0), nullptr);

    // With this option the hangar starts with one minute of work instead of 3 x 1440 = 4320.
    config.oneDayHack = true;
    EXPECT_EQ(base.PlaceBuilding(hangar, 2, 2, 0, true)->minutesLeft, 1.0f);
}

TEST_F(BaseTest, FootprintsAreBlockedOutsideTheGridOrOverAnotherBuilding)
{
    // This building covers (2, 2) and (3, 2). The grid has columns and rows 0 to 5, so a cell at 6
    // or -1 lies outside.
    Building other;
    other.x = 2;
    other.y = 2;
    other.width = 2;
    other.height = 1;
    struct Case
    {
        // Sizes are given as they are before the turn; the function under test swaps them for 90
        // and 270 degrees.
        int32_t width, height, rotation, x, y;
        bool blocked;
    };
    const Case cases[] = {
        {2, 1, 90, 4, 5, true},                          // covers (4, 6)
        {2, 1, 0, 4, 5, false},   {2, 1, 0, 5, 0, true}, // covers (6, 0)
        {1, 1, 0, -1, 0, true},   {1, 2, 0, 3, 1, true}, // covers (3, 2)
        {1, 2, 270, 0, 2, false},                        // covers (0, 2) and (1, 2)
        {1, 2, 270, 1, 2, true},                         // covers (2, 2)
        {2, 2, 0, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Base::IsFootprintBlocked(c.width, c.height, c.rotation, other, c.x, c.y), c.blocked)
            << c.width << "x" << c.height << " r" << c.rotation << " at " << c.x << "," << c.y;
    }
}

TEST_F(BaseTest, OnlySidesOfCompleteBuildingsAreAdjacent)
{
    // This building covers columns and rows 2 to 3. Nothing sets its remaining work, and it counts
    // as complete until minutesLeft is given a value below.
    Building other;
    other.x = 2;
    other.y = 2;
    other.width = 2;
    other.height = 2;
    struct Case
    {
        int32_t width, height, rotation, x, y;
        bool adjacent;
    };
    // A shared side is needed: (1, 1) and (4, 4) touch only a corner, and (0, 2) leaves a gap of
    // one column.
    const Case cases[] = {
        {1, 1, 0, 1, 2, true},  {1, 1, 0, 4, 3, true},  {1, 1, 0, 3, 1, true},
        {1, 1, 0, 2, 4, true},  {1, 1, 0, 1, 1, false}, {1, 1, 0, 4, 4, false},
        {1, 1, 0, 0, 2, false}, {1, 2, 0, 1, 0, false}, // reaches (1, 1): a corner only
        {2, 1, 90, 1, 1, true},                         // turned, it reaches (1, 2) beside the other
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Base::IsAdjacent(c.width, c.height, c.rotation, other, c.x, c.y), c.adjacent)
            << c.x << "," << c.y;
    }
    // A single minute of remaining work is enough for the building to link nothing.
    other.minutesLeft = 1.0f;
    EXPECT_FALSE(Base::IsAdjacent(1, 1, 0, other, 1, 2)) << "under construction";
}

TEST_F(BaseTest, RemovalIsRefusedForTheCommandCentreTheOnlyLinkAndSpaceInUse)
{
    AddType("CommandCenter", 1, 1).commandCenter = true;
    BuildingTech& corridor = AddType("Corridor", 1, 1);
    BuildingTech& quarters = AddType("LivingQuarters", 1, 1, 10.0f);
    quarters.livingSpace = 10;
    // Made after the types, so its constructor finds the command centre and puts it at (2, 2). The
    // corridors then form a row with it, at (3, 2) and (4, 2), and the last one hangs on the
    // middle one alone.
    Base& base = AddBase("North", 0, 0);
    Building* centre = base.buildings.front();
    Building* link = base.PlaceBuilding(corridor, 3, 2, 0, true);
    Building* end = base.PlaceBuilding(corridor, 4, 2, 0, true);
    EXPECT_FALSE(base.CanRemoveBuilding(centre));
    EXPECT_FALSE(base.CanRemoveBuilding(link)) << "the only link to the end";
    EXPECT_TRUE(base.CanRemoveBuilding(end));

    // Under construction the quarters add nothing, yet removing them must leave room for who lives here.
    Building* building = base.PlaceBuilding(quarters, 2, 3, 0, true);
    // The quarters at (2, 3) touch the command centre directly, so they stay joined when the end
    // corridor goes.
    EXPECT_TRUE(base.StaysConnectedWithout(end)) << "a building under construction joins but links nothing";
    // Stands for ten finished places. Removing the quarters asks for as many free places as the
    // quarters would give: 10 are free, so it is allowed. One scientist leaves 9, and it is
    // refused.
    base.livingSpace = 10;
    EXPECT_TRUE(base.CanRemoveBuilding(building));
    base.scientists = 1;
    EXPECT_LT(base.GetFreeLivingSpace(), building->livingSpace);
    EXPECT_FALSE(base.CanRemoveBuilding(building));
}

TEST_F(BaseTest, TheRefundIsTheWholeCostUntilWorkStartsThenHalfRoundedDown)
{
    BuildingTech& lab = AddType("Laboratory", 1, 1, 2.0f, 2001);
    Base base;
    Building* building = base.PlaceBuilding(lab, 0, 0, 0, true);
    EXPECT_EQ(building->GetRefundValue(), 2001);
    // One minute of work done is enough to halve the refund, 2001 / 2 = 1000. The remaining 2879
    // of 2880 minutes are still shown as 2 days, because part of a day counts as a whole one.
    building->minutesLeft -= 1.0f;
    EXPECT_EQ(building->GetRefundValue(), 1000);
    EXPECT_EQ(building->GetDaysLeft(), 2);
}

TEST_F(BaseTest, EfficienciesApplyFromTheirThresholds)
{
    BuildingTech& weak = AddType("WeakLab", 1, 1);
    weak.researchEfficiency = 0.04f;
    weak.manufactureEfficiency = 0.0f;
    Base base;
    base.PlaceBuilding(weak, 0, 0, 0, true);
    // 0.04 is below the research threshold, so the base keeps its 1.0. Manufacture has a lower
    // one, where even 0 is applied.
    EXPECT_EQ(base.researchEfficiency, 1.0f);
    EXPECT_EQ(base.manufactureEfficiency, 0.0f);
    BuildingTech& threshold = AddType("Lab", 1, 1);
    // Exactly 0.05 already counts, so the threshold belongs to the range that applies.
    threshold.researchEfficiency = 0.05f;
    base.PlaceBuilding(threshold, 1, 0, 0, true);
    EXPECT_EQ(base.researchEfficiency, 0.05f);
}

TEST_F(BaseTest, ABuildingWithoutConstructionTimeAddsItsCapacitiesAndItsRemovalRestoresThem)
{
    BuildingTech& store = AddType("Storeroom", 1, 1);
    store.storageSpace = 50;
    store.livingSpace = 2;
    store.quantumDecryptor = true;
    Base base;
    // With no construction time the capacities are added during this call, and the decryptor flag
    // counts as one decryptor.
    Building* building = base.PlaceBuilding(store, 0, 0, 0, true);
    EXPECT_EQ(base.storageSpace, 50);
    EXPECT_EQ(base.livingSpace, 2);
    EXPECT_EQ(base.quantumDecryptors, 1);
    // Must take off the same amounts that placing added, or the totals would drift with each
    // building. The pointer is not used after this call.
    base.RemoveBuilding(building);
    EXPECT_EQ(base.storageSpace, 0);
    EXPECT_EQ(base.livingSpace, 0);
    EXPECT_EQ(base.quantumDecryptors, 0);
    EXPECT_TRUE(base.buildings.empty());
}

TEST_F(BaseTest, FreePlacesCountWhatIsOnItsWayAndWhatTheWorkshopMakes)
{
    Base base;
    base.livingSpace = 30;
    base.hangarSpace = 10;
    base.garageSpace = 8;
    for (int32_t i = 0; i < 5; ++i)
        base.soldiers.push_back(new Soldier());
    // One of the five soldiers listed is still on his way, and two more are in the delivery below.
    // The formula takes these three off the list's count and adds them back separately, so that no
    // one is counted twice.
    base.incomingSoldiers = 1;
    base.scientists = 3;
    base.technicians = 2;
    Transfer delivery;
    delivery.soldiers = {base.soldiers[3], base.soldiers[4]};
    delivery.scientists = 2;
    delivery.technicians = 1;
    delivery.airplaneTypes = {"a", "b"};
    delivery.vehicleTypes = {"v"};
    base.transfers.push_back(delivery);
    base.incomingAirplanes = 1;
    base.incomingVehicles = 2;
    Manufacture craft("Craft", "Manu.Aircraft", 1, 1, "", "", "", "");
    Manufacture tank("Tank", "Manu.Vehicles", 1, 1, "", "", "", "");
    Manufacture rifle("Rifle", "Manu.SoldierWeapons", 1, 1, "", "", "", "");
    // Each project claims places for what it has still to make: 4 - 1 = 3 craft and 2 - 0 = 2
    // tanks. The nine rifles need neither a hangar nor a garage.
    for (auto [definition, quantity, done] : {std::tuple{&craft, 4, 1}, {&tank, 2, 0}, {&rifle, 9, 0}})
    {
        ManufactureProject& project = base.projects.emplace_back();
        project.definition = definition;
        project.quantity = quantity;
        project.done = done;
    }
    // 30 - max(0, 5 - 1 - 2) - 1 - 3 - 2 - (2 + 2 + 1)
    EXPECT_EQ(base.GetFreeLivingSpace(), 17);
    // 10 - 0 craft - 1 incoming - 3 to make - 2 ordered
    EXPECT_EQ(base.GetFreeHangarSpace(), 4);
    // 8 - 0 vehicles - 2 incoming - 2 to make - 1 ordered
    EXPECT_EQ(base.GetFreeGarageSpace(), 3);
    // The result is not cut off at zero: 17 - 30 = -13, so callers must expect a negative number.
    base.livingSpace = 0;
    EXPECT_LT(base.GetFreeLivingSpace(), 0);
}

TEST_F(BaseTest, RunningCostsAreChargedInTurnAndReportAShortfall)
{
    BuildingTech& costly = AddType("Costly", 1, 1);
    costly.upkeep = 80;
    // Adds nothing to the total below, as the base has no scientists.
    config.scientistCost = 1;
    Base base;
    base.PlaceBuilding(costly, 0, 0, 0, true);
    base.PlaceBuilding(costly, 1, 0, 0, true);
    EXPECT_EQ(base.GetRunningCost(), 160);
    game.corporation.funds = 100;
    // Both buildings are charged in full although the second exceeds the funds: 100 - 80 - 80 =
    // -60. The false result reports the shortfall and takes nothing back.
    EXPECT_FALSE(base.PayRunningCosts());
    EXPECT_EQ(game.corporation.funds, -60);
    game.corporation.funds = 160;
    // Funds of exactly 160 end at 0, which is no shortfall.
    EXPECT_TRUE(base.PayRunningCosts());
    EXPECT_EQ(game.corporation.funds, 0);
}

TEST_F(BaseTest, RadarRangesFollowTheLevelAndCountOnlyRadarsUnderConstruction)
{
    config.radarRange1 = 100.0f;
    config.radarRange2 = 150.0f;
    config.radarRange3 = 300.0f;
    BuildingTech& radar = AddType("Radar", 1, 1, 10.0f);
    radar.radarStrength = 1;
    radar.spareValue1 = 1;
    BuildingTech& lab = AddType("Laboratory", 1, 1, 10.0f);
    Base base;
    EXPECT_EQ(base.GetRadarRange(), 0.0f);
    EXPECT_EQ(base.GetNextRadarRange(), 100.0f);
    // Without a present range there is nothing to divide by, so the gain is given as 100.
    EXPECT_EQ(base.GetRadarRangeGainPercent(), 100.0f) << "no range yet";
    base.PlaceBuilding(lab, 0, 0, 0, true);
    EXPECT_EQ(base.GetNextRadarRange(), 100.0f) << "a laboratory promises no radar";
    base.radarStrength = 1;
    EXPECT_EQ(base.GetRadarRange(), 100.0f);
    // From 100 to 150 is a gain of 50 percent.
    EXPECT_EQ(base.GetRadarRangeGainPercent(), 50.0f);
    base.PlaceBuilding(radar, 1, 0, 0, true);
    // The radar under construction moves the next range one step on, from 150 to 300, where the
    // laboratory changed nothing.
    EXPECT_EQ(base.GetNextRadarRange(), 300.0f);
    EXPECT_EQ(base.GetRadarRangeGainPercent(), 100.0f);
    // A level above 3 keeps the third range.
    base.radarStrength = 5;
    EXPECT_EQ(base.GetRadarRange(), 300.0f);
}

TEST_F(BaseTest, ALostBasesAirborneCraftGoesToTheNearestBaseWithRoomOrIsLostWithItsTroops)
{
    AircraftType& type = AddAircraftType("airplane.human.test");
    Base& lost = AddBase("Lost", 0, 0);
    Base& near1 = AddBase("NearFirst", 100, 0);
    Base& near2 = AddBase("NearSecond", -100, 0);
    Base& full = AddBase("Full", 10, 0);
    for (Base* base : {&near1, &near2, &full})
    {
        base->hangarSpace = 3;
        base->livingSpace = 5;
    }
    // At a distance of 10 this is the nearest base and has hangar room, but no living space for
    // the soldier aboard.
    full.livingSpace = 0;
    // Gives the craft four seats and a 4 x 1 bay, then puts a new soldier aboard. He is also
    // listed in the lost base, whichever base owns the craft.
    auto board = [&](Airplane* craft)
    {
        craft->soldierSeats = 4;
        craft->bayWidth = 4;
        craft->bayHeight = 1;
        auto* soldier = new Soldier();
        lost.soldiers.push_back(soldier);
        craft->AddSoldier(soldier);
        soldier->aircraftName = craft->GetName();
        return soldier;
    };
    auto* flying = new Airplane(type, &lost, 0.0f, 1.0f);
    lost.airplanes.push_back(flying);
    Soldier* aboard = board(flying);
    game.flightControl.AddMissionFlight(TVec2(0.0f, 0.0f), flying, nullptr);
    flying->position = TVec2(0.0f, 0.0f);
    // This craft has no flight, so it is not saved: the nearest base ends up with the flying one
    // alone.
    auto* grounded = new Airplane(type, &lost, 0.0f, 1.0f);
    lost.airplanes.push_back(grounded);

    lost.Dismantle();
    EXPECT_TRUE(lost.airplanes.empty());
    EXPECT_TRUE(lost.soldiers.empty());
    ASSERT_EQ(near1.airplanes.size(), 1u) << "equal distances: the earlier base";
    EXPECT_EQ(near1.airplanes.front(), flying);
    EXPECT_EQ(flying->homeBase, str("NearFirst"));
    EXPECT_EQ(near1.soldiers, std::vector<Soldier*>{aboard});
    // The flight's home must move with the craft, or it would head back to the lost base; 100 is
    // the new base's x.
    EXPECT_EQ(game.flightControl.GetFlight(flying).home.x, 100.0f);
    EXPECT_TRUE(near2.airplanes.empty());
    EXPECT_TRUE(full.airplanes.empty()) << "nearest, but no room for the troops";

    // With no room anywhere the craft and its troops are lost.
    Base& second = AddBase("SecondLost", 0, 0);
    for (Base* base : {&near1, &near2, &full})
        base->hangarSpace = 0;
    auto* doomed = new Airplane(type, &second, 0.0f, 1.0f);
    second.airplanes.push_back(doomed);
    board(doomed);
    // The helper listed the soldier in the first lost base, so he is moved by hand to the base
    // about to be dismantled.
    second.soldiers.push_back(lost.soldiers.back());
    lost.soldiers.clear();
    game.flightControl.AddMissionFlight(TVec2(0.0f, 0.0f), doomed, nullptr);
    // Counted beforehand, as the flight of the craft saved earlier is still there; only the doomed
    // craft's flight may go.
    const size_t flights = game.flightControl.flights.size();
    second.Dismantle();
    EXPECT_TRUE(second.airplanes.empty());
    EXPECT_TRUE(second.soldiers.empty());
    EXPECT_EQ(game.flightControl.flights.size(), flights - 1);
    EXPECT_EQ(near1.airplanes.size(), 1u);
}

TEST_F(BaseTest, AQueuedBaseMarkerDestroyedFirstLeavesTheDeferredDeletions)
{
    auto* marker = new BaseDisplay;
    marker->SetName(BaseDisplay::NameFor("North"));
    EXPECT_EQ(marker->GetName(), str("xbase:North"));
    GameShell& shell = GetGameShell();
    shell.deferredDeletes.push_back(marker);
    // The marker's destructor has to take it out of the queue; a pointer left there would be
    // deleted a second time.
    delete marker;
    EXPECT_TRUE(shell.deferredDeletes.empty());
}

} // namespace BaseTestFile
} // namespace Skarvelans
