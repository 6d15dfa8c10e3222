/*
 * Tests the campaign's rule tables through the lookups, replacements, unlocks and factories that
 * work on them, and the free functions that find a city by name or by place. The fixture's helpers
 * push definitions into the tables of one game object, a test queries them, and TearDown empties
 * them again. Many checks compare addresses rather than contents, so they show which entry was
 * found and not just that its name was right.
 */
#include "game/campaign/Game.h"

#include "game/model/AircraftType.h"
#include "game/model/AircraftWeapon.h"
#include "game/model/Airplane.h"
#include "game/model/Ammo.h"
#include "game/model/Armour.h"
#include "game/model/BuildingTech.h"
#include "game/model/City.h"
#include "game/model/CityLookup.h"
#include "game/model/Item.h"
#include "game/model/Research.h"
#include "game/model/Vehicle.h"
#include "game/model/VehicleType.h"
#include "game/model/Weapon.h"
#include "tests/game/campaign/GameTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace RulesLookupsTestFile
{
namespace
{

using KW50::str;
using KW50::TVec2;

// A campaign whose tables each test fills by hand; the owned definitions go with the tables.
class RulesLookupsTest : public CampaignObjectTest
{
protected:
    // Items, aircraft weapons and researches are made with new and handed over as raw pointers
    // that no test deletes, so the tables may be cleared only once the test body has finished with
    // them.
    void TearDown() override { game.ClearTables(); }

    template <class T>
    std::shared_ptr<T> Shared(const char* name)
    {
        auto definition = std::make_shared<T>();
        definition->name = name;
        return definition;
    }

    Item* AddItem(const char* name, int32_t type)
    {
        Item* item = new Item();
        item->name = name;
        item->type = type;
        game.items.push_back(item);
        return item;
    }

    AircraftWeapon* AddAircraftWeapon(const char* name)
    {
        AircraftWeapon* weapon = new AircraftWeapon();
        weapon->name = name;
        game.aircraftWeapons.push_back(weapon);
        return weapon;
    }

    // Types are stored by value, so a further push_back may move them and leave old addresses
    // dangling. Take the address of an entry after the last call of this helper.
    void AddAircraftType(const char* name, int32_t soldiers, bool buyable)
    {
        AircraftType type;
        type.name = name;
        type.soldiers = soldiers;
        type.buyable = buyable;
        game.aircraftTypes.push_back(type);
    }
};

TEST_F(RulesLookupsTest, EquipableLookupPrefersAmmunitionThenWeaponsThenArmourThenEquipment)
{
    struct Case
    {
        const char* name;
        bool inAmmo, inWeapons, inArmours, inEquipment;
        const char* expected;
    };
    const Case cases[] = {
        {"ammo.and.armour", true, false, true, false, "ammo"},
        {"everywhere", true, true, true, true, "ammo"},
        {"weapon.and.armour", false, true, true, true, "weapon"},
        {"armour.and.equipment", false, false, true, true, "armour"},
        {"equipment.only", false, false, false, true, "equipment"},
        {"nowhere", false, false, false, false, "null"},
    };
    for (const Case& c : cases)
    {
        if (c.inAmmo)
            game.ammos.push_back(Shared<Ammo>(c.name));
        if (c.inWeapons)
            game.weapons.push_back(Shared<Weapon>(c.name));
        if (c.inArmours)
            game.armours.push_back(Shared<Armour>(c.name));
        if (c.inEquipment)
            game.equipment.push_back(Shared<Weapon>(c.name));
    }
    for (const Case& c : cases)
    {
        const Equipable* found = game.FindEquipable(c.name);
        std::string table = "null";
        // The null check comes first because two null pointers compare equal: without it the name
        // nowhere would be reported as ammo. For weapon.and.armour the ammo lookup gives null and
        // the weapon address matches, so the result is weapon although two more tables hold the
        // name.
        if (found && found == game.FindAmmo(c.name))
            table = "ammo";
        else if (found && found == game.FindWeapon(c.name))
            table = "weapon";
        else if (found && found == game.FindArmour(c.name))
            table = "armour";
        else if (found && found == game.FindEquipment(c.name))
            table = "equipment";
        EXPECT_EQ(table, c.expected) << c.name;
    }
}

TEST_F(RulesLookupsTest, SharedEquipmentReferencesAreTheTablesDefinitions)
{
    game.armours.push_back(Shared<Armour>("armour.basic"));
    game.weapons.push_back(Shared<Weapon>("weapon.rifle"));
    game.ammos.push_back(Shared<Ammo>("ammo.rocket"));
    game.equipment.push_back(Shared<Weapon>("weapon.rocket.frag"));

    const std::shared_ptr<Equipable> armour = game.GetArmour("armour.basic");
    EXPECT_EQ(armour.get(), game.armours[0].get());
    // One owner is the table and the other is the local reference, which makes 2. A getter that
    // copied the definition would leave the table's count at 1.
    EXPECT_EQ(game.armours[0].use_count(), 2) << "the reference shares the table's definition";
    EXPECT_EQ(game.GetWeapon("weapon.rifle").get(), game.weapons[0].get());
    EXPECT_EQ(game.GetAmmo("ammo.rocket").get(), game.ammos[0].get());
    EXPECT_EQ(game.GetEquipment("weapon.rocket.frag").get(), game.equipment[0].get());
    // Each getter reads its own table only.
    EXPECT_EQ(game.GetWeapon("armour.basic"), nullptr);
    // Weapons and equipment both hold Weapon objects here, so the element type alone would not
    // catch a getter that read the wrong one of the two tables.
    EXPECT_EQ(game.GetEquipment("weapon.rifle"), nullptr);
    EXPECT_EQ(game.GetArmour("missing"), nullptr);
}

TEST_F(RulesLookupsTest, LookupsAreExactAndTheFirstMatchWins)
{
    Item* first = AddItem("item.sample", Item::kNormal);
    AddItem("item.sample", Item::kCapped);
    EXPECT_EQ(game.FindItem("item.sample"), first);
    EXPECT_EQ(game.FindItem("Item.Sample"), nullptr) << "names compare case-sensitively";
    EXPECT_EQ(game.FindItem("item.sampl"), nullptr);

    auto plain = Shared<BuildingTech>("building.lab");
    auto firstCentre = Shared<BuildingTech>("building.centre");
    firstCentre->commandCenter = true;
    auto secondCentre = Shared<BuildingTech>("building.centre.big");
    secondCentre->commandCenter = true;
    // The plain building comes first, so the search has to look at commandCenter and cannot just
    // take the first entry. Of the two flagged ones the earlier wins.
    game.buildingTechs = {plain, firstCentre, secondCentre};
    EXPECT_EQ(game.FindCommandCenterType(), firstCentre.get());
    EXPECT_EQ(game.FindBuildingTech("building.lab"), plain.get());
    game.buildingTechs = {plain};
    EXPECT_EQ(game.FindCommandCenterType(), nullptr);
}

TEST_F(RulesLookupsTest, AnEmptyAircraftTypeNameFindsNothing)
{
    // The nameless type sits at index 0, where a plain comparison of names would find it, so null
    // for an empty name has to be a rule of its own.
    AddAircraftType("", 1, true);
    AddAircraftType("airplane.human.base", 8, true);
    EXPECT_EQ(game.FindAircraftType(""), nullptr) << "even though a type has an empty name";
    ASSERT_NE(game.FindAircraftType("airplane.human.base"), nullptr);
    EXPECT_EQ(game.FindAircraftType("airplane.human.base"), &game.aircraftTypes[1]);
}

TEST_F(RulesLookupsTest, AircraftWeaponLookupsFollowTheAliasChainOfReplacements)
{
    AircraftWeapon* cannon = AddAircraftWeapon("AV.cannon");
    AddAircraftWeapon("AV.laser");
    AircraftWeapon* plasma = AddAircraftWeapon("AV.plasma");
    AddItem("AV.cannon", Item::kNormal);
    AddItem("AV.laser", Item::kNormal);
    AddItem("AV.plasma", Item::kNormal);

    EXPECT_EQ(game.FindAircraftWeapon("AV.cannon"), cannon);
    game.ReplaceItem("AV.cannon", "AV.laser");
    game.ReplaceItem("AV.laser", "AV.plasma");

    using Alias = std::pair<str, str>;
    // Two replacements leave two pairs. The first names AV.plasma and not AV.laser, so looking up
    // AV.cannon takes one step through the list rather than two.
    const std::vector<Alias> expected = {{"AV.cannon", "AV.plasma"}, {"AV.laser", "AV.plasma"}};
    EXPECT_EQ(game.aircraftWeaponAliases, expected) << "the earlier alias now leads to the newest weapon";
    EXPECT_EQ(game.FindAircraftWeapon("AV.cannon"), plasma);
    EXPECT_EQ(game.FindAircraftWeapon("AV.laser"), plasma);
    EXPECT_EQ(game.FindAircraftWeapon("AV.plasma"), plasma);

    // Only aircraft weapons leave aliases.
    AddItem("weapon.rifle", Item::kNormal);
    AddItem("weapon.laser", Item::kNormal);
    game.ReplaceItem("weapon.rifle", "weapon.laser");
    EXPECT_EQ(game.aircraftWeaponAliases, expected);
}

TEST_F(RulesLookupsTest, HumanAircraftTypeCountsLeaveOutPlaceholdersAndAlienCraft)
{
    AddAircraftType("airplane.human.carrack", 8, true);
    AddAircraftType("airplane.human.interceptor", 0, true);
    AddAircraftType("airplane.human.placeholder", 9999, true);
    AddAircraftType("airplane.human.prototype", 4, false);
    AddAircraftType("airplane.alien.lightscout", 0, true);
    AddAircraftType("airplane.human.late", 2, true);

    EXPECT_EQ(game.CountBuyableHumanAircraftTypes(true), 1);
    EXPECT_EQ(game.CountBuyableHumanAircraftTypes(false), 2);
    EXPECT_EQ(game.GetFirstNonHumanAircraftTypeIndex(), 4);

    // Without the alien entry five human types remain, at 0 to 4. The answer 5 is one past the
    // end, so a caller has to compare it with the table's size before using it as an index.
    game.aircraftTypes.erase(game.aircraftTypes.begin() + 4);
    EXPECT_EQ(game.GetFirstNonHumanAircraftTypeIndex(), 5) << "all human: the number of types";
}

TEST_F(RulesLookupsTest, UnlimitedItems)
{
    AddItem("item.normal", Item::kNormal);
    AddItem("item.unlimited", Item::kUnlimited);
    AddItem("item.onresearch", Item::kUnlimitedOnResearch);
    AddItem("item.onresearch.other", Item::kUnlimitedOnResearch);

    struct Case
    {
        const char* name;
        bool before;
        bool after;
    };
    // The same cases are checked before and after the unlocks, so the two columns show what an
    // unlock changes: false to true for item.onresearch, and nothing for the other four. A name
    // without an item counts as not unlimited.
    const Case cases[] = {
        {"item.normal", false, false},    {"item.unlimited", true, true},
        {"item.onresearch", false, true}, {"item.onresearch.other", false, false},
        {"item.missing", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game.IsItemUnlimited(c.name), c.before) << c.name;
    game.UnlockItem("item.onresearch");
    game.UnlockItem("item.normal");
    for (const Case& c : cases)
        EXPECT_EQ(game.IsItemUnlimited(c.name), c.after) << c.name;
}

TEST_F(RulesLookupsTest, FactoriesMakeNothingOfAnUnknownType)
{
    EXPECT_EQ(game.CreateAirplane("airplane.human.missing", nullptr, 0.0f, 1.0f), nullptr);
    EXPECT_EQ(game.CreateAirplane("", nullptr, 0.0f, 1.0f), nullptr);
    EXPECT_EQ(game.CreateVehicle("vehicle.missing", nullptr, 0, 1), nullptr);

    AddAircraftType("airplane.human.base", 8, true);
    VehicleType tank;
    tank.name = "vehicle.tank";
    game.vehicleTypes.push_back(tank);
    // The factories return raw pointers and the test takes ownership. Both objects die at the end
    // of the body, before TearDown clears the tables of types.
    std::unique_ptr<Airplane> airplane(game.CreateAirplane("airplane.human.base", nullptr, 0.0f, 1.0f));
    ASSERT_NE(airplane, nullptr);
    EXPECT_EQ(airplane->GetTypeName(), str("airplane.human.base"));
    std::unique_ptr<Vehicle> vehicle(game.CreateVehicle("vehicle.tank", nullptr, 0, 1));
    EXPECT_NE(vehicle, nullptr);
}

// The third research names two items joined by (AND). Giving item.alloys opens just the first
// research; giving item.other afterwards opens the second and the third, in the order of the
// research table.
TEST_F(RulesLookupsTest, ResearchesOpenedByANameAreUnlockedOnce)
{
    game.researches.push_back(
        new Research("Researches.AlienAlloys", 5, "Rese.Materials", "item.alloys", "", "", ""));
    game.researches.push_back(
        new Research("Researches.Other", 5, "Rese.Materials", "item.other", "", "", ""));
    game.researches.push_back(
        new Research("Researches.Both", 5, "Rese.Materials", "item.alloys(AND)item.other", "", "", ""));

    EXPECT_TRUE(game.UnlockResearchesFor("item.alloys"));
    ASSERT_EQ(game.corporation.availableResearches.size(), 1u);
    EXPECT_EQ(game.corporation.availableResearches[0], game.researches[0]);
    EXPECT_FALSE(game.UnlockResearchesFor("item.alloys")) << "an available research is not unlocked again";
    EXPECT_FALSE(game.UnlockResearchesFor("item.unknown"));
    EXPECT_TRUE(game.UnlockResearchesFor("item.other"));
    ASSERT_EQ(game.corporation.availableResearches.size(), 3u);
    EXPECT_EQ(game.corporation.availableResearches[1], game.researches[1]);
    EXPECT_EQ(game.corporation.availableResearches[2], game.researches[2]);
}

TEST_F(RulesLookupsTest, DamageBonusesAndRadarRanges)
{
    EXPECT_FLOAT_EQ(game.GetDamageBonus("velari"), 0.0f);
    // Bonuses go in as percent and come out as a fraction: 25 becomes 25 / 100 = 0.25.
    game.AddDamageBonus("velari", 25);
    EXPECT_FLOAT_EQ(game.GetDamageBonus("velari"), 0.25f);
    EXPECT_FLOAT_EQ(game.GetDamageBonus("korrath"), 0.0f);

    config.radarRange1 = 100.0f;
    config.radarRange2 = 200.0f;
    config.radarRange3 = 300.0f;
    // Levels below 1 have no range, and a level above 3 keeps the range of level 3, so 5 gives
    // 300.
    const std::pair<int32_t, float> cases[] = {{-1, 0.0f},  {0, 0.0f},   {1, 100.0f},
                                               {2, 200.0f}, {3, 300.0f}, {5, 300.0f}};
    for (const auto& [level, range] : cases)
        EXPECT_FLOAT_EQ(game.GetRadarRange(level), range) << "level " << level;
}

// Picking takes a city closer than 10 units and gives null otherwise, while the nearest search has
// no such limit. The pointers returned lead into the vector passed in, so it must not be resized
// while they are in use.
TEST(CityLookupTest, PickingAndNearestCities)
{
    // The first two cities lie 15 apart, so their circles of radius 10 overlap between x = 105 and
    // x = 110 at y = 100. The third repeats the first name to show that the earlier entry is
    // found.
    std::vector<City> cities(3);
    cities[0].name = "City.Aldmoor";
    cities[0].x = 100;
    cities[0].y = 100;
    cities[1].name = "City.Brenholt";
    cities[1].x = 115;
    cities[1].y = 100;
    cities[2].name = "City.Aldmoor";
    cities[2].x = 400;
    cities[2].y = 300;

    EXPECT_EQ(FindCity(cities, "City.Aldmoor"), &cities[0]);
    EXPECT_EQ(FindCity(cities, "City.Brenholt"), &cities[1]);
    EXPECT_EQ(FindCity(cities, "city.aldmoor"), nullptr);

    struct Case
    {
        TVec2 point;
        int expected;
    };
    // At (108, 100) the first city is 8 away and the second 7, so picking goes by list order and
    // not by distance. At (94, 92.1) the squares add up to 36 + 62.41 = 98.41, below 100.
    const Case picks[] = {
        {{110.0f, 100.0f}, 1}, // exactly 10 from the first: the second, 5 away
        {{94.0f, 92.0f}, -1},  // 6, 8: exactly 10
        {{94.0f, 92.1f}, 0},   // just inside
        {{108.0f, 100.0f}, 0}, // inside both: the first wins
        {{300.0f, 300.0f}, -1},
    };
    for (const Case& c : picks)
    {
        const City* expected = c.expected < 0 ? nullptr : &cities[c.expected];
        EXPECT_EQ(FindCityAt(cities, c.point), expected) << c.point.x << "," << c.point.y;
    }

    // For (130, 0) the squared distances are 900 + 10000 = 10900 to the first city and 225 + 10000
    // = 10225 to the second. The last point is over 900 units from the third city and still gets
    // it.
    const Case nearest[] = {
        {{107.5f, 100.0f}, 0}, // a tie: the first
        {{130.0f, 0.0f}, 1},
        {{1000.0f, 1000.0f}, 2},
    };
    for (const Case& c : nearest)
        EXPECT_EQ(FindNearestCity(cities, c.point), &cities[c.expected]) << c.point.x << "," << c.point.y;
    std::vector<City> none;
    EXPECT_EQ(FindNearestCity(none, TVec2(0.0f, 0.0f)), nullptr);
    EXPECT_EQ(FindCityAt(none, TVec2(0.0f, 0.0f)), nullptr);
}

} // namespace
} // namespace RulesLookupsTestFile
} // namespace Skarvelans
