/*
 * Feeds small worksheets through the loaders for researches, manufactures and encyclopedia entries
 * and checks the resulting records, the unlock queues and the log. A test writes its tables into
 * the scratch assets folder, which also rebuilds the engine's file table, then calls the loader
 * and reads the game's lists. Faults the loaders tolerate are counted in the captured log, while
 * broken material lists end the process and are therefore run as death tests. Further tests load
 * the bundled tables, load with no files at all, and unlock loaded records through the script
 * host.
 */
#include "engine/foundation/FileTable.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/ModList.h"
#include "game/model/Manufacture.h"
#include "game/model/Research.h"
#include "platform/PlatformLog.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/game/campaign/GameTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace Skarvelans
{
namespace ProjectTablesTestFile
{
namespace
{

using KW50::str;
using Cells = std::vector<std::string>;

// A worksheet of plain text cells; an empty text is a cell without data.
std::string Workbook(const std::vector<Cells>& rows)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Workbook><Worksheet><Table>";
    for (const Cells& row : rows)
    {
        xml += "<Row>";
        // Cell text goes into the XML unescaped, so test data must not contain & or <. Rows may be
        // shorter than the header; the loaders are expected to take the cells left out at the end
        // as empty.
        for (const std::string& cell : row)
            xml += cell.empty() ? "<Cell/>" : "<Cell><Data ss:Type=\"String\">" + cell + "</Data></Cell>";
        xml += "</Row>";
    }
    return xml + "</Table></Worksheet></Workbook>";
}

// The campaign over a scratch assets folder with a string table and the engine's script host; the data
// error boxes are lines of the log there (no display).
class ProjectTablesTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // The game's lists hold plain pointers and the fixture frees the records the loaders made.
        // A test must not delete a record that is still in its list, or it is freed twice.
        for (Research* research : game.researches)
            delete research;
        for (Manufacture* manufacture : game.manufactures)
            delete manufacture;
    }

    static void WriteAsset(const std::string& name, const std::string& text)
    {
        const std::filesystem::path path = std::filesystem::current_path() / "assets" / name;
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the file table is rebuilt.
        std::ofstream(path) << text;
        KW50::ClearFileTable();
        KW50::InitFileTable();
    }

    int CountInLog(const std::string& text) const
    {
        const std::string log = strings.LogText();
        int count = 0;
        // The search resumes behind each hit, so overlapping hits count once. The text must not be
        // empty: an empty one is found at the same place again and the loop would not end.
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++count;
        return count;
    }

    static std::vector<std::pair<std::string, int32_t>> Materials(const Manufacture& manufacture)
    {
        std::vector<std::pair<std::string, int32_t>> materials;
        for (const auto& [item, count] : manufacture.materials)
            materials.emplace_back(item.CStr(), count);
        return materials;
    }

    // Members are built in this order and destroyed in reverse. The game is constructed from
    // config, so config has to stand before it.
    StringWorld strings{{{"vaskpedia.velari", "The Velari"}, {"vaskpedia.aurelite", "Aurelite"}}};
    GameConfig config;
    Game game{config, CampaignShellLinks()};
};

TEST_F(ProjectTablesTest, ResearchRowsAreCheckedAndQueued)
{
    WriteAsset("researches.xml",
               Workbook({{"Name", "Days", "Category", "Requires", "When unlocked", "When finished",
                          "Knowledge shown"},
                         {"", "3", "Nonsense"},
                         {"Researches.Start", "4", "Extraterrestrials", "", "", "", "vaskpedia.velari"},
                         {"Researches.Wrong", "2", "Weapons", "Researches.Start"},
                         {"Researches.Instant", "0", "UFOs", "Researches.Start"}}));
    game.LoadResearches();

    // Four data rows give three records. The row without a name is dropped before its category is
    // checked, which is why \"Nonsense\" never reaches the log.
    ASSERT_EQ(game.researches.size(), 3u);
    EXPECT_EQ(CountInLog("ERROR: "), 1);
    // The category cell is given the prefix \"Rese.\" before the check, so the message shows the
    // prefixed name and not the cell's own text.
    EXPECT_EQ(CountInLog("ERROR: 'Rese.Weapons' is not a research category name (Name='Researches.Wrong')!"),
              1);
    EXPECT_EQ(CountInLog("Nonsense"), 0);

    const Research& start = *game.researches[0];
    EXPECT_EQ(start.name, str("Researches.Start"));
    EXPECT_EQ(start.category, str("Rese.Extraterrestrials"));
    EXPECT_EQ(start.knowledge, str("vaskpedia.velari"));
    EXPECT_EQ(start.totalDays, 4.0f);
    EXPECT_EQ(start.daysLeft, 4.0f);
    // The row is kept with its wrong category.
    EXPECT_EQ(game.researches[1]->category, str("Rese.Weapons"));
    // A cell of 0 days is stored as the special instant value.
    EXPECT_EQ(game.researches[2]->totalDays, Research::kInstantDays);
    // Only the research without requirements is queued for unlocking at load; the other two wait
    // for Researches.Start.
    EXPECT_EQ(game.pendingResearchUnlocks, std::vector<str>{str("Researches.Start")});
}

TEST_F(ProjectTablesTest, RequirementsAreGroupsOfAlternatives)
{
    WriteAsset("researches.xml",
               Workbook({{"Name", "Requires"},
                         {"Researches.VelariAutopsy", "item.velari (AND) item.scalpel(or)Researches.X"}}));
    game.LoadResearches();
    ASSERT_EQ(game.researches.size(), 1u);
    Research& research = *game.researches[0];
    // \"(or)\" separates the groups and \"(AND)\" the members within one, in either letter case.
    // The text gives {\"item.velari \", \" item.scalpel\"} and {\"Researches.X\"}; blanks around
    // the separators stay part of the names.
    ASSERT_EQ(research.requirements.size(), 2u);
    ASSERT_EQ(research.requirements[0].size(), 2u);
    EXPECT_EQ(research.requirements[0][0].first, str("item.velari "));
    EXPECT_EQ(research.requirements[0][1].first, str(" item.scalpel"));
    EXPECT_EQ(research.requirements[1][0].first, str("Researches.X"));

    // The research remembers what has been fulfilled, so the order of these calls matters. The
    // first name leaves its group still waiting for the scalpel, the unrelated one changes
    // nothing, and the scalpel completes the group, which is enough without Researches.X.
    EXPECT_FALSE(research.IsRequirementFulfilledBy("item.velari "));
    EXPECT_FALSE(research.IsRequirementFulfilledBy("item.unrelated"));
    EXPECT_TRUE(research.IsRequirementFulfilledBy(" item.scalpel"));
    EXPECT_TRUE(game.pendingResearchUnlocks.empty());
}

TEST_F(ProjectTablesTest, ManufactureRowsReadTheirMaterials)
{
    struct Case
    {
        const char* materials;
        std::vector<std::pair<std::string, int32_t>> expected;
    };
    // Entries are separated by ';' and each is a count, an 'x' and an item. One ';' at the end
    // adds no entry, an empty cell means no materials, and a count that is no number (\"many\")
    // reads as 0 without ending the program.
    const Case cases[] = {
        {"5xalloys;2xitem.sample", {{"alloys", 5}, {"item.sample", 2}}},
        {"5xalloys;", {{"alloys", 5}}},
        {"", {}},
        {"manyxalloys", {{"alloys", 0}}},
    };
    std::vector<Cells> rows = {
        {"Name", "Category", "Unit days", "Unit cost", "When unit produced", "Unit materials", "Starting"}};
    // The header is already in rows, so the names run from item.case1.
    for (const Case& c : cases)
        rows.push_back({"item.case" + std::to_string(rows.size()), "Equipment", "2", "300",
                        "StockItem(\"item.box\")", c.materials, ""});
    // Blank cells show the defaults, the unknown category shows the fallback, and \"true\" in the
    // last column marks an item to be unlocked at the start.
    rows.push_back({"item.started", "Bogus", "", "", "", "", "true"});
    WriteAsset("manufactures.xml", Workbook(rows));
    game.LoadManufactures();

    // One record for each case plus the started one. The assert also guards the indexing below,
    // which relies on the records keeping the order of the rows.
    ASSERT_EQ(game.manufactures.size(), std::size(cases) + 1);
    for (size_t index = 0; index < std::size(cases); ++index)
    {
        SCOPED_TRACE(cases[index].materials);
        const Manufacture& manufacture = *game.manufactures[index];
        EXPECT_EQ(Materials(manufacture), cases[index].expected);
        EXPECT_EQ(manufacture.category, 3);
        EXPECT_EQ(manufacture.unitDays, 2);
        EXPECT_EQ(manufacture.unitCost, 300);
        // The produced item is taken out of the script text: StockItem(\"item.box\") yields
        // item.box. With no script, as in the last row, it stays empty.
        EXPECT_EQ(manufacture.producedItem, str("item.box"));
    }
    const Manufacture& started = *game.manufactures.back();
    EXPECT_EQ(started.category, kDefaultManufactureCategory);
    // The description label is the item's name with \"Desc\" added.
    EXPECT_EQ(started.descriptionLabel, str("item.startedDesc"));
    EXPECT_TRUE(started.producedItem.IsEmpty());
    EXPECT_EQ(CountInLog("ERROR: "), 1);
    EXPECT_EQ(CountInLog("ERROR: 'Manu.Bogus' is not a manufacture category name (Name='item.started')!"), 1);
    // The rows with a blank \"Starting\" cell are not queued.
    EXPECT_EQ(game.pendingManufactureUnlocks, std::vector<str>{str("item.started")});
}

TEST_F(ProjectTablesTest, UnitDaysNotAboveZeroAreReadAsOneWithALogLine)
{
    WriteAsset("manufactures.xml", Workbook({{"Name", "Category", "Unit days"},
                                             {"item.none", "Equipment", "0"},
                                             {"item.negative", "Equipment", "-3"},
                                             {"item.fine", "Equipment", "4"}}));
    game.LoadManufactures();
    ASSERT_EQ(game.manufactures.size(), 3u);
    // Both 0 and -3 are raised to 1, and each gets a log line with the value that was read.
    EXPECT_EQ(game.manufactures[0]->unitDays, 1);
    EXPECT_EQ(game.manufactures[1]->unitDays, 1);
    EXPECT_EQ(game.manufactures[2]->unitDays, 4);
    EXPECT_EQ(CountInLog("\"Unit days\" 0 is not above 0"), 1);
    EXPECT_EQ(CountInLog("item.negative: \"Unit days\" -3"), 1);
}

using ProjectTablesDeathTest = ProjectTablesTest;

// Without a display the box is a line of the platform's log, sent to standard error here.
void LoadManufacturesLoggingToStandardError(Game& game)
{
    // EXPECT_EXIT compares its pattern with the child's standard error, so the log has to be sent
    // there. This runs inside the death statement, which leaves the parent's log sink as it was.
    KW50::SetPlatformLogSink([](const char* line) { std::fprintf(stderr, "%s\n", line); });
    game.LoadManufactures();
}

TEST_F(ProjectTablesDeathTest, AMaterialWithoutCountEndsTheProgramAsAFailure)
{
    // In this style the test program is started again for each death check and runs the test up to
    // that statement, so the child writes the scratch files as well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In turn: an entry with no count, an empty entry between two separators, and a lone separator
    // whose only entry is empty.
    const char* const broken[] = {"alloys", "5xalloys;;2xitem.sample", ";"};
    for (const char* materials : broken)
    {
        SCOPED_TRACE(materials);
        WriteAsset("manufactures.xml", Workbook({{"Name", "Category", "Unit materials"},
                                                 {"item.broken", "Equipment", materials}}));
        EXPECT_EXIT(LoadManufacturesLoggingToStandardError(game), testing::ExitedWithCode(EXIT_FAILURE),
                    "Error: Invalid material requirements for manufacture item\\.broken\\.");
    }
}

TEST_F(ProjectTablesDeathTest, ABadMaterialEntryIsNamedWithItsFileRowAndMod)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WriteAsset("manufactures.xml", Workbook({{"Name", "Category", "Unit materials"},
                                             {"item.fine", "Equipment", "1xitem.alloys"},
                                             {"item.broken", "Equipment", "2xitem.alloys"}}));
    // The mod changes only the materials of the second row; its other cells stay the base file's.
    WriteAsset("mods/bigguns/manufactures.xml", Workbook({{"Name", "Category", "Unit materials"},
                                                          {"item.new", "Equipment", "1xitem.alloys"},
                                                          {"item.broken", "", "3 alloys"}}));
    // The accessor returns the shared list itself, so what is set here lasts beyond this test
    // until it is cleared.
    GetActiveMods() = {"mods/bigguns/"};
    // Rows count from 1 with the header as the first, which makes item.broken row 3 of the mod's
    // file. It is row 3 of the base file too, so only the path and the mod name show that the
    // overriding cell is the one reported.
    EXPECT_EXIT(LoadManufacturesLoggingToStandardError(game), testing::ExitedWithCode(EXIT_FAILURE),
                "Invalid material requirements for manufacture item\\.broken\\. The entry \"3 alloys\" .*"
                "\\(row 3 of assets/mods/bigguns/manufactures\\.xml, mod bigguns\\)");
    // The mod's file is still in the scratch folder, so without this the next load would read it
    // again and its entry could fail first.
    GetActiveMods().clear();

    WriteAsset("manufactures.xml", Workbook({{"Name", "Category", "Unit materials"},
                                             {"item.broken", "Equipment", "2xitem.alloys;;"}}));
    // The second ';' leaves an empty entry, quoted as \"\". The closing bracket straight after the
    // path shows that no mod is named for a base file.
    EXPECT_EXIT(LoadManufacturesLoggingToStandardError(game), testing::ExitedWithCode(EXIT_FAILURE),
                "The entry \"\" .*\\(row 2 of assets/manufactures\\.xml\\)");
}

TEST_F(ProjectTablesTest, EncyclopediaEntriesFallBackToTheNamesText)
{
    WriteAsset("vaskpedia.xml",
               Workbook({{"Category", "Name", "DisplayName", "Image", "Description", "Interface"},
                         {"Extraterrestrials", "vaskpedia.velari", "", "img/velari", "desc.velari", "ui"},
                         {"", "vaskpedia.aurelite", "Shiny metal"}}));
    game.LoadVaskpedia();
    ASSERT_EQ(game.vaskpedia.size(), 2u);
    // With no DisplayName the entry shows the string table's text for its name, so
    // vaskpedia.velari becomes \"The Velari\". The second row's own text wins although the table
    // has \"Aurelite\" for it.
    const Corporation::Knowledge expected{"Extraterrestrials", "vaskpedia.velari", "The Velari",
                                          "img/velari",        "desc.velari",      "ui"};
    EXPECT_EQ(game.vaskpedia[0], expected);
    EXPECT_EQ(game.vaskpedia[1].displayName, str("Shiny metal"));
    EXPECT_TRUE(game.vaskpedia[1].category.IsEmpty());
}

TEST_F(ProjectTablesTest, TheBundledTablesLoadCleanly)
{
    // A file that cannot be read is written as an empty one, and the checks on the loaded lists
    // then fail.
    for (const char* name : {"researches.xml", "manufactures.xml", "vaskpedia.xml"})
        WriteAsset(name, ReadWholeFile(RepositoryPath(std::string("assets/") + name).string()).value_or(""));
    game.LoadResearches();
    game.LoadManufactures();
    game.LoadVaskpedia();
    EXPECT_EQ(CountInLog("ERROR"), 0);

    std::vector<str> researchNames;
    for (const Research* research : game.researches)
        researchNames.push_back(research->name);
    for (const char* key : {"Researches.AlienAlloys", "Researches.VelariAutopsy", "Researches.KorrathAutopsy",
                            "Researches.AlienInvasion"})
        EXPECT_NE(std::find(researchNames.begin(), researchNames.end(), str(key)), researchNames.end())
            << key;
    EXPECT_FALSE(game.pendingResearchUnlocks.empty());
    EXPECT_FALSE(game.pendingManufactureUnlocks.empty());
    EXPECT_FALSE(game.vaskpedia.empty());
    // Every label the tables name is in the bundled string table.
    const std::string strings = ReadWholeFile(RepositoryPath("assets/strings.xml").string()).value_or("");
    // The local strings is the text of the bundled table and hides the fixture's member of that
    // name; the log was counted before it.
    std::vector<str> labels = researchNames;
    for (const Corporation::Knowledge& entry : game.vaskpedia)
        labels.insert(labels.end(), {entry.name, entry.description});
    for (const Manufacture* manufacture : game.manufactures)
        labels.push_back(manufacture->descriptionLabel);
    // The label must fill its cell: with '>' before it and the closing tag behind it, a longer
    // label that only begins or ends the same does not count.
    for (const str& label : labels)
        EXPECT_NE(strings.find(">" + std::string(label.CStr()) + "</Data>"), std::string::npos)
            << label.CStr();
}

TEST_F(ProjectTablesTest, MissingFilesGiveEmptyTables)
{
    // No table is written here, so the test needs a scratch folder free of tables from other
    // tests. Loading must return normally without them.
    game.LoadResearches();
    game.LoadManufactures();
    game.LoadVaskpedia();
    EXPECT_TRUE(game.researches.empty());
    EXPECT_TRUE(game.manufactures.empty());
    EXPECT_TRUE(game.vaskpedia.empty());
}

TEST_F(ProjectTablesTest, UnlockingRunsTheTextAndGoesOnWhenItFails)
{
    config.instantResearchesPopupDelay = 2.0f;
    // The first script assigns a variable and then calls os.execute, which has to fail in the
    // script host; the manufacture's script raises an error of its own. Both records must still
    // end up unlocked.
    WriteAsset("researches.xml",
               Workbook({{"Name", "Days", "When unlocked"},
                         {"Researches.Instant", "0", "unlockedBy = 'x' os.execute('echo escaped')"},
                         {"Researches.Slow", "9", ""}}));
    WriteAsset("manufactures.xml", Workbook({{"Name", "When unlocked"}, {"item.a", "error('broken text')"}}));
    game.LoadResearches();
    game.LoadManufactures();

    Research& instant = *game.researches[0];
    instant.Unlock();
    EXPECT_TRUE(instant.instant);
    EXPECT_TRUE(instant.active);
    EXPECT_FALSE(instant.isNew);
    // The setting of 2 comes out as 120, sixty times as much.
    EXPECT_EQ(instant.completionDelay, 120.0f);
    // An instant research gets one assignment under \"nobase\", with no base involved, while the
    // slow one below starts with none and is marked as new.
    EXPECT_EQ(instant.assignments, (std::vector<std::pair<str, int32_t>>{{str("nobase"), 1}}));
    EXPECT_EQ(CountInLog("Rules text Researches.Instant Lua Error"), 1);

    Research& slow = *game.researches[1];
    slow.Unlock();
    EXPECT_TRUE(slow.isNew);
    EXPECT_FALSE(slow.instant);
    EXPECT_TRUE(slow.assignments.empty());

    game.manufactures[0]->Unlock();
    EXPECT_TRUE(game.manufactures[0]->unlocked);
    EXPECT_EQ(CountInLog("Rules text item.a Lua Error: item.a:1: broken text"), 1);
}

} // namespace
} // namespace ProjectTablesTestFile
} // namespace Skarvelans
