/*
 * Checks how an alien mission gets its craft and how missions come back from a save. The first
 * tests feed literal data to the separate steps of the choice: finding the ticker's band, picking
 * a row by a roll, deciding on an escort. The next ones run ChooseMissionCraft as a whole, on
 * tables held in memory and on the bundled ones, steering it through
 * game.alienDirector.alienTicker. The last two write missions to memory and load them with
 * CreateByKindName against the shared aircraft and listener registries.
 */
#include "game/airtraffic/AlienMission.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "game/model/AircraftType.h"
#include "tests/game/airtraffic/RecordingMission.h"
#include "tests/game/model/BundledCampaignFixture.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace MissionCraftTestFile
{
namespace
{

using AlienMission::CraftBand;
using AlienMission::CraftBands;
using AlienMission::CraftChance;
using AlienMission::Mission;

// A band runs from its own threshold to the next one, and the last band gets a width of 1000. So
// 499 still lies in 0 to 500, 500 already opens the next band, and 5000 gets 500 to 1500 although
// it is far past that end.
TEST(MissionCraftBandTest, TheTickerChoosesTheBandOfTheHighestThresholdItReached)
{
    AircraftType low;
    AircraftType high;
    const CraftBands bands = {{0, {{&low, 1}}}, {500, {{&high, 1}}}};
    struct Case
    {
        int32_t ticker;
        AircraftType* row;
        int32_t lo;
        int32_t hi;
    };
    for (const Case c : {Case{499, &low, 0, 500}, Case{500, &high, 500, 1500}, Case{5000, &high, 500, 1500}})
    {
        const CraftBand band = AlienMission::FindCraftBand(bands, c.ticker);
        ASSERT_NE(band.rows, nullptr) << c.ticker;
        EXPECT_EQ(band.rows->front().type, c.row) << c.ticker;
        EXPECT_EQ(band.lo, c.lo) << c.ticker;
        EXPECT_EQ(band.hi, c.hi) << c.ticker;
    }
    // Below the first threshold the rows are null, but the limits are still filled in from that
    // first band: 100 and 100 + 1000.
    const CraftBands later = {{100, {{&low, 1}}}};
    const CraftBand below = AlienMission::FindCraftBand(later, 50);
    EXPECT_EQ(below.rows, nullptr) << "below every threshold no row applies";
    EXPECT_EQ(below.lo, 100);
    EXPECT_EQ(below.hi, 1100);
}

// The chances add up to running sums of 10, 30 and 60, and the first row whose sum is greater than
// the roll wins. A roll of 9 takes row 0, 10 takes row 1, and 60 is past the total and gives -1.
// The result is an index, so the types can stay null.
TEST(MissionCraftBandTest, TheRollFallsOnTheRowWhoseChanceItReaches)
{
    const std::vector<CraftChance> rows = {{nullptr, 10}, {nullptr, 20}, {nullptr, 30}};
    struct Case
    {
        int32_t roll;
        int32_t row;
    };
    for (const Case c :
         {Case{0, 0}, Case{9, 0}, Case{10, 1}, Case{25, 1}, Case{30, 2}, Case{59, 2}, Case{60, -1}})
        EXPECT_EQ(AlienMission::PickCraftRow(rows, c.roll), c.row) << c.roll;
}

TEST(MissionCraftBandTest, EscortsNeverComeInTheBandsFirstQuarterAndAlwaysInItsLast)
{
    // A band from 500 to 1000: w = 500, w / 4 = 125, 3w / 4 = 375.
    struct Case
    {
        int32_t d;
        double v;
        bool due;
    };
    // The expected values fit a chance of (d - 125) / 250, with the escort due while v is less. At
    // 250 the chance is 0.5, so 0.49 passes and 0.51 fails; at 374 it is 0.996, just above 0.99.
    // At 125 even a v of 0.0 fails, because 0 is not less than 0.
    const Case cases[] = {
        {124, 0.0, false},  {125, 0.0, false}, {126, 0.0, true},   {250, 0.49, true},
        {250, 0.51, false}, {374, 0.99, true}, {375, 0.999, true}, {0, 0.0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlienMission::IsEscortDue(c.d, 500, c.v), c.due) << c.d << " " << c.v;
}

class MissionCraftTest : public BundledCampaignTest
{
protected:
    // A mission table served from memory as "assets/<name>".
    void WriteTable(const char* name, const std::vector<std::string>& rows)
    {
        // A list never moves its elements, so this reference and the text pointer registered below
        // stay valid when a test adds another table.
        std::string& text = m_tables.emplace_back(
            "<?xml version=\"1.0\"?>\n<Workbook><Worksheet ss:Name=\"T\"><Table>\n"
            "<Row><Cell><Data ss:Type=\"String\">Key</Data></Cell><Cell><Data ss:Type=\"String\">Value</Data>"
            "</Cell><Cell><Data ss:Type=\"String\">Chance</Data></Cell></Row>\n");
        for (const std::string& row : rows)
            text += row + "\n";
        text += "</Table></Worksheet></Workbook>\n";
        const std::string path = std::string("assets/") + name;
        // Registered only once the text is complete, because appending can reallocate the string
        // and change data().
        KW50::AddMemoryFile(path.c_str(), text.data(), static_cast<int32_t>(text.size()));
        m_names.push_back(path);
    }
    void TearDown() override
    {
        for (const std::string& path : m_names)
            KW50::AddMemoryFile(path.c_str(), nullptr, 0);
        BundledCampaignTest::TearDown();
    }
    // The key's prefix sorts the rows: "m:" names a craft for the mission, "e:" one for its
    // escort. The value is the ticker threshold of the row's band. The key goes into the XML
    // unescaped, so it must not hold characters such as & or <.
    static std::string Row(const char* key, int32_t value, int32_t chance)
    {
        return std::string("<Row><Cell><Data ss:Type=\"String\">") + key +
               "</Data></Cell><Cell><Data ss:Type=\"String\">" + std::to_string(value) +
               "</Data></Cell><Cell><Data ss:Type=\"String\">" + std::to_string(chance) +
               "</Data></Cell></Row>";
    }

private:
    // The texts stay while their names are registered.
    std::list<std::string> m_tables;
    std::vector<std::string> m_names;
};

TEST_F(MissionCraftTest, AFileWithoutMissionCraftChoosesNone)
{
    WriteTable("AM_Empty.xml", {Row("Ticker", 0, 0), Row("e:airplane.alien.fighter", 0, 100)});
    AircraftType* escort = game.FindAircraftType("airplane.alien.corvette");
    // An escort row alone gives no escort when there is no mission craft. The argument starts out
    // as a real type, so the null afterwards shows that the call overwrote it.
    EXPECT_EQ(AlienMission::ChooseMissionCraft("assets/AM_Empty.xml", escort), nullptr);
    EXPECT_EQ(escort, nullptr);
}

TEST_F(MissionCraftTest, TheCraftComeFromTheTickersBandAndTheEscortFromTheBandsLastQuarter)
{
    WriteTable("AM_Bands.xml",
               {Row("m:airplane.alien.lightscout", 0, 100), Row("m:airplane.alien.corvette", 500, 100),
                Row("e:airplane.alien.fighter", 0, 100)});
    AircraftType* scout = game.FindAircraftType("airplane.alien.lightscout");
    AircraftType* corvette = game.FindAircraftType("airplane.alien.corvette");
    AircraftType* fighter = game.FindAircraftType("airplane.alien.fighter");
    // One row of chance 100 per band keeps the roll from changing the craft, and the tickers avoid
    // the middle of a band, where the escort depends on chance. The escort is measured in the
    // mission craft's band: ticker 500 is at distance 0 and gets none, while 1250 is at distance
    // 750 of 1000, exactly three quarters.
    struct Case
    {
        float ticker;
        AircraftType* craft;
        AircraftType* escort;
    };
    // The band of 0 ends at 500: no escort before 125, always from 375; the band of 500 ends at 1500.
    for (const Case c :
         {Case{0.0f, scout, nullptr}, Case{124.0f, scout, nullptr}, Case{499.0f, scout, fighter},
          Case{500.0f, corvette, nullptr}, Case{1250.0f, corvette, fighter}})
    {
        game.alienDirector.alienTicker = c.ticker;
        AircraftType* escort = nullptr;
        EXPECT_EQ(AlienMission::ChooseMissionCraft("assets/AM_Bands.xml", escort), c.craft) << c.ticker;
        EXPECT_EQ(escort, c.escort) << c.ticker;
    }
}

TEST_F(MissionCraftTest, TheChoiceIsTracedForDevelopersOnStandardErrorOnly)
{
    WriteTable("AM_Trace.xml", {Row("m:airplane.alien.lightscout", 0, 100)});
    game.alienDirector.alienTicker = 0.0f;
    AircraftType* escort = nullptr;
    ScopedEnvironment traces(KW50::kTraceSwitch, "1");
    testing::internal::CaptureStderr();
    AlienMission::ChooseMissionCraft("assets/AM_Trace.xml", escort);
    const std::string traced = testing::internal::GetCapturedStderr();
    // The single row gives the count of 1 and the sum of 100; the search text stops before the
    // roll, which can vary.
    EXPECT_NE(traced.find("Choosing mission craft out of 1, cumul prob 100, roll "), std::string::npos)
        << traced;
    EXPECT_NE(traced.find("Chose mission craft airplane.alien.lightscout\n"), std::string::npos) << traced;
    EXPECT_EQ(Log().find("Choosing mission craft"), std::string::npos);
}

TEST_F(MissionCraftTest, EveryBundledMissionTableNamesCraftThatCarryACrewForTheMission)
{
    struct Kind
    {
        const char* file;
        const char* crew;
    };
    const Kind kinds[] = {
        {"assets/AM_Research.xml", "Research"},
        {"assets/AM_GroundAttack.xml", "GroundAttack"},
        {"assets/AM_BombingRun.xml", "BombingRun"},
        {"assets/AM_Terror.xml", "TerrorMission"},
        {"assets/AM_Construction.xml", "Construction"},
        {"assets/AM_SupplyRun.xml", "SupplyRun"},
        {"assets/AM_AirSuperiority.xml", "AirSuperiority"},
        {"assets/AM_Scout.xml", "ScoutMission"},
        {"assets/AM_BaseAttack.xml", "BaseAttack"},
    };
    for (const Kind& kind : kinds)
        for (const float ticker : {0.0f, 400.0f, 900.0f, 5000.0f})
        {
            game.alienDirector.alienTicker = ticker;
            AircraftType* escort = nullptr;
            AircraftType* craft = AlienMission::ChooseMissionCraft(kind.file, escort);
            // The loop below skips null types because a mission may fly without an escort, so a
            // missing mission craft has to be caught here.
            ASSERT_NE(craft, nullptr) << kind.file << " at " << ticker;
            for (AircraftType* type : {craft, escort})
            {
                if (!type)
                    continue;
                Airplane* ufo = game.alienDirector.CreateUFOFlight(type->GetName(), kind.crew);
                ASSERT_NE(ufo, nullptr);
                EXPECT_FALSE(ufo->crew.empty()) << type->GetName().CStr() << " in " << kind.file;
                EXPECT_FLOAT_EQ(ufo->altitude, 16000.0f);
            }
        }
}

// The hull is the type's hit points times the ufoHealth factor of the current difficulty, here
// 1.5, so both settings come before the flight is created. An unknown type name yields null.
TEST_F(MissionCraftTest, AUFOsHullFollowsTheDifficulty)
{
    game.difficulty = Game::kDifficultySuperhuman;
    config.ufoHealth[Game::kDifficultySuperhuman] = 1.5f;
    Airplane* ufo = game.alienDirector.CreateUFOFlight("airplane.alien.fighter", "ScoutMission");
    ASSERT_NE(ufo, nullptr);
    EXPECT_FLOAT_EQ(ufo->hull,
                    1.5f * static_cast<float>(game.FindAircraftType("airplane.alien.fighter")->hitPoints));
    EXPECT_EQ(game.alienCorporations.ufos, std::vector<Airplane*>{ufo});
    EXPECT_EQ(game.alienDirector.CreateUFOFlight("airplane.alien.nothing", "ScoutMission"), nullptr);
}

// Loading missions: the factory's kinds, their ids and their craft.
class MissionLoadTest : public BundledCampaignTest
{
protected:
    // Writes the missions one after another into a single stream, so a reader has to call
    // CreateByKindName once for each, in the same order.
    static std::vector<uint8_t> SavedBytes(const std::vector<const Mission*>& missions)
    {
        SaveFile out;
        out.OpenMemoryForWriting();
        for (const Mission* mission : missions)
            mission->Save(out);
        return out.GetMemoryBytes();
    }

    RecordingKinds kinds;
};

TEST_F(MissionLoadTest, ALoadedMissionTakesOnlyItsSavedListenerIdAndTheCounterStaysAboveIt)
{
    auto* first = static_cast<RecordingA*>(RecordingA::Create());
    auto* second = static_cast<RecordingA*>(RecordingA::Create());
    Airplane* ufo = first->AddCraft("airplane.alien.fighter");
    ASSERT_NE(ufo, nullptr);
    const std::vector<uint8_t> bytes = SavedBytes({first, second});
    const int32_t firstListener = first->listenerId;
    const int32_t secondListener = second->listenerId;
    const int32_t firstId = first->missionId;
    game.alienDirector.DiscardMissions();
    // Emptied before the delete because a mission takes its craft out of play with it, and the
    // loaded mission must find this same Airplane again.
    first->ufos.clear();
    delete first;
    delete second;
    game.alienCorporations.DropUFOs();
    // A run later: the counter was set back below the saved ids.
    FlightListenerCounter() = 0;

    SaveFile in;
    in.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
    Mission* loadedFirst = AlienMission::CreateByKindName(in);
    Mission* loadedSecond = AlienMission::CreateByKindName(in);
    ASSERT_NE(loadedFirst, nullptr);
    ASSERT_NE(loadedSecond, nullptr);
    EXPECT_EQ(loadedFirst->missionId, firstId);
    // With the counter back at 0, ids handed out during the load could run into saved ones. Each
    // mission must still be registered under its saved id, and the counter must end no lower than
    // the second one.
    EXPECT_EQ(FlightListenerRegistry().Find(firstListener), loadedFirst);
    EXPECT_EQ(FlightListenerRegistry().Find(secondListener), loadedSecond) << "nothing overwrote it";
    EXPECT_GE(FlightListenerCounter(), secondListener);
    EXPECT_EQ(loadedFirst->ufos, std::vector<Airplane*>{ufo});
    EXPECT_EQ(game.alienCorporations.ufos, std::vector<Airplane*>{ufo});

    const int32_t loadedListener = loadedFirst->listenerId;
    loadedFirst->ufos.clear();
    delete loadedFirst;
    delete loadedSecond;
    EXPECT_EQ(FlightListenerRegistry().Find(loadedListener), nullptr);
}

TEST_F(MissionLoadTest, AnUnknownKindOrCraftFailsTheLoadWithALogLine)
{
    auto* mission = static_cast<RecordingA*>(RecordingA::Create());
    Airplane* ufo = mission->AddCraft("airplane.alien.fighter");
    ASSERT_NE(ufo, nullptr);
    const std::vector<uint8_t> bytes = SavedBytes({mission});
    game.alienCorporations.DropUFOs();
    mission->ufos.clear();
    delete mission;

    // The craft is gone from the loaded aircraft.
    AirplaneRegistry().Unregister(ufo->id, ufo);
    // The record refers to its craft through the aircraft registry; with that entry gone the load
    // returns null and adds nothing to the alien craft.
    SaveFile missingCraft;
    missingCraft.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
    EXPECT_EQ(AlienMission::CreateByKindName(missingCraft), nullptr);
    EXPECT_TRUE(game.alienCorporations.ufos.empty());
    AirplaneRegistry().Register(ufo->id, ufo);

    SaveFile unknown;
    unknown.OpenMemoryForWriting();
    // The loader picks the kind by the string at the start of a record, so an unknown name there
    // makes it fail, and the log must quote that name.
    unknown.WriteString("Harvest");
    unknown.WriteInt32(3);
    SaveFile in;
    in.OpenMemoryForReading(unknown.GetMemoryBytes(), SAVE_FILE_VERSION);
    EXPECT_EQ(AlienMission::CreateByKindName(in), nullptr) << "a kind this game does not know";
    EXPECT_NE(Log().find("\"Harvest\""), std::string::npos);
}

} // namespace
} // namespace MissionCraftTestFile
} // namespace Skarvelans
