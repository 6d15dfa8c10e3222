/*
 * Checks how the player's side shares out morale, names the bodies its soldiers leave, and
 * survives a save and a load. Test soldiers note their morale changes instead of applying them, so
 * a test sees which of them were reached and by how much. The record tests write a side to memory
 * and read the bytes into a second one. There the order is fixed: load, rebuild the window's index
 * of units, then call AfterLoad, which turns the saved numbers back into units and items.
 */
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/units/CArmour.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/units/CMoraleManager.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/model/Equipable.h"
#include "game/model/Soldier.h"
#include "tests/game/groundcombat/units/DeathFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace SideMoraleTestFile
{
namespace
{

// A soldier of the side whose morale changes are noted.
class SideSoldier : public CHumanCharacter
{
public:
    SideSoldier(CCombatWindow* window, int32_t x, int32_t onRank) : CHumanCharacter(window, kSidePlayer)
    {
        tile = KW50::TPoint(x, 0);
        rank = onRank;
        hitPoints = maxHitPoints = 50;
    }
    // Notes the change instead of applying it, so a call with 0 can be told from no call at all.
    void ChangeMorale(int32_t delta) override { moraleChanges.push_back(delta); }
    std::vector<int32_t> moraleChanges;
};

// The player's side over the open map of the weapon tests, with the morale table set by each test.
class SideMoraleTest : public CharacterDeathTest
{
protected:
    void SetUp() override
    {
        CharacterDeathTest::SetUp();
        // There is no such file, so no test depends on shipped values; each sets the entries it
        // needs.
        morale = std::make_unique<CMoraleManager>("missing_morale.xml");
        player.combatWindow = window.get();
    }
    void TearDown() override
    {
        // The soldiers were built with the window, so they go before the base class takes its
        // things down.
        squad.clear();
        morale.reset();
        CharacterDeathTest::TearDown();
    }
    // Soldiers of the ranks in roster order, on the side's roster.
    void MakeSquad(const std::vector<int32_t>& ranks)
    {
        for (size_t i = 0; i < ranks.size(); ++i)
        {
            // The squad owns the soldiers and the side's lists hold plain pointers. The place in
            // the roster is also the column, so no two share a tile.
            squad.push_back(std::make_unique<SideSoldier>(window.get(), static_cast<int32_t>(i), ranks[i]));
            player.units.push_back(squad.back().get());
            player.characters.push_back(squad.back().get());
        }
    }
    std::vector<std::vector<int32_t>> MoraleChanges() const
    {
        std::vector<std::vector<int32_t>> changes;
        for (const auto& soldier : squad)
            changes.push_back(soldier->moraleChanges);
        return changes;
    }
    // Gives the leader's place in the squad, -1 for no leader and -2 for a leader who is not in
    // the squad, so that a wrong pointer isn't taken for none.
    int32_t LeaderIndex() const
    {
        for (size_t i = 0; i < squad.size(); ++i)
        {
            if (player.leader == squad[i].get())
                return static_cast<int32_t>(i);
        }
        return player.leader ? -2 : -1;
    }
    static std::vector<uint8_t> RecordOf(const CPlayerControl& side)
    {
        SaveFile out;
        out.OpenMemoryForWriting();
        side.Save(out);
        return out.GetMemoryBytes();
    }
    // Reads the record into the side; what Load answers, and nothing may be left unread.
    static bool LoadRecord(CPlayerControl& side, const std::vector<uint8_t>& bytes)
    {
        SaveFile in;
        in.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
        // The bytes left are counted only after a successful load; a record that loads but has
        // bytes over also gives false.
        return side.Load(in) && in.BytesLeft() == 0;
    }

    std::unique_ptr<CMoraleManager> morale;
    std::vector<std::unique_ptr<SideSoldier>> squad;
};

// Rank 3 is worth 10 points here and rank 0 is a rookie. Three rookies at 10 percent make 30, held
// to the maximum of 25, so 10 x 0.75 = 7.5 rounds up to 8; one rookie leaves 10 x 0.9 = 9. Of two
// equal officers the first in the roster leads. Rank 9 lies past the table of eight and reads its
// last entry, 20.
TEST_F(SideMoraleTest, TheBestOfficerLeadsAndTheRookiesWeakenTheBonusRoundedHalfUp)
{
    const struct
    {
        const char* name;
        std::vector<int32_t> ranks;
        int32_t percentPoints;
        int32_t maxPercent;
        int32_t leader;
        int32_t bonus;
    } cases[] = {
        {"rookies only", {0, 0, 0}, 10, 25, -1, 0},
        {"two equal officers and three rookies: x 0.75, 7.5 up to 8", {3, 0, 3, 0, 0}, 10, 25, 0, 8},
        {"one rookie below the maximum: x 0.9", {0, 3}, 10, 25, 1, 9},
        {"the better officer leads; a rank past the last reads the last", {2, 9, 3}, 10, 25, 1, 20},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Frees the previous row's soldiers; the side's pointers to them are dropped right after,
        // before anything can use them.
        squad.clear();
        player.units.clear();
        player.characters.clear();
        player.calls.clear();
        player.leader = nullptr;
        player.leaderBonus = 0;
        player.selectedUnit = nullptr;
        morale->officerLeadership = {0, 0, 4, 10, 0, 0, 0, 20};
        morale->rookieHandicapPercentPoints = c.percentPoints;
        morale->rookieHandicapMaxPercent = c.maxPercent;
        MakeSquad(c.ranks);
        // Gives the first soldier a position, so that a selection which also centred the camera on
        // him could show up as a move.
        squad.front()->pathCursor = KW50::TVec2(30.0f, 40.0f);
        window->calls.clear();
        const KW50::TVec2 cameraBefore = window->ScreenCentre();

        player.StartBattleMorale();

        EXPECT_EQ(LeaderIndex(), c.leader);
        EXPECT_EQ(player.leaderBonus, c.bonus);
        for (size_t i = 0; i < squad.size(); ++i)
        {
            // The leader gets no change, the others the bonus. Without a leader the index is -1
            // and matches nobody, so each rookie is expected to receive a change of 0.
            const std::vector<int32_t> expected =
                static_cast<int32_t>(i) == c.leader ? std::vector<int32_t>{} : std::vector<int32_t>{c.bonus};
            EXPECT_EQ(squad[i]->moraleChanges, expected) << i;
        }
        EXPECT_EQ(player.selectedUnit, squad.front().get()) << "the first unit is selected";
        // This runs on the battle loader's thread: the camera is left to the main thread.
        const KW50::TVec2 centre = window->ScreenCentre();
        EXPECT_EQ(centre.x, cameraBefore.x) << "the camera stays where it was";
        EXPECT_EQ(centre.y, cameraBefore.y);
    }
}

// Soldier 1 is the one who loses the 6 points: the leader himself is passed over, soldier 2 is
// down and soldier 3 has left the battlefield.
TEST_F(SideMoraleTest, TheLeadersLossTakesTheBonusFromTheStandingOnlyAndOnlyOnce)
{
    MakeSquad({3, 0, 0, 0});
    // Leader and bonus are set by hand, so the test rests neither on the table nor on the start of
    // the battle.
    player.leader = squad[0].get();
    player.leaderBonus = 6;
    squad[2]->state = ICombatObject::kStateDown;
    squad[3]->leftBattlefield = 1;

    player.OnLeaderLost(squad[1].get());
    EXPECT_EQ(player.leader, squad[0].get()) << "another soldier's death changes nothing";
    player.OnLeaderLost(squad[0].get());
    // The first call cleared the leader, so this repeat matches nobody and the 6 points aren't
    // taken again.
    player.OnLeaderLost(squad[0].get());

    EXPECT_EQ(MoraleChanges(), (std::vector<std::vector<int32_t>>{{}, {-6}, {}, {}}));
    EXPECT_EQ(player.leader, nullptr);
    EXPECT_EQ(player.leaderBonus, 0);
}

// The turn's total is kept by the side and limits the next change: after -10 and -10 a third death
// would reach -30, so only -5 is passed on to stop at -25. The deaths after that reach the
// soldiers with no call at all, not with a change of 0.
TEST_F(SideMoraleTest, CivilianDeathsMoveMoraleUpToTheTurnsMaximumAndAGainJumpsToIt)
{
    const struct
    {
        const char* name;
        int32_t points;
        int32_t maximum;
        std::vector<int32_t> changes;
    } cases[] = {
        {"losses of 10 up to 25", -10, -25, {-10, -10, -5}},
        {"a gain goes to the maximum at once: the comparison suits losses only", 10, 25, {25}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        squad.clear();
        player.characters.clear();
        player.units.clear();
        // The total would otherwise carry over from the previous row, which ends at its maximum.
        player.civilianMoraleThisTurn = 0;
        morale->civilianKilledByAlienPoints = c.points;
        morale->civilianKilledByAlienMaxPointsPerTurn = c.maximum;
        MakeSquad({0, 2});

        // Three deaths use up the losses, so the last two show that nothing follows.
        for (int32_t death = 0; death < 5; ++death)
            player.OnCivilianDeath();

        EXPECT_EQ(MoraleChanges(), (std::vector<std::vector<int32_t>>{c.changes, c.changes}));
    }
}

class SoldierPropsTest : public SideMoraleTest
{
};

// No armour is looked up as "armour.none". An entry without items, or with one name missing, gives
// empty names. Of two entries with the same name the first counts, and the second does not fill
// its gaps. Names are compared with regard to case, so "armour.case" does not find "Armour.Case".
TEST_F(SoldierPropsTest, TheTableNamesTheBodiesByArmourAndADamagedTableNamesNone)
{
    Write("soldierprops.xml",
          "<SoldierProps>"
          "<Armour name=\"armour.none\"><Items killed=\"body.bare\" stunned=\"out.bare\"/></Armour>"
          "<Armour name=\"armour.plain\"/>"
          "<Armour name=\"armour.half\"><Items killed=\"body.half\"/></Armour>"
          "<Armour name=\"armour.half\"><Items killed=\"body.second\" stunned=\"out.second\"/></Armour>"
          "<Armour name=\"Armour.Case\"><Items killed=\"body.case\" stunned=\"out.case\"/></Armour>"
          "</SoldierProps>");
    ASSERT_TRUE(player.ReadSoldierProps("assets/soldierprops.xml"));
    const struct
    {
        const char* armour;
        const char* killed;
        const char* stunned;
    } lookups[] = {
        {"", "body.bare", "out.bare"}, {"armour.plain", "", ""},   {"armour.half", "body.half", ""},
        {"armour.case", "", ""},       {"armour.unknown", "", ""},
    };
    for (const auto& l : lookups)
    {
        EXPECT_STREQ(player.GetKilledItemName(l.armour).CStr(), l.killed) << l.armour;
        EXPECT_STREQ(player.GetStunnedItemName(l.armour).CStr(), l.stunned) << l.armour;
    }

    // A wrong root, a tag cut short and an empty file are tried after a good table was read, so
    // the empty result also shows that a failed read drops the earlier entries.
    for (const char* damaged : {"<Other><Armour name=\"armour.none\"><Items killed=\"x\"/></Armour></Other>",
                                "<SoldierProps><Armour", ""})
    {
        Write("soldierprops.xml", damaged);
        EXPECT_FALSE(player.ReadSoldierProps("assets/soldierprops.xml")) << damaged;
        EXPECT_TRUE(player.soldierProps.empty()) << damaged;
        EXPECT_STREQ(player.GetKilledItemName("").CStr(), "") << damaged;
    }
}

class SideRecordTest : public SideMoraleTest
{
protected:
    void SetUp() override
    {
        SideMoraleTest::SetUp();
        // The units of these tests are made with new or by the side itself, so the side has to
        // free them.
        player.ownsUnits = true;
        alien = std::make_unique<FallingCharacter>(window.get(), ICombatObject::kSideAI, 9, 9);
    }
    // The window's index of every unit: the side's, then the alien.
    void IndexUnits(const CPlayerControl& side)
    {
        // The alien's index is the number of the side's units. The saved numbers refer to this
        // order, so it has to be the same when saving and when AfterLoad runs.
        window->units = side.units;
        window->units.push_back(alien.get());
    }
    std::unique_ptr<FallingCharacter> alien;
};

TEST_F(SideRecordTest, ASoldierAndAVehicleComeBackByteForByteWithTheSelectionAndTheTrackedAlien)
{
    tCharacterStats stats;
    CHumanCharacter* soldier = player.AddSoldier(stats, "Ada", nullptr, KW50::str(), nullptr, nullptr);
    soldier->tile = KW50::TPoint(2, 3);
    CVehicle* vehicle = player.AddVehicle(tVehicleStats(), "Warden", "VEHICLE.WARDEN", KW50::str());
    vehicle->tile = KW50::TPoint(5, 5);
    ASSERT_EQ(player.characters, (std::vector<ICharacter*>{soldier}));
    ASSERT_EQ(player.vehicles, (std::vector<ICombatObject*>{vehicle}));
    ASSERT_EQ(player.units, (std::vector<ICombatObject*>{soldier, vehicle}));
    // The second unit is selected, so that falling back to the first one after the load would be
    // noticed.
    player.selectedUnit = vehicle;
    player.civilianMoraleThisTurn = -15;
    player.trackedAliens = {alien.get()};
    player.mapRevealed = 1;
    IndexUnits(player);
    const std::vector<uint8_t> saved = RecordOf(player);

    RecordingPlayerControl loaded;
    // The load creates the units, so the side is told that it owns them before the record is read.
    loaded.ownsUnits = true;
    loaded.combatWindow = window.get();
    ASSERT_TRUE(LoadRecord(loaded, saved));
    // Replaces the saved side's units with the loaded ones before AfterLoad looks the numbers up.
    IndexUnits(loaded);
    loaded.AfterLoad();

    ASSERT_EQ(loaded.units.size(), 2u);
    EXPECT_EQ(loaded.characters, (std::vector<ICharacter*>{dynamic_cast<ICharacter*>(loaded.units[0])}));
    EXPECT_EQ(loaded.vehicles, (std::vector<ICombatObject*>{loaded.units[1]}));
    EXPECT_EQ(loaded.selectedUnit, loaded.units[1]);
    EXPECT_EQ(loaded.civilianMoraleThisTurn, -15);
    EXPECT_EQ(loaded.trackedAliens, (std::vector<ICombatObject*>{alien.get()}));
    EXPECT_EQ(loaded.mapRevealed, 1);
    // Saving the loaded side again compares the whole record, including the fields not checked
    // above.
    EXPECT_EQ(RecordOf(loaded), saved);
}

TEST_F(SideRecordTest, ASideWithNothingSelectedAndABadSelectionOrTrackedIndexLoadsWithoutThem)
{
    // Off the map, so that no side's soldier stays on the fixture's map after its side is gone.
    player.units = {new SideSoldier(window.get(), 1, 0)};
    player.units[0]->leftBattlefield = 1;
    player.characters = {dynamic_cast<ICharacter*>(player.units[0])};
    player.trackedAliens = {alien.get()};
    IndexUnits(player);
    std::vector<uint8_t> saved = RecordOf(player);
    // The selected index, then the tracked alien's index, stand just before the map flag.
    const size_t selectedAt = saved.size() - 1 - 4 - 4 - 4 - 4;
    // The value is stored with its lowest byte first, and in -1 each of the four bytes is 0xFF.
    EXPECT_EQ(saved[selectedAt], 0xFF) << "nothing selected is -1";

    // The roster has one unit, so index 1 is the alien, while 7 and 40 name nothing.
    const struct
    {
        const char* name;
        int32_t selected;
        int32_t tracked;
        bool selects;
        bool tracksAlien;
    } cases[] = {
        {"nothing selected", -1, 1, false, true},
        {"a selection past the roster", 7, 1, false, true},
        {"the first unit, and a tracked index that names no unit", 0, 40, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = saved;
        auto put = [&bytes](size_t at, int32_t value)
        {
            // Writes the four bytes with the lowest first, so 7 becomes 07 00 00 00. The value is
            // made unsigned before the shift, so that -1 gives four bytes of 0xFF.
            for (size_t i = 0; i < 4; ++i)
                bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
        };
        put(selectedAt, c.selected);
        // Twelve bytes on: the selected index and two more fields of four bytes each come before
        // the tracked index.
        put(selectedAt + 12, c.tracked);
        RecordingPlayerControl loaded;
        loaded.ownsUnits = true;
        loaded.combatWindow = window.get();
        ASSERT_TRUE(LoadRecord(loaded, bytes));
        IndexUnits(loaded);
        loaded.AfterLoad();
        EXPECT_EQ(loaded.selectedUnit, c.selects ? loaded.units[0] : nullptr);
        // A number that names no unit leaves an empty pointer in the list; the entry itself stays.
        EXPECT_EQ(loaded.trackedAliens, (std::vector<ICombatObject*>{c.tracksAlien ? alien.get() : nullptr}));
    }
}

TEST_F(SideRecordTest, AnUnknownUnitKindOrACutRecordFailsTheLoad)
{
    // Off the map, so that no side's soldier stays on the fixture's map after its side is gone.
    player.units = {new SideSoldier(window.get(), 1, 0)};
    player.units[0]->leftBattlefield = 1;
    player.characters = {dynamic_cast<ICharacter*>(player.units[0])};
    IndexUnits(player);
    const std::vector<uint8_t> saved = RecordOf(player);
    {
        std::vector<uint8_t> unknown = saved;
        // The record opens with the number of units in four bytes, so byte 4 is the first unit's
        // kind.
        unknown[4] = 2;
        RecordingPlayerControl loaded;
        loaded.ownsUnits = true;
        EXPECT_FALSE(LoadRecord(loaded, unknown));
        EXPECT_NE(LogText().find("unknown kind 2"), std::string::npos);
    }
    {
        std::vector<uint8_t> tooMany = saved;
        // Byte 2 of the count is worth 65536, so the record now claims 65537 units. The load has
        // to refuse it without leaving one in the roster.
        tooMany[2] = 1;
        RecordingPlayerControl loaded;
        loaded.ownsUnits = true;
        EXPECT_FALSE(LoadRecord(loaded, tooMany));
        EXPECT_TRUE(loaded.units.empty());
    }
    // The cuts fall before the count, inside the first unit, right after the selected index, right
    // before the tracked index and right before the map flag.
    for (size_t length : {size_t{0}, size_t{6}, saved.size() - 13, saved.size() - 5, saved.size() - 1})
    {
        RecordingPlayerControl loaded;
        loaded.ownsUnits = true;
        loaded.combatWindow = window.get();
        SaveFile in;
        in.OpenMemoryForReading(
            std::vector<uint8_t>(saved.begin(), saved.begin() + static_cast<long>(length)),
            SAVE_FILE_VERSION);
        // Load is called directly, because LoadRecord would also answer false for bytes left over
        // and so hide a load that succeeded.
        EXPECT_FALSE(loaded.Load(in)) << length;
    }
}

// A carried body is saved as the index of its unit and becomes an item in AfterLoad. The unit's
// armour and condition decide the name; an entry is dropped when its unit still stands, is no
// soldier of the side, does not exist or has no item.
TEST_F(SideRecordTest, ACarriedBodyBecomesItsCampaignItemAndAnEntryThatNamesNoBodyIsDropped)
{
    auto unitAt = [this](int32_t x, const char* armourName)
    {
        auto* unit = new SideSoldier(window.get(), x, 0);
        unit->armour = std::make_unique<CArmour>(armourName);
        unit->leftBattlefield = 1;
        player.units.push_back(unit);
        player.characters.push_back(unit);
        return unit;
    };
    // The units take the indexes 0 to 4 in the order of these calls, and the alien follows as 5;
    // the entries below use these numbers.
    SideSoldier* carrier = unitAt(0, "vest");
    unitAt(1, "vest")->state = ICombatObject::kStateDown;
    unitAt(2, "vest")->isStunned = 1;
    unitAt(3, "vest");
    unitAt(4, "bare")->state = ICombatObject::kStateDown;
    IndexUnits(player);
    auto deadBody = std::make_shared<Equipable>();
    auto stunnedBody = std::make_shared<Equipable>();
    auto rifle = std::make_shared<Equipable>();
    // Items exist for the "vest" bodies alone, so the dead soldier in "bare" armour has none.
    window->campaignItems = {{"vest-killed", deadBody}, {"vest-stunned", stunnedBody}};
    Soldier record;
    carrier->soldier = &record;
    auto body = [](int32_t x, int32_t unitIndex)
    {
        SlotItem entry;
        entry.x = x;
        entry.bodyOfUnit = unitIndex;
        return entry;
    };
    // The dead, the unconscious, a soldier still standing, one without a body item, the alien, no unit.
    record.carried.backpack = {body(0, 1), body(1, 2), body(2, 3), body(3, 4), body(4, 5), body(5, 40)};
    // A plain item stands before a body, to show that it is left alone and that the belt is
    // handled like the backpack.
    record.carried.belt = {SlotItem{6, 0, rifle}, body(7, 1)};

    player.AfterLoad();

    ASSERT_EQ(record.carried.backpack.size(), 2u);
    EXPECT_EQ(record.carried.backpack[0].item, deadBody);
    EXPECT_EQ(record.carried.backpack[1].item, stunnedBody);
    // The entry keeps its own place in the backpack when others are removed.
    EXPECT_EQ(record.carried.backpack[1].x, 1);
    EXPECT_FALSE(record.carried.backpack[0].IsUnitBody() || record.carried.backpack[1].IsUnitBody());
    ASSERT_EQ(record.carried.belt.size(), 2u);
    EXPECT_EQ(record.carried.belt[0].item, rifle);
    // Two entries named the same dead soldier, and both now share one item.
    EXPECT_EQ(record.carried.belt[1].item, deadBody);
    // The record is local to the test while the side keeps the carrier longer, so the pointer is
    // taken back before the record goes.
    carrier->soldier = nullptr;
}

} // namespace
} // namespace SideMoraleTestFile
} // namespace Skarvelans
