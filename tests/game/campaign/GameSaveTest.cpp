/*
 * Checks that a campaign written to disk comes back unchanged, and that a save that cannot be read
 * leaves the running campaign alone. One test reads a save value by value in the order of the
 * format. The others save and load through Game and compare the results, partly as the bytes that
 * WriteBody produces. Soldiers, vehicles and airplanes live in registries reached through global
 * functions, not inside a Game, so a test with two campaigns has to free the objects of the first
 * before it loads the second. The save format is strictly sequential: one value read out of order
 * shifts everything behind it.
 */
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/controller/GroundCombatInterface.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Research.h"
#include "game/model/Vehicle.h"
#include "game/model/VehicleType.h"
#include "game/shell/SaveGameExtras.h"
#include "tests/game/campaign/CampaignSaveFixture.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Skarvelans
{
namespace GameSaveTestFile
{
namespace
{

using KW50::str;

// Runs a writer against a file in memory and returns what it wrote. This gives the expected bytes
// for a section of a save without repeating that section's layout in the tests.
template <class Write>
std::vector<uint8_t> Bytes(Write write)
{
    SaveFile file;
    file.OpenMemoryForWriting();
    write(file);
    return file.GetMemoryBytes();
}

// Uses EXPECT and not ASSERT, because googletest's ASSERT macros can stand only in functions that
// return void. The stream moves on by count bytes, so the next call continues behind them.
std::vector<uint8_t> Next(SaveFile& in, size_t count)
{
    std::vector<uint8_t> bytes(count);
    EXPECT_TRUE(in.ReadBytes(bytes.data(), count));
    return bytes;
}

// Read is a pointer to one of SaveFile's read methods. The value starts out as zero or empty, so a
// failed read is reported and does not return uninitialised data.
template <class T, class Read>
T ReadValue(SaveFile& in, Read read)
{
    T value{};
    EXPECT_TRUE((in.*read)(value));
    return value;
}

int32_t Int(SaveFile& in)
{
    return ReadValue<int32_t>(in, &SaveFile::ReadInt32);
}
float Float(SaveFile& in)
{
    return ReadValue<float>(in, &SaveFile::ReadFloat);
}
bool Bool(SaveFile& in)
{
    return ReadValue<bool>(in, &SaveFile::ReadBool);
}
str String(SaveFile& in)
{
    return ReadValue<str>(in, &SaveFile::ReadString);
}

// Writes a whole registry the way a save does, with the given function writing each object.
template <class T, class Write>
std::vector<uint8_t> RegistryBytes(const IdRegistry<T>& registry, Write write)
{
    return Bytes([&](SaveFile& file) { WriteRegisteredObjects(file, registry, write); });
}

// The recently used map lists belong to the ground combat part of the global shell and not to the
// campaign, so they have to be fetched separately.
std::vector<uint8_t> MapListBytes()
{
    return Bytes([](SaveFile& file) { GetGameShell().groundCombat->SaveLists(&file); });
}

class GameSaveTest : public CampaignSaveTest
{
protected:
    // The campaign's body as a save would hold it.
    std::vector<uint8_t> Body() const
    {
        // Taken before and after a failed load, these bytes show whether anything in the
        // campaign's saved state has moved.
        return Bytes([this](SaveFile& file) { game.WriteBody(file); });
    }
};

TEST_F(GameSaveTest, TheBodyHoldsTheCampaignInItsFixedOrder)
{
    StartWithBase();
    game.campaignId = "2026-01-02_03.04.05";
    // The fields get values that differ from their neighbours where possible, and the flags vary
    // between true and false, so that two fields written in the wrong order are noticed.
    game.difficulty = Game::kDifficultyVeteran;
    game.ironman = true;
    game.shownHints = 5;
    game.ufoCounter = 17;
    game.finalMissionUnlocked = true;
    game.firstStoryCrashSiteDone = false;
    game.secondStoryCrashSiteDone = true;
    game.airstrikeAvailable = false;
    game.rocketSubstitute = "ammo.test";
    game.aircraftWeaponAliases = {{"gun.a", "gun.b"}, {"gun.c", "gun.d"}};
    game.aircraftTypes.front().count = 9;
    // Byte order puts capitals first, whatever the engine's collation says.
    game.damageBonuses = {{"alpha", 0.25f}, {"Zeta", 0.5f}};
    // The entries are given with ufo.b first. The map sorts by its key pair, so the save has ufo.a
    // first, as the reads further down expect.
    game.missionResearches = {{{"Mission", "ufo.b"}, "Research.B"}, {{"Mission", "ufo.a"}, "Research.A"}};
    for (int32_t region = 0; region < kRegionCount; ++region)
        game.continents[region] = FundingRegion{1.0f + region, 2.0f + region, 3.0f + region, 4 + region};
    game.corporation.funds = 123456;
    ASSERT_TRUE(game.Save("fixture.sav", "Fixture"));

    SaveFile in;
    // Opening reads the header into the fields of SaveFile and leaves the stream at the first byte
    // of the body, which is the campaign's id.
    ASSERT_TRUE(in.OpenForReading(GetSaveFolder() + str("fixture.sav")));
    EXPECT_EQ(in.saveName, str("Fixture"));
    EXPECT_EQ(in.gameDate, game.clock.FormatDate(false));
    EXPECT_EQ(in.funds, 123456);
    EXPECT_EQ(in.difficulty, Game::kDifficultyVeteran);

    EXPECT_EQ(String(in), str("2026-01-02_03.04.05"));
    EXPECT_EQ(Int(in), Game::kDifficultyVeteran);
    EXPECT_TRUE(Bool(in));
    EXPECT_EQ(Int(in), 5);
    EXPECT_EQ(Int(in), 17);
    EXPECT_TRUE(Bool(in));
    EXPECT_FALSE(Bool(in));
    EXPECT_TRUE(Bool(in));
    EXPECT_FALSE(Bool(in));
    EXPECT_EQ(String(in), str("ammo.test"));
    // The count is the number of pairs, not of strings: 2 pairs are followed by 4 names, each key
    // directly before its value.
    EXPECT_EQ(Int(in), 2);
    for (const char* name : {"gun.a", "gun.b", "gun.c", "gun.d"})
        EXPECT_EQ(String(in), str(name));
    EXPECT_EQ(Int(in), game.clock.year);
    EXPECT_EQ(Int(in), game.clock.month);
    EXPECT_EQ(Int(in), game.clock.day);
    EXPECT_EQ(Int(in), game.clock.hour);
    EXPECT_EQ(Float(in), game.clock.minutes);
    EXPECT_EQ(Int(in), game.clock.dayOfYear);
    EXPECT_EQ(Int(in), static_cast<int32_t>(game.aircraftTypes.size()));
    for (const AircraftType& type : game.aircraftTypes)
    {
        EXPECT_EQ(String(in), type.GetName());
        EXPECT_EQ(Int(in), type.count);
    }
    EXPECT_EQ(Int(in), static_cast<int32_t>(game.vehicleTypes.size()));
    for (const VehicleType& type : game.vehicleTypes)
    {
        EXPECT_EQ(String(in), type.GetName());
        EXPECT_EQ(Int(in), type.count);
    }
    // The registry holds the soldiers themselves. The hire pool that follows is saved as a count
    // and a list of ids that refer to them.
    const std::vector<uint8_t> soldiers =
        RegistryBytes(SoldierRegistry(), [](SaveFile& file, const Soldier& soldier) { soldier.Save(file); });
    EXPECT_EQ(Next(in, soldiers.size()), soldiers);
    ASSERT_EQ(Int(in), 12);
    for (const int32_t id : game.soldierIds)
        EXPECT_EQ(Int(in), id);
    std::vector<uint8_t> rest =
        RegistryBytes(VehicleRegistry(), [](SaveFile& file, const Vehicle& vehicle) { vehicle.Save(file); });
    // The order in this list is the order in the file: the airplanes follow the vehicles, then
    // come the organisation, the alien director, the alien corporations and the flight control.
    for (const std::vector<uint8_t>&part :
         {RegistryBytes(AirplaneRegistry(),
                        [](SaveFile&file, const Airplane&craft) { SaveAirplane(file, craft); }),
          Bytes([this](SaveFile&file) { game.corporation.Save(file); }),
          Bytes([this](SaveFile&file) { game.alienDirector.Save(file); }),
          Bytes([this](SaveFile&file) { game.alienCorporations.Save(file); }),
          Bytes([this](SaveFile&file) { game.flightControl.Save(file); })})
        rest.insert(rest.end(), part.begin(), part.end());
    EXPECT_EQ(Next(in, rest.size()), rest);
    EXPECT_EQ(Int(in), 2);
    EXPECT_EQ(String(in), str("Zeta"));
    EXPECT_EQ(Float(in), 0.5f);
    EXPECT_EQ(String(in), str("alpha"));
    EXPECT_EQ(Float(in), 0.25f);
    // An empty log is written as -1 and not as a count of 0.
    EXPECT_EQ(Int(in), -1) << "an empty event log";
    EXPECT_EQ(Int(in), -1) << "no event markers";
    EXPECT_EQ(Int(in), static_cast<int32_t>(game.researches.size()));
    const std::vector<uint8_t> researches = Bytes(
        [this](SaveFile& file)
        {
            for (const Research* research : game.researches)
                SaveResearch(file, *research);
        });
    EXPECT_EQ(Next(in, researches.size()), researches);
    // The tag has 28 characters. The length is written as 28, but 29 bytes follow, because a
    // closing zero byte is stored and not counted.
    const std::string tag = "Game.AlienMissionResearchMap";
    EXPECT_EQ(Int(in), static_cast<int32_t>(tag.size()));
    std::vector<uint8_t> tagBytes(tag.begin(), tag.end());
    tagBytes.push_back(0);
    EXPECT_EQ(Next(in, tagBytes.size()), tagBytes);
    EXPECT_EQ(Int(in), 2);
    for (const char* text : {"Mission", "ufo.a", "Research.A", "Mission", "ufo.b", "Research.B"})
        EXPECT_EQ(String(in), str(text));
    for (int32_t region = 0; region < kRegionCount; ++region)
    {
        EXPECT_EQ(Float(in), 1.0f + region);
        EXPECT_EQ(Float(in), 2.0f + region);
        EXPECT_EQ(Float(in), 3.0f + region);
        EXPECT_EQ(Int(in), 4 + region);
    }

    // The battle block of a save made on the geoscape: no battle, then the recently used map lists.
    const std::vector<uint8_t> lists = MapListBytes();
    // Nothing may be left between the regions and the battle block, so the remaining length is
    // exactly one flag byte and the map lists.
    ASSERT_EQ(in.BytesLeft(), 1 + lists.size());
    std::vector<uint8_t> block = Next(in, 1 + lists.size());
    EXPECT_EQ(block.front(), 0);
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 1, block.end()), lists);
    SaveFile tail;
    tail.OpenMemoryForReading(block, SAVE_FILE_VERSION);
    // The return value says whether a battle was loaded, and readable says whether the data made
    // sense. For flag 0 the first is false and the second true. The lists are consumed as well,
    // which the count of bytes left confirms.
    bool readable = false;
    EXPECT_FALSE(LoadGameFromFile(tail, readable));
    EXPECT_TRUE(readable);
    EXPECT_EQ(tail.BytesLeft(), 0u);
}

TEST_F(GameSaveTest, ALoadRunsAtSpeedOneAndTheNewCampaignSnapshotIsNeverListed)
{
    StartWithBase();
    ASSERT_TRUE(game.Save("speed.sav", "Speed"));
    ASSERT_TRUE(game.Save(kNewCampaignSnapshot, kNewCampaignSnapshot));
    // Speed, lock and ready flag are set to what the load must not leave behind; the game has to
    // continue unlocked at the first speed.
    game.speedFactor = config.gameSpeed3;
    game.timeLocked = true;
    game.ready = false;

    ASSERT_TRUE(game.Load("speed.sav"));
    EXPECT_EQ(game.speedFactor, config.gameSpeed1);
    EXPECT_FALSE(game.timeLocked);
    EXPECT_TRUE(game.ready);
    EXPECT_FALSE(game.justLoaded);
    // The snapshot is a real file in the save folder. It is the list that leaves it out.
    EXPECT_TRUE(std::filesystem::exists(SaveFolder() + kNewCampaignSnapshot));
    EXPECT_EQ(ListSaveFiles(), std::vector<str>{str("speed.sav")});
}

TEST_F(GameSaveTest, AHirePoolIdThatNamesNoSoldierOfTheSaveIsLeftOut)
{
    StartWithBase();
    const std::vector<int32_t> pool = game.soldierIds;
    constexpr int32_t kNobody = 999999;
    // The false id goes into the middle of the pool, so the comparison at the end also shows that
    // the ids behind it move up and keep their order.
    game.soldierIds.insert(game.soldierIds.begin() + 3, kNobody);
    ASSERT_TRUE(game.Save("pool.sav", "Pool"));
    game.soldierIds = pool;

    ASSERT_TRUE(game.Load("pool.sav"));
    EXPECT_EQ(game.soldierIds, pool);
}

TEST_F(GameSaveTest, MissionResearchesComeBackOnlyWithTheirTagOverTheRulesTableAndNothingOfAnEarlierLoadStays)
{
    StartWithBase();
    using Map = std::map<std::pair<str, str>, str>;
    const Map rules = game.missionResearches;
    ASSERT_FALSE(rules.empty());
    // A key that the rules' table already holds. It is saved with another research below, to show
    // that the table wins over the save.
    const std::pair<str, str> ruled = rules.begin()->first;
    game.missionResearches[{"Mission", "ufo.a"}] = "Research.A";
    game.missionResearches[{"Mission", "ufo.b"}] = "Research.B";
    game.missionResearches[ruled] = "Research.Saved";
    ASSERT_TRUE(game.Save("tagged.sav", "Tagged"));
    // In this mode the save is written without the tag and its entries. The setting is global, so
    // it is switched back before anything is loaded.
    GetGameConfig().saveCompatibility = true;
    ASSERT_TRUE(game.Save("compatible.sav", "Compatible"));
    GetGameConfig().saveCompatibility = false;
    const std::vector<uint8_t> compatible = ReadSave("compatible.sav");
    const std::string tag = "Game.AlienMissionResearchMap";
    EXPECT_EQ(std::search(compatible.begin(), compatible.end(), tag.begin(), tag.end()), compatible.end());

    // Entries a campaign loaded earlier brought along.
    const Map earlier = {{{"Mission", "ufo.a"}, "Research.Changed"}, {{"Other", "ufo.c"}, "Research.C"}};
    Map tagged = rules;
    tagged[{"Mission", "ufo.a"}] = "Research.A";
    // Two entries that differ only in their craft type are two entries.
    tagged[{"Mission", "ufo.b"}] = "Research.B";
    struct Case
    {
        const char* file;
        Map expected;
    };
    // The order matters. The first load leaves just the rules' table, so that insert, which does
    // not replace existing keys, really puts "Research.Changed" in before the second load. If that
    // entry were kept, it would take the place of the saved "Research.A".
    const Case cases[] = {
        // Without the tag the rules' table stands.
        {"compatible.sav", rules},
        // With it the saved entries join the table; an entry the table has keeps the table's research.
        {"tagged.sav", tagged},
    };
    for (const Case& c : cases)
    {
        game.missionResearches.insert(earlier.begin(), earlier.end());
        ASSERT_TRUE(game.Load(c.file)) << c.file;
        EXPECT_EQ(game.missionResearches, c.expected) << c.file;
    }
}

// Overwrites four bytes of a save.
void Patch(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    // ASSERT returns from Patch alone. The test would go on with unchanged bytes, but it is marked
    // as failed.
    ASSERT_LE(at + 4, bytes.size());
    std::memcpy(bytes.data() + at, &value, 4);
}

TEST_F(GameSaveTest, ADamagedSaveLeavesTheRunningCampaignAsItWas)
{
    StartWithBase();
    ASSERT_TRUE(game.Save("good.sav", "Good"));
    const std::vector<uint8_t> good = ReadSave("good.sav");
    SaveFile header;
    ASSERT_TRUE(header.OpenForReading(GetSaveFolder() + str("good.sav")));
    // The header's length is not written down here: it is what has been consumed once the file is
    // open.
    const size_t bodyStart = good.size() - header.BytesLeft();
    header.Close();
    // Counted from the end, because the flag stands directly before the map lists, which close the
    // file. The check for 0 confirms that the position is right.
    const size_t battleFlag = good.size() - MapListBytes().size() - 1;
    ASSERT_EQ(good[battleFlag], 0);

    // The running campaign differs from the save, so that a half-read load would show.
    game.ufoCounter = 99;
    game.corporation.funds = 4242;
    game.AddPoolSoldier();
    game.speedFactor = config.gameSpeed2;
    // Must be taken after the changes above, as it is the state each failed load has to put back.
    const std::vector<uint8_t> before = Body();
    const std::vector<int32_t> pool = game.soldierIds;

    struct Case
    {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // The cases fail at different depths. The campaign id's length stands at the start of the body
    // and is set to the size of the whole body; after its own 4 bytes fewer than that remain. The
    // battle flag comes after the whole campaign, so by then everything else has been read and has
    // to be undone.
    const Case cases[] = {
        {"a truncated file", [](std::vector<uint8_t>& bytes) { bytes.resize(bytes.size() / 2); }},
        {"version 76", [](std::vector<uint8_t>& bytes) { Patch(bytes, 4, 76); }},
        {"a string count past the end", [bodyStart](std::vector<uint8_t>& bytes)
         { Patch(bytes, bodyStart, static_cast<uint32_t>(bytes.size() - bodyStart)); }},
        {"a battle flag of neither kind", [battleFlag](std::vector<uint8_t>& bytes) { bytes[battleFlag] = 2; }},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        WriteSave("bad.sav", bytes);
        const size_t logBefore = Log().size();
        EXPECT_FALSE(game.Load("bad.sav")) << c.what;
        EXPECT_GT(Log().size(), logBefore) << c.what << " is logged";
        EXPECT_EQ(Body(), before) << c.what;
        EXPECT_EQ(game.soldierIds, pool) << c.what;
        EXPECT_EQ(game.speedFactor, config.gameSpeed2) << c.what;
        EXPECT_FALSE(game.justLoaded) << c.what;
        // Stops the test if there is no base, because front() on an empty list is undefined.
        ASSERT_EQ(game.corporation.bases.size(), 1u) << c.what;
        EXPECT_FALSE(game.corporation.bases.front()->soldiers.empty()) << c.what;
    }
    // The campaign put back still loads a good save.
    EXPECT_TRUE(game.Load("good.sav"));
    // The running campaign had 99, so the 1 can only come from the file.
    EXPECT_EQ(game.ufoCounter, 1);
}

// The body after the header, and the header's values but the real time, which follows the clock.
struct SavedCampaign
{
    str saveName;
    str gameDate;
    int32_t funds = 0;
    int32_t difficulty = 0;
    std::vector<uint8_t> body;

    // Compares the header values and the body together, so a difference in any of them makes the
    // two saves unequal.
    bool operator==(const SavedCampaign&) const = default;
};

SavedCampaign ReadCampaign(const str& fileName)
{
    SavedCampaign saved;
    SaveFile in;
    EXPECT_TRUE(in.OpenForReading(GetSaveFolder() + fileName));
    saved.saveName = in.saveName;
    saved.gameDate = in.gameDate;
    saved.funds = in.funds;
    saved.difficulty = in.difficulty;
    saved.body.resize(in.BytesLeft());
    EXPECT_TRUE(in.ReadBytes(saved.body.data(), saved.body.size()));
    return saved;
}

TEST_F(GameSaveTest, AWeekOfPlaySavedAndLoadedIntoAFreshCampaignIsSavedToTheSameBytes)
{
    StartWithBase();
    constexpr float kMinutesPerSecond = 60.0f;
    // One step per hour of the week: 168 steps of one second at 60 game minutes per second are 168
    // hours, which takes the clock from day 1 to day 8.
    constexpr int32_t kSecondsPerWeek = 7 * 24;
    game.speedFactor = kMinutesPerSecond;
    game.timeLocked = false;
    for (int32_t second = 0; second < kSecondsPerWeek; ++second)
        game.Update(1.0f);
    ASSERT_EQ(game.clock.day, 8);
    // The fresh campaign's organisation is a flight listener: made before the save, its id is below the
    // saved listener counter, which the load then keeps as it is (a listener newer than the counter would
    // raise it).
    auto freshGame = std::make_unique<Game>(config, CampaignShellLinks());
    ASSERT_TRUE(game.Save("week.sav", "Week"));
    // The file now holds the week. The old objects have to leave the shared registries before the
    // second campaign brings in objects with the same ids.
    FreeCampaignObjects(game);

    {
        Game& fresh = *freshGame;
        LoadBundledCampaign(config, fresh);
        // Makes the second campaign the current one until the end of this block, so this ends
        // before the campaign itself is destroyed.
        ScopedCurrentGame freshIsCurrent(fresh);
        ASSERT_TRUE(fresh.Load("week.sav"));
        EXPECT_EQ(fresh.soldierIds.size(), 12u);
        // The file name differs, but the save name must again be "Week", since it is part of the
        // comparison.
        ASSERT_TRUE(fresh.Save("again.sav", "Week"));
        FreeCampaignObjects(fresh);
        fresh.ClearTables();
    }
    freshGame.reset();
    const SavedCampaign first = ReadCampaign("week.sav");
    // Guards against two bodies that are equal merely because both are almost empty.
    EXPECT_GT(first.body.size(), 1000u);
    EXPECT_TRUE(first == ReadCampaign("again.sav"));
}

} // namespace
} // namespace GameSaveTestFile
} // namespace Skarvelans
