#include "game/shell/GroundCombatHandOver.h"

#include "game/airtraffic/FlightControl.h"
#include "game/airtraffic/ResearchMission.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/shell/GameShell.h"
#include "game/shell/ShellFlags.h"
#include "tests/game/airtraffic/MissionKindsFixture.h"
#include "tests/game/campaign/CampaignSaveFixture.h"
#include "tests/game/model/BundledCampaignFixture.h"
#include "tests/game/shell/StandInBattle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace GroundCombatHandOverTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;
using KW50::TVec2;

// The bundled campaign with its first base, its squad boarded in the base's dropship, and the stand-in
// battle in place of the controller.
class HandOverTest : public BundledCampaignTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the campaign started here lives in its game
        // object.
        BundledCampaignTest::SetUp();
        game.StartNewCampaign(false, Game::kDifficultyVeteran, true);
        base = game.corporation.BuildBase(TPoint(100, 100), "Base.North");
        ASSERT_NE(base, nullptr);
        // Takes the first craft with soldiers aboard; the check for a null dropship keeps later
        // ones from replacing it.
        for (Airplane* craft : base->airplanes)
            if (!dropship && craft->SoldierEntryCount() > 0)
                dropship = craft;
        ASSERT_NE(dropship, nullptr);
    }
    void TearDown() override
    {
        // The flights refer to craft such as the dropship, so they go before the base fixture
        // takes the campaign down.
        game.flightControl.flights.clear();
        BundledCampaignTest::TearDown();
    }

    // An alien craft of the type, landed at the point, with a crew.
    Airplane* Craft(const char* type, const TVec2& at = TVec2(300.0f, 200.0f))
    {
        Airplane* craft = game.CreateAirplane(type, nullptr, 0.0f, 1.0f);
        EXPECT_NE(craft, nullptr) << type;
        if (!craft)
            return nullptr;
        craft->isAlien = true;
        craft->altitude = 0.0f;
        craft->SetPosition(at);
        craft->missionName = "ForcedCS";
        // Two different unit types, so a comparison of the last entry also shows a crew copied in
        // the wrong order.
        craft->crew = {{"velari", "unit_Guard"}, {"velari", "unit_Patrol"}};
        return craft;
    }
    // The battle of the record is fought to the result and the geoscape takes it back.
    void Fight(int32_t result)
    {
        GameShell& shell = GetGameShell();
        battle.result = result;
        battle.Start(&shell.pendingMission, false);
        battle.Update(0.1f);
        ReturnFromBattle(shell);
    }
    // Puts an alien base on the map; BeginGroundCombat derives the size of the battle's base from
    // its growth.
    AlienCorporations::AlienBaseRecord& AlienBaseAt(int32_t x, int32_t y, float growth)
    {
        AlienCorporations::AlienBaseRecord record;
        record.x = x;
        record.y = y;
        record.growth = growth;
        return game.alienCorporations.alienBases.emplace_back(record);
    }

    // Declared before the reference below, since members are initialised in the order of their
    // declaration and the reference binds to a part of this one.
    ScopedStandInBattle standIn;
    StandInBattle& battle = standIn.battle;
    Base* base = nullptr;
    Airplane* dropship = nullptr;
};

// Runs one preparation for each kind of mission and compares the whole record. The target, the
// carrier and the mission name together decide the mission type, the defended base and the alien
// base's size.
TEST_F(HandOverTest, TheRecordIsFilledByTheKindOfMissionAndTheBattleIsRequested)
{
    GameShell& shell = GetGameShell();
    const GameConfig& config = game.GetConfig();
    // A base defence is recognised with this craft as the carrier, in place of the dropship that
    // the other cases use.
    Airplane* defenceFlight = game.CreateAirplane("airplane.human.base", base, 0.0f, 1.0f);
    ASSERT_NE(defenceFlight, nullptr);
    struct Case
    {
        const char* what;
        const char* targetType;
        Airplane* carrier;
        const char* missionName;
        float alienBaseGrowth;
        int32_t missionType;
        Base* defended;
        int32_t alienBaseSize;
    };
    // The medium and large cases use a growth exactly at the configured limit, so a limit counts
    // as reached when it is equalled. A growth of 10 is still small, size 0. The final mission has
    // no target at all.
    const Case cases[] = {
        {"a landed craft", "airplane.alien.lightscout", dropship, "Research", 0.0f, 1, nullptr, 0},
        {"a base defence", "airplane.alien.fighter", defenceFlight, "BaseAttack", 0.0f, 7, base, 0},
        {"a small alien base", "alienbase.small", dropship, "AlienBase", 10.0f, 6, nullptr, 0},
        {"a medium alien base", "alienbase.medium", dropship, "AlienBase",
         static_cast<float>(config.mediumAlienBaseTickerLimit), 6, nullptr, 1},
        {"a large alien base", "alienbase.large", dropship, "AlienBase",
         static_cast<float>(config.largeAlienBaseTickerLimit), 6, nullptr, 2},
        {"the final mission", nullptr, dropship, kFinalMissionName, 0.0f, 10, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Left over from an earlier battle: none of it may survive a new preparation.
        shell.pendingMission.alienBaseSize = 2;
        shell.pendingMission.result = GroundMissionInfo::kResultDefeat;
        shell.pendingMission.targetCrew = {{"korrath", "unit_Old"}};
        // Reset so that the request checked below must come from this pass and not from the one
        // before.
        shell.battleStartState = GameShell::kBattleStartNone;
        game.alienCorporations.alienBases.clear();
        Airplane* target = c.targetType ? Craft(c.targetType) : nullptr;
        // Lets the record's powerCoresExplode be traced to the target; in the final mission,
        // without a target, it must be false.
        if (target)
            target->powerCoresExploded = true;
        // Lies at the point where Craft lands its target by default, so the alien base cases find
        // it by position. It is there for the other cases too, whose size must stay 0.
        AlienBaseAt(300, 200, c.alienBaseGrowth);

        BeginGroundCombat(target, c.carrier, str(c.missionName));

        const GroundMissionInfo& record = shell.pendingMission;
        EXPECT_EQ(record.tilesetIndex, c.missionType);
        EXPECT_EQ(record.base, c.defended);
        EXPECT_EQ(record.alienBaseSize, c.alienBaseSize);
        EXPECT_EQ(record.target, target);
        EXPECT_EQ(record.craft, c.carrier);
        EXPECT_EQ(record.siteName, str(c.missionName));
        EXPECT_EQ(record.result, GroundMissionInfo::kResultNone);
        EXPECT_EQ(record.difficultyIndex, Game::kDifficultyVeteran);
        // Without an Earth view the ground stays as it was set.
        EXPECT_EQ(record.region, -1);
        EXPECT_EQ(record.altTilesetIndex, 8);
        EXPECT_FALSE(record.isNight);
        EXPECT_EQ(record.powerCoresExplode, target != nullptr);
        // Without a target the crew must be empty, which proves that the old "unit_Old" entry was
        // removed.
        EXPECT_EQ(record.targetCrew.size(), target ? target->crew.size() : 0u);
        if (target && !record.targetCrew.empty())
        {
            EXPECT_EQ(record.targetCrew.back().unitId, target->crew.back().unitType);
        }

        EXPECT_EQ(shell.battleStartState, GameShell::kBattleStartRequested);
        EXPECT_TRUE(game.timeLocked);
        EXPECT_FALSE(shell.dialogOpen);
        EXPECT_TRUE(EquipInGroundCombat);
        EXPECT_EQ(combatCarrier, c.carrier);
        // The hand-over locks the time, so it is unlocked again before the next case checks the
        // lock.
        game.UnlockTime();
        delete target;
    }
    // Freed only after the loop, because the base defence case uses it as its carrier.
    delete defenceFlight;
}

// While justLoaded is set, BeginGroundCombat must leave the restored record alone and only request
// the battle.
TEST_F(HandOverTest, ARestoredBattleKeepsTheRecordItWasSavedWith)
{
    GameShell& shell = GetGameShell();
    // None of these values is what a fresh preparation would give: a landed craft on "Research"
    // yields type 1, region -1 and the name "Research".
    shell.pendingMission.tilesetIndex = 4;
    shell.pendingMission.region = 3;
    shell.pendingMission.siteName = "Saved";
    game.justLoaded = true;
    Airplane* target = Craft("airplane.alien.lightscout");
    BeginGroundCombat(target, dropship, str("Research"));
    EXPECT_EQ(shell.pendingMission.tilesetIndex, 4);
    EXPECT_EQ(shell.pendingMission.region, 3);
    EXPECT_EQ(shell.pendingMission.siteName, str("Saved"));
    EXPECT_EQ(shell.battleStartState, GameShell::kBattleStartRequested) << "the battle is still put on";
    // Cleared before the target is deleted, because a craft's destructor leaves the registry alone
    // while a load is under way and the id would stay behind.
    game.justLoaded = false;
    delete target;
}

// Plays four battles in a row with the same dropship. It flies home after each result except a
// defeat in which no soldier survives; then it waits for recovery instead.
TEST_F(HandOverTest, ALostBattleLosesTheDropshipOnlyWhenNobodyAboardLives)
{
    // Only has to exceed the number of soldiers aboard; the survivors are cut down to the real
    // number below.
    constexpr int32_t kEveryone = 100;
    struct Case
    {
        const char* what;
        int32_t result;
        int32_t soldiersAlive;
        bool flownHome;
    };
    // In this order: the fallen of each battle leave the squad for the next.
    const Case cases[] = {
        {"won", GroundMissionInfo::kResultVictory, kEveryone, true},
        {"withdrawn", GroundMissionInfo::kResultWithdrawn, kEveryone, true},
        {"lost with one soldier alive", GroundMissionInfo::kResultDefeat, 1, true},
        {"lost with every soldier dead", GroundMissionInfo::kResultDefeat, 0, false},
    };
    // With a single soldier the case "one soldier alive" would not differ from the case in which
    // everyone lives.
    ASSERT_GT(dropship->SoldierEntryCount(), 1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts with the dropship in the air and exactly one mission flight, whatever
        // the battle before left behind.
        dropship->status = Airplane::kInAir;
        game.flightControl.flights.clear();
        game.flightControl.AddMissionFlight(dropship->position, dropship, nullptr);
        int32_t alive = 0;
        // The first soldiersAlive soldiers get full hit points and the rest get 0. With a limit of
        // 1, the first compares 0 < 1 and lives, the second 1 < 1 and falls.
        for (const BoardingEntry& entry : dropship->bay)
        {
            if (entry.soldier)
                entry.soldier->recoveringHitPoints =
                    alive++ < c.soldiersAlive ? entry.soldier->GetResilience() : 0;
            // A vehicle aboard is out of action.
            if (entry.vehicle)
                entry.vehicle->hitPoints = 0;
        }
        // Worked out before the battle, because the return removes the fallen from the bay. A
        // limit of 100 gives the present number of soldiers, 1 gives one and 0 gives none.
        const int32_t survivors = std::min(c.soldiersAlive, dropship->SoldierEntryCount());
        Airplane* target = Craft("airplane.alien.lightscout");
        // Kept aside, since the target may no longer be read once the battle has been taken back.
        const int32_t targetId = target->id;

        BeginGroundCombat(target, dropship, str("Research"));
        Fight(c.result);

        EXPECT_EQ(battle.state, GroundCombatInterface::kStateInactive);
        EXPECT_EQ(AirplaneRegistry().Find(targetId), nullptr) << "the target leaves the map";
        // HasFlight is asked first, so that GetFlight is called only for a craft that still has a
        // flight.
        const bool home = game.flightControl.HasFlight(dropship) &&
                          game.flightControl.GetFlight(dropship).order == FlightControl::kOrderReturnHome;
        EXPECT_EQ(home, c.flownHome);
        // Lost: the wreck waits for its recovery (the bundled rules recover lost craft).
        EXPECT_EQ(dropship->status == Airplane::kRecovering, !c.flownHome);
        EXPECT_EQ(dropship->SoldierEntryCount(), survivors) << "the fallen leave the bay";
        EXPECT_TRUE(autosaveRequested);
        // Cleared so that the next case has to raise the request itself.
        autosaveRequested = false;
    }
}

TEST_F(HandOverTest, AWonBattleOpensTheMissionsResearch)
{
    // The research must be missing beforehand, otherwise finding it after the victory would prove
    // nothing.
    ASSERT_EQ(game.corporation.FindResearch("Researches.AlienAlloys"), nullptr);
    Airplane* target = Craft("airplane.alien.lightscout");
    BeginGroundCombat(target, dropship, str("ForcedCS"));
    Fight(GroundMissionInfo::kResultVictory);
    EXPECT_NE(game.corporation.FindResearch("Researches.AlienAlloys"), nullptr);
}

// The alien base's record goes only with a victory, while the craft that stands for it on the map
// goes in all three cases.
TEST_F(HandOverTest, AnAlienBaseLeavesWithItsRecordOnlyWhenBeatenAndItsCraftAlways)
{
    GameShell& shell = GetGameShell();
    struct Case
    {
        const char* what;
        int32_t result;
        bool restoring;
        bool recordStays;
    };
    const Case cases[] = {
        {"won", GroundMissionInfo::kResultVictory, false, false},
        {"lost", GroundMissionInfo::kResultDefeat, false, true},
        {"ended by a load", GroundMissionInfo::kResultNone, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        game.alienCorporations.alienBases.clear();
        AlienBaseAt(300, 200, 0.0f);
        // Off the point by less than half a pixel: the base is found rounded.
        Airplane* target = Craft("alienbase.small", TVec2(299.6f, 200.4f));
        const int32_t targetId = target->id;
        BeginGroundCombat(target, dropship, str("AlienBase"));
        battle.result = c.result;
        battle.Start(&shell.pendingMission, false);
        // A battle ended by a load gets no Update, so it is still running when ReturnFromBattle
        // takes it back.
        if (!c.restoring)
            battle.Update(0.1f);
        // Set only now, because BeginGroundCombat would keep the old record if justLoaded were
        // already true.
        game.justLoaded = c.restoring;
        ReturnFromBattle(shell);
        game.justLoaded = false;
        EXPECT_EQ(game.alienCorporations.alienBases.size(), c.recordStays ? 1u : 0u);
        // Also while a save is restored, when the craft's own destructor leaves the registry alone.
        EXPECT_EQ(AirplaneRegistry().Find(targetId), nullptr);
        EXPECT_EQ(shell.pendingMission.target, nullptr);
    }
}

// Calls the return twice: once while the battle is merely requested, which must change nothing,
// and once after it was fought, which must clear everything that belonged to it.
TEST_F(HandOverTest, TheReturnSettlesTheShellAndOnlyOnceABattleExists)
{
    GameShell& shell = GetGameShell();
    Airplane* target = Craft("airplane.alien.lightscout");
    // The first request names this dropship and target and must go; the second shares the dropship
    // but has target 0 and another name, so it must stay.
    shell.groundCombatRequests.push_back({dropship->id, target->id, "Research", ""});
    shell.groundCombatRequests.push_back({dropship->id, 0, "Next", ""});
    BeginGroundCombat(target, dropship, str("Research"));

    // Before the battle has begun nothing is settled.
    ReturnFromBattle(shell);
    EXPECT_TRUE(battle.calls.empty());
    EXPECT_EQ(shell.groundCombatRequests.size(), 2u);

    // Both pointers are given a value first, so that the null checks below show them being
    // cleared. Which function cursorOwner holds does not matter here.
    shell.finalMissionDropship = dropship;
    shell.cursorOwner = KW50::TWindow::GetCreateFn();
    Fight(GroundMissionInfo::kResultVictory);
    EXPECT_EQ(battle.calls, (std::vector<std::string>{"start", "finish", "end"}));
    ASSERT_EQ(shell.groundCombatRequests.size(), 1u) << "the request of this battle leaves the queue";
    EXPECT_EQ(shell.groundCombatRequests.front().missionName, str("Next"));
    EXPECT_EQ(shell.finalMissionDropship, nullptr);
    EXPECT_EQ(shell.cursorOwner, nullptr);
    EXPECT_TRUE(shell.dialogAux);
    EXPECT_FALSE(EquipInGroundCombat);
    EXPECT_EQ(combatCarrier, nullptr);
    EXPECT_TRUE(autosaveRequested);
}

// A saved campaign loaded over a battle that is still running.
class LoadOverBattleTest : public CampaignSaveTest
{
protected:
    ScopedStandInBattle standIn;
    StandInBattle& battle = standIn.battle;
};

TEST_F(LoadOverBattleTest, ALoadEndsTheRunningBattleFirstAndLetsItsTargetGoWithoutAnAutosave)
{
    StartWithBase();
    // Saved before the alien craft exists, so the load cannot bring the target back under its id.
    ASSERT_TRUE(game.Save("before.sav", "Before"));
    GameShell& shell = GetGameShell();
    Airplane* target = game.CreateAirplane("airplane.alien.lightscout", nullptr, 0.0f, 1.0f);
    ASSERT_NE(target, nullptr);
    target->isAlien = true;
    // The alien side takes the craft over, so this test does not delete it.
    game.alienCorporations.AdoptUFO(target);
    const int32_t targetId = target->id;
    Airplane* dropship = game.corporation.bases.front()->airplanes.front();
    BeginGroundCombat(target, dropship, str("Research"));
    battle.Start(&shell.pendingMission, false);
    // Cleared just before the load, so a request seen afterwards could only come from the load.
    autosaveRequested = false;

    ASSERT_TRUE(game.Load("before.sav"));
    // There is no "finish" in the list: the load ends the battle without fighting it to a result.
    EXPECT_EQ(battle.calls, (std::vector<std::string>{"start", "end"}));
    EXPECT_EQ(battle.state, GroundCombatInterface::kStateInactive);
    EXPECT_EQ(AirplaneRegistry().Find(targetId), nullptr) << "no id points at the freed craft";
    EXPECT_EQ(shell.pendingMission.target, nullptr);
    EXPECT_FALSE(EquipInGroundCombat);
    EXPECT_FALSE(autosaveRequested) << "a load asks for no autosave";
    EXPECT_FALSE(game.justLoaded);
}

// The research mission under the ground-combat switch, with the shell's own outcomes.
class ResearchHandOverTest : public MissionKindsTest
{
protected:
    void TearDown() override
    {
        // The hand-over leaves its traces in the global shell, which outlives the fixture, so they
        // are removed before the campaign is taken down.
        ResetHandOverState(GetGameShell());
        game.justLoaded = false;
        MissionKindsTest::TearDown();
    }
};

TEST_F(ResearchHandOverTest, TheGroundCombatSwitchHandsANewResearchCraftOverAtOnceByDay)
{
    // Puts in the shell's own outcomes, so that the mission really reaches BeginGroundCombat and
    // the pending record.
    AlienMission::Outcomes() = AlienMission::ShellOutcomes();
    auto* base = new Base(TPoint(100, 100), "base", "NA");
    game.corporation.bases.push_back(base);
    Airplane* dropship = game.CreateAirplane("airplane.human.carrack", base, 0.0f, 1.0f);
    ASSERT_NE(dropship, nullptr);
    base->airplanes.push_back(dropship);
    GameShell& shell = GetGameShell();
    // Preset to true, so the false expected below must have been written by the hand-over.
    shell.pendingMission.isNight = true;
    // The switch is on only while the mission is created, which is when the craft is handed over.
    // No Update of the mission is needed.
    g_groundCombatTest = true;
    std::unique_ptr<AlienMission::Research> research(
        static_cast<AlienMission::Research*>(AlienMission::Research::Create()));
    g_groundCombatTest = false;
    ASSERT_FALSE(research->ufos.empty());
    EXPECT_EQ(shell.battleStartState, GameShell::kBattleStartRequested);
    EXPECT_EQ(shell.pendingMission.target, research->ufos.front());
    EXPECT_EQ(shell.pendingMission.craft, dropship);
    EXPECT_FALSE(shell.pendingMission.isNight);
    EXPECT_EQ(shell.pendingMission.siteName, str("Research"));
    // The hand-over has locked the time of the shared game, so the lock is released here.
    game.UnlockTime();
}

} // namespace
} // namespace GroundCombatHandOverTestFile
} // namespace Skarvelans
