/*
 * Tests that AI units saved as binary records come back whole, and that damaged records fail to
 * load. SavedAIRecords writes units back to back into a SaveFile in memory, tests may then alter
 * the bytes, and LoadAll reads them again through ReadAIUnitRecord. Links between units are
 * restored in a second step: the loaded units must first stand in the AI roster, and only then
 * does AfterLoad turn saved indices into pointers. The rosters hold plain pointers, while the
 * fixture's loaded vector owns the units read.
 */
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/ai/AIUnitRecord.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "tests/game/groundcombat/ai/AICharacterFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace Skarvelans
{
namespace AIUnitRecordTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;

// The records follow one another with no count before them, so the reader has to be told how many
// to expect.
std::vector<uint8_t> SavedAIRecords(const std::vector<const CAICharacter*>& units)
{
    SaveFile file;
    file.OpenMemoryForWriting();
    for (const CAICharacter* unit : units)
        unit->Save(file);
    EXPECT_TRUE(file.IsGood());
    return file.GetMemoryBytes();
}

// Loading makes new item objects, so lists are compared by weapon name and order instead of by
// pointer. An item that is not a weapon shows as "?".
std::vector<std::string> CarriedNames(const std::vector<IItem*>& items)
{
    std::vector<std::string> names;
    for (const IItem* item : items)
    {
        const auto* weapon = dynamic_cast<const CWeapon*>(item);
        names.push_back(weapon ? weapon->GetName().CStr() : "?");
    }
    return names;
}

// The AI units of a battle with one soldier of the player's before them, so that unit indices count past
// the player's side.
class AIUnitRecordTest : public AICharacterTest
{
protected:
    void SetUp() override
    {
        AICharacterTest::SetUp();
        // The soldier takes index 0, so the first AI unit in the roster has index 1. A link that
        // ignored the player's side would resolve to the wrong unit.
        player->units = {&soldier};
        AIUnitProps& grey = Props("grey", "soldier");
        grey.psionicPower = 2;
        grey.kineticArmour = 8;
        // A chance of 1.0 makes the key prop draw certain, so its result can be tested.
        grey.weights.decision[static_cast<size_t>(Decision::ChanceForKeyPropAggressor)] = 1.0;
    }
    void TearDown() override
    {
        // The roster points at a member of this fixture, and the loaded units were read into the
        // battle, so both are let go before the base class tears down.
        player->units.clear();
        loaded.clear();
        AICharacterTest::TearDown();
    }
    // Reads the records in order, as the AI side's load does, into loaded; false at the first that fails.
    bool LoadAll(const std::vector<uint8_t>& bytes, int32_t version, size_t count)
    {
        SaveFile file;
        file.OpenMemoryForReading(bytes, version);
        // Each call starts from an empty list, which destroys the units of the call before. After
        // a failure, the units read before the bad record stay in the list.
        loaded.clear();
        for (size_t i = 0; i < count; ++i)
        {
            std::unique_ptr<ICombatObject> unit = ReadAIUnitRecord(file, battle.get());
            if (!unit)
                return false;
            loaded.emplace_back(dynamic_cast<CAICharacter*>(unit.release()));
        }
        // Leftover bytes would mean that the reader and Save disagree about the record's layout.
        EXPECT_EQ(file.BytesLeft(), 0u);
        return true;
    }
    CAICharacter& Loaded(size_t i) { return *loaded[i]; }

    TestCharacter soldier{ICombatObject::kSidePlayer, 0, 0};
    std::vector<std::unique_ptr<CAICharacter>> loaded;
};

TEST_F(AIUnitRecordTest, AHallucinationPairAndACivilianComeBackFieldByFieldWithTheKeyPropMarkDrawnAgain)
{
    CAICharacter& alien = Make(kRoleAlien, "Grey", "Soldier", "", TPoint(1, 1));
    CAICharacter& illusion = Make(kRoleAlien, "Grey", "Soldier", "", TPoint(2, 1));
    CAICharacter& civilian = Make(kRoleCivilian, "Human", "NonCombatant", "units/civilian/farm/a/soldier", TPoint(3, 1));
    // This unit is never put in the roster, so the civilian's link to it has no index to be saved
    // as.
    CAICharacter& removed = Make(kRoleAlien, "Grey", "Soldier", "", TPoint(4, 1));
    alien.hallucinationPartner = &illusion;
    alien.removePartnerPending = true;
    alien.armourValues = {3, 2, 1, 0};
    // Saved as false and expected as true after loading, which shows that the mark is drawn anew
    // and not read from the record.
    alien.keyPropAggressor = false;
    illusion.isHallucination = true;
    illusion.illusionThisTurn = true;
    illusion.hallucinationPartner = &alien;
    civilian.hallucinationPartner = &removed;
    civilian.mindControlProxy = &alien;
    civilian.beltItems = {new CWeapon(str("weapon.rifle"))};
    civilian.backpackItems = {new CWeapon(str("weapon.claws")), new CWeapon(str("weapon.charge"))};
    // The roster must be filled before saving, because links are saved as indices: the soldier is
    // 0, the alien 1, the illusion 2 and the civilian 3.
    ai->units = {&alien, &illusion, &civilian};

    const std::vector<uint8_t> bytes = SavedAIRecords({&alien, &illusion, &civilian});
    uint32_t tag = 0;
    std::memcpy(&tag, bytes.data(), sizeof(tag));
    EXPECT_EQ(tag, kAIRecordCharacter);
    ASSERT_TRUE(LoadAll(bytes, SAVE_FILE_VERSION, 3));
    // The loaded units take the same places as the saved ones before AfterLoad runs, so index 1
    // now leads to Loaded(0) and not to the original alien.
    ai->units = {&Loaded(0), &Loaded(1), &Loaded(2)};
    for (auto& unit : loaded)
        unit->AfterLoad();

    const CAICharacter* before[] = {&alien, &illusion, &civilian};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const CAICharacter& was = *before[i];
        const CAICharacter& now = Loaded(i);
        EXPECT_EQ(now.role, was.role);
        EXPECT_EQ(now.rankName, was.rankName);
        EXPECT_EQ(now.raceName, was.raceName);
        EXPECT_EQ(now.spectrePath, was.spectrePath);
        EXPECT_EQ(now.isHallucination, was.isHallucination);
        EXPECT_EQ(now.removePartnerPending, was.removePartnerPending);
        EXPECT_EQ(now.illusionThisTurn, was.illusionThisTurn);
        EXPECT_EQ(now.armourValues, was.armourValues);
        EXPECT_EQ(now.tile, was.tile);
        EXPECT_EQ(now.loopCueSpare, was.loopCueSpare);
        EXPECT_EQ(CarriedNames(now.beltItems), CarriedNames(was.beltItems));
        EXPECT_EQ(CarriedNames(now.backpackItems), CarriedNames(was.backpackItems));
        // Only units of a rank with a chance draw the mark, and this chance always draws it.
        EXPECT_EQ(now.keyPropAggressor, was.raceName == str("Grey"));
    }
    EXPECT_EQ(Loaded(0).hallucinationPartner, &Loaded(1));
    EXPECT_EQ(Loaded(1).hallucinationPartner, &Loaded(0));
    EXPECT_EQ(Loaded(2).hallucinationPartner, nullptr) << "a unit gone before the save is no partner";
    EXPECT_EQ(Loaded(2).mindControlProxy, &Loaded(0));
    EXPECT_EQ(Loaded(0).mindControlProxy, nullptr);
    EXPECT_EQ(ai->psionicLoads, 2) << "each psionic unit asks for the powers' table";
    for (const IItem* item : Loaded(2).beltItems)
        EXPECT_EQ(battle->battleMap->GetCell(0, 1, 3).items.end(),
                  std::find(battle->battleMap->GetCell(0, 1, 3).items.begin(),
                            battle->battleMap->GetCell(0, 1, 3).items.end(), item))
            << "carried items lie on no cell";
    // The roster points into loaded, which TearDown empties before the base class's own teardown.
    ai->units.clear();
}

TEST_F(AIUnitRecordTest, LinksToHumansAndUnknownIndicesComeBackAsNone)
{
    CAICharacter& alien = Make(kRoleAlien, "Grey", "Soldier", "", TPoint(1, 1));
    CAICharacter& human = Make(kRoleCivilian, "Human", "NonCombatant", "", TPoint(2, 1));
    alien.hallucinationPartner = &human;
    alien.mindControlProxy = &human;
    ai->units = {&alien, &human};
    ASSERT_TRUE(LoadAll(SavedAIRecords({&alien}), SAVE_FILE_VERSION, 1));
    // Index 2 still names a unit here, the human, so the links are dropped because of what that
    // unit is and not because the index is out of range.
    ai->units = {&Loaded(0), &human};
    Loaded(0).AfterLoad();
    EXPECT_EQ(Loaded(0).hallucinationPartner, nullptr);
    EXPECT_EQ(Loaded(0).mindControlProxy, nullptr);
    // With the human gone only indices 0 and 1 remain.
    ai->units = {&Loaded(0)};
    Loaded(0).AfterLoad();
    EXPECT_EQ(Loaded(0).hallucinationPartner, nullptr) << "index 2 names no unit any more";
    ai->units.clear();
}

TEST_F(AIUnitRecordTest, ARecordOfAnOlderSaveHasNoCarriedListsAndLoadsWithEmptyOnes)
{
    CAICharacter& alien = Make(kRoleAlien, "Grey", "Soldier", "", TPoint(1, 1));
    // The byte that older saves do not hold is found by saving it both ways.
    alien.bodyWasDestroyed = 0;
    std::vector<uint8_t> record = SavedAIRecords({&alien});
    alien.bodyWasDestroyed = 1;
    const std::vector<uint8_t> marked = SavedAIRecords({&alien});
    ASSERT_EQ(record.size(), marked.size());
    // The two records differ only through bodyWasDestroyed, so the first mismatch is the position
    // of its byte.
    const auto differs = std::mismatch(record.begin(), record.end(), marked.begin()).first;
    ASSERT_NE(differs, record.end());
    record.erase(differs);
    // The two empty lists' counts end the record.
    record.resize(record.size() - 2 * sizeof(uint32_t));

    // One version below the first with carried lists makes the reader expect neither list.
    // LoadAll's check for leftover bytes then proves that the shortened record has exactly the
    // older length.
    ASSERT_TRUE(LoadAll(record, CAICharacter::kCarriedItemsSaveVersion - 1, 1));
    EXPECT_TRUE(Loaded(0).beltItems.empty());
    EXPECT_TRUE(Loaded(0).backpackItems.empty());
    EXPECT_EQ(Loaded(0).armourValues, alien.armourValues);
}

TEST_F(AIUnitRecordTest, UnknownTagsCutRecordsAndHugeCountsFailTheLoadCleanly)
{
    CAICharacter& civilian = Make(kRoleCivilian, "Human", "NonCombatant", "", TPoint(3, 1));
    civilian.beltItems = {new CWeapon(str("weapon.rifle"))};
    const std::vector<uint8_t> full = SavedAIRecords({&civilian});
    // Each proper prefix is tried, from no bytes to one short of the whole, so the cuts also fall
    // inside the tag, the list counts and the carried rifle.
    for (size_t length = 0; length < full.size(); ++length)
        EXPECT_FALSE(LoadAll(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length)),
                             SAVE_FILE_VERSION, 1))
            << "cut at " << length << " of " << full.size();

    // The list holds plain pointers, so the items are deleted before the list is cleared for the
    // next record.
    for (IItem* item : civilian.beltItems)
        delete item;
    civilian.beltItems.clear();
    std::vector<uint8_t> empty = SavedAIRecords({&civilian});
    for (const uint32_t count : {0x7fffffffu, 0xffffffffu, 2u})
    {
        std::vector<uint8_t> huge = empty;
        // Eight bytes before the end stands the first of the two list counts. Even a count of 2
        // must fail, since only the four bytes of the other count follow it.
        std::memcpy(huge.data() + huge.size() - 2 * sizeof(uint32_t), &count, sizeof(count));
        EXPECT_FALSE(LoadAll(huge, SAVE_FILE_VERSION, 1)) << count;
    }

    for (const uint32_t tag : {0u, 3u, 5u})
    {
        std::vector<uint8_t> tagged = empty;
        std::memcpy(tagged.data(), &tag, sizeof(tag));
        EXPECT_FALSE(LoadAll(tagged, SAVE_FILE_VERSION, 1)) << tag;
        // The tag's number is part of the text looked for, so a message logged for an earlier tag
        // does not satisfy the check.
        EXPECT_NE(LogText().find("A saved AI unit has the class tag " + std::to_string(tag)), std::string::npos);
    }
    // A proxy's record goes on after the AI character's: a plain record under its tag is cut short.
    std::vector<uint8_t> asProxy = empty;
    const uint32_t proxyTag = kAIRecordMindControlProxy;
    std::memcpy(asProxy.data(), &proxyTag, sizeof(proxyTag));
    EXPECT_FALSE(LoadAll(asProxy, SAVE_FILE_VERSION, 1));
    // The proxy's own message shows that the tag was accepted and the load failed later, in the
    // part that only a proxy's record has.
    EXPECT_NE(LogText().find("The saved mind-control proxy"), std::string::npos);
}

} // namespace
} // namespace AIUnitRecordTestFile
} // namespace Skarvelans
