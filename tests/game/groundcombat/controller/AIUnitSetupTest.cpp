/*
 * Checks how the computer's side of a ground battle gets its units, from the text of a crew id to
 * a unit standing armed on a tile. The first tests call the parsing, area and weapon-draw helpers
 * directly with tables of cases. The fixture tests then build a small battle in memory, run the
 * set-up over a mission and read the result from the recording AI side, which keeps the units made
 * and the calls received. The last group feeds mission-type XML to the loader and looks records
 * and ticker entries up in the resulting map.
 */
#include "game/groundcombat/controller/AIUnitSetup.h"
#include "engine/foundation/TMersenneTwister.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/MissionTypeProps.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Skarvelans
{
namespace AIUnitSetupTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;

// The death suffix must be recognised before the id is split: "warrior_DEAD" has one underscore,
// yet it yields the rank "warrior" and not a race "warrior" with a rank "DEAD". An id of a single
// part is a rank, and its race then comes from the first argument, here "crew". The role keeps its
// letter case, as the "Guard" row shows.
TEST(CrewUnitIdTest, EveryFormOfAnIdGivesItsRaceRankRoleAndDeath)
{
    const struct
    {
        const char* id;
        const char* race;
        const char* rank;
        const char* role;
        bool dead;
    } cases[] = {
        {"velari_warrior_guard_DEAD", "velari", "warrior", "guard", true},
        {"velari_warrior_Guard", "velari", "warrior", "Guard", false},
        {"velari_warrior_DEAD", "velari", "warrior", "", true},
        {"velari_warrior", "velari", "warrior", "", false},
        {"warrior", "crew", "warrior", "", false},
        {"warrior_DEAD", "crew", "warrior", "", true},
        {"", "crew", "", "", false},
        {"velari_", "velari", "", "", false},
        {"velari_warrior_", "velari", "warrior", "", false},
        {"_DEAD", "crew", "", "", true},
    };
    for (const auto& c : cases)
    {
        const tAIUnitEntry entry = ParseCrewUnitId(str("crew"), str(c.id));
        EXPECT_STREQ(entry.race.CStr(), c.race) << c.id;
        EXPECT_STREQ(entry.rank.CStr(), c.rank) << c.id;
        EXPECT_STREQ(entry.roleName.CStr(), c.role) << c.id;
        EXPECT_EQ(entry.dead, c.dead) << c.id;
    }
}

TEST(AIPlacementPredicateTest, TheLandingZoneWithItsMarginAndTheUfoAreKeptFree)
{
    // Areas are given as x, y, width, height. The dropship covers columns 20 to 23 and rows 12 to
    // 14, and 5 more tiles on each side are refused: column 15 is out and 14 is in, column 28 is
    // out, row 20 is in. The UFO gets no margin: its columns run from 3 to 7, so 8 is already
    // accepted.
    const std::array<int8_t, 4> dropship = {20, 12, 4, 3};
    const std::array<int8_t, 4> ufo = {3, 4, 5, 2};
    const CAlienPosPred alien = CAIUnitSetup::ExcludeLandingZoneAndUfo(dropship, ufo);
    // The civilian predicate is built from the areas the alien one holds, so both must give the
    // same answer for each tile below.
    const CCivilianPosPred civilian(alien.excluded[0], alien.excluded[1]);
    const struct
    {
        TPoint tile;
        bool accepted;
    } cases[] = {
        {{3 + 5 - 1, 4}, false}, {{3 + 5, 4}, true},    {{20 - 5, 12}, false},
        {{20 - 6, 12}, true},    {{23 + 5, 14}, false}, {{20, 12 + 3 + 5}, true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(alien.Accepts(c.tile.x, c.tile.y), c.accepted) << c.tile.x << "," << c.tile.y;
        EXPECT_EQ(civilian.Accepts(c.tile.x, c.tile.y), c.accepted) << c.tile.x << "," << c.tile.y;
    }
    // An area of width and height 0 contains no tile, not even its own corner (0, 0).
    EXPECT_TRUE(CAlienPosPred().Accepts(0, 0)) << "areas all 0 keep nobody out";
}

TEST(TickerWeaponTest, TheFirstWeaponWhoseRunningSumReachesTheDrawIsChosen)
{
    // Shares are fractions while the draw is a percentage. With 0.3 and 0.7 the running sums are
    // 30 and 100, so a draw of 30 still gives "A" and 31 is the first to give "B".
    tTickerEntry entry;
    entry.weapons = {{0.3f, str("A")}, {0.7f, str("B")}};
    // The shares here add up to 30 percent only, so a draw of 31 runs past the last weapon and
    // none is chosen; a null entry ends the same way.
    tTickerEntry short30;
    short30.weapons = {{0.3f, str("A")}};
    const struct
    {
        const tTickerEntry* entry;
        int32_t draw;
        const char* weapon;
    } cases[] = {
        {&entry, 0, "A"},   {&entry, 30, "A"},  {&entry, 31, "B"},
        {&entry, 100, "B"}, {&short30, 31, ""}, {nullptr, 10, ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(ChooseTickerWeapon(c.entry, c.draw).CStr(), c.weapon) << c.draw;
}

// A battle of 24 x 20 tiles of open floor on two levels, the recording AI side that makes the units, and
// a weapons table of two guns; aliens of race "velari" and rank "warrior" and the civilians' properties
// are known to the AI.
class AIUnitSetupTest : public ModWorldTest
{
protected:
    static constexpr int32_t kWidth = 24;
    static constexpr int32_t kHeight = 20;

    void SetUp() override
    {
        ModWorldTest::SetUp();
        WriteAsset("weapons_gc.xml", R"(<Weapons>
            <Weapon name="test.gun"><props range="10" clipSize="5"/></Weapon>
            <Weapon name="test.pistol"><props range="8" clipSize="3"/></Weapon></Weapons>)");
        // The manager is constructed from the path of the table, so the file has to be written
        // first.
        weapons = std::make_unique<CWeaponManager>("assets/weapons_gc.xml");
        MakeBattle();
    }
    void TearDown() override
    {
        // The AI side holds a plain pointer to the window and therefore goes before it.
        ai.reset();
        window.reset();
        weapons.reset();
        ModWorldTest::TearDown();
    }

    // A new battle with its AI side; a table of cases makes one per case.
    void MakeBattle()
    {
        // The old window is destroyed before the new one is constructed. Assigning the new one
        // directly would let two windows exist at once, because make_unique runs before the old
        // object is released.
        ai.reset();
        window.reset();
        window = std::make_unique<RecordingGroundCombatWindow>();
        // The map comes before the grid, which is given a plain pointer to it.
        window->battleMap = std::make_unique<CBattleMap>(kWidth, kHeight, window.get());
        window->movementGrid = std::make_unique<CMovementGrid>(window.get(), window->battleMap.get());
        for (int32_t level = 0; level < 2; ++level)
        {
            // Map and grid must have the same number of levels, so each pass adds one to both. The
            // grid cells get a floor here, and Block() takes it away again to make a tile
            // unusable.
            window->battleMap->AddLevel();
            tMoveLevel* cells = window->movementGrid->AddLevel(kWidth, kHeight);
            for (int32_t y = 0; y < kHeight; ++y)
                for (int32_t x = 0; x < kWidth; ++x)
                    cells->Cell(x, y).hasFloor = 1;
        }
        window->tilesetIndex = 1;
        // The landing zone is columns 16 to 19 and rows 14 to 17. With a margin of 5 it rules out
        // the tiles from column 11 and row 9 upwards, which is why the spawn points in the tests
        // have low coordinates.
        window->dropshipArea = {16, 14, 4, 4};
        window->ufoArea = {2, 2, 3, 2};
        // Seeding again for each battle makes the random draws of a case independent of the cases
        // that ran before it.
        window->GetRandom().Seed(7);
        ai = std::make_unique<RecordingAIControl>();
        ai->window = window.get();
        // The keys are race and rank in lower case, although units can carry names such as
        // "RavagerAlpha".
        ai->propsByName["velari/warrior"] = Props(60, 40);
        ai->propsByName["velari/warrior"].equipmentSets = {{str("test.gun"), str("test.pistol"), {}, {}}};
        ai->propsByName["human/noncombatant"] = Props(50, 20);
        for (const char* rank : {"ravager", "ravageralpha", "zombie.wolf", "zombiealpha.generic"})
            ai->propsByName[std::string("ravager/") + rank] = Props(70, 30);
    }

    // Only action points and resilience differ between the kinds of unit. The other values are
    // percentages or points shared by all; the accuracy of 60 shows up on a unit as 0.6.
    static AIUnitProps Props(int32_t actionPoints, int32_t resilience)
    {
        AIUnitProps props;
        props.actionPoints = actionPoints;
        props.resilience = resilience;
        props.accuracy = 60;
        props.strength = 50;
        props.reflexes = 40;
        props.bravery = 30;
        return props;
    }
    // The aliens of a crew of one race, the ids as given.
    static GroundMissionInfo Crew(std::initializer_list<const char*> ids)
    {
        GroundMissionInfo mission;
        for (const char* id : ids)
            mission.targetCrew.push_back({str("velari"), str(id)});
        return mission;
    }
    // Runs the whole set-up and then lets the AI side take in the units still pending, so that the
    // tests can read ai->units straight afterwards.
    void Run(const GroundMissionInfo& mission, const TMissionTypePropsMap& missionTypes = {})
    {
        CAIUnitSetup(*window, *ai, 1.0f, 0.0f).CreateUnits(&mission, missionTypes);
        ai->ProcessPendingAdditions();
    }
    // Clears the floor on the lowest level only; the level above keeps its floor.
    void Block(const TPoint& tile) { window->movementGrid->GetLevel(0)->Cell(tile.x, tile.y).hasFloor = 0; }
    // The index is the order of making, and at() throws when fewer units were made than a test
    // expects.
    TestAICharacter& Unit(size_t index) { return *ai->made.at(index); }
    // Units dead at the start are skipped because a body does not occupy its tile. Only x and y
    // are compared, so two units above each other on different levels would count as sharing.
    void ExpectNoTileShared() const
    {
        std::set<std::pair<int32_t, int32_t>> tiles;
        for (const auto& unit : ai->made)
        {
            if (unit->deadAtStart)
                continue;
            EXPECT_TRUE(tiles.insert({unit->tile.x, unit->tile.y}).second)
                << unit->name.CStr() << " shares " << unit->tile.x << "," << unit->tile.y;
        }
    }

    // Members are destroyed in reverse order, so this order agrees with TearDown(): AI side,
    // window, weapons.
    std::unique_ptr<CWeaponManager> weapons;
    std::unique_ptr<RecordingGroundCombatWindow> window;
    std::unique_ptr<RecordingAIControl> ai;
};

TEST_F(AIUnitSetupTest, AnAlienIsMadeFromItsPropertiesEquippedAndPlacedOutsideTheKeptAreas)
{
    window->alienSpawnTiles = {{10, 8}};
    Run(Crew({"velari_warrior_aggressive"}));
    ASSERT_EQ(ai->units.size(), 1u);
    TestAICharacter& alien = Unit(0);
    EXPECT_EQ(alien.madeBy, "CreateAIUnit");
    EXPECT_STREQ(alien.name.CStr(), "AI character 0");
    EXPECT_EQ(alien.role, CAIControl::kRoleAggressive);
    EXPECT_EQ(alien.weaponName, "test.gun");
    // The properties give 60 action points, and the unit starts with 30.
    EXPECT_EQ(alien.ap, 30) << "half its action points";
    EXPECT_EQ(alien.hitPoints, 40);
    EXPECT_FLOAT_EQ(alien.stats.accuracy, 0.6f);
    // The larger of the two axis distances is 1 for the eight neighbours and 0 for the spawn point
    // itself, so this also fails if the alien stands on the point.
    EXPECT_EQ(std::max(std::abs(alien.tile.x - 10), std::abs(alien.tile.y - 8)), 1)
        << "next to its spawn point";
    ASSERT_NE(alien.handItems[1], nullptr);
    ASSERT_NE(alien.handItems[0], nullptr);
    // Items of aliens carry the mark 1; the friendly unit's weapon further down carries 2.
    EXPECT_EQ(alien.handItems[1]->originMark, 1);
    EXPECT_EQ(alien.handItems[0]->originMark, 1);
    EXPECT_EQ(window->movementGrid->GetLevel(0)->Cell(alien.tile.x, alien.tile.y).occupant, &alien);
}

// "sniper" is not a role the set-up knows. On tileset 1 the crew member is skipped, while tilesets
// 6 and 7 make the unit all the same.
TEST_F(AIUnitSetupTest, AnUnknownRoleMakesNoAlienOnAnOrdinarySiteButDoesInTheBases)
{
    const struct
    {
        int32_t tileset;
        size_t units;
    } cases[] = {{1, 0}, {7, 1}, {6, 1}};
    for (const auto& c : cases)
    {
        MakeBattle();
        window->tilesetIndex = c.tileset;
        window->alienSpawnRects = {KW50::TRect(1, 1, 3, 3)};
        Run(Crew({"velari_warrior_sniper"}));
        EXPECT_EQ(ai->units.size(), c.units) << "tileset " << c.tileset;
    }
}

TEST_F(AIUnitSetupTest, ASpawnPointWithAllItsNeighboursBlockedIsDroppedForGood)
{
    // The point itself keeps its floor and only its eight neighbours lose theirs, because a unit
    // is placed beside a spawn point and not on it.
    const TPoint walled(6, 6);
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0)
                Block({walled.x + dx, walled.y + dy});
    std::vector<TPoint> points = {walled, {12, 3}};
    size_t used = 0;
    CAIUnitSetup setup(*window, *ai, 1.0f, 0.0f);
    for (int32_t draw = 0; draw < 2; ++draw)
    {
        TPoint tile;
        ASSERT_TRUE(setup.TakeRandomSpawnPoint(points, used, nullptr, 1, tile));
        EXPECT_EQ(std::max(std::abs(tile.x - 12), std::abs(tile.y - 3)), 1);
        // The list is changed in place: the walled point is gone after the first draw and stays
        // gone for the second.
        EXPECT_EQ(points, std::vector<TPoint>{TPoint(12, 3)});
        // The count is carried from call to call, so it is set back to let the one remaining point
        // serve again.
        used = 0;
    }
}

TEST_F(AIUnitSetupTest, ADeadAndALivingAlienUseOneTargetTile)
{
    window->targetTiles = {{0, 9, 9}};
    // The dead alien comes first on purpose: if its body took the tile, the living one after it
    // could not stand there.
    Run(Crew({"velari_warrior_defensive_DEAD", "velari_warrior_defensive"}));
    ASSERT_EQ(ai->units.size(), 2u);
    EXPECT_EQ(Unit(0).tile, TPoint(9, 9));
    EXPECT_EQ(Unit(1).tile, TPoint(9, 9));
    EXPECT_TRUE(Unit(0).deadAtStart);
    EXPECT_TRUE(Unit(0).IsDown());
    EXPECT_FALSE(Unit(1).deadAtStart);
    EXPECT_EQ(window->movementGrid->GetLevel(0)->Cell(9, 9).occupant, &Unit(1))
        << "the body stands on nothing";
}

TEST_F(AIUnitSetupTest, MoreAliensThanEntryTilesInABaseDefenceGetTilesOfTheirOwn)
{
    window->tilesetIndex = 7;
    // The right and bottom edges are exclusive, so this rectangle holds just (4, 4) and (5, 4),
    // and three of the five aliens have to find tiles elsewhere.
    window->alienSpawnRects = {KW50::TRect(4, 4, 6, 5)};
    Run(Crew({"velari_warrior_guard", "velari_warrior_guard", "velari_warrior_guard", "velari_warrior_guard",
              "velari_warrior_guard"}));
    ASSERT_EQ(ai->units.size(), 5u);
    ExpectNoTileShared();
    const std::set<std::pair<int32_t, int32_t>> entries = {{4, 4}, {5, 4}};
    // Each count is 0 or 1, so a sum of 2 puts both first units on entry tiles, and the check
    // above ensures they are not on the same one.
    EXPECT_EQ(
        entries.count({Unit(0).tile.x, Unit(0).tile.y}) + entries.count({Unit(1).tile.x, Unit(1).tile.y}), 2u)
        << "the entry tiles go first";
}

TEST_F(AIUnitSetupTest, AUnitWithoutAFreeTileIsTakenOutAgain)
{
    // Only the lowest level is blocked. The floor above is no way out, and the unit still ends up
    // without a tile.
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            Block({x, y});
    Run(Crew({"velari_warrior_aggressive"}));
    EXPECT_TRUE(ai->units.empty());
    EXPECT_TRUE(ai->made.empty());
    // The unit is made before a tile is sought, so failure means removing it again. The recorded
    // call proves that it existed, since both lists are empty by now.
    EXPECT_NE(std::find(ai->calls.begin(), ai->calls.end(), "RemovePendingUnit(AI character 0)"),
              ai->calls.end());
    EXPECT_NE(LogText().find("no free tile for \"AI character 0\""), std::string::npos);
}

TEST_F(AIUnitSetupTest, CiviliansAndFriendlyUnitsComeFromTheMissionTypeOnlyWithoutSetUpAliens)
{
    TMissionTypePropsMap missionTypes;
    tMissionTypeProps farm;
    farm.name = "farmstead";
    farm.civilianCount = 2;
    farm.friendlyAICount = 1;
    // The ticker limit is far above any value in play and the single share is 1.0, so each draw
    // gives the pistol.
    farm.tickers = {{1.0e9f, {{1.0f, str("test.pistol")}}}};
    missionTypes["farm"] = {farm};
    const struct
    {
        bool setUpAliens;
        // One running number names civilians and friendly units together, hence "Friendly AI 2"
        // after two civilians.
        std::vector<std::string> made;
    } cases[] = {
        {false,
         {"CreateCivilian Civilian 0", "CreateCivilian Civilian 1", "CreateFriendlyAIUnit Friendly AI 2"}},
        {true, {"CreateAIUnit Scout"}},
    };
    for (const auto& c : cases)
    {
        MakeBattle();
        if (c.setUpAliens)
        {
            // With aliens in the level set-up the mission type is passed over, so neither
            // civilians nor friendly units appear, and the alien keeps its own name.
            window->levelSetupPresent = 1;
            window->levelSetup.aliens = {
                {str("Scout"), str("velari"), str("warrior"), str("passive"), false, -1}};
        }
        Run(GroundMissionInfo(), missionTypes);
        std::vector<std::string> made;
        for (const auto& unit : ai->made)
            made.push_back(unit->madeBy + " " + unit->name.CStr());
        EXPECT_EQ(made, c.made) << "set-up aliens: " << c.setUpAliens;
        if (!c.setUpAliens)
        {
            TestAICharacter& friendly = Unit(2);
            EXPECT_EQ(friendly.weaponName, "test.pistol");
            ASSERT_NE(friendly.handItems[1], nullptr);
            EXPECT_EQ(friendly.handItems[1]->originMark, 2);
            EXPECT_EQ(Unit(0).hitPoints, 20);
            ExpectNoTileShared();
        }
    }
}

TEST_F(AIUnitSetupTest, RavagersAndZombiesRiseWithoutActionPoints)
{
    // This object is never started, yet the units it spawns arrive at the fixture's AI side.
    CGroundCombat groundCombat;
    const struct
    {
        bool zombie;
        const char* variant;
        bool alpha;
        const char* rank;
    } cases[] = {
        {false, "", false, "Ravager"},
        {false, "", true, "RavagerAlpha"},
        {true, "wolf", false, "Zombie.wolf"},
        {true, "", true, "ZombieAlpha.generic"},
    };
    for (const auto& c : cases)
    {
        // The number of units made so far shifts the column, so the four cases use columns 3 to 6
        // and do not block one another.
        const TPoint tile(static_cast<int32_t>(ai->made.size()) + 3, 5);
        if (c.zombie)
            groundCombat.SpawnZombie(0, tile, str(c.variant), c.alpha);
        else
            groundCombat.SpawnRavager(0, tile, c.alpha);
        ASSERT_FALSE(ai->made.empty());
        TestAICharacter& unit = *ai->made.back();
        EXPECT_EQ(unit.rankName, c.rank);
        EXPECT_EQ(unit.raceName, "Ravager");
        // Their properties grant 70 action points, so the 0 comes from the way they are spawned.
        EXPECT_EQ(unit.ap, 0) << c.rank;
        EXPECT_EQ(unit.tile, tile);
        EXPECT_EQ(unit.shownToPlayer, 1);
    }
    // A rank without properties gives null and no unit with default values.
    EXPECT_EQ(groundCombat.CreateAIUnit(0, {1, 1}, str("Ravager"), str("Unknown")), nullptr);
}

// --- Mission-type properties ---

class MissionTypePropsTest : public ModWorldTest
{
protected:
    // Writes the text as an asset and loads it into a fresh map. WriteAsset() takes the name
    // relative to the assets folder, while the loader needs the folder in its path.
    TMissionTypePropsMap Read(const std::string& text)
    {
        WriteAsset("missiontypes.xml", text);
        TMissionTypePropsMap props;
        LoadMissionTypeProps(str("assets/missiontypes.xml"), props);
        return props;
    }
};

TEST_F(MissionTypePropsTest, RecordsAreReadInFileOrderWithTheirTickersAsFractions)
{
    const TMissionTypePropsMap props = Read(R"(<MissionTypeProps>
        <Tileset name="farm">
          <MissionType name="" civilianCount="9"/>
          <MissionType name="first" civilianCount="3">
            <FriendlyAI><Ticker value="120.5"><Weapon percent="30" name="A"/><Weapon percent="70" name="B"/></Ticker>
              <Ticker value="INF"><Weapon percent="100" name="C"/></Ticker></FriendlyAI>
          </MissionType>
        </Tileset>
        <Tileset name="farm"><MissionType name="second" friendlyAICount="2"/></Tileset>
        <Other name="town"/>
      </MissionTypeProps>)");
    ASSERT_EQ(props.count("farm"), 1u);
    const std::vector<tMissionTypeProps>& farm = props.at("farm");
    // Both "farm" elements feed one list in file order, so "second" follows "first" although it
    // stands in a separate element.
    ASSERT_EQ(farm.size(), 2u) << "the nameless record is left out";
    const tMissionTypeProps* first = FindMissionTypeProps(props, str("farm"));
    // The lookup returns the first record as a pointer into the map, valid only while props lives
    // and is not changed.
    ASSERT_EQ(first, &farm[0]);
    EXPECT_STREQ(first->name.CStr(), "first");
    EXPECT_EQ(first->civilianCount, 3);
    EXPECT_EQ(first->friendlyAICount, 0) << "absent counts read as 0";
    ASSERT_EQ(first->tickers.size(), 2u);
    EXPECT_FLOAT_EQ(first->tickers[0].value, 120.5f);
    ASSERT_EQ(first->tickers[0].weapons.size(), 2u);
    EXPECT_FLOAT_EQ(first->tickers[0].weapons[0].share, 0.3f);
    EXPECT_STREQ(first->tickers[0].weapons[0].name.CStr(), "A");
    EXPECT_FLOAT_EQ(first->tickers[0].weapons[1].share, 0.7f);
    // "INF" is stored as the largest float, which keeps comparisons with a ticker ordinary.
    EXPECT_EQ(first->tickers[1].value, std::numeric_limits<float>::max());
    // An entry's value is an exclusive upper limit: 120.0 is below 120.5 and takes the first
    // entry, while 120.5 itself moves on to the second.
    EXPECT_EQ(FindTickerEntry(*first, 120.0f), &first->tickers[0]);
    EXPECT_EQ(FindTickerEntry(*first, 120.5f), &first->tickers[1]);
    EXPECT_EQ(FindTickerEntry(*first, 1.0e30f), &first->tickers[1]) << "\"INF\" matches any ticker";
    EXPECT_STREQ(farm[1].name.CStr(), "second");
    // "town" stands in an element that is not a Tileset, so it leaves no record.
    EXPECT_EQ(FindMissionTypeProps(props, str("town")), nullptr);
}

TEST_F(MissionTypePropsTest, AForeignRootOrAMissingFileGivesNoRecords)
{
    // The records inside are well formed; the root's name alone makes the loader ignore them.
    EXPECT_TRUE(Read(R"(<Props><Tileset name="farm"><MissionType name="a"/></Tileset></Props>)").empty());
    TMissionTypePropsMap props;
    LoadMissionTypeProps(str("assets/missing.xml"), props);
    EXPECT_TRUE(props.empty());
}

TEST_F(MissionTypePropsTest, TheBundledFileGivesTheFarmAndTheTownUnitsForAnyTicker)
{
    // An unreadable bundled file turns into empty text here, and the test then fails at the record
    // check below with the tileset's name.
    WriteAsset("missiontypeprops_gc.xml",
               ReadWholeFile(RepositoryPath("assets/missiontypeprops_gc.xml")).value_or(""));
    TMissionTypePropsMap props;
    LoadMissionTypeProps(str(kMissionTypePropsFile), props);
    for (const char* tileset : {"farm", "town"})
    {
        const tMissionTypeProps* record = FindMissionTypeProps(props, str(tileset));
        ASSERT_NE(record, nullptr) << tileset;
        EXPECT_GT(record->civilianCount, 0) << tileset;
        // A ticker of 1.0e30 is matched only by an entry with a practically unlimited value, so
        // this checks that each list of tickers is open at its end.
        EXPECT_NE(FindTickerEntry(*record, 1.0e30f), nullptr) << tileset;
    }
}

} // namespace
} // namespace AIUnitSetupTestFile
} // namespace Skarvelans
