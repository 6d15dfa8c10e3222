#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/GroundMissionInfo.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "platform/PlatformEvents.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/controller/maps/MapAssemblyDump.h"
#include "tests/game/groundcombat/map/TileDataFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace MapChoiceBuildTestFile
{
namespace
{

using KW50::str;

constexpr uint32_t kChoiceSeed = 99;

// A tile map of the size, every cell of one level holding grass.
std::string GrassTileMap(int width, int height)
{
    std::string text =
        "<tilemap width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"><level>";
    for (int y = 0; y < height; ++y)
    {
        text += "<row>";
        for (int x = 0; x < width; ++x)
            text += "<cell layer0=\"grass\"/>";
        text += "</row>";
    }
    return text + "</level></tilemap>";
}

// A tile map whose size can be read but which has no level, so that it cannot be placed.
std::string LevellessTileMap(int width, int height)
{
    return "<tilemap width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"/>";
}

// A level map of the width (20 high) with a carrack place of the orientation at (1, 1) and a landed scout
// at the UFO place.
std::string CraftSiteLevelMap(int width, const char* orientation, int ufoLeft, int ufoTop)
{
    return "<levelmap width=\"" + std::to_string(width) +
           "\" height=\"20\"><layer name=\"airplane.human.carrack\" orientation=\"" + orientation +
           "\"><submap name=\"x\" left=\"1\" top=\"1\" width=\"3\" height=\"4\"/></layer>"
           "<layer name=\"airplane.alien.scout\" status=\"landed\"><submap name=\"x\" left=\"" +
           std::to_string(ufoLeft) + "\" top=\"" + std::to_string(ufoTop) +
           "\" width=\"2\" height=\"2\"/></layer></levelmap>";
}

// A town level map of the width with the UFO built in: only a carrack place.
std::string TownLevelMap(int width)
{
    return "<levelmap width=\"" + std::to_string(width) +
           "\" height=\"20\"><layer name=\"airplane.human.carrack\"><submap name=\"x\" left=\"2\" top=\"3\" "
           "width=\"3\" height=\"4\"/></layer></levelmap>";
}

// ChooseAndBuildMap in a scratch world of small crafts and sites, with the controller holding a mission
// of a landed scout reached by the carrack, and a recording combat window.
class MapChoiceBuildTest : public TileDataTest
{
protected:
    void SetUp() override
    {
        TileDataTest::SetUp();
        Write("tiles/grass_spectre.xml", "<spectre id=\"grass\"><state id=\"default\"/></spectre>");
        Write("maps/dropships/carrack/carrack.xml", GrassTileMap(3, 4));
        // The south-west turn of the carrack can be sized but not placed.
        Write("maps/dropships/carrack/SW/broken.xml", LevellessTileMap(3, 4));
        Write("maps/ufos/Landed/scout/scout.xml", GrassTileMap(2, 2));
        for (const char* tileset : {"farm", "desert", "town"})
        {
            Write(std::string("tiles/") + tileset + "/atlas00.png", "picture");
            Write(std::string("tiles/") + tileset + "/atlas.txt", "");
        }
        ufoType.name = "airplane.alien.scout";
        craftType.name = "airplane.human.carrack";
        ufo = std::make_unique<Airplane>(ufoType, nullptr, 0.0f, 1.0f);
        craft = std::make_unique<Airplane>(craftType, nullptr, 0.0f, 1.0f);
        ufo->fuel = 1.0f;
        mission.target = ufo.get();
        mission.craft = craft.get();
        window = std::make_unique<RecordingGroundCombatWindow>();
    }
    void TearDown() override
    {
        if (window)
        {
            window->aiBlackboard.reset();
            window->visionGrid.reset();
            window->movementGrid.reset();
            window->battleMap.reset();
        }
        window.reset();
        craft.reset();
        ufo.reset();
        TileDataTest::TearDown();
    }

    // The mission goes to the controller, and the battle loader loads the atlas of its tileset, as a
    // battle's start does; then the map is chosen on a thread of its own.
    bool ChooseOnLoaderThread(int32_t tilesetIndex)
    {
        mission.tilesetIndex = tilesetIndex;
        combat.Start(&mission, true);
        window->SwitchTilesetAtlas(tilesetIndex);
        return ChooseMapOnLoaderThread(*window, kChoiceSeed);
    }
    static std::vector<std::string> AtlasNames()
    {
        std::vector<std::string> names;
        for (const tTilesetAtlas& atlas : GetTilesetAtlasCache())
            names.emplace_back(atlas.name.CStr());
        return names;
    }
    // Whether a sprite stands on the level-0 cell of the battle map.
    bool Occupied(int32_t x, int32_t y) const { return !window->battleMap->GetCell(0, y, x).sprites.empty(); }

    AircraftType ufoType;
    AircraftType craftType;
    std::unique_ptr<Airplane> ufo;
    std::unique_ptr<Airplane> craft;
    GroundMissionInfo mission;
    CGroundCombat combat;
    std::unique_ptr<RecordingGroundCombatWindow> window;
};

TEST_F(MapChoiceBuildTest, AUfoSiteThatCannotBeBuiltFallsBackToTheFarmOnFreshGridsAndTheFarmsFailureIsFinal)
{
    struct tCase
    {
        const char* what;
        int32_t tileset;
        // Level maps: the site's own tileset's, and the farm's.
        const char* ownMap;
        const char* farmMap;
        bool built;
        int32_t finalTileset;
        std::vector<std::string> atlases;
    };
    // The desert site's carrack place is turned south-west, whose map cannot be placed, and its UFO sits
    // at (10, 10); the farm is 21 wide with the UFO at (15, 2).
    const std::string brokenDesert = CraftSiteLevelMap(20, "SW", 10, 10);
    const std::string farm = CraftSiteLevelMap(21, "", 15, 2);
    const std::string brokenFarm = CraftSiteLevelMap(21, "SW", 15, 2);
    const tCase cases[] = {
        {"the desert's build fails", 2, brokenDesert.c_str(), farm.c_str(), true, 1, {"Farm"}},
        {"the desert has no map", 2, nullptr, farm.c_str(), true, 1, {"Farm"}},
        {"the farm's build fails", 1, nullptr, brokenFarm.c_str(), false, 1, {"Farm"}},
        {"the farm has no map", 1, nullptr, nullptr, false, 1, {"Farm"}},
        {"both fail", 2, brokenDesert.c_str(), brokenFarm.c_str(), false, 1, {"Farm"}},
    };
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    KW50::PlatformResetMessageQueue();
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Remove("maps/desert/site.xml");
        Remove("maps/farm/site.xml");
        if (c.ownMap)
            Write("maps/desert/site.xml", c.ownMap);
        if (c.farmMap)
            Write("maps/farm/site.xml", c.farmMap);
        GetTilesetAtlasCache().clear();
        window->loadedAtlasName = str();
        const size_t logStart = LogText().size();

        EXPECT_EQ(ChooseOnLoaderThread(c.tileset), c.built);
        EXPECT_EQ(window->mapChoiceFailed.load(), !c.built);
        EXPECT_EQ(window->tilesetIndex, c.finalTileset);
        EXPECT_EQ(AtlasNames(), c.atlases);
        const std::string log = LogText().substr(logStart);
        const std::string farmFailed =
            "The map for the \"farm\" tileset, \"airplane.alien.scout\" UFO type and "
            "\"airplane.human.carrack\" dropship type cannot be loaded.";
        EXPECT_EQ(log.find(farmFailed) != std::string::npos, !c.built) << log;
        if (c.built)
        {
            // The farm's map on new grids: nothing of the half-built desert is left.
            EXPECT_EQ(window->tilesetName, str("farm"));
            EXPECT_EQ(window->battleMap->width, 21);
            EXPECT_TRUE(Occupied(15, 2));
            EXPECT_FALSE(Occupied(10, 10));
            EXPECT_EQ(window->cameraY, 384);
        }
        // Nothing reached the main thread's queue: no quit, no message.
        KW50::TPlatformMessage message;
        EXPECT_FALSE(KW50::PlatformPeekMessage(&message)) << message.message;
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(MapChoiceBuildTest, TheTargetsFuelTellsALandedFromACrashedUfo)
{
    // The landed scout's place is at (10, 10), the crashed one's at (14, 2).
    Write("maps/ufos/Crashed/scout/wreck.xml", GrassTileMap(2, 2));
    Write("maps/desert/site.xml",
          "<levelmap width=\"20\" height=\"20\"><layer name=\"airplane.human.carrack\"><submap name=\"x\" "
          "left=\"1\" top=\"1\" width=\"3\" height=\"4\"/></layer><layer name=\"airplane.alien.scout\" "
          "status=\"landed\"><submap name=\"x\" left=\"10\" top=\"10\" width=\"2\" height=\"2\"/></layer>"
          "<layer name=\"airplane.alien.scout\" status=\"crashed\"><submap name=\"x\" left=\"14\" top=\"2\" "
          "width=\"2\" height=\"2\"/></layer></levelmap>");
    struct tCase
    {
        const char* what;
        bool target;
        float fuel;
        std::array<int8_t, 4> ufoArea;
    };
    const tCase cases[] = {
        {"fuel 0.5", true, 0.5f, {14, 2, 2, 2}},
        {"fuel 1.0", true, 1.0f, {10, 10, 2, 2}},
        {"no target", false, 0.0f, {14, 2, 2, 2}},
    };
    // Without a target only the set-up can name the UFO.
    Write("levelsetup.xml", "<LevelSetup><SpawnTarget ufoType=\"airplane.alien.scout\"/></LevelSetup>");
    for (const tCase& c : cases)
    {
        ufo->fuel = c.fuel;
        mission.target = c.target ? ufo.get() : nullptr;
        ASSERT_TRUE(ChooseOnLoaderThread(2)) << c.what;
        EXPECT_EQ(window->ufoArea, c.ufoArea) << c.what;
    }
}

TEST_F(MapChoiceBuildTest, TheAtlasSwappedByAFallbackIsTheOneTheBattlesEndReleases)
{
    Write("maps/farm/site.xml", CraftSiteLevelMap(21, "", 15, 2));
    // The level set-up moves the desert mission to the farm: the mission names the farm from then on.
    Write("levelsetup.xml", "<LevelSetup><Map tileset=\"FARM\"/></LevelSetup>");
    ASSERT_TRUE(ChooseOnLoaderThread(2));
    EXPECT_EQ(mission.tilesetIndex, 1);
    EXPECT_EQ(window->tilesetIndex, 1);
    EXPECT_EQ(AtlasNames(), std::vector<std::string>{"Farm"});

    // A fallback moves the battle, not the mission.

    Remove("levelsetup.xml");
    Write("maps/desert/site.xml", CraftSiteLevelMap(20, "SW", 10, 10));
    mission.tilesetIndex = 2;
    window->loadedAtlasName = str();
    GetTilesetAtlasCache().clear();
    ASSERT_TRUE(ChooseOnLoaderThread(2));
    EXPECT_EQ(AtlasNames(), std::vector<std::string>{"Farm"});
    EXPECT_EQ(mission.tilesetIndex, 2);
    combat.OnDebriefingClosed(true, false);
    EXPECT_TRUE(AtlasNames().empty());
    EXPECT_TRUE(window->loadedAtlasName.IsEmpty());
}

TEST_F(MapChoiceBuildTest, TheTownFallbackTakesTheMissionsOwnCraftsWhateverTheSetUpNamed)
{
    // The set-up's fighter and petrel have no maps on the soviet town; the town has the mission's scout.
    Write("levelsetup.xml", "<LevelSetup><SpawnTarget ufoType=\"airplane.alien.fighter\" "
                            "dropshipType=\"airplane.human.petrel\"/></LevelSetup>");
    Write("maps/soviettown/UFOMaps/fighter/square.xml", TownLevelMap(16));
    Write("maps/town/UFOMaps/fighter/market.xml", TownLevelMap(17));
    Write("maps/town/UFOMaps/scout/street.xml", TownLevelMap(18));
    ASSERT_TRUE(ChooseOnLoaderThread(9));
    EXPECT_EQ(window->tilesetIndex, 8);
    EXPECT_EQ(window->tilesetName, str("town"));
    EXPECT_EQ(window->battleMap->width, 18);
    EXPECT_EQ(window->dropshipArea, (std::array<int8_t, 4>{2, 3, 3, 4}));
    EXPECT_EQ(AtlasNames(), std::vector<std::string>{"Town"});
    EXPECT_NE(LogText().find("Trying Town tileset instead..."), std::string::npos);

    // Without a town map for the mission's UFO the battle cannot start.
    Remove("maps/town/UFOMaps/scout/street.xml");
    EXPECT_FALSE(ChooseOnLoaderThread(9));
    EXPECT_TRUE(window->mapChoiceFailed.load());
}

} // namespace
} // namespace MapChoiceBuildTestFile
} // namespace Skarvelans
