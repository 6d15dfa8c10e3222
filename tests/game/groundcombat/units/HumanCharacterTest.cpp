/*
 * Puts a human soldier through morale changes, falls, path previews, turn starts, saving, battle
 * progress, vision and tile entry, and checks the state it ends in. TestSoldier runs the real
 * soldier code but notes its morale deltas and takes its sight from a list. HumanCharacterTest
 * adds a morale manager with hand-set numbers to the inherited map, window and recording
 * controllers. Tests fill the unit lists of player or ai where other units must be reached, call
 * the operation, then read fields, noted deltas or player.calls. Configuration values that a
 * result depends on are set before the call, and TearDown clears the game shell's flags.
 */
#include "game/campaign/GameConfig.h"
#include "game/campaign/SaveFile.h"
#include "game/geoscape/GetModTexture.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/units/CMoraleManager.h"
#include "game/groundcombat/weapons/CCorpse.h"
#include "game/model/Soldier.h"
#include "game/shell/GameShell.h"
#include "tests/game/groundcombat/units/DeathFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace HumanCharacterTestFile
{
namespace
{

// A soldier of the tests: the operations still to come answer simply, and its morale changes are noted.
class TestSoldier : public CHumanCharacter
{
public:
    // Starts with 50 of 50 hit points on the given tile and level, but does not enter the soldier
    // in the grid. A test that checks the tile's occupant has to place the soldier there itself.
    TestSoldier(CCombatWindow* window, int32_t x, int32_t y, int32_t onLevel = 0)
        : CHumanCharacter(window, kSidePlayer)
    {
        tile = KW50::TPoint(x, y);
        level = onLevel;
        hitPoints = maxHitPoints = 50;
        suppressionPoints = 10;
    }
    // Notes the delta as requested, before the real method limits the result to 0 to 100. The list
    // therefore shows which changes arrived and in what order, even when morale could not move
    // that far.
    void ChangeMorale(int32_t delta) override
    {
        moraleChanges.push_back(delta);
        CHumanCharacter::ChangeMorale(delta);
    }
    // Sees the units the test lists.
    bool CanSeeUnit(const ICombatObject* other) const override
    {
        return std::find(seen.begin(), seen.end(), other) != seen.end();
    }
    std::vector<int32_t> moraleChanges;
    // Borrowed pointers, used for comparison only. An empty list means that the soldier sees
    // nobody.
    std::vector<const ICombatObject*> seen;
};

class HumanCharacterTest : public CharacterDeathTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because the ground opened further down belongs to it.
        CharacterDeathTest::SetUp();
        morale = std::make_unique<CMoraleManager>("missing_morale.xml");
        // The first number goes to the side's soldiers when one of their own kills a soldier. The
        // amounts differ so that a noted delta tells which rule produced it.
        morale->skarvelanKilledByTeamMate = {-7, -11};
        // The first number goes to the rest of the killer's side, the second to the killer itself.
        morale->alienKillsSkarvelan = {-3, 5};
        // The loss depends on the rank of the dead: 9 for rank 2, 4 for the other ranks. Tests
        // that leave the rank alone expect -4.
        morale->skarvelanDeath.fill(-4);
        morale->skarvelanDeath[2] = -9;
        morale->skarvelanDeathRange = 5;
        // Open unexplored ground, and the preview's marker pictures.
        OpenGround(false);
        // The files hold only the text "png". That is enough because MarkerColours compares
        // texture handles and never looks at pixels.
        for (const char* marker :
             {"tiles/selectTile.png", "tiles/selectTileRed.png", "tiles/selectTileYellow.png"})
            Write(marker, "png");
    }
    // The shell outlives a single test, so an ironman flag or a requested autosave left behind
    // would reach the next one. The test of a fall outside ironman relies on both being false at
    // its start.
    void TearDown() override
    {
        GetGameShell().game.ironman = false;
        GetGameShell().autosaveRequested = false;
        morale.reset();
        CharacterDeathTest::TearDown();
    }
    // A path from the soldier's tile along the tiles of level 0, each step of the cost.
    static tPath StraightPath(const std::vector<KW50::TPoint>& tiles, int16_t stepCost)
    {
        tPathSegment segment;
        // Paths are stored from the goal back to the start, so the tiles are walked in reverse.
        // Tiles A, B, C at cost 4 become C 4, B 4, A 0: a step carries the cost of entering its
        // tile, and the start tile costs nothing.
        for (auto it = tiles.rbegin(); it != tiles.rend(); ++it)
            segment.steps.push_back({static_cast<uint8_t>(it->x), static_cast<uint8_t>(it->y),
                                     it == tiles.rend() - 1 ? int16_t{0} : stepCost});
        return {segment};
    }
    // Writes the soldier's record and reads it back into loaded; true when it was read. The kind written
    // first and the bytes left unread are handed back.
    static bool SaveAndLoad(const CHumanCharacter& saved, CHumanCharacter& loaded, int32_t& kind,
                            uint64_t& left)
    {
        SaveFile out;
        out.OpenMemoryForWriting();
        saved.Save(out);
        SaveFile in;
        in.OpenMemoryForReading(out.GetMemoryBytes(), SAVE_FILE_VERSION);
        // Save puts the kind in front of the record and Load expects it to be consumed already, so
        // it has to be read first. When either read fails, left keeps the caller's value.
        if (!in.ReadInt32(kind) || !loaded.Load(in))
            return false;
        left = in.BytesLeft();
        return true;
    }
    // The markers' pictures in walking order: "plain", "yellow" or "red".
    static std::vector<std::string> MarkerColours(const ICombatObject& unit)
    {
        // The names, including the ?alpha suffix, have to match the ones the preview loads, or its
        // markers would come out as "other".
        const auto plain = GetModTexture("tiles/selectTile.png?alpha");
        const auto yellow = GetModTexture("tiles/selectTileYellow.png?alpha");
        const auto red = GetModTexture("tiles/selectTileRed.png?alpha");
        std::vector<std::string> colours;
        for (const auto& marker : unit.overlaySprites)
        {
            const auto& image = marker->GetImage();
            colours.push_back(!image            ? "none"
                              : image == red    ? "red"
                              : image == yellow ? "yellow"
                              : image == plain  ? "plain"
                                                : "other");
        }
        return colours;
    }

    std::unique_ptr<CMoraleManager> morale;
};

// The bonus is added to the record after morale has been limited, so battleBravery may pass 100:
// 90 + 30 stops at 100 and the record gets 107, while 90 - 200 stops at 0 and the record gets 7.
TEST_F(HumanCharacterTest, MoraleStaysWithinNoneAndAHundredAndTheSoldierKeepsItWithTheBonus)
{
    struct tCase
    {
        int32_t start;
        int32_t delta;
        int32_t result;
    };
    for (const tCase& c : {tCase{90, 30, 100}, tCase{90, -200, 0}, tCase{40, 15, 55}})
    {
        TestSoldier soldier(window.get(), 4, 4);
        Soldier record;
        soldier.soldier = &record;
        soldier.morale = c.start;
        soldier.moraleBonus = 7;

        soldier.ChangeMorale(c.delta);

        EXPECT_EQ(soldier.morale, c.result) << c.start << " " << c.delta;
        EXPECT_EQ(record.battleBravery, c.result + 7);
    }
}

TEST_F(HumanCharacterTest, AVehicleKillReachesEverySoldierOnceAndTheDeathWaveCrossesLevels)
{
    // The second level is needed for the soldier above, who stands on level 1 and must still feel
    // the death wave.
    AddLevel();
    TestSoldier dead(window.get(), 4, 4);
    dead.rank = 2;
    TestSoldier above(window.get(), 5, 6, 1);
    // Six tiles from the dead soldier, one more than the wave's range of 5, so only the changes
    // that ignore distance arrive.
    TestSoldier far(window.get(), 10, 4);
    KillingVehicle vehicle;
    player.characters = {&dead, &above, &far};
    // The leader's death takes the bonus of 3 away from the others, which is the final -3 in both
    // lists, and clears the leader pointer.
    player.leader = &dead;
    player.leaderBonus = 3;

    // The killer is on the player's side, so the team-mate number -7 applies. The wave then brings
    // -9 for rank 2.
    dead.Kill(&vehicle);

    EXPECT_EQ(above.moraleChanges, (std::vector<int32_t>{-7, -9, -3}))
        << "the team change, the wave, the leader";
    EXPECT_EQ(far.moraleChanges, (std::vector<int32_t>{-7, -3})) << "out of the wave's range";
    EXPECT_EQ(player.leader, nullptr);
}

TEST_F(HumanCharacterTest, AnAlienKillChangesTheKillerAndItsSideButNotTheKillerTwice)
{
    TestSoldier dead(window.get(), 4, 4);
    FallingCharacter alien(window.get(), ICombatObject::kSideAI, 8, 8);
    alien.human = false;
    FallingCharacter otherAlien(window.get(), ICombatObject::kSideAI, 9, 8);
    otherAlien.human = false;
    ai.characters = {&alien, &otherAlien};
    TestSoldier comrade(window.get(), 5, 4);
    player.characters = {&dead, &comrade};

    // Called directly, so only the morale part of a death runs. The killer gets 5 and not also its
    // side's -3, and the comrade one tile away gets just the wave's -4, as the killer is no team
    // mate and no leader is set.
    dead.DeathMoraleCharacterKill(&alien);

    EXPECT_EQ(alien.moraleChanges, (std::vector<int32_t>{5}));
    EXPECT_EQ(otherAlien.moraleChanges, (std::vector<int32_t>{-3}));
    EXPECT_EQ(comrade.moraleChanges, (std::vector<int32_t>{-4}));
}

TEST_F(HumanCharacterTest, AKnockOutInAnIronmanCampaignRequestsAnAutosaveAndLaysTheStunnedBody)
{
    GetGameShell().game.ironman = true;
    TestSoldier soldier(window.get(), 4, 4);
    soldier.armour = std::make_unique<CArmour>("vest");
    // The 10 points already there and the 40 of the hit add up to exactly the 50 hit points, and
    // that is enough to knock the soldier out.
    soldier.stunPoints = 10;
    // Entered by hand so that the check for an emptied tile at the end proves something.
    GridCell(4, 4).occupant = &soldier;

    EXPECT_TRUE(soldier.TakeStunDamage(40, nullptr));

    EXPECT_TRUE(GetGameShell().autosaveRequested);
    ASSERT_NE(soldier.pendingCorpse, nullptr);
    // The body's name is the armour's name with "-stunned" added.
    EXPECT_STREQ(soldier.pendingCorpse->name.CStr(), "vest-stunned");
    EXPECT_EQ(soldier.pendingCorpse->stunned, 1);
    EXPECT_EQ(GridCell(4, 4).occupant, nullptr);
}

TEST_F(HumanCharacterTest, AFallOutsideIronmanRequestsNoAutosaveAndAnArmourWithoutBodyLeavesNone)
{
    TestSoldier soldier(window.get(), 4, 4);
    // An armour named "none" has no body, so the fall must leave neither a pending corpse nor an
    // item on the tile. The call also has to cope with a null killer.
    soldier.armour = std::make_unique<CArmour>("none");

    soldier.KilledByCharacter(nullptr);

    EXPECT_FALSE(GetGameShell().autosaveRequested);
    EXPECT_EQ(soldier.pendingCorpse, nullptr);
    EXPECT_TRUE(map->GetCell(0, 4, 4).items.empty());
}

TEST_F(HumanCharacterTest, TheDebriefingKillsALeftBehindSoldierWithADestroyedBody)
{
    TestSoldier soldier(window.get(), 4, 4);
    Soldier record;
    record.recoveringHitPoints = 30;
    soldier.soldier = &record;
    TestSoldier comrade(window.get(), 5, 4);
    player.characters = {&soldier, &comrade};

    // No killer is involved, so the comrade gets the wave's -4 and no team change. The -20 is
    // written both to the unit and to its campaign record.
    soldier.KillAtDebriefing();

    EXPECT_EQ(soldier.state, ICombatObject::kStateBodyDestroyed);
    EXPECT_EQ(soldier.hitPoints, -20);
    EXPECT_EQ(soldier.maxHitPoints, 0);
    EXPECT_EQ(record.recoveringHitPoints, -20);
    EXPECT_EQ(soldier.killedAtDebriefing, 1);
    EXPECT_EQ(comrade.moraleChanges, (std::vector<int32_t>{-4}));
}

TEST_F(HumanCharacterTest, PreviewMarkersTurnYellowInTheReserveAndRedPastThePointsWithARedNegativeLabel)
{
    TestSoldier soldier(window.get(), 1, 1);
    soldier.facing = 3;
    soldier.ap = 20;
    soldier.reservedAP = 6;
    // With free turns the preview's sum holds the steps alone, whichever way the soldier faces.
    config->turnAP = 0;
    for (int32_t x = 1; x < 8; ++x)
        map->GetCell(0, 1, x).flags[0] = 1;

    // Five steps of 5 leave 20, 15, 10, 5, 0 and -5 points on the six tiles. Yellow starts below
    // the reserve of 6, so 10 is still plain and 5 is yellow; red starts below zero, so 0 is not
    // red yet. The label shows the final -5 in red.
    soldier.ShowPathPreview(StraightPath({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}, 5));

    EXPECT_EQ(MarkerColours(soldier),
              (std::vector<std::string>{"plain", "plain", "plain", "yellow", "yellow", "red"}));
    EXPECT_EQ(player.calls.back(), "ShowPathCost(-5, 1 0 0 1)");
}

TEST_F(HumanCharacterTest,
       PreviewPastUnexploredGroundShowsAQuestionMarkAndAKneelingSoldierStartsWithTheStandUp)
{
    struct tCase
    {
        const char* what;
        bool kneeling;
        bool unexploredTile;
        const char* label;
    };
    // Standing up costs 8 and the three steps of 4 cost 12, which uses up the 20 points. A
    // remainder of 0 still counts as affordable, so markers and label stay plain. One unexplored
    // tile on the way turns the number into a question mark.
    const tCase cases[] = {
        {"kneeling: exactly the points left", true, false, "ShowPathCost(0, 1 1 1 1)"},
        {"through unexplored ground", false, true, "ShowPathCost(?, 1 1 1 1)"},
    };
    for (const tCase& c : cases)
    {
        TestSoldier soldier(window.get(), 1, 1);
        soldier.facing = 3;
        soldier.ap = 20;
        soldier.isKneeling = c.kneeling ? 1 : 0;
        config->turnAP = 0;
        config->kneelingAP = 8;
        for (int32_t x = 1; x < 8; ++x)
            map->GetCell(0, 1, x).flags[0] = 1;
        if (c.unexploredTile)
            map->GetCell(0, 1, 2).flags[0] = 0;

        soldier.ShowPathPreview(StraightPath({{1, 1}, {2, 1}, {3, 1}, {4, 1}}, 4));

        EXPECT_EQ(MarkerColours(soldier), (std::vector<std::string>{"plain", "plain", "plain", "plain"}))
            << c.what;
        EXPECT_EQ(player.calls.back(), c.label) << c.what;
    }
}

TEST_F(HumanCharacterTest, StepsFromTheFirstUnexploredTileOnArePricedByTheirMoveCost)
{
    struct tCase
    {
        const char* what;
        int32_t unexploredColumn;
        std::vector<std::string> colours;
        const char* label;
    };
    // Stored steps of 1 point against 4 points a step of the configuration; 10 points to walk.
    const tCase cases[] = {
        {"explored: the stored costs",
         -1,
         {"plain", "plain", "plain", "plain", "plain"},
         "ShowPathCost(6, 1 1 1 1)"},
        {"back into explored ground: still priced by the move cost",
         3,
         {"plain", "plain", "plain", "plain", "red"},
         "ShowPathCost(?, 1 0 0 1)"},
    };
    config->turnAP = 0;
    config->moveAP = 4;
    for (const tCase& c : cases)
    {
        TestSoldier soldier(window.get(), 1, 1);
        soldier.facing = 3;
        soldier.ap = 10;
        // The value -1 matches no column, so the first case has the whole row explored.
        for (int32_t x = 1; x < 8; ++x)
            map->GetCell(0, 1, x).flags[0] = x == c.unexploredColumn ? 0 : 1;

        soldier.ShowPathPreview(StraightPath({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}, 1));

        EXPECT_EQ(MarkerColours(soldier), c.colours) << c.what;
        EXPECT_EQ(player.calls.back(), c.label) << c.what;
    }
}

// A climb to the level above is priced by the stairs' link where there is one and by the jump pack where
// there is none; the step onto the new level costs nothing more, the next step its own points.
TEST_F(HumanCharacterTest, APreviewedClimbCostsItsStairsOrTheJumpPacksPoints)
{
    AddLevel();
    for (int32_t onLevel = 0; onLevel < 2; ++onLevel)
        for (int32_t y = 0; y < kMapHeight; ++y)
            for (int32_t x = 0; x < kMapWidth; ++x)
                map->GetCell(onLevel, y, x).flags[0] = 1;
    config->turnAP = 0;
    // Neither expected sum contains this 30: a climb by stairs is charged with the link's own
    // cost, not with the configured one.
    config->stairAP = 30;
    config->jumpPackVertAP = 13;
    const struct
    {
        const char* what;
        bool stairs;
        const char* label;
    } cases[] = {
        {"stairs of 9 points", true, "ShowPathCost(33, 1 1 1 1)"},
        {"no stairs: a jump-pack climb", false, "ShowPathCost(29, 1 1 1 1)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The window serves both cases, so the stairs of the first have to go before the second
        // can count as a climb without any.
        window->movementGrid->RemoveLink(0, 2, 1);
        if (c.stairs)
        {
            ASSERT_TRUE(window->movementGrid->AddLink(0, 2, 1, 1, 2, 1, 9));
        }
        TestSoldier soldier(window.get(), 1, 1);
        soldier.facing = 2;
        soldier.ap = 50;
        tPath climb = StraightPath({{1, 1}, {2, 1}}, 4);
        // Segments are stored goal first as well, so the upper level goes in front. Its last step,
        // (2, 1), is the arrival from below, and its stored 4 must not be charged on top of the
        // climb.
        climb.insert(climb.begin(), tPathSegment{1, {{3, 1, 4}, {2, 1, 4}}});

        soldier.ShowPathPreview(climb);

        EXPECT_EQ(player.calls.back(), c.label);
    }
}

TEST_F(HumanCharacterTest, TheTurnStartForgetsLastTurnsPanicThenRestoresThePointsAndThenRollsMorale)
{
    // Every event is a panic, certain at morale 0.
    morale->eventMoraleBelow = 50;
    morale->eventPercentPoints = 10;
    morale->panicChance = 101;
    struct tCase
    {
        const char* what;
        uint8_t loseTurn;
        uint8_t unconscious;
        int32_t panicBefore;
        uint8_t panicking;
        int32_t panicAfter;
        int32_t braveryPoints;
    };
    // The rows differ in which parts of the turn start run. Last turn's panic is forgotten in all
    // but the psionic row, where the state moves on to choosing a target instead. Both rows in
    // action earn a bravery point, even the one without a roll.
    const tCase cases[] = {
        {"in action: the panic takes the restored points", 0, 0, ICharacter::kPanicOver, 1, 0, 1},
        {"driven berserk: no roll", 0, 0, ICharacter::kPanicPsionic, 0, ICharacter::kPanicChoosingTarget, 1},
        {"turn lost: no morale steps", 1, 0, ICharacter::kPanicOver, 0, 0, 0},
        {"unconscious: no morale steps", 0, 1, ICharacter::kPanicOver, 0, 0, 0},
    };
    for (const tCase& c : cases)
    {
        TestSoldier soldier(window.get(), 4, 4);
        soldier.loseAPNextTurn = c.loseTurn;
        soldier.isStunned = c.unconscious;
        soldier.panicState = c.panicBefore;
        soldier.fleeState = ICharacter::kFleeIssued;
        soldier.panicMessageShown = 1;
        soldier.previewPath = StraightPath({{4, 4}, {5, 4}}, 4);

        soldier.OnTurnStart();

        EXPECT_EQ(soldier.panickingThisTurn, c.panicking) << c.what;
        EXPECT_EQ(soldier.panicState, c.panicAfter) << c.what;
        EXPECT_EQ(soldier.experienceCounters[ICharacter::kExperienceBravery], c.braveryPoints) << c.what;
        // The order shows here: points restored after the morale roll would leave a panicking
        // soldier with its full maximum instead of 0.
        EXPECT_EQ(soldier.ap, c.panicking || c.loseTurn || c.unconscious ? 0 : soldier.maxAP) << c.what;
        EXPECT_EQ(soldier.fleeState, 0) << c.what;
        EXPECT_EQ(soldier.panicMessageShown, 0) << c.what;
        // The flag costs one turn only, so the turn start that applies it also clears it.
        EXPECT_EQ(soldier.loseAPNextTurn, 0) << c.what;
        EXPECT_TRUE(soldier.previewPath.empty()) << c.what;
    }
}

TEST_F(HumanCharacterTest, TheBattlesBraveryCapHoldsAcrossASavedBattle)
{
    // A reference into the shared game configuration, hence the copy taken next and put back at
    // the end of the test.
    GameConfig::Progress& bravery = GetGameConfig().soldierDevelopment.braveryProgress;
    const GameConfig::Progress kept = bravery;
    bravery.maxPointsInSingleBattle = 2;
    bravery.pointsToProgress = 1;
    morale->eventMoraleBelow = 50;
    morale->eventPercentPoints = 10;
    morale->panicChance = 101;
    TestSoldier soldier(window.get(), 4, 4);
    // Two turn starts earn one bravery point each and so fill the cap of 2 before the battle is
    // saved.
    soldier.OnTurnStart();
    soldier.OnTurnStart();
    TestSoldier loaded(window.get(), 0, 0);
    int32_t kind = 0;
    uint64_t left = 0;
    ASSERT_TRUE(SaveAndLoad(soldier, loaded, kind, left));

    // The third turn start panics again but must add no point. If loading forgot what had been
    // earned in this battle, the counter would pass 2.
    loaded.OnTurnStart();

    EXPECT_EQ(loaded.panickingThisTurn, 1);
    EXPECT_EQ(loaded.experienceCounters[ICharacter::kExperienceBravery], 2);
    Soldier record;
    loaded.soldier = &record;
    loaded.ApplyBattleProgress();
    // A second record gets the two points directly, so the expected values follow the
    // configuration instead of being fixed numbers.
    Soldier twin;
    twin.AddBraveryProgress(2);
    EXPECT_EQ(record.braveryProgress, twin.braveryProgress);
    EXPECT_EQ(record.bravery, twin.bravery);
    bravery = kept;
}

TEST_F(HumanCharacterTest, ASavedSoldierKeepsItsHandAndThrowableChoices)
{
    TestSoldier soldier(window.get(), 4, 4);
    soldier.activeHandSlot = 0;
    soldier.selectedThrowable = 3;
    TestSoldier loaded(window.get(), 0, 0);
    int32_t kind = 0;
    // Starts at 1 so that the 0 checked below must come from the load: the record was read to its
    // last byte.
    uint64_t left = 1;
    ASSERT_TRUE(SaveAndLoad(soldier, loaded, kind, left));

    EXPECT_EQ(kind, CHumanCharacter::kSaveKind);

    EXPECT_EQ(loaded.activeHandSlot, 0);
    EXPECT_EQ(loaded.selectedThrowable, 3);
    EXPECT_EQ(left, 0u);
}

TEST_F(HumanCharacterTest, BattleProgressRaisesTheCountedStatsAndTheBattleCounters)
{
    TestSoldier soldier(window.get(), 4, 4);
    Soldier record;
    soldier.soldier = &record;
    // The first two counters are action points and accuracy. The twin gets the same amounts
    // through the record's own methods.
    soldier.experienceCounters = {300, 12, 0, 0, 0};
    Soldier twin;
    twin.AddActionPointProgress(300);
    twin.AddAccuracyProgress(12);

    soldier.ApplyBattleProgress();

    EXPECT_EQ(record.actionPoints, twin.actionPoints);
    EXPECT_EQ(record.accuracy, twin.accuracy);
    EXPECT_EQ(record.reflexes, twin.reflexes);
    EXPECT_EQ(soldier.apImproved, 1);
    EXPECT_EQ(soldier.accuracyImproved, 1);
    EXPECT_EQ(soldier.reflexesImproved + soldier.braveryImproved + soldier.strengthImproved, 0);
    // Resilience has no counter among those checked and may or may not rise, so the total is
    // compared with whatever happened to it.
    EXPECT_EQ(soldier.improvedStatCount, 2 + soldier.resilienceImproved);
    EXPECT_EQ(record.battles, 1);
    EXPECT_EQ(record.activeBattles, 1) << "300 action-point progress counts as an active battle";

    // Without a campaign record there is nothing to raise, and the call must get by with the null
    // pointer and count no improvement.
    TestSoldier withoutRecord(window.get(), 5, 4);
    withoutRecord.experienceCounters = {300, 12, 0, 0, 0};
    withoutRecord.ApplyBattleProgress();
    EXPECT_EQ(withoutRecord.improvedStatCount, 0);
}

TEST_F(HumanCharacterTest, ThePathCostPricesTheStepsWithoutTurnsAndIsUnreachableWithoutAPath)
{
    for (int32_t y = 0; y < kMapHeight; ++y)
        for (int32_t x = 0; x < kMapWidth; ++x)
            map->GetCell(0, y, x).flags[0] = 1;
    TestSoldier soldier(window.get(), 1, 1);
    soldier.facing = 0;
    soldier.ap = 100;
    // A turn costs 3 here, so the expected 8 for two steps shows that turning is left out of the
    // price.
    config->turnAP = 3;
    int32_t turn = -1;

    // The search of a walk to a unit's tile ends beside it: two steps of 4, no turn at the end.
    EXPECT_EQ(soldier.GetPathCost(0, {4, 1}, turn), 8);
    EXPECT_EQ(turn, 0) << "the walk ends facing the tile";
    // INT_MAX stands for "no path", so callers must not add further costs to the result without
    // checking for it.
    EXPECT_EQ(soldier.GetPathCost(0, {30, 1}, turn), INT_MAX);
}

TEST_F(HumanCharacterTest, ANewlySeenAlienRaisesAnAlertAndStopsAWalkAtTheFirstOne)
{
    FallingCharacter first(window.get(), ICombatObject::kSideAI, 8, 2);
    FallingCharacter second(window.get(), ICombatObject::kSideAI, 8, 6);
    FallingCharacter knockedOut(window.get(), ICombatObject::kSideAI, 9, 6);
    // The soldier sees this unit too, but a stunned one raises no alert in either case.
    knockedOut.isStunned = 1;
    ai.units = {&first, &second, &knockedOut};
    struct tCase
    {
        const char* what;
        bool walking;
        std::vector<const ICombatObject*> alerts;
    };
    const tCase cases[] = {
        {"standing still: every new alien", false, {&first, &second}},
        {"walking: the first stops the walk", true, {&first}},
    };
    for (const tCase& c : cases)
    {
        player.alerts.clear();
        player.calls.clear();
        // A new soldier for each case has not noticed anyone yet, so the same aliens count as
        // newly seen again.
        TestSoldier soldier(window.get(), 2, 4);
        soldier.seen = {&first, &second, &knockedOut};
        // A path that is not empty is what makes the soldier a walking one. The search then ends
        // at the first new alien, yet the alerts are still shown once.
        if (c.walking)
            soldier.path = StraightPath({{2, 4}, {3, 4}, {4, 4}}, 4);

        soldier.UpdateVision(soldier.level, soldier.tile);

        EXPECT_EQ(player.alerts, c.alerts) << c.what;
        EXPECT_EQ(std::count(player.calls.begin(), player.calls.end(), "ShowAlienAlerts()"), 1) << c.what;
    }
}

TEST_F(HumanCharacterTest, AnEscapeTileTakesTheSoldierOffAndTheAlienBaseZoneMayRevealTheMap)
{
    GridCell(6, 6).escapeCell = 1;
    TestSoldier escaping(window.get(), 6, 6);
    // Puts the soldier on its tile in the grid, so that the cleared occupant after the escape
    // means something.
    Stand(escaping);
    player.units = {&escaping};

    escaping.OnTileEntered();

    EXPECT_EQ(escaping.leftBattlefield, 1);
    EXPECT_EQ(GridCell(6, 6).occupant, nullptr);

    window->tilesetIndex = CCombatWindow::kTilesetAlienBase;
    // Corner and size: the zone covers columns and rows 3 and 4. Tile (4, 4) is its last one and
    // (5, 4) lies just outside.
    window->revealZone = {3, 3, 2, 2};
    struct tCase
    {
        KW50::TPoint tile;
        uint8_t revealed;
        bool checked;
    };
    // Tile (3, 3) lies inside the zone, but the map is already revealed there, so no check is
    // asked for.
    for (const tCase& c : {tCase{{4, 4}, 0, true}, tCase{{5, 4}, 0, false}, tCase{{3, 3}, 1, false}})
    {
        player.calls.clear();
        player.mapRevealed = c.revealed;
        TestSoldier soldier(window.get(), c.tile.x, c.tile.y);

        soldier.OnTileEntered();

        EXPECT_EQ(std::count(player.calls.begin(), player.calls.end(), "CheckRevealMap()"), c.checked ? 1 : 0)
            << c.tile.x << "," << c.tile.y;
    }
}

} // namespace
} // namespace HumanCharacterTestFile
} // namespace Skarvelans
