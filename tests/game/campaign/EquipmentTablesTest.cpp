/*
 * Checks how a campaign loads its equipment tables: items, weapons, armour, ammunition, and
 * vehicle and aircraft weapons. A typical test writes a small table into a scratch assets folder,
 * calls the matching Load method on the fixture's game, and compares the resulting list with the
 * expected fields and order. Error boxes are observed through a platform log sink that collects
 * lines in one list shared by the tests, so the fixture clears it before each test. Loading
 * appends to the lists, and tests that load twice rely on that when they pick an index. The last
 * test runs the loaders on the repository's own tables and checks rules that hold between them.
 */
#include "game/campaign/Game.h"
#include "game/model/AircraftWeapon.h"
#include "game/model/Ammo.h"
#include "game/model/Armour.h"
#include "game/model/Item.h"
#include "game/model/VehicleWeapon.h"
#include "game/model/Weapon.h"
#include "platform/PlatformLog.h"
#include "tests/game/campaign/CampaignTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace EquipmentTablesTestFile
{
namespace
{

using KW50::str;

// The lines live in a function-local static because the log sink is a lambda without captures and
// can't reach the fixture. The list therefore outlives each test, and SetUp has to empty it.
std::vector<std::string>& LogLines()
{
    static std::vector<std::string> lines;
    return lines;
}

// --- Fixture texts ---

std::vector<std::string> NamesOf(const auto& list)
{
    // Entries are used only through the arrow operator, so the same helper takes lists of plain
    // pointers and of smart pointers. The names are copied in list order, which lets a comparison
    // check the order as well as the content.
    std::vector<std::string> names;
    for (const auto& entry : list)
        names.push_back(entry->GetName().CStr());
    return names;
}

// A campaign over a scratch assets folder. Error boxes go to the log without a display; the lines are
// kept. The tables the campaign owns are freed here, whatever it frees itself.
class EquipmentTablesTest : public ModWorldTest
{
protected:
    // The sink is installed after the base set-up and after the clearing, so a test sees neither
    // the lines of an earlier test nor those of its own base set-up.
    void SetUp() override
    {
        ModWorldTest::SetUp();
        LogLines().clear();
        KW50::SetPlatformLogSink([](const char* line) { LogLines().push_back(line); });
    }
    // The sink goes first, so nothing logged during the clean-up is collected. The three lists are
    // emptied while game still exists, since the fixture's members are destroyed only after
    // TearDown.
    void TearDown() override
    {
        KW50::SetPlatformLogSink(nullptr);
        FreeOwned(game.items);
        FreeOwned(game.vehicleWeapons);
        FreeOwned(game.aircraftWeapons);
        ModWorldTest::TearDown();
    }

    // The entries are swapped into a local list before the first delete. The campaign's own list
    // is then already empty, so neither a destructor running here nor the later destruction of
    // game can reach a freed entry or delete it twice.
    template <typename T>
    static void FreeOwned(std::vector<T*>& list)
    {
        std::vector<T*> owned;
        owned.swap(list);
        for (T* entry : owned)
            delete entry;
    }

    // Picks out the logged error boxes in the order they came and strips their prefix: "ERROR: bad
    // row" gives "bad row". A line with the prefix further in is not counted.
    static std::vector<std::string> ErrorBoxes()
    {
        const std::string prefix = "ERROR: ";
        std::vector<std::string> boxes;
        for (const std::string& line : LogLines())
        {
            // Searching backwards from position 0 can only match at the very start, so this is a
            // starts-with test.
            if (line.rfind(prefix, 0) == 0)
                boxes.push_back(line.substr(prefix.size()));
        }
        return boxes;
    }

    // Members are built in the order declared. The video driver setting and config must stay above
    // game, because game is constructed from config and should already find the headless driver
    // chosen.
    ScopedEnvironment m_headless{"SDL_VIDEODRIVER", "offscreen"};
    GameConfig config;
    Game game{config, CampaignShellLinks()};
};

// --- Items ---

TEST_F(EquipmentTablesTest, ItemTypesAreNamedExactlyAndABadTypeIsReportedAndNormal)
{
    // The type text goes into the table as it stands. A reported case must both fall back to
    // kNormal and produce one error box.
    struct Case
    {
        const char* type;
        int32_t expected;
        bool reported;
    };
    // The last two rows are near misses: one differs only in the case of its first letter, the
    // other only by a trailing letter. Both must be refused, so neither a case-blind match nor a
    // prefix match would pass.
    const Case cases[] = {
        {"Normal", Item::kNormal, false},
        {"Uncapped", Item::kUncapped, false},
        {"Capped", Item::kCapped, false},
        {"Airplane", Item::kAirplane, false},
        {"Vehicle", Item::kVehicle, false},
        {"Unlimited", Item::kUnlimited, false},
        {"UnlimitedOnResearch", Item::kUnlimitedOnResearch, false},
        {"unlimited", Item::kNormal, true},
        {"Airplanes", Item::kNormal, true},
    };
    // The first row holds the column headers, and one row per case follows. Each item is named
    // after its type text, so the expected report can be built from the case alone.
    std::vector<std::vector<std::string>> rows = {{"Name", "Type"}};
    for (const Case& c : cases)
        rows.push_back({std::string("item.") + c.type, c.type});
    WriteAsset("items.xml", WorksheetText(rows));

    game.LoadItems();

    // A row with a bad type still yields an item. The size is asserted because the loop below
    // indexes both lists together.
    ASSERT_EQ(game.items.size(), std::size(cases));
    std::vector<std::string> expectedBoxes;
    for (size_t index = 0; index < std::size(cases); ++index)
    {
        const Case& c = cases[index];
        EXPECT_EQ(game.items[index]->type, c.expected) << c.type;
        EXPECT_EQ(IsItemTypeName(c.type), !c.reported) << c.type;
        // For the type "unlimited" the expected text is: 'unlimited' is not a item type name
        // (Name='item.unlimited')! The wording is compared letter for letter, so it has to change
        // together with the loader's message.
        if (c.reported)
            expectedBoxes.push_back(std::string("'") + c.type + "' is not a item type name (Name='item." +
                                    c.type + "')!");
    }
    // Comparing the whole list catches a missing report, an extra one for a good type, and reports
    // out of row order.
    EXPECT_EQ(ErrorBoxes(), expectedBoxes);
}

TEST_F(EquipmentTablesTest, ItemColumnsAndTheirDefaults)
{
    // No "Storage space" column at all: every item takes 1.
    WriteAsset("items.xml",
               WorksheetText({{"Name", "Sell value", "Aurelite value", "Type", "Image", "DestroyText"},
                              {"item.full", "250", "7", "Capped", "items/full", "Item.Dispose.Sold"}}));

    game.LoadItems();

    ASSERT_EQ(game.items.size(), 1u);
    const Item& full = *game.items[0];
    EXPECT_EQ(full.name, str("item.full"));
    EXPECT_EQ(full.sellValue, 250);
    EXPECT_EQ(full.aureliteValue, 7);
    EXPECT_EQ(full.type, Item::kCapped);
    EXPECT_EQ(full.imageName, str("items/full"));
    EXPECT_EQ(full.destroyText, str("Item.Dispose.Sold"));
    EXPECT_EQ(full.storageSpace, 1);
    EXPECT_EQ(full.counter, 0);

    // The sheet has a row but none of the columns the loader knows, not even a name, so every
    // field must show its default. The second load adds to the list, which puts this item at index
    // 1 behind the first one.
    WriteAsset("items.xml", WorksheetText({{"Other"}, {"x"}}));
    game.LoadItems();
    ASSERT_EQ(game.items.size(), 2u);
    const Item& defaults = *game.items[1];
    EXPECT_EQ(defaults.name, str("Undefined"));
    EXPECT_EQ(defaults.sellValue, 1);
    EXPECT_EQ(defaults.aureliteValue, 0);
    EXPECT_EQ(defaults.type, Item::kNormal);
    EXPECT_EQ(defaults.imageName, str("uitextures/transparent"));
    EXPECT_EQ(defaults.destroyText, str("Item.Dispose.Destroyed"));
    EXPECT_EQ(defaults.storageSpace, 1);
    EXPECT_TRUE(ErrorBoxes().empty());
}

// --- Weapons worksheet ---

TEST_F(EquipmentTablesTest, WeaponRowsGoToTheWeaponOrEquipmentListByTheirName)
{
    // The kind is the expected result and also decides which list the row belongs to: kWeapon
    // means the weapon list, any other kind the equipment list.
    struct Case
    {
        const char* name;
        int32_t kind;
    };
    // In "weapon.shield.grenade." the shield marker comes first in the text, yet the row is
    // expected to be a grenade. "shield.riot" begins with its word, with no dot before it, and
    // still counts as a shield.
    const Case cases[] = {
        {"weapon.rifle", Equipable::kWeapon},
        {"weapon.rocket.frag", Equipable::kRocket},
        {"weapon.grenade.smoke", Equipable::kGrenade},
        {"weapon.explosive.charge", Equipable::kExplosive},
        {"shield.riot", Equipable::kShield},
        // The first marker in the fixed order wins, not the first in the name.
        {"weapon.shield.grenade.", Equipable::kGrenade},
        {"weapon.explosive.rocket.", Equipable::kRocket},
        // Markers are case-sensitive and need both dots.
        {"weapon.Rocket.x", Equipable::kWeapon},
        {"weapon.grenade", Equipable::kWeapon},
        {"weapon.Shield", Equipable::kWeapon},
    };
    // The sheet has a single column, so the name alone must decide the kind. The expected names
    // are split over two lists in row order, as the loader is expected to do.
    std::vector<std::vector<std::string>> rows = {{"name"}};
    std::vector<std::string> expectedWeapons;
    std::vector<std::string> expectedEquipment;
    for (const Case& c : cases)
    {
        rows.push_back({c.name});
        (c.kind == Equipable::kWeapon ? expectedWeapons : expectedEquipment).push_back(c.name);
    }
    WriteAsset("weapons.xml", WorksheetText(rows));

    game.LoadWeapons();

    EXPECT_EQ(NamesOf(game.weapons), expectedWeapons);
    EXPECT_EQ(NamesOf(game.equipment), expectedEquipment);
    for (const Case& c : cases)
    {
        // A row's position in its list differs from its position in the cases, because the rows
        // are spread over two lists. Each weapon is therefore looked up by name.
        const auto& list = c.kind == Equipable::kWeapon ? game.weapons : game.equipment;
        const auto found = std::find_if(list.begin(), list.end(),
                                        [&c](const auto& weapon) { return weapon->name == str(c.name); });
        // The assertion leaves the test when the name is missing, which keeps the next line from
        // dereferencing the end iterator.
        ASSERT_NE(found, list.end()) << c.name;
        EXPECT_EQ((*found)->kind, c.kind) << c.name;
    }
}

TEST_F(EquipmentTablesTest, WeaponColumnsAndTheirDefaults)
{
    // The slotsizey column stands before slotsizex, and the values 3 and 2 differ, so reading by
    // position instead of by header would swap them. The two later rows end at their type cell and
    // leave the last five columns out, and they must load all the same.
    WriteAsset("weapons.xml",
               WorksheetText(
                   {{"name", "inventoryCategory", "dragTextureName", "stockTextureName", "slotsizey",
                     "slotsizex", "weight", "isBigGun", "stunDamage", "blastRadius", "reloadCost",
                     "reloadSound", "twoHanded", "type", "damage", "range", "clipsize", "accuracy", "ammo"},
                    {"weapon.lance", "Lasers", "drag/lance", "stock/lance", "3", "2", "4.5", "true", "6", "2",
                     "15", "sounds/reload", "yes", "laser", "40", "30", "12", "0.75", "ammo.lance"},
                    {"weapon.odd", "lasers", "", "", "", "", "", "", "", "", "", "", "", "MAG"},
                    {"weapon.unknowntype", "Other", "", "", "", "", "", "", "", "", "", "", "", "sonic"}}));
    game.LoadWeapons();
    ASSERT_EQ(game.weapons.size(), 3u);

    const Weapon& lance = *game.weapons[0];
    EXPECT_EQ(lance.category, Equipable::kLasers);
    EXPECT_EQ(lance.dragImageName, str("drag/lance"));
    EXPECT_EQ(lance.imageName, str("stock/lance"));
    EXPECT_EQ(lance.slotSizeX, 2);
    EXPECT_EQ(lance.slotSizeY, 3);
    EXPECT_FLOAT_EQ(lance.weight, 4.5f);
    // The two flags are written differently on purpose of coverage: "true" here and "yes" for
    // twoHanded, and both must read as set.
    EXPECT_TRUE(lance.isBigGun);
    EXPECT_EQ(lance.stunDamage, 6);
    EXPECT_EQ(lance.blastRadius, 2);
    EXPECT_EQ(lance.reloadCost, 15);
    EXPECT_EQ(lance.reloadSound, str("sounds/reload"));
    EXPECT_TRUE(lance.twoHanded);
    EXPECT_EQ(lance.damageType, Weapon::kLaser);
    EXPECT_EQ(lance.damage, 40);
    EXPECT_EQ(lance.range, 30);
    // One cell fills two fields: a clipsize of 12 gives both the size of the clip and the rounds
    // in it. The ammo name likewise goes to both ammo and clipAmmo.
    EXPECT_EQ(lance.clipSize, 12);
    EXPECT_EQ(lance.clipRounds, 12);
    EXPECT_FLOAT_EQ(lance.accuracy, 0.75f);
    EXPECT_EQ(lance.ammo, str("ammo.lance"));
    EXPECT_EQ(lance.clipAmmo, str("ammo.lance"));
    // The stores side of equipment is fixed, whatever the table says.
    EXPECT_EQ(lance.sellValue, 1);
    EXPECT_EQ(lance.aureliteValue, 1);
    EXPECT_EQ(lance.type, Item::kNormal);
    EXPECT_EQ(lance.destroyText, str("Item.Dispose.Destroyed"));
    EXPECT_EQ(lance.tag, Equipable::kTableTag);

    // Category names are case-sensitive, so "lasers" gives no category where "Lasers" gave one.
    // The unknown damage type "sonic" falls back to kBallistic.
    EXPECT_EQ(game.weapons[1]->category, Equipable::kNoCategory);
    EXPECT_EQ(game.weapons[1]->damageType, Weapon::kMAG);
    EXPECT_EQ(game.weapons[2]->category, Equipable::kOther);
    EXPECT_EQ(game.weapons[2]->damageType, Weapon::kBallistic);

    // A sheet with nothing but names: every other column takes its default.
    WriteAsset("weapons.xml", WorksheetText({{"name"}, {"weapon.plain"}}));
    // This load appends to the three weapons already there, so the new one is at index 3.
    game.LoadWeapons();
    ASSERT_EQ(game.weapons.size(), 4u);
    const Weapon& plain = *game.weapons[3];
    EXPECT_EQ(plain.slotSizeX, 1);
    EXPECT_EQ(plain.slotSizeY, 1);
    EXPECT_FLOAT_EQ(plain.weight, 1.0f);
    EXPECT_FLOAT_EQ(plain.accuracy, 1.0f);
    EXPECT_EQ(plain.damage, 1);
    EXPECT_EQ(plain.range, 1);
    EXPECT_EQ(plain.clipSize, 1);
    EXPECT_EQ(plain.reloadCost, 1);
    EXPECT_EQ(plain.stunDamage, 0);
    EXPECT_EQ(plain.blastRadius, 0);
    EXPECT_FALSE(plain.isBigGun);
    EXPECT_FALSE(plain.twoHanded);
    EXPECT_EQ(plain.category, Equipable::kNoCategory);
}

// --- Armour and ammunition elements ---

TEST_F(EquipmentTablesTest, ArmourElementsReadTheirChildrenAndFlagsByPresence)
{
    // The Note element between the two armours must be passed over without ending the list. The
    // light armour gives weight twice and leaves most children out, so it shows both repetition
    // and defaults.
    WriteAsset("armours.xml",
               ElementTableText("Armours",
                                "<Armour name=\"armour.heavy\">"
                                "<dragTextureName>drag/heavy</dragTextureName>"
                                "<stockTextureName>stock/heavy</stockTextureName><weight>12.5</weight>"
                                "<strengthBoost>1</strengthBoost><resilienceBoost>2</resilienceBoost>"
                                "<accuracyBoost>-3</accuracyBoost><reflexesBoost>4</reflexesBoost>"
                                "<braveryBoost>5</braveryBoost><apBoost>6</apBoost>"
                                "<hideface/><hidehands>0</hidehands></Armour>"
                                "<Note name=\"skipped\"/>"
                                "<Armour name=\"armour.light\"><weight>1</weight><weight>2.5</weight>"
                                "<biggunsonly>no</biggunsonly></Armour>"));

    game.LoadArmours();

    // The extra parentheses around the expected list are needed: without them the preprocessor
    // would take the comma inside the braces as a separator between macro arguments.
    ASSERT_EQ(NamesOf(game.armours), (std::vector<std::string>{"armour.heavy", "armour.light"}));
    const Armour& heavy = *game.armours[0];
    EXPECT_EQ(heavy.kind, Equipable::kArmour);
    EXPECT_EQ(heavy.dragImageName, str("drag/heavy"));
    EXPECT_EQ(heavy.imageName, str("stock/heavy"));
    EXPECT_FLOAT_EQ(heavy.weight, 12.5f);
    // Nothing in the element supplies the slot size, category, tag or store values, so these
    // checks pin what the loader fills in by itself.
    EXPECT_EQ(heavy.slotSizeX, 1);
    EXPECT_EQ(heavy.slotSizeY, 1);
    EXPECT_EQ(heavy.category, Equipable::kNoCategory);
    EXPECT_EQ(heavy.tag, Equipable::kTableTag);
    EXPECT_EQ(heavy.sellValue, 1);
    EXPECT_EQ(heavy.aureliteValue, 1);
    EXPECT_EQ(heavy.strengthBoost, 1);
    EXPECT_EQ(heavy.resilienceBoost, 2);
    EXPECT_EQ(heavy.accuracyBoost, -3);
    EXPECT_EQ(heavy.reflexesBoost, 4);
    EXPECT_EQ(heavy.braveryBoost, 5);
    EXPECT_EQ(heavy.apBoost, 6);
    // An empty flag element, or one that says "0", still sets the flag.
    EXPECT_TRUE(heavy.hideFace);
    EXPECT_TRUE(heavy.hideHands);
    EXPECT_FALSE(heavy.bigGunsOnly);

    const Armour& light = *game.armours[1];
    // A later field element of the same name wins.
    EXPECT_FLOAT_EQ(light.weight, 2.5f);
    EXPECT_EQ(light.strengthBoost, 0);
    EXPECT_FALSE(light.hideFace);
    // The element's text is "no", yet the flag is set, because only the presence of the element
    // counts. To leave a flag off, the element has to be left out.
    EXPECT_TRUE(light.bigGunsOnly);
    EXPECT_TRUE(light.dragImageName.IsEmpty());
}

TEST_F(EquipmentTablesTest, AmmoElementsReadTheirChildren)
{
    // The Armour element in the middle belongs to another table and must be skipped. The bare Ammo
    // element has no children at all but must still give an entry.
    WriteAsset("ammos.xml", ElementTableText("Ammos", "<Ammo name=\"ammo.rocket\">"
                                                      "<dragTextureName>drag/rocket</dragTextureName>"
                                                      "<stockTextureName>stock/rocket</stockTextureName>"
                                                      "<slotsizex>1</slotsizex><slotsizey>3</slotsizey>"
                                                      "<weight>2.25</weight></Ammo>"
                                                      "<Armour name=\"armour.elsewhere\"/>"
                                                      "<Ammo name=\"ammo.bare\"/>"));

    game.LoadAmmos();

    ASSERT_EQ(NamesOf(game.ammos), (std::vector<std::string>{"ammo.rocket", "ammo.bare"}));
    const Ammo& rocket = *game.ammos[0];
    EXPECT_EQ(rocket.kind, Equipable::kAmmo);
    EXPECT_EQ(rocket.dragImageName, str("drag/rocket"));
    EXPECT_EQ(rocket.imageName, str("stock/rocket"));
    EXPECT_EQ(rocket.slotSizeX, 1);
    EXPECT_EQ(rocket.slotSizeY, 3);
    EXPECT_FLOAT_EQ(rocket.weight, 2.25f);
    EXPECT_FLOAT_EQ(rocket.amount, 1.0f);
    EXPECT_EQ(rocket.category, Equipable::kNoCategory);
    EXPECT_EQ(rocket.tag, Equipable::kTableTag);
    // Children left out: a 1 by 1 slot and a weight of 1.
    const Ammo& bare = *game.ammos[1];
    EXPECT_EQ(bare.slotSizeX, 1);
    EXPECT_EQ(bare.slotSizeY, 1);
    EXPECT_FLOAT_EQ(bare.weight, 1.0f);
}

TEST_F(EquipmentTablesTest, InventoryCategoriesAreNamedExactly)
{
    // The table is checked directly against the parser, without a worksheet. "Other" is a category
    // of its own, while "other" and an empty text both mean no category.
    const std::pair<const char*, int32_t> cases[] = {
        {"Ballistics", Equipable::kBallistics}, {"Lasers", Equipable::kLasers},
        {"Plasmas", Equipable::kPlasmas},       {"MAGs", Equipable::kMAGs},
        {"Grenades", Equipable::kGrenades},     {"Rockets", Equipable::kRockets},
        {"Other", Equipable::kOther},           {"other", Equipable::kNoCategory},
        {"", Equipable::kNoCategory},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParseInventoryCategory(text), expected) << text;
}

// --- Vehicle and aircraft weapons ---

TEST_F(EquipmentTablesTest, AircraftWeaponClassesAndFiringModes)
{
    // The three texts are the cells of the row, and the last three fields are what the loader must
    // make of them. The firing mode can depend on more than one cell.
    struct Case
    {
        const char* name;
        const char* type;
        const char* mode;
        const char* targetMissiles;
        int32_t weaponClass;
        int32_t firingMode;
        bool mixedDisabled;
    };
    // "MixedDisabled" is not a mode of its own: it gives kMixed and sets the separate
    // mixedDisabled flag. The interceptor row says "Manual" but targets missiles, and that turns
    // its mode into kAuto.
    const Case cases[] = {
        {"AV.cannon", "Cannon", "Manual", "", AircraftWeapon::kCannon, AircraftWeapon::kManual, false},
        {"AV.heavy", "Heavy", "Auto", "", AircraftWeapon::kHeavy, AircraftWeapon::kAuto, false},
        {"AV.super", "Superheavy", "Mixed", "", AircraftWeapon::kSuperheavy, AircraftWeapon::kMixed, false},
        {"AV.disabled", "Normal", "MixedDisabled", "", AircraftWeapon::kNormal, AircraftWeapon::kMixed, true},
        {"AV.interceptor", "Normal", "Manual", "true", AircraftWeapon::kNormal, AircraftWeapon::kAuto, false},
        // Texts that name nothing keep the column defaults.
        {"AV.odd", "heavy", "auto", "", AircraftWeapon::kNormal, AircraftWeapon::kManual, false},
    };
    std::vector<std::vector<std::string>> rows = {{"Name", "Type", "FiringMode", "TargetMissiles"}};
    for (const Case& c : cases)
        rows.push_back({c.name, c.type, c.mode, c.targetMissiles});
    WriteAsset("aircraftweapons.xml", WorksheetText(rows));

    game.LoadAircraftWeapons();

    ASSERT_EQ(game.aircraftWeapons.size(), std::size(cases));
    for (size_t index = 0; index < std::size(cases); ++index)
    {
        const Case& c = cases[index];
        const AircraftWeapon& weapon = *game.aircraftWeapons[index];
        EXPECT_EQ(weapon.name, str(c.name));
        EXPECT_EQ(weapon.weaponClass, c.weaponClass) << c.name;
        EXPECT_EQ(weapon.firingMode, c.firingMode) << c.name;
        EXPECT_EQ(weapon.mixedDisabled, c.mixedDisabled) << c.name;
        // The sheet has no column for availability, so each weapon must come out available by
        // default.
        EXPECT_TRUE(weapon.available) << c.name;
    }
}

TEST_F(EquipmentTablesTest, AircraftWeaponColumnsAndTheirDefaults)
{
    WriteAsset(
        "aircraftweapons.xml",
        WorksheetText(
            {{"Name", "Damage", "Range", "RateOfFire", "AmmoCapacity", "Image", "FiringArc", "ACImage",
              "ProjName", "ProjSpeed", "ProjTurnRate", "ProjImage", "LaunchSFX", "ImpactSFX", "LockTime",
              "ArcVisible", "TargetCount", "AutoresolveStrength_Roll", "AutoresolveStrength_NoRoll"},
             {"AV.lance", "80", "900", "1.5", "4", "acw/lance", "30", "ac/lance", "proj.lance", "700", "25",
              "proj/lance", "sfx/launch", "sfx/impact", "2.5", "no", "3", "11", "9"}}));
    WriteAsset("vehicleweapons.xml",
               WorksheetText({{"Name", "WeaponType", "FireCost", "Accuracy", "Range", "AmmoCapacity",
                               "RateOfFire", "TypeOfDamage", "Damage", "Image", "PostFix"},
                              {"VW.cannon", "Cannon", "40", "65", "25", "30", "2", "Ballistic", "55",
                               "vw/cannon", "_cn"}}));

    game.LoadAircraftWeapons();
    game.LoadVehicleWeapons();

    ASSERT_EQ(game.aircraftWeapons.size(), 1u);
    const AircraftWeapon& lance = *game.aircraftWeapons[0];
    EXPECT_EQ(lance.damage, 80);
    EXPECT_EQ(lance.range, 900);
    EXPECT_FLOAT_EQ(lance.rateOfFire, 1.5f);
    EXPECT_EQ(lance.ammoCapacity, 4);
    EXPECT_EQ(lance.image, str("acw/lance"));
    EXPECT_EQ(lance.firingArc, 30);
    EXPECT_EQ(lance.acImage, str("ac/lance"));
    EXPECT_EQ(lance.projName, str("proj.lance"));
    EXPECT_EQ(lance.projSpeed, 700);
    EXPECT_EQ(lance.projTurnRate, 25);
    EXPECT_EQ(lance.projImage, str("proj/lance"));
    EXPECT_EQ(lance.launchSfx, str("sfx/launch"));
    EXPECT_EQ(lance.impactSfx, str("sfx/impact"));
    EXPECT_FLOAT_EQ(lance.lockTime, 2.5f);
    EXPECT_FALSE(lance.arcVisible);
    // The sheet has no TargetMissiles column, and a missing column must read as false.
    EXPECT_FALSE(lance.targetMissiles);
    EXPECT_EQ(lance.targetCount, 3);
    EXPECT_EQ(lance.autoresolveStrengthRoll, 11);
    EXPECT_EQ(lance.autoresolveStrengthNoRoll, 9);

    ASSERT_EQ(game.vehicleWeapons.size(), 1u);
    const VehicleWeapon& cannon = *game.vehicleWeapons[0];
    EXPECT_EQ(cannon.name, str("VW.cannon"));
    EXPECT_EQ(cannon.weaponType, str("Cannon"));
    // Percentages in the table, fractions in the definition.
    EXPECT_FLOAT_EQ(cannon.fireCost, 0.4f);
    // The cell holds 65 and the field 0.65. The comparison allows for rounding, since 0.65 has no
    // exact binary form. The range of 25 below is not a percentage and stays as written.
    EXPECT_FLOAT_EQ(cannon.accuracy, 0.65f);
    EXPECT_EQ(cannon.range, 25);
    EXPECT_EQ(cannon.ammoCapacity, 30);
    EXPECT_EQ(cannon.rateOfFire, 2);
    EXPECT_EQ(cannon.typeOfDamage, str("Ballistic"));
    EXPECT_EQ(cannon.damage, 55);
    EXPECT_EQ(cannon.image, str("vw/cannon"));
    EXPECT_EQ(cannon.postFix, str("_cn"));

    // A sheet with nothing but names.
    WriteAsset("aircraftweapons.xml", WorksheetText({{"Name"}, {"AV.plain"}}));
    // The list still holds the first weapon, so the one with only a name is at index 1. Its
    // defaults are not all zero: the arc and turn rate are 15 and the lock time is 10.
    game.LoadAircraftWeapons();
    ASSERT_EQ(game.aircraftWeapons.size(), 2u);
    const AircraftWeapon& plain = *game.aircraftWeapons[1];
    EXPECT_EQ(plain.damage, 0);
    EXPECT_EQ(plain.firingArc, 15);
    EXPECT_EQ(plain.projSpeed, 1);
    EXPECT_EQ(plain.projTurnRate, 15);
    EXPECT_FLOAT_EQ(plain.lockTime, 10.0f);
    EXPECT_TRUE(plain.arcVisible);
    EXPECT_EQ(plain.targetCount, 1);
    EXPECT_EQ(plain.weaponClass, AircraftWeapon::kNormal);
    EXPECT_EQ(plain.firingMode, AircraftWeapon::kManual);
}

// --- Missing files and the bundled data ---

TEST_F(EquipmentTablesTest, MissingFilesGiveEmptyTablesWithoutAReport)
{
    // No table is written in this test, so each loader meets a missing file. It must leave its
    // list empty and raise no error box, unlike a bad item type, which is reported.
    game.LoadArmours();
    game.LoadWeapons();
    game.LoadAmmos();
    game.LoadItems();
    game.LoadVehicleWeapons();
    game.LoadAircraftWeapons();

    EXPECT_TRUE(game.armours.empty());
    EXPECT_TRUE(game.weapons.empty());
    EXPECT_TRUE(game.equipment.empty());
    EXPECT_TRUE(game.ammos.empty());
    EXPECT_TRUE(game.items.empty());
    EXPECT_TRUE(game.vehicleWeapons.empty());
    EXPECT_TRUE(game.aircraftWeapons.empty());
    EXPECT_TRUE(ErrorBoxes().empty());
}

TEST_F(EquipmentTablesTest, BundledTablesLoadWithoutReportsAndHoldTheKeysTheGameLooksUp)
{
    // The folder must exist first, because copy_file does not create parent folders. It throws
    // when a source file is missing, which fails the test at that point.
    std::filesystem::create_directories(m_world / "assets");
    for (const char* file : {"armours.xml", "ammos.xml", "weapons.xml", "items.xml", "vehicleweapons.xml",
                             "aircraftweapons.xml"})
    {
        std::filesystem::copy_file(RepositoryPath(std::string("assets/") + file),
                                   m_world / ("assets/" + std::string(file)));
    }
    // The tables were copied straight to disk instead of through WriteAsset, so the rescan belongs
    // after the copying and before the first load.
    Rescan();

    game.LoadArmours();
    game.LoadWeapons();
    game.LoadAmmos();
    game.LoadItems();
    game.LoadVehicleWeapons();
    game.LoadAircraftWeapons();

    // Comparing with an empty list, instead of testing for emptiness, makes a failure print the
    // messages themselves.
    EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{});
    const auto contains = [](const std::vector<std::string>& names, const std::string& name)
    { return std::find(names.begin(), names.end(), name) != names.end(); };
    EXPECT_TRUE(contains(NamesOf(game.equipment), "weapon.rocket.frag"));
    EXPECT_TRUE(contains(NamesOf(game.ammos), "ammo.rocket"));
    EXPECT_TRUE(contains(NamesOf(game.armours), "armour.basic"));
    EXPECT_FALSE(game.weapons.empty());
    EXPECT_FALSE(game.vehicleWeapons.empty());
    // Finding "AV" at position 0 means the name starts with it; a name with it further in would
    // not count.
    EXPECT_TRUE(std::any_of(game.aircraftWeapons.begin(), game.aircraftWeapons.end(),
                            [](const AircraftWeapon* weapon) { return weapon->name.Find("AV") == 0; }));
    const auto items = NamesOf(game.items);
    EXPECT_TRUE(contains(items, "airplane.human.carrack"));
    // This relies on the item types being consecutive numbers from kNormal up to just below
    // kItemTypeCount. A type added in that range needs at least one item in the bundled table, or
    // this check fails.
    for (int32_t type = Item::kNormal; type < Item::kItemTypeCount; ++type)
    {
        EXPECT_TRUE(std::any_of(game.items.begin(), game.items.end(),
                                [type](const Item* item) { return item->type == type; }))
            << "no item of type " << type;
    }
    // The stores keep equipment and vehicle weapons as items of the same name.
    std::vector<std::string> stocked = NamesOf(game.weapons);
    // Aircraft weapons are left out of this list, because some of them may lack an item; the order
    // check further down covers them.
    for (const auto& list :
         {NamesOf(game.equipment), NamesOf(game.ammos), NamesOf(game.armours), NamesOf(game.vehicleWeapons)})
        stocked.insert(stocked.end(), list.begin(), list.end());
    // Each missing name fails on its own without stopping the loop, so one run lists all the gaps.
    for (const std::string& name : stocked)
        EXPECT_TRUE(contains(items, name)) << name << " has no item";
    // A base counts its aircraft weapons up to the first one without an item: the alien-only weapons
    // come last.
    bool withoutItem = false;
    // The flag remembers that a weapon without an item has been seen. With items for the first two
    // weapons and none for the last two, the loop passes; with item, none, item, the third weapon
    // fails. The flag is updated after the check, so the first weapon without an item is not
    // itself a failure.
    for (const AircraftWeapon* weapon : game.aircraftWeapons)
    {
        const bool hasItem = contains(items, weapon->name.CStr());
        EXPECT_FALSE(withoutItem && hasItem) << weapon->name.CStr() << " follows a weapon without an item";
        withoutItem = withoutItem || !hasItem;
    }
    // Every kind of the weapons worksheet stands in the data.
    for (int32_t kind : {Equipable::kGrenade, Equipable::kExplosive, Equipable::kRocket, Equipable::kShield})
    {
        // The plain weapon kind is not in this loop, since those rows go to game.weapons, which
        // was checked above to be non-empty.
        EXPECT_TRUE(std::any_of(game.equipment.begin(), game.equipment.end(),
                                [kind](const auto& weapon) { return weapon->kind == kind; }))
            << "no equipment of kind " << kind;
    }
}

} // namespace
} // namespace EquipmentTablesTestFile
} // namespace Skarvelans
