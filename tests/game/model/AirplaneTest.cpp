/*
 * Checks a craft's status texts, rearming, damage, flight time, registration, victory rewards,
 * crew and troop bay. The tests build an aircraft type first, make a craft from it, set its public
 * fields directly and compare what the methods return or change. One base and the current game are
 * shared by the craft of a test, so stores, flights, messages and the log carry over between steps
 * unless a test clears them. The derived fixtures add a craft with a chosen crew list and a craft
 * with a small bay.
 */
#include "game/model/Airplane.h"
#include "game/airtraffic/FlightControl.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/model/AircraftType.h"
#include "game/model/AircraftWeapon.h"
#include "game/model/AlienBase.h"
#include "game/model/City.h"
#include "game/model/EarthViewLink.h"
#include "game/model/Vehicle.h"
#include "game/shell/GameShell.h"
#include "tests/game/model/SoldierFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace KW50;

namespace Skarvelans
{
namespace AirplaneTestFile
{

namespace
{

// An Earth view whose every point lies in one funding region.
class OneRegionEarthView : public EarthViewLink
{
public:
    // The view makes itself the registered one while it lives and leaves none registered when it
    // goes, so two of them must not overlap in one test.
    explicit OneRegionEarthView(int32_t regionIndex) : region(regionIndex) { RegisterEarthView(this); }
    ~OneRegionEarthView() override { RegisterEarthView(nullptr); }
    void RefreshCityMarkers() override {}
    // The point is ignored: any place on the map gives the same region.
    int32_t FindRegionAtMapPoint(int32_t, int32_t) override { return region; }
    int32_t GetMapWidth() override { return 8184; }
    void RemoveBaseMarker(Base&) override {}
    void RemoveMarkers(Airplane&) override {}

    int32_t region;
};

} // namespace

// Types and weapons must be added before the craft that uses them is made. The tests that give a
// type weapon names do so in that order, and the new craft then has full slots.
class AirplaneTest : public SoldierTest
{
protected:
    void SetUp() override
    {
        SoldierTest::SetUp();
        // AddType hands out references into this vector. Room for eight types keeps them valid,
        // because a ninth would move the elements.
        game.aircraftTypes.reserve(8);
        base.name = "Home";
        game.corporation.bases.push_back(&base);
        GetGameShell().messageBoxQueue.clear();
    }
    void TearDown() override
    {
        // Flights and bases hold pointers to objects of the test, so they are dropped before the
        // base fixture takes the game down.
        game.flightControl.flights.clear();
        game.corporation.bases.clear();
        GetGameShell().messageBoxQueue.clear();
        SoldierTest::TearDown();
    }

    // Gives round values the tests calculate with: a hull of 100, a tank of 1000 and a speed of
    // 3600. The reference is to the stored copy, so a test can still change the type before making
    // a craft.
    AircraftType& AddType(const char* name, std::vector<str> loadout = {})
    {
        AircraftType type;
        type.name = name;
        type.hitPoints = 100;
        type.range = 1000;
        type.topSpeed = 3600;
        type.loadout = std::move(loadout);
        game.aircraftTypes.push_back(type);
        return game.aircraftTypes.back();
    }
    // An empty projectile name stands for a weapon with no separate ammunition item, as the
    // torpedo test uses it.
    AircraftWeapon* AddAircraftWeapon(const char* name, int32_t weaponClass, int32_t capacity,
                                      const char* projectile = "")
    {
        auto* weapon = new AircraftWeapon();
        weapon->name = name;
        weapon->weaponClass = weaponClass;
        weapon->ammoCapacity = capacity;
        weapon->projName = projectile;
        game.aircraftWeapons.push_back(weapon);
        return weapon;
    }
    // Without a base the craft has no home, which changes how it rearms.
    std::unique_ptr<Airplane> Make(AircraftType& type, bool withBase = true)
    {
        return std::make_unique<Airplane>(type, withBase ? &base : nullptr, 0.0f, 1.0f);
    }

    // A member, not a heap object: the game only borrows its address between SetUp and TearDown.
    Base base;
};

TEST_F(AirplaneTest, HullShowsGroundedBelowHalfAndItsColourByHalfAndFull)
{
    // The label depends on the hull as well as on the status, which stays at repairing throughout.
    // 49 of 100 is grounded and red, 50 is already amber, and 99 of 101 is 98.02 percent, shown as
    // 98 and not yet green.
    struct Case
    {
        float hull;
        int32_t maxHull;
        const char* label;
        const char* text;
    };
    const Case cases[] = {
        {49.0f, 100, "airplanestatus.grounded", "<font color='FF0000'>49%</font>"},
        {50.0f, 100, "airplanestatus.repairing", "<font color='FBBD03'>50%</font>"},
        {99.0f, 101, "airplanestatus.repairing", "<font color='FBBD03'>98%</font>"},
        {100.0f, 100, "airplanestatus.repairing", "<font color='00FF00'>100%</font>"},
    };
    auto craft = Make(AddType("airplane.human.test"));
    craft->status = Airplane::kRepairing;
    for (const Case& c : cases)
    {
        craft->hull = c.hull;
        craft->maxHull = c.maxHull;
        EXPECT_STREQ(craft->GetStatusLabel().CStr(), c.label) << c.hull;
        EXPECT_STREQ(craft->GetHealthText(true).CStr(), c.text) << c.hull;
    }
    // A status outside the known values gives an empty label, not a wrong one.
    craft->status = 17;
    EXPECT_TRUE(craft->GetStatusLabel().IsEmpty());
}

TEST_F(AirplaneTest, StatusTimeCountsHoursUpAndRearmingInPercent)
{
    // Hours are rounded up: an empty tank takes 1000 / 120 = 8.3 minutes and shows 1, a hull of 10
    // takes 90 / 2 = 45 minutes and shows 1, and 61 minutes of recovery show 2. Rearming shows the
    // part done: (30 - 20) / 30 is 33.3 percent and shows 34. In the air there is nothing to wait
    // for and the text is empty.
    auto craft = Make(AddType("airplane.human.test"));
    struct Case
    {
        int32_t status;
        float hull, fuel, rearmLeft, recovery;
        const char* text;
    };
    // Full tank 1000 at 12% a minute; hull 100 at 2% a minute.
    const Case cases[] = {
        {Airplane::kRefuelling, 100.0f, 0.0f, 0.0f, 0.0f, "1"},
        {Airplane::kRearming, 100.0f, 1000.0f, 20.0f, 0.0f, "34"},
        {Airplane::kRepairing, 10.0f, 1000.0f, 0.0f, 0.0f, "1"},
        {Airplane::kRepairing, 50.0f, 1000.0f, 0.0f, 0.0f, "1"},
        {Airplane::kRecovering, 100.0f, 1000.0f, 0.0f, 61.0f, "2"},
        {Airplane::kInAir, 100.0f, 1000.0f, 0.0f, 0.0f, ""},
    };
    craft->rearmTotal = 30.0f;
    for (const Case& c : cases)
    {
        craft->status = c.status;
        craft->hull = c.hull;
        craft->fuel = c.fuel;
        craft->rearmLeft = c.rearmLeft;
        craft->recoveryMinutes = c.recovery;
        EXPECT_STREQ(craft->GetStatusTime().CStr(), c.text) << c.status << " " << c.hull;
    }
}

TEST_F(AirplaneTest, NothingToDivideByGivesZeroAndNoSlotsGiveADash)
{
    auto craft = Make(AddType("airplane.human.test"));
    // Hull and tank of size zero would be divisors in the texts below; the total rearming time is
    // left as the craft was made.
    craft->maxHull = 0;
    craft->maxFuel = 0.0f;
    for (const int32_t status : {Airplane::kRefuelling, Airplane::kRearming, Airplane::kRepairing})
    {
        craft->status = status;
        EXPECT_STREQ(craft->GetStatusTime().CStr(), "0") << status;
    }
    EXPECT_STREQ(craft->GetHealthText(false).CStr(), "0%");
    EXPECT_STREQ(craft->GetFuelText(false).CStr(), "0%");
    EXPECT_EQ(craft->GetFuelFraction(), 0.0f);
    // The type has no loadout, and a dash tells "no weapons" from "no ammunition left", which
    // would be a percentage.
    EXPECT_STREQ(craft->GetAmmoText(false).CStr(), "-");
    // An empty tank of a real size.
    craft->maxFuel = 800.0f;
    craft->fuel = 0.0f;
    EXPECT_EQ(craft->GetFuelFraction(), 0.0f);
}

TEST_F(AirplaneTest, TakeDamageOverkillsOnlyAnAlienCraft)
{
    // 30 points hit a hull of 10. The hull stops at 0 and does not go to -20, and the call returns
    // false for both craft; the overkill mark is the one difference.
    for (const bool alien : {true, false})
    {
        auto craft = Make(AddType("airplane.test"), false);
        craft->isAlien = alien;
        craft->hull = 10.0f;
        EXPECT_FALSE(craft->TakeDamage(30.0f));
        EXPECT_EQ(craft->hull, 0.0f);
        EXPECT_EQ(craft->overkilled, alien);
    }
}

TEST_F(AirplaneTest, TwoEmptySlotsRearmInAnHourOneSlotPerPeriod)
{
    AddAircraftWeapon("AV.Gun", AircraftWeapon::kNormal, 10, "ammo.shell");
    AddItem("ammo.shell", Item::kNormal);
    base.stores["ammo.shell"] = 100;
    auto craft = Make(AddType("airplane.human.test", {"AV.Gun", "AV.Gun"}));
    // A new craft has full slots, so they are emptied to give the rearming something to do.
    craft->slotAmmo[0] = craft->slotAmmo[1] = 0;

    // Two empty slots take 30 minutes each, 60 in all. After 45 minutes one whole period has
    // passed, so the first slot is full and the second waits for the 15 minutes left. 10 of 20
    // rounds are the 50 percent shown.
    craft->Rearm(45.0f);
    EXPECT_EQ(craft->rearmTotal, 60.0f);
    EXPECT_EQ(craft->rearmLeft, 15.0f);
    EXPECT_EQ(craft->status, Airplane::kRearming);
    EXPECT_EQ(craft->slotAmmo[0], 10);
    EXPECT_EQ(craft->slotAmmo[1], 0);
    EXPECT_STREQ(craft->GetAmmoText(true).CStr(), "<font color='FBBD03'>50%</font>");

    // More time than the 15 minutes left is allowed and simply finishes the work. Each slot took
    // 10 shells, so 100 - 20 = 80 remain, and the craft moves on to repairing.
    craft->Rearm(30.0f);
    EXPECT_EQ(craft->slotAmmo[1], 10);
    EXPECT_EQ(base.stores["ammo.shell"], 80);
    EXPECT_EQ(craft->status, Airplane::kRepairing);
}

TEST_F(AirplaneTest, AMissingSuperheavyItemIsReportedOnceAndStopsTheRearming)
{
    // The torpedo has no projectile, so the item that has to be in stock is the weapon itself, and
    // the base holds none.
    AddAircraftWeapon("AV.Torpedo", AircraftWeapon::kSuperheavy, 1);
    AddItem("AV.Torpedo", Item::kNormal);
    auto craft = Make(AddType("airplane.human.test", {"AV.Torpedo"}));
    craft->slotAmmo[0] = 0;
    craft->Rearm(45.0f);
    EXPECT_EQ(GetGameShell().messageBoxQueue.size(), 1u);
    EXPECT_EQ(craft->slotAmmo[0], 0);
    // The time left drops to zero and the status moves on although the slot is still empty;
    // otherwise the craft would wait for an item that may not come.
    EXPECT_EQ(craft->rearmLeft, 0.0f);
    EXPECT_EQ(craft->status, Airplane::kRepairing);
    EXPECT_TRUE(craft->HasEmptySuperheavy());
    EXPECT_FALSE(craft->HasLoadedSuperheavy());
}

TEST_F(AirplaneTest, ACraftWithoutHomeBaseIsFullAtOnce)
{
    AddAircraftWeapon("AV.Gun", AircraftWeapon::kNormal, 10, "ammo.shell");
    auto craft = Make(AddType("airplane.human.test", {"AV.Gun"}), false);
    craft->slotAmmo[0] = 0;
    // One minute is far below a slot's 30, and no ammunition item exists in this test: without a
    // home base neither time nor stock counts.
    craft->Rearm(1.0f);
    EXPECT_EQ(craft->slotAmmo[0], 10);
}

TEST_F(AirplaneTest, AmmunitionOfAFullAndAHalfSlotIsAmber75Percent)
{
    AddAircraftWeapon("AV.Gun", AircraftWeapon::kNormal, 10);
    auto craft = Make(AddType("airplane.human.test", {"AV.Gun", "AV.Gun"}));
    // The other slot keeps the full load it was made with, so 10 + 5 of 20 rounds are 75 percent.
    craft->slotAmmo[1] = 5;
    EXPECT_STREQ(craft->GetAmmoText(true).CStr(), "<font color='FBBD03'>75%</font>");
}

TEST_F(AirplaneTest, WeaponSlotIndexesOutsideTheSlotsAreRefused)
{
    AircraftWeapon* weapon = AddAircraftWeapon("AV.Gun", AircraftWeapon::kNormal, 10);
    // Set before the craft is made, because the slot takes its disabled state when the weapons are
    // fitted.
    weapon->mixedDisabled = true;
    auto craft = Make(AddType("airplane.human.test", {"AV.Gun"}));
    EXPECT_FALSE(craft->slotEnabled[0]);
    EXPECT_EQ(craft->GetWeaponSlot(0), weapon);
    // One below the range, the first index past a single slot, and two far outside. Reading gives
    // null or a zero vector, and writing must neither change a slot nor add one, which the final
    // size check shows.
    for (const int32_t index : {-1, 1, 7, 100000})
    {
        EXPECT_EQ(craft->GetWeaponSlot(index), nullptr) << index;
        craft->SetWeaponSlot(*weapon, index);
        EXPECT_EQ(craft->GetWeaponOrigin(index, 1.0f, TVec2(1.0f, 0.0f)), TVec2()) << index;
    }
    EXPECT_EQ(craft->weaponNames.size(), 1u);
}

TEST_F(AirplaneTest, GetClassTextOfAnUnknownClassIsSuperheavy)
{
    AircraftWeapon weapon;
    // No class has the number 7; the text falls back to superheavy and is not empty.
    weapon.weaponClass = 7;
    EXPECT_EQ(weapon.GetClassText(), FormatLocalizedText("ACW.Superheavy"));
    weapon.weaponClass = AircraftWeapon::kCannon;
    EXPECT_EQ(weapon.GetClassText(), FormatLocalizedText("ACW.Cannon"));
}

TEST_F(AirplaneTest, APositionLeftOfTheMapWrapsToItsRightEdge)
{
    // Has to be registered before the move, since it supplies the map width: -10 + 8184 = 8174.
    OneRegionEarthView view(0);
    auto craft = Make(AddType("airplane.human.test"));
    craft->SetPosition(TVec2(-10.0f, 5.0f));
    EXPECT_EQ(craft->position, TVec2(8174.0f, 5.0f));
}

TEST_F(AirplaneTest, CombatSecondsAreGreenAboveNineAndNoneWithoutSpeed)
{
    auto craft = Make(AddType("airplane.human.test"));
    // The craft has fuel and speed but is in no flight yet, so it has no combat time.
    EXPECT_EQ(craft->GetCombatSeconds(), 0);
    game.flightControl.AddMissionFlight(TVec2(100.0f, 100.0f), craft.get(), nullptr);
    // 3600 km/h and a burn rate of 5: one second per 5 km of spare fuel.
    craft->fuel = 45.0f;
    // 45 / 5 gives 9 seconds, still red; 50 / 5 below gives 10, the first green value.
    EXPECT_STREQ(craft->GetCombatSecondsText().CStr(), "<font color='FF0000'>9 sec</font>");
    craft->fuel = 50.0f;
    EXPECT_STREQ(craft->GetCombatSecondsText().CStr(), "<font color='00FF00'>10 sec</font>");
    // Speed is a divisor in the calculation, so zero has to give zero seconds.
    craft->topSpeed = 0.0f;
    EXPECT_EQ(craft->GetCombatSeconds(), 0);
    // Takes the flight off the list while the craft it points to still exists.
    game.flightControl.RemoveFlightOf(craft.get());
}

// The way home is the km the craft flies: at 60 degrees north a map pixel east is half the km of one on the
// equator.
TEST_F(AirplaneTest, CombatSecondsCountTheKmHomeAtTheCraftsLatitude)
{
    auto craft = Make(AddType("airplane.human.test"));
    // The map is 4092 pixels high for 180 degrees, so 60 degrees north lies 30 degrees below the
    // top edge: 4092 * 30 / 180 = 682.
    const float north60 = 4092.0f * 30.0f / 180.0f;
    game.flightControl.AddMissionFlight(TVec2(1000.0f, north60), craft.get(), nullptr);
    // KmToPixels gives pixels at the equator. Twice as many are needed here for the same 100 km,
    // because a pixel east covers cos 60 = 0.5 of the distance.
    craft->position = TVec2(1000.0f + 2.0f * KmToPixels(100.0f), north60);
    // 51 km left after the 100 km home: ten seconds.
    craft->fuel = 151.0f;
    // 151 - 100 leaves 51 km, and 51 / 5 is 10.2, cut to 10. Measured at the equator's scale the
    // way home would be 200 km and no time would remain.
    EXPECT_EQ(craft->GetCombatSeconds(), 10);
    game.flightControl.RemoveFlightOf(craft.get());
}

TEST_F(AirplaneTest, ADeletedCraftInFlightTakesItsTroopsAndOnTheGroundLeavesThemUnassigned)
{
    AircraftType& type = AddType("airplane.human.carrier");
    type.soldiers = 4;
    type.grid = {0, 0, 0, 0, 2, 2};
    // The flight comes first because it leaves the base without soldiers, so the second pass can
    // expect exactly one.
    for (const bool inFlight : {true, false})
    {
        // Made with a bare new because the deletion itself is what is tested.
        auto* craft = new Airplane(type, &base, 0.0f, 1.0f);
        auto* soldier = new Soldier();
        base.soldiers.push_back(soldier);
        ASSERT_TRUE(craft->AddSoldier(soldier));
        // The name is set by hand so that the test can see the destructor clear it.
        soldier->aircraftName = craft->GetName();
        if (inFlight)
            game.flightControl.AddMissionFlight(TVec2(), craft, nullptr);
        delete craft;
        // The list is emptied in both passes so that no flight is left over for the next craft.
        game.flightControl.flights.clear();
        if (inFlight)
            EXPECT_TRUE(base.soldiers.empty());
        else
        {
            // Ends the test if the soldier is gone, since the checks that follow read it through
            // its pointer.
            ASSERT_EQ(base.soldiers.size(), 1u);
            EXPECT_TRUE(soldier->aircraftName.IsEmpty());
            EXPECT_EQ(soldier->squadNumber, -1);
        }
    }
}

TEST_F(AirplaneTest, WhileLoadingOrWithoutACampaignACraftTakesNoIdAndNoRegistryEntry)
{
    AircraftType& type = AddType("airplane.human.test");
    auto made = Make(type);
    EXPECT_EQ(AirplaneRegistry().Find(made->id), made.get());
    // Remembered to show that a craft made while loading does not use up an id.
    const int32_t nextId = game.corporation.nextId;
    game.justLoaded = true;
    auto loaded = Make(type);
    // -1 marks a craft without an id, and it must not be registered under that number, where such
    // craft would replace one another.
    EXPECT_EQ(loaded->id, -1);
    EXPECT_EQ(AirplaneRegistry().Find(-1), nullptr);
    EXPECT_EQ(game.corporation.nextId, nextId);
    // The craft goes while the loading flag is still set, so making and deleting it happen under
    // the same state.
    loaded.reset();
    game.justLoaded = false;

    // Nor without a campaign: a test or a tool that gives it an id registers it under that id alone, and
    // nothing is left behind when it goes.
    SetCurrentGame(nullptr);
    auto loose = Make(type);
    EXPECT_EQ(AirplaneRegistry().Find(loose->id), nullptr);
    // Deleted before the game is set again, so its destructor too has to manage without a
    // campaign. The game is then restored for the teardown.
    loose.reset();
    SetCurrentGame(&game);
}

TEST_F(AirplaneTest, AwardVictoryGivesTheRegionBonusAndTheListedItems)
{
    OneRegionEarthView view(2);
    AddItem("item.datacore", Item::kNormal);
    AddItem("item.other", Item::kNormal);
    game.cities.resize(1);
    struct Case
    {
        const char* list;
        const char* callsign;
        bool overkilled;
        int32_t region;
        float relationGain;
        int32_t datacores;
        bool logged;
    };
    // The bonus is 10, halved to 5 at a crash site by the modifier of 0.5. Overkill keeps the
    // bonus and loses the items. Without a region in the call, the bonus still reaches the view's
    // region 2 but no item arrives. An entry that cannot be read is logged while its valid
    // neighbour still counts, and 5000 is cut to 1000 and logged.
    const Case cases[] = {
        {"2xitem.datacore;1xitem.other", "", false, 2, 10.0f, 2, false},
        {"2xitem.datacore", "", true, 2, 10.0f, 0, false},
        {"", "Crashsite - 01", false, 2, 5.0f, 0, false},
        {"2xitem.datacore", "", false, -1, 10.0f, 0, false},
        {"junk;1xitem.datacore;0xitem.datacore", "", false, 2, 10.0f, 1, true},
        {"5000xitem.datacore", "", false, 2, 10.0f, 1000, true},
    };
    config.crashsiteFundingModifier = 0.5f;
    AircraftType& type = AddType("airplane.alien.test");
    type.shotDownBonus = 10;
    for (const Case& c : cases)
    {
        type.onWinAgainst = c.list;
        auto craft = Make(type, false);
        craft->callsign = c.callsign;
        craft->overkilled = c.overkilled;
        // Relation, spoils and stores belong to the game and the base, not to the craft, so each
        // case has to start them afresh.
        game.continents[2].relation = 0.0f;
        game.continents[2].monthEndRelation = 1.0f;
        game.corporation.airCombatSpoils.clear();
        base.stores.clear();
        // The log grows through the whole test, so a case is judged by whether it got longer.
        const size_t logSize = LogText().size();
        craft->AwardVictory(c.region);
        EXPECT_FLOAT_EQ(game.continents[2].relation, c.relationGain) << c.list;
        EXPECT_EQ(base.stores["item.datacore"], c.datacores) << c.list;
        // Holds for the first case too, where the list names this item: not all that is listed
        // goes straight into the base stores.
        EXPECT_EQ(base.stores["item.other"], 0) << c.list;
        EXPECT_EQ(LogText().size() > logSize, c.logged) << c.list;
    }
    EXPECT_NE(LogText().find("Invalid OnWinAgainst string for airplane.alien.test in aircrafts.xml."),
              std::string::npos);
}

class AirplaneCrewTest : public AirplaneTest
{
protected:
    // The key is the mission the crew lists are stored under, with one list per race. A new call
    // deletes the craft of the call before, so an older reference must not be used after it.
    Airplane& MakeCraft(std::map<str, std::vector<CargoEntry>, TextOrder> variants, const char* key = "Scout",
                        const char* name = "airplane.alien.test")
    {
        // The old craft goes before the types are cleared, because it was made from one of them.
        // Clearing keeps the reserved room, so repeated calls do not move the types.
        m_craft.reset();
        game.aircraftTypes.clear();
        AircraftType& type = AddType(name);
        for (auto& [race, lines] : variants)
            type.cargo[key][race] = lines;
        m_craft = Make(type, false);
        return *m_craft;
    }

    std::unique_ptr<Airplane> m_craft;
};

TEST_F(AirplaneCrewTest, CrewLinesGiveTheirRangeAndAReversedRangeItsMinimum)
{
    struct Case
    {
        int32_t minimum, maximum;
        std::set<size_t> sizes;
    };
    // 3 to 2 is a reversed range and gives its minimum, 3. 0 to 0 still gives one crew member.
    const Case cases[] = {{2, 4, {2, 3, 4}}, {3, 3, {3}}, {3, 2, {3}}, {0, 0, {1}}};
    for (const Case& c : cases)
    {
        Airplane& craft = MakeCraft({{"korrath", {{c.minimum, c.maximum, "korrath.brute_Guard"}}}});
        std::set<size_t> seen;
        // The size is random, so many draws are collected in a set. With three equally likely
        // sizes, the chance of missing one in 200 draws is about 3 * (2/3)^200, too small to
        // matter.
        for (int32_t draw = 0; draw < 200; ++draw)
        {
            craft.GenerateCrew("Scout");
            seen.insert(craft.crew.size());
        }
        EXPECT_EQ(seen, c.sizes) << c.minimum << "-" << c.maximum;
    }
}

TEST_F(AirplaneCrewTest, TheFirstDrawFixesTheRace)
{
    Airplane& craft =
        MakeCraft({{"korrath", {{1, 1, "korrath.brute_Guard"}}}, {"velari", {{1, 1, "velari.seer_Guard"}}}});
    craft.GenerateCrew("Scout");
    // Either race may come first, so later draws are compared with this one and not with a fixed
    // name.
    const str race = craft.crew.at(0).race;
    for (int32_t draw = 0; draw < 20; ++draw)
    {
        craft.GenerateCrew("Scout");
        EXPECT_EQ(craft.crew.at(0).race, race);
    }
    // A race set by hand is matched without regard to case, and the crew carries the spelling of
    // the crew list.
    craft.crewRace = "VELARI";
    craft.GenerateCrew("Scout");
    EXPECT_STREQ(craft.crew.at(0).race.CStr(), "velari");
    // An unknown mission empties the crew and does not leave the one from the draw before.
    craft.GenerateCrew("NoSuchMission");
    EXPECT_TRUE(craft.crew.empty());
}

TEST_F(AirplaneCrewTest, SummaryCountsEachRaceInOrderOfAppearance)
{
    Airplane& craft = MakeCraft({});
    EXPECT_TRUE(craft.GetCrewSummary().IsEmpty());
    // The counts follow the first appearance of each race, so the two korrath come before the
    // velari.
    craft.crew = {{"korrath", "a"}, {"korrath", "b"}, {"velari", "c"}};
    EXPECT_STREQ(craft.GetCrewSummary().CStr(), "2 korrath, 1 velari");
}

TEST_F(AirplaneCrewTest, AggressiveOrdersReplaceTheWaitingOrdersOnly)
{
    Airplane& craft = MakeCraft({});
    // The orders are what follows the last underscore. "a_b_Passive" keeps "a_b", a type that is
    // already aggressive stays as it is, and "brute" has no underscore and so no orders to
    // replace.
    const std::vector<CrewMember> crew = {{"r", "korrath.brute_Guard"},
                                          {"r", "korrath_x.brute_Aggressive"},
                                          {"r", "brute"},
                                          {"r", "a_b_Passive"}};
    craft.crew = crew;
    // With both switches off nothing may change, which is checked against the untouched copy.
    craft.SetCrewOrders(false, false);
    for (size_t i = 0; i < crew.size(); ++i)
        EXPECT_EQ(craft.crew[i].unitType, crew[i].unitType);
    craft.SetCrewOrders(true, false);
    EXPECT_STREQ(craft.crew[0].unitType.CStr(), "korrath.brute_Aggressive");
    EXPECT_STREQ(craft.crew[1].unitType.CStr(), "korrath_x.brute_Aggressive");
    EXPECT_STREQ(craft.crew[2].unitType.CStr(), "brute");
    EXPECT_STREQ(craft.crew[3].unitType.CStr(), "a_b_Aggressive");
}

TEST_F(AirplaneCrewTest, AHullAboveZeroKillsNobodyInACrash)
{
    Airplane& craft = MakeCraft({});
    // Fifty members make it very unlikely that a random loss would go unnoticed.
    craft.crew.assign(50, CrewMember{"korrath", "korrath.brute_Guard"});
    craft.hull = 0.5f;
    // Set beforehand to show that the call clears an old mark even when it kills nobody.
    craft.powerCoresExploded = true;
    craft.KillCrewOnCrash();
    EXPECT_FALSE(craft.powerCoresExploded);
    for (const CrewMember& member : craft.crew)
        EXPECT_STREQ(member.unitType.CStr(), "korrath.brute_Guard");
}

TEST_F(AirplaneCrewTest, AnAlienBaseUsesItsOwnCrewAndShowsItsBuildingStage)
{
    // The crew is stored under "AlienBase" alone, so asking for "Scout" below can give two members
    // only if the base's own list replaces the mission asked for.
    Airplane& craft = MakeCraft({{"velari", {{2, 2, "velari.seer_Guard"}}}}, "AlienBase", "alienbase.small");
    EXPECT_TRUE(IsAlienBaseKey(craft));
    craft.GenerateCrew("Scout");
    EXPECT_EQ(craft.crew.size(), 2u);
    EXPECT_STREQ(AlienBase::GetDisplayName(craft, "Scout").CStr(), "velari");
    craft.image = "geoscape/alienbase";
    craft.constructionTotal = 100.0f;
    // The number in the picture name rises as the work left falls: of 100, 61 left shows 1, 50
    // shows 2 and 30 shows 3. With nothing left, the plain picture of the finished base is used.
    const std::pair<float, const char*> stages[] = {{30.0f, "geoscape/alienbase_construct3"},
                                                    {50.0f, "geoscape/alienbase_construct2"},
                                                    {61.0f, "geoscape/alienbase_construct1"},
                                                    {0.0f, "geoscape/alienbase"}};
    for (const auto& [left, name] : stages)
    {
        craft.constructionLeft = left;
        EXPECT_STREQ(AlienBase::GetPictureName(craft).CStr(), name) << left;
    }
}

// A 4 by 2 bay with seats for twelve.
class TroopBayTest : public AirplaneTest
{
protected:
    void SetUp() override
    {
        AirplaneTest::SetUp();
        AircraftType& type = AddType("airplane.human.dropship");
        type.soldiers = 12;
        type.vehicles = 2;
        // 4 by 2 gives eight cells against twelve seats, so the floor runs out before the seats
        // do. The vehicle takes four of each.
        type.grid = {0, 0, 0, 0, 4, 2};
        craft = Make(type, false);
        vehicle.type.boardingWidth = 2;
        vehicle.type.boardingHeight = 2;
        vehicle.type.boardingSpace = 4;
    }
    void TearDown() override
    {
        // The craft goes first, while the game is still set up. Left to the members' own order it
        // would go last, after the soldiers and the vehicle it points to.
        craft.reset();
        AirplaneTest::TearDown();
    }
    // The results of boarding are not checked, so a test must not ask for more soldiers than there
    // are free cells. The soldiers are held by pointer and stay in place while the vector grows.
    std::vector<Soldier*> Board(size_t count)
    {
        std::vector<Soldier*> boarded;
        for (size_t i = 0; i < count; ++i)
        {
            soldiers.push_back(std::make_unique<Soldier>());
            boarded.push_back(soldiers.back().get());
            craft->AddSoldier(boarded.back());
        }
        return boarded;
    }

    std::unique_ptr<Airplane> craft;
    std::vector<std::unique_ptr<Soldier>> soldiers;
    Vehicle vehicle;
};

TEST_F(TroopBayTest, SoldiersFillTheBayColumnByColumn)
{
    const std::vector<Soldier*> boarded = Board(3);
    // Rows are filled before columns: two soldiers fill column 0, and the third opens column 1.
    EXPECT_EQ(craft->GetSoldierCell(boarded[0]), TPoint(0, 0));
    EXPECT_EQ(craft->GetSoldierCell(boarded[1]), TPoint(0, 1));
    EXPECT_EQ(craft->GetSoldierCell(boarded[2]), TPoint(1, 0));
    EXPECT_EQ(craft->seatsUsed, 3);
    Soldier outside;
    // A soldier who is not aboard gives 0, 0, the same as the first cell, so the result does not
    // tell whether he has a place.
    EXPECT_EQ(craft->GetSoldierCell(&outside), TPoint(0, 0));
}

TEST_F(TroopBayTest, AVehicleTakesAFreePlaceWithoutMovingAnybody)
{
    Board(4);
    ASSERT_TRUE(craft->AddVehicle(&vehicle));
    // Four soldiers fill columns 0 and 1, so the first free 2 by 2 place starts at column 2. Seats
    // come to 4 + 4 = 8.
    EXPECT_EQ(craft->GetVehicleCell(&vehicle), TPoint(2, 0));
    EXPECT_EQ(craft->SoldierEntryCount(), 4);
    EXPECT_EQ(craft->seatsUsed, 8);
    EXPECT_EQ(craft->VehicleSeatTotal(), 4);
}

TEST_F(TroopBayTest, AVehicleInAFullBayDisplacesTheFewestSoldiersWhoThenStayOff)
{
    Board(8);
    ASSERT_TRUE(craft->AddVehicle(&vehicle));
    // In a full bay each 2 by 2 place costs four soldiers, and among equals the leftmost wins. The
    // four displaced find no free cell, although 12 - 8 = 4 seats are left.
    EXPECT_EQ(craft->GetVehicleCell(&vehicle), TPoint(0, 0));
    EXPECT_EQ(craft->SoldierEntryCount(), 4);
    EXPECT_EQ(craft->seatsUsed, 8);
    EXPECT_EQ(craft->vehiclesAboard, 1);
    Soldier* soldier = nullptr;
    Vehicle* aboard = nullptr;
    // Entries count the soldiers first, 0 to 3 here, so index 4 is the vehicle.
    craft->GetEntry(4, soldier, aboard);
    EXPECT_EQ(aboard, &vehicle);
}

TEST_F(TroopBayTest, AFreedSeatGoesToTheNextSoldier)
{
    const std::vector<Soldier*> boarded = Board(3);
    ASSERT_EQ(boarded[0]->squadNumber, 0);
    craft->RemoveSoldier(boarded[0]);
    EXPECT_EQ(craft->SoldierInSeat(0), nullptr);
    // The squad number is the seat index, and the lowest free one is handed out again, so the
    // newcomer gets 0 and not 3.
    const std::vector<Soldier*> newcomer = Board(1);
    EXPECT_EQ(newcomer[0]->squadNumber, 0);
}

TEST_F(TroopBayTest, AVehicleMovesOnlyToAFreePlaceAndADropMovesTheSoldiersUnderIt)
{
    ASSERT_TRUE(craft->AddVehicle(&vehicle));
    // Refused although nobody else is aboard: a place starting at column 1 overlaps the cells the
    // vehicle itself stands on.
    craft->MoveVehicle(&vehicle, 1, 0, true);
    EXPECT_EQ(craft->GetVehicleCell(&vehicle), TPoint(0, 0));
    const std::vector<Soldier*> boarded = Board(2);
    EXPECT_EQ(craft->GetSoldierCell(boarded[0]), TPoint(2, 0));
    // Unlike the move, a drop may land on soldiers. Both stood in column 2 and are put into column
    // 0, which the vehicle has just left.
    craft->PlaceVehicleAt(&vehicle, 2, 0);
    EXPECT_EQ(craft->GetVehicleCell(&vehicle), TPoint(2, 0));
    EXPECT_EQ(craft->GetSoldierCell(boarded[0]), TPoint(0, 0));
    EXPECT_EQ(craft->GetSoldierCell(boarded[1]), TPoint(0, 1));
    // Clears the bay together with both counters, which have to agree with it for later boarding
    // to work.
    craft->UnloadAll();
    EXPECT_TRUE(craft->bay.empty());
    EXPECT_EQ(craft->seatsUsed, 0);
    EXPECT_EQ(craft->vehiclesAboard, 0);
}

} // namespace AirplaneTestFile
} // namespace Skarvelans
