/*
 * Writes battle items to bytes, builds them again with CreateItemFromSave and compares the copies
 * with the originals. Each item is placed on a tile, recorded and taken off again before its
 * record is read, so the cell then holds the loaded copy alone. ReadBack wraps the factory call
 * and hands the item to the test as its owner. A second test feeds the factory damaged records and
 * expects null and an empty ground row.
 */
#include "game/groundcombat/combatwindow/CreateItemFromSave.h"
#include "game/groundcombat/weapons/CClipItem.h"
#include "game/groundcombat/weapons/COtherItem.h"
#include "game/groundcombat/weapons/CRocketAmmo.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "tests/game/groundcombat/weapons/BattleItemsFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace Skarvelans
{
namespace CreateItemFromSaveTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;

class CreateItemFromSaveTest : public BattleItemsTest
{
protected:
    // Reads the record back through the factory; the item is taken off the ground again and owned here.
    std::unique_ptr<IItem> ReadBack(const std::vector<uint8_t>& bytes)
    {
        SaveFile file;
        IItem* item = CreateItemFromSave(Reading(file, bytes));
        EXPECT_TRUE(file.IsGood());
        // The factory has to consume the record exactly. If it left bytes over, whatever follows
        // an item in a save would be read from the wrong place.
        EXPECT_EQ(file.BytesLeft(), 0u);
        return std::unique_ptr<IItem>(item);
    }
};

TEST_F(CreateItemFromSaveTest, EveryKindComesBackByteForByteOnItsTileWithItsPicture)
{
    // Functions instead of finished items, so that each item is created in its own pass of the
    // loop and owned there.
    const std::function<IItem*()> makers[] = {
        []
        {
            auto* clip = new CClipItem(CClipItem::kGroundImage);
            clip->ammoName = "ammo.rifle";
            clip->ammoFactor = 1.5f;
            return clip;
        },
        [] { return new CRocketAmmo(CClipItem::kGroundImage); },
        []
        {
            auto* other = new COtherItem("grounditemimages/20x50.png", "Items.Thing");
            other->stockTextureName = "stock";
            other->dragTextureName = "drag";
            other->weight = 2.5f;
            other->slotSizeX = 2;
            other->slotSizeY = 3;
            return other;
        },
        []
        {
            auto* rifle = new CWeapon(str("weapon.rifle"));
            rifle->SetAmmoCount(7);
            rifle->SetAmmoIndex(1);
            return rifle;
        },
        []
        {
            auto* grenade = new CWeapon(str("weapon.rifle"));
            // The kind is changed after construction while the name stays that of the rifle, so
            // the loaded item must take its kind from the record and not from the name.
            grenade->kind = IItem::kKindGrenade;
            return grenade;
        },
        []
        {
            auto* charge = new CWeapon(str("weapon.charge"));
            charge->SetTimer(3);
            return charge;
        },
    };
    int32_t x = 0;
    for (const auto& make : makers)
    {
        std::unique_ptr<IItem> item(make());
        // The increment comes first, so the six items use tiles (1, 4) to (6, 4), one each.
        const TPoint tile(++x, 4);
        ASSERT_TRUE(item->PlaceOnGround(0, tile));
        // Recorded while the item lies on its tile, since the position has to be in the bytes for
        // the copy to appear there.
        const std::vector<uint8_t> bytes = Record(*item);
        ASSERT_TRUE(item->RemoveFromGround());

        std::unique_ptr<IItem> loaded = ReadBack(bytes);
        ASSERT_NE(loaded, nullptr) << item->kind;
        EXPECT_EQ(loaded->kind, item->kind);
        // Exactly one item in the cell: the copy registered itself, and the original is gone.
        EXPECT_EQ(CellItems(0, tile.x, tile.y), std::vector<IItem*>{loaded.get()}) << item->kind;
        ASSERT_NE(loaded->groundSprite, nullptr) << item->kind;
        EXPECT_EQ(loaded->groundSprite->tile, tile);
        EXPECT_EQ(loaded->groundSprite->definition, item->groundSprite->definition) << item->kind;
        // Recording the copy again also covers the fields that are not compared one by one, such
        // as the weight and slot sizes of the other item.
        EXPECT_EQ(Record(*loaded), bytes) << item->kind;
        EXPECT_TRUE(loaded->RemoveFromGround());
    }
}

TEST_F(CreateItemFromSaveTest, AnUnknownKindAndAShortRecordAreRefused)
{
    CClipItem clip(CClipItem::kGroundImage);
    const std::vector<uint8_t> bytes = Record(clip);
    // The first three records hold nothing but a four-byte kind, low byte first, which the factory
    // does not build. The fourth ends inside the kind, and the last is a clip's record that lacks
    // its final two bytes.
    const std::vector<std::vector<uint8_t>> damaged = {
        {9, 0, 0, 0},
        {IItem::kKindCorpse, 0, 0, 0},
        {0, 0, 0, 0},
        {3, 0},
        std::vector<uint8_t>(bytes.begin(), bytes.end() - 2),
    };
    for (const std::vector<uint8_t>& record : damaged)
    {
        SaveFile file;
        EXPECT_EQ(CreateItemFromSave(Reading(file, record)), nullptr) << record.size();
    }
    // A refused record must not leave a half-read item behind in a cell; this looks along row 0 of
    // level 0.
    for (int32_t x = 0; x < kMapWidth; ++x)
        EXPECT_TRUE(CellItems(0, x, 0).empty());
}

} // namespace
} // namespace CreateItemFromSaveTestFile
} // namespace Skarvelans
