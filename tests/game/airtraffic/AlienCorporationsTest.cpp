/*
 * Checks the alien bases, from being added and discovered to growing and being saved, and the fate
 * of alien craft that are shot down, get away or are driven off. The base tests add records, call
 * Tick with chosen minutes and read the records, the shell's discovery list and the region's
 * relation. The craft tests put a recording mission in the director, launch its craft through the
 * flight control and call UFOEscaped or UFODrivenOff. The outcome then shows in the flights, in
 * the ids the mission recorded and in the message box queue. A stub map decides between land and
 * sea by x alone.
 */
#include "game/airtraffic/AlienCorporations.h"

#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/airtraffic/FlightControl.h"
#include "game/geoscape/AddAlienBaseUI.h"
#include "game/model/EarthViewLink.h"
#include "game/shell/GameShell.h"
#include "platform/CRuntimeRand.h"
#include "tests/game/airtraffic/RecordingMission.h"
#include "tests/game/model/BundledCampaignFixture.h"
#include "tests/game/model/MessageTypeRecorder.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace AlienCorporationsTestFile
{
namespace
{

using KW50::TVec2;

// A map whose region 3 covers x from landFrom on; registered while it lives.
class HalfLandEarthView : public EarthViewLink
{
public:
    // The destructor registers no map at all instead of restoring an earlier one, so two of these
    // must not overlap in time.
    HalfLandEarthView() { RegisterEarthView(this); }
    ~HalfLandEarthView() override { RegisterEarthView(nullptr); }
    void RefreshCityMarkers() override {}
    // With landFrom at 1000, x = 1500 lies in region 3 and x = 100 gives -1, which the tests use
    // as sea. The y coordinate plays no part.
    int32_t FindRegionAtMapPoint(int32_t x, int32_t) override { return x >= landFrom ? kLandRegion : -1; }
    int32_t GetMapWidth() override { return 8184; }
    void RemoveBaseMarker(Base&) override {}
    void RemoveMarkers(Airplane&) override {}

    static constexpr int32_t kLandRegion = 3;
    int32_t landFrom = 1000;
};

class AlienCorporationsTest : public BundledCampaignTest
{
protected:
    void SetUp() override
    {
        BundledCampaignTest::SetUp();
        // The shell outlives a single test, so messages or discoveries left by another test would
        // be counted here. Both lists are emptied before and after each test.
        GetGameShell().messageBoxQueue.clear();
        GetGameShell().discoveredAlienBases.clear();
        game.alienDirector.alienTicker = 0.0f;
        // A region in play, below its cap.
        game.continents[HalfLandEarthView::kLandRegion].relation = 10.0f;
        game.continents[HalfLandEarthView::kLandRegion].monthEndRelation = 10.0f;
    }
    void TearDown() override
    {
        // Flights hold plain pointers to craft, so they are dropped before the inherited tear-down
        // takes the campaign apart.
        flights.flights.clear();
        GetGameShell().messageBoxQueue.clear();
        GetGameShell().discoveredAlienBases.clear();
        BundledCampaignTest::TearDown();
    }

    // A mission in the director with a craft of the type in its own flight at the point.
    Airplane* LaunchUFO(RecordingA& mission, const TVec2& at, const char* type = "airplane.alien.fighter")
    {
        Airplane* ufo = mission.AddCraft(type);
        EXPECT_NE(ufo, nullptr);
        flights.AddMissionFlight(at, ufo, &mission);
        return ufo;
    }
    // The corporation is the listener here, not a mission. The home base is named because some
    // tests expect the pursuer to be ordered home once its target is gone; without a target the
    // craft merely flies.
    Airplane* LaunchInterceptor(const TVec2& at, Airplane* target)
    {
        Airplane* craft = game.CreateAirplane("airplane.human.carrack", nullptr, 0.0f, 1.0f);
        craft->homeBase = "Base.North";
        flights.AddMissionFlight(at, craft, &game.corporation);
        if (target)
            flights.Intercept(craft, target);
        return craft;
    }
    // The director holds the mission from here on, so a test must not delete it. Tests that loop
    // over cases call DiscardMissions before the next one.
    RecordingA& AddMission()
    {
        auto* mission = static_cast<RecordingA*>(RecordingA::Create());
        game.alienDirector.activeMissions.push_back(mission);
        return *mission;
    }
    // Looks for the address in the campaign's list and never reads through the pointer, so it may
    // be asked about a craft that has already been deleted.
    bool Alive(const Airplane* craft) const
    {
        const auto& ufos = game.alienCorporations.ufos;
        return std::find(ufos.begin(), ufos.end(), craft) != ufos.end();
    }

    FlightControl& flights = game.flightControl;
    // As a member, the map is registered before SetUp begins and stays so until after TearDown, so
    // region lookups in between reach it.
    HalfLandEarthView view;
};

TEST_F(AlienCorporationsTest, BuildAlienBaseFromLuaAddsABaseWithItsRegion)
{
    // The script can call BuildAlienBase only once the game's functions are bound; a result of 0
    // means the Lua text ran without an error.
    game.BindScriptFunctions();
    ASSERT_EQ(KW50::GetWindowManager()->GetScript()->DoLuaString("BuildAlienBase(1200, 340)"), 0);
    ASSERT_EQ(game.alienCorporations.alienBases.size(), 1u);
    const AlienCorporations::AlienBaseRecord& base = game.alienCorporations.alienBases.front();
    EXPECT_EQ(base.x, 1200);
    EXPECT_EQ(base.y, 340);
    EXPECT_EQ(base.region, HalfLandEarthView::kLandRegion);
    EXPECT_FALSE(base.discovered);
    // A new base starts with a full discovery cycle on its timer, not with a roll at once.
    EXPECT_FLOAT_EQ(base.discoveryTimer, static_cast<float>(config.alienBaseDiscoveryCycle));
    EXPECT_TRUE(game.alienCorporations.HasAlienBaseInRegion(HalfLandEarthView::kLandRegion));
    // The key is both coordinates joined by a semicolon. Half a key finds nothing, and a match
    // points at the record in the list itself, not at a copy.
    EXPECT_EQ(game.alienCorporations.FindAlienBaseByKey("1200;340"), &base);
    EXPECT_EQ(game.alienCorporations.FindAlienBaseByKey("1200"), nullptr);
}

TEST_F(AlienCorporationsTest, WithoutADiscoveryChanceTheTimerIsRefilledAndTheBaseStaysHidden)
{
    // Both settings come before AddAlienBase, because a new base takes the cycle as its starting
    // timer. A tick longer than the cycle refills the timer as often as needed to bring it above
    // zero, here twice.
    config.alienBaseDiscoveryChance = 0;
    config.alienBaseDiscoveryCycle = 100;
    game.alienCorporations.AddAlienBase(TVec2(100.0f, 100.0f));
    game.alienCorporations.Tick(250.0f);
    const AlienCorporations::AlienBaseRecord& base = game.alienCorporations.alienBases.front();
    EXPECT_FALSE(base.discovered);
    EXPECT_FLOAT_EQ(base.discoveryTimer, 50.0f) << "100 - 250 + 100 + 100";
    EXPECT_TRUE(GetGameShell().discoveredAlienBases.empty());

    // The timer stands at 50, so 60 minutes run it out, and at a chance of 100 the roll cannot
    // fail. A discovered base keeps a timer of 0 and is not refilled.
    config.alienBaseDiscoveryChance = 100;
    KW50::TWindowManager* manager = KW50::GetWindowManager();
    MessageTypeRecorder posted;
    // The tick only posts its message; ProcessMessages delivers it. The recorder must therefore
    // listen until after that call, and is removed before it goes out of scope.
    manager->AddMessageListener(&posted);
    game.alienCorporations.Tick(60.0f);
    manager->ProcessMessages();
    manager->RemoveMessageListener(&posted);
    EXPECT_TRUE(base.discovered);
    EXPECT_EQ(base.discoveryTimer, 0.0f);
    ASSERT_EQ(GetGameShell().discoveredAlienBases.size(), 1u);
    EXPECT_EQ(GetGameShell().discoveredAlienBases.front().x, 100);
    EXPECT_EQ(posted.types, std::vector<int32_t>{AddAlienBaseUI::kType});
}

TEST_F(AlienCorporationsTest, ABaseGrowsOnItsOwnOnlyWithIndependentGrowth)
{
    // The rates are picked for easy sums: 1440 a day is 1 a minute, for growth and for the damage
    // to relations alike.
    config.alienBaseTickerPerMinute = 1.0f;
    config.alienTickerSpeed[game.difficulty] = 1.0f;
    config.alienBaseGrowthPerDay = 1440.0f;
    config.alienBaseStartingTickerMultiplier = 2.0f;
    config.alienBaseRelationsDamagePerDay = 1440.0f;
    game.alienDirector.alienTicker = 100.0f;
    struct Case
    {
        int32_t independent;
        float startGrowth;
        float grownBy10;
    };
    // Without independent growth a base follows the ticker: it starts at 100, and two bases adding
    // 1 a minute for 10 minutes make 120. With it, the base starts at 100 * 2 = 200 and adds its
    // own 10, giving 210.
    for (const Case c : {Case{0, 100.0f, 120.0f}, Case{1, 200.0f, 210.0f}})
    {
        config.independentAlienBaseGrowth = c.independent;
        // The case before has raised the ticker, and the starting growth is taken from it when a
        // base is added.
        game.alienDirector.alienTicker = 100.0f;
        game.alienCorporations.alienBases.clear();
        // One on land, one at sea: the ticker grows by both.
        game.alienCorporations.AddAlienBase(TVec2(1500.0f, 10.0f));
        game.alienCorporations.AddAlienBase(TVec2(10.0f, 10.0f));
        EXPECT_FLOAT_EQ(game.alienCorporations.alienBases[0].growth, c.startGrowth);
        const float relation = game.continents[HalfLandEarthView::kLandRegion].relation;
        game.alienCorporations.Tick(10.0f);
        // The base checked is the one at sea, which shows that growth needs no region; the
        // relation below can fall only through the base on land.
        EXPECT_FLOAT_EQ(game.alienCorporations.alienBases[1].growth, c.grownBy10) << c.independent;
        EXPECT_LT(game.continents[HalfLandEarthView::kLandRegion].relation, relation);
    }
    // This wear on relations comes with every tick, and it has to stay out of the log.
    EXPECT_EQ(Log().find("ChangeRegionRelation"), std::string::npos);
}

TEST_F(AlienCorporationsTest, TheSectionKeepsEveryBaseAndAnOldSaveGivesTheTickerAsGrowth)
{
    // The first record has region -1 although x = 1500 is land. Loading must work the region out
    // from the position, giving 3.
    game.alienCorporations.alienBases = {{1500, 20, -1, 30.0f, false, 7.5f}, {40, 50, -1, 0.0f, true, 9.0f}};
    struct Case
    {
        bool oldFormat;
        float growth;
    };
    for (const Case c : {Case{false, 7.5f}, Case{true, 123.0f}})
    {
        GetGameConfig().saveCompatibility = c.oldFormat;
        SaveFile out;
        out.OpenMemoryForWriting();
        game.alienCorporations.Save(out);
        const std::vector<uint8_t> bytes = out.GetMemoryBytes();
        // A four-byte count comes first, then the bases. In the old layout two of them take 4 + 2
        // * 13 = 30 bytes, in the new one 4 + 2 * 61 = 126.
        EXPECT_EQ(bytes.size(), 4u + 2u * (13u + (c.oldFormat ? 0u : 4u + 39u + 1u + 4u)));

        // Load replaces the whole list, so the copy brings back the hand-made records, region -1
        // included, for the next case.
        const auto saved = game.alienCorporations.alienBases;
        // Set after saving and unlike the saved growth of 7.5, so the value found after loading
        // tells whether it came from the record or from the ticker.
        game.alienDirector.alienTicker = 123.0f;
        SaveFile in;
        in.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
        ASSERT_TRUE(game.alienCorporations.Load(in));
        ASSERT_EQ(game.alienCorporations.alienBases.size(), 2u);
        const AlienCorporations::AlienBaseRecord& first = game.alienCorporations.alienBases[0];
        EXPECT_EQ(first.x, 1500);
        EXPECT_EQ(first.region, HalfLandEarthView::kLandRegion) << "found again";
        EXPECT_FLOAT_EQ(first.discoveryTimer, 30.0f);
        EXPECT_FLOAT_EQ(first.growth, c.growth);
        EXPECT_TRUE(game.alienCorporations.alienBases[1].discovered);

        SaveFile again;
        again.OpenMemoryForWriting();
        game.alienCorporations.Save(again);
        if (!c.oldFormat)
        {
            EXPECT_EQ(again.GetMemoryBytes(), bytes) << "byte for byte";
        }
        game.alienCorporations.alienBases = saved;
    }
    // The setting belongs to the whole program; left on, it would make later tests save in the old
    // layout.
    GetGameConfig().saveCompatibility = false;

    SaveFile damaged;
    damaged.OpenMemoryForWriting();
    // The count promises a million bases and no bytes follow. Load has to report failure.
    damaged.WriteInt32(1000000);
    SaveFile in;
    in.OpenMemoryForReading(damaged.GetMemoryBytes(), SAVE_FILE_VERSION);
    EXPECT_FALSE(game.alienCorporations.Load(in));
}

TEST_F(AlienCorporationsTest, AShotDownLeaderOverLandBecomesACrashSiteAndItsMissionIsTold)
{
    RecordingA& mission = AddMission();
    Airplane* ufo = LaunchUFO(mission, TVec2(1500.0f, 100.0f));
    const int32_t id = ufo->id;
    Airplane* pursuer = LaunchInterceptor(TVec2(1600.0f, 100.0f), ufo);
    const float relation = game.continents[HalfLandEarthView::kLandRegion].relation;

    // The first flag means shot down. A lone craft over land is then kept: it stays in the
    // campaign's list and in its flight, now with the landed order. Its mission records the id and
    // lets the craft go, so the wreck no longer depends on the mission.
    UFOEscaped(ufo, true, false, false);
    ASSERT_TRUE(flights.HasFlight(ufo));
    EXPECT_EQ(flights.GetFlight(ufo).order, FlightControl::kOrderLanded);
    EXPECT_TRUE(Alive(ufo));
    EXPECT_GT(game.continents[HalfLandEarthView::kLandRegion].relation, relation) << "the reward";
    EXPECT_EQ(mission.removedIds, std::vector<int32_t>{id});
    EXPECT_TRUE(mission.ufos.empty());
    EXPECT_TRUE(GetGameShell().messageBoxQueue.empty());
    static_cast<void>(pursuer);

    // The site's time runs out: it goes for good.
    UFOEscaped(ufo, false, false, false);
    EXPECT_FALSE(Alive(ufo));
    EXPECT_FALSE(flights.HasFlight(ufo));
}

// A hunter mission goes on with the escort that outlived its lead: the wreck must not carry the escort
// along, nor hand the site to it when the wreck is fought and gone.
TEST_F(AlienCorporationsTest, AShotDownLeaderComesDownAloneAndItsSquadronFliesOn)
{
    RecordingA& mission = AddMission();
    Airplane* lead = LaunchUFO(mission, TVec2(1500.0f, 100.0f));
    Airplane* escort = mission.AddCraft("airplane.alien.fighter");
    flights.JoinSquadron(lead, escort);
    // Five minutes of flight bring both craft into the air. Without that, an altitude of 0 for the
    // wreck and one above 0 for the escort would prove nothing.
    flights.FlyTo(lead, TVec2(3000.0f, 100.0f), -1.0f);
    flights.Update(5.0f);
    ASSERT_EQ(escort->altitude, lead->altitude);
    ASSERT_GT(escort->altitude, 0.0f);
    // Copied before the shooting, because the flight's name passes to the escort and is compared
    // with it afterwards.
    const KW50::str name = lead->GetName();

    UFOEscaped(lead, true, false, false);
    ASSERT_TRUE(flights.IsLanded(lead));
    EXPECT_EQ(flights.GetFlight(lead).leader, lead);
    EXPECT_TRUE(flights.GetFlight(lead).squadron.empty()) << "the wreck comes down alone";
    EXPECT_EQ(lead->altitude, 0.0f);
    ASSERT_TRUE(flights.HasFlight(escort));
    const FlightControl::Flight& rest = flights.GetFlight(escort);
    EXPECT_EQ(rest.leader, escort);
    EXPECT_EQ(rest.order, FlightControl::kOrderFly);
    EXPECT_EQ(rest.listener, &mission);
    EXPECT_EQ(escort->GetName(), name) << "the flight flies on under its name";
    EXPECT_GT(escort->currentSpeed, 0.0f);

    // The mission's orders to the escort leave the site where it lies.
    const TVec2 site = lead->position;
    // Had the two still shared a flight, this order would drag the wreck along. The site must keep
    // its exact position while the escort passes it.
    flights.FlyTo(escort, TVec2(5000.0f, 100.0f), -1.0f);
    flights.Update(30.0f);
    EXPECT_TRUE(flights.IsLanded(lead));
    EXPECT_EQ(lead->position, site);
    EXPECT_GT(escort->position.x, site.x);

    // The site fought and gone: no craft in the air is left leading a crash site.
    UFOEscaped(lead, false, false, true);
    EXPECT_FALSE(Alive(lead));
    // The wreck was the only landed craft, so any landed flight found now would be the site
    // wrongly handed on to the escort.
    for (const FlightControl::Flight& flight : flights.flights)
        EXPECT_NE(flight.order, FlightControl::kOrderLanded) << flight.leader->GetName().CStr();
    ASSERT_TRUE(flights.HasFlight(escort));
    EXPECT_GT(escort->altitude, 0.0f);
}

TEST_F(AlienCorporationsTest, AShotDownCraftOverTheSeaOrInASquadronIsDeletedAndItsPursuersGoHome)
{
    struct Case
    {
        float x;
        bool member;
    };
    // Each case has one reason for leaving no crash site. At x = 100 the leader falls into the
    // sea; at x = 1500 there is land below, but the craft is a member of a squadron and not its
    // leader.
    for (const Case c : {Case{100.0f, false}, Case{1500.0f, true}})
    {
        RecordingA& mission = AddMission();
        Airplane* lead = LaunchUFO(mission, TVec2(c.x, 100.0f));
        Airplane* member = mission.AddCraft("airplane.alien.fighter");
        flights.JoinSquadron(lead, member);
        Airplane* target = c.member ? member : lead;
        // Read beforehand, since the craft is deleted by the call below and its id could not be
        // asked for afterwards.
        const int32_t id = target->id;
        Airplane* pursuer = LaunchInterceptor(TVec2(c.x + 50.0f, 100.0f), target);

        UFOEscaped(target, true, false, false);
        EXPECT_FALSE(Alive(target)) << c.x;
        EXPECT_EQ(mission.removedIds, std::vector<int32_t>{id});
        EXPECT_EQ(flights.GetFlight(pursuer).order, FlightControl::kOrderReturnHome);
        EXPECT_TRUE(GetGameShell().messageBoxQueue.empty()) << "a craft shot down got nowhere";
        // The survivor keeps a flight of its own whichever of the two was lost: a lead without its
        // member, or a member without its lead.
        const Airplane* other = c.member ? lead : member;
        ASSERT_TRUE(flights.HasFlight(other));
        EXPECT_NE(flights.GetFlight(other).order, FlightControl::kOrderLanded);
        game.alienDirector.DiscardMissions();
        flights.flights.clear();
    }
}

TEST_F(AlienCorporationsTest, ACraftThatGetsAwayIsNoticedOnlyWhenAPursuerLostIt)
{
    // Here the craft is not shot down, so it is deleted even over land, and its mission is told
    // either way. The pursuer decides only about the message: one box with it, none without.
    for (const bool pursued : {true, false})
    {
        RecordingA& mission = AddMission();
        Airplane* ufo = LaunchUFO(mission, TVec2(1500.0f, 100.0f));
        if (pursued)
            LaunchInterceptor(TVec2(1600.0f, 100.0f), ufo);
        UFOEscaped(ufo, false, false, false);
        EXPECT_FALSE(Alive(ufo));
        EXPECT_EQ(GetGameShell().messageBoxQueue.size(), pursued ? 1u : 0u);
        EXPECT_EQ(mission.removedIds.size(), 1u);
        GetGameShell().messageBoxQueue.clear();
        game.alienDirector.DiscardMissions();
        flights.flights.clear();
    }
}

TEST_F(AlienCorporationsTest, ADrivenOffLeaderLeavesAndAMemberChangesNothing)
{
    // With the chance at 0 no reinforcement can join in and disturb the orders and ids checked
    // below.
    config.reinforcementChance = 0;
    RecordingA& mission = AddMission();
    Airplane* lead = LaunchUFO(mission, TVec2(1500.0f, 100.0f));
    Airplane* member = mission.AddCraft("airplane.alien.fighter");
    flights.JoinSquadron(lead, member);

    // Driving off a member leaves the lead's order alone and is not reported to the mission. Only
    // the leader's retreat turns the flight to leaving, and it is recorded once.
    UFODrivenOff(member);
    EXPECT_NE(flights.GetFlight(lead).order, FlightControl::kOrderLeave);
    EXPECT_TRUE(mission.drivenOffIds.empty());

    UFODrivenOff(lead);
    EXPECT_EQ(flights.GetFlight(lead).order, FlightControl::kOrderLeave);
    EXPECT_EQ(mission.drivenOffIds, std::vector<int32_t>{lead->id});
}

} // namespace
} // namespace AlienCorporationsTestFile
} // namespace Skarvelans
