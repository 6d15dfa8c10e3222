/*
 * Sets up a farm battle, saves it to bytes, loads the bytes into a second window and requires both
 * windows to agree cell by cell and to save to the same bytes. The fixture builds the first battle
 * in a fixed order: map, craft, grids, scene, sides, units, items. Two helpers write a movement
 * cell and a vision sub-tile as text, so a single comparison covers many fields and a failure
 * prints both sides. After the load the player's side is reached through
 * CPlayerControl::GetInstance(), which then belongs to the loaded battle and no longer to the
 * fixture's player.
 */
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/maps/CMapLoader.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/weapons/COtherItem.h"
#include "game/groundcombat/weapons/CGasTypeManager.h"
#include "game/groundcombat/weapons/CRootGameObject.h"
#include "tests/game/groundcombat/combatwindow/BattleSaveFixture.h"
#include "tests/game/groundcombat/controller/maps/CraftSiteLoader.h"
#include "tests/game/groundcombat/map/ShippedBarnyardFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace Skarvelans
{
namespace BattleSaveGlTestFile
{
namespace
{

using KW50::str;

constexpr uint32_t kSaveFarmSeed = 20261215;
constexpr char kSaveLevelMap[] = "farm/homestead";

// What a movement cell holds, its occupant only as present or not.
std::string MoveCellText(const tMoveCell& cell)
{
    std::ostringstream out;
    // The comma after each number keeps neighbours apart: without it, the values 1, 12 and 11, 2
    // would both read 112.
    for (int32_t value : cell.dirPassable)
        out << value << ",";
    for (int32_t value : cell.dirCost)
        out << value << ",";
    out << int(cell.defaultCosts) << " occupied " << (cell.occupant != nullptr) << " sides ";
    for (int32_t value : cell.sideValue)
        out << value << ",";
    // The cast to int prints the number; a uint8_t put straight into the stream would come out as
    // a character.
    for (uint8_t value : cell.vaultable)
        out << int(value) << ",";
    out << " doors ";
    for (int32_t value : cell.doorValue)
        out << value << ",";
    for (uint8_t value : cell.playerOnlyDoor)
        out << int(value) << ",";
    out << " floor " << int(cell.hasFloor) << " link " << int(cell.linkLevel) << "," << int(cell.linkX) << ","
        << int(cell.linkY) << " escape " << int(cell.escapeCell) << " grass ";
    for (uint8_t value : cell.crushableGrass)
        out << int(value) << ",";
    return out.str();
}

// What a vision sub-tile holds but its stamps (object, cloud and view identities) and its occupant.
std::string VisionCellText(const CVisionGrid& grid, uint32_t level, int32_t x, int32_t y)
{
    // One sub-tile's data lies in two records, the cell and its marks, and both go into the text.
    const tVisionCell& cell = grid.Cell(level, x, y);
    const tVisionMarks& marks = grid.CellMarks(level, x, y);
    std::ostringstream out;
    out << cell.openness << " " << cell.sightFactor << " " << int(cell.tileByte1) << " cloud " << cell.cloudFactor
        << " " << int(cell.denseCloud) << " interior " << cell.interiorId << " floor " << int(cell.hasFloor)
        << " " << int(cell.penetrable) << " " << int(cell.stopsHypervelocity) << " " << cell.penetrationCost << " "
        << int(cell.tileByte3) << " seen ";
    for (uint8_t flag : marks.seenFlags)
        out << int(flag);
    out << " " << int(marks.inSideSight);
    return out.str();
}

// The bundled homestead assembled around a landed light scout and the carrack, with two soldiers and
// items on the ground and in a hand, as a battle that has been set up.
class BattleSaveGlTest : public ShippedBarnyardGlTest
{
protected:
    void SetUp() override
    {
        ShippedBarnyardGlTest::SetUp();
        // Installed before the load, so that the AI side made for the loaded window is the
        // recording one as well.
        SetAIControlMaker(&MakeRecordingAIControl);
        config = std::make_unique<CConfig>(CConfig::kConfigFile, "missing_sounds.xml", "missing_psionics.xml");
        gases = std::make_unique<CGasTypeManager>("assets/gas_gc.xml");
        battle = std::make_unique<SavingCombatWindow>();
        LoadTilesetAtlas("");
        // front() needs an entry in the cache, so this loop has to follow LoadTilesetAtlas.
        for (const std::shared_ptr<KW50::TTexture>& page : GetTilesetAtlasCache().front().pages)
            page->LoadNow();
        // The fixed seed makes the assembled farm repeatable, so a failing cell can be looked at
        // again in the next run.
        loader = std::make_unique<CMapLoader>(kSaveFarmSeed);
        ASSERT_TRUE(loader->LoadLevelMap(kSaveLevelMap));
        ASSERT_TRUE(PrepareCraftSite(*loader, {"airplane.alien.lightscout", tLayerSlot::kStatusLanded, 0},
                                     {"airplane.human.carrack", 0, tLayerSlot::kOrientationNE}));
        // The grids take their size from the loader, so the level map must be loaded by now;
        // BuildScene comes after them.
        battle->CreateGrids(loader->width, loader->height);
        ASSERT_TRUE(loader->BuildScene("farm"));
        // Index and name have to agree, because a load sets the name from the saved index.
        battle->tilesetIndex = 1;
        battle->tilesetName = "farm";
        battle->alienSpawnTiles = loader->alienSpawnTiles;
        battle->UpdateAllTiles();
        ai = std::make_unique<RecordingAIControl>();
        player = std::make_unique<CPlayerControl>(battle.get());
        for (int32_t i = 0; i < 2; ++i)
        {
            CHumanCharacter* soldier = player->AddSoldier(tCharacterStats(), i == 0 ? "Ada" : "Bea", nullptr,
                                                          str(), nullptr, nullptr);
            // Placed as a set-up battle places its units: standing in their cells, inside the building
            // there (whose roof and upper floor are then cut away, as a loaded battle cuts them) and
            // looking around.
            soldier->tile = KW50::TPoint(2 + i, 3);
            // The tile is assigned first because the cells to occupy are passed from it, and the
            // soldier looks around last, when the cells and the interior are settled. With i at 0
            // and 1 the two stand at 2, 3 and 3, 3.
            soldier->SetOccupiedTiles(0, soldier->tile, true);
            soldier->UpdateInteriorArea();
            soldier->RefreshVision();
        }
        // Goes straight into the hand without PlaceOnGround, so no cell lists it; the test checks
        // that this still holds after the load.
        player->characters.front()->handItems[1] = new COtherItem("grounditemimages/assaultrifle_ammo.png", "Items.Scanner");
        auto* ground = new COtherItem("grounditemimages/assaultrifle_ammo.png", "Items.Medikit");
        ASSERT_TRUE(ground->PlaceOnGround(0, KW50::TPoint(5, 6)));
    }
    void TearDown() override
    {
        loader.reset();
        loaded.reset();
        player.reset();
        ai.reset();
        // TearDown also runs when SetUp stopped at a failed assertion. Resetting an empty pointer
        // does nothing, but the battle is dereferenced here and so is checked first.
        if (battle)
        {
            // The tree lets go of its objects while the grids and the map still exist; the map is
            // the last part to go before the window itself.
            battle->objectTree->ReleaseChildren();
            battle->aiBlackboard.reset();
            battle->visionGrid.reset();
            battle->movementGrid.reset();
            battle->battleMap.reset();
        }
        battle.reset();
        gases.reset();
        config.reset();
        // The maker outlives the fixture, so it is cleared lest a later test get the recording AI.
        SetAIControlMaker(nullptr);
        ShippedBarnyardGlTest::TearDown();
    }

    std::unique_ptr<CConfig> config;
    std::unique_ptr<CGasTypeManager> gases;
    std::unique_ptr<CMapLoader> loader;
    std::unique_ptr<SavingCombatWindow> battle;
    std::unique_ptr<RecordingAIControl> ai;
    std::unique_ptr<CPlayerControl> player;
    std::unique_ptr<SavingCombatWindow> loaded;
};

TEST_F(BattleSaveGlTest, TheFarmBattleLoadsIntoAFreshWindowWithEqualGridsAndSavesToTheSameBytes)
{
    const std::vector<uint8_t> saved = SavedBattle(*battle);
    // The first battle stays alive beside the loaded one, since the loops below read both.
    loaded = std::make_unique<SavingCombatWindow>();
    ASSERT_TRUE(LoadSavedBattle(*loaded, saved));

    const CBattleMap& from = *battle->battleMap;
    const CBattleMap& to = *loaded->battleMap;
    // The sizes are asserted because the loops index both maps by the first one's size; a smaller
    // loaded map would be read past its end.
    ASSERT_EQ(to.GetLevelCount(), from.GetLevelCount());
    ASSERT_EQ(to.width, from.width);
    ASSERT_EQ(to.height, from.height);
    int32_t interiorCells = 0;
    for (int32_t level = 0; level < from.GetLevelCount(); ++level)
    {
        const tMoveLevel& moveFrom = *battle->movementGrid->GetLevel(level);
        const tMoveLevel& moveTo = *loaded->movementGrid->GetLevel(level);
        for (int32_t y = 0; y < from.height; ++y)
            for (int32_t x = 0; x < from.width; ++x)
            {
                SCOPED_TRACE(std::to_string(level) + ":" + std::to_string(x) + "," + std::to_string(y));
                const CInteriorArea* interiorFrom = from.GetCell(level, y, x).interior;
                const CInteriorArea* interiorTo = to.GetCell(level, y, x).interior;
                // Each map has its own area objects, so interiors are compared by id, with -1 for
                // a cell that lies in none.
                ASSERT_EQ(interiorTo ? interiorTo->id : -1, interiorFrom ? interiorFrom->id : -1);
                interiorCells += interiorFrom ? 1 : 0;
                ASSERT_EQ(MoveCellText(moveTo.Cell(x, y)), MoveCellText(moveFrom.Cell(x, y)));
            }
        // The vision grid is walked by its own width and height, which count sub-tiles and not map
        // tiles.
        for (int32_t y = 0; y < battle->visionGrid->GetHeight(); ++y)
            for (int32_t x = 0; x < battle->visionGrid->GetWidth(); ++x)
                ASSERT_EQ(VisionCellText(*loaded->visionGrid, static_cast<uint32_t>(level), x, y),
                          VisionCellText(*battle->visionGrid, static_cast<uint32_t>(level), x, y))
                    << level << ":" << x << "," << y;
    }
    // Without an interior anywhere the id checks above would compare -1 with -1 and prove nothing.
    EXPECT_GT(interiorCells, 0) << "the farm has buildings";

    // The held item is back in the hand and in no cell; the ground item is in its cell.
    const IItem* held = CPlayerControl::GetInstance()->characters.front()->handItems[1];
    // A null pointer would be found in no cell either, so the search below means something only
    // for a real item.
    ASSERT_NE(held, nullptr);
    for (int32_t level = 0; level < to.GetLevelCount(); ++level)
        for (int32_t y = 0; y < to.height; ++y)
            for (int32_t x = 0; x < to.width; ++x)
            {
                const std::vector<IItem*>& items = to.GetCell(level, y, x).items;
                EXPECT_EQ(std::find(items.begin(), items.end(), held), items.end());
            }
    // GetCell takes the level, the row and then the column, so the item placed at the point 5, 6
    // is read as 0, 6, 5.
    EXPECT_EQ(to.GetCell(0, 6, 5).items.size(), 1u);

    // Saving the loaded window covers what the cell comparison leaves out, as far as the save
    // carries it.
    EXPECT_EQ(SavedBattle(*loaded), saved);
}

} // namespace
} // namespace BattleSaveGlTestFile
} // namespace Skarvelans
