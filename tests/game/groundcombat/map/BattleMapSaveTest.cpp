/*
 * Round-trip tests for the saved form of a battle map: a map is written to memory, read back into
 * a new map, and the two are compared by bytes, cells or draw lists. The base fixture holds both
 * directions, and its reading side turns a refusal into null, so damaged input goes through the
 * same helper as good input. Some tests read or patch bytes at computed offsets, so a change to
 * the stored layout must be followed in the size constants and in the sums built on them. The
 * barnyard fixture repeats the round trip on a bundled map with damage, a decal and interiors.
 */
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CTileMap.h"
#include "tests/game/groundcombat/map/BattleMapFixture.h"
#include "tests/support/RepositoryPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace BattleMapSaveTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;

// The offsets within a saved piece: the size at its head, then the cell records.
constexpr size_t kHeadBytes = 12;
constexpr size_t kCellBytes = 29;
// The sprite count fills the last four bytes of a cell record, 25 + 4 = 29, and the records of
// those sprites follow before the next cell. An offset worked out from kCellBytes alone is right
// only while the cells passed over save no sprites.
constexpr size_t kSpriteCountInCell = 25;

class BattleMapSaveTest : public BattleMapTest
{
protected:
    std::vector<uint8_t> Saved(const CBattleMap& from)
    {
        SaveFile file;
        file.OpenMemoryForWriting();
        from.Save(file);
        return file.GetMemoryBytes();
    }
    // A map of the saved size read back from the bytes as the combat window's load does; null when the
    // piece is refused.
    std::unique_ptr<CBattleMap> Loaded(const std::vector<uint8_t>& bytes)
    {
        // ReadPieceSize takes the 12-byte head off the stream, so Load starts at the first cell.
        // The levels are added in between, and bytes left over after Load count as a refusal, just
        // as a failed read does.
        SaveFile file;
        file.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
        int32_t levels = 0;
        int32_t w = 0;
        int32_t h = 0;
        if (!CBattleMap::ReadPieceSize(file, levels, w, h))
            return nullptr;
        auto loaded = std::make_unique<CBattleMap>(w, h, window.get());
        for (int32_t level = 0; level < levels; ++level)
            loaded->AddLevel();
        if (!loaded->Load(file) || file.BytesLeft() != 0)
            return nullptr;
        return loaded;
    }
    static uint32_t CountAt(const std::vector<uint8_t>& bytes, size_t offset)
    {
        // The lowest byte comes first: 1, 0, 0, 0 gives 1 and 0, 1, 0, 0 gives 256.
        return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | bytes[offset + 3] << 24;
    }
};

TEST_F(BattleMapSaveTest, AnEmptyMapOfOneLevelOfTwoByTwoTilesSavesIn132BytesWithItsFlagsInStoredOrder)
{
    CBattleMap small(2, 2, window.get());
    small.AddLevel();
    small.SetCellFlag1(0, 0, 0, true);
    small.SetCellFlag3(0, 0, 0);
    const std::vector<uint8_t> bytes = Saved(small);
    // The head of 12, four cells of 29 and the four bytes of the interior count: 12 + 116 + 4 =
    // 132.
    ASSERT_EQ(bytes.size(), 132u);
    const std::vector<uint8_t> flags(bytes.begin() + kHeadBytes, bytes.begin() + kHeadBytes + 11);
    // Flag 1 was set, yet position 1 holds 0: the stored order is not that of the flag indexes. A
    // changed order would fail here even if Save and Load still agreed with each other.
    EXPECT_EQ(flags, (std::vector<uint8_t>{0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1}));

    // The units are counted again once the map is read (there are none here).
    window->playerUnitCount = -1;
    const std::unique_ptr<CBattleMap> loaded = Loaded(bytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetCell(0, 0, 0).flags, small.GetCell(0, 0, 0).flags);
    EXPECT_EQ(window->playerUnitCount, 0);
    // The expected value works out at 0.65, three quarters of a span of 0.8 on top of 0.05.
    EXPECT_FLOAT_EQ(window->loadingProgress.load(), 3 * 0.8f / 4 + 0.05f);
}

TEST_F(BattleMapSaveTest, OnlyMapTilesAreSavedAndEachOnceWithItsAnchorCell)
{
    Write("tiles/t/big.png", "picture");
    Write("tiles/big_spectre.xml", "<spectre id=\"big\" width=\"2\" height=\"2\"><state id=\"default\">"
                                   "<image src=\"tiles/t/big.png\"/></state></spectre>");
    CBattleMap small(2, 2, window.get());
    small.AddLevel();
    // Anchored at column 1 of row 0, the 2 by 2 tile covers all four cells, since a footprint
    // reaches toward smaller columns and larger rows.
    const TTileSpriteHandle large =
        CreateTileSprite(nullptr, nullptr, spectres->Get(str("big")), CTileSprite::kKindMapTile, 1, 0, {1, 0}, false);
    small.PlaceSprite(true, true, large);
    for (const int32_t kind : {1, 3, 4, CTileSprite::kKindCursor})
        CreateBareTileSprite(&small, kind, 2, 0, {0, 0}, false, nullptr);
    const std::vector<uint8_t> bytes = Saved(small);
    // Cell (0, 0) lies under the large tile and holds the four sprites of other kinds, yet it must
    // count none: the tile belongs to its anchor cell and the others are not saved.
    EXPECT_EQ(CountAt(bytes, kHeadBytes + kSpriteCountInCell), 0u);
    // Cells are stored row by row, so the second record is column 1 of row 0, the anchor.
    const size_t anchorCell = kHeadBytes + kCellBytes;
    EXPECT_EQ(CountAt(bytes, anchorCell + kSpriteCountInCell), 1u);

    const std::unique_ptr<CBattleMap> loaded = Loaded(bytes);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetCell(0, 1, 0).sprites.size(), 1u);
    // Equal handles show that the cells share one restored sprite and do not hold a copy each.
    EXPECT_EQ(loaded->GetCell(0, 1, 0).sprites[0], loaded->GetCell(0, 0, 1).sprites[0]);
}

TEST_F(BattleMapSaveTest, EveryLayerIsInDrawingOrderRightAfterTheLoad)
{
    CSpectre* single = Definition(1, 1);
    for (int32_t x = 0; x < 4; ++x)
        for (int32_t y = 2; y < 4; ++y)
            Place(single, 1, 0, x, y);
    const std::unique_ptr<CBattleMap> loaded = Loaded(Saved(*map));
    ASSERT_NE(loaded, nullptr);
    // Only the source map is rebuilt, to get the expected order. Rebuilding the loaded map too
    // would hide a load that leaves its layers unsorted.
    map->RebuildAllLayers();
    const tDrawLayer& layer = loaded->levels[0]->layers.at(1);
    EXPECT_EQ(layer.dirty, 0);
    ASSERT_EQ(layer.drawList.size(), 8u);
    const std::vector<TTileSpriteHandle>& expected = map->levels[0]->layers.at(1).drawList;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(layer.drawList[i]->tile.x, expected[i]->tile.x) << i;
        EXPECT_EQ(layer.drawList[i]->tile.y, expected[i]->tile.y) << i;
    }
}

TEST_F(BattleMapSaveTest, ADamagedPieceIsRefusedWithALogLine)
{
    CSpectre* single = Definition(1, 1);
    Place(single, 1, 0, 1, 1);
    map->SetInterior(0, 4, 4, 3);
    map->SetInterior(0, 4, 5, 8);
    const std::vector<uint8_t> good = Saved(*map);
    // Each of the two interiors has one cell and takes 4 + 4 + 4 + 4 + 8 + 3 = 27 bytes, 8 of them
    // for that cell. Going back 2 * 27 + 4 bytes from the end lands on the interior count. Another
    // interior or interior cell in this test would shift the offset.
    const size_t cellsEnd = good.size() - 2 * (4 + 4 + 4 + 4 + 8 + 3) - 4;
    // Tile (1, 1) is cell 1 * 12 + 1 = 13, so its sprite record follows 14 cell records, at 12 +
    // 14 * 29 = 418.
    const size_t spriteRecord = kHeadBytes + (kMapWidth + 2) * kCellBytes;

    struct Case
    {
        const char* name;
        size_t offset;
        uint8_t value;
        size_t keep;
        const char* logged;
    };
    // A case changes one byte, then cuts the piece to the kept length. The first writes the 1 that
    // is already there, as the map has one level, so only the missing last byte matters. The last
    // writes 3 over the id 8 of the second interior, which repeats the id of the first.
    const Case cases[] = {
        {"cut short", 0, 1, good.size() - 1, "cut short"},
        {"levels", 0, 9, good.size(), "does not fit"},
        {"sprite off the map", spriteRecord + 4 + 4 + 12, 200, good.size(), "on level 0, outside the map"},
        {"interior cell off the map", cellsEnd + 4 + 4 + 4 + 4 + 4, 99, good.size(), "of level 0 lies outside"},
        {"interior given twice", cellsEnd + 4 + 27, 3, good.size(), "given twice"},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        bytes[c.offset] = c.value;
        bytes.resize(c.keep);
        EXPECT_EQ(Loaded(bytes), nullptr) << c.name;
        EXPECT_NE(LogText().find(c.logged), std::string::npos) << c.name;
    }
}

// The bundled barnyard map in the tile-data world: its map and tile-object files copied in.
class BarnyardSaveTest : public BattleMapSaveTest
{
protected:
    void SetUp() override
    {
        BattleMapSaveTest::SetUp();
        Copy("maps/farm/building/barn/barnyard.xml");
        for (const auto& entry : std::filesystem::directory_iterator(RepositoryPath("assets/tiles/farm")))
            Copy("tiles/farm/" + entry.path().filename().string());
        // The overlay lists are filled by hand, as no settings file is there to fill them; the
        // test needs them for the decal on the ground.
        config = std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
        config->damagedGroundTileOverlays = {str("tiles/farm/haybale")};
        config->destroyedGroundTileOverlays = config->damagedGroundTileOverlays;
    }
    void TearDown() override
    {
        config.reset();
        BattleMapSaveTest::TearDown();
    }
    void Copy(const std::string& relative)
    {
        // A file that cannot be read is written as an empty one, so a wrong path shows up only
        // later, when the map or a definition is used.
        Write(relative, ReadWholeFile(RepositoryPath("assets/" + relative)).value_or(""));
    }

    // The barnyard placed as map assembly places it, interiors included.
    std::unique_ptr<CBattleMap> Barnyard()
    {
        const CTileMap* tiles = tileMaps->Get(str("farm/building/barn/barnyard"));
        // ASSERT_NE works only in functions that return void, so the failure is recorded here and
        // the caller asserts on the null.
        EXPECT_NE(tiles, nullptr);
        if (!tiles)
            return nullptr;
        auto barnyard = std::make_unique<CBattleMap>(tiles->width, tiles->height, window.get());
        for (size_t level = 0; level < tiles->levels.size(); ++level)
            barnyard->AddLevel();
        for (size_t level = 0; level < tiles->levels.size(); ++level)
            for (size_t y = 0; y < tiles->levels[level].size(); ++y)
                for (size_t x = 0; x < tiles->levels[level][y].size(); ++x)
                {
                    const tTileMapCell& cell = tiles->levels[level][y][x];
                    const auto l = static_cast<int32_t>(level);
                    const auto cx = static_cast<int32_t>(x);
                    const auto cy = static_cast<int32_t>(y);
                    for (const auto& [layer, definitions] : cell.layers)
                        for (const CSpectre* definition : definitions)
                            barnyard->PlaceSprite(true, true,
                                                  CreateTileSprite(nullptr, nullptr,
                                                                   spectres->Get(definition->GetFileName()),
                                                                   CTileSprite::kKindMapTile, layer, l, {cx, cy}, true));
                    // A negative insideId leaves the cell without an interior. SetInterior takes
                    // the row before the column, unlike the {cx, cy} of the sprites.
                    if (cell.insideId >= 0)
                        barnyard->SetInterior(l, cy, cx, cell.insideId);
                }
        return barnyard;
    }

    std::unique_ptr<CConfig> config;
};

TEST_F(BarnyardSaveTest, TheBarnyardWithADamagedDoorADecalAndItsBarnLoadsBackToTheSameBytes)
{
    const std::unique_ptr<CBattleMap> barnyard = Barnyard();
    ASSERT_NE(barnyard, nullptr);
    ASSERT_FALSE(barnyard->interiors.empty());
    TTileSpriteHandle door;
    TTileSpriteHandle ground;
    for (int32_t y = 0; y < barnyard->height; ++y)
        for (int32_t x = 0; x < barnyard->width; ++x)
            for (const TTileSpriteHandle& sprite : barnyard->GetCell(0, y, x).sprites)
            {
                if (!door && sprite->definition->GetFileName() == str("farm/door"))
                    door = sprite;
                if (!ground && sprite->IsFloor())
                    ground = sprite;
            }
    ASSERT_NE(door, nullptr);
    ASSERT_NE(ground, nullptr);
    door->SetStateInView(true);
    const tSpectreState* damaged = door->definition->GetState(str("damaged"));
    ASSERT_NE(damaged, nullptr);
    // This leaves the door with exactly the hit points of its damaged state: from 100 with a
    // damaged state at 40, say, it deals 60.
    door->ApplyDamage(door->hitPoints - damaged->hp);
    EXPECT_EQ(door->GetStateName(0), str("damaged"));
    ground->SetStateInView(true);
    ground->ApplyDamage(ground->hitPoints);
    ASSERT_NE(ground->decal, nullptr);
    barnyard->SetCellFlag0(0, 4, 4);
    barnyard->interiors.begin()->second->ufoClosed = 0;

    const std::vector<uint8_t> saved = Saved(*barnyard);
    const std::unique_ptr<CBattleMap> loaded = Loaded(saved);
    ASSERT_NE(loaded, nullptr);
    // Saving the loaded map again compares whatever the format holds without naming the fields.
    // State that Save does not write cannot show up as a difference here.
    EXPECT_EQ(Saved(*loaded), saved);
    EXPECT_EQ(loaded->interiors.size(), barnyard->interiors.size());
}

} // namespace
} // namespace BattleMapSaveTestFile
} // namespace Skarvelans
