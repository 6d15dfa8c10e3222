/*
 * Puts the alien director through single waves and ticks to check when waves come, how many
 * missions they hold, which table a slot draws from and how missions move from pending to active
 * to finished. The fixture takes the mission kinds out of both wave tables, so a test settles what
 * can be drawn by giving chosen entries a recording kind. The recording missions then show by
 * type, start count and result what was done with them. Seed, wave timer and ticker are fixed
 * beforehand, and the program-wide test switches are turned off again after each test.
 */
#include "game/airtraffic/AlienDirector.h"

#include "engine/foundation/EngineTime.h"
#include "engine/foundation/TMersenneTwister.h"
#include "game/model/Base.h"
#include "game/shell/ShellFlags.h"
#include "tests/game/airtraffic/RecordingMission.h"
#include "tests/game/model/BundledCampaignFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Skarvelans
{
namespace AlienDirectorTestFile
{
namespace
{

using AlienMission::Mission;

// The air-combat test's kind: a mission that brings its craft along.
class AirCombatTestMission : public Recording
{
public:
    // The address of this function doubles as the kind's identity, in GetTypeId and IsKindOf. The
    // craft is added at once because the director's air-combat test needs one to send the
    // interceptors at.
    static Mission* Create()
    {
        auto* mission = new AirCombatTestMission();
        mission->AddCraft("airplane.alien.fighter");
        return mission;
    }
    bool IsKindOf(CreateFunction function) const override
    {
        return function == &Create || Mission::IsKindOf(function);
    }
    CreateFunction GetTypeId() const override { return &Create; }
};

// The bundled campaign's director with no mission kinds in its wave table (a test gives the entries it
// draws a recording kind), a seeded generator and no waves due.
class AlienDirectorTest : public BundledCampaignTest
{
protected:
    // The inherited set-up comes first, since the loops below strip the kinds from the tables it
    // leaves behind. The fixed seed makes each run draw alike, and the distant wave timer keeps an
    // Update from adding a wave the test did not ask for.
    void SetUp() override
    {
        BundledCampaignTest::SetUp();
        for (AlienDirector::WaveEntry& entry : director.waves)
            entry.create = nullptr;
        for (AlienDirector::WaveEntry& entry : director.furtherWaves)
            entry.create = nullptr;
        director.random.Seed(7);
        director.waveTimer = 1.0e9f;
        director.alienTicker = 0.0f;
        // Without idle growth the ticker stays at 0 through any number of ticks, which wave sizes
        // and the air-combat test rely on.
        config.alienAITickerIdle = 0.0f;
        config.minMissionCount = 1;
        config.maxMissionCount = 1;
    }
    void TearDown() override
    {
        // These switches are globals, and one left on would change what the director does in the
        // next test.
        g_quickBattle = false;
        g_baseAttackTest = false;
        g_airCombatTest = false;
        BundledCampaignTest::TearDown();
    }

    // A wave of exactly n slots at ticker 0.
    void SetWaveSize(int32_t n)
    {
        config.minMissionCount = n;
        config.maxMissionCount = n;
    }
    // Missions of a wave usually wait in the pending list before they become active, so looking at
    // one list alone would miss some. Active missions come first in the result.
    std::vector<Mission*> AllMissions() const
    {
        std::vector<Mission*> all = director.activeMissions;
        for (const AlienDirector::PendingMission& pending : director.pendingMissions)
            all.push_back(pending.mission);
        return all;
    }
    // Kinds are told apart by the address of their create function, with no need for a cast.
    size_t Count(Mission::CreateFunction kind) const
    {
        size_t count = 0;
        for (const Mission* mission : AllMissions())
            count += mission->GetTypeId() == kind ? 1 : 0;
        return count;
    }

    AlienDirector& director = game.alienDirector;
};

TEST_F(AlienDirectorTest, WavesComeWhenTheTimerRunsOutAndAgainInTheSameTickWhileItStaysBelowZero)
{
    struct Case
    {
        float period;
        size_t waves;
    };
    // A period of 0 draws one wave a tick instead of waves without end.
    for (const Case c : {Case{720.0f, 1u}, Case{5.0f, 3u}, Case{0.0f, 1u}})
    {
        director.DiscardMissions();
        director.waves[0].create = &RecordingA::Create;
        // A weight this large makes the draw land on the one entry that has a kind.
        director.waves[0].chance = 1000000;
        config.alienWavePeriod = c.period;
        // With no multiplier and no variation, each wave adds exactly the period, so the final
        // timer can be worked out.
        config.alienWavePeriodMultiplier = 0.0f;
        config.alienWavePeriodVariation = 0.0f;
        director.waveTimer = 10.0f;
        director.Update(25.0f);
        EXPECT_EQ(AllMissions().size(), c.waves) << "one mission a wave, period " << c.period;
        EXPECT_FLOAT_EQ(director.waveTimer, -15.0f + c.period * static_cast<float>(c.waves));
    }
    EXPECT_NE(Log().find("the wave timer does not rise"), std::string::npos);
}

TEST_F(AlienDirectorTest, OnlyTheFirstThirdOfAWavesSlotsDrawFromGroupB)
{
    // Each table is filled with a single kind of its own, so a mission's type reveals the table
    // its slot drew from, whichever entry came up.
    SetWaveSize(5);
    for (AlienDirector::WaveEntry& entry : director.waves)
        entry = AlienDirector::WaveEntry{0, 1000, false, false, "", 25, 0.0f, &RecordingA::Create};
    for (AlienDirector::WaveEntry& entry : director.furtherWaves)
        entry = AlienDirector::WaveEntry{0, 1000, false, false, "", 25, 0.0f, &RecordingB::Create};
    director.SpawnWave();
    EXPECT_EQ(Count(&RecordingB::Create), 1u) << "5 / 3 = 1";
    EXPECT_EQ(Count(&RecordingA::Create), 4u);
    ASSERT_FALSE(director.pendingMissions.empty());
    for (const AlienDirector::PendingMission& pending : director.pendingMissions)
    {
        // Missions of an ordinary wave never start at once: the delay is at least one minute, plus
        // a share of the configured maximum. The landing chance of 25 has to travel from the table
        // entry into the mission.
        EXPECT_GE(pending.delay, 1.0f);
        EXPECT_LE(pending.delay, 1.0f + config.alienMissionMaxStartDelay);
        EXPECT_EQ(static_cast<Recording*>(pending.mission)->landingChance, 25);
    }
}

TEST_F(AlienDirectorTest, AnEntryDrawnOnceInAWaveRepeatsTheSlotWhenDrawnAgain)
{
    SetWaveSize(5);
    // The third field limits this entry to one use in a wave, while the entry at 0 may repeat. The
    // second table has no kinds, so all five slots are filled from these two entries: one of the
    // limited kind and four of the other.
    director.waves[3] = AlienDirector::WaveEntry{0, 1000, true, false, "", 25, 0.0f, &RecordingB::Create};
    director.waves[0] = AlienDirector::WaveEntry{0, 1000, false, false, "", 25, 0.0f, &RecordingA::Create};
    director.SpawnWave();
    EXPECT_EQ(Count(&RecordingB::Create), 1u);
    EXPECT_EQ(Count(&RecordingA::Create), 4u) << "the other slots are drawn again, not left empty";
}

TEST_F(AlienDirectorTest, ConstructionAndSupplyRunsAreRefusedWhereTheAlienBasesCallForIt)
{
    AlienCorporations& aliens = game.alienCorporations;
    struct Case
    {
        int32_t entry;
        size_t alienBases;
        size_t made;
    };
    // A supply run supplies base 0 as it is made: the next one finds every base supplied.
    const Case cases[] = {
        {AlienDirector::kConstructionEntry, 3u, 0u}, {AlienDirector::kConstructionEntry, 2u, 3u},
        {AlienDirector::kSupplyRunEntry, 0u, 0u},    {AlienDirector::kSupplyRunEntry, 1u, 1u},
        {AlienDirector::kSupplyRunEntry, 2u, 2u},
    };
    SetWaveSize(3);
    for (const Case& c : cases)
    {
        director.DiscardMissions();
        aliens.alienBases.assign(c.alienBases, AlienCorporations::AlienBaseRecord{});
        // These entries are left over from before the wave. If they still counted, each base would
        // seem supplied and no run would be made, so the wave has to start with a fresh list.
        aliens.basesBeingSupplied = {0, 1, 2};
        // The plus sign turns the lambda, which captures nothing, into a plain function pointer,
        // the type the table stores.
        director.waves[c.entry] =
            AlienDirector::WaveEntry{0, 10, false, c.entry == AlienDirector::kSupplyRunEntry, "", 25, 0.0f,
                                     c.entry == AlienDirector::kSupplyRunEntry
                                         ? +[]() -> Mission*
                                         {
                                             // Mimics a real supply run, which lists its base when
                                             // it is created. Appending the current size enters 0
                                             // first and then 1, which is right only because the
                                             // wave began with an empty list.
                                             AlienCorporations& supplied = GetCurrentGame()->alienCorporations;
                                             supplied.basesBeingSupplied.push_back(
                                                 static_cast<int32_t>(supplied.basesBeingSupplied.size()));
                                             return RecordingA::Create();
                                         }
                                         : &RecordingA::Create};
        director.SpawnWave();
        EXPECT_EQ(AllMissions().size(), c.made) << c.entry << " with " << c.alienBases << " alien bases";
        // Cleared again so that the next case can draw only its own entry.
        director.waves[c.entry].create = nullptr;
    }
    aliens.alienBases.clear();
}

TEST_F(AlienDirectorTest, TheWaveGrowsFromTheLeastCountToTheFullRangeAtTheHighBand)
{
    config.minMissionCount = 2;
    config.maxMissionCount = 6;
    config.highBandTicker = 1000;
    config.parabolicPower = 0.5f;
    config.maxMissionHumanBaseModifier = 1;
    config.maxMissionAlienBaseModifier = 2;
    game.alienCorporations.alienBases.assign(1, AlienCorporations::AlienBaseRecord{});
    struct Case
    {
        float ticker;
        int32_t size;
    };
    // The range: 1 alien base x 2 + 0 human bases - 2 + 6 = 6.
    for (const Case c : {Case{0.0f, 2}, Case{250.0f, 5}, Case{1000.0f, 8}, Case{5000.0f, 8}})
    {
        director.alienTicker = c.ticker;
        EXPECT_EQ(director.GetWaveSize(), c.size) << c.ticker;
    }
    game.alienCorporations.alienBases.clear();
}

TEST_F(AlienDirectorTest, APendingMissionStartsOnlyOnceItsDelayIsPassed)
{
    struct Case
    {
        float minutes;
        bool started;
    };
    // The delay must be exceeded, not just reached: 0.5 minutes against a delay of 0.5 leaves the
    // mission waiting, and 0.6 starts it.
    for (const Case c : {Case{0.5f, false}, Case{0.6f, true}})
    {
        director.DiscardMissions();
        auto* mission = static_cast<RecordingA*>(RecordingA::Create());
        director.pendingMissions.push_back({0.5f, mission});
        director.Update(c.minutes);
        EXPECT_EQ(director.activeMissions.size(), c.started ? 1u : 0u) << c.minutes;
        EXPECT_EQ(mission->starts, c.started ? 1 : 0);
    }
}

TEST_F(AlienDirectorTest, AFinishedMissionIsToldItsResultAndDeletedAndTheNextIsUpdatedInTheSameTick)
{
    auto* first = static_cast<RecordingA*>(RecordingA::Create());
    auto* second = static_cast<RecordingA*>(RecordingA::Create());
    auto* third = static_cast<RecordingA*>(RecordingA::Create());
    // Two neighbours finish in the same tick. Taking the first out of the list must not make the
    // loop step over the second, nor drop the third, which goes on.
    first->result = 2;
    second->result = 1;
    director.activeMissions = {first, second, third};
    // Copied now because the mission is deleted during the tick. The registry can afterwards be
    // asked by number, with no use of the dead pointer.
    const int32_t firstListener = first->listenerId;
    // Results are kept in a list outside the missions, which are gone by the time it is read. That
    // list is shared, so earlier entries have to go first.
    Recording::Finished().clear();
    director.Update(1.0f);
    EXPECT_EQ(Recording::Finished(), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(director.activeMissions, std::vector<Mission*>{third});
    EXPECT_EQ(FlightListenerRegistry().Find(firstListener), nullptr);
}

TEST_F(AlienDirectorTest, AReinforcementNeedsTheRollAnOwnerAndNoEscortAndTakesOffAtOnce)
{
    auto* owner = static_cast<RecordingA*>(RecordingA::Create());
    director.activeMissions.push_back(owner);
    Airplane* lead = owner->AddCraft("airplane.alien.fighter");
    Airplane* escort = owner->AddCraft("airplane.alien.fighter");
    ASSERT_NE(escort, nullptr);
    escort->escort = true;
    // Made by the director without being added to a mission, so no owner can be found for it.
    Airplane* stray = director.CreateUFOFlight("airplane.alien.fighter", "Research");
    struct Case
    {
        int32_t chance;
        Airplane* ufo;
        size_t reinforcements;
    };
    // The count runs on from case to case, so the one request that succeeds comes last. Before it,
    // each case fails for a single reason: no chance, an escort, no owner.
    for (const Case c : {Case{0, lead, 0u}, Case{100, escort, 0u}, Case{100, stray, 0u}, Case{100, lead, 1u}})
    {
        config.reinforcementChance = c.chance;
        director.RequestReinforcement(c.ufo);
        EXPECT_EQ(director.reinforcements.size(), c.reinforcements) << c.chance;
    }
    director.Update(1.0f);
    ASSERT_EQ(director.activeMissions.size(), 2u);
    EXPECT_TRUE(director.reinforcements.empty());
    EXPECT_EQ(static_cast<RecordingA*>(director.activeMissions[1])->starts, 1)
        << "it skips the pending list but is launched like the rest";
}

TEST_F(AlienDirectorTest, TheBaseAttackedIsDrawnByAgeAndTheFirstWhenNoBaseHasAge)
{
    std::vector<std::unique_ptr<Base>> bases;
    for (const char* name : {"Base.North", "Base.South"})
    {
        bases.push_back(std::make_unique<Base>(name));
        // The campaign gets plain pointers while the local vector owns the bases. For that reason
        // the campaign's list is emptied at the end, before the vector frees them.
        game.corporation.bases.push_back(bases.back().get());
    }
    struct Case
    {
        float first;
        float second;
        size_t chosen;
    };
    // Age is the weight in the draw, so a base of age 0 is not chosen while another has some, and
    // twenty draws must agree. When all ages are 0 there is nothing to weigh, and the first base
    // is taken.
    for (const Case c : {Case{0.0f, 0.0f, 0u}, Case{0.0f, 10.0f, 1u}, Case{1.0e7f, 0.0f, 0u}})
    {
        bases[0]->age = c.first;
        bases[1]->age = c.second;
        for (int32_t draw = 0; draw < 20; ++draw)
            EXPECT_EQ(director.PickBaseToAttack(), bases[c.chosen].get()) << c.first << " " << c.second;
    }
    g_baseAttackTest = true;
    bases[0]->age = 0.0f;
    EXPECT_EQ(director.PickBaseToAttack(), bases[0].get()) << "the test switch takes the first base";
    game.corporation.bases.clear();
}

TEST_F(AlienDirectorTest, TestSwitchMissionsTakeOffAtOnceAndTheQuickBattleAllowsNoFurtherWave)
{
    director.waves[AlienDirector::kResearchEntry].create = &RecordingA::Create;
    director.furtherWaves[AlienDirector::kBaseAttackEntry].create = &RecordingB::Create;
    g_baseAttackTest = true;
    // The switch picks the base attack entry from the second table and is used up by this one
    // wave, which leaves the next Update to the quick battle alone.
    director.SpawnWave();
    EXPECT_FALSE(g_baseAttackTest) << "one base attack";
    g_quickBattle = true;
    // One tick must both draw the quick battle's mission and start it, along with the base attack
    // made before. The order in the active list is the order of making.
    director.Update(1.0f);
    ASSERT_EQ(director.activeMissions.size(), 2u);
    EXPECT_EQ(director.activeMissions[0]->GetTypeId(), &RecordingB::Create);
    EXPECT_EQ(director.activeMissions[1]->GetTypeId(), &RecordingA::Create);
    for (Mission* mission : director.activeMissions)
        EXPECT_EQ(static_cast<Recording*>(mission)->starts, 1);
    // The timer is set near the top of the float range, so no length of play brings another wave.
    EXPECT_GT(director.waveTimer, 1.0e38f);
}

TEST_F(AlienDirectorTest, TheAirCombatTestSendsTheFirstBasesAircraftAtItsMissionOnce)
{
    director.airCombatTestKind = &AirCombatTestMission::Create;
    auto* base = new Base("Base.North");
    game.corporation.bases.push_back(base);
    // Each of the four has a part: the one at index 0 stays behind, 1 leads the flight, and 2 and
    // 3 form its squadron.
    for (int32_t index = 0; index < 4; ++index)
        base->airplanes.push_back(game.CreateAirplane("airplane.human.carrack", nullptr, 0.0f, 1.0f));
    g_airCombatTest = true;
    director.Update(1.0f);
    // The second tick would send another mission if the switch acted on each Update; with the
    // ticker still at 0 there must be just one.
    director.Update(1.0f);
    ASSERT_EQ(director.activeMissions.size(), 1u) << "one test mission while the ticker stays at 0";
    Airplane* ufo = director.activeMissions.front()->GetFirstUFO();
    ASSERT_NE(ufo, nullptr);
    FlightControl& flights = game.flightControl;
    ASSERT_TRUE(flights.HasFlight(base->airplanes[1]));
    const FlightControl::Flight& flight = flights.GetFlight(base->airplanes[1]);
    EXPECT_EQ(flight.leader, base->airplanes[1]);
    EXPECT_EQ(flight.target, ufo);
    EXPECT_EQ(flight.squadron, (std::vector<Airplane*>{base->airplanes[2], base->airplanes[3]}));
    EXPECT_FALSE(flights.HasFlight(base->airplanes[0]));
    // The flights point at the base's aircraft, so they are dropped before the tear-down that
    // follows.
    flights.flights.clear();
}

// A new campaign's first base has only its dropship: the test switch gives it the armed aircraft it sends,
// so that it works from New Game.
TEST_F(AlienDirectorTest, TheAirCombatTestGivesANewCampaignsFirstBaseTheInterceptorItSends)
{
    director.airCombatTestKind = &AirCombatTestMission::Create;
    config.startingAirplane1 = KW50::str();
    config.startingAirplane2 = KW50::str();
    auto* base = new Base("Base.North");
    game.corporation.bases.push_back(base);
    base->SetupStartingBase();
    ASSERT_EQ(base->airplanes.size(), 1u) << "the dropship alone";
    g_airCombatTest = true;
    director.Update(1.0f);
    ASSERT_EQ(director.activeMissions.size(), 1u);
    ASSERT_EQ(base->airplanes.size(), 2u);
    // Index 0 is still the dropship, so the aircraft added by the switch is at 1. It has to carry
    // weapons and already be in flight towards the mission's craft after this single tick.
    Airplane* interceptor = base->airplanes[1];
    EXPECT_FALSE(interceptor->weaponNames.empty());
    FlightControl& flights = game.flightControl;
    ASSERT_TRUE(flights.HasFlight(interceptor));
    EXPECT_EQ(flights.GetFlight(interceptor).target, director.activeMissions.front()->GetFirstUFO());
    flights.flights.clear();
}

TEST_F(AlienDirectorTest, TheTickerGrowsByTheDifficultysSpeed)
{
    game.difficulty = Game::kDifficultyVeteran;
    config.alienTickerSpeed[Game::kDifficultyVeteran] = 1.5f;
    config.alienAITickerIdle = 2.0f;
    director.Update(10.0f);
    // Ten minutes at an idle rate of 2, times the difficulty's speed of 1.5, make 30 from a ticker
    // that began at 0.
    EXPECT_FLOAT_EQ(director.alienTicker, 30.0f);
}

// The director is made with the program's shell, when the engine's clock has not run yet: its seed comes
// from the system's clock, so two launches draw different waves.
TEST(AlienDirectorSeedTest, ADirectorMadeBeforeTheEnginesClockRunsIsNotSeededWithZero)
{
    // The clock source is shared by the whole program. It reads 0 only while the director is
    // constructed, which is when the seed is taken, and is put back at once.
    const KW50::TMillisecondSource previous = KW50::SetMillisecondSource([]() -> int32_t { return 0; });
    AlienDirector made;
    KW50::SetMillisecondSource(previous);
    KW50::TMersenneTwister fromZero;
    fromZero.Seed(0);
    std::vector<uint32_t> drawn;
    std::vector<uint32_t> zeroDraws;
    // Equal seeds would give equal sequences from the first draw on. Comparing four draws together
    // keeps a chance match in one of them from failing the test.
    for (int32_t draw = 0; draw < 4; ++draw)
    {
        drawn.push_back(made.random.NextUInt32());
        zeroDraws.push_back(fromZero.NextUInt32());
    }
    EXPECT_NE(drawn, zeroDraws);
}

} // namespace
} // namespace AlienDirectorTestFile
} // namespace Skarvelans
