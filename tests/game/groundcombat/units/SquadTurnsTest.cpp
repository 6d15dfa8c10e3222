#include "engine/foundation/TMersenneTwister.h"
#include "game/campaign/GameConfig.h"
#include "game/groundcombat/combatwindow/RandomIntInRange.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/units/CMoraleManager.h"
#include "game/groundcombat/weapons/CCorpse.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/model/Soldier.h"
#include "tests/game/groundcombat/units/DeathFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace Skarvelans
{
namespace SquadTurnsTestFile
{
namespace
{

// A soldier of the squad with its campaign record; everything it does is the real soldier's.
class SquadSoldier : public CHumanCharacter
{
public:
    SquadSoldier(CCombatWindow* window, int32_t x, int32_t y) : CHumanCharacter(window, kSidePlayer)
    {
        tile = KW50::TPoint(x, y);
        facing = targetFacing = kFacingPlusX;
        hitPoints = maxHitPoints = stats.hitPoints = stunPoints = 50;
        suppressionPoints = stats.bravery;
        armour = std::make_unique<CArmour>("vest");
        record.actionPoints = kRecordActionPoints;
        soldier = &record;
    }
    static constexpr int32_t kFacingPlusX = 3;
    static constexpr int32_t kRecordActionPoints = 60;
    Soldier record;
};

// Four soldiers and a bleeding alien on the open map of the weapon tests, over several turn starts of both
// sides. The morale rules make every roll below 50 an event: panic under 40, flight under 70, berserk under
// 100; each event steadies morale by 40 and recovery adds 5.
class SquadTurnsTest : public CharacterDeathTest
{
protected:
    void SetUp() override
    {
        CharacterDeathTest::SetUp();
        keptDevelopment = GetGameConfig().soldierDevelopment;
        GameConfig::Progress& bravery = GetGameConfig().soldierDevelopment.braveryProgress;
        bravery = {1, 2, 100};
        GetGameConfig().soldierDevelopment.APProgress = {30, 600, 100};
        GetGameConfig().soldierDevelopment.accuracyProgress = {1, 10, 100};
        morale = std::make_unique<CMoraleManager>("missing_morale.xml");
        morale->eventMoraleBelow = 50;
        morale->eventPercentPoints = 10;
        morale->panicChance = 40;
        morale->fleeChance = 30;
        morale->berserkChance = 30;
        morale->panicStabilisation = morale->fleeStabilisation = morale->berserkStabilisation = 40;
        morale->humanRegeneration = 5;
        config->bleedingWoundHpLossPerTurn = 20;
        rifle.hasSingleShot = true;
        SeeAll();
        OpenGround(true);
        // The units were made before the window.
        for (SquadSoldier* unit : squad)
        {
            unit->combatWindow = window.get();
            Stand(*unit);
            player.units.push_back(unit);
            player.characters.push_back(unit);
        }
        alien.combatWindow = window.get();
        alien.human = false;
        alien.bleedingWounds = 1;
        alien.bleedingCause = ICharacter::kTeamPlayer;
        Stand(alien);
        ai.units = {&alien};
        ai.characters = {&alien};
    }
    void TearDown() override
    {
        GetGameConfig().soldierDevelopment = keptDevelopment;
        morale.reset();
        CharacterDeathTest::TearDown();
    }

    // Every unit's turn start: the player's side, then the aliens'.
    void StartTurn()
    {
        for (SquadSoldier* unit : squad)
            unit->OnTurnStart();
        alien.OnTurnStart();
    }
    // A draw of RandomIntInRange (low, high) that lands within [from, to].
    static TDrawTest Drawn(int32_t low, int32_t high, int32_t from, int32_t to)
    {
        return [=](double u)
        {
            const int32_t value = low + static_cast<int32_t>(u * (high - low + 1));
            return value >= from && value <= to;
        };
    }
    // Whether the window's generator stands where the twin does.
    bool InStepWith(KW50::TMersenneTwister twin)
    {
        return window->GetRandom().NextUInt32() == twin.NextUInt32();
    }

    GameConfig::SoldierDevelopment keptDevelopment;
    std::unique_ptr<CMoraleManager> morale;
    SquadSoldier ana{nullptr, 1, 1};
    SquadSoldier ben{nullptr, 1, 5};
    SquadSoldier cal{nullptr, 1, 8};
    SquadSoldier dee{nullptr, 3, 5};
    std::array<SquadSoldier*, 4> squad{&ana, &ben, &cal, &dee};
    FallingCharacter alien{nullptr, ICombatObject::kSideAI, 9, 8};
};

TEST_F(SquadTurnsTest, TheSquadPanicsFleesAndGoesBerserkInTheOrderOfItsDrawsAndTakesItsProgressHome)
{
    auto* fleeingRifle = new CWeapon(&rifle);
    fleeingRifle->ammoCount = 10;
    ben.handItems[1] = fleeingRifle;
    auto* berserkRifle = new CWeapon(&rifle);
    berserkRifle->ammoCount = 10;
    cal.handItems[1] = berserkRifle;
    for (SquadSoldier* unit : {&ana, &ben, &cal})
        unit->morale = 0;
    dee.morale = 80;
    // Knocked out before the battle's first turn.
    ASSERT_TRUE(dee.TakeStunDamage(dee.stunPoints, &alien));
    ASSERT_NE(dee.pendingCorpse, nullptr);

    // Turn 1: morale 0 makes every roll an event; the flight runs to a free column right of the squad, and
    // the berserker's first pick of [alien, ana, ben, cal] is the alien.
    ASSERT_TRUE(ScriptDraws({Any(), Drawn(0, 100, 0, 39), Any(), Drawn(0, 100, 40, 69), Any(),
                             Drawn(0, 100, 70, 99), Drawn(-8, 8, 4, 7), Any(), Drawn(0, 3, 0, 0)}));
    KW50::TMersenneTwister twin = window->GetRandom();
    StartTurn();
    // The player's side lets the flight and the berserk go once their messages are shown.
    ben.Flee();
    cal.Berserk(true);

    for (int32_t drawn = 0; drawn < 6; ++drawn)
        RandomIntInRange(twin, 0, 100);
    const int32_t column = std::clamp(ben.tile.x + RandomIntInRange(twin, -8, 8), 0, kMapWidth - 1);
    const int32_t row = std::clamp(ben.tile.y + RandomIntInRange(twin, -8, 8), 0, kMapHeight - 1);
    RandomIntInRange(twin, 0, 3);
    EXPECT_TRUE(InStepWith(twin)) << "the draws of the turn start, the flight and the berserk, in order";
    EXPECT_EQ(ana.panickingThisTurn, 1);
    EXPECT_EQ(ana.ap, 0);
    EXPECT_EQ(ben.fleeState, ICharacter::kFleeIssued);
    EXPECT_EQ(ben.moveTargetTile, KW50::TPoint(column, row));
    EXPECT_EQ(ben.handItems[1], nullptr);
    EXPECT_EQ(map->GetCell(0, ben.tile.y, ben.tile.x).items, (std::vector<IItem*>{fleeingRifle}));
    EXPECT_EQ(cal.pendingTargetTile, alien.tile);
    EXPECT_EQ(cal.pendingItem, berserkRifle);
    EXPECT_EQ(cal.state, ICombatObject::kStateFiring);
    EXPECT_EQ(dee.isStunned, 1) << "no stun points to wake with";
    EXPECT_EQ(alien.hitPoints, 30);

    // The berserker fires the rifle, 25 points a shot, until its points run out.
    constexpr int32_t kShotCost = 25;
    const int32_t calPoints = cal.ap;
    for (int32_t frame = 0; frame < 400 && cal.panicState != ICharacter::kPanicOver; ++frame)
        cal.Update(0.05f);
    EXPECT_EQ(cal.panicState, ICharacter::kPanicOver);
    const int32_t shots = 10 - berserkRifle->ammoCount;
    EXPECT_EQ(shots, calPoints / kShotCost);
    EXPECT_EQ(cal.ap, 0);

    // Turn 2: morale 45 gives a chance of 50. Ana rolls above it; Ben's event roll passes but its second
    // roll of 100 is none; Cal panics. Dee was healed and wakes, and its body goes.
    dee.Heal(10);
    ASSERT_TRUE(ScriptDraws({Drawn(0, 100, 51, 100), Drawn(0, 100, 0, 50), Drawn(0, 100, 100, 100),
                             Drawn(0, 100, 0, 50), Drawn(0, 100, 0, 39)}));
    twin = window->GetRandom();
    StartTurn();
    for (int32_t drawn = 0; drawn < 5; ++drawn)
        RandomIntInRange(twin, 0, 100);
    EXPECT_TRUE(InStepWith(twin));
    EXPECT_EQ(ana.panickingThisTurn + ben.panickingThisTurn, 0);
    EXPECT_EQ(ben.fleeState, 0);
    EXPECT_EQ(cal.panickingThisTurn, 1);
    EXPECT_EQ(dee.isStunned, 0);
    EXPECT_EQ(dee.ap, dee.maxAP);
    EXPECT_EQ(GridCell(dee.tile.x, dee.tile.y).occupant, &dee);
    EXPECT_TRUE(map->GetCell(0, dee.tile.y, dee.tile.x).items.empty());
    EXPECT_EQ(dee.pendingCorpse, nullptr);
    EXPECT_EQ(alien.hitPoints, 10);

    // Turn 3: morale at 50 or more rolls nothing; the alien bleeds to death, killed by the player's side.
    const KW50::TMersenneTwister before = window->GetRandom();
    StartTurn();
    EXPECT_TRUE(InStepWith(before));
    EXPECT_EQ(alien.state, ICombatObject::kStateDown);
    EXPECT_EQ(alien.killerTeam, ICharacter::kTeamPlayer);
    // Every morale change reached the campaign soldier.
    for (SquadSoldier* unit : {&ana, &ben, &cal})
        EXPECT_EQ(unit->record.battleBravery, unit->morale + unit->moraleBonus);

    // After the battle: bravery for each event (Cal's two reach the battle's cap), and for Cal the points
    // and the shots of its berserk attack.
    struct tProgress
    {
        SquadSoldier* unit;
        int32_t bravery;
        int32_t actionPoints;
        int32_t accuracy;
    };
    for (const tProgress& p : {tProgress{&ana, 1, 0, 0}, tProgress{&ben, 1, 0, 0},
                               tProgress{&cal, 2, shots * kShotCost, shots}, tProgress{&dee, 0, 0, 0}})
    {
        SCOPED_TRACE(testing::Message() << "at " << p.unit->tile.x << "," << p.unit->tile.y);
        Soldier twinRecord;
        twinRecord.actionPoints = SquadSoldier::kRecordActionPoints;
        twinRecord.AddBraveryProgress(p.bravery);
        twinRecord.AddActionPointProgress(p.actionPoints);
        twinRecord.AddAccuracyProgress(p.accuracy);

        p.unit->ApplyBattleProgress();

        EXPECT_EQ(p.unit->record.bravery, twinRecord.bravery);
        EXPECT_EQ(p.unit->record.braveryProgress, twinRecord.braveryProgress);
        EXPECT_EQ(p.unit->record.actionPoints, twinRecord.actionPoints);
        EXPECT_EQ(p.unit->record.actionPointProgress, twinRecord.actionPointProgress);
        EXPECT_EQ(p.unit->record.accuracy, twinRecord.accuracy);
        EXPECT_EQ(p.unit->record.accuracyProgress, twinRecord.accuracyProgress);
        EXPECT_EQ(p.unit->braveryImproved, p.bravery > 0 ? 1 : 0);
        EXPECT_EQ(p.unit->record.battles, 1);
    }
}

} // namespace
} // namespace SquadTurnsTestFile
} // namespace Skarvelans
