/*
 * Checks how a table is read from worksheet XML and how mods change it. Small helpers build the
 * XML as text, from cells to rows to a workbook, and the tests store it as the base worksheet or
 * as a mod's copy. Load then reads the base and merges the chosen mods into it in their order.
 * RowsOf turns the result into plain strings to compare, and counted log lines tell which way a
 * merge went. Files and mod settings have to be in place before Load, because each call builds its
 * table from them anew.
 */
#include "game/campaign/SpreadsheetTable.h"

#include "tests/game/campaign/CampaignTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Skarvelans
{
namespace SpreadsheetTableTestFile
{
namespace
{

using KW50::str;
using Rows = std::vector<std::vector<std::string>>;

// --- Worksheet text ---

std::string Cell(const std::string& text, int index = 0)
{
    // Index 0 means no ss:Index attribute, so the cell simply follows the one before it. The
    // attribute counts columns from 1: Cell("x", 3) asks for the third column.
    const std::string attribute = index ? " ss:Index=\"" + std::to_string(index) + "\"" : "";
    return "<Cell" + attribute + "><Data ss:Type=\"String\">" + text + "</Data></Cell>";
}

// Differs from Cell(""), which still writes a Data element, only with no text in it.
std::string CellWithoutData()
{
    return "<Cell/>";
}

std::string Row(std::initializer_list<std::string> cells)
{
    std::string row = "<Row>";
    for (const std::string& cell : cells)
        row += cell;
    return row + "</Row>";
}

// A row of plain cells; an empty text is a cell without data.
std::string Values(std::initializer_list<const char*> texts)
{
    std::string row = "<Row>";
    // An empty text still writes a cell, so the values after it keep their columns: {"rifle", "",
    // "9"} puts "9" in the third column, not the second.
    for (const char* text : texts)
        row += *text ? Cell(text) : CellWithoutData();
    return row + "</Row>";
}

// The Styles element before the first worksheet and the second worksheet after it make the reader
// pick the right table out of a larger document.
std::string Workbook(std::initializer_list<std::string> rows)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Workbook><Styles/>"
                      "<Worksheet ss:Name=\"One\"><Table>";
    for (const std::string& row : rows)
        xml += row;
    // A second worksheet is never read.
    return xml + "</Table></Worksheet><Worksheet ss:Name=\"Two\"><Table>" + Values({"other"}) +
           "</Table></Worksheet></Workbook>";
}

// The header is not among these rows, so the expected values in the tests list data rows only; the
// column names are compared through GetColumnNames.
Rows RowsOf(const SpreadsheetTable& table)
{
    Rows rows;
    for (const SpreadsheetTable::Row& row : table.GetRows())
    {
        rows.emplace_back();
        for (const str& cell : row)
            rows.back().push_back(cell.CStr());
    }
    return rows;
}

class SpreadsheetTableTest : public ModWorldTest
{
protected:
    // The base worksheet "assets/weapons.xml" of the merge cases.
    void WriteBase()
    {
        WriteAsset("weapons.xml", Workbook({Values({"name", "damage", "range"}), Values({"pistol", "1", "2"}),
                                            Values({"rifle", "3", "4"}), Values({"cannon", "5", "6"})}));
    }

    // Returns a table of its own on each call, so one loaded earlier keeps its cells when a test
    // rewrites the worksheet and loads again.
    SpreadsheetTable Load()
    {
        SpreadsheetTable table;
        table.LoadWithMods("assets/weapons.xml");
        return table;
    }
};

// Each case puts one data row under a header of four columns. With "k" first and "x" at index 3,
// the second column is filled with an empty cell and the fourth is padded, which gives k, empty,
// x, empty. Padding only lengthens a row: five cells under the four names stay five.
TEST_F(SpreadsheetTableTest, ReadsRowsWithIndexGapsPaddedToTheHeader)
{
    struct Case
    {
        const char* what;
        std::string row;
        std::vector<std::string> cells;
    };
    const Case cases[] = {
        {"ss:Index 3 on the second cell leaves a gap", Row({Cell("k"), Cell("x", 3)}), {"k", "", "x", ""}},
        {"an index at or below the position is ignored",
         Row({Cell("k"), Cell("y"), Cell("z", 2)}),
         {"k", "y", "z", ""}},
        {"ss:Index 2 on the first cell gives an empty key", Row({Cell("v", 2)}), {"", "v", "", ""}},
        {"a short row is padded to the header", Row({Cell("k")}), {"k", "", "", ""}},
        {"a cell without data is empty", Row({Cell("k"), CellWithoutData(), Cell("c")}), {"k", "", "c", ""}},
        {"cells past the header stay",
         Row({Cell("k"), Cell("a"), Cell("b"), Cell("c"), Cell("d")}),
         {"k", "a", "b", "c", "d"}},
        {"an index past the widest sheet is ignored",
         Row({Cell("k"), Cell("x", 2000000000)}),
         {"k", "x", "", ""}},
    };
    for (const Case& c : cases)
    {
        WriteAsset("weapons.xml", Workbook({Values({"Key", "A", "B", "C"}), c.row}));
        SpreadsheetTable table = Load();
        EXPECT_EQ(RowsOf(table), Rows{c.cells}) << c.what;
    }
    // The log is counted over all the cases, so this also shows that the huge index is reported
    // once. That cell is not dropped: "x" lands in the next free column.
    EXPECT_EQ(CountLogLines("cell index 2000000000 is out of range"), 1);
}

TEST_F(SpreadsheetTableTest, HeaderNamesTheColumnsWhateverTheirIndex)
{
    // The three header cells become columns 0, 1 and 2 in the order they stand. "damage" asks for
    // index 5 but is still column 1, and the last cell, with empty text, still counts as a column.
    WriteAsset("weapons.xml",
               Workbook({Row({Cell("name"), Cell("damage", 5), Cell("")}), Values({"pistol"})}));
    SpreadsheetTable table = Load();
    EXPECT_EQ(table.GetColumnNames(), (std::vector<str>{"name", "damage", ""}));
    EXPECT_EQ(table.FindColumn("damage"), 1);
    // Names match by exact case, and -1 means that there is no such column.
    EXPECT_EQ(table.FindColumn("Damage"), -1);
}

TEST_F(SpreadsheetTableTest, AFileWithoutAFirstCellLeavesTheTableEmpty)
{
    // The four texts fail one step earlier each time: a row without cells, a worksheet without a
    // table, a workbook without a worksheet, and text that is not XML. None may leave rows or
    // column names behind.
    for (const std::string& xml :
         {std::string("<Workbook><Worksheet><Table><Row/></Table></Worksheet></Workbook>"),
          std::string("<Workbook><Worksheet/></Workbook>"), std::string("<Workbook/>"),
          std::string("not xml <")})
    {
        WriteAsset("weapons.xml", xml);
        SpreadsheetTable table = Load();
        EXPECT_EQ(table.GetRowCount(), 0) << xml;
        EXPECT_TRUE(table.GetColumnNames().empty()) << xml;
    }
    // A file that does not exist is reported through the return value.
    SpreadsheetTable missing;
    EXPECT_FALSE(missing.MergeMod("assets/nothing.xml", true));
}

TEST_F(SpreadsheetTableTest, MergesAModRowByRowByItsKey)
{
    // What happens to a row depends on its key, the first cell, and on how many of the other cells
    // are filled. For the known key "rifle", both filled replaces the row, one filled changes that
    // column alone, and none filled removes the row. A key the base lacks is appended at the end.
    struct Case
    {
        const char* what;
        std::vector<std::string> modRows;
        Rows expected;
        const char* logLine;
    };
    const Case cases[] = {
        {"all values given: replaced",
         {Values({"rifle", "7", "8"})},
         {{"pistol", "1", "2"}, {"rifle", "7", "8"}, {"cannon", "5", "6"}},
         "MOD INFO: Replacing item rifle ."},
        {"one value given: only that column changes",
         {Values({"rifle", "", "9"})},
         {{"pistol", "1", "2"}, {"rifle", "3", "9"}, {"cannon", "5", "6"}},
         "MOD INFO: Updating item rifle ."},
        {"no value given: removed",
         {Values({"rifle"})},
         {{"pistol", "1", "2"}, {"cannon", "5", "6"}},
         "MOD INFO: Removing item rifle ."},
        {"a new key: added",
         {Values({"laser", "9", "9"})},
         {{"pistol", "1", "2"}, {"rifle", "3", "4"}, {"cannon", "5", "6"}, {"laser", "9", "9"}},
         "MOD INFO: Adding new item laser ."},
        {"a new key with an empty cell: added all the same, logged as an error",
         {Values({"laser", "", "9"})},
         {{"pistol", "1", "2"}, {"rifle", "3", "4"}, {"cannon", "5", "6"}, {"laser", "", "9"}},
         "MOD ERROR: Adding new item laser which has empty column(s)."},
        {"a row wider than its match stops the file; rows before it stay merged",
         {Values({"pistol", "0", "0"}), Values({"rifle", "7", "8", "extra"}), Values({"cannon", "0", "0"})},
         {{"pistol", "0", "0"}, {"rifle", "3", "4"}, {"cannon", "5", "6"}},
         "MOD ERROR: Number of columns does not match."},
    };
    // The expected "MOD INFO" lines are written only while this switch is on.
    SetModInfo(true);
    SetMods({"a"});
    WriteBase();
    for (const Case& c : cases)
    {
        // Put together by hand because Workbook takes an initializer list, which cannot be made
        // from the case's vector of rows.
        std::string xml = "<Workbook><Worksheet><Table>" + Values({"name", "damage", "range"});
        for (const std::string& row : c.modRows)
            xml += row;
        WriteAsset("mods/a/weapons.xml", xml + "</Table></Worksheet></Workbook>");
        // The log keeps growing from case to case, so the test compares the count before and after
        // the load instead of expecting a fixed number.
        const int before = CountLogLines(c.logLine);
        // The base file is left alone by a merge, so each case starts again from pistol, rifle and
        // cannon.
        EXPECT_EQ(RowsOf(Load()), c.expected) << c.what;
        EXPECT_EQ(CountLogLines(c.logLine), before + 1) << c.what;
    }
}

TEST_F(SpreadsheetTableTest, AModHeaderOfOtherColumnsChangesNothing)
{
    WriteBase();
    SetMods({"a"});
    // The three headers have the same names in another order, one column too many, and one too
    // few. Each rejects the mod's whole file, so the rifle row below it must not reach the table.
    for (auto header : {Values({"name", "range", "damage"}), Values({"name", "damage", "range", "weight"}),
                        Values({"name", "damage"})})
    {
        WriteAsset("mods/a/weapons.xml", Workbook({header, Values({"rifle", "7", "8"})}));
        const int before = CountLogLines("MOD ERROR: Columns do not match.");
        EXPECT_EQ(RowsOf(Load()), (Rows{{"pistol", "1", "2"}, {"rifle", "3", "4"}, {"cannon", "5", "6"}}));
        EXPECT_EQ(CountLogLines("MOD ERROR: Columns do not match."), before + 1);
    }
    // One line for each of the three loads above.
    EXPECT_EQ(CountLogLines("MOD ERROR: Merging spreadsheet XML for weapons.xml from mod mods/a/ failed."),
              3);
}

TEST_F(SpreadsheetTableTest, ALaterModWinsAndAFailedModDoesNotStopTheNext)
{
    WriteBase();
    WriteAsset("mods/a/weapons.xml",
               Workbook({Values({"name", "damage", "range"}), Values({"rifle", "10", "10"})}));
    // This header lacks "damage", so mod "b" fails as a whole and its 99 never shows up.
    WriteAsset("mods/b/weapons.xml", Workbook({Values({"name", "range"}), Values({"rifle", "99"})}));
    WriteAsset("mods/c/weapons.xml",
               Workbook({Values({"name", "damage", "range"}), Values({"rifle", "20", "20"})}));
    SetMods({"a", "b", "c", "d"}); // "d" has no copy and is passed over
    // Mod "a" sets the rifle to 10 and 10, "b" changes nothing, and "c" replaces it with 20 and
    // 20, so the last mod that merges decides.
    EXPECT_EQ(RowsOf(Load()), (Rows{{"pistol", "1", "2"}, {"rifle", "20", "20"}, {"cannon", "5", "6"}}));
    EXPECT_EQ(CountLogLines("MOD ERROR: Merging spreadsheet XML for weapons.xml from mod mods/b/ failed."),
              1);
    EXPECT_EQ(CountLogLines("mods/d/"), 0);
}

TEST_F(SpreadsheetTableTest, InformationLinesOnlyWithTheModInfoSwitch)
{
    WriteBase();
    WriteAsset("mods/a/weapons.xml", Workbook({Values({"name", "damage", "range"}),
                                               Values({"rifle", "7", "8"}), Values({"laser", "", "1"})}));
    SetMods({"a"});
    Load();
    // Without the switch the merge itself still runs; only its information lines are left out,
    // while errors are logged either way.
    EXPECT_EQ(CountLogLines("MOD INFO"), 0);
    EXPECT_EQ(CountLogLines("MOD ERROR: Adding new item laser which has empty column(s)."), 1);

    SetModInfo(true);
    // The same files are loaded again. As the first load wrote no information lines, each of them
    // is expected exactly once.
    Load();
    for (const char* line : {"MOD INFO: Merging spreadsheet XML for weapons.xml from mod mods/a/ .",
                             "MOD INFO: Replacing item rifle .", "MOD INFO: Merge ok."})
        EXPECT_EQ(CountLogLines(line), 1) << line;
}

TEST_F(SpreadsheetTableTest, GettersReadTheCellOrGiveTheDefault)
{
    WriteAsset("weapons.xml", Workbook({Values({"name", "flag", "count", "ratio"}),
                                        Values({"a", "YES", " 42abc", "1.5"}), Values({"b", "y", "", ""})}));
    // Loaded before the loop below rewrites the worksheet; the checks after the loop still read
    // these cells.
    SpreadsheetTable table = Load();
    ASSERT_EQ(table.GetRowCount(), 2);

    struct BoolCase
    {
        const char* cell;
        bool expected;
    };
    // Only "1", "true" and "yes" count as true here, and the case of letters does not matter. The
    // whole cell has to match, so "y", "yess" and "01" are false.
    const BoolCase bools[] = {{"YES", true}, {"y", false}, {"1", true},     {"true", true}, {"True", true},
                              {"0", false},  {"", false},  {"yess", false}, {"01", false}};
    for (const BoolCase& c : bools)
    {
        WriteAsset("weapons.xml", Workbook({Values({"name", "flag"}), Values({"a", c.cell})}));
        // The default handed in is the opposite of the expected value, so a getter that fell back
        // to it would fail the check.
        EXPECT_EQ(Load().GetBool(0, "flag", !c.expected), c.expected) << '"' << c.cell << '"';
    }

    EXPECT_TRUE(table.GetBool(0, "missing", true));
    EXPECT_FALSE(table.GetBool(0, "missing", false));
    // Reading skips the leading space of " 42abc" and stops at the first letter, which leaves 42.
    EXPECT_EQ(table.GetInt(0, "count", 7), 42);
    EXPECT_EQ(table.GetInt(1, "count", 7), 0) << "an empty cell reads as 0, not as the default";
    EXPECT_FLOAT_EQ(table.GetFloat(0, "ratio", 7.0f), 1.5f);
    EXPECT_FLOAT_EQ(table.GetFloat(1, "ratio", 7.0f), 0.0f);
    EXPECT_EQ(table.GetString(1, "flag", "none"), str("y"));

    // Rows outside the table give the default.
    for (int32_t row : {-1, 2, 1000})
    {
        // The table has two rows, 0 and 1, so -1 lies just before them and 2 just after.
        EXPECT_EQ(table.GetString(row, "flag", "none"), str("none")) << row;
        EXPECT_EQ(table.GetInt(row, "count", 7), 7) << row;
        EXPECT_FLOAT_EQ(table.GetFloat(row, "ratio", 7.0f), 7.0f) << row;
        EXPECT_TRUE(table.GetBool(row, "flag", true)) << row;
    }
}

TEST_F(SpreadsheetTableTest, TheBundledTestModsMergeInPriorityOrder)
{
    // The test writes no worksheet of its own: the base and both mods come from the copied test
    // data. "beta" is merged after "alpha", so its values win where both change a cell.
    CopyTestData();
    SetMods({"alpha", "beta"});
    SpreadsheetTable table = Load();
    EXPECT_EQ(
        RowsOf(table),
        (Rows{{"weapon.pistol", "12", "20"}, {"weapon.rifle", "32", "70"}, {"weapon.carbine", "24", "40"}}));
}

} // namespace
} // namespace SpreadsheetTableTestFile
} // namespace Skarvelans
