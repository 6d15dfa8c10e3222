/*
 * Checks that four mission kinds come back from a save unchanged and that their debug text follows
 * their craft and state. A test creates a mission, sets fields on it, turns it into bytes with
 * Saved and reads these back with Loaded. The original stays alive meanwhile, so both missions
 * refer to the same Airplane objects. The alien ticker has to be set before a mission is created,
 * and the save compatibility switch before it is saved.
 */
#include "game/airtraffic/BombingRunMission.h"
#include "game/airtraffic/GroundAttackMission.h"
#include "game/airtraffic/ResearchMission.h"
#include "game/airtraffic/ScoutMission.h"
#include "game/campaign/SaveFile.h"
#include "tests/game/airtraffic/MissionKindsFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace Skarvelans
{
namespace MissionKindsSaveTestFile
{
namespace
{

using namespace AlienMission;

std::vector<uint8_t> Saved(const Mission& mission)
{
    SaveFile out;
    out.OpenMemoryForWriting();
    mission.Save(out);
    return out.GetMemoryBytes();
}

// Reads the record through the load factory; its craft stay in play when it goes.
std::unique_ptr<Mission, void (*)(Mission*)> Loaded(const std::vector<uint8_t>& bytes)
{
    SaveFile in;
    in.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
    // The original mission still lists the same craft, so the loaded one's list is emptied first;
    // a plain delete would take them out of play under the original.
    return {CreateByKindName(in), [](Mission* mission) {
                if (mission)
                    mission->ufos.clear();
                delete mission;
            }};
}

// The create function also serves as the kind's identity: the test compares it with GetTypeId of
// the loaded mission.
struct KindCase
{
    const char* kind;
    Mission::CreateFunction create;
    // Gives the kind's fields values a new mission would not have.
    std::function<void(Mission&)> change;
};

TEST_F(MissionKindsTest, EachKindsRecordReadsBackByteForByteThroughTheLoadFactory)
{
    game.alienDirector.alienTicker = 5000.0f;
    const KindCase cases[] = {
        {"Research", &AlienMission::Research::Create,
         [](Mission& m) {
             auto& r = static_cast<AlienMission::Research&>(m);
             r.state = AlienMission::Research::kResearching;
             r.groundTimer = 321.5f;
             r.landingChance = 77;
         }},
        {"GroundAttack", &GroundAttack::Create, [](Mission& m) { static_cast<GroundAttack&>(m).eventTimer = -3.25f; }},
        {"Scout", &Scout::Create, [](Mission& m) { static_cast<Scout&>(m).home = KW50::TVec2(123.0f, 456.5f); }},
        {"BombingRun", &BombingRun::Create,
         [](Mission& m) {
             auto& b = static_cast<BombingRun&>(m);
             b.state = BombingRun::kBombing;
             b.bombingTimer = 99.0f;
         }},
    };
    for (const KindCase& c : cases)
    {
        std::unique_ptr<Mission> mission(c.create());
        ASSERT_FALSE(mission->ufos.empty()) << c.kind;
        // A field missing from the record would come back with its starting value, so the fields
        // are changed first to make such a loss show.
        c.change(*mission);
        static_cast<CraftMission&>(*mission).drivenOff = true;
        const std::vector<uint8_t> bytes = Saved(*mission);
        auto loaded = Loaded(bytes);
        ASSERT_NE(loaded, nullptr) << c.kind;
        EXPECT_STREQ(loaded->GetKindName(), c.kind);
        EXPECT_EQ(loaded->GetTypeId(), c.create) << c.kind;
        EXPECT_EQ(loaded->ufos, mission->ufos) << c.kind;
        EXPECT_EQ(loaded->listenerId, mission->listenerId) << c.kind;
        // Saving the loaded mission again compares everything in the record at once, without
        // naming the fields.
        EXPECT_EQ(Saved(*loaded), bytes) << c.kind;
    }
}

TEST_F(MissionKindsTest, AResearchSaveWithoutItsLandingChanceTakesTheWaveTablesChance)
{
    std::unique_ptr<AlienMission::Research> research(static_cast<AlienMission::Research*>(AlienMission::Research::Create()));
    research->SetLandingChance(77);
    game.alienDirector.waves[AlienDirector::kResearchEntry].landingChance = 31;
    struct Case
    {
        bool oldFormat;
        int32_t chance;
    };
    // With the switch on, the record holds no landing chance and the load takes 31 from the wave
    // table in place of 77. The bytes match in that case too, although the two missions differ,
    // because the chance is not written.
    for (const Case c : {Case{false, 77}, Case{true, 31}})
    {
        GetGameConfig().saveCompatibility = c.oldFormat;
        const std::vector<uint8_t> bytes = Saved(*research);
        auto loaded = Loaded(bytes);
        ASSERT_NE(loaded, nullptr) << c.oldFormat;
        EXPECT_EQ(static_cast<AlienMission::Research&>(*loaded).landingChance, c.chance) << c.oldFormat;
        EXPECT_EQ(Saved(*loaded), bytes) << c.oldFormat;
    }
    GetGameConfig().saveCompatibility = false;
}

TEST_F(MissionKindsTest, ALoadedAerialTerrorStaysHiddenFromTheRadars)
{
    std::unique_ptr<BombingRun> run(static_cast<BombingRun*>(BombingRun::Create()));
    run->state = BombingRun::kAerialTerror;
    const std::vector<uint8_t> bytes = Saved(*run);
    // Set after saving, so that the false below can only come from the load. The original's craft
    // can be checked because the loaded mission points to the same one.
    run->ufos[0]->detectable = true;
    auto loaded = Loaded(bytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(run->ufos[0]->detectable);
}

TEST_F(MissionKindsTest, TheDebugTextNamesTheKindItsCraftAndItsState)
{
    game.alienDirector.alienTicker = 5000.0f;
    std::unique_ptr<AlienMission::Research> research(static_cast<AlienMission::Research*>(AlienMission::Research::Create()));
    std::unique_ptr<GroundAttack> attack(static_cast<GroundAttack*>(GroundAttack::Create()));
    std::unique_ptr<Scout> scout(static_cast<Scout*>(Scout::Create()));
    std::unique_ptr<BombingRun> run(static_cast<BombingRun*>(BombingRun::Create()));
    ASSERT_EQ(attack->ufos.size(), 3u);
    ASSERT_EQ(run->ufos.size(), 3u);
    // The type names as the bundled string table has them.
    const auto typeText = [](const Airplane* craft) {
        // Covers only the types these missions get at ticker 5000. Any other name falls through to
        // Light Scout, so a table change that brings in another type needs a line here.
        const KW50::str type = craft->GetTypeName();
        if (type == "airplane.alien.fighter")
            return std::string("Alien Fighter");
        if (type == "airplane.alien.corvette")
            return std::string("Corvette");
        return std::string("Light Scout");
    };
    // The times differ so that the text shows which one was read: Research prints timeLeft (1500)
    // while approaching and groundTimer (400) while researching, BombingRun prints bombingTimer
    // (200) while bombing and timeLeft (600) during the terror.
    research->timeLeft = 1500.0f;
    research->groundTimer = 400.0f;
    attack->timeLeft = 12.5f;
    scout->timeLeft = 7.0f;
    run->timeLeft = 600.0f;
    run->bombingTimer = 200.0f;
    // The text names the escort type once although two escorts fly, and the bombing run is
    // expected to have the same type.
    const std::string escort = " + " + typeText(attack->ufos[1]);
    struct Case
    {
        // A function and not a ready string, so that the state changes happen inside the loop, in
        // the order of the cases. The first Research case needs the state the mission was created
        // with, so it must stay ahead of the second.
        std::function<KW50::str()> line;
        std::string expected;
    };
    const Case cases[] = {
        {[&] { return research->GetDebugLine(); },
         "Research mission:\n" + typeText(research->ufos[0]) + "(Research)\nApporaching.\n1500.000000 minutes left"},
        {[&] {
             research->state = AlienMission::Research::kResearching;
             return research->GetDebugLine();
         },
         "Research mission:\n" + typeText(research->ufos[0]) + "(Research)\nResearching.\n400.000000 minutes left"},
        {[&] { return attack->GetDebugLine(); },
         "GroundAttack mission:\n" + typeText(attack->ufos[0]) + "(GroundAttack)" + escort +
             "\nApporaching.\n12.500000 minutes left"},
        {[&] { return scout->GetDebugLine(); },
         "Scout mission:\n" + typeText(scout->ufos[0]) + "(ScoutMission)\nApporaching.\n7.000000 minutes left"},
        {[&] {
             run->state = BombingRun::kBombing;
             return run->GetDebugLine();
         },
         "BombingRun mission:\n" + typeText(run->ufos[0]) + "(BombingRun)" + escort +
             "\nBombing.\n200.000000 minutes left"},
        {[&] {
             run->state = BombingRun::kToAerialTerror;
             return run->GetDebugLine();
         },
         "BombingRun mission:\n" + typeText(run->ufos[0]) + "(BombingRun)" + escort +
             "\nReaching Aerial Terror Site.\n"},
        {[&] {
             run->state = BombingRun::kAerialTerror;
             return run->GetDebugLine();
         },
         "BombingRun mission:\n" + typeText(run->ufos[0]) + "(BombingRun)" + escort +
             "\nAerial Terror.\n600.000000 minutes left"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(c.line().CStr()), c.expected);
    scout->ufos.clear();
    EXPECT_EQ(std::string(scout->GetDebugLine().CStr()), "") << "no craft, no text";
}

} // namespace
} // namespace MissionKindsSaveTestFile
} // namespace Skarvelans
