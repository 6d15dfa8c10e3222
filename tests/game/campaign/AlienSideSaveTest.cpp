/*
 * Checks that the missions, craft, bases and timers of the alien side survive a save, and that a
 * bad save is refused. Three tests put missions of the recording kinds straight into the
 * director's lists, write the whole campaign with Save and read it back with Load into the same
 * game. They then look at the director, the flight control and the registries that map ids to
 * objects. The last test skips the campaign file and hands the director's own Load a section
 * written field by field.
 */
#include "tests/game/airtraffic/RecordingMission.h"
#include "tests/game/campaign/CampaignSaveFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace Skarvelans
{
namespace AlienSideSaveTestFile
{
namespace
{

using KW50::TVec2;

class AlienSideSaveTest : public CampaignSaveTest
{
protected:
    // The director's and the alien bases' sections as the campaign writes them.
    std::vector<uint8_t> Sections() const
    {
        // Called before the save and again after the load, so that the two results can be compared
        // whole: any field these two sections write differently makes the byte strings unequal.
        SaveFile file;
        file.OpenMemoryForWriting();
        game.alienDirector.Save(file);
        game.alienCorporations.Save(file);
        return file.GetMemoryBytes();
    }

    // Built with the fixture before a test body runs. The unknown-kind test relies on the
    // recording kinds being the last two entries of AlienMission::LoadKinds().
    RecordingKinds kinds;
};

TEST_F(AlienSideSaveTest, TheAlienSideReadsBackByteForByteAndALoadKeepsNothingOfTheCampaignItReplaces)
{
    StartWithBase();
    AlienDirector& director = game.alienDirector;
    director.alienTicker = 321.5f;
    director.waveTimer = 44.0f;
    director.pointsA = {TVec2(1.0f, 2.0f)};

    auto* active = static_cast<RecordingA*>(RecordingA::Create());
    active->value = 17;
    Airplane* lead = active->AddCraft("airplane.alien.fighter");
    Airplane* escort = active->AddCraft("airplane.alien.fighter");
    ASSERT_NE(escort, nullptr);
    game.flightControl.AddMissionFlight(TVec2(300.0f, 200.0f), lead, active);
    game.flightControl.JoinSquadron(lead, escort);
    director.activeMissions.push_back(active);
    // This mission waits with 12.5 on its clock and its corvette gets no flight, so the save also
    // has to carry a craft that is not in the air.
    auto* pending = static_cast<RecordingB*>(RecordingB::Create());
    pending->AddCraft("airplane.alien.corvette");
    director.pendingMissions.push_back({12.5f, pending});
    game.alienCorporations.alienBases = {{400, 300, -1, 60.0f, false, 12.0f}, {10, 20, -1, 0.0f, true, 3.0f}};
    // A crash site, which no mission holds.
    Airplane* site = director.CreateUFOFlight("airplane.alien.corvette", "Research");
    game.flightControl.AddMissionFlight(TVec2(500.0f, 500.0f), site, nullptr);
    game.flightControl.SetLanded(site);
    const int32_t siteId = site->id;

    const std::vector<uint8_t> before = Sections();
    // The ids are copied now because the load replaces the missions and craft. Afterwards the old
    // pointers must not be used, and only the ids lead to the new objects.
    const int32_t activeListener = active->listenerId;
    const int32_t pendingListener = pending->listenerId;
    ASSERT_TRUE(game.Save("alien.sav", "Alien"));
    ASSERT_TRUE(game.Load("alien.sav"));

    EXPECT_EQ(Sections(), before);
    ASSERT_EQ(director.activeMissions.size(), 1u);
    ASSERT_EQ(director.pendingMissions.size(), 1u);
    auto* loadedActive = static_cast<RecordingA*>(director.activeMissions.front());
    EXPECT_EQ(loadedActive->value, 17);
    EXPECT_EQ(FlightListenerRegistry().Find(activeListener), loadedActive);
    EXPECT_EQ(FlightListenerRegistry().Find(pendingListener), director.pendingMissions.front().mission);
    // Every listener and craft the registries name is one the loaded campaign (or the shell's) holds.
    for (const auto& [id, listener] : FlightListenerRegistry().GetEntries())
    {
        EXPECT_TRUE(!listener || listener == &game.corporation ||
                    listener == &GetGameShell().game.corporation || listener == loadedActive ||
                    listener == director.pendingMissions.front().mission)
            << "listener " << id;
    }
    // Two fighters of the active mission, the corvette of the pending one and the crash site make
    // 4. The site was created last, so it must also come back last.
    ASSERT_EQ(game.alienCorporations.ufos.size(), 4u) << "the crash site among them";
    for (Airplane* ufo : game.alienCorporations.ufos)
        EXPECT_EQ(AirplaneRegistry().Find(ufo->id), ufo);
    EXPECT_EQ(game.alienCorporations.ufos.back()->id, siteId);
    ASSERT_EQ(loadedActive->ufos.size(), 2u);
    Airplane* loadedLead = loadedActive->ufos.front();
    ASSERT_TRUE(game.flightControl.HasFlight(loadedLead));
    // The flight has to report to the newly loaded mission; a pointer kept from before the load
    // would name the replaced one.
    EXPECT_EQ(game.flightControl.GetFlight(loadedLead).listener, loadedActive);

    // The loaded missions run on: one that finishes takes its craft out of the alien side's list.
    loadedActive->result = 1;
    // The step of 1.0 is well below the pending mission's 12.5 and the wave timer's 44.0, so no
    // other mission should enter the active list that is expected to be empty.
    director.Update(1.0f);
    EXPECT_TRUE(director.activeMissions.empty());
    EXPECT_EQ(game.alienCorporations.ufos.size(), 4u) << "the recording kind leaves its craft";
}

TEST_F(AlienSideSaveTest, MissionsMadeAfterALoadTakeIdsAboveEveryLoadedOne)
{
    StartWithBase();
    AlienDirector& director = game.alienDirector;
    auto* active = static_cast<RecordingA*>(RecordingA::Create());
    auto* pending = static_cast<RecordingB*>(RecordingB::Create());
    director.activeMissions.push_back(active);
    director.pendingMissions.push_back({5.0f, pending});
    ASSERT_TRUE(game.Save("ids.sav", "Ids"));
    // Read before the load, which replaces both missions.
    const int32_t highest = std::max(active->missionId, pending->missionId);

    // A new run counts from 0 again; a base attack finds its mission by this id.
    AlienMission::MissionCounter() = 0;
    ASSERT_TRUE(game.Load("ids.sav"));
    // Never handed to the director, so the test owns this mission and frees it itself.
    std::unique_ptr<AlienMission::Mission> made(RecordingA::Create());
    EXPECT_GT(made->missionId, highest);
}

TEST_F(AlienSideSaveTest, ASaveWithAMissionOfAnUnknownKindIsRefusedAndTheCampaignStays)
{
    StartWithBase();
    auto* active = static_cast<RecordingA*>(RecordingA::Create());
    active->AddCraft("airplane.alien.fighter");
    game.alienDirector.activeMissions.push_back(active);
    ASSERT_TRUE(game.Save("unknown.sav", "Unknown"));
    // From here the running campaign differs from the saved one: it has no missions and its ticker
    // is 99. Finding 99 after the refused load therefore shows that the file's values did not
    // stay.
    game.alienDirector.DiscardMissions();
    game.alienDirector.alienTicker = 99.0f;

    // The kind is gone from the factory, as in a game that does not know it.
    AlienMission::LoadKinds().back().make = nullptr;
    AlienMission::LoadKinds()[AlienMission::LoadKinds().size() - 2].make = nullptr;
    EXPECT_FALSE(game.Load("unknown.sav"));
    EXPECT_FLOAT_EQ(game.alienDirector.alienTicker, 99.0f) << "the running campaign is put back";
    EXPECT_NE(Log().find("RecordingA"), std::string::npos);
}

// The ticker becomes a whole number and the timer counts down to a wave: a saved NaN, infinity or a value
// past any campaign's is refused before either is used.
TEST_F(AlienSideSaveTest, ATickerTimerOrPointThatIsNoNumberOfAGameIsRefused)
{
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    constexpr float kLargest = std::numeric_limits<float>::max();
    // The first two rows mark what must still load: the largest finite timer, a ticker of 0 and a
    // negative coordinate. Among the refused rows, 3.0e9 is finite but above 2147483647, the
    // largest 32-bit signed integer, and -1.0e30 is a finite timer far below zero.
    const struct
    {
        float ticker;
        float timer;
        float pointX;
        bool loads;
    } cases[] = {
        {321.5f, 60.0f, 1.0f, true},     {0.0f, kLargest, -5.0f, true}, {kNan, 60.0f, 1.0f, false},
        {kInfinity, 60.0f, 1.0f, false}, {-kInfinity, 60.0f, 1.0f, false}, {3.0e9f, 60.0f, 1.0f, false},
        {1.0f, kNan, 1.0f, false},       {1.0f, -kInfinity, 1.0f, false}, {1.0f, -1.0e30f, 1.0f, false},
        {1.0f, 60.0f, kNan, false},      {1.0f, 60.0f, kInfinity, false},
    };
    for (const auto& c : cases)
    {
        // The fields must follow the order in which the director reads them: ticker, timer, the
        // number of points, then x and y of the single point. Only x varies; y stays 2.0.
        SaveFile out;
        out.OpenMemoryForWriting();
        out.WriteFloat(c.ticker);
        out.WriteFloat(c.timer);
        out.WriteInt32(1);
        out.WriteFloat(c.pointX);
        out.WriteFloat(2.0f);
        for (int i = 0; i < 3; ++i)
            out.WriteInt32(0);
        SaveFile in;
        in.OpenMemoryForReading(out.GetMemoryBytes(), SAVE_FILE_VERSION);
        EXPECT_EQ(game.alienDirector.Load(in), c.loads) << c.ticker << " " << c.timer << " " << c.pointX;
    }
    // Looked up once after all rows. The text names the ticker only, so rows refused for their
    // timer or point are checked by Load's result alone.
    EXPECT_NE(Log().find("The alien director's section of the save is damaged (the ticker is not a number"),
              std::string::npos);
}

} // namespace
} // namespace AlienSideSaveTestFile
} // namespace Skarvelans
