/*
 * Checks how a battle map is chosen, from a tileset name or craft key down to the level map, the
 * craft places and the breaches in a base's walls. The static helpers of CMapLoader are run over
 * tables of inputs and expected values. The other tests write small XML maps into a scratch data
 * folder or lay out a Base in memory, call a loader, and read the outcome from its public fields.
 * A loader keeps its candidates, positions, wall segments and map size between calls, so tests
 * that need a clean start build a new one. For base walls, segments must be collected before
 * breaches can be placed on them.
 */
#include "game/groundcombat/combatwindow/LevelSetup.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/maps/CMapLoader.h"
#include "game/model/Base.h"
#include "game/model/Building.h"
#include "tests/game/groundcombat/map/TileDataFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace MapChoiceTestFile
{
namespace
{

using KW50::str;

// The second argument is the mission's index and decides whether the player's base may be named;
// the third is the battle's own index, the one returned when the name gives way. An unknown name
// does not give way to it: "moon" with an own index of 4 yields 1, the farm.
TEST(MapChoiceTileset, ASetUpNameIsMatchedWithoutCaseAndThePlayersBaseOnlyInABaseDefence)
{
    struct tCase
    {
        const char* setup;
        int32_t mission;
        int32_t own;
        int32_t expected;
    };
    const tCase cases[] = {
        {"", 3, 8, 8},              // no set-up tileset: the battle's own
        {"FARM", 3, 3, 1},          // letter case does not count
        {"Town", 2, 2, 8},          //
        {"moon", 4, 4, 1},          // unknown: the farm
        {"skarvelanbase", 3, 3, 3}, // the player's base outside a base defence: the own index
        {"skarvelanbase", 3, 8, 8}, // ... which may be the terror site's town
        {"SkarvelanBase", 7, 7, 7}, // in a base defence it stays
    };
    for (const tCase& c : cases)
        EXPECT_EQ(CMapLoader::ResolveTilesetIndex(c.setup, c.mission, c.own), c.expected)
            << c.setup << " " << c.mission;
}

// The name is everything after the second dot, so a further dot belongs to it:
// "airplane.alien.big.scout" gives "big.scout". The side word is matched with its letter case,
// unlike a set-up's tileset name, which is why "Alien" is refused.
TEST(MapChoiceAircraftKey, SideAndNameComeFromTheTwoDots)
{
    struct tCase
    {
        const char* key;
        bool accepted;
        int32_t side;
        const char* name;
    };
    const tCase cases[] = {
        {"airplane.alien.lightscout", true, CMapLoader::kSideAlien, "lightscout"},
        {"airplane.human.carrack", true, CMapLoader::kSideHuman, "carrack"},
        {"airplane.alien.big.scout", true, CMapLoader::kSideAlien, "big.scout"},
        {"airplane.carrack", false, -1, ""},
        {"airplane.robot.scout", false, -1, ""},
        {"airplane.Alien.scout", false, -1, ""},
        {"", false, -1, ""},
    };
    for (const tCase& c : cases)
    {
        // Both outputs start afresh for each key, so a refused key has to leave -1 and an empty
        // name, and cannot pass or fail on what the previous row produced.
        int32_t side = -1;
        str name;
        EXPECT_EQ(CMapLoader::ParseAircraftKey(c.key, side, name), c.accepted) << c.key;
        EXPECT_EQ(side, c.side) << c.key;
        EXPECT_EQ(name, str(c.name)) << c.key;
    }
}

// The battle keeps the squad's start area in signed bytes; a base map is not held to 127 tiles a side.
TEST(MapChoiceBaseStartArea, AnAreaBeyondWhatASignedByteHoldsIsCutToIt)
{
    // Both edges are cut to 0..127 and the size is what remains between them. Left 120 with width
    // 30 ends at 150, cut to 127, so the width becomes 7; left -4 with width 10 ends at 6, so 0
    // and 6 are kept. An area wholly outside shrinks to size 0. In the last row INT_MAX + INT_MAX
    // does not fit 32 bits, so the far edge cannot be a plain int sum.
    const struct
    {
        std::array<int32_t, 4> area;
        std::array<int8_t, 4> kept;
    } cases[] = {
        {{10, 20, 30, 40}, {10, 20, 30, 40}},
        {{0, 0, 127, 127}, {0, 0, 127, 127}},
        {{120, 5, 30, 10}, {120, 5, 7, 10}},
        {{200, 300, 20, 20}, {127, 127, 0, 0}},
        {{-4, 3, 10, 2}, {0, 3, 6, 2}},
        {{INT_MAX, INT_MIN, INT_MAX, INT_MAX}, {127, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMapLoader::BaseStartAreaBytes(c.area[0], c.area[1], c.area[2], c.area[3]), c.kept)
            << c.area[0] << ", " << c.area[1];
}

// The division drops the remainder before the one is added: 7 / 3 is 2, which gives 3. With nobody
// alive there is still one breach, and a ratio of zero or below also gives one instead of being
// divided by.
TEST(MapChoiceBreaches, OneBreachMoreThanTheLivingAttackersDividedByTheRatio)
{
    struct tCase
    {
        int32_t living;
        int32_t ratio;
        int32_t expected;
    };
    const tCase cases[] = {{7, 3, 3}, {0, 8, 1}, {5, INT_MAX, 1}, {7, 0, 1}, {7, -2, 1}};
    for (const tCase& c : cases)
        EXPECT_EQ(CMapLoader::BreachCount(c.living, c.ratio), c.expected) << c.living << " / " << c.ratio;
}

// Only -1 means an unset position; other negative values are clamped to 0, as the -5 in the first
// row shows. The upper limit is the map size less the craft size: the dropship's y of 50 becomes
// 30 - 8 = 22 and the UFO's x of 100 becomes 40 - 8 = 32. Without a UFO the target position is
// ignored, so it can neither overlap nor clear the dropship's.
TEST(MapChoiceSetupPositions, PositionsAreClampedAndAllClearedWhenTheRectanglesOverlap)
{
    struct tCase
    {
        bool hasUfo;
        int32_t spawnX, spawnY, targetX, targetY;
        int32_t dropshipX, dropshipY, ufoX, ufoY;
    };
    // A map of 40 x 30 with a dropship of 6 x 8 and a UFO of 8 x 8.
    const tCase cases[] = {
        {true, -5, 50, 100, -1, 0, 22, 32, -1}, // clamped; one position unset, so no overlap test
        {true, 0, 0, 20, 20, 0, 0, 20, 20},     // apart: kept
        {true, 10, 10, 12, 12, -1, -1, -1, -1}, // overlapping: all four cleared
        {false, 10, 10, 12, 12, 10, 10, -1, -1},
    };
    for (const tCase& c : cases)
    {
        // The fields are filled by hand because ApplySetupPositions reads the map size and the
        // crafts' footprints from the loader; the last two numbers of a candidate are its width
        // and height.
        CMapLoader loader(1);
        loader.width = 40;
        loader.height = 30;
        loader.dropshipCandidates = {{"carrack.xml", 0, 0, 6, 8}};
        loader.ufoCandidates = {{"scout.xml", 0, 0, 8, 8}};
        loader.hasUfo = c.hasUfo;
        tLevelSetup setup;
        setup.spawnMapX = c.spawnX;
        setup.spawnMapY = c.spawnY;
        setup.targetMapX = c.targetX;
        setup.targetMapY = c.targetY;
        loader.ApplySetupPositions(setup);
        EXPECT_EQ((std::vector<int32_t>{loader.dropshipX, loader.dropshipY, loader.ufoX, loader.ufoY}),
                  (std::vector<int32_t>{c.dropshipX, c.dropshipY, c.ufoX, c.ufoY}))
            << c.spawnX << "," << c.spawnY << " " << c.targetX << "," << c.targetY;
    }
}

// Level maps under a scratch tileset, with the controller's recently used lists.
class MapChoiceLevelMapTest : public TileDataTest
{
protected:
    // The widths differ so that the width alone tells which map was chosen. The map in the
    // subfolder is 30 wide and must not turn up, since only files directly in the tileset's folder
    // count; the one of width 0 is there to fail on loading.
    void SetUp() override
    {
        TileDataTest::SetUp();
        Write("maps/testset/narrow.xml", "<levelmap width=\"10\" height=\"10\"/>");
        Write("maps/testset/wide.xml", "<levelmap width=\"20\" height=\"10\"/>");
        Write("maps/testset/sub/deeper.xml", "<levelmap width=\"30\" height=\"10\"/>");
        Write("maps/otherset/broken.xml", "<levelmap width=\"0\" height=\"10\"/>");
        Write("maps/otherset/wide.xml", "<levelmap width=\"20\" height=\"10\"/>");
    }

    // The width of the level map chosen in a fresh loader, 0 when none.
    int32_t Choose(uint32_t seed, const tLevelSetup* setup,
                   const std::function<bool(const CMapLoader&)>& fits, const char* folder = "testset")
    {
        // Results below 1 tell the failures apart: -1 when the folder could not be listed, 0 when
        // no map was chosen and the positions were cleared, -2 when no map was chosen but old
        // positions were left behind.
        CMapLoader loader(seed);
        std::vector<str> names;
        if (!CMapLoader::ListLevelMaps(names, folder))
            return -1;
        // Values other than -1 are put in first, so that the clearing of the positions after a
        // failed choice can be seen.
        loader.dropshipX = 5;
        loader.ufoX = 5;
        // The callback looks at the loader itself, by reference, because ChooseLevelMap loads a
        // map into it before asking whether that map fits; a test can therefore decide by
        // loader.width.
        if (!loader.ChooseLevelMap(folder, names, setup, kTileset, [&] { return fits(loader); }))
            return loader.dropshipX == -1 && loader.ufoX == -1 ? 0 : -2;
        return loader.width;
    }

    static constexpr int32_t kTileset = 1;
    // Choose makes a new loader for each battle, so the memory of recently used maps has to live
    // outside it. gtest builds a new fixture, and with it a new controller, for each test.
    CGroundCombat combat;
};

TEST_F(MapChoiceLevelMapTest, MapsThatFailToLoadOrFitAreDroppedAndSuccessiveBattlesAlternate)
{
    auto any = [](const CMapLoader&) { return true; };
    // Two maps alternate from battle to battle.
    const int32_t first = Choose(1, nullptr, any);
    ASSERT_TRUE(first == 10 || first == 20) << first;
    // As 10 + 20 is 30, 30 - first is the width of the other map: even battles get the other one,
    // odd battles the first one again, whatever their seeds are.
    for (uint32_t battle = 2; battle < 6; ++battle)
        EXPECT_EQ(Choose(battle, nullptr, any), battle % 2 == 0 ? 30 - first : first) << battle;

    // Fitting outranks alternation: the 20 wide map must come out whichever of the two the last
    // battle used.
    EXPECT_EQ(Choose(7, nullptr, [](const CMapLoader& loader) { return loader.width == 20; }), 20);
    // Nothing fits: no map, and the positions are cleared.
    EXPECT_EQ(Choose(8, nullptr, [](const CMapLoader&) { return false; }), 0);
    // A map that does not load is dropped.
    for (uint32_t seed = 10; seed < 14; ++seed)
        EXPECT_EQ(Choose(seed, nullptr, any, "otherset"), 20) << seed;
}

TEST_F(MapChoiceLevelMapTest, TheSetUpMapIsTriedFirstAndItsPositionsTakeItWithoutTheSlots)
{
    tLevelSetup setup;
    // The set-up's name carries the file extension, while ListLevelMaps returns names without it;
    // the two must still match.
    setup.mapName = "narrow.xml";
    auto none = [](const CMapLoader&) { return false; };
    auto any = [](const CMapLoader&) { return true; };
    // Three battles in a row get the same map, so a map named by the set-up is not subject to
    // alternation.
    for (uint32_t seed = 1; seed < 4; ++seed)
        EXPECT_EQ(Choose(seed, &setup, any), 10) << seed;
    // Without set-up positions the slots decide, and nothing fits.
    EXPECT_EQ(Choose(4, &setup, none), 0);
    // Setting the spawn position alone is enough: the same callback that refused the map above no
    // longer has a say.
    setup.spawnMapX = 2;
    setup.spawnMapY = 3;
    EXPECT_EQ(Choose(5, &setup, none), 10);
}

TEST_F(MapChoiceLevelMapTest, FolderNamesFromDataThatLeadOutOfTheMapsAreRefusedAndLogged)
{
    // The stale entry shows that listing replaces the contents of the vector and does not append
    // to them.
    std::vector<str> names{"left over"};
    EXPECT_TRUE(CMapLoader::ListLevelMaps(names, "testset"));
    // The order is part of the expectation, and "deeper" from the subfolder is absent.
    EXPECT_EQ(names, (std::vector<str>{"narrow", "wide"}));

    struct tCase
    {
        const char* name;
        bool safe;
    };
    // Single dots inside a name are fine, as alien-base types contain them. Parent steps, a
    // leading slash and backslashes are refused, even when the name starts with a valid type.
    const tCase cases[] = {
        {"alienbase.small.velari", true},
        {"alienbase.small/../../settings", false},
        {"..", false},
        {"/etc", false},
        {"town\\UFOMaps", false},
    };
    // The listing functions apply the same test themselves, so a caller that skips
    // IsSafeMapFolderName gets false too. For the accepted name they return true although SetUp
    // writes no such folder: true does not promise that maps were found.
    for (const tCase& c : cases)
    {
        EXPECT_EQ(CMapLoader::IsSafeMapFolderName(c.name, "alien-base type"), c.safe) << c.name;
        EXPECT_EQ(CMapLoader::ListLevelMaps(names, c.name), c.safe) << c.name;
        EXPECT_EQ(CMapLoader::ListUfoLevelMaps(names, c.name, "town"), c.safe) << c.name;
    }
    EXPECT_NE(LogText().find("Map choice: the alien-base type \"..\" is refused as a map folder name"),
              std::string::npos)
        << LogText();
    EXPECT_FALSE(CMapLoader::ListLevelMaps(names, ""));
    EXPECT_FALSE(CMapLoader::ListUfoLevelMaps(names, "", "town"));
}

// There are no levels or cells in it, because choosing a site map needs only the size of a craft's
// map to compare it with a place.
std::string TileMapOfSize(int width, int height)
{
    return "<tilemap width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"/>";
}

// A level map of 20 x 20 (or the width given) with the layers' places: layer name, status, orientation,
// left, top, width, height.
struct tPlace
{
    const char* layer;
    const char* status;
    const char* orientation;
    int left, top, width, height;
};

// The width can be varied so that a test can recognise the chosen map by loader.width.
std::string SiteLevelMap(const std::vector<tPlace>& places, int mapWidth = 20)
{
    std::string text = "<levelmap width=\"" + std::to_string(mapWidth) + "\" height=\"20\">";
    for (const tPlace& p : places)
        text += std::string("<layer name=\"") + p.layer + "\" status=\"" + p.status + "\" orientation=\"" +
                p.orientation + "\"><submap name=\"x\" left=\"" + std::to_string(p.left) + "\" top=\"" +
                std::to_string(p.top) + "\" width=\"" + std::to_string(p.width) + "\" height=\"" +
                std::to_string(p.height) + "\"/></layer>";
    return text + "</levelmap>";
}

constexpr char kCarrack[] = "airplane.human.carrack";
constexpr char kScout[] = "airplane.alien.scout";

using MapChoiceSiteTest = TileDataTest;

TEST_F(MapChoiceSiteTest, TheDropshipFolderItselfMustHoldMapsAndASlotTakesItsOrientationsMapsWhenThereAreAny)
{
    // This map lies in an orientation's subfolder only. The first choice below must fail on that,
    // since a craft's folder without maps of its own does not count as having any.
    Write("maps/dropships/carrack/NE/turned.xml", TileMapOfSize(4, 3));
    Write("maps/testsite/site.xml", SiteLevelMap({{kCarrack, "", "SW", 1, 1, 3, 4}}));
    CMapLoader onlyTurned(1);
    EXPECT_FALSE(onlyTurned.ChooseUfoSiteMap("testsite", "", 0, kCarrack, nullptr, 1));

    // The SW slot without SW maps takes the folder's own, orientation 0; with SW maps those.
    Write("maps/dropships/carrack/carrack.xml", TileMapOfSize(3, 4));
    CMapLoader own(1);
    ASSERT_TRUE(own.ChooseUfoSiteMap("testsite", "", 0, kCarrack, nullptr, 1));
    // The orientation reported is that of the map taken, not the one the slot asks for: the slot
    // says SW, but the map from the craft's own folder is unturned.
    EXPECT_EQ(own.dropshipOrientation, 0);
    EXPECT_EQ(own.dropshipCandidates.front().name, str("carrack.xml"));
    EXPECT_EQ(std::make_pair(own.dropshipX, own.dropshipY), std::make_pair(1, 1));

    Write("maps/dropships/carrack/SW/sw.xml", TileMapOfSize(3, 4));
    CMapLoader turned(1);
    ASSERT_TRUE(turned.ChooseUfoSiteMap("testsite", "", 0, kCarrack, nullptr, 1));
    // Nothing but the new SW file has changed since the previous choice, so its presence alone
    // switches both the candidates and the orientation.
    EXPECT_EQ(turned.dropshipOrientation, tLayerSlot::kOrientationSW);
    EXPECT_EQ(turned.dropshipCandidates.front().name, str("sw.xml"));
}

TEST_F(MapChoiceSiteTest, ALevelMapWhoseCraftPlacesAllOverlapIsDroppedAndSidesAreChecked)
{
    Write("maps/dropships/carrack/carrack.xml", TileMapOfSize(3, 4));
    Write("maps/ufos/Crashed/scout/scout.xml", TileMapOfSize(2, 2));
    Write("maps/ufos/Landed/scout/scout.xml", TileMapOfSize(2, 2));
    // The crashed scout only overlaps the dropship on the first map; the second has it apart.
    Write("maps/testsite/overlap.xml",
          SiteLevelMap({{kCarrack, "", "", 1, 1, 3, 4}, {kScout, "crashed", "", 2, 2, 2, 2}}));
    Write("maps/testsite/apart.xml",
          SiteLevelMap({{kCarrack, "", "", 1, 1, 3, 4}, {kScout, "crashed", "", 10, 10, 2, 2}}, 21));
    // Several seeds are used so that the result does not hang on which map is tried first. On the
    // overlapping map the dropship covers columns 1 to 3 and rows 1 to 4, and the scout starts at
    // (2, 2) inside it.
    for (uint32_t seed = 1; seed < 6; ++seed)
    {
        CMapLoader loader(seed);
        ASSERT_TRUE(
            loader.ChooseUfoSiteMap("testsite", kScout, tLayerSlot::kStatusCrashed, kCarrack, nullptr, 1));
        EXPECT_EQ(loader.width, 21) << seed;
        EXPECT_EQ(loader.ufoPath, str("ufos/Crashed/scout"));
        EXPECT_EQ(std::make_pair(loader.ufoX, loader.ufoY), std::make_pair(10, 10));
    }
    // No landed places: nothing fits, and the positions are cleared.
    CMapLoader landed(1);
    // A landed scout map does exist, so the failure comes from the level maps having no place for
    // it. No crashed status selects the Landed folder, and ufoPath remains set although the choice
    // fails.
    EXPECT_FALSE(landed.ChooseUfoSiteMap("testsite", kScout, tLayerSlot::kStatusNone, kCarrack, nullptr, 1));
    EXPECT_EQ(landed.ufoPath, str("ufos/Landed/scout"));
    EXPECT_EQ(std::make_pair(landed.dropshipX, landed.ufoX), std::make_pair(-1, -1));

    struct tCase
    {
        const char* ufo;
        const char* dropship;
    };
    // The first row has a human craft as the UFO, the second an alien craft as the dropship, so
    // each breaks one of the two side checks while the other key is valid.
    const tCase wrongSides[] = {{kCarrack, kCarrack}, {kScout, kScout}};
    for (const tCase& c : wrongSides)
    {
        CMapLoader loader(1);
        EXPECT_FALSE(
            loader.ChooseUfoSiteMap("testsite", c.ufo, tLayerSlot::kStatusCrashed, c.dropship, nullptr, 1))
            << c.ufo << " " << c.dropship;
        // The argument order differs from ChooseUfoSiteMap: here the UFO comes before the folder.
        EXPECT_FALSE(loader.ChooseMissionMap(c.ufo, "testsite", c.dropship, nullptr, 8)) << c.ufo;
    }
    CMapLoader base(1);
    // The folder "testsite" does exist with maps in it, so it is the name that is refused, not a
    // missing folder.
    EXPECT_FALSE(base.ChooseAlienBaseMaps("alienbase", "../testsite", nullptr, 6));
    EXPECT_NE(LogText().find("the alien-base type \"../testsite\" is refused"), std::string::npos)
        << LogText();
}

// A base of buildings at grid places (column, row, width, height in cells); the base owns them.
void AddBuildings(Base& base, const std::vector<std::array<int32_t, 4>>& places)
{
    for (const auto& [x, y, w, h] : places)
    {
        // Positions and sizes are in grid cells, while the loader works in tiles; with 12 tiles to
        // a cell, a building at (2, 3) covers tiles 24 to 36 across and 36 to 48 down.
        auto* building = new Building;
        building->x = x;
        building->y = y;
        building->width = w;
        building->height = h;
        base.buildings.push_back(building);
    }
}

// Sides are numbered left 0, top 1, right 2, bottom 3. The position is the coordinate that stays
// the same along the wall, and start and end run along it. Half 0 or 1 is one cell of a side two
// cells long; half 2 is the whole side of a single cell.
std::string Described(const tWallSegment& s)
{
    return "side " + std::to_string(s.side) + " at " + std::to_string(s.pos) + " from " +
           std::to_string(s.start) + " to " + std::to_string(s.end) + " half " + std::to_string(s.half);
}

// The loader keeps the segments of all buildings in one list. They are returned in the order they
// were collected, so the comparisons below also fix that order.
std::vector<std::string> SegmentsOf(const CMapLoader& loader, const Building* building)
{
    std::vector<std::string> texts;
    for (const tWallSegment& segment : loader.wallSegments)
        if (segment.building == building)
            texts.push_back(Described(segment));
    return texts;
}

constexpr int32_t kCellTiles = 12;

TEST(MapChoiceBaseWalls, SharedWallHalvesAreOpenAndTheRestBecomeSegments)
{
    Base base("Test");
    // A lone building at (2, 3); two side by side at (5, 0) and (6, 0); a wide one at (0, 5) with a small
    // one above its second cell at (1, 4).
    AddBuildings(base, {{2, 3, 1, 1}, {5, 0, 1, 1}, {6, 0, 1, 1}, {0, 5, 2, 1}, {1, 4, 1, 1}});
    CMapLoader loader(1);
    // Each building is compared with the full list, so both neighbours of a shared wall get their
    // own side opened.
    for (Building* building : base.buildings)
        loader.CollectWallSegments(base.buildings, building, kCellTiles);
    const std::vector<Building*>& b = base.buildings;

    // Whole sides of 12 tiles: top, bottom, left, right.
    EXPECT_EQ(
        SegmentsOf(loader, b[0]),
        (std::vector<std::string>{"side 1 at 36 from 24 to 36 half 2", "side 3 at 48 from 24 to 36 half 2",
                                  "side 0 at 24 from 36 to 48 half 2", "side 2 at 36 from 36 to 48 half 2"}));
    // The shared column: the left building's right side and the right one's left side are open.
    EXPECT_EQ(loader.buildingWalls[b[1]].open, (std::array<int32_t, 8>{0, 0, 0, 0, 0, 0, 1, 1}));
    // The eight flags are pairs of halves in the order top, bottom, left, right, which is not the
    // order of the side numbers: the left side is number 0 but has flags 4 and 5.
    EXPECT_EQ(loader.buildingWalls[b[2]].open, (std::array<int32_t, 8>{0, 0, 0, 0, 1, 1, 0, 0}));
    EXPECT_EQ(SegmentsOf(loader, b[1]).size(), 3u);
    // Above the wide building only the second half is shared; its first half stays a segment.
    EXPECT_EQ(loader.buildingWalls[b[3]].open, (std::array<int32_t, 8>{0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(
        SegmentsOf(loader, b[3]),
        (std::vector<std::string>{"side 1 at 60 from 0 to 12 half 0", "side 3 at 72 from 0 to 12 half 0",
                                  "side 3 at 72 from 12 to 24 half 1", "side 0 at 0 from 60 to 72 half 2",
                                  "side 2 at 24 from 60 to 72 half 2"}));
    // The same shared wall is one half for the wide building but the entire bottom of the small
    // one, so here both flags are set.
    EXPECT_EQ(loader.buildingWalls[b[4]].open, (std::array<int32_t, 8>{0, 0, 1, 1, 0, 0, 0, 0}));
}

TEST(MapChoiceBaseWalls, ABreachLiesOnItsSideOfTheWallAndOpensTheHalvesItCuts)
{
    struct tCase
    {
        int32_t side;
        // Left and bottom breaches end flush with the wall: 18 + 6 is 24, and the bottom one
        // starts at 48. Top and right ones reach one tile into the building: 31 + 6 is 37 against
        // a wall at 36, and the right one starts at 35. They span the middle of the side, such as
        // rows 40 to 44 around 42, and so open both halves.
        tSubmapBase breach;
        std::array<int32_t, 8> open;
    };
    // The building covers tiles 24..36 x 36..48.
    const tCase cases[] = {
        {tWallSegment::kSideLeft, {"BaseWallBreaches/SW", 18, 40, 6, 5}, {0, 0, 0, 0, 1, 1, 0, 0}},
        {tWallSegment::kSideTop, {"BaseWallBreaches/NW", 27, 31, 5, 6}, {1, 1, 0, 0, 0, 0, 0, 0}},
        {tWallSegment::kSideRight, {"BaseWallBreaches/NE", 35, 40, 6, 5}, {0, 0, 0, 0, 0, 0, 1, 1}},
        {tWallSegment::kSideBottom, {"BaseWallBreaches/SE", 27, 48, 5, 6}, {0, 0, 1, 1, 0, 0, 0, 0}},
    };
    for (const tCase& c : cases)
    {
        Base base("Test");
        AddBuildings(base, {{2, 3, 1, 1}});
        CMapLoader loader(1);
        loader.CollectWallSegments(base.buildings, base.buildings[0], kCellTiles);
        // With only one side's segment left, the random pick has a single outcome and the expected
        // place can be written down.
        std::erase_if(loader.wallSegments, [&c](const tWallSegment& s) { return s.side != c.side; });
        loader.PlaceWallBreaches(1);
        const BuildingWalls& walls = loader.buildingWalls[base.buildings[0]];
        ASSERT_EQ(walls.breaches.size(), 1u) << c.side;
        const tSubmapBase& breach = walls.breaches[0];
        EXPECT_EQ(breach.name, c.breach.name);
        EXPECT_EQ((std::array<int32_t, 4>{breach.left, breach.top, breach.width, breach.height}),
                  (std::array<int32_t, 4>{c.breach.left, c.breach.top, c.breach.width, c.breach.height}))
            << c.side;
        EXPECT_EQ(walls.open, c.open) << c.side;
        // A segment is used up by its breach, so a wall cannot be picked twice.
        EXPECT_TRUE(loader.wallSegments.empty());
    }
}

TEST(MapChoiceBaseWalls, BreachesStayApartAndTheMapCoversTheBuildingsAndBreaches)
{
    Base base("Test");
    // Six buildings: the command centre, a hangar and four small rooms around them.
    AddBuildings(base, {{2, 2, 2, 2}, {0, 2, 2, 1}, {4, 2, 1, 1}, {2, 4, 1, 1}, {3, 1, 1, 1}, {0, 3, 1, 1}});
    // BreachCount(7, 3) asks for 3 breaches, but a place that would overlap an earlier breach can
    // be lost, so fewer are accepted as long as there is one.
    for (uint32_t seed = 1; seed < 20; ++seed)
    {
        CMapLoader loader(seed);
        ASSERT_TRUE(loader.ChooseBaseBreaches(&base, kCellTiles, CMapLoader::BreachCount(7, 3)));
        std::vector<tSubmapBase> breaches;
        for (const auto& [building, walls] : loader.buildingWalls)
            for (const tSubmapBase& breach : walls.breaches)
            {
                // Testing each breach against those gathered so far covers every pair once, across
                // buildings as well as within one.
                EXPECT_FALSE(CMapLoader::BreachOverlapsAny(breaches, breach)) << seed;
                breaches.push_back(breach);
                EXPECT_GE(breach.left, loader.baseOriginX);
                EXPECT_GE(breach.top, loader.baseOriginY);
                // The comparison is strict, so at least one tile of map remains beyond a breach on
                // the right and at the bottom.
                EXPECT_LT(breach.left + breach.width, loader.baseOriginX + loader.width);
                EXPECT_LT(breach.top + breach.height, loader.baseOriginY + loader.height);
            }
        EXPECT_GE(breaches.size(), 1u) << seed;
        EXPECT_LE(breaches.size(), 3u) << seed;
        // Breaches may stick out past the buildings, so the origin can be negative. The leftmost
        // building is in column 0 and the topmost in row 1, hence 0 and 12 as upper limits; the
        // farthest edges are at 5 cells, 60 tiles, and the map must go at least one tile further.
        EXPECT_LE(loader.baseOriginX, 0);
        EXPECT_LE(loader.baseOriginY, kCellTiles);
        EXPECT_GE(loader.baseOriginX + loader.width, 5 * kCellTiles + 1);
        EXPECT_GE(loader.baseOriginY + loader.height, 5 * kCellTiles + 1);
        EXPECT_EQ((std::vector<int32_t>{loader.dropshipX, loader.dropshipY, loader.ufoX, loader.ufoY}),
                  (std::vector<int32_t>{-1, -1, -1, -1}));
    }

    // Segments run out: a lone building takes at most one breach per side.
    Base lone("Lone");
    AddBuildings(lone, {{0, 0, 1, 1}});
    CMapLoader loader(3);
    // Ten breaches are asked for and four sides exist. Running out of segments is not a failure:
    // the call still succeeds with what could be placed.
    ASSERT_TRUE(loader.ChooseBaseBreaches(&lone, kCellTiles, 10));
    EXPECT_LE(loader.buildingWalls[lone.buildings[0]].breaches.size(), 4u);
    EXPECT_TRUE(loader.wallSegments.empty());

    Base empty("Empty");
    // A base without buildings is refused just as a null one is, even on a loader that has already
    // made a successful choice.
    EXPECT_FALSE(loader.ChooseBaseBreaches(&empty, kCellTiles, 1));
    EXPECT_FALSE(loader.ChooseBaseBreaches(nullptr, kCellTiles, 1));
}

} // namespace
} // namespace MapChoiceTestFile
} // namespace Skarvelans
