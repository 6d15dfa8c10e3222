/*
 * Steps a base through game time with Update, whose argument is in minutes, and checks what
 * happens to its buildings, its wounded and its craft. CheckWounded puts a hurt soldier on
 * base.wounded, and Update then heals him at a rate set by his place on that list. The later tests
 * turn to battles: who counts as a defender, and what AfterGroundMission does with the soldiers
 * and vehicles that took part. Announcements are read back from the lists in GetGameShell().
 */
#include "game/model/Building.h"
#include "game/model/BuildingTech.h"
#include "tests/game/model/BaseStepFixture.h"

#include <gtest/gtest.h>

#include <tuple>

using KW50::str;

namespace Skarvelans
{
namespace BaseTimeStepTestFile
{

namespace
{

using BaseTimeStepTest = BaseStepTest;

TEST_F(BaseTimeStepTest, ABuildingCompletesInTheStepThatReachesZeroAndIsAnnounced)
{
    Base& base = AddBase("Base.North");
    BuildingTech quarters;
    quarters.name = "LivingQuarters";
    quarters.width = 1;
    quarters.height = 1;
    quarters.livingSpace = 10;
    quarters.constructionMinutes = 20.0f;
    Building* building = base.PlaceBuilding(quarters, 0, 0, 0, true);
    base.Update(10.0f);
    EXPECT_EQ(base.livingSpace, 0);
    EXPECT_TRUE(GetGameShell().completedBuildings.empty());
    // The second step brings minutesLeft to exactly 0, which must already count as finished. The
    // third step then checks that the 10 living space is not added again.
    base.Update(10.0f);
    EXPECT_EQ(building->minutesLeft, 0.0f);
    EXPECT_EQ(base.livingSpace, 10);
    ASSERT_EQ(GetGameShell().completedBuildings.size(), 1u);
    EXPECT_EQ(GetGameShell().completedBuildings.front().baseName, str("Base.North"));
    EXPECT_EQ(GetGameShell().completedBuildings.front().buildingType, str("LivingQuarters"));
    base.Update(10.0f);
    EXPECT_EQ(base.livingSpace, 10) << "counted once";
    EXPECT_FLOAT_EQ(base.age, 30.0f);
}

TEST_F(BaseTimeStepTest, TheFirstPatientsHealFasterByTheMedicalBoostAndSpace)
{
    Base& base = AddBase("Base.North");
    base.medicalBoost = 1;
    base.medicSpace = 3;
    for (int32_t i = 0; i < 4; ++i)
        base.CheckWounded(nullptr, AddSoldier(base, 100, 60));
    ASSERT_EQ(base.wounded.size(), 4u);
    // The first medicalBoost patients need 3 hours per point, the next ones up to medicSpace 5,
    // and the rest the default 8. With 1 and 3 that makes 180, 300, 300 and 480 minutes, each
    // shorter by the one minute stepped.
    base.Update(1.0f);
    // 1% of 100 points every 3, 5, 5 and 8 hours.
    const float expected[] = {179.0f, 299.0f, 299.0f, 479.0f};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(base.wounded[i].minutesToNextPoint, expected[i]) << i;
    EXPECT_EQ(base.GetDefaultHealingHours(), 8);
}

TEST_F(BaseTimeStepTest, ALargeStepHealsSeveralPointsButNeverPastTheMaximum)
{
    Base& base = AddBase("Base.North");
    Soldier* soldier = AddSoldier(base, 100, 90);
    base.CheckWounded(nullptr, soldier);
    // Without medical space a point takes 8 hours, or 480 minutes, so this one step must yield
    // three points, 90 to 93.
    base.Update(3.0f * 480.0f);
    EXPECT_EQ(soldier->recoveringHitPoints, 93);
    ASSERT_EQ(base.wounded.size(), 1u);
    // Worth over 2000 points, yet he stops at 100 and leaves the list in the same step.
    base.Update(1.0e6f);
    EXPECT_EQ(soldier->recoveringHitPoints, 100);
    EXPECT_TRUE(base.wounded.empty());
}

TEST_F(BaseTimeStepTest, ASoldierWithoutAnyHealthIsNeitherHealedNorDividedBy)
{
    Base& base = AddBase("Base.North");
    Soldier* empty = AddSoldier(base, 0, -5);
    Soldier* healthy = AddSoldier(base, 100, 50);
    base.CheckWounded(nullptr, empty);
    EXPECT_TRUE(base.wounded.empty()) << "with no maximum he counts as whole";
    // CheckWounded does not list him, so the entry is pushed directly to bring a maximum of 0
    // before the healing code. GetRecoveryDays must answer 0 days, and Update must drop the entry
    // and leave his -5 points alone.
    base.wounded.push_back(WoundedEntry{empty});
    std::vector<int32_t> days;
    base.GetRecoveryDays({empty, healthy}, days);
    // Half of 100 points at 8 hours per point: 400 hours.
    EXPECT_EQ(days, (std::vector<int32_t>{0, 17}));
    base.Update(1.0f);
    EXPECT_TRUE(base.wounded.empty());
    EXPECT_EQ(empty->recoveringHitPoints, -5);
}

TEST_F(BaseTimeStepTest, RecoveryDaysCountThePlaceTheSoldierWouldTakeOnTheList)
{
    Base& base = AddBase("Base.North");
    base.medicalBoost = 1;
    base.medicSpace = 2;
    Soldier* veteran = AddSoldier(base, 100, 90, 60);
    Soldier* recruit = AddSoldier(base, 100, 50);
    Soldier* sergeant = AddSoldier(base, 100, 70, 20);
    base.CheckWounded(nullptr, recruit);
    std::vector<int32_t> days;
    // The answers follow the order of the soldiers passed in, not their rank. The veteran lacks 12
    // points at 3 hours, about 36 hours or 2 days; the sergeant 32 at 5 hours, about 160 hours or
    // 7 days; the recruit 50 at 8 hours, 400 hours or 17 days.
    base.GetRecoveryDays({recruit, veteran, sergeant}, days);
    // By rank: the veteran at 3 hours, the sergeant at 5 and the recruit at 8 hours per point; the rank
    // bonus makes the maxima of the ranked two 102.
    EXPECT_EQ(days, (std::vector<int32_t>{17, 2, 7}));
    EXPECT_EQ(base.wounded.size(), 1u) << "the list itself is unchanged";
}

TEST_F(BaseTimeStepTest, ServiceOvershootsStopAtTheMaximumAndMoveOnInTheSameStep)
{
    Base& base = AddBase("Base.North");
    Airplane* refuelling = AddAirplane(base);
    refuelling->status = Airplane::kRefuelling;
    refuelling->maxFuel = 1000.0f;
    refuelling->fuel = 999.0f;
    refuelling->lowFuel = true;
    Airplane* repairing = AddAirplane(base);
    repairing->status = Airplane::kRepairing;
    repairing->hull = 99.0f;
    // Each craft is one unit short and ten minutes serve more than that, so both values are cut at
    // the maximum. The status changes in the same step, and a full tank also clears lowFuel.
    base.Update(10.0f);
    EXPECT_EQ(std::tie(refuelling->fuel, refuelling->status, refuelling->lowFuel),
              std::tuple(1000.0f, int32_t{Airplane::kRearming}, false));
    EXPECT_EQ(repairing->hull, 100.0f);
    EXPECT_EQ(repairing->status, Airplane::kReady);
}

TEST_F(BaseTimeStepTest, ALostCraftIsRecoveredThroughTheServiceStatesOrIsGone)
{
    Base& base = AddBase("Base.North");
    config.airplaneRecovery = true;
    config.recoverTime = 2;
    Airplane* airplane = AddAirplane(base);
    airplane->fuel = 0.0f;
    // With airplaneRecovery on, the craft stays on the base's list with a hull of 0; with it off,
    // as at the end, the same call takes it off.
    base.RemoveAirplane(airplane);
    ASSERT_EQ(base.airplanes.size(), 1u);
    EXPECT_EQ(airplane->hull, 0.0f);
    std::vector<int32_t> states = {airplane->status};
    // A status is noted when it differs from the last one, so steps spent waiting add nothing. The
    // limit of 20 steps makes a craft that never gets ready fail the comparison instead of looping
    // forever.
    for (int32_t step = 0; step < 20 && airplane->status != Airplane::kReady; ++step)
    {
        base.Update(121.0f);
        if (states.back() != airplane->status)
            states.push_back(airplane->status);
    }
    EXPECT_EQ(states, (std::vector<int32_t>{6, 1, 2, 3, 0}));
    EXPECT_EQ(airplane->hull, 100.0f);

    config.airplaneRecovery = false;
    base.RemoveAirplane(airplane);
    EXPECT_TRUE(base.airplanes.empty());
}

TEST_F(BaseTimeStepTest, AtHalfHealthASoldierKeepsHisKitAndSeatBelowItHeLosesBothOnce)
{
    Base& base = AddBase("Base.North");
    Airplane* airplane = AddAirplane(base);
    Soldier* half = AddSoldier(base, 100, 50);
    Soldier* worse = AddSoldier(base, 100, 49);
    for (Soldier* soldier : {half, worse})
    {
        ASSERT_TRUE(airplane->AddSoldier(soldier));
        // Being aboard is recorded twice, as a seat in the craft and as the soldier's
        // aircraftName, so both are set here and losing the place must undo both.
        soldier->aircraftName = airplane->GetName();
    }
    ASSERT_EQ(airplane->seatsUsed, 2);
    base.CheckWounded(airplane, half);
    EXPECT_EQ(half->aircraftName, airplane->GetName());
    EXPECT_EQ(airplane->seatsUsed, 2);
    base.CheckWounded(airplane, worse);
    EXPECT_EQ(worse->aircraftName, str());
    EXPECT_EQ(airplane->seatsUsed, 1) << "the seat is freed once";
    EXPECT_EQ(airplane->SoldierEntryCount(), 1);
    EXPECT_EQ(base.wounded.size(), 2u);
    base.CheckWounded(airplane, worse);
    EXPECT_EQ(airplane->seatsUsed, 1);
    EXPECT_EQ(base.wounded.size(), 2u) << "listed once";
}

TEST_F(BaseTimeStepTest, BaseDefendersAreTheFitOnTheGroundOrAnyVehicleOnTheGround)
{
    Base& base = AddBase("Base.North");
    Airplane* airplane = AddAirplane(base);
    for (Soldier* soldier : {AddSoldier(base, 100, 100), AddSoldier(base, 100, 100)})
        soldier->aircraftName = airplane->GetName();
    AddSoldier(base, 100, 50);
    EXPECT_TRUE(base.HasDefenders()) << "their craft is on the ground";
    game.flightControl.AddMissionFlight(KW50::TVec2(100.0f, 100.0f), airplane, nullptr);
    EXPECT_FALSE(base.HasDefenders()) << "the fit ones fly, the one left is at half health";
    base.AddVehicle(&AddVehicleType("VEHICLE.WARDEN"), false);
    EXPECT_TRUE(base.HasDefenders());
}

TEST_F(BaseTimeStepTest, ABaseIsDefendedOnlyByThoseAtItAndItsBattleLeavesTheOthersAlone)
{
    Base& base = AddBase("Base.North");
    Airplane* flying = AddAirplane(base);
    Soldier* aboard = AddSoldier(base, 100, 100);
    ASSERT_TRUE(flying->AddSoldier(aboard));
    aboard->aircraftName = flying->GetName();
    VehicleType& type = AddVehicleType("VEHICLE.WARDEN");
    base.AddVehicle(&type, false);
    Vehicle* carried = base.vehicles.front();
    carried->aircraftName = flying->GetName();
    game.flightControl.AddMissionFlight(KW50::TVec2(100.0f, 100.0f), flying, nullptr);
    // Newly hired, on his way with the open delivery.
    Soldier* hired = AddSoldier(base, 100, 100);
    // The helper has already listed him, and AddSoldier with a delivery lists him at once as well,
    // so he is taken off first to avoid a double entry.
    base.soldiers.pop_back();
    base.AddSoldier(hired, false, true);
    AddSoldier(base, 100, 50);
    EXPECT_FALSE(base.HasDefenders()) << "one aboard a craft in the air, one on his way, one at half health";

    AddSoldier(base, 100, 100);
    EXPECT_TRUE(base.HasDefenders());
    Soldier* fallen = AddSoldier(base, 100, 0);
    // The battle of the base leaves those who were not there as they were.
    for (Soldier* soldier : {aboard, hired})
        soldier->battleActionPoints = 77;
    // Without hit points the vehicle would be lost if it counted as taking part, and the 77 marks
    // the soldiers so that a change to their action points would show.
    carried->hitPoints = 0;
    Airplane* defence = AddAirplane(base, "airplane.human.base");
    // The craft used for the base battle is not one of the base's own, so it comes off the list
    // and the test deletes it.
    base.airplanes.pop_back();
    base.AfterGroundMission(defence);
    delete defence;
    EXPECT_EQ(std::count(base.soldiers.begin(), base.soldiers.end(), fallen), 0);
    EXPECT_EQ(aboard->battleActionPoints, 77);
    EXPECT_EQ(hired->battleActionPoints, 77);
    EXPECT_EQ(base.vehicles, std::vector<Vehicle*>{carried}) << "the vehicle in the air is not lost";
    EXPECT_EQ(flying->SoldierEntryCount(), 1);
    game.flightControl.RemoveFlightOf(flying);
}

TEST_F(BaseTimeStepTest, AfterAMissionTheFallenAreRememberedAndTheLostVehiclesGone)
{
    Base& base = AddBase("Base.North");
    Airplane* airplane = AddAirplane(base);
    Soldier* fallen = AddSoldier(base, 100, 0);
    fallen->name = "Ann Sample";
    fallen->kills = 4;
    fallen->battles = 3;
    fallen->deathMission = "TerrorMission";
    fallen->deathLocation = "Lisbon";
    fallen->missingInAction = true;
    Soldier* hurt = AddSoldier(base, 100, 30);
    // Also at 0 points but not aboard, so this craft's mission passes him over and the base
    // defence at the end takes him in.
    Soldier* stayedHome = AddSoldier(base, 100, 0);
    VehicleType& type = AddVehicleType("VEHICLE.WARDEN");
    base.AddVehicle(&type, false);
    base.AddVehicle(&type, false);
    Vehicle* wrecked = base.vehicles[0];
    Vehicle* damaged = base.vehicles[1];
    wrecked->hitPoints = -20;
    damaged->hitPoints = 10;
    damaged->actionPoints = 3;
    for (Soldier* soldier : {fallen, hurt})
    {
        ASSERT_TRUE(airplane->AddSoldier(soldier));
        soldier->aircraftName = airplane->GetName();
    }
    for (Vehicle* vehicle : {wrecked, damaged})
        vehicle->aircraftName = airplane->GetName();

    // Read before the call, which takes him out of the base; the record must hold this ranked
    // name.
    const str fallenName = fallen->GetRankedName();
    base.AfterGroundMission(airplane);
    EXPECT_EQ(base.soldiers, (std::vector<Soldier*>{hurt, stayedHome}));
    ASSERT_EQ(game.corporation.fallenSoldiers.size(), 1u);
    const DeadSoldierInfo& record = game.corporation.fallenSoldiers.front();
    EXPECT_EQ(record.name, fallenName);
    EXPECT_EQ(std::tie(record.kills, record.missions, record.fate, record.flag),
              std::tuple(4, 3, int32_t{DeadSoldierInfo::kMissingInAction}, false));
    EXPECT_EQ(record.baseName, str("Base.North"));
    EXPECT_EQ(airplane->seatsUsed, 0);
    EXPECT_EQ(base.wounded.size(), 1u);
    EXPECT_EQ(base.vehicles, (std::vector<Vehicle*>{damaged}));
    EXPECT_EQ(std::tie(damaged->hitPoints, damaged->actionPoints), std::tuple(90, 40));

    // A base defence takes in everybody.
    Airplane* defence = AddAirplane(base, "airplane.human.base");
    base.AfterGroundMission(defence);
    EXPECT_EQ(base.soldiers, (std::vector<Soldier*>{hurt}));
    EXPECT_EQ(game.corporation.fallenSoldiers.size(), 2u);
}

TEST_F(BaseTimeStepTest, ATakeOffEndsTheHealingOfItsCrewOnly)
{
    Base& base = AddBase("Base.North");
    Airplane* airplane = AddAirplane(base);
    Soldier* aboard = AddSoldier(base, 100, 80);
    aboard->aircraftName = airplane->GetName();
    Soldier* home = AddSoldier(base, 100, 80);
    base.CheckWounded(nullptr, aboard);
    base.CheckWounded(nullptr, home);
    // The crew is picked out by aircraftName, and he comes off the list although still 20 points
    // short of whole.
    base.RemoveCrewFromWounded(airplane);
    ASSERT_EQ(base.wounded.size(), 1u);
    EXPECT_EQ(base.wounded.front().soldier, home);
}

} // namespace

} // namespace BaseTimeStepTestFile
} // namespace Skarvelans
