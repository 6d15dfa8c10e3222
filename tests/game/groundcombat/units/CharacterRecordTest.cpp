/*
 * Saves characters to memory, loads the bytes back and compares, so that a change in the record's
 * layout shows up. Fill sets up a character in the middle of a step, Saved and Load run the save
 * code over a byte vector, and Find and Erase cut a current record down to the shape an older
 * version had. Loading takes two calls in order: Load reads the fields, and AfterLoad then claims
 * the tiles that the character's state requires. Items in the hands are plain pointers, which the
 * tests have to delete themselves.
 */
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/weapons/CClipItem.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/model/Soldier.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/game/groundcombat/weapons/BattleItemsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace Skarvelans
{
namespace CharacterRecordTestFile
{
namespace
{

using KW50::TPoint;
using Bytes = std::vector<uint8_t>;

// The mission's soldier list of the tests.
class TestGroundCombat : public CGroundCombat
{
public:
    int32_t GetSoldierIndex(const Soldier* wanted) const override
    {
        // A soldier who is not on the list gets -1, and his character is then saved as one without
        // a soldier.
        auto found = std::find(soldiers.begin(), soldiers.end(), wanted);
        return found == soldiers.end() ? -1 : static_cast<int32_t>(found - soldiers.begin());
    }
    Soldier* GetSoldierByIndex(int32_t index) const override
    {
        return index >= 0 && static_cast<size_t>(index) < soldiers.size()
                   ? soldiers[static_cast<size_t>(index)]
                   : nullptr;
    }
    std::vector<Soldier*> soldiers;
};

// Characters on the item tests' map with an open movement grid, two other units to name and a soldier.
class CharacterRecordTest : public BattleItemsTest
{
protected:
    // Distinct bit patterns, unlikely to occur elsewhere in a record, by which Find can locate
    // these fields and their neighbours.
    static constexpr int32_t kSegmentValue = 0x13572468;
    static constexpr int32_t kBleedingWounds = 0x55667788;
    static constexpr int32_t kKillCount = 0x0A0B0C0D;
    static constexpr int32_t kReactionValue = 0x24681357;

    void SetUp() override
    {
        BattleItemsTest::SetUp();
        config =
            std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
        config->moveAP = 4;
        config->moveAPDiagonal = 6;
        window->movementGrid = std::make_unique<CMovementGrid>(window.get(), &Map());
        tMoveLevel* ground = window->movementGrid->AddLevel(kMapWidth, kMapHeight);
        for (int32_t y = 0; y < kMapHeight; ++y)
        {
            for (int32_t x = 0; x < kMapWidth; ++x)
            {
                ground->Cell(x, y).hasFloor = 1;
                Map().GetCell(0, y, x).flags[0] = 1;
            }
        }
        // The units a loaded record can refer to. third has to be among them, because Fill makes
        // it the reaction target.
        window->units = {&other, &third};
        groundCombat.soldiers = {&soldier};
    }
    void TearDown() override
    {
        for (TestCharacter* character : {&original, &loaded})
        {
            for (IItem*& item : character->hands)
            {
                // The item may still be listed in a map cell, which would keep a dangling pointer
                // after the delete.
                if (item)
                    item->RemoveFromGround();
                delete item;
                item = nullptr;
            }
        }
        window->movementGrid.reset();
        config.reset();
        BattleItemsTest::TearDown();
    }

    // A character walking from (3, 3) toward (5, 3), every saved field set apart from its default.
    void Fill(TestCharacter& c)
    {
        c.combatWindow = window.get();
        c.name = "Ossian Vire";
        c.stats.abilities = "Heavy";
        c.stats.bravery = 61;
        c.nextTurnApDrain = 9;
        c.state = ICombatObject::kStateMoving;
        c.moraleBonus = 12;
        c.bleedingWounds = kBleedingWounds;
        c.bleedingCause = ICharacter::kTeamOthers;
        c.suppressionPoints = 4;
        c.soldier = &soldier;
        soldier.unitEvents = {{7, 8, 1}, {2, 3, 0}};
        c.reactionTargets = {{&third, kReactionValue, 6}};
        c.killCount = kKillCount;
        c.killerTeam = ICharacter::kTeamPlayer;
        c.bodyWasDestroyed = 1;
        tMovementSegment segment(2, KW50::TVec2(40.0f, 20.0f));
        segment.value = kSegmentValue;
        segment.c = {1, 2, 3};
        segment.value2 = 0.5f;
        segment.value3 = 7;
        c.actionQueue = {segment};
        c.actionQueueValue = 1;
        c.moveFrom = KW50::TVec2(96.0f, 48.0f);
        c.path = {{0, {{5, 3, 4}, {4, 3, 4}, {3, 3, 0}}}};
        c.enteringLevel = 0;
        c.enteringTile = {4, 3};
        c.leavingLevel = 0;
        c.leavingTile = {3, 3};
        c.pathMarks = {{0, {4, 3}, 2, 0, 3}};
        c.tile = {3, 3};
    }
    Bytes Saved(const TestCharacter& c)
    {
        SaveFile file;
        file.OpenMemoryForWriting();
        c.Save(file);
        return file.GetMemoryBytes();
    }
    bool Load(TestCharacter& into, const Bytes& bytes, int32_t version, uint64_t* left = nullptr)
    {
        into.combatWindow = window.get();
        SaveFile file;
        file.OpenMemoryForReading(bytes, version);
        const bool loadedWell = into.Load(file);
        // A good load must also use up the whole record. A reader that skipped bytes at the end
        // could otherwise go unnoticed, so most tests expect 0 here.
        if (left)
            *left = file.BytesLeft();
        return loadedWell;
    }
    static size_t Find(const Bytes& bytes, int32_t value)
    {
        uint8_t pattern[4];
        std::memcpy(pattern, &value, sizeof(pattern));
        return static_cast<size_t>(std::search(bytes.begin(), bytes.end(), pattern, pattern + 4) -
                                   bytes.begin());
    }
    static void Erase(Bytes& bytes, size_t at, size_t count)
    {
        bytes.erase(bytes.begin() + static_cast<ptrdiff_t>(at),
                    bytes.begin() + static_cast<ptrdiff_t>(at + count));
    }

    std::unique_ptr<CConfig> config;
    TestGroundCombat groundCombat;
    Soldier soldier;
    TestCharacter other{ICombatObject::kSidePlayer, 8, 8};
    TestCharacter third{ICombatObject::kSideAI, 9, 8};
    TestCharacter original{ICombatObject::kSidePlayer, 3, 3};
    TestCharacter loaded{ICombatObject::kSidePlayer, 0, 0};
};

TEST_F(CharacterRecordTest, ARecordWithAClipInHandRoundTripsByteForByteAndTheClipLiesInNoCell)
{
    Fill(original);
    auto* clip = new CClipItem(CClipItem::kGroundImage);
    clip->ammoName = "ammo.rifle";
    // The clip is in the hand and in cell (6, 6) at the same time while it is saved. The loaded
    // one must be in the hand alone.
    ASSERT_TRUE(clip->PlaceOnGround(0, {6, 6}));
    original.hands[0] = clip;
    original.hands[1] = new CWeapon(KW50::str("weapon.rifle"));
    original.Wear(true, false, false);
    const Bytes bytes = Saved(original);
    // Takes the original clip out of the cell, so a clip found there later could only come from
    // the load.
    clip->RemoveFromGround();
    soldier.unitEvents.clear();

    uint64_t left = 1;
    ASSERT_TRUE(Load(loaded, bytes, SAVE_FILE_VERSION, &left));
    EXPECT_EQ(left, 0u);
    ASSERT_NE(dynamic_cast<CClipItem*>(loaded.hands[0]), nullptr);
    ASSERT_NE(dynamic_cast<CWeapon*>(loaded.hands[1]), nullptr);
    EXPECT_TRUE(CellItems(0, 6, 6).empty());
    EXPECT_EQ(loaded.nextTurnApDrain, 9);
    EXPECT_EQ(loaded.soldier, &soldier);
    EXPECT_EQ(soldier.unitEvents.size(), 2u);
    EXPECT_EQ(loaded.pathCursor, original.moveFrom);
    ASSERT_EQ(loaded.actionQueue.size(), 1u);
    loaded.AfterLoad();
    ASSERT_EQ(loaded.reactionTargets.size(), 1u);
    EXPECT_EQ(loaded.reactionTargets[0].unit, &third);
    // Everything the record holds comes back, the armour and the walk's path among it.
    EXPECT_EQ(Saved(loaded), bytes);
}

TEST_F(CharacterRecordTest, OlderSavesReadTheFieldsTheirVersionHeld)
{
    Fill(original);
    const Bytes full = Saved(original);
    soldier.unitEvents.clear();
    SaveFile unitFile;
    unitFile.OpenMemoryForWriting();
    // The base class part comes first in a record, so its size is the offset at which the
    // character's own fields begin.
    original.ICombatObject::Save(unitFile);
    const size_t unitBytes = unitFile.GetMemoryBytes().size();

    Bytes noTag = full;
    const char* tag = ICharacter::kNextTurnApDrainTag;
    // The section starts 4 bytes before the tag's text. Its frame, the text and the 4-byte value
    // are cut out together, and a save without them loads with a drain of 0.
    const size_t tagAt =
        static_cast<size_t>(std::search(noTag.begin(), noTag.end(), tag, tag + std::strlen(tag)) -
                            noTag.begin()) -
        4;
    Erase(noTag, tagAt, std::strlen(tag) + kSectionTagFrameBytes + 4);
    Bytes v74 = full;
    // The 11 bytes after the segment's value are c with 3 bytes and value2 and value3 with 4 each.
    // Version 74 does not hold them, so c[0] loads as 255 and value3 as 0.
    Erase(v74, Find(v74, kSegmentValue) + 4, 11);
    Bytes v73 = v74;
    // bodyWasDestroyed lies 12 bytes after the start of killCount. Version 73 does not hold it,
    // and it loads as 0.
    Erase(v73, Find(v73, kKillCount) + 12, 1);
    Bytes v45 = v73;
    // Version 45 kept the killer's team in one byte, here 1, which loads as kTeamAliens, so the
    // other 3 bytes go. It has no bleeding cause, which loads as kTeamNone, and its base part is 2
    // bytes shorter. Find runs again for each cut because a cut moves everything behind it.
    v45[Find(v45, kKillCount) + 4] = 1;
    Erase(v45, Find(v45, kKillCount) + 5, 3);
    Erase(v45, Find(v45, kBleedingWounds) + 4, 4);
    Erase(v45, unitBytes - 2, 2);

    const struct
    {
        const char* name;
        const Bytes& bytes;
        int32_t version;
        int32_t apDrain;
        int32_t bleedingCause;
        int32_t killerTeam;
        uint8_t bodyWasDestroyed;
        uint8_t c0;
        int32_t value3;
    } cases[] = {
        {"current", full, 75, 9, ICharacter::kTeamOthers, ICharacter::kTeamPlayer, 1, 1, 7},
        {"without the tag", noTag, 75, 0, ICharacter::kTeamOthers, ICharacter::kTeamPlayer, 1, 1, 7},
        {"74", v74, 74, 9, ICharacter::kTeamOthers, ICharacter::kTeamPlayer, 1, 255, 0},
        {"73", v73, 73, 9, ICharacter::kTeamOthers, ICharacter::kTeamPlayer, 0, 255, 0},
        {"45", v45, 45, 9, ICharacter::kTeamNone, ICharacter::kTeamAliens, 0, 255, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestCharacter into(ICombatObject::kSidePlayer, 0, 0);
        uint64_t left = 1;
        ASSERT_TRUE(Load(into, c.bytes, c.version, &left));
        EXPECT_EQ(left, 0u);
        EXPECT_EQ(into.nextTurnApDrain, c.apDrain);
        EXPECT_EQ(into.state, ICombatObject::kStateMoving);
        EXPECT_EQ(into.bleedingCause, c.bleedingCause);
        EXPECT_EQ(into.killerTeam, c.killerTeam);
        EXPECT_EQ(into.bodyWasDestroyed, c.bodyWasDestroyed);
        ASSERT_EQ(into.actionQueue.size(), 1u);
        EXPECT_EQ(into.actionQueue[0].value, kSegmentValue);
        EXPECT_EQ(into.actionQueue[0].c[0], c.c0);
        EXPECT_EQ(into.actionQueue[0].value3, c.value3);
        EXPECT_EQ(into.pathMarks.size(), 1u);
    }
}

TEST_F(CharacterRecordTest, AfterLoadingACharacterTakesItsTilesAsItsStateRequires)
{
    using Tiles = std::vector<std::pair<int32_t, int32_t>>;
    // Midway through a step both the tile being left and the one being entered are held, and
    // placedOnMap is 0. Standing, or on a path that ends where it starts, the character holds (3,
    // 3) alone. One replaced by a twin or gone from the battlefield holds nothing, although the
    // record contains the same walk.
    const struct
    {
        const char* name;
        bool midStep;
        bool samePathEnds;
        uint8_t replacedByTwin;
        uint8_t leftBattlefield;
        Tiles occupied;
        uint8_t placedOnMap;
        bool walked;
    } cases[] = {
        {"in the middle of a step", true, false, 0, 0, {{3, 3}, {4, 3}}, 0, true},
        {"standing", false, false, 0, 0, {{3, 3}}, 1, true},
        {"a path whose ends coincide", true, true, 0, 0, {{3, 3}}, 1, true},
        {"mind-controlled", true, false, 1, 0, {}, 0, false},
        {"departed", true, false, 0, 1, {}, 0, false},
    };
    Map().SetInterior(0, 3, 3, 1);
    CInteriorArea* building = Map().GetCellInterior(0, 3, 3);
    ASSERT_NE(building, nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestCharacter saved(ICombatObject::kSidePlayer, 3, 3);
        Fill(saved);
        saved.replacedByTwin = c.replacedByTwin;
        saved.leftBattlefield = c.leftBattlefield;
        if (!c.midStep)
            saved.path.clear();
        if (c.samePathEnds)
            saved.path = {{0, {{3, 3, 0}}}};
        TestCharacter into(ICombatObject::kSidePlayer, 0, 0);
        ASSERT_TRUE(Load(into, Saved(saved), SAVE_FILE_VERSION));
        into.AfterLoad();
        Tiles occupied;
        for (int32_t y = 0; y < kMapHeight; ++y)
            for (int32_t x = 0; x < kMapWidth; ++x)
                if (window->movementGrid->GetLevel(0)->Cell(x, y).occupant == &into)
                    occupied.push_back({x, y});
        EXPECT_EQ(occupied, c.occupied);
        EXPECT_EQ(into.placedOnMap, c.placedOnMap);
        EXPECT_EQ(into.canSeeOnLoad, 1);
        EXPECT_EQ(into.path.empty(), !c.midStep || c.samePathEnds);
        if (into.path.empty())
        {
            // Without a path the saved segments and the tile being left have no use, so both are
            // cleared although Fill had set them.
            EXPECT_TRUE(into.actionQueue.empty());
            EXPECT_EQ(into.leavingLevel, -1);
        }
        // The last step a placed soldier takes refreshes what his interiors show.
        EXPECT_EQ(into.currentInterior == building, c.walked);
        // into is destroyed at the end of this pass, while the building and the grid go on to the
        // next case. It gives up its view and both tiles it may hold, or the grid would keep a
        // pointer to a dead character.
        if (into.currentInterior)
            into.currentInterior->ReleaseView();
        into.SetOccupiedTiles(0, {3, 3}, false);
        into.SetOccupiedTiles(0, {4, 3}, false);
    }
}

TEST_F(CharacterRecordTest, ASoldierWhoIsGoneStillHasHisEntriesReadAndDropped)
{
    Fill(original);
    const Bytes bytes = Saved(original);
    // The index in the record no longer leads to a soldier. His entries must still be read and
    // dropped, or the rest of the record would be read from the wrong place.
    groundCombat.soldiers.clear();
    soldier.unitEvents.clear();
    uint64_t left = 1;
    ASSERT_TRUE(Load(loaded, bytes, SAVE_FILE_VERSION, &left));
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(loaded.soldier, nullptr);
    EXPECT_TRUE(soldier.unitEvents.empty());
    EXPECT_EQ(loaded.pathMarks.size(), 1u);

    // A soldier the mission no longer lists is saved as none, without entries.
    original.soldier = &soldier;
    soldier.unitEvents = {{1, 2, 0}};
    const Bytes withoutSoldier = Saved(original);
    // Shorter by the 4-byte count and two entries of 12 bytes, 28 in all. The one entry the
    // soldier has now is not written.
    EXPECT_EQ(withoutSoldier.size(), bytes.size() - 4 - 2 * 12);
    TestCharacter into(ICombatObject::kSidePlayer, 0, 0);
    ASSERT_TRUE(Load(into, withoutSoldier, SAVE_FILE_VERSION, &left));
    EXPECT_EQ(left, 0u);
}

TEST_F(CharacterRecordTest, ACutOrDamagedRecordFailsTheLoad)
{
    Fill(original);
    auto* clip = new CClipItem(CClipItem::kGroundImage);
    ASSERT_TRUE(clip->PlaceOnGround(0, {6, 6}));
    original.hands[0] = clip;
    const Bytes bytes = Saved(original);
    clip->RemoveFromGround();

    for (size_t length = 0; length < bytes.size(); ++length)
    {
        TestCharacter into(ICombatObject::kSidePlayer, 0, 0);
        EXPECT_FALSE(Load(into, Bytes(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length)),
                          SAVE_FILE_VERSION))
            << length;
        // A failed load can already have created the clip, so the test frees it; deleting an empty
        // hand does nothing.
        for (IItem*& item : into.hands)
            delete item;
    }
    // A hand item of no known kind: the clip's kind follows the presence bytes of the armour and both hands.
    SaveFile unitFile;
    unitFile.OpenMemoryForWriting();
    original.ICombatObject::Save(unitFile);
    Bytes unknownKind = bytes;
    // 16 bytes hold the sprite layer, the level and the tile's two numbers, and 3 more tell
    // whether the armour and the hand items are present. The clip's kind comes next, and the
    // assertion below guards this offset.
    const size_t kindAt = unitFile.GetMemoryBytes().size() + 16 + 3;
    ASSERT_EQ(unknownKind[kindAt], IItem::kKindClip);
    unknownKind[kindAt] = 9;
    TestCharacter into(ICombatObject::kSidePlayer, 0, 0);
    EXPECT_FALSE(Load(into, unknownKind, SAVE_FILE_VERSION));
    // A damaged count of reaction targets.
    Bytes hugeCount = bytes;
    // The count lies 8 bytes before the value, with the 4-byte unit reference between them.
    // Setting its high byte turns 1 into 0x7f000001, more than two thousand million targets, which
    // Load must refuse.
    const size_t countAt = Find(hugeCount, kReactionValue) - 8;
    ASSERT_EQ(hugeCount[countAt], 1);
    hugeCount[countAt + 3] = 0x7f;
    TestCharacter counted(ICombatObject::kSidePlayer, 0, 0);
    EXPECT_FALSE(Load(counted, hugeCount, SAVE_FILE_VERSION));
    for (IItem*& item : counted.hands)
        delete item;
    // A unit standing beyond the map: the level and tile follow the sprite layer.
    const size_t tileAt = unitFile.GetMemoryBytes().size() + 8;
    for (const size_t at : {tileAt - 4, tileAt, tileAt + 4})
    {
        Bytes offMap = bytes;
        // 0x10 in the third byte adds 16 * 65536 = 1048576. Level, column and row are pushed off
        // the map one at a time, so each has to be checked on its own.
        offMap[at + 2] = 0x10;
        TestCharacter placed(ICombatObject::kSidePlayer, 0, 0);
        EXPECT_FALSE(Load(placed, offMap, SAVE_FILE_VERSION)) << at;
        for (IItem*& item : placed.hands)
            delete item;
    }
    EXPECT_TRUE(CellItems(0, 6, 6).empty());
}

} // namespace
} // namespace CharacterRecordTestFile
} // namespace Skarvelans
