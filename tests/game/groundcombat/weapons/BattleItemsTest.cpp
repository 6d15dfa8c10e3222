/*
 * Tests how items live on the ground of the battle map and how they pass through a save. An item
 * enters a cell with PlaceOnGround, changes cells with MoveTo and leaves with RemoveFromGround or
 * DestroyOnGround, while its ground sprite follows it. The save tests take a record apart by byte
 * offset, alter it and load it into a fresh item, which brings it back to its cell. Cells hold
 * plain pointers, so an item on the stack has to be taken up before its scope ends.
 */
#include "game/campaign/GameConfig.h"
#include "game/groundcombat/controller/SaveStrings.h"
#include "game/groundcombat/weapons/CClipItem.h"
#include "game/groundcombat/weapons/COtherItem.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/game/groundcombat/weapons/BattleItemsFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Skarvelans
{
namespace BattleItemsTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;

// The limits that show in the cases are 72 pixels of width and 36 of height. 100 x 50 is held by
// its width: 72 / 100 = 0.72, so it becomes 36 high and is lowered by 18. 20 x 50 is held by its
// height: 36 / 50 = 0.72, again 18. 60 x 30 fits, keeps its scale of 1 and is lowered by 15.
TEST_F(BattleItemsTest, AGroundPictureLargerThanATileIsScaledByTheSideThatDecidesAndLoweredByHalfItsHeight)
{
    const struct
    {
        const char* image;
        float scale;
        int32_t offset;
    } cases[] = {
        {"grounditemimages/100x50.png", 72.0f / 100.0f, 18},
        {"grounditemimages/20x50.png", 36.0f / 50.0f, 18},
        {"grounditemimages/60x30.png", 1.0f, 15},
    };
    for (const auto& c : cases)
    {
        COtherItem item(c.image, "Items.Test");
        ASSERT_NE(item.groundSprite, nullptr) << c.image;
        const CTileSprite& sprite = *item.groundSprite;
        EXPECT_FLOAT_EQ(sprite.spec.transform.row[0].x, c.scale) << c.image;
        EXPECT_FLOAT_EQ(sprite.spec.transform.row[1].y, c.scale) << c.image;
        EXPECT_EQ(sprite.drawOffset.y, c.offset) << c.image;
        EXPECT_EQ(sprite.kind, IItem::kGroundSpriteKind);
        EXPECT_EQ(sprite.GetDepth(), Map().maxBaseLayer + IItem::kGroundLayerAboveBase);
        EXPECT_FALSE(sprite.IsVisible()) << "a new item's picture is hidden";
        EXPECT_TRUE(Map().GetCell(0, 0, 0).sprites.empty()) << "an item not on the ground is in no cell";

        ASSERT_TRUE(item.PlaceOnGround(0, TPoint(4, 3)));
        // Row 2 of the transform is the position: the tile's screen point with the offset added to
        // y only.
        EXPECT_FLOAT_EQ(sprite.spec.transform.row[2].y,
                        Map().TileToScreen(0, 4, 3).y + static_cast<float>(c.offset));
        EXPECT_FLOAT_EQ(sprite.spec.transform.row[2].x, Map().TileToScreen(0, 4, 3).x);
        // Empties the cell again, since the next case expects cells without leftovers and this
        // item ends with the loop pass.
        EXPECT_TRUE(item.RemoveFromGround());
    }
}

// Arming fixes the turn of detonation and the timer is what remains until then: 3 set on turn 5
// means turn 8, so turn 7 leaves 1 and turn 8 leaves 0. A negative value marks an item that was
// never armed.
TEST_F(BattleItemsTest, TheTimerCountsTurnsOnTheCombatWindowsTurnNumber)
{
    TestItem item(IItem::kKindExplosive);
    EXPECT_LT(item.IItem::GetTimer(), 0) << "never armed";
    window->turnNumber = 5;
    item.IItem::SetTimer(3);
    EXPECT_EQ(item.GetTimer(), 3);
    window->turnNumber = 7;
    EXPECT_EQ(item.GetTimer(), 1);
    window->turnNumber = 8;
    EXPECT_EQ(item.GetTimer(), 0);
}

// The 59 bytes are kind, stock value and detonation turn (0 to 11), the tag's length and its 26
// characters (12 to 41), a zero byte, the arming unit's index at 43, then level, x and y. Without
// tag and index, 59 - 35 = 24 bytes remain.
TEST_F(BattleItemsTest, TheRecordCarriesTheTaggedArmingUnitExceptInTheOldFormat)
{
    TestCharacter first(ICombatObject::kSidePlayer, 0, 0);
    TestCharacter second(ICombatObject::kSideAI, 1, 0);
    // The record names the arming unit by its place in this list, so the second unit is saved as
    // 1.
    window->units = {&first, &second};
    COtherItem item("grounditemimages/60x30.png", "Items.Test");
    item.stockValue = 4;
    item.detonationTurn = 9;
    item.armedBy = &second;
    ASSERT_TRUE(item.PlaceOnGround(0, TPoint(3, 2)));

    SaveFile written;
    written.OpenMemoryForWriting();
    item.IItem::Save(written);
    std::vector<uint8_t> bytes = written.GetMemoryBytes();
    ASSERT_EQ(bytes.size(), 59u);
    // Copies the bytes out because the fields behind the tag start at odd offsets such as 43,
    // where reading through an int32_t pointer would be misaligned.
    auto int32At = [&bytes](size_t at)
    {
        int32_t value = 0;
        std::memcpy(&value, &bytes[at], sizeof value);
        return value;
    };
    EXPECT_EQ(int32At(0), IItem::kKindOther);
    EXPECT_EQ(int32At(4), 4);
    EXPECT_EQ(int32At(8), 9);
    EXPECT_EQ(int32At(12), 26);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[16]), 26), IItem::kArmedByTag);
    EXPECT_EQ(bytes[42], 0);
    EXPECT_EQ(int32At(43), 1);
    EXPECT_EQ(int32At(47), 0);
    EXPECT_EQ(int32At(51), 3);
    EXPECT_EQ(int32At(55), 2);

    // Read back after the kind: the unit of the index; an index naming no unit gives none.
    for (const auto& [index, expected] : {std::pair<int32_t, ICombatObject*>{1, &second}, {7, nullptr}})
    {
        std::memcpy(&bytes[43], &index, sizeof index);
        TestItem loaded(0);
        SaveFile file;
        Reading(file, std::vector<uint8_t>(bytes.begin() + 4, bytes.end()));
        ASSERT_TRUE(loaded.IItem::Load(file));
        EXPECT_EQ(loaded.stockValue, 4);
        EXPECT_EQ(loaded.detonationTurn, 9);
        EXPECT_EQ(loaded.armedBy, expected);
        // The base load stops before the cell: level, x and y are 3 x 4 = 12 bytes, left for the
        // caller.
        EXPECT_EQ(file.BytesLeft(), 12u);
    }

    // The old format leaves out the tag and the index; its probe reads on at the level.
    GetGameConfig().saveCompatibility = true;
    SaveFile old;
    old.OpenMemoryForWriting();
    item.IItem::Save(old);
    // Switched back before the load, so the old layout has to be recognised from the bytes and not
    // from the setting.
    GetGameConfig().saveCompatibility = false;
    const std::vector<uint8_t> oldBytes = old.GetMemoryBytes();
    ASSERT_EQ(oldBytes.size(), 24u);
    TestItem loaded(0);
    SaveFile file;
    Reading(file, std::vector<uint8_t>(oldBytes.begin() + 4, oldBytes.end()));
    ASSERT_TRUE(loaded.IItem::Load(file));
    EXPECT_EQ(loaded.armedBy, nullptr);
    // The probe for the tag must give back what it read: had it consumed the level, fewer than 12
    // bytes would be left.
    EXPECT_EQ(file.BytesLeft(), 12u);
    item.RemoveFromGround();
}

TEST_F(BattleItemsTest, AnItemIsPlacedOnceMovedBetweenCellsAndTakenUpAgain)
{
    auto* item = new COtherItem("grounditemimages/60x30.png", "Items.Test");
    // GetCell(0, 4, 2) is row 4, column 2, the same cell as TPoint(2, 4). The flag makes the cell
    // seen by the player, on which the sprite's visibility depends.
    Map().GetCell(0, 4, 2).flags[2] = 1;
    ASSERT_TRUE(item->PlaceOnGround(0, TPoint(2, 4)));
    // A second placing is refused, and the cell must still list the item once.
    EXPECT_FALSE(item->PlaceOnGround(0, TPoint(2, 4)));
    EXPECT_EQ(CellItems(0, 2, 4), std::vector<IItem*>{item});
    EXPECT_EQ(item->groundSprite->tile, TPoint(2, 4));
    EXPECT_TRUE(item->groundSprite->IsVisible()) << "the player sees the cell";
    EXPECT_EQ(Map().GetCell(0, 4, 2).sprites.back(), item->groundSprite);

    item->MoveTo(0, TPoint(5, 5));
    EXPECT_TRUE(CellItems(0, 2, 4).empty());
    EXPECT_EQ(CellItems(0, 5, 5), std::vector<IItem*>{item});
    EXPECT_EQ(item->groundSprite->tile, TPoint(5, 5));
    // A target off the map leaves the item where it lies, still owned by its cell.
    item->MoveTo(0, TPoint(kMapWidth, 1));
    EXPECT_EQ(CellItems(0, 5, 5), std::vector<IItem*>{item});

    EXPECT_TRUE(item->DestroyOnGround());
    EXPECT_TRUE(CellItems(0, 5, 5).empty());
    EXPECT_TRUE(Map().GetCell(0, 5, 5).sprites.empty());
    // DestroyOnGround takes the item out of its cell without freeing it, so it can still be
    // examined here and is deleted by the test.
    EXPECT_FALSE(item->groundSprite->IsVisible());
    EXPECT_FALSE(item->RemoveFromGround());
    delete item;

    COtherItem bare;
    EXPECT_FALSE(bare.RemoveFromGround()) << "not on the ground, nothing to remove";
    // Without a picture the item still knows its cell: it moves, and is taken up from where it lies.
    ASSERT_TRUE(bare.PlaceOnGround(0, TPoint(3, 3)));
    bare.MoveTo(0, TPoint(6, 2));
    EXPECT_TRUE(CellItems(0, 3, 3).empty());
    EXPECT_EQ(CellItems(0, 6, 2), std::vector<IItem*>{&bare});
    EXPECT_TRUE(bare.RemoveFromGround());
    EXPECT_TRUE(CellItems(0, 6, 2).empty());

    // An item taken up keeps nothing of the map and outlives it.
    COtherItem held("grounditemimages/60x30.png", "Items.Test");
    ASSERT_TRUE(held.PlaceOnGround(0, TPoint(1, 1)));
    ASSERT_TRUE(held.RemoveFromGround());
    // The map goes first while the held item lives on. A sprite still pointing at it would be left
    // dangling, hence the check for null.
    window->battleMap.reset();
    EXPECT_EQ(held.groundSprite->map, nullptr);
}

TEST_F(BattleItemsTest, TheGroundRefusesABuiltInWeaponAndTakingUpAChargeDisarmsIt)
{
    CWeapon claws(str("weapon.claws"));
    EXPECT_FALSE(claws.PlaceOnGround(0, TPoint(1, 1)));
    EXPECT_TRUE(CellItems(0, 1, 1).empty());

    auto* charge = new CWeapon(str("weapon.charge"));
    // The kind follows from the bulletType "explosivecharge" in the weapon table.
    ASSERT_EQ(charge->kind, IItem::kKindExplosive);
    charge->SetTimer(2);
    ASSERT_TRUE(charge->PlaceOnGround(0, TPoint(3, 3)));
    // Adding the same charge twice must leave one entry, or a single removal would keep a pointer
    // to the charge deleted below.
    window->AddArmedExplosive(charge);
    window->AddArmedExplosive(charge);
    EXPECT_EQ(window->armedExplosives, std::vector<IItem*>{charge});
    EXPECT_TRUE(charge->RemoveFromGround());
    EXPECT_TRUE(window->armedExplosives.empty());
    delete charge;
}

// The paths stand for four forms that are refused: a step to the parent folder, a "user:" prefix,
// an absolute path and a backslash. Only the picture is lost, while the name behind it and the
// cell still load.
TEST_F(BattleItemsTest, ASavedPicturePathOutsideTheDataFoldersLeavesTheItemWithoutAPicture)
{
    COtherItem item("grounditemimages/60x30.png", "Items.Test");
    ASSERT_TRUE(item.PlaceOnGround(0, TPoint(1, 2)));
    std::vector<uint8_t> bytes = Record(item);
    // Taken up before the loads, because each loaded item puts itself into the same cell, which is
    // then expected to hold that item alone.
    item.RemoveFromGround();
    const std::vector<uint8_t> head(bytes.begin(), bytes.begin() + 59);
    // The picture path follows the 59 common bytes as a four-byte length and its characters. The
    // tail starts right after it, so a path of another length can be put between head and tail.
    const std::vector<uint8_t> tail(bytes.begin() + 59 + 4 + std::strlen("grounditemimages/60x30.png"),
                                    bytes.end());
    for (const char* path : {"../secret", "user:pictures/a", "/etc/passwd", "a\\b"})
    {
        SaveFile written;
        written.OpenMemoryForWriting();
        written.WriteBytes(head.data() + 4, head.size() - 4);
        WriteFileString(path, written);
        written.WriteBytes(tail.data(), tail.size());
        COtherItem loaded;
        SaveFile file;
        Reading(file, written.GetMemoryBytes());
        ASSERT_TRUE(loaded.Load(file)) << path;
        EXPECT_EQ(loaded.groundSprite, nullptr) << path;
        EXPECT_EQ(loaded.name, str("Items.Test")) << path;
        EXPECT_EQ(CellItems(0, 1, 2), std::vector<IItem*>{&loaded}) << path;
        // Without its picture it still names its cell when saved again, and can be taken up.
        const std::vector<uint8_t> again = Record(loaded);
        EXPECT_TRUE(loaded.RemoveFromGround()) << path;
        EXPECT_TRUE(CellItems(0, 1, 2).empty()) << path;
        COtherItem reloaded;
        SaveFile againFile;
        Reading(againFile, std::vector<uint8_t>(again.begin() + 4, again.end()));
        ASSERT_TRUE(reloaded.Load(againFile)) << path;
        EXPECT_EQ(CellItems(0, 1, 2), std::vector<IItem*>{&reloaded}) << path;
        EXPECT_TRUE(reloaded.RemoveFromGround()) << path;
    }
    EXPECT_NE(LogText().find("../secret"), std::string::npos);
}

} // namespace
} // namespace BattleItemsTestFile
} // namespace Skarvelans
