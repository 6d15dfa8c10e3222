/*
 * Checks how the aircraft and vehicle worksheets, with the cargo worksheets that belong to alien
 * aircraft, become type records, and how craft and vehicles take their first values from those
 * records. The loader tests write small worksheets into a scratch assets folder, run a loader of
 * the game under test and compare the resulting types or the log. The worksheets, the multipliers
 * and the difficulty must be in place before the loader runs, because loading also scales speed
 * and range. The construction tests fill in types by hand and need no files. The last group loads
 * copies of the real assets and checks that they hold what the game relies on.
 */
#include "game/campaign/Game.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/AlienBase.h"
#include "game/model/Base.h"
#include "game/model/Vehicle.h"
#include "game/model/VehicleType.h"

#include "tests/game/campaign/CampaignTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace CraftTablesTestFile
{
namespace CraftTablesFixtures
{

using KW50::str;
using Cells = std::vector<std::string>;

// A worksheet of text cells; an empty text is a cell without data.
std::string Sheet(const std::vector<Cells>& rows)
{
    // The texts go into the XML unescaped, so a cell must not hold characters such as < or &.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Workbook><Worksheet><Table>";
    for (const Cells& row : rows)
    {
        xml += "<Row>";
        for (const std::string& text : row)
            xml += text.empty() ? "<Cell/>" : "<Cell><Data ss:Type=\"String\">" + text + "</Data></Cell>";
        xml += "</Row>";
    }
    return xml + "</Table></Worksheet></Workbook>";
}

// Converts to standard strings so that a whole list compares in one check; empty names keep their
// place in it.
std::vector<std::string> Texts(const std::vector<str>& names)
{
    std::vector<std::string> texts;
    for (const str& name : names)
        texts.emplace_back(name.CStr());
    return texts;
}

// A cargo entry in a form that tests can write as a literal and compare whole: two entries are
// equal when both bounds and the item match.
struct Entry
{
    int32_t minimum;
    int32_t maximum;
    std::string item;
    bool operator==(const Entry&) const = default;
};

// GoogleTest finds this through the namespace of Entry and uses it when a comparison fails. The
// quotes make stray blanks in an item visible, as in 2-4 'name with blanks'.
std::ostream& operator<<(std::ostream& out, const Entry& entry)
{
    return out << entry.minimum << "-" << entry.maximum << " '" << entry.item << "'";
}

// Starts from an empty scratch world and a new game for each test. The tests share no types, so
// each writes the worksheets it needs.
class CraftTablesTest : public ModWorldTest
{
protected:
    void SetUp() override
    {
        ModWorldTest::SetUp();
        // The game already exists here, and the tests count on it seeing these later values. Each
        // multiplier gives a different result that a float holds exactly: speed 1000 becomes 500
        // on Easy and 1500 on Normal, range 2000 becomes 4000 and 2500.
        config.humanAirplaneSpeed[Game::kDifficultyEasy] = 0.5f;
        config.humanAirplaneSpeed[Game::kDifficultyNormal] = 1.5f;
        config.humanAirplaneRange[Game::kDifficultyEasy] = 2.0f;
        config.humanAirplaneRange[Game::kDifficultyNormal] = 1.25f;
    }

    void WriteAircraft(const std::vector<Cells>& rows) { WriteAsset("aircrafts.xml", Sheet(rows)); }
    // A type has one cargo worksheet per race, with both names in the file name, as in
    // ufocontents/airplane.alien.cells.korrath.xml.
    void WriteCargo(const std::string& type, const std::string& race, const std::vector<Cells>& rows)
    {
        WriteAsset("ufocontents/" + type + "." + race + ".xml", Sheet(rows));
    }

    // An unknown name is recorded as a failure and yields a blank type, so the test goes on to its
    // other checks instead of reading through null. The blank one is static because the returned
    // reference must outlive the call.
    const AircraftType& Type(const char* name)
    {
        AircraftType* type = game.FindAircraftType(name);
        EXPECT_NE(type, nullptr) << name;
        static AircraftType missing;
        return type ? *type : missing;
    }

    // Cargo is kept by column, then by race. A missing column or race gives an empty list; the
    // lookups use find because the type is const and must not gain keys.
    std::vector<Entry> CargoOf(const AircraftType& type, const char* column, const char* race)
    {
        std::vector<Entry> entries;
        auto byColumn = type.cargo.find(column);
        if (byColumn == type.cargo.end())
            return entries;
        auto byRace = byColumn->second.find(race);
        if (byRace == byColumn->second.end())
            return entries;
        for (const CargoEntry& entry : byRace->second)
            entries.push_back({entry.minimum, entry.maximum, entry.item.CStr()});
        return entries;
    }

    // Must stay declared before the game, whose constructor takes it: members are built in the
    // order of their declaration.
    GameConfig config;
    Game game{config, CampaignShellLinks()};
};

// --- Aircraft types ---

TEST_F(CraftTablesTest, AlienInAnyCaseReadsCargoAndKeepsTheTableSpeed)
{
    struct Case
    {
        const char* name;
        bool alien;
    };
    // The word counts wherever it stands and in any mix of cases, but its letters must be
    // adjacent: "airplane.ali.en" is not alien.
    const Case cases[] = {{"airplane.alien.one", true},   {"AIRPLANE.ALIEN.two", true},
                          {"craft.AlIeN", true},          {"alienbase.three", true},
                          {"airplane.human.four", false}, {"airplane.ali.en", false}};
    std::vector<Cells> rows = {{"Name", "TopSpeed", "Range"}};
    for (const Case& c : cases)
    {
        // All rows get the same numbers and the same cargo, so a difference in the result can come
        // only from the name. The types that are not alien get a cargo worksheet too; their empty
        // cargo thus shows that it was left unread.
        rows.push_back({c.name, "1000", "2000"});
        WriteCargo(c.name, "velari", {{"Scout"}, {"1 velari.pilot"}});
    }
    WriteAircraft(rows);

    game.LoadAircraftTypes();

    ASSERT_EQ(game.aircraftTypes.size(), std::size(cases));
    for (const Case& c : cases)
    {
        const AircraftType& type = Type(c.name);
        EXPECT_EQ(type.IsAlien(), c.alien) << c.name;
        EXPECT_EQ(type.cargo.empty(), !c.alien) << c.name;
        // No difficulty is set, and the Normal multipliers are expected: 1000 * 1.5 = 1500 and
        // 2000 * 1.25 = 2500. Alien types stay at the table's numbers.
        EXPECT_EQ(type.topSpeed, c.alien ? 1000 : 1500) << c.name;
        EXPECT_EQ(type.range, c.alien ? 2000 : 2500) << c.name;
        // The unscaled numbers are kept beside the scaled ones for both kinds of type, so that a
        // later change of difficulty can start from them.
        EXPECT_EQ(type.tableTopSpeed, 1000) << c.name;
        EXPECT_EQ(type.tableRange, 2000) << c.name;
    }
}

TEST_F(CraftTablesTest, CargoCellsGiveARangeOrACountAndANameOrAreSkipped)
{
    const std::string longName(300, 'x');
    struct Case
    {
        const char* cell;
        std::vector<Entry> expected;
    };
    // A cell needs both a number and a name to count. A single number serves as both bounds, so "3
    // name" gives 3 to 3, and the name starts after the first blank and may hold more of them.
    const std::vector<Case> cases = {
        {"2-4 name with blanks", {{2, 4, "name with blanks"}}},
        {"3 name", {{3, 3, "name"}}},
        {"7", {}},
        {"7 ", {}},
        {"", {}},
        {"name only", {}},
        {"0-1 unit_Guard", {{0, 1, "unit_Guard"}}},
    };
    WriteAircraft({{"Name"}, {"airplane.alien.cells"}});
    // The second column is filled in each row, which shows that a skipped cell in the first does
    // not drop the rest of its row.
    std::vector<Cells> rows = {{"First", "Second"}};
    for (const Case& c : cases)
        rows.push_back({c.cell, "5 second"});
    WriteCargo("airplane.alien.cells", "korrath", rows);

    game.LoadAircraftTypes();

    const AircraftType& type = Type("airplane.alien.cells");
    // Skipped cells leave no gap: the seven cells of the first column give three entries, in row
    // order, while the second column gives seven.
    std::vector<Entry> expected;
    for (const Case& c : cases)
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(CargoOf(type, "First", "korrath"), expected);
    // The second column is read after the whole first one, row by row.
    EXPECT_EQ(CargoOf(type, "Second", "korrath"), std::vector<Entry>(cases.size(), Entry{5, 5, "second"}));
}

TEST_F(CraftTablesTest, ALongCargoItemNameIsCutAtACharacterBoundary)
{
    struct Case
    {
        std::string name;
        std::string kept;
    };
    const std::string ascii(300, 'a');
    // 254 ASCII letters, then two-byte characters: the 255th byte would split the first of them.
    const std::string wide = std::string(254, 'b') + std::string("\xC3\xA9\xC3\xA9");
    // A name keeps at most 255 bytes. The 300 letters are cut to 255; in the other name the first
    // two-byte character would fill bytes 255 and 256, so it goes as a whole and 254 bytes stay.
    const Case cases[] = {{ascii, std::string(255, 'a')}, {wide, std::string(254, 'b')}};
    WriteAircraft({{"Name"}, {"airplane.alien.long"}});
    std::vector<Cells> rows = {{"Scout"}};
    for (const Case& c : cases)
        rows.push_back({"1 " + c.name});
    WriteCargo("airplane.alien.long", "velari", rows);

    game.LoadAircraftTypes();

    const std::vector<Entry> entries = CargoOf(Type("airplane.alien.long"), "Scout", "velari");
    // Stops the test here on a wrong count, because the loop below indexes the entries by case.
    ASSERT_EQ(entries.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(entries[i].item, cases[i].kept) << i;
}

TEST_F(CraftTablesTest, AMissingOrEmptyRaceWorksheetLeavesOnlyThatRaceOut)
{
    WriteAircraft({{"Name"}, {"airplane.alien.partial"}});
    WriteCargo("airplane.alien.partial", "velari", {{"Scout", "Terror"}, {"1 velari.a", "2 velari.b"}});
    // No korrath worksheet; the mechanoid one has no rows.
    WriteCargo("airplane.alien.partial", "mechanoid", {{"Scout", "Terror"}});

    game.LoadAircraftTypes();

    const AircraftType& type = Type("airplane.alien.partial");
    // Both columns are there thanks to velari alone. The mechanoid worksheet names the same
    // columns, but without rows it adds no entry for its race.
    ASSERT_EQ(type.cargo.size(), 2u);
    for (const auto& [column, byRace] : type.cargo)
    {
        EXPECT_EQ(byRace.size(), 1u) << column.CStr();
        EXPECT_EQ(byRace.count("velari"), 1u) << column.CStr();
    }
    EXPECT_EQ(CargoOf(type, "Terror", "velari"), std::vector<Entry>({{2, 2, "velari.b"}}));
}

TEST_F(CraftTablesTest, TypeNamesThatCouldLeaveTheCargoFolderReadNoCargo)
{
    // Each name contains "alien", so its cargo would be looked for if the name itself were
    // accepted. A slash, a backslash or two dots in a row are each enough to refuse it. The first
    // would turn ufocontents/../airplane.alien.escape.velari.xml into a file directly under
    // assets.
    const char* names[] = {"../airplane.alien.escape", "sub/airplane.alien.x", "sub\\airplane.alien.y",
                           "airplane.alien..z"};
    std::vector<Cells> rows = {{"Name"}};
    for (const char* name : names)
        rows.push_back({name});
    WriteAircraft(rows);
    // The file the first name would reach.
    WriteAsset("airplane.alien.escape.velari.xml", Sheet({{"Scout"}, {"1 velari.a"}}));

    game.LoadAircraftTypes();

    const std::string log = LogText();
    // The types themselves are still loaded; just their cargo is left out, with a log line for
    // each.
    ASSERT_EQ(game.aircraftTypes.size(), std::size(names));
    for (const char* name : names)
    {
        EXPECT_TRUE(Type(name).cargo.empty()) << name;
        EXPECT_NE(log.find(std::string("Aircraft type \"") + name + "\": no cargo read"), std::string::npos)
            << name;
    }
}

TEST_F(CraftTablesTest, SpeedAndRangeScaleFromTheTableValuesForEachDifficulty)
{
    WriteAircraft({{"Name", "TopSpeed", "Range"},
                   {"airplane.human.scaled", "1000", "2000"},
                   {"airplane.alien.kept", "1000", "2000"}});
    game.LoadAircraftTypes();

    struct Case
    {
        int32_t difficulty;
        int32_t speed;
        int32_t range;
    };
    // Every step starts from the table's values, whatever the step before did; a difficulty no campaign
    // has uses the Normal multipliers.
    const Case cases[] = {{Game::kDifficultyNormal, 1500, 2500},
                          {Game::kDifficultyEasy, 500, 4000},
                          {Game::kDifficultyNormal, 1500, 2500},
                          {7, 1500, 2500},
                          {-1, 1500, 2500}};
    for (const Case& c : cases)
    {
        game.ScaleAircraftTypesForDifficulty(c.difficulty);
        const AircraftType& human = Type("airplane.human.scaled");
        const AircraftType& alien = Type("airplane.alien.kept");
        EXPECT_EQ(human.topSpeed, c.speed) << c.difficulty;
        EXPECT_EQ(human.range, c.range) << c.difficulty;
        EXPECT_EQ(alien.topSpeed, 1000) << c.difficulty;
        EXPECT_EQ(alien.range, 2000) << c.difficulty;
    }
    // Falling back to Normal is not silent: the unknown number is named in the log.
    EXPECT_NE(LogText().find("Difficulty 7 is unknown"), std::string::npos);
}

TEST_F(CraftTablesTest, TheLoaderScalesForTheCampaignsDifficulty)
{
    WriteAircraft({{"Name", "TopSpeed", "Range"}, {"airplane.human.easy", "1000", "2000"}});
    // Set before loading, since the loader scales by itself and the test makes no scaling call of
    // its own: 1000 * 0.5 = 500 and 2000 * 2 = 4000.
    game.difficulty = Game::kDifficultyEasy;

    game.LoadAircraftTypes();

    EXPECT_EQ(Type("airplane.human.easy").topSpeed, 500);
    EXPECT_EQ(Type("airplane.human.easy").range, 4000);
}

TEST_F(CraftTablesTest, GridAndPositionsReadWhatTheTextGivesAndZeroTheRest)
{
    struct Case
    {
        const char* name;
        const char* grid;
        const char* weaponPositions;
        const char* slotPositions;
        std::array<int32_t, 6> expectedGrid;
        std::array<int32_t, 8> expectedWeapons;
        std::array<float, 8> expectedSlots;
    };
    // Weapon positions are pairs laid out flat, so "1,2;3,4" fills the first four numbers. Reading
    // stops at a separator that does not fit, which leaves 1 from "1,2" in the grid and 1 from
    // "1;2" in the weapon positions. When either of the last two grid numbers is out of range both
    // become 0, and the four before them stay.
    const Case cases[] = {
        {"full",
         "1;2;3;4;5;6",
         "1,2;3,4;5,6;7,8",
         "0.5;1;1.5;2;2.5;3;3.5;4",
         {1, 2, 3, 4, 5, 6},
         {1, 2, 3, 4, 5, 6, 7, 8},
         {0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 4}},
        {"short",
         "5;6",
         "9,8",
         "0.25",
         {5, 6, 0, 0, 0, 0},
         {9, 8, 0, 0, 0, 0, 0, 0},
         {0.25f, 0, 0, 0, 0, 0, 0, 0}},
        {"wrong separator", "1,2", "1;2", "", {1, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0}, {}},
        {"empty", "", "", "", {}, {}, {}},
        // A bay is walked cell by cell and drawn as a grid: one past 32 cells a side, or below 0, is none.
        {"largest bay", "1;2;3;4;32;32", "", "", {1, 2, 3, 4, 32, 32}, {}, {}},
        {"vast bay", "1;2;3;4;2000000000;3", "", "", {1, 2, 3, 4, 0, 0}, {}, {}},
        {"negative bay", "1;2;3;4;3;-1", "", "", {1, 2, 3, 4, 0, 0}, {}, {}},
    };
    std::vector<Cells> rows = {{"Name", "Grid", "WeaponPositions", "SlotPositions"}};
    for (const Case& c : cases)
        rows.push_back({c.name, c.grid, c.weaponPositions, c.slotPositions});
    WriteAircraft(rows);

    game.LoadAircraftTypes();

    for (const Case& c : cases)
    {
        const AircraftType& type = Type(c.name);
        EXPECT_EQ(type.grid, c.expectedGrid) << c.name;
        EXPECT_EQ(type.weaponPositions, c.expectedWeapons) << c.name;
        // The floats can be compared exactly because the fractions used, 0.25 and 0.5, have exact
        // binary forms.
        EXPECT_EQ(type.slotPositions, c.expectedSlots) << c.name;
    }
}

TEST_F(CraftTablesTest, ASheetWithoutGridOrPositionColumnsGivesZeros)
{
    WriteAircraft({{"Name"}, {"airplane.human.plain"}});

    game.LoadAircraftTypes();

    const AircraftType& type = Type("airplane.human.plain");
    // The outer parentheses are needed: without them the preprocessor would take the comma in the
    // template arguments as the end of a macro argument.
    EXPECT_EQ(type.grid, (std::array<int32_t, 6>{}));
    EXPECT_EQ(type.weaponPositions, (std::array<int32_t, 8>{}));
    EXPECT_EQ(type.slotPositions, (std::array<float, 8>{}));
    EXPECT_TRUE(type.loadout.empty());
}

TEST_F(CraftTablesTest, ALoadoutKeepsAtMostFourNamesAndLogsTheRest)
{
    struct Case
    {
        const char* name;
        const char* loadout;
        std::vector<std::string> kept;
        std::vector<std::string> dropped;
    };
    // The first four names are kept in order, and each further one gets its own log line. An empty
    // name between two semicolons keeps its place, but the semicolon at the end adds none, so
    // "AV.a;;AV.b;" gives three names.
    const Case cases[] = {
        {"five", "AV.a;AV.b;AV.c;AV.d;AV.e", {"AV.a", "AV.b", "AV.c", "AV.d"}, {"AV.e"}},
        {"six", "w1;w2;w3;w4;w5;w6", {"w1", "w2", "w3", "w4"}, {"w5", "w6"}},
        {"gaps", "AV.a;;AV.b;", {"AV.a", "", "AV.b"}, {}},
        {"one", "AV.only", {"AV.only"}, {}},
    };
    std::vector<Cells> rows = {{"Name", "Loadout"}};
    for (const Case& c : cases)
        rows.push_back({c.name, c.loadout});
    WriteAircraft(rows);

    game.LoadAircraftTypes();

    const std::string log = LogText();
    for (const Case& c : cases)
    {
        EXPECT_EQ(Texts(Type(c.name).loadout), c.kept) << c.name;
        for (const std::string& dropped : c.dropped)
            EXPECT_NE(log.find("\"" + std::string(c.name) + "\": the loadout names more than 4 weapons; \"" +
                               dropped + "\" is dropped."),
                      std::string::npos)
                << c.name << " " << dropped;
    }
    EXPECT_EQ(log.find("\"gaps\": the loadout"), std::string::npos);
}

// --- Vehicle types ---

TEST_F(CraftTablesTest, VehicleUpkeepDefaultsOnlyWithoutTheColumn)
{
    struct Case
    {
        Cells header;
        Cells row;
        int32_t upkeep;
    };
    // The default of 10000 stands in for a missing column alone. An empty cell under an existing
    // column is read as 0.
    const Case cases[] = {{{"Name"}, {"vehicle.a"}, 10000},
                          {{"Name", "Upkeep"}, {"vehicle.b", "250"}, 250},
                          {{"Name", "Upkeep"}, {"vehicle.c", ""}, 0}};
    for (const Case& c : cases)
    {
        WriteAsset("vehicles.xml", Sheet({c.header, c.row}));
        // Each case rewrites the same worksheet and loads it into the same game, so the list is
        // emptied first; the type at index 0 is then the one from this case.
        game.vehicleTypes.clear();
        game.LoadVehicleTypes();
        ASSERT_EQ(game.vehicleTypes.size(), 1u);
        EXPECT_EQ(game.vehicleTypes[0].upkeep, c.upkeep) << c.row[0];
    }
}

TEST_F(CraftTablesTest, VehicleWeaponListsSplitAtEachSemicolon)
{
    struct Case
    {
        const char* name;
        const char* primary;
        std::vector<std::string> expected;
    };
    // An empty text gives an empty list, not a list with one empty name, whereas a gap between two
    // semicolons does give an empty name.
    const Case cases[] = {{"two", "vw.a;vw.b", {"vw.a", "vw.b"}},
                          {"one", "vw.a", {"vw.a"}},
                          {"none", "", {}},
                          {"gap", "vw.a;;vw.b", {"vw.a", "", "vw.b"}}};
    std::vector<Cells> rows = {{"Name", "PrimaryWeapons", "SecondaryWeapons"}};
    // The same text goes into both columns, so primary and secondary weapons are held to the same
    // splitting.
    for (const Case& c : cases)
        rows.push_back({c.name, c.primary, c.primary});
    WriteAsset("vehicles.xml", Sheet(rows));

    game.LoadVehicleTypes();

    ASSERT_EQ(game.vehicleTypes.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(Texts(game.vehicleTypes[i].primaryWeapons), cases[i].expected) << cases[i].name;
        EXPECT_EQ(Texts(game.vehicleTypes[i].secondaryWeapons), cases[i].expected) << cases[i].name;
    }
}

// --- Craft and vehicles made from their types ---

TEST(CraftConstructionTest, AFinishedCraftForABaseTakesTheNextNumberOfItsType)
{
    struct Case
    {
        const char* label;
        bool withBase;
        float constructionLeft;
        const char* titleEnd;
        int32_t countAfter;
    };
    // The count starts at 4, so the next number is 5. A finished craft shows it in its title with
    // or without a base, but the count moves to 5 only when there is a base; a craft in production
    // leaves it at 4.
    const Case cases[] = {{"finished for a base", true, 0.0f, " - 5", 5},
                          {"finished without a base", false, 0.0f, " - 5", 4},
                          {"in production", true, 3.0f, "", 4}};
    for (const Case& c : cases)
    {
        // Made anew for each case, because building a craft can raise the type's count.
        AircraftType type;
        type.name = "airplane.human.test";
        type.count = 4;
        type.topSpeed = 1500;
        type.range = 2500;
        type.hitPoints = 80;
        type.loadout = {"AV.a", "", "AV.b"};

        Base base("North Base");
        Airplane craft(type, c.withBase ? &base : nullptr, c.constructionLeft, 1.0f);

        const std::string title = craft.typeTitle.CStr();
        EXPECT_EQ(title.substr(title.size() - std::string(c.titleEnd).size()), c.titleEnd) << c.label;
        // The serial is the count from before the craft was built, so it stays one behind the
        // number in a finished craft's title.
        EXPECT_EQ(craft.serial, 4) << c.label;
        EXPECT_STREQ(craft.GetOwnName().CStr(), c.withBase ? "North Base" : "") << c.label;
        EXPECT_EQ(type.count, c.countAfter) << c.label;
        // Without a callsign the name is the title with the serial put directly after it, so a
        // title that ends in " - 5" gives a name that ends in " - 54". The display name is the
        // title alone.
        EXPECT_EQ(std::string(craft.GetName().CStr()), title + "4") << c.label;
        EXPECT_EQ(std::string(craft.GetDisplayName().CStr()), title) << c.label;
        EXPECT_EQ(std::string(craft.GetTypeName().CStr()), "airplane.human.test") << c.label;
        EXPECT_EQ(craft.topSpeed, 1500.0f) << c.label;
        // A new craft starts with fuel equal to the type's range and hull equal to its hit points.
        EXPECT_EQ(craft.fuel, 2500.0f) << c.label;
        EXPECT_EQ(craft.hull, 80.0f) << c.label;
        EXPECT_EQ(Texts(craft.weaponNames), (std::vector<std::string>{"AV.a", "", "AV.b"})) << c.label;
    }
}

TEST(CraftConstructionTest, NamesGivenToACraftTakePrecedence)
{
    AircraftType type;
    type.name = "airplane.alien.named";
    Airplane craft(type, nullptr, 0.0f, 1.0f);

    craft.callsign = "Falcon";
    craft.displayName = "UFO-12";
    // Changes the craft's own name, the one that otherwise comes from its base; the callsign and
    // the display name are not touched by it.
    craft.SetName("South Base");

    EXPECT_STREQ(craft.GetName().CStr(), "Falcon");
    EXPECT_STREQ(craft.GetDisplayName().CStr(), "UFO-12");
    EXPECT_STREQ(craft.GetOwnName().CStr(), "South Base");
}

TEST(CraftConstructionTest, FinishedVehiclesForABaseAreNumberedInTurn)
{
    struct Case
    {
        const char* label;
        bool withBase;
        int32_t buildTimeLeft;
        int32_t serial;
        const char* nameEnd;
    };
    // One type for all cases, in order: the numbers run on only for finished vehicles made for a base.
    const Case cases[] = {{"first", true, 0, 1, "-001"},
                          {"second", true, 0, 2, "-002"},
                          {"without a base", false, 0, 3, ""},
                          {"in production", true, 5, 3, ""},
                          {"third", true, 0, 3, "-003"}};
    VehicleType type;
    type.name = "vehicle.test";
    type.aps = 40;
    type.hitPoints = 90;
    type.primaryWeapons = {"vw.first", "vw.second"};
    Base base("North Base");
    for (const Case& c : cases)
    {
        Vehicle vehicle(type, c.withBase ? &base : nullptr, c.buildTimeLeft, 10);

        const std::string name = vehicle.name.CStr();
        // After two finished vehicles the next number is 3. The two vehicles that follow carry it
        // as their serial without using it up, so "third" still gets 3 and the ending "-003",
        // padded to three digits.
        EXPECT_EQ(vehicle.serial, c.serial) << c.label;
        EXPECT_EQ(name.substr(name.size() - std::string(c.nameEnd).size()), c.nameEnd) << c.label;
        EXPECT_EQ(name.find('-') == std::string::npos, std::string(c.nameEnd).empty()) << c.label;
        EXPECT_STREQ(vehicle.baseName.CStr(), c.withBase ? "North Base" : "") << c.label;
        // The first weapon of the type's list is the one fitted. The secondary list is empty here,
        // and that leaves the weapon's name empty.
        EXPECT_STREQ(vehicle.primaryWeapon.CStr(), "vw.first") << c.label;
        EXPECT_TRUE(vehicle.secondaryWeapon.IsEmpty()) << c.label;
        EXPECT_EQ(vehicle.actionPoints, 40) << c.label;
        EXPECT_EQ(vehicle.hitPoints, 90) << c.label;
        EXPECT_EQ(vehicle.buildTimeLeft, static_cast<float>(c.buildTimeLeft)) << c.label;
    }
}

// --- The bundled data ---

class BundledCraftTablesTest : public ModWorldTest
{
protected:
    void SetUp() override
    {
        ModWorldTest::SetUp();
        // The folder has to exist first: copy_file does not create missing directories.
        std::filesystem::create_directories(m_world / "assets");
        for (const char* file : {"aircrafts.xml", "vehicles.xml"})
            std::filesystem::copy_file(RepositoryPath(std::string("assets/") + file),
                                       m_world / (std::string("assets/") + file));
        std::filesystem::copy(RepositoryPath("assets/ufocontents"), m_world / "assets/ufocontents",
                              std::filesystem::copy_options::recursive);
        // The files were copied directly, not through WriteAsset, so the file table must be
        // rebuilt before the game can find them.
        Rescan();
    }

    GameConfig config;
    Game game{config, CampaignShellLinks()};
};

TEST_F(BundledCraftTablesTest, TheTypesTheGameNamesAreThereWithCargoForEveryRace)
{
    game.LoadAircraftTypes();
    game.LoadVehicleTypes();

    std::vector<std::string> names;
    for (const AircraftType& type : game.aircraftTypes)
        names.emplace_back(type.name.CStr());
    // Three of the names come from the configuration's defaults, so a changed default must still
    // name a type in the worksheet.
    const std::string required[] = {"airplane.human.base",       "airplane.human.carrack",
                                    "airplane.alien.lightscout", config.acTestUFO1.CStr(),
                                    config.acTestUFO2.CStr(),    config.acTestUFO3.CStr()};
    for (const std::string& name : required)
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;

    for (const AircraftType& type : game.aircraftTypes)
    {
        EXPECT_LE(type.loadout.size(), 4u) << type.name.CStr();
        if (!type.IsAlien())
            continue;
        ASSERT_FALSE(type.cargo.empty()) << type.name.CStr();
        // A race without rows gets no entry in a column, so this asks that each of the three races
        // has cargo in each column of each alien type.
        for (const auto& [column, byRace] : type.cargo)
            for (const char* race : {"velari", "korrath", "mechanoid"})
                EXPECT_EQ(byRace.count(race), 1u) << type.name.CStr() << " " << column.CStr() << " " << race;
    }
    // The story brings a light scout down as a crash site; a type that leaves none would skip it.
    const AircraftType* storyCraft = game.FindAircraftType(str("airplane.alien.lightscout"));
    ASSERT_NE(storyCraft, nullptr);
    EXPECT_TRUE(storyCraft->spawnCrashsite);
    EXPECT_FALSE(game.vehicleTypes.empty());
    EXPECT_EQ(LogText().find("MOD ERROR"), std::string::npos);
}

// Width and height from a PNG file's header, or 0 by 0 when the file is missing or too short.
std::pair<uint32_t, uint32_t> PngSize(const std::string& path)
{
    // A PNG file starts with an 8-byte signature, then the 4-byte length and 4-byte type of its
    // header chunk; width and height follow.
    constexpr std::streamoff kWidthOffset = 16;
    std::ifstream file(path, std::ios::binary);
    unsigned char bytes[8] = {};
    if (!file.seekg(kWidthOffset) || !file.read(reinterpret_cast<char*>(bytes), sizeof bytes))
        return {0, 0};
    // PNG numbers have their highest byte first: the bytes 0, 0, 7, 168 give 7 * 256 + 168 = 1960.
    // Each byte is widened before the shift, because a byte of 128 or more moved up by 24 would
    // not fit in a signed int.
    const auto word = [&](int at)
    { return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3]; };
    return {word(0), word(4)};
}

TEST_F(BundledCraftTablesTest, OurFlyingCraftHaveScreenSizedPicturesForEveryProductionStage)
{
    constexpr std::pair<uint32_t, uint32_t> kScreenDesignSize{1960, 985};
    constexpr float kTotal = 100.0f;
    game.LoadAircraftTypes();
    int32_t checked = 0;
    for (const AircraftType& type : game.aircraftTypes)
    {
        if (type.IsAlien() || type.acImage.IsEmpty())
            continue;
        // Counted so that the test cannot pass by skipping every type; the check after the loop
        // needs at least one.
        ++checked;
        // Early, middle and late in production, and finished.
        for (const float left : {90.0f, 50.0f, 10.0f, 0.0f})
        {
            // The caller owns the craft that the game creates, so the pointer frees it after each
            // stage.
            std::unique_ptr<Airplane> craft(game.CreateAirplane(type.name, nullptr, left, kTotal));
            ASSERT_NE(craft, nullptr) << type.name.CStr();
            const std::string picture = AlienBase::GetPictureName(*craft).CStr();
            // Read from the repository, since the scratch world holds no pictures. A missing file
            // measures 0 by 0 and so fails the same check as a picture of the wrong size.
            EXPECT_EQ(PngSize(RepositoryPath("assets/" + picture + ".png")), kScreenDesignSize)
                << type.name.CStr() << " " << picture;
        }
    }
    EXPECT_GT(checked, 0);
}

} // namespace CraftTablesFixtures
} // namespace CraftTablesTestFile
} // namespace Skarvelans
