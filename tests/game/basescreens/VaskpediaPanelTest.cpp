/*
 * Checks the panel of figures that the encyclopedia shows beside an entry, for craft, UFOs, craft
 * weapons, vehicles, soldiers' weapons and armour. A test adds rules records, and where needed an
 * item of the same name, then calls Show, which unlocks one entry of the given kind and gathers
 * the visible panel's labels into a map. Most maps are compared whole, so a label too many fails
 * as well as a wrong one. The records go into the shell's own game tables; SetUp copies those
 * before a test adds to them, and TearDown deletes the additions and puts the copies back.
 */
#include "game/campaign/FormatLocalizedText.h"
#include "game/groundcombat/units/CArmourManager.h"
#include "game/groundcombat/units/CVehicleProps.h"
#include "game/model/AircraftType.h"
#include "game/model/AircraftWeapon.h"
#include "game/model/Armour.h"
#include "game/model/Item.h"
#include "game/model/VehicleType.h"
#include "game/model/VehicleWeapon.h"
#include "game/model/Weapon.h"
#include "game/widgets/DottedLabel.h"
#include "tests/game/basescreens/VaskpediaFixture.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace VaskpediaPanelTestFile
{
namespace
{

using namespace KW50;
using Figures = std::map<std::string, std::string>;

// The encyclopedia over rules records of the test's own, with the armour and vehicle catalogues a battle
// would hold; the records go again afterwards.
class VaskpediaPanelTest : public VaskpediaTest
{
protected:
    void SetUp() override
    {
        VaskpediaTest::SetUp();
        // All eight resistances differ, so two labels that changed places would show. The panels
        // list incendiary before chemical: 11, 12, 14, 13 for the armour and 41, 42, 44, 43 for
        // the plating.
        AddFile("test/armours.xml", R"(<Armours>
            <Armour name="armour.test"><Resistance kinetic="11" energy="12" chemical="13" incendiary="14"/>
              <VisualParams range="20" coneAngle="90"/></Armour>
            <VehicleArmour name="plating"><Front><Resistance kinetic="41" energy="42" chemical="43" incendiary="44"/>
              </Front></VehicleArmour></Armours>)");
        // Ties a vehicle type to its armour by name. Only "vehicle.plated" has a line here, which
        // makes "vehicle.unknown" the case without armour.
        AddFile("test/vehicles.xml",
                R"(<Vehicles><Vehicle type="vehicle.plated" armour="plating"/></Vehicles>)");
        // Made before a window opens, so the window finds these catalogues in place and neither
        // makes nor deletes its own.
        m_armours = std::make_unique<CArmourManager>("test/armours.xml");
        m_vehicleProps = std::make_unique<CVehicleProps>("test/vehicles.xml");
        // Taken before a test adds records: TearDown treats whatever is not in this copy as the
        // test's own.
        m_saved = Rules();
    }
    void TearDown() override
    {
        Game& game = GetGameShell().game;
        // Additions to the three lists of raw pointers are deleted before the lists are assigned,
        // because afterwards nothing would point to them. The other tables hold values or shared
        // pointers and need only the assignment.
        for (Item* item : game.items)
            if (std::find(m_saved.items.begin(), m_saved.items.end(), item) == m_saved.items.end())
                delete item;
        for (AircraftWeapon* weapon : game.aircraftWeapons)
            if (std::find(m_saved.aircraftWeapons.begin(), m_saved.aircraftWeapons.end(), weapon) ==
                m_saved.aircraftWeapons.end())
                delete weapon;
        for (VehicleWeapon* weapon : game.vehicleWeapons)
            if (std::find(m_saved.vehicleWeapons.begin(), m_saved.vehicleWeapons.end(), weapon) ==
                m_saved.vehicleWeapons.end())
                delete weapon;
        game.items = m_saved.items;
        game.aircraftWeapons = m_saved.aircraftWeapons;
        game.vehicleWeapons = m_saved.vehicleWeapons;
        game.aircraftTypes = m_saved.aircraftTypes;
        game.vehicleTypes = m_saved.vehicleTypes;
        game.weapons = m_saved.weapons;
        game.armours = m_saved.armours;
        // The base tear-down closes the window, so the catalogues are freed only after it.
        VaskpediaTest::TearDown();
        m_vehicleProps.reset();
        m_armours.reset();
    }

    // Copies of the game tables the tests add to. The pointer lists copy only the pointers, so the
    // records themselves stay shared with the game.
    struct Tables
    {
        std::vector<Item*> items;
        std::vector<AircraftWeapon*> aircraftWeapons;
        std::vector<VehicleWeapon*> vehicleWeapons;
        std::vector<AircraftType> aircraftTypes;
        std::vector<VehicleType> vehicleTypes;
        std::vector<std::shared_ptr<Weapon>> weapons;
        std::vector<std::shared_ptr<Armour>> armours;
    };
    static Tables Rules()
    {
        const Game& game = GetGameShell().game;
        // The initialisers follow the order of the members of Tables; a new table has to be put at
        // the same place in both.
        return {game.items,        game.aircraftWeapons, game.vehicleWeapons, game.aircraftTypes,
                game.vehicleTypes, game.weapons,         game.armours};
    }
    // The item belongs to the game's list until TearDown finds that it is not in the saved copy
    // and deletes it. The sale value is what the craft and vehicle panels show as the price.
    static void AddItem(const char* name, int32_t price)
    {
        auto* item = new Item;
        item->name = name;
        item->sellValue = price;
        GetGameShell().game.items.push_back(item);
    }
    // The reference points into a vector and holds only until the next craft is added. Figures of
    // a thousand and more check the separator: 2300 shows as "2,300".
    static AircraftType& AddCraft(const char* name, int32_t cannons, int32_t heavy)
    {
        AircraftType type;
        type.name = name;
        type.topSpeed = 2300;
        type.range = 5000;
        type.acceleration = 40;
        type.turnRate = 90;
        type.radarRange = 800;
        type.hitPoints = 1200;
        type.upkeep = 15000;
        type.cannons = cannons;
        type.normalWeapons = 0;
        type.heavyWeapons = heavy;
        type.superheavyWeapons = 0;
        GetGameShell().game.aircraftTypes.push_back(type);
        return GetGameShell().game.aircraftTypes.back();
    }
    // The weapon is allocated on its own, so the reference survives later additions; TearDown
    // deletes it. Its item gets the price 0.
    static AircraftWeapon& AddCraftWeapon(const char* name, float rateOfFire, int32_t firingMode)
    {
        auto* weapon = new AircraftWeapon;
        weapon->name = name;
        weapon->damage = 1500;
        weapon->range = 900;
        weapon->rateOfFire = rateOfFire;
        weapon->ammoCapacity = 8;
        weapon->lockTime = 2.7f;
        weapon->firingArc = 30;
        weapon->projSpeed = 4000;
        weapon->projTurnRate = 120;
        weapon->firingMode = firingMode;
        weapon->weaponClass = AircraftWeapon::kHeavy;
        GetGameShell().game.aircraftWeapons.push_back(weapon);
        AddItem(name, 0);
        return *weapon;
    }
    // The price is kept in the item, not in the type: 125000 comes out as "125,000" in "stat9",
    // without the dollar sign that the craft panel has.
    static void AddVehicle(const char* name)
    {
        VehicleType type;
        type.name = name;
        type.hitPoints = 300;
        type.aps = 60;
        type.accuracy = 70;
        type.reflexes = 45;
        type.upkeep = 2500;
        type.boardingSpace = 4;
        GetGameShell().game.vehicleTypes.push_back(type);
        AddItem(name, 125000);
    }

    // Shows an unlocked entry of the kind and answers the figures of the panel shown ("" keys none shown,
    // a hidden label is left out).
    Figures Show(const char* name, const char* kind)
    {
        // Leaves the new entry as the only one, so the lookup by name below cannot meet an older
        // entry of another kind.
        Organisation().knowledge.clear();
        Unlock("Rules", name, "t.text", kind);
        // A window already open is used again, so a second call in a test also checks that the
        // panel of the entry before it is hidden.
        Vaskpedia* window = Window() ? Window() : Open();
        EXPECT_NE(window, nullptr);
        if (!window)
            return {};
        window->ShowKnowledge(Organisation().FindKnowledge(name));
        Figures figures;
        TWindow* holder = FindInTopModal("dataHolder");
        // Without the holder the loop runs over an empty list and the map stays empty.
        for (TWindow* panel : holder ? holder->GetChildren() : TWindow::TChildList())
        {
            // The panel is tested first, because a label's own flag says nothing about whether its
            // parent is hidden.
            if (!(panel->GetFlags() & TWindow::kFlagVisible))
                continue;
            figures["panel"] = panel->GetName().CStr();
            for (TWindow* child : panel->GetChildren())
            {
                // Children of other types, such as headings, are passed over; the figure is the
                // right-hand text of the label.
                auto* label = dynamic_cast<DottedLabel*>(child);
                if (label && (label->GetFlags() & TWindow::kFlagVisible))
                    figures[child->GetName().CStr()] = label->GetRightText()->GetText().CStr();
            }
        }
        return figures;
    }
    // Expected texts go through the string table like this, so the tests do not depend on how a
    // unit is worded there.
    static std::string Text(const char* label, const char* argument = "")
    {
        return FormatLocalizedText(label, argument).CStr();
    }

    std::unique_ptr<CArmourManager> m_armours;
    std::unique_ptr<CVehicleProps> m_vehicleProps;
    // The tables as they were before the test, and the measure of what TearDown may delete.
    Tables m_saved;
};

// Only hardpoints of a class the craft has are listed: one cannon and two heavy mounts give two
// parts joined by a comma, and the two classes at 0 are left out. The purchase price comes from
// the item, the maintenance from the type's upkeep.
TEST_F(VaskpediaPanelTest, ACraftShowsItsFlightFiguresPricesAndHardpoints)
{
    AddCraft("craft.armed", 1, 2);
    AddItem("craft.armed", 1250000);
    AddCraft("craft.bare", 0, 0);
    AddItem("craft.bare", 0);
    const Figures armed = Show("craft.armed", "AC");
    EXPECT_EQ(armed,
              (Figures{{"panel", "AC"},
                       {"statspeed", Text("AEQ.KMPH", "2,300")},
                       {"statrange", Text("AEQ.KM", "5,000")},
                       {"stataccel", Text("AEQ.KMPH", "40")},
                       {"statturnrate", Text("AEQ.DPS", "90")},
                       {"statradar", Text("AEQ.KM", "800")},
                       {"statdurab", Text("AEQ.HP", "1,200")},
                       {"stathardpt", Text("AEQ.HARDPOINTC", "1") + ", " + Text("AEQ.HARDPOINTH", "2")},
                       {"statpurcost", "$1,250,000"},
                       {"statmancost", "$15,000"}}));
    // Without a single mount the label stays and says "none" instead of disappearing.
    EXPECT_EQ(Show("craft.bare", "AC")["stathardpt"], Text("AEQ.NONE"));
    // The same record shown as a UFO has no range, radar, hardpoints or prices, which comparing
    // the whole map proves.
    EXPECT_EQ(Show("craft.bare", "UFO"), (Figures{{"panel", "UFO"},
                                                  {"statspeed", Text("AEQ.KMPH", "2,300")},
                                                  {"stataccel", Text("AEQ.KMPH", "40")},
                                                  {"statturnrate", Text("AEQ.DPS", "90")},
                                                  {"statdurab", Text("AEQ.HP", "1,200")}}));
}

TEST_F(VaskpediaPanelTest, ACraftWeaponShowsRoundsPerMinuteAndOnlyAGuidedOneItsProjectile)
{
    struct Case
    {
        float rateOfFire;
        int32_t firingMode;
        std::string rounds;
        bool projectileShown;
    };
    // The rate is the number of seconds between rounds, and the panel shows 60 divided by it, cut
    // to a whole number: 60 / 0.4 is 150, and 60 / 7 is 8.57, shown as 8. Zero and negative rates
    // show a dash. Manual and mixed firing show the two projectile labels, automatic firing hides
    // them.
    const Case cases[] = {
        {0.4f, AircraftWeapon::kManual, Text("AEQ.RPM", "150"), true},
        {0.0f, AircraftWeapon::kMixed, "-", true},
        {-1.0f, AircraftWeapon::kAuto, "-", false},
        {7.0f, AircraftWeapon::kAuto, Text("AEQ.RPM", "8"), false},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        // A name of its own for each case, so the lookup finds this record and not the one from
        // the round before.
        const std::string name = "weapon.craft" + std::to_string(index++);
        AddCraftWeapon(name.c_str(), c.rateOfFire, c.firingMode);
        Figures figures = Show(name.c_str(), "ACW");
        EXPECT_EQ(figures["stat6"], c.rounds) << c.rateOfFire;
        // A sum of 1 would mean that only one of the two labels is shown, and it fails in either
        // case. The keys are counted before "stat8" is read, as reading a missing key with the
        // index operator would add it.
        EXPECT_EQ(figures.count("stat8") + figures.count("stat9"), c.projectileShown ? 2u : 0u)
            << c.firingMode;
        if (c.projectileShown)
        {
            EXPECT_EQ(figures["stat8"], Text("AEQ.KMPH", "4,000"));
        }
        EXPECT_EQ(figures["stat1"], Text("ACW.Heavy"));
        // The lock time of 2.7 seconds is cut to 2, not rounded to 3.
        EXPECT_EQ(figures["stat4"], Text("AEQ.SEC", "2")) << "whole seconds";
    }
}

TEST_F(VaskpediaPanelTest, AVehicleShowsItsFrontArmourOnlyWhenTheBattleKnowsIt)
{
    AddVehicle("vehicle.plated");
    AddVehicle("vehicle.unknown");
    const Figures plated = Show("vehicle.plated", "VH");
    // The first four figures and the last two come from the type, the price from the item, and the
    // four resistances from the front of the armour named in the vehicle catalogue.
    EXPECT_EQ(plated, (Figures{{"panel", "VH"},
                               {"stat1", "300"},
                               {"stat2", "60"},
                               {"stat3", "70"},
                               {"stat4", "45"},
                               {"stat5", "41"},
                               {"stat6", "42"},
                               {"stat7", "44"},
                               {"stat8", "43"},
                               {"stat9", "125,000"},
                               {"stat10", "2,500"},
                               {"stat11", "4"}}));
    const Figures unknown = Show("vehicle.unknown", "VH");
    // The labels stay visible and read "0". With "at", a missing label throws and fails the test,
    // where the index operator would quietly add an empty text.
    for (const char* label : {"stat5", "stat6", "stat7", "stat8"})
        EXPECT_EQ(unknown.at(label), "0") << label;
}

TEST_F(VaskpediaPanelTest, ASoldiersWeaponAndAnArmourShowTheirFigures)
{
    auto weapon = std::make_shared<Weapon>();
    weapon->name = "weapon.rifle.test";
    weapon->damage = 35;
    weapon->range = 40;
    weapon->clipSize = 20;
    weapon->twoHanded = true;
    // Shown as "4": weights are cut to whole kilograms, as is the armour's 12.5, which shows as
    // "12 KG".
    weapon->weight = 4.8f;
    GetGameShell().game.weapons.push_back(weapon);
    AddItem("weapon.rifle.test", 900);
    auto armour = std::make_shared<Armour>();
    // The name joins two sources: the weight is read from this record, the resistances and the
    // cone angle of 90 from the catalogue entry in the armour file. No item is added, and the
    // panel shows all the same.
    armour->name = "armour.test";
    armour->weight = 12.5f;
    GetGameShell().game.armours.push_back(armour);

    EXPECT_EQ(Show("weapon.rifle.test", "WEP"), (Figures{{"panel", "WEP"},
                                                         {"stat1", "35"},
                                                         {"stat4", Text("AEQ.M", "40")},
                                                         {"stat5", "20"},
                                                         {"stat7", Text("two")},
                                                         {"stat8", Text("AEQ.KG", "4")}}));
    EXPECT_EQ(Show("armour.test", "ARM"), (Figures{{"panel", "ARM"},
                                                   {"stat1", "11"},
                                                   {"stat2", "12"},
                                                   {"stat3", "14"},
                                                   {"stat4", "13"},
                                                   {"stat5", "12 KG"},
                                                   {"stat6", "90 DEG"}}));
}

TEST_F(VaskpediaPanelTest, NoPanelShowsForVehicleWeaponsUnknownKindsAndMissingRecords)
{
    // This weapon has both a record and an item, so only its kind can be the reason for the
    // missing panel. TearDown deletes it.
    auto* vehicleWeapon = new VehicleWeapon;
    vehicleWeapon->name = "weapon.vehicle.test";
    GetGameShell().game.vehicleWeapons.push_back(vehicleWeapon);
    AddItem("weapon.vehicle.test", 1);
    AddCraft("craft.noitem", 1, 0);
    // The craft "craft.noitem" has a type but no item: as "AC" the missing item keeps the panel
    // away, as "XYZ" or "" the unknown kind does. The last names have no record at all.
    const struct
    {
        const char* name;
        const char* kind;
    } cases[] = {
        {"weapon.vehicle.test", "VHW"}, {"craft.noitem", "XYZ"}, {"craft.noitem", "AC"},
        {"craft.missing", "UFO"},       {"weapon.none", "WEP"},  {"armour.none", "ARM"},
        {"craft.noitem", ""},
    };
    // A visible panel always adds the key "panel", so an empty map means that none is shown, not
    // merely one without labels.
    for (const auto& c : cases)
        EXPECT_EQ(Show(c.name, c.kind), Figures()) << c.name << " as " << c.kind;
}

} // namespace
} // namespace VaskpediaPanelTestFile
} // namespace Skarvelans
