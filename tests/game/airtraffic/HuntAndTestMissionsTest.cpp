/*
 * Checks the missions that hunt the player's aircraft, attack bases, force a crash site or set up
 * an air combat test, together with the tables that create and load them. Missions are mostly
 * driven by hand: a test builds one, calls its listener methods as the flight control would, and
 * reads the result of Update, where 0 means the mission goes on and 1 or 2 that it has ended.
 * Effects on the game are read from the shell's lists of engagements, crashes and base attacks.
 * Saving is checked by writing a mission to memory, loading it through the factory and comparing
 * the bytes of a second save.
 */
#include "game/airtraffic/AirSuperiorityMission.h"
#include "game/airtraffic/BaseAttackMission.h"
#include "game/airtraffic/TestMissions.h"
#include "game/campaign/SaveFile.h"
#include "game/model/Base.h"
#include "game/model/IdRegistry.h"
#include "game/shell/GameShell.h"
#include "game/shell/ShellFlags.h"
#include "tests/game/airtraffic/MissionKindsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace HuntAndTestMissionsTestFile
{
namespace
{

using namespace AlienMission;

// Saves to memory and returns the raw bytes, so two missions can be compared by everything they
// save without listing the fields.
std::vector<uint8_t> RecordOf(const Mission& mission)
{
    SaveFile out;
    out.OpenMemoryForWriting();
    mission.Save(out);
    return out.GetMemoryBytes();
}

// Through the load factory; the craft stay in play when the loaded mission goes.
std::unique_ptr<Mission, void (*)(Mission*)> ReadRecord(const std::vector<uint8_t>& bytes)
{
    SaveFile in;
    in.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
    return {CreateByKindName(in), [](Mission* mission)
            {
                // The loaded mission lists the same craft as the mission it was saved from, which
                // is still alive in the test. Emptying the list first leaves its destructor no
                // craft to act on.
                if (mission)
                    mission->ufos.clear();
                delete mission;
            }};
}

// Shared ground for these tests: it adds player bases, lone player flights and hunters at exact
// points, and clears the shell's lists and the base attack switch afterwards.
class HuntMissionsTest : public MissionKindsTest
{
protected:
    void SetUp() override
    {
        MissionKindsTest::SetUp();
        game.alienDirector.alienTicker = 5000.0f;
    }
    void TearDown() override
    {
        GameShell& shell = GetGameShell();
        shell.engagements.clear();
        shell.survivedCrashes.clear();
        shell.baseAttacks.clear();
        // A global switch that changes which base is attacked. It is reset here so that it cannot
        // reach the next test, however this one ended.
        g_baseAttackTest = false;
        MissionKindsTest::TearDown();
    }

    // The age weighs in the choice of a base to attack, and the name is how an attack finds its
    // base again. The corporation's list holds pointers, so the returned reference stays good when
    // further bases are added.
    Base& AddPlayerBase(const char* name, int32_t x, int32_t y, float age)
    {
        auto* base = new Base(KW50::TPoint(x, y), name, "NA");
        base->age = age;
        game.corporation.bases.push_back(base);
        return *base;
    }
    // A player's aircraft flying alone at the point; armed ones carry a weapon.
    Airplane* AddPlayerFlight(Base& home, float x, float y, int32_t upkeep, bool armed)
    {
        Airplane* craft = game.CreateAirplane("airplane.human.carrack", &home, 0.0f, 1.0f);
        home.airplanes.push_back(craft);
        // Whatever superheavy slots and weapons the type brings are cleared, because both affect
        // whether and how readily a hunter picks the craft. A test then gets only the traits it
        // asks for.
        craft->superheavyWeapons = 0;
        craft->status = Airplane::kInAir;
        craft->upkeep = upkeep;
        craft->weaponNames.clear();
        if (armed)
            craft->weaponNames.push_back("weapon.cannon");
        game.flightControl.AddMissionFlight(KW50::TVec2(x, y), craft, nullptr);
        // Written once more after the flight is added, so the distances in the tests are measured
        // from exactly this point.
        craft->position = KW50::TVec2(x, y);
        return craft;
    }
    // A hunter whose lead flies at the point, its flight listening to it.
    std::unique_ptr<AirSuperiority> MakeHunter(float x, float y)
    {
        // Create returns the base class, while the tests need the hunter's own state, cooldown and
        // target.
        std::unique_ptr<AirSuperiority> hunter(static_cast<AirSuperiority*>(AirSuperiority::Create()));
        EXPECT_FALSE(hunter->ufos.empty());
        game.flightControl.AddMissionFlight(KW50::TVec2(x, y), hunter->ufos.front(), hunter.get());
        hunter->ufos.front()->position = KW50::TVec2(x, y);
        return hunter;
    }
};

TEST_F(HuntMissionsTest, TheHunterPicksTheLeastArmedUpkeepAmongEligibleFlightsInReach)
{
    // The offsets are in pixels from the hunter's lead. The trait changes one property of the
    // craft, to show that this property alone rules it out.
    struct Flyer
    {
        float dx;
        float dy;
        int32_t upkeep;
        bool armed;
        const char* trait;
    };
    struct Case
    {
        const char* name;
        std::vector<Flyer> flyers;
        // Index of the chosen flyer, -1 for none.
        int32_t chosen;
    };
    const float leadX = 300.0f;
    // An unarmed flight wins even with an upkeep of 500 against an armed one of 50, so upkeep only
    // counts with weapons aboard. The reach ends at 4000 km, about 816.87 pixels: 816 is still
    // inside. In the seam case the craft is at x 7834, which is 650 pixels from the lead over the
    // map's edge and would be in reach, but 7534 pixels the plain way, and the plain distance is
    // the one used.
    const Case cases[] = {
        {"an unarmed flight before any armed one", {{10, 0, 50, true, ""}, {20, 0, 500, false, ""}}, 1},
        {"the smaller armed upkeep, first on ties",
         {{10, 0, 30, true, ""}, {20, 0, 20, true, ""}, {30, 0, 20, true, ""}},
         1},
        {"just inside the reach", {{816.0f, 0, 0, false, ""}}, 0},
        {"4000 km away", {{0, 816.87f, 0, false, ""}}, -1},
        {"across the map's seam, no wrap", {{-350.0f + 8184.0f - leadX, 0, 0, false, ""}}, -1},
        {"a superheavy slot", {{10, 0, 0, false, "superheavy"}}, -1},
        {"in transfer", {{10, 0, 0, false, "transfer"}}, -1},
        {"already engaged", {{10, 0, 0, false, "engaged"}, {20, 0, 90, true, ""}}, 1},
        {"an alien craft", {{10, 0, 0, false, "alien"}}, -1},
    };
    Base& home = AddPlayerBase("Home", 100, 100, 10.0f);
    for (const Case& c : cases)
    {
        std::unique_ptr<AirSuperiority> hunter = MakeHunter(leadX, 1000.0f);
        std::vector<Airplane*> craft;
        for (const Flyer& f : c.flyers)
        {
            Airplane* a = AddPlayerFlight(home, leadX + f.dx, 1000.0f + f.dy, f.upkeep, f.armed);
            // Copied into a string because comparing two char pointers would compare addresses and
            // not the text.
            const std::string trait = f.trait;
            if (trait == "superheavy")
                a->superheavyWeapons = 1;
            else if (trait == "transfer")
                a->status = Airplane::kTransferring;
            else if (trait == "engaged")
                hunter->engaged.push_back(a->id);
            else if (trait == "alien")
                a->homeBase = KW50::str();
            craft.push_back(a);
        }
        // FindTarget is asked directly first. The Update that follows must reach the same choice
        // by itself and turn it into an order for the lead's flight.
        EXPECT_EQ(hunter->FindTarget(), c.chosen < 0 ? nullptr : craft[static_cast<size_t>(c.chosen)])
            << c.name;
        ASSERT_EQ(hunter->Update(1.0f), 0) << c.name;
        EXPECT_EQ(hunter->state, c.chosen < 0 ? AirSuperiority::kPatrolling : AirSuperiority::kIntercepting)
            << c.name;
        if (c.chosen >= 0)
        {
            EXPECT_TRUE(
                game.flightControl.IsIntercepting(hunter->ufos.front(), craft[static_cast<size_t>(c.chosen)]))
                << c.name;
        }
        hunter.reset();
        // Craft from earlier cases stay in the base's list, but a hunter looks for flights.
        // Without this, a craft left in the air could be chosen in a later case.
        game.flightControl.flights.clear();
    }
}

// Runs the chase twice. An armed target is put down for an engagement and remembered by id, an
// unarmed one goes straight to the list of crashes. Both ways the hunter forgets its target and
// rests for 180 minutes.
TEST_F(HuntMissionsTest, ReachingTheTargetEngagesAnArmedOneAndDownsAnUnarmedOneThenCoolsDown)
{
    Base& home = AddPlayerBase("Home", 100, 100, 10.0f);
    for (const bool armed : {true, false})
    {
        GameShell& shell = GetGameShell();
        shell.engagements.clear();
        shell.survivedCrashes.clear();
        std::unique_ptr<AirSuperiority> hunter = MakeHunter(300.0f, 1000.0f);
        Airplane* target = AddPlayerFlight(home, 310.0f, 1000.0f, 10, armed);
        ASSERT_EQ(hunter->Update(1.0f), 0);
        ASSERT_EQ(hunter->Target(), target);
        // Added only after the target is chosen. Being unarmed, it would otherwise be picked
        // before the armed one.
        Airplane* other = AddPlayerFlight(home, 320.0f, 1000.0f, 0, false);
        hunter->OnTargetReached(hunter->ufos.front(), other);
        EXPECT_EQ(hunter->state, AirSuperiority::kIntercepting) << "another craft reached changes nothing";
        hunter->OnTargetReached(hunter->ufos.front(), target);
        EXPECT_EQ(hunter->state, AirSuperiority::kCoolingDown) << armed;
        EXPECT_FLOAT_EQ(hunter->cooldown, 180.0f);
        EXPECT_EQ(hunter->Target(), nullptr);
        EXPECT_EQ(hunter->engaged, armed ? std::vector<int32_t>{target->id} : std::vector<int32_t>{})
            << armed;
        ASSERT_EQ(shell.engagements.size(), armed ? 1u : 0u);
        if (armed)
        {
            EXPECT_EQ(shell.engagements[0].aircraftId, target->id);
            EXPECT_EQ(shell.engagements[0].ufoId, hunter->ufos.front()->id);
        }
        ASSERT_EQ(shell.survivedCrashes.size(), armed ? 0u : 1u);
        // Cooling down: no search, even with the flight still in reach.
        EXPECT_EQ(hunter->Update(179.0f), 0);
        EXPECT_EQ(hunter->state, AirSuperiority::kCoolingDown);
        // The 179 minutes before left one, so this update ends the rest and searches again at
        // once. After the armed round the target is barred and the other flight is taken. After
        // the unarmed round both flights are unarmed and equal, and the first in the list wins,
        // which is the old target.
        EXPECT_EQ(hunter->Update(1.0f), 0);
        // The engaged aircraft is never attacked again; the other one is.
        EXPECT_EQ(hunter->Target(), armed ? other : target) << armed;
        hunter.reset();
        game.flightControl.flights.clear();
    }
}

// Nothing steps the flight control here, so the lead stays at its point between updates. The
// second update must notice this and give it a new route. The rest of the test takes the hunter's
// target away in the middle of a chase.
TEST_F(HuntMissionsTest, AHunterThatStoodStillIsSentOnAndALostTargetEndsTheChase)
{
    Base& home = AddPlayerBase("Home", 100, 100, 10.0f);
    std::unique_ptr<AirSuperiority> hunter = MakeHunter(300.0f, 1000.0f);
    // Refers to an element of the flight list, and is therefore not used after another flight is
    // added below, since a growing list may move its elements.
    FlightControl::Flight& flight =
        game.flightControl.flights[static_cast<size_t>(game.flightControl.FindFlight(hunter->ufos.front()))];
    ASSERT_EQ(hunter->Update(1.0f), 0);
    flight.route.clear();
    ASSERT_EQ(hunter->Update(1.0f), 0);
    EXPECT_FALSE(flight.route.empty()) << "the lead did not move: sent on";

    Airplane* target = AddPlayerFlight(home, 310.0f, 1000.0f, 10, true);
    ASSERT_EQ(hunter->Update(1.0f), 0);
    ASSERT_EQ(hunter->state, AirSuperiority::kIntercepting);
    // The target is deleted between updates: only its id was kept.
    const int32_t index = game.flightControl.FindFlight(target);
    // The flight list and the base's list both point to the craft, so both let go of it before it
    // is deleted.
    game.flightControl.flights.erase(game.flightControl.flights.begin() + index);
    home.airplanes.clear();
    delete target;
    ASSERT_EQ(hunter->Update(1.0f), 0);
    EXPECT_EQ(hunter->state, AirSuperiority::kPatrolling);
    // 0 is the id that stands for no target.
    EXPECT_EQ(hunter->targetId, 0);
}

// First checks how a base is chosen, then what ends an attack. Two attacks aim at the same base,
// so the events of one can be sent to the other to show that they are ignored there.
TEST_F(HuntMissionsTest, TheBaseAttackFollowsItsBaseByNameAndOnlyItsOwnGroundCombat)
{
    Base& old = AddPlayerBase("Old", 3000, 1000, 0.0f);
    {
        std::unique_ptr<BaseAttack> attack(static_cast<BaseAttack*>(BaseAttack::Create()));
        EXPECT_EQ(attack->Target(), &old) << "one base, of age 0: still the target";
    }
    Base& second = AddPlayerBase("Second", 3100, 1000, 50.0f);
    // The choice is drawn by chance, so one draw proves little. Twenty in a row must all avoid the
    // base of age 0.
    for (int32_t draw = 0; draw < 20; ++draw)
    {
        std::unique_ptr<BaseAttack> attack(static_cast<BaseAttack*>(BaseAttack::Create()));
        EXPECT_EQ(attack->Target(), &second) << "a base of age 0 loses to any older one";
    }
    g_baseAttackTest = true;
    {
        std::unique_ptr<BaseAttack> attack(static_cast<BaseAttack*>(BaseAttack::Create()));
        EXPECT_EQ(attack->Target(), &old) << "-baseattack: the first base";
    }
    g_baseAttackTest = false;

    std::unique_ptr<BaseAttack> attack(static_cast<BaseAttack*>(BaseAttack::Create()));
    ASSERT_EQ(attack->Target(), &second);
    ASSERT_FALSE(attack->ufos.empty());
    std::unique_ptr<BaseAttack> bystander(static_cast<BaseAttack*>(BaseAttack::Create()));
    Airplane* dropship = game.CreateAirplane("airplane.human.carrack", &second, 0.0f, 1.0f);
    second.airplanes.push_back(dropship);
    // The craft belongs to the other attack, so this lost defence must leave the base standing and
    // the attack still on its way.
    attack->OnGroundMissionEnded(bystander->ufos.front(), dropship, false);
    EXPECT_EQ(attack->state, BaseAttack::kApproaching);
    EXPECT_EQ(attack->Update(1.0f), 0);

    // Lost defence of its own site: the base goes, the mission ends with 1.
    attack->OnGroundMissionEnded(attack->ufos.front(), dropship, false);
    EXPECT_EQ(game.corporation.FindBase("Second"), nullptr);
    EXPECT_EQ(attack->Update(1.0f), 1);
    // The other attack on the same base, now gone, ends with 2 before it arrives.
    EXPECT_EQ(bystander->Update(1.0f), 2);
    // Arriving after the base is gone must not queue an attack on it.
    bystander->OnWaypointReached(bystander->ufos.front(), false);
    EXPECT_EQ(GetGameShell().baseAttacks.size(), 0u);
}

// Comparing the second save with the first shows that whatever is written is also read back. The
// craft lists must hold the same pointers, so a loaded mission finds the craft already in play and
// makes no copies.
TEST_F(HuntMissionsTest, TheNewKindsRecordsReadBackByteForByte)
{
    Base& home = AddPlayerBase("Home", 3000, 1000, 5.0f);
    std::unique_ptr<AirSuperiority> hunter = MakeHunter(300.0f, 1000.0f);
    Airplane* target = AddPlayerFlight(home, 310.0f, 1000.0f, 10, true);
    ASSERT_EQ(hunter->Update(1.0f), 0);
    // Values unlike those of a fresh hunter, because a load that skipped these fields would
    // otherwise go unnoticed.
    hunter->engaged = {41, 42};
    hunter->patrolCentre = KW50::TVec2(12.5f, 99.0f);
    std::unique_ptr<BaseAttack> attack(static_cast<BaseAttack*>(BaseAttack::Create()));
    attack->state = BaseAttack::kLanding;
    std::unique_ptr<Mission> test(ACTest::Create());
    ASSERT_NE(test, nullptr);
    for (Mission* mission : std::initializer_list<Mission*>{hunter.get(), attack.get(), test.get()})
    {
        const std::vector<uint8_t> bytes = RecordOf(*mission);
        auto loaded = ReadRecord(bytes);
        ASSERT_NE(loaded, nullptr) << mission->GetKindName();
        EXPECT_EQ(loaded->GetTypeId(), mission->GetTypeId()) << mission->GetKindName();
        EXPECT_EQ(loaded->ufos, mission->ufos) << mission->GetKindName();
        EXPECT_EQ(loaded->listenerId, mission->listenerId) << mission->GetKindName();
        EXPECT_EQ(RecordOf(*loaded), bytes) << mission->GetKindName();
    }
    // The target comes back as the same craft object. The temporary mission may go right away,
    // since the craft does not depend on it.
    EXPECT_EQ(static_cast<AirSuperiority&>(*ReadRecord(RecordOf(*hunter))).Target(), target);

    // A base that is gone since the save: no target, and the mission ends at its next update.
    const std::vector<uint8_t> bytes = RecordOf(*attack);
    // An attack knows its base by name, so renaming the base after the save has the same effect as
    // losing it.
    home.name = "Renamed";
    auto loaded = ReadRecord(bytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(static_cast<BaseAttack&>(*loaded).Target(), nullptr);
    EXPECT_EQ(loaded->Update(1.0f), 2);
}

// A forced crash site is tied to one craft. Being driven off or reaching a waypoint does not end
// it, and neither does anything that happens to another craft. Its own ground combat ends it
// whatever the outcome, and so does the removal of its craft.
TEST_F(HuntMissionsTest, AForcedCrashSiteEndsOnlyWithItsOwnCraft)
{
    Airplane* craft = game.alienDirector.CreateUFOFlight("airplane.alien.fighter", "ForcedCS");
    Airplane* stranger = game.alienDirector.CreateUFOFlight("airplane.alien.fighter", "Research");
    ASSERT_TRUE(craft && stranger);
    auto site = std::make_unique<ForcedCS>(craft);
    EXPECT_EQ(craft->missionName, KW50::str("ForcedCS"));
    site->OnUFODrivenOff(craft);
    site->OnWaypointReached(craft, true);
    site->OnGroundMissionEnded(stranger, nullptr, true);
    site->OnUFORemoved(stranger);
    EXPECT_EQ(site->Update(1.0f), 0);
    // Other kinds return their create function as type id. This one is built around a given craft
    // and has none.
    EXPECT_EQ(site->GetTypeId(), nullptr);

    site->OnGroundMissionEnded(craft, nullptr, false);
    EXPECT_EQ(site->Update(1.0f), 1);

    auto gone = std::make_unique<ForcedCS>(stranger);
    gone->OnUFORemoved(stranger);
    EXPECT_EQ(gone->craft, nullptr);
    EXPECT_EQ(gone->Update(1.0f), 1);
    // Taken when the craft is already gone, so the record must also carry the case of no craft at
    // all.
    const std::vector<uint8_t> bytes = RecordOf(*gone);
    auto loaded = ReadRecord(bytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(static_cast<ForcedCS&>(*loaded).craft, nullptr);
    EXPECT_EQ(loaded->listenerId, 0) << "a loaded forced crash site registers no listener";
    EXPECT_EQ(RecordOf(*loaded), bytes);
    EXPECT_EQ(FlightListenerRegistry().Find(0), nullptr);
    gone->craft = nullptr;
    // Ends the stranger's flight quietly, so no notice is queued.
    UFOEscaped(stranger, false, false, true);
}

// Create gives nothing without a base or without a usable lead type. Escorts are less strict: a
// setting that yields no craft is passed over.
TEST_F(HuntMissionsTest, TheAirCombatTestNeedsALeadTypeAndABaseAndTakesOnlyTheTypesThatExist)
{
    GameConfig& settings = config;
    settings.acTestUFO1 = "airplane.alien.corvette";
    settings.acTestUFO2 = "";
    settings.acTestUFO3 = "airplane.alien.fighter";
    EXPECT_EQ(ACTest::Create(), nullptr) << "no base";
    Base& home = AddPlayerBase("Home", 3000, 1000, 5.0f);
    std::unique_ptr<Mission> test(ACTest::Create());
    ASSERT_NE(test, nullptr);
    // Three settings yield two craft. The second craft is of the third setting's type, so the
    // setting between them left no gap in the list.
    ASSERT_EQ(test->ufos.size(), 2u);
    EXPECT_EQ(test->ufos[1]->GetTypeName(), KW50::str("airplane.alien.fighter"));
    EXPECT_TRUE(test->ufos[1]->escort);
    EXPECT_EQ(test->GetFirstUFO(), test->ufos[0]);
    EXPECT_EQ(test->Update(1.0f), 0);
    // The lead crosses the base and turns back on the far side.
    test->ufos[0]->position = KW50::TVec2(3000.0f, 990.0f);
    test->OnWaypointReached(test->ufos[0], true);
    const FlightControl::Flight& flight =
        game.flightControl.flights[static_cast<size_t>(game.flightControl.FindFlight(test->ufos[0]))];
    ASSERT_FALSE(flight.route.empty());
    EXPECT_EQ(flight.route.back().point, KW50::TVec2(3000.0f, static_cast<float>(home.position.y) + 10.0f));

    // The base and an escort type are there now, so only the unknown lead type can be the reason
    // for the refusal.
    settings.acTestUFO1 = "airplane.alien.none";
    EXPECT_EQ(ACTest::Create(), nullptr) << "no lead type";
    settings.acTestUFO1 = "airplane.alien.corvette";
}

// Ties the two ways a mission comes into being to the kind names. The director's entries start new
// missions, and the load factory builds them by the name in a save. A wrong function in either
// table would make another kind than the one named.
TEST_F(HuntMissionsTest, TheWaveTableAndTheLoadFactoryMakeEachKindTheyName)
{
    // The air combat test kind cannot be created without a base.
    AddPlayerBase("Home", 3000, 1000, 5.0f);
    // A new director, as a new campaign makes it.
    AlienDirector director;
    struct Entry
    {
        // Refers into the local director, which therefore has to live as long as the entries do.
        const AlienDirector::WaveEntry& entry;
        const char* kind;
    };
    const Entry entries[] = {
        {director.waves[0], "Research"},     {director.waves[1], "GroundAttack"},
        {director.waves[2], "BombingRun"},   {director.waves[3], "Terror"},
        {director.waves[4], "Construction"}, {director.waves[5], "SupplyRun"},
        {director.furtherWaves[0], "AirSuperiority"}, {director.furtherWaves[1], "Scout"},
        {director.furtherWaves[2], "BaseAttack"},
    };
    for (const Entry& e : entries)
    {
        ASSERT_NE(e.entry.create, nullptr) << e.kind;
        std::unique_ptr<Mission> mission(e.entry.create());
        ASSERT_NE(mission, nullptr) << e.kind;
        EXPECT_STREQ(mission->GetKindName(), e.kind);
        // The create function doubles as the type id, so the mission made must point back to the
        // very entry it came from.
        EXPECT_EQ(mission->GetTypeId(), e.entry.create) << e.kind;
    }
    ASSERT_NE(director.airCombatTestKind, nullptr);
    std::unique_ptr<Mission> test(director.airCombatTestKind());
    ASSERT_NE(test, nullptr);
    EXPECT_STREQ(test->GetKindName(), "ACTest");

    const char* const names[] = {"Research", "ForcedCS",     "GroundAttack", "BombingRun",
                                 "Terror",   "Construction", "SupplyRun",    "AirSuperiority",
                                 "Scout",    "BaseAttack",   "ACTest"};
    // Eleven kinds: the nine from the two wave tables, the air combat test, and the forced crash
    // site, which no wave starts but a save may contain. The loop also fixes their order, so a new
    // kind needs its name added here at the same index.
    ASSERT_EQ(LoadKinds().size(), std::size(names));
    for (size_t index = 0; index < std::size(names); ++index)
    {
        const LoadKind& kind = LoadKinds()[index];
        EXPECT_STREQ(kind.name, names[index]);
        ASSERT_NE(kind.make, nullptr) << names[index];
        std::unique_ptr<Mission> made(kind.make());
        EXPECT_STREQ(made->GetKindName(), names[index]);
    }
}

} // namespace
} // namespace HuntAndTestMissionsTestFile
} // namespace Skarvelans
