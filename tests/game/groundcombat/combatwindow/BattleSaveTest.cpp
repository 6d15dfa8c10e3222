/*
 * Checks the saved form of a small battle: that a load restores it, that the restored battle saves
 * to the same bytes, and that altered or shortened bytes are refused. The fixture keeps one battle
 * to save and one window to load into, and both sides are rebuilt by NewBattle because a load
 * takes over the window and player instances. Several tests find a field by its distance from the
 * start or the end of the bytes, or by searching for a known pattern, so a change to the save's
 * layout has to be followed in those offsets.
 */
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/weapons/COtherItem.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/MissionLog.h"
#include "tests/game/groundcombat/combatwindow/BattleSaveFixture.h"
#include "tests/game/groundcombat/weapons/BattleItemsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>

namespace Skarvelans
{
namespace BattleSaveTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;

// The block ends with the deployment byte, the AI-turn byte, the countdown, two counters and the ravager
// turn; before them lies row 25 (when the tileset has one) and before that the two areas.
constexpr size_t kTailBytes = 1 + 1 + 4 + 4 + 4 + 4;
// An area is saved as four signed bytes, with the left edge in byte 0 and the width in byte 2.
// That is why 0xFF there reads as a negative width and why a map 128 tiles wide is too wide for
// it.
constexpr size_t kAreaBytes = 4;

// A battle of 6 x 5 tiles on two levels in a window of its own, with the player's side, the tests' AI side
// and a campaign-free soldier; each test loads what it saves into a fresh window.
class BattleSaveTest : public BattleItemsTest
{
protected:
    // Columns run from 0 to 5 and rows from 0 to 4, so the tile 5, 4 is the last one and a left
    // edge of 6 is the first outside the map.
    static constexpr int32_t kWidth = 6;
    static constexpr int32_t kHeight = 5;

    void SetUp() override
    {
        BattleItemsTest::SetUp();
        // The maker has to be in place before a test loads, as the loaded window's AI is expected
        // to be a recording one.
        SetAIControlMaker(&MakeRecordingAIControl);
        NewBattle();
    }
    void TearDown() override
    {
        // The battles go while the item fixture they were built on is still set up.
        DropBattles();
        SetAIControlMaker(nullptr);
        BattleItemsTest::TearDown();
    }
    // The battle afresh, its window and sides the instances again (a loaded window took them over).
    void NewBattle()
    {
        // The old window and sides go first, so that none of them is alive beside the new ones
        // that take their place as the instances.
        DropBattles();
        battle = std::make_unique<SavingCombatWindow>();
        battle->MakeGrids(kWidth, kHeight, 2);
        ai = std::make_unique<RecordingAIControl>();
        player = std::make_unique<CPlayerControl>(battle.get());
        soldier = player->AddSoldier(tCharacterStats(), "Ada", nullptr, str(), nullptr, nullptr);
        // Only the tile is assigned; unlike in the farm test, the soldier is not entered into
        // cells and does not look around.
        soldier->tile = TPoint(2, 3);
    }
    void DropBattles()
    {
        // The player's side was given a pointer to the battle window and so goes before it. The
        // soldier pointer is not cleared here and must not be used until NewBattle sets it again.
        loaded.reset();
        player.reset();
        ai.reset();
        battle.reset();
    }
    // A fresh window for the load; the level set-up names the dropship when one is given.
    SavingCombatWindow& Fresh(const char* dropship = nullptr)
    {
        // Replaces the window of an earlier call, so a reference or pointer into that one is dead
        // from here on.
        loaded = std::make_unique<SavingCombatWindow>();
        if (dropship)
        {
            loaded->levelSetupPresent = 1;
            loaded->levelSetup.dropshipType = dropship;
        }
        return *loaded;
    }
    bool Reload(const std::vector<uint8_t>& bytes, const char* dropship = nullptr)
    {
        // The window stays in loaded even when the load fails, which lets a test look at the state
        // a refused save leaves behind.
        return LoadSavedBattle(Fresh(dropship), bytes);
    }
    static std::vector<IItem*> ItemsOf(const CCombatWindow& window)
    {
        // Walks the cells level by level and row by row. An item in a hand lies in no cell and so
        // does not appear, and the pointers still belong to the battle.
        std::vector<IItem*> items;
        const CBattleMap& map = *window.battleMap;
        for (int32_t level = 0; level < map.GetLevelCount(); ++level)
            for (int32_t y = 0; y < map.height; ++y)
                for (int32_t x = 0; x < map.width; ++x)
                    for (IItem* item : map.GetCell(level, y, x).items)
                        items.push_back(item);
        return items;
    }

    std::unique_ptr<SavingCombatWindow> battle;
    std::unique_ptr<RecordingAIControl> ai;
    std::unique_ptr<CPlayerControl> player;
    // Points to the soldier that AddSoldier made for the player's side, and changes with every
    // NewBattle.
    CHumanCharacter* soldier = nullptr;
    std::unique_ptr<SavingCombatWindow> loaded;
};

TEST_F(BattleSaveTest, ABattleComesBackWithItsFieldsListsAndItemsAndSavesToTheSameBytes)
{
    CCombatWindow& b = *battle;
    // Neighbouring fields mostly get different values, so that two of them read in the wrong order
    // would show, and a negative camera offset checks the sign. The viewed level has to stay below
    // 2, the number of levels, or the load refuses the block.
    b.viewedLevel = 1;
    b.cameraX = -40;
    b.cameraY = 25;
    b.turnNumber = 4;
    b.roofsShown = false;
    b.tilesetIndex = 3;
    b.missionTooltipTitle = "ExplanatoryTooltips.Title";
    b.missionTooltipText = "ExplanatoryTooltips.Text";
    b.firstFrameDone = 1;
    b.alienSpawnTiles = {{1, 1}, {2, 2}};
    b.civilianSpawnTiles = {{3, 3}};
    // Two ids with lists of one and two tiles show that each inner list carries its own length.
    // The friendly AI's list is left empty to cover a count of 0.
    b.alienIdSpawnTiles = {{4, {{0, 0}}}, {9, {{5, 4}, {1, 0}}}};
    b.droneSpawnTiles = {{2, 0}};
    b.ravagerSpawnTiles = {{0, 4}};
    // Both areas must fit the 6 x 5 map: this one covers columns 0 and 1, the next one columns 3
    // and 4 on rows 2 and 3.
    b.dropshipArea = {0, 0, 2, 2};
    b.ufoArea = {3, 2, 2, 2};
    b.aiTurnRunning = 1;
    b.endCountdown = 2.5f;
    b.playerCaptureTurns = 2;
    b.alienCaptureTurns = 1;
    b.turnsBeforeRavagerSpawn = 6;
    // The AI side writes this value as its own part of the save, so finding 77 again shows that
    // its part was read at the right place.
    ai->savedBlock = 77;
    // On the ground: an item, an armed charge, and an item of kind 0 that the save leaves out. In the
    // soldier's hand: an item that lies in no cell.
    auto* medikit = new COtherItem("grounditemimages/60x30.png", "Items.Medikit");
    ASSERT_TRUE(medikit->PlaceOnGround(0, TPoint(4, 1)));
    auto* charge = new CWeapon(str("weapon.charge"));
    charge->SetTimer(3);
    ASSERT_TRUE(charge->PlaceOnGround(1, TPoint(5, 4)));
    auto* nothing = new COtherItem("grounditemimages/60x30.png", "Items.Nothing");
    nothing->kind = 0;
    ASSERT_TRUE(nothing->PlaceOnGround(0, TPoint(1, 1)));
    soldier->handItems[0] = new COtherItem("grounditemimages/20x50.png", "Items.Scanner");

    const std::vector<uint8_t> saved = SavedBattle(b);
    ASSERT_TRUE(Reload(saved));

    const CCombatWindow& l = *loaded;
    EXPECT_EQ(l.viewedLevel, 1);
    EXPECT_EQ(l.cameraX, -40);
    EXPECT_EQ(l.cameraY, 25);
    EXPECT_EQ(l.turnNumber, 4);
    EXPECT_FALSE(l.roofsShown);
    EXPECT_EQ(l.tilesetIndex, 3);
    // The test never set a name: the load derives it from index 3.
    EXPECT_STREQ(l.tilesetName.CStr(), "middleeast");
    EXPECT_STREQ(l.missionTooltipTitle.CStr(), "ExplanatoryTooltips.Title");
    EXPECT_STREQ(l.missionTooltipText.CStr(), "ExplanatoryTooltips.Text");
    EXPECT_EQ(l.firstFrameDone, 1);
    EXPECT_EQ(l.alienSpawnTiles, b.alienSpawnTiles);
    EXPECT_EQ(l.civilianSpawnTiles, b.civilianSpawnTiles);
    EXPECT_TRUE(l.friendlyAISpawnTiles.empty());
    EXPECT_EQ(l.alienIdSpawnTiles, b.alienIdSpawnTiles);
    EXPECT_EQ(l.droneSpawnTiles, b.droneSpawnTiles);
    EXPECT_EQ(l.ravagerSpawnTiles, b.ravagerSpawnTiles);
    EXPECT_EQ(l.dropshipArea, b.dropshipArea);
    EXPECT_EQ(l.ufoArea, b.ufoArea);
    EXPECT_EQ(l.aiTurnRunning, 1);
    EXPECT_FLOAT_EQ(l.endCountdown, 2.5f);
    EXPECT_EQ(l.playerCaptureTurns, 2u);
    EXPECT_EQ(l.alienCaptureTurns, 1u);
    EXPECT_EQ(l.turnsBeforeRavagerSpawn, 6);
    EXPECT_EQ(l.deploymentPhase, 0);
    // A finished load must leave the window neither marked as loading nor frozen.
    EXPECT_FALSE(l.loadingInBackground.load());
    EXPECT_EQ(l.frozen, 0);
    ASSERT_NE(loaded->LoadedAI(), nullptr);
    EXPECT_EQ(loaded->LoadedAI()->savedBlock, 77);
    // The AI is loaded once and then told once that the load is over, in that order.
    EXPECT_EQ(loaded->LoadedAI()->loadCalls, (std::vector<std::string>{"Load", "AfterLoad"}));
    EXPECT_EQ(loaded->aiBlackboard->levelCount, 2);

    // The two items on the ground are back on their tiles, the charge armed; the held item is in the
    // soldier's hand only.
    const std::vector<IItem*> ground = ItemsOf(l);
    // Three items were put on the ground, but the one of kind 0 was not written, so two come back.
    ASSERT_EQ(ground.size(), 2u);
    EXPECT_EQ(l.battleMap->GetCell(0, 1, 4).items.size(), 1u);
    EXPECT_EQ(l.battleMap->GetCell(1, 4, 5).items.size(), 1u);
    // The list must hold the very object that lies in the loaded cell, not a second copy of the
    // charge.
    EXPECT_EQ(l.armedExplosives, (std::vector<IItem*>{l.battleMap->GetCell(1, 4, 5).items.front()}));
    ASSERT_EQ(CPlayerControl::GetInstance()->characters.size(), 1u);
    const IItem* held = CPlayerControl::GetInstance()->characters.front()->handItems[0];
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->kind, IItem::kKindOther);
    EXPECT_EQ(std::find(ground.begin(), ground.end(), held), ground.end());

    EXPECT_EQ(SavedBattle(*loaded), saved);
}

TEST_F(BattleSaveTest, RowTwentyFiveFollowsTheTilesetAndALoadRescansForPowerUnitsOnlyWhenTheByteIsSet)
{
    // A marker put into the window's list before the load. A rescan finds no power unit on this
    // map and empties the list, so a marker that is still there means that no rescan ran.
    const CCombatWindow::tLevelTile stale{0, 1, 1};
    const struct
    {
        const char* name;
        int32_t tileset;
        uint8_t powerUnits;
        std::vector<CCombatWindow::tBaseBuildingArea> buildings;
        // The expected bytes, with int32 values stored low byte first. The last case gives a count
        // of 1 and then 1, 2, 1, 1, 3, 2, which makes 7 x 4 = 28 bytes; the building's last two
        // numbers, 5 and 40, are not written.
        std::vector<uint8_t> row25;
        bool rescanned;
    } cases[] = {
        {"farm: nothing", 1, 0, {}, {}, false},
        {"alien base after every power unit fell: the byte, and a rescan", 6, 1, {}, {1}, true},
        {"final mission without power units: the byte, no rescan", 10, 0, {}, {0}, false},
        {"base defence without buildings: a count of 0", 7, 0, {}, {0, 0, 0, 0}, false},
        {"base defence with a building",
         7,
         0,
         {{1, 2, 1, 1, 3, 2, 5, 40}},
         {1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0},
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewBattle();
        battle->tilesetIndex = c.tileset;
        battle->hasBasePowerUnits = c.powerUnits;
        battle->baseBuildingAreas = c.buildings;
        const std::vector<uint8_t> saved = SavedBattle(*battle);
        // Counted from the end, because the length of what comes before varies. With the 28 bytes
        // of the building case, row 25 begins 18 + 28 = 46 bytes before the end.
        const size_t areasEnd = saved.size() - kTailBytes - c.row25.size();
        EXPECT_EQ(std::vector<uint8_t>(saved.begin() + static_cast<std::ptrdiff_t>(areasEnd),
                                       saved.end() - static_cast<std::ptrdiff_t>(kTailBytes)),
                  c.row25);

        // Reload would make a window of its own, so the fresh one is prepared by hand and then
        // loaded directly.
        Fresh().basePowerUnitTiles = {stale};
        ASSERT_TRUE(LoadSavedBattle(*loaded, saved));
        EXPECT_EQ(loaded->hasBasePowerUnits, c.powerUnits);
        // The map holds no power unit: a rescan leaves the list empty.
        EXPECT_EQ(loaded->basePowerUnitTiles.empty(), c.rescanned);
        // Asserted because the loop indexes the loaded list by the expected count.
        ASSERT_EQ(loaded->baseBuildingAreas.size(), c.buildings.size());
        for (size_t i = 0; i < c.buildings.size(); ++i)
        {
            const CCombatWindow::tBaseBuildingArea& area = loaded->baseBuildingAreas[i];
            EXPECT_EQ(std::vector<int32_t>({area.column, area.row, area.left, area.top, area.width, area.height}),
                      std::vector<int32_t>({1, 2, 1, 1, 3, 2}));
            // The counts are the map's, which has no building objects.
            EXPECT_EQ(area.intactAtStart, 0);
            EXPECT_EQ(area.destroyedPercent, 0);
        }
        // The bytes still match although the two counts changed from 5 and 40 to 0, since those
        // counts are not part of the save.
        EXPECT_EQ(SavedBattle(*loaded), saved);
    }
}

TEST_F(BattleSaveTest, OnlyAHalberdBattleOrABaseBattleSavedInDeploymentReturnsToIt)
{
    const struct
    {
        const char* name;
        int32_t tileset;
        uint8_t deploying;
        const char* dropship;
        // The arguments of the deployment calls the load is expected to make: {true} is one call
        // with true, and an empty list means that deployment was not started.
        std::vector<bool> calls;
    } cases[] = {
        {"a halberd in deployment, case ignored", 1, 1, "airplane.human.HALBERD", {true}},
        {"another dropship in deployment", 1, 1, "airplane.human.carrack", {}},
        {"a halberd after deployment", 1, 0, "airplane.human.halberd", {}},
        {"a base defence in deployment", 7, 1, "", {true}},
        {"an alien base after deployment", 6, 0, "", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewBattle();
        battle->tilesetIndex = c.tileset;
        battle->deploymentPhase = c.deploying;
        const std::vector<uint8_t> saved = SavedBattle(*battle);
        // The dropship's type is given to the loading window's level set-up, not to the battle
        // that was saved.
        ASSERT_TRUE(Reload(saved, c.dropship));
        EXPECT_EQ(loaded->deploymentCalls, c.calls);
        // A battle saved in deployment but loaded with another dropship comes back with the phase
        // at 0, so the saved byte alone does not decide.
        EXPECT_EQ(loaded->deploymentPhase, c.calls.empty() ? 0 : 1);
    }
}

TEST_F(BattleSaveTest, TheSavedBattlesLogCountsItsSavesAndAReloadedBattlesLogIsInvalidatedOrMadeAsReload)
{
    const std::array<str, MissionLog::kHeaderCount> header{"17", "Scout", "Normal", "farm", "Common", "ufo"};
    battle->missionLog = std::make_unique<MissionLog>(header, MissionLog::Recording::kEnabledForTests);
    // Finds the counter by its full key and gives 0 when there is no such entry. The key is turned
    // into a std::string because comparing two char pointers would compare addresses.
    const auto saves = [](const MissionLog& log)
    {
        for (const auto& entry : log.GetEntries())
            if (std::string(entry->key.CStr()) == "Mission Statistics-General-Saves")
                return entry->value;
        return 0;
    };
    const std::vector<uint8_t> saved = SavedBattle(*battle);
    // Saved again just for the counter, which must now stand at 2; the bytes loaded below are
    // those of the first save.
    SavedBattle(*battle);
    EXPECT_EQ(saves(*battle->missionLog), 2);
    // A save that reaches no file is not counted.
    SaveFile closed;
    battle->SaveBattle(closed);
    EXPECT_EQ(saves(*battle->missionLog), 2);

    // A window with a log of its own: the log is emptied and never sent.
    Fresh().missionLog = std::make_unique<MissionLog>(header, MissionLog::Recording::kEnabledForTests);
    // Gives the log an entry to lose, as finding it empty after the load would otherwise show
    // nothing.
    loaded->missionLog->AddEvent("Timeline", "Start");
    // Kept to tell a log that was emptied in place from one that was replaced by a new object.
    MissionLog* own = loaded->missionLog.get();
    ASSERT_TRUE(LoadSavedBattle(*loaded, saved));
    EXPECT_EQ(loaded->missionLog.get(), own);
    EXPECT_TRUE(own->IsInvalidated());
    EXPECT_TRUE(own->GetEntries().empty());

    // A window without one makes one labelled as a reload.
    ASSERT_TRUE(Reload(saved));
    ASSERT_NE(loaded->missionLog, nullptr);
    EXPECT_TRUE(loaded->missionLog->IsInvalidated());
    const std::array<str, MissionLog::kHeaderCount>& made = loaded->missionLog->GetHeader();
    // These slots held "17", "Normal" and "Common" in the saved battle's log, so the labels are
    // made by the load and not carried over.
    EXPECT_STREQ(made[0].CStr(), "0");
    EXPECT_STREQ(made[2].CStr(), "RELOAD");
    EXPECT_STREQ(made[4].CStr(), "RELOAD");
}

TEST_F(BattleSaveTest, ADamagedBlockFailsCleanlyAtItsFirstFault)
{
    // The offsets below depend on this set-up. Tileset 3 has no row 25, which lets the areas be
    // found by counting back from the end, and the one-letter title has exactly the length that
    // the map's offset counts.
    battle->tilesetIndex = 3;
    battle->missionTooltipTitle = "T";
    battle->dropshipArea = {0, 0, 2, 2};
    auto* medikit = new COtherItem("grounditemimages/60x30.png", "Items.Medikit");
    ASSERT_TRUE(medikit->PlaceOnGround(0, TPoint(4, 1)));
    // The medikit's bytes on their own, used to find where they lie in the whole save.
    const std::vector<uint8_t> record = Record(*medikit);
    const std::vector<uint8_t> saved = SavedBattle(*battle);
    const auto itemAt = static_cast<size_t>(std::search(saved.begin(), saved.end(), record.begin(), record.end()) -
                                            saved.begin());
    // The search gives the end when it finds nothing, so itemAt would then equal the size of the
    // save.
    ASSERT_LT(itemAt, saved.size());
    // Rows 1 to 9: four int32, a byte, an int32, the strings "T" and "", a byte; then the map's size.
    constexpr size_t kMapSizeAt = 4 * 4 + 1 + 4 + (4 + 1) + 4 + 1;
    // Steps back over the 18 tail bytes and two areas of 4, which is 26 bytes before the end.
    const size_t dropshipAt = saved.size() - kTailBytes - 2 * kAreaBytes;
    // Four int32 values and one byte come before it, so the tileset index starts at byte 17.
    constexpr size_t kTilesetAt = 4 * 4 + 1;

    // Overwrites four bytes, low byte first: 128 becomes 80 00 00 00 in hex. The place must lie at
    // least four bytes before the end.
    const auto put32 = [](std::vector<uint8_t>& bytes, size_t at, uint32_t value)
    {
        for (size_t i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };

    const struct
    {
        const char* name;
        // Works on the bytes in place, so a case can change a value or shorten the file. The item
        // count is the int32 right before the first item, at itemAt - 4, and the map's size starts
        // with the level count, which puts its width 4 bytes further on.
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"tileset 11, past the table", [&](std::vector<uint8_t>& bytes) { put32(bytes, kTilesetAt, 11); }},
        {"an item of kind 9", [&](std::vector<uint8_t>& bytes) { put32(bytes, itemAt, 9); }},
        {"a huge item count", [&](std::vector<uint8_t>& bytes) { put32(bytes, itemAt - 4, 0x7FFFFFFFu); }},
        {"a map wider than an area can say", [&](std::vector<uint8_t>& bytes) { put32(bytes, kMapSizeAt + 4, 128); }},
        {"no level", [&](std::vector<uint8_t>& bytes) { put32(bytes, kMapSizeAt, 0); }},
        {"a dropship area right of the map", [&](std::vector<uint8_t>& bytes) { bytes[dropshipAt] = kWidth; }},
        {"a dropship area of negative width", [&](std::vector<uint8_t>& bytes) { bytes[dropshipAt + 2] = 0xFF; }},
        {"a file cut inside the map", [&](std::vector<uint8_t>& bytes) { bytes.resize(kMapSizeAt + 40); }},
        {"a file cut inside the item", [&](std::vector<uint8_t>& bytes) { bytes.resize(itemAt + 6); }},
        {"a file cut before the last field", [&](std::vector<uint8_t>& bytes) { bytes.pop_back(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case damages a copy of its own, so that one fault is tested at a time.
        std::vector<uint8_t> bytes = saved;
        c.damage(bytes);
        // The log's length before the load: the search starts there, so a message left by an
        // earlier case does not count.
        const size_t logged = LogText().size();
        EXPECT_FALSE(Reload(bytes));
        EXPECT_NE(LogText().find("damaged save", logged), std::string::npos);
        // A refused load has to clear the loading mark just as a finished one does.
        EXPECT_FALSE(loaded->loadingInBackground.load());
        loaded.reset();
    }
    // Every shorter file fails as well.
    for (size_t length = 0; length < saved.size(); length += 13)
        EXPECT_FALSE(Reload(std::vector<uint8_t>(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(length))))
            << length;
}

// Every size, place and level the block gives is checked against the battle: a unit 100 000 tiles wide hung
// the load, one of 2^31 - 1 overflowed, and an item off the map belonged to nobody.
TEST_F(BattleSaveTest, SizesPlacesAndLevelsOutsideTheBattleAreRefused)
{
    auto* medikit = new COtherItem("grounditemimages/60x30.png", "Items.Medikit");
    ASSERT_TRUE(medikit->PlaceOnGround(0, TPoint(4, 1)));
    // Two stats the soldier's record holds just before the size, to find it by.
    soldier->stats.bravery = 0x13572468;
    // Two unusual numbers make a pattern that is unlikely to turn up anywhere else in the save.
    soldier->stats.reflexes = 0x2468ACE0;
    const std::vector<uint8_t> saved = SavedBattle(*battle);
    const auto put32 = [](std::vector<uint8_t>& bytes, size_t at, uint32_t value)
    {
        for (size_t i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    // Where the int32 values follow each other.
    const auto find32 = [&](std::initializer_list<uint32_t> values)
    {
        // Builds the pattern with put32, in the byte order of the save, and returns the offset of
        // its first match or the size of the save when there is none.
        std::vector<uint8_t> pattern(values.size() * 4);
        size_t at = 0;
        for (uint32_t value : values)
            put32(pattern, (at++) * 4, value);
        return static_cast<size_t>(std::search(saved.begin(), saved.end(), pattern.begin(), pattern.end()) -
                                   saved.begin());
    };
    // The match starts at bravery; the two stats take 8 bytes, and the unit's size, 1 tile,
    // follows them.
    const size_t sizeAt = find32({0x13572468, 0x2468ACE0, 1}) + 8;
    ASSERT_LT(sizeAt, saved.size());
    // The medikit lies on level 0 at 4, 1 (the soldier stands at 2, 3).
    const size_t placeAt = find32({0, 4, 1});
    // The three values are level, column and row, 4 bytes each, so the column lies at placeAt + 4.
    ASSERT_LT(placeAt, saved.size());
    const struct
    {
        const char* name;
        size_t at;
        // Negative numbers are given by their bit pattern: 0xFFFFFFFF is read back as -1.
        uint32_t value;
        // Part of the message the refusal must log, so that a load that fails for another reason
        // does not pass. Widths from 1 to 8 are accepted, and 0 and 64 lie on either side of that
        // range.
        const char* logged;
    } cases[] = {
        {"viewed level 2 of two", 0, 2, "the viewed level lies outside the map"},
        {"viewed level -1", 0, 0xFFFFFFFFu, "the viewed level lies outside the map"},
        {"a unit 100000 tiles wide", sizeAt, 100000, "is 100000 tiles wide, outside 1 to 8"},
        {"a unit 0x7fffffff tiles wide", sizeAt, 0x7FFFFFFFu, "is 2147483647 tiles wide"},
        {"a unit 64 tiles wide", sizeAt, 64, "is 64 tiles wide"},
        {"a unit 0 tiles wide", sizeAt, 0, "is 0 tiles wide"},
        {"a unit -5 tiles wide", sizeAt, static_cast<uint32_t>(-5), "is -5 tiles wide"},
        {"a ground item right of the map", placeAt + 4, 100, "lies outside the map; the save is damaged"},
        {"a ground item on level 7", placeAt, 7, "lies outside the map; the save is damaged"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = saved;
        put32(bytes, c.at, c.value);
        EXPECT_FALSE(Reload(bytes));
        EXPECT_NE(LogText().find(c.logged), std::string::npos);
        loaded.reset();
    }
    // The block itself loads.
    EXPECT_TRUE(Reload(saved));
}

} // namespace
} // namespace BattleSaveTestFile
} // namespace Skarvelans
