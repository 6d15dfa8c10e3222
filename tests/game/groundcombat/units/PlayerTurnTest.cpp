/*
 * Puts the player's side through the start of a turn and compares what it leaves behind: tile
 * states, smoke, fog, action points, message state and alert lists. A test arranges the side, the
 * AI roster and the map, calls the turn start (or the map reveal, or the end of deployment) and
 * reads the same objects back. Random results are pinned by replaying a copy of the battle's
 * generator or by searching for a seed that gives the wanted draws. The rows of a table share one
 * fixture, so a row must reset or remove what an earlier one left.
 */
#include "game/groundcombat/combatwindow/RandomIntInRange.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CArmour.h"
#include "game/groundcombat/weapons/CFireSmoke.h"
#include "game/groundcombat/weapons/CRootGameObject.h"
#include "tests/game/groundcombat/units/PlayerSideFixture.h"
#include "tests/game/groundcombat/units/TileObjectFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace Skarvelans
{
namespace PlayerTurnTestFile
{
namespace
{

using KW50::TPoint;

// The turn start of the squad tests' side, with two soldiers of the character base (Dana and Eli, whose
// own turn starts draw nothing), an AI side whose hierarch knows "Dread" (power 50, modifier 1, within
// 10 tiles half the action points lost) and tile objects of the test's own definitions.
class PlayerTurnTest : public PlayerSideTest
{
protected:
    void SetUp() override
    {
        PlayerSideTest::SetUp();
        for (TestCharacter* soldier : {&dana, &eli})
        {
            soldier->combatWindow = &window;
            soldier->stats.actionPoints = 60;
            soldier->stats.bravery = 10;
            soldier->suppressionPoints = 10;
            soldier->hitPoints = soldier->maxHitPoints = 50;
            soldier->morale = 20;
            soldier->moraleBonus = 5;
        }
        side.units = {&dana, &eli};
        side.characters = {&dana, &eli};
        side.vehicles.clear();
        hierarch.typeName = "Hierarch";
        ai.units = {&hierarch};
        ai.unitProps[&hierarch].psionicPower = 50;
        // The power stands second in the list and in lower case, while other tests write "Dread"
        // alone, so the look-up has to search the list without regard to case.
        ai.unitProps[&hierarch].psionicAttacks = "Fear, dread";
        ai.dread = AIDreadPower{50, 2.0f, 1.0f, 10};
        window.turnNumber = 2;
        config->grenadeSmokeDelay = 1.0f;
    }
    void TearDown() override
    {
        // Smoke started by a turn hangs in the window's object tree and is released here while the
        // window and the map still stand.
        window.objectTree->ReleaseChildren();
        // The sprites go before their definitions.
        dana.dropPodSprite.reset();
        side.deployMarkers.clear();
        sprites.clear();
        PlayerSideTest::TearDown();
    }

    // A tile object of the test's style on level 0, kept until the test ends.
    std::shared_ptr<CTileSprite> Place(const TPoint& tile, const std::function<void(tSpectreState&)>& style)
    {
        // The list and the caller share the sprite, so it outlives the caller's pointer and a test
        // can drop its own copy freely.
        return sprites.emplace_back(objects.Place(*window.battleMap, tile, style));
    }
    // Seeds the battle's generator so that the first two whole-number draws, from 0 to the ends, pass the
    // test; false when no seed does.
    bool ScriptDraws(int32_t firstEnd, int32_t secondEnd, const std::function<bool(int32_t, int32_t)>& fits)
    {
        // Seeds run from 1 to 99999, and the first one that fits is taken, so a run gives the same
        // result each time.
        for (uint32_t seed = 1; seed < kSeedSearch; ++seed)
        {
            KW50::TMersenneTwister trial;
            trial.Seed(seed);
            const int32_t first = RandomIntInRange(trial, 0, firstEnd);
            // The second draw continues the same trial generator, so the order matters: the dread
            // tests need the resistance drawn first and the power second.
            if (fits(first, RandomIntInRange(trial, 0, secondEnd)))
            {
                // Seeding again rewinds to the state before both draws. The code under test must
                // make these two draws first, since one extra draw before them would shift both
                // values.
                window.GetRandom().Seed(seed);
                return true;
            }
        }
        return false;
    }

    // Draws of 0 to 25 and 0 to 50 make 26 x 51 = 1326 pairs, so this many seeds leave ample room
    // for the conditions used below.
    static constexpr uint32_t kSeedSearch = 100000;
    RecordingAIControl ai;
    TestCharacter dana{ICombatObject::kSidePlayer, 2, 2};
    TestCharacter eli{ICombatObject::kSidePlayer, 9, 9};
    TestCharacter hierarch{ICombatObject::kSideAI, 2, 6};
    TestTileObjects objects;
    std::vector<std::shared_ptr<CTileSprite>> sprites;
};

// Two flammable objects stand on the map, but fire is reported only beside (5, 5). The same set-up
// is run on turn 1, where nothing may burn, and then on turn 2, so the turn number alone makes the
// difference.
TEST_F(PlayerTurnTest, FromTheSecondTurnAFlammableObjectNextToFireBurnsAndSmokesAfterTheDelay)
{
    window.answers["IsFireNear(5, 5, 0)"] = true;
    std::shared_ptr<CTileSprite> crate = Place(TPoint(5, 5), [](tSpectreState& s) { s.isFlammable = true; });
    std::shared_ptr<CTileSprite> far = Place(TPoint(8, 5), [](tSpectreState& s) { s.isFlammable = true; });
    window.turnNumber = 1;
    side.OnNewTurn();
    EXPECT_EQ(crate->GetStateName(0), KW50::str());
    EXPECT_TRUE(window.objectTree->GetChildren().empty());

    window.turnNumber = 2;
    // The copy is taken before the turn and replays its draws without advancing the battle's
    // generator. Dana and the hierarch are in play here too, so the check below also needs the
    // smoke's draw to come before those of the dread.
    KW50::TMersenneTwister twin = window.GetRandom();
    side.OnNewTurn();
    EXPECT_EQ(crate->GetStateName(0), KW50::str("destroyed"));
    EXPECT_EQ(far->GetStateName(0), KW50::str());
    std::vector<std::shared_ptr<IGameObject>> smoke = window.objectTree->GetChildren();
    // Stops the test here when there is no smoke, because the next line takes the first child
    // without a check.
    ASSERT_EQ(smoke.size(), 1u);
    auto* cloud = static_cast<CFireSmoke*>(smoke.front().get());
    EXPECT_EQ(cloud->tile, TPoint(5, 5));
    EXPECT_EQ(cloud->level, 0);
    // One draw of the battle's generator spreads the delay over half a second.
    EXPECT_FLOAT_EQ(cloud->startDelay, 1.0f + static_cast<float>(RandomIntInRange(twin, 0, 500)) / 1000.0f);
    EXPECT_LE(cloud->startDelay, 1.5f);
}

TEST_F(PlayerTurnTest, OnlyAnOpenSelfClosingDoorIsClosed)
{
    struct Case
    {
        const char* name;
        const char* state;
        bool closesItself;
        bool closed;
    };
    const Case cases[] = {
        {"open, closing itself", "open", true, true},
        {"closed, closing itself", "default", true, false},
        {"open, staying open", "open", false, false},
    };
    for (const Case& c : cases)
    {
        std::shared_ptr<CTileSprite> door =
            Place(TPoint(3, 3), [&c](tSpectreState& s) { s.isAutocloseDoor = c.closesItself; });
        door->SetState(c.state);
        // Throws away the calls made while the door was placed and opened, so that the count below
        // covers the turn start alone.
        TakeWindowCalls();
        side.OnNewTurn();
        const std::vector<std::string> calls = TakeWindowCalls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "CloseDoor(object)"), c.closed ? 1 : 0) << c.name;
        // The fixture's list still keeps the door alive, so it has to be taken out of the cells;
        // otherwise the next row's turn would meet this door as well as its own.
        window.battleMap->RemoveSpriteFromCells(true, door);
    }
}

// Fog and alert lists follow different conditions: the original mode keeps the light but still
// empties the lists, while a revealed map keeps both. Under fog the wall's light is halved, from
// 0.9 to 0.45.
TEST_F(PlayerTurnTest, TheFogReturnsUnlessKeptWhileTheAlertListsAreEmptiedUntilTheMapIsRevealed)
{
    struct Case
    {
        const char* name;
        bool originalMode;
        uint8_t revealed;
        bool fogged;
        bool listsEmptied;
    };
    const Case cases[] = {
        {"fog of war", false, 0, true, true},
        {"original mode", true, 0, false, true},
        {"revealed map", false, 1, false, false},
    };
    for (const Case& c : cases)
    {
        config->originalMode = c.originalMode;
        side.mapRevealed = c.revealed;
        std::shared_ptr<CTileSprite> wall = Place(TPoint(4, 4), [](tSpectreState&) {});
        wall->SetBrightness(0.9f);
        tMapCell& cell = window.battleMap->GetCell(0, 4, 4);
        cell.flags = {1, 1, 1};
        // Both lists are filled before the turn, so finding them empty afterwards shows that the
        // turn emptied them.
        side.trackedAliens = {&hierarch};
        side.alertAliens = {&hierarch};
        side.OnNewTurn();
        EXPECT_FLOAT_EQ(wall->lightLevel, c.fogged ? 0.45f : 0.9f) << c.name;
        // The sum is 0 when both flags were cleared and 2 when both were kept; a cell with just
        // one of them cleared gives 1 and fails either way.
        EXPECT_EQ(cell.flags[1] + cell.flags[2], c.fogged ? 0 : 2) << c.name;
        EXPECT_EQ(cell.flags[0], 1) << c.name;
        EXPECT_EQ(side.trackedAliens.empty(), c.listsEmptied) << c.name;
        EXPECT_EQ(side.alertAliens.empty(), c.listsEmptied) << c.name;
        window.battleMap->RemoveSpriteFromCells(true, wall);
    }
}

// The resistance a is drawn from 0 to 25 and the dread b from 0 to 50; the dread needs b > a, so a
// tie is resisted. With a defence of 40, a = 10 and b = 30 are held for one charge (2 to 1), while
// b = 45 goes through, leaves both charges and takes half of the 60 action points.
TEST_F(PlayerTurnTest, TheDreadOfTheHierarchTakesActionPointsUnlessResistedOrHeldByTheArmoursCharges)
{
    // Dana stands 4 tiles from the hierarch, inside the range: her resistance is her morale and bonus, 25;
    // the dread rolls up to 50.
    struct Case
    {
        const char* name;
        int32_t armourDefence;
        std::function<bool(int32_t, int32_t)> draws;
        int32_t ap;
        uint8_t dreaded;
        int32_t charges;
    };
    const Case cases[] = {
        {"taken", 0, [](int32_t a, int32_t b) { return b > a; }, 30, 1, 2},
        {"resisted", 0, [](int32_t a, int32_t b) { return b <= a; }, 60, 0, 2},
        {"held by the armour", 40, [](int32_t a, int32_t b) { return b > a && b <= 40; }, 60, 0, 1},
        {"above the armour's defence", 40, [](int32_t a, int32_t b) { return b > a && b > 40; }, 30, 1, 2},
    };
    // Dana is alone on the roster, because Eli would also be in range, draw for himself and could
    // arm the messages whatever happens to her.
    side.units = {&dana};
    side.characters = {&dana};
    for (const Case& c : cases)
    {
        // A held dread spends a charge, so a new armour with two charges is made for each row.
        dana.armour = std::make_unique<CArmour>("test");
        dana.armour->psionicDefence = c.armourDefence;
        dana.armour->psionicPoints = 2;
        dana.armour->psionicDegradation = 1;
        side.messageState = CPlayerControl::kMessageIdle;
        ASSERT_TRUE(ScriptDraws(25, 50, c.draws)) << c.name;
        side.OnNewTurn();
        // Neither the action points nor the mark is reset in the loop. The rows that expect 60 and
        // 0 after a taken dread thus also show that the turn start refills the points and clears
        // the mark.
        EXPECT_EQ(dana.ap, c.ap) << c.name;
        EXPECT_EQ(dana.dreaded, c.dreaded) << c.name;
        EXPECT_EQ(dana.armour->psionicPoints, c.charges) << c.name;
        // A taken dread counts by itself as something to report and moves the messages from idle
        // to choosing.
        EXPECT_EQ(side.messageState,
                  c.dreaded ? CPlayerControl::kMessageChoose : CPlayerControl::kMessageIdle)
            << c.name;
    }
}

TEST_F(PlayerTurnTest, BeyondTheDreadRangeTheDistanceAddsToTheResistance)
{
    // Eli stands 10 tiles off the range: his resistance is 25 + 10 (the whole tiles of the distance beyond
    // it), so a roll between the two is resisted.
    hierarch.tile = TPoint(9, 29);
    side.units = {&eli};
    side.characters = {&eli};
    // The script needs a resistance above 25, which the added distance alone makes possible: a =
    // 33 against b = 30 resists, whereas a draw that ended at 25 would lose to 30.
    ASSERT_TRUE(ScriptDraws(35, 50, [](int32_t a, int32_t b) { return b > 25 && b <= a; }));
    side.OnNewTurn();
    EXPECT_EQ(eli.ap, 60);
    EXPECT_EQ(eli.dreaded, 0);
}

// The source is picked by type name, in either case, and by knowing the power, but not by
// strength: the Ravager with power 1000 is passed over. The first match that stands is then used
// even if it is the weaker one, so a hierarch with power 0 shields Dana from the next, whose power
// is 50.
TEST_F(PlayerTurnTest, OnlyTheFirstStandingHierarchThatKnowsDreadIsItsSource)
{
    TestCharacter weak{ICombatObject::kSideAI, 2, 5};
    TestCharacter other{ICombatObject::kSideAI, 2, 5};
    weak.typeName = "hierarch";
    other.typeName = "Ravager";
    ai.unitProps[&weak].psionicPower = 0;
    ai.unitProps[&weak].psionicAttacks = "Dread";
    ai.unitProps[&other].psionicPower = 1000;
    ai.unitProps[&other].psionicAttacks = "Dread";
    struct Case
    {
        const char* name;
        std::vector<ICombatObject*> roster;
        bool weakStands;
        uint8_t dreaded;
    };
    const Case cases[] = {
        {"a powerless hierarch first", {&other, &weak, &hierarch}, true, 0},
        {"the first fallen", {&weak, &hierarch}, false, 1},
    };
    side.units = {&dana};
    side.characters = {&dana};
    for (const Case& c : cases)
    {
        ai.units = c.roster;
        // Falling is what lets the choice move on to the next hierarch in the roster.
        weak.outOfAction = !c.weakStands;
        // A roll of the hierarch's power that takes hold; the powerless one rolls 0.
        ASSERT_TRUE(ScriptDraws(25, 50, [](int32_t a, int32_t b) { return b > a; })) << c.name;
        side.OnNewTurn();
        EXPECT_EQ(dana.dreaded, c.dreaded) << c.name;
    }
}

// One soldier with one condition is enough to arm the messages. Dana stays without a condition
// throughout, and Eli gets a different one in each row.
TEST_F(PlayerTurnTest, AnyConditionToReportArmsTheMessagesAndTheCivilianMoraleStartsAgain)
{
    // With no hierarch there is no dread, which would arm the messages in the "nothing" row too.
    ai.units.clear();
    struct Case
    {
        const char* name;
        std::function<void(TestCharacter&)> arm;
        int32_t state;
    };
    const Case cases[] = {
        {"nothing", [](TestCharacter&) {}, CPlayerControl::kMessageIdle},
        {"one bleeding wound", [](TestCharacter& s) { s.bleedingWounds = 1; },
         CPlayerControl::kMessageChoose},
        {"panicking", [](TestCharacter& s) { s.panickingThisTurn = 1; }, CPlayerControl::kMessageChoose},
        {"fleeing", [](TestCharacter& s) { s.fleeState = ICharacter::kFleeing; },
         CPlayerControl::kMessageChoose},
        {"berserk", [](TestCharacter& s) { s.panicState = ICharacter::kPanicAttacking; },
         CPlayerControl::kMessageChoose},
    };
    for (const Case& c : cases)
    {
        // Eli is shared by the rows, so the condition set by the previous one is taken back before
        // the next is applied.
        eli.bleedingWounds = 0;
        eli.panickingThisTurn = 0;
        eli.fleeState = 0;
        eli.panicState = 0;
        c.arm(eli);
        side.messageState = CPlayerControl::kMessageIdle;
        // A value other than 0, so that the 0 expected after the turn shows a reset.
        side.civilianMoraleThisTurn = -7;
        TakeSideCalls();
        groundCombat.calls.clear();
        side.OnNewTurn();
        EXPECT_EQ(side.messageState, c.state) << c.name;
        EXPECT_EQ(side.civilianMoraleThisTurn, 0) << c.name;
        EXPECT_EQ(TakeSideCalls(), std::vector<std::string>{"ShowAlienAlerts()"}) << c.name;
        EXPECT_EQ(groundCombat.calls, std::vector<std::string>{"UpdateReservePanel()"}) << c.name;
    }
}

// The zone covers columns and rows 4 to 6. A unit of size 2 also covers the column to the left of
// its tile and the row below it, so at (7, 4) it reaches column 6 and at (5, 3) row 4, but at (8,
// 5) it stops at column 7 and is outside.
TEST_F(PlayerTurnTest, TheMapIsRevealedOnceNoStandingAlienIsInsideTheZone)
{
    window.revealZone = {4, 4, 3, 3};
    TestCharacter big{ICombatObject::kSideAI, 0, 0};
    big.stats.size = 2;
    struct Case
    {
        const char* name;
        TPoint tile;
        bool stands;
        bool revealed;
    };
    const Case cases[] = {
        {"inside", TPoint(5, 5), true, false},
        {"footprint reaching in from the right", TPoint(7, 4), true, false},
        {"footprint reaching in from above", TPoint(5, 3), true, false},
        {"outside", TPoint(8, 5), true, true},
        {"fallen inside", TPoint(5, 5), false, true},
    };
    for (const Case& c : cases)
    {
        big.tile = c.tile;
        big.outOfAction = !c.stands;
        ai.units = {&big};
        side.mapRevealed = 0;
        window.pendingTileRects.clear();
        // The arguments are level, row and column: this is the last cell of a map 12 tiles wide
        // and 10 high, so its flag shows that the reveal reached the far corner.
        window.battleMap->GetCell(0, 9, 11).flags = {};
        // The qualified name calls CPlayerControl's own method, even if the side's class overrides
        // it.
        side.CPlayerControl::CheckRevealMap();
        EXPECT_EQ(side.mapRevealed, c.revealed ? 1 : 0) << c.name;
        EXPECT_EQ(window.pendingTileRects.size(), c.revealed ? 1u : 0u) << c.name;
        EXPECT_EQ(window.battleMap->GetCell(0, 9, 11).flags[0], c.revealed ? 1 : 0) << c.name;
    }
    // The last row reveals the map, so the list holds its one rectangle here; a row that reveals
    // nothing at the end of the table would leave it empty.
    const KW50::TRect whole = window.pendingTileRects.front();
    EXPECT_EQ((std::vector<int32_t>{whole.left, whole.top, whole.right, whole.bottom}),
              (std::vector<int32_t>{0, 0, 12, 10}));
}

// The marks go whatever the craft is, while the pods go when its name contains "halberd" in either
// case, with other words allowed before or after it.
TEST_F(PlayerTurnTest, TheDropPodsGoWithTheMarksAtTheEndOfDeploymentOnlyFromAHalberd)
{
    struct Case
    {
        const char* craft;
        bool podsGo;
    };
    side.units = {&dana};
    for (const Case c : {Case{"Halberd II", true}, Case{"the HALBERD", true}, Case{"Lance", false}})
    {
        dana.dropPodSprite = Place(TPoint(2, 2), [](tSpectreState&) {});
        side.deployMarkers = {Place(TPoint(1, 1), [](tSpectreState&) {})};
        side.OnDeploymentEnd(c.craft);
        EXPECT_TRUE(side.deployMarkers.empty()) << c.craft;
        // The fixture's list still holds the sprite, so this sees whether the soldier let go of
        // it, not whether it was destroyed.
        EXPECT_EQ(dana.dropPodSprite == nullptr, c.podsGo) << c.craft;
    }
}

} // namespace
} // namespace PlayerTurnTestFile
} // namespace Skarvelans
