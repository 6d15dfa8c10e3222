/*
 * Pins down the byte layout of the saved unit record and how loading treats older and shortened
 * records. A filled unit is saved to memory, and the bytes are loaded into a fresh unit whole,
 * under an older version number, or cut at every possible length. The tests share one helper that
 * fills a unit and one that returns its saved bytes.
 */
#include "game/campaign/SaveFile.h"
#include "tests/game/groundcombat/TestUnits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Skarvelans
{
namespace UnitRecordTestFile
{
namespace
{

// The unit base's own record is read and written here, whatever the unit class adds.

// A unit whose every saved field differs from its constructed value.
void FillUnit(ICombatObject& unit)
{
    unit.name = "Vela Marsh";
    unit.facing = 2;
    unit.maxHitPoints = 44;
    unit.hitPoints = 31;
    unit.maxAP = 60;
    unit.ap = 23;
    unit.reservedAP = 9;
    unit.reserveMode = 3;
    unit.pendingTargetLevel = 1;
    unit.pendingTargetTile = {12, 7};
    unit.pendingAimPoint = {37, 22};
    unit.pendingFireMode = 2;
    unit.pendingBurst = 1;
    unit.pendingSpare = -4;
    unit.movedThisTurn = 1;
    unit.isVehicle = 0;
    unit.isHeavy = 1;
    unit.targetFacing = 6;
    unit.turnTimer = 0.25f;
    unit.leftBattlefield = 1;
    // The two toggles differ, so a load that swapped them would be noticed.
    unit.singleShotMode = {0, 1};
}

std::vector<uint8_t> Saved(const ICombatObject& unit)
{
    SaveFile file;
    file.OpenMemoryForWriting();
    // The qualified call bypasses any override of Save, which keeps the bytes to the base record
    // alone; the loads below are qualified for the same reason.
    unit.ICombatObject::Save(file);
    return file.GetMemoryBytes();
}

TEST(UnitRecordTest, ARecordRoundTripsByteForByte)
{
    TestCharacter unit(ICombatObject::kSidePlayer, 0, 0);
    FillUnit(unit);
    const std::vector<uint8_t> bytes = Saved(unit);
    // The name's count and bytes, seventeen 32-bit values, five flag bytes and the two toggles.
    EXPECT_EQ(bytes.size(), 4u + 10u + 17u * 4u + 5u + 2u);

    TestCharacter loaded(ICombatObject::kSidePlayer, 0, 0);
    SaveFile file;
    file.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
    ASSERT_TRUE(loaded.ICombatObject::Load(file));
    EXPECT_EQ(file.BytesLeft(), 0u);
    // Saving the loaded unit again compares every stored field at once, including those not
    // checked by name below.
    EXPECT_EQ(Saved(loaded), bytes);
    EXPECT_STREQ(loaded.name.CStr(), "Vela Marsh");
    EXPECT_EQ(loaded.pendingAimPoint, KW50::TPoint(37, 22));
    EXPECT_FLOAT_EQ(loaded.turnTimer, 0.25f);
    EXPECT_EQ(loaded.pendingHandIndex, ICombatObject::kNoHand);
    EXPECT_EQ(loaded.singleShotMode, (std::array<uint8_t, 2>{0, 1}));
}

TEST(UnitRecordTest, SavesBeforeVersion51KeepSingleShotOnBothWeapons)
{
    TestCharacter unit(ICombatObject::kSidePlayer, 0, 0);
    FillUnit(unit);
    std::vector<uint8_t> bytes = Saved(unit);
    const struct
    {
        int32_t version;
        bool withToggles;
        std::array<uint8_t, 2> toggles;
    } cases[] = {{50, false, {1, 1}}, {51, true, {0, 1}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        std::vector<uint8_t> record = bytes;
        // The toggles are the last two bytes, so dropping them turns the 89-byte record into the
        // 87 bytes of a version 50 one.
        if (!c.withToggles)
            record.resize(record.size() - 2);
        TestCharacter loaded(ICombatObject::kSidePlayer, 0, 0);
        // Starting from {0, 0}, which neither case expects, proves that Load sets the toggles
        // itself, even when the record has none.
        loaded.singleShotMode = {0, 0};
        SaveFile file;
        file.OpenMemoryForReading(record, c.version);
        ASSERT_TRUE(loaded.ICombatObject::Load(file));
        EXPECT_EQ(file.BytesLeft(), 0u);
        EXPECT_EQ(loaded.singleShotMode, c.toggles);
        EXPECT_EQ(loaded.hitPoints, 31);
    }
}

TEST(UnitRecordTest, ACutRecordFailsTheLoadAndLeavesTheUnitAsItWas)
{
    TestCharacter unit(ICombatObject::kSidePlayer, 0, 0);
    FillUnit(unit);
    const std::vector<uint8_t> bytes = Saved(unit);
    // Runs from the empty record to 88 bytes, which lacks only the last toggle; the full 89 are
    // left out because they load.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        TestCharacter loaded(ICombatObject::kSidePlayer, 0, 0);
        loaded.name = "before";
        loaded.hitPoints = 3;
        SaveFile file;
        // The current version matters here: read as version 50, the 87-byte prefix would count as
        // complete and load.
        file.OpenMemoryForReading(
            std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length)),
            SAVE_FILE_VERSION);
        EXPECT_FALSE(loaded.ICombatObject::Load(file)) << length;
        EXPECT_FALSE(file.IsGood());
        // Name and hit points differ from the record's "Vela Marsh" and 31, so a load that wrote
        // fields before reaching the cut would show.
        EXPECT_STREQ(loaded.name.CStr(), "before");
        EXPECT_EQ(loaded.hitPoints, 3);
    }
}

} // namespace
} // namespace UnitRecordTestFile
} // namespace Skarvelans
