/*
 * Checks how map XML becomes a grid of levels, rows and cells, and how bad input is handled. Each
 * test writes a small map file, loads it through tileMaps, and compares cells, cached pointers or
 * log lines with what the XML should give. Faults fall into two groups: a bad size or a map
 * without levels makes Get return null, while stray rows, stray cells and surplus levels are
 * dropped and the rest of the map loads.
 */
#include "tests/game/groundcombat/map/TileDataFixture.h"

#include <gtest/gtest.h>

namespace Skarvelans
{
namespace TileMapsTestFile
{
namespace
{

using KW50::str;

// Puts size in as raw attribute text, so a test can pass negative or oversized numbers as easily
// as good ones.
std::string TileMapText(const std::string& size, const std::string& levels)
{
    return "<tilemap name=\"Test\" " + size + ">" + levels + "</tilemap>";
}

class TileMapsTest : public TileDataTest
{
protected:
    // Overrides the base SetUp, so it has to call it first; otherwise the containers would still
    // be null when a test starts. The three definitions give the layer attributes something to
    // resolve to.
    void SetUp() override
    {
        TileDataTest::SetUp();
        for (const char* name : {"a", "b", "c"})
            Write(std::string("tiles/") + name + "_spectre.xml",
                  "<spectre id=\"x\"><state id=\"default\"/></spectre>");
    }
    // Uses at() throughout, so a wrong index, even a negative one turned into a huge size_t,
    // throws and fails the test instead of reading outside the grid.
    const tTileMapCell& Cell(const CTileMap& map, int level, int row, int column)
    {
        return map.levels.at(static_cast<size_t>(level))
            .at(static_cast<size_t>(row))
            .at(static_cast<size_t>(column));
    }
};

TEST_F(TileMapsTest, OffsetsSkipRowsAndCellsAndEveryLevelHasTheFullSize)
{
    // An offset counts what is skipped from the next free position. The row lands on 0 + 3 = 3;
    // its first cell takes column 0, and the second starts from 1 and skips one, landing on column
    // 2.
    Write("maps/yard.xml",
          TileMapText("width=\"4\" height=\"5\"",
                      "<level><row offset=\"3\"><cell insideID=\"7\"/><cell offset=\"1\" teleportID=\"2\" "
                      "escapeTeleporter=\"1\" ufoRoof=\"\"/></row></level><level/><level/>"));
    // The extension is dropped whatever its case, which leaves "yard" as the file name.
    const CTileMap* map = tileMaps->Get("yard.XML");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->fileName, str("yard"));
    EXPECT_EQ(map->name, str("Test"));
    ASSERT_EQ(map->levels.size(), 3u);
    // The two empty levels must be as large as the filled one, since cells are indexed without
    // regard to which level had content.
    for (const tTileMapLevel& level : map->levels)
    {
        ASSERT_EQ(level.size(), 5u);
        for (const auto& row : level)
            ASSERT_EQ(row.size(), 4u);
    }
    EXPECT_EQ(Cell(*map, 0, 3, 0).insideId, 7);
    EXPECT_EQ(Cell(*map, 0, 3, 2).teleportId, 2);
    EXPECT_TRUE(Cell(*map, 0, 3, 2).isEscapeTeleporter);
    EXPECT_FALSE(Cell(*map, 0, 3, 2).ufoRoof);
    // Column 1 was jumped over by the offset, so it shows the values of a cell that no element
    // describes: -1 for each number and no layers.
    const tTileMapCell& untouched = Cell(*map, 0, 3, 1);
    EXPECT_EQ(untouched.insideId, -1);
    EXPECT_EQ(untouched.spawnPoint, -1);
    EXPECT_EQ(untouched.vehiclePoint, -1);
    EXPECT_EQ(untouched.teleportId, -1);
    EXPECT_TRUE(untouched.layers.empty());
}

TEST_F(TileMapsTest, CellMarksFollowTheirOwnRules)
{
    struct Case
    {
        const char* attributes;
        int32_t spawnPoint;
        bool target;
        bool commandRoom;
    };
    // vaskPoint wins over spawnPoint unless it is empty, and -1 remains when both are empty. The
    // two flags accept the word "true", here in two spellings, but not "1" or "yes".
    const Case cases[] = {
        {"vaskPoint=\"2\" spawnPoint=\"5\"", 2, false, false},
        {"vaskPoint=\"\" spawnPoint=\"5\"", 5, false, false},
        {"vaskPoint=\"\" spawnPoint=\"\"", -1, false, false},
        {"targetPoint=\"TRUE\" cmdRoomPoint=\"true\"", -1, true, true},
        {"targetPoint=\"1\" cmdRoomPoint=\"yes\"", -1, false, false},
    };
    std::string cells;
    // One cell per case in a single row, so the case index is also the column.
    for (const Case& c : cases)
        cells += std::string("<cell ") + c.attributes + "/>";
    Write("maps/marks.xml",
          TileMapText("width=\"5\" height=\"1\"", "<level><row>" + cells + "</row></level>"));
    const CTileMap* map = tileMaps->Get("marks");
    ASSERT_NE(map, nullptr);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const tTileMapCell& cell = Cell(*map, 0, 0, static_cast<int>(i));
        EXPECT_EQ(cell.spawnPoint, cases[i].spawnPoint) << cases[i].attributes;
        EXPECT_EQ(cell.isTargetPoint, cases[i].target) << cases[i].attributes;
        EXPECT_EQ(cell.isCmdRoomPoint, cases[i].commandRoom) << cases[i].attributes;
    }
}

TEST_F(TileMapsTest, LayerAttributesKeepDocumentOrderAndMissingDefinitionsAddNothing)
{
    // The number after "layer" picks the layer, case and any suffix are ignored, and a bare
    // "LAYER" counts as layer 0. That layer therefore gets b, a, c, which is the order of the
    // attributes and not of the names.
    Write("maps/layers.xml",
          TileMapText("width=\"1\" height=\"1\"",
                      "<level><row><cell layer0=\"b\" Layer0_b=\"a\" layer2_floor=\"c\" layer1=\"missing\" "
                      "layer3=\"\" LAYER=\"c\" vaskVehiclePoint=\"1\"/></row></level>"));
    const CTileMap* map = tileMaps->Get("layers");
    ASSERT_NE(map, nullptr);
    const tTileMapCell& cell = Cell(*map, 0, 0, 0);
    ASSERT_EQ(cell.layers.at(0).size(), 3u);
    // Comparing pointers shows that cells refer to the definitions cached in spectres and hold no
    // copies of their own.
    EXPECT_EQ(cell.layers.at(0)[0], spectres->Get("b"));
    EXPECT_EQ(cell.layers.at(0)[1], spectres->Get("a"));
    EXPECT_EQ(cell.layers.at(0)[2], spectres->Get("c"));
    EXPECT_EQ(cell.layers.at(2), (std::vector<const CSpectre*>{spectres->Get("c")}));
    // An unknown definition and an empty value leave no entry at all for their layer, not an empty
    // list.
    EXPECT_EQ(cell.layers.count(1), 0u);
    EXPECT_EQ(cell.layers.count(3), 0u);
    EXPECT_EQ(cell.vehiclePoint, 1);
}

TEST_F(TileMapsTest, AMapWithoutLevelsIsNotKeptAndIsReadAgain)
{
    Write("maps/bare.xml", TileMapText("width=\"2\" height=\"2\"", "<row/>"));
    EXPECT_EQ(tileMaps->Get("bare"), nullptr);
    EXPECT_FALSE(tileMaps->Has("bare"));
    // The same name is used again on purpose: it can succeed only if the failed load left nothing
    // behind in the cache.
    Write("maps/bare.xml", TileMapText("width=\"2\" height=\"2\"", "<level/>"));
    const CTileMap* map = tileMaps->Get("bare");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(tileMaps->Get("bare"), map);
    EXPECT_EQ(tileMaps->Get("nothing"), nullptr);
}

TEST_F(TileMapsTest, ReadTileMapSizeAnswersFromTheCacheBeforeTheFile)
{
    Write("maps/sized.xml", TileMapText("width=\"6\" height=\"3\"", "<level/>"));
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(ReadTileMapSize("sized", width, height));
    EXPECT_EQ(width, 6);
    EXPECT_EQ(height, 3);

    ASSERT_NE(tileMaps->Get("sized"), nullptr);
    // With the file gone, the size can come only from the loaded map. Both variables are zeroed
    // next so that the first answers cannot pass for new ones.
    Remove("maps/sized.xml");
    width = height = 0;
    ASSERT_TRUE(ReadTileMapSize("sized", width, height));
    EXPECT_EQ(width, 6);
    EXPECT_EQ(height, 3);
    // The cached entry is called "sized", so the name with its extension does not match it, and
    // there is no file left to fall back on.
    EXPECT_FALSE(ReadTileMapSize("sized.xml", width, height));
}

TEST_F(TileMapsTest, SizesTheMovementGridCannotAddressAreRefused)
{
    // Each entry breaks one bound: far too wide, negative, and 256, the first value past the
    // limit. Both the loader and the size reader must refuse them.
    for (const char* size :
         {"width=\"300\" height=\"4\"", "width=\"4\" height=\"-1\"", "width=\"256\" height=\"1\""})
    {
        Write("maps/huge.xml", TileMapText(size, "<level/>"));
        EXPECT_EQ(tileMaps->Get("huge"), nullptr) << size;
        int32_t width = 0;
        int32_t height = 0;
        EXPECT_FALSE(ReadTileMapSize("huge", width, height)) << size;
    }
    // The log keeps growing, so the message for the first size is still found after the loop.
    EXPECT_NE(LogText().find("Tile map huge declares the size 300 x 4, outside 0 to 255; it is refused."),
              std::string::npos);
    // Both ends of the range are allowed, so a map 255 wide with no rows still loads.
    Write("maps/huge.xml", TileMapText("width=\"255\" height=\"0\"", "<level/>"));
    EXPECT_NE(tileMaps->Get("huge"), nullptr);
}

// Every level element makes a full grid of cells: a small file of many of them could ask for gigabytes.
TEST_F(TileMapsTest, LevelsPastTheMostAMapKeepsAreSkipped)
{
    std::string levels;
    for (int32_t i = 0; i < kMaxTileMapLevels + 5; ++i)
        levels += "<level/>";
    // At 255 x 255 a level has 65025 cells. The 21 levels asked for would make 1365525 cells; the
    // 16 that are kept make 1040400.
    Write("maps/tall.xml", TileMapText("width=\"255\" height=\"255\"", levels));
    const CTileMap* map = tileMaps->Get("tall");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->levels.size(), static_cast<size_t>(kMaxTileMapLevels));
    // The 16 is written out in this text, so it has to change along with kMaxTileMapLevels.
    EXPECT_NE(LogText().find("Tile map tall has more than 16 levels; the rest are skipped."), std::string::npos);
}

TEST_F(TileMapsTest, RowsAndCellsBeyondTheSizeAreIgnoredAndTheRestLoads)
{
    // Row 2 is too low, and the next row starts from 3 - 9 = -6. The following offsets begin at
    // -5: adding 2147483647 gives 2147483642, and the one after that passes the range of int32_t.
    // Loading must survive such sums without writing to a cell.
    Write("maps/spill.xml", TileMapText("width=\"2\" height=\"2\"",
                                        "<level><row><cell/><cell/><cell vaskPoint=\"9\"/></row>"
                                        "<row><cell offset=\"1\" vaskPoint=\"3\"/></row>"
                                        "<row><cell vaskPoint=\"7\"/></row>"
                                        "<row offset=\"-9\"><cell vaskPoint=\"8\"/></row>"
                                        "<row offset=\"2147483647\"/><row offset=\"2147483647\"/>"
                                        "<row offset=\"-2147483648\"><cell offset=\"2147483647\"/>"
                                        "<cell offset=\"2147483647\"/></row></level>"));
    const CTileMap* map = tileMaps->Get("spill");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(Cell(*map, 0, 0, 1).spawnPoint, -1);
    EXPECT_EQ(Cell(*map, 0, 1, 1).spawnPoint, 3);
    // The stray cells carry 9, 7 and 8; none of them may end up in the first cell through clamping
    // or wrapping.
    EXPECT_EQ(Cell(*map, 0, 0, 0).spawnPoint, -1);
    const std::string log = LogText();
    EXPECT_NE(log.find("Tile map spill: cell 2 of row 0 lies outside its width 2 and is ignored."),
              std::string::npos);
    EXPECT_NE(log.find("Tile map spill: row -6 lies outside its height 2 and is ignored."),
              std::string::npos);
    EXPECT_NE(log.find("Tile map spill: row 2 lies outside its height 2 and is ignored."), std::string::npos);
}

} // namespace
} // namespace TileMapsTestFile
} // namespace Skarvelans
