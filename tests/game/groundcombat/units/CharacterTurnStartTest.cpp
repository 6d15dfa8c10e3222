/*
 * Checks what the start of a turn does to a character: action points, regeneration, bleeding,
 * stun, suppression, fire or gas in its cell and primed explosives it carries. The tests set the
 * fields of the fixture's soldier by hand, call OnTurnStart or a single step such as
 * RestoreActionPoints or DetonateCarriedExplosives, and read the fields back. Soldier and window
 * also record some of their calls, which shows effects that leave no field behind. Clouds and hand
 * items live on a test's stack while the map holds bare pointers to them, so they are taken out
 * again before the test ends. The last test reads the shipped configuration instead.
 */
#include "engine/render/TTexture.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/weapons/CCorpse.h"
#include "game/groundcombat/weapons/CFireSmoke.h"
#include "game/groundcombat/weapons/CGasTypeManager.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "game/model/Equipable.h"
#include "game/model/Soldier.h"
#include "tests/game/groundcombat/units/TurnStartFixture.h"
#include "tests/support/RepositoryPath.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace CharacterTurnStartTestFile
{
namespace
{

// A fire or a gas cloud lying in a cell.
class TurnStartCloud : public CFireSmoke
{
public:
    // The empty overrides leave the cloud as plain data in a cell: a test sets its kind or its gas
    // type, and nothing has to be drawn, lit or moved.
    void SetSeen(bool) override {}
    void SetLight(float) override {}
    void MoveTo(const KW50::TPoint&, int32_t) override {}
};

// A hand item that goes off on its carrier when told to.
class CarriedCharge : public IItem
{
public:
    CarriedCharge() { kind = kKindExplosive; }
    // Keeps the holder it was called with, which proves that the item was asked even when it
    // answers false. The answer decides whether the item leaves the hand.
    bool Detonate(ICombatObject* holder) override
    {
        detonatedOn = holder;
        return goesOff;
    }
    bool goesOff = false;
    ICombatObject* detonatedOn = nullptr;
};

class CharacterTurnStartTest : public TurnStartTest
{
protected:
    // The cell stores the bare pointer, so TakeOutOfCell has to follow before the object goes out
    // of scope. A failed ASSERT_TRUE in here returns from this helper alone, and the test itself
    // runs on.
    void PutInCell(const KW50::TPoint& at, IGameObject* object)
    {
        std::vector<IGameObject*>* objects = nullptr;
        ASSERT_TRUE(window.battleMap->GetCellObjects(at, 0, objects));
        objects->push_back(object);
    }
    // Empties the whole object list of the cell on level 0, not one chosen object.
    void TakeOutOfCell(const KW50::TPoint& at)
    {
        std::vector<IGameObject*>* objects = nullptr;
        ASSERT_TRUE(window.battleMap->GetCellObjects(at, 0, objects));
        objects->clear();
    }
};

TEST_F(CharacterTurnStartTest, ActionPointsAreHalvedWhenSuppressedAndLoseTheDrainAsFarAsTheyGo)
{
    struct tCase
    {
        bool suppressed;
        uint8_t loseTurn;
        int32_t drain;
        int32_t expected;
    };
    // Half of 50 is 25, and a drain of 10 leaves 15; a drain of 30 would give -5 and stops at 0. A
    // set loseAPNextTurn takes everything, with or without a drain.
    const tCase cases[] = {
        {false, 0, 0, 50}, {true, 0, 10, 15}, {true, 0, 30, 0},
        {false, 0, 60, 0}, {true, 1, 10, 0},  {false, 1, 0, 0},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "suppressed " << c.suppressed << " lose " << int{c.loseTurn} << " drain " << c.drain);
        soldier.stats.actionPoints = 50;
        // Both start from stale values that no row expects, so a restore that skipped one of them
        // would show.
        soldier.maxAP = 10;
        soldier.ap = 3;
        soldier.suppressionPoints = c.suppressed ? 0 : 5;
        soldier.loseAPNextTurn = c.loseTurn;
        soldier.nextTurnApDrain = c.drain;
        soldier.RestoreActionPoints();
        EXPECT_EQ(soldier.ap, c.expected);
        // Suppression and drain cut the points of this turn but not the maximum, which comes from
        // the stats in full. Both penalties are cleared afterwards, so they count for one turn.
        EXPECT_EQ(soldier.maxAP, 50);
        EXPECT_EQ(soldier.nextTurnApDrain, 0);
        EXPECT_EQ(soldier.loseAPNextTurn, 0);
    }
}

TEST_F(CharacterTurnStartTest, ARegeneratingAlienHealsItsShareEachTurnButNeverPastTheMaximum)
{
    // A tenth of 45 is 4.5, of which 4 whole points are healed, so 30 becomes 34. From 43 the same
    // share would pass 45, so 2 are healed, and at 45 none. pendingHeal holds what the latest turn
    // gave, not a sum over turns.
    config->regenerateHPPercent = 0.1f;
    soldier.stats.abilities = "Regeneration";
    soldier.maxHitPoints = 45;
    soldier.hitPoints = 30;
    soldier.OnTurnStart();
    EXPECT_EQ(soldier.hitPoints, 34);
    EXPECT_EQ(soldier.pendingHeal, 4);
    soldier.hitPoints = 43;
    soldier.OnTurnStart();
    EXPECT_EQ(soldier.hitPoints, 45);
    EXPECT_EQ(soldier.pendingHeal, 2);
    soldier.OnTurnStart();
    EXPECT_EQ(soldier.pendingHeal, 0);

    // Without the ability, or unconscious, nothing grows back.
    soldier.hitPoints = 30;
    // At 30 of 45 there is room to heal, so the refusals come from the stun and the missing
    // ability and not from the maximum. The stun is lifted again before the ability goes, to test
    // one cause at a time.
    soldier.isStunned = 1;
    EXPECT_FALSE(soldier.Regenerate());
    soldier.isStunned = 0;
    soldier.stats.abilities = "none";
    EXPECT_FALSE(soldier.Regenerate());
    EXPECT_EQ(soldier.hitPoints, 30);
}

TEST_F(CharacterTurnStartTest, ARavagerHostDiesAtTheSixthTurnStartAfterItWasMade)
{
    soldier.stats.abilities = "SpawnRavager";
    for (int32_t turn = 1; turn <= 5; ++turn)
        soldier.OnTurnStart();
    // Five starts pass without a kill and the sixth brings it. The second entry of the record is
    // null because the turn count, not another unit, causes this death.
    EXPECT_TRUE(soldier.kills.empty());
    soldier.OnTurnStart();
    ASSERT_EQ(soldier.kills.size(), 1u);
    EXPECT_EQ(soldier.kills[0].second, nullptr);
    EXPECT_EQ(soldier.turnCounter, 5);
}

TEST_F(CharacterTurnStartTest, AnUnconsciousCharacterWakesOnlyOnceHealingRaisedItsStunPoints)
{
    soldier.isStunned = 1;
    soldier.stunPoints = 0;
    soldier.hitPoints = 60;
    soldier.ap = 0;
    // An unconscious unit is not the occupant of its cell but lies there as a body item. The test
    // builds that state by hand, and waking has to undo both halves of it.
    window.movementGrid->GetLevel(0)->Cell(5, 5).occupant = nullptr;
    auto* body = new CCorpse(true, "corpse", &soldier, 1);
    ASSERT_TRUE(window.battleMap->AddItemToCell(soldier.tile, 0, body));

    soldier.OnTurnStart();
    EXPECT_EQ(soldier.isStunned, 1);
    EXPECT_EQ(soldier.stunPoints, 0);
    EXPECT_EQ(soldier.ap, 0);

    EXPECT_TRUE(soldier.Heal(10));
    EXPECT_EQ(soldier.stunPoints, 10);
    EXPECT_EQ(soldier.hitPoints, 70);
    // Heal raised stun points and hit points by 10 each. With stun points above 0 this start wakes
    // the unit, adds 3 more to reach 13 and hands out the full action points.
    soldier.OnTurnStart();
    EXPECT_EQ(soldier.isStunned, 0);
    EXPECT_EQ(soldier.stunPoints, 13);
    EXPECT_EQ(soldier.ap, soldier.stats.actionPoints);
    // Back in its cell, and the body it left is gone.
    EXPECT_EQ(window.movementGrid->GetOccupant(0, soldier.tile), &soldier);
    EXPECT_TRUE(window.battleMap->GetCell(0, 5, 5).items.empty());
}

TEST_F(CharacterTurnStartTest, HealingStopsAtTheMaximumAndNeverReachesADestroyedBodyOrTheDead)
{
    soldier.maxHitPoints = 80;
    soldier.hitPoints = 75;
    soldier.stunPoints = 78;
    // 75 + 10 and 78 + 10 would both pass 80, so each value is held there.
    EXPECT_TRUE(soldier.Heal(10));
    EXPECT_EQ(soldier.hitPoints, 80);
    EXPECT_EQ(soldier.stunPoints, 80);
    soldier.hitPoints = 0;
    // The result does not tell whether points were restored: at 0 hit points Heal returns true and
    // changes nothing, while a destroyed body makes it return false.
    EXPECT_TRUE(soldier.Heal(10));
    EXPECT_EQ(soldier.hitPoints, 0);
    soldier.state = ICombatObject::kStateBodyDestroyed;
    EXPECT_FALSE(soldier.Heal(10));
}

TEST_F(CharacterTurnStartTest, FireHurtsAtTurnStartWithoutStoppingAndAGasCloudHurtsAgainAfterATurn)
{
    // Without the random part a gas damage of 10 takes exactly 10, which the sums below rely on.
    config->damageRandomChance = 0.0f;
    TurnStartCloud fire;
    fire.kind = CFireSmoke::kKindFire;
    PutInCell(soldier.tile, &fire);
    soldier.OnTurnStart();
    EXPECT_LT(soldier.hitPoints, 100);
    EXPECT_EQ(soldier.state, ICombatObject::kStateIdle);
    // The fire has to go before the gas is tested, or both would hurt in the same turn start.
    TakeOutOfCell(soldier.tile);

    tGasType gas;
    gas.damage = 10;
    gas.damageType = kDamageChemical;
    TurnStartCloud cloud;
    cloud.gasType = &gas;
    PutInCell(soldier.tile, &cloud);
    soldier.hitPoints = 100;
    // The cloud takes 10 at once, from 100 to 90, and the following turn start takes another 10.
    soldier.ApplyTileEffects(false);
    EXPECT_EQ(soldier.hitPoints, 90);
    soldier.OnTurnStart();
    EXPECT_EQ(soldier.hitPoints, 80);
    TakeOutOfCell(soldier.tile);
}

TEST_F(CharacterTurnStartTest, AWoundedAlienBleedsAndLeavesAStainWhileASoldierTendsItsOwnWounds)
{
    // Two wounds at 20 points each cost 40 of the 100 hit points.
    config->bleedingWoundHpLossPerTurn = 20;
    soldier.bleedingWounds = 2;
    soldier.OnTurnStart();
    EXPECT_EQ(soldier.hitPoints, 60);
    EXPECT_EQ(soldier.calls, (std::vector<std::string>{"PlaceBloodStain()"}));

    class TendingSoldier : public MoraleCharacter
    {
    public:
        using MoraleCharacter::MoraleCharacter;
        bool TendsOwnWounds() const override { return true; }
    } tending{ICombatObject::kSidePlayer, 7, 7};
    Ready(tending);
    tending.bleedingWounds = 2;
    tending.OnTurnStart();
    EXPECT_EQ(tending.hitPoints, 100);
}

TEST_F(CharacterTurnStartTest, StunAndSuppressionRecoverAndTheIconGoesOnceSuppressionIsBack)
{
    // Suppression comes back by a share of bravery, rounded up, and bravery is also its ceiling:
    // 28 + 8 would be 36 and stops at 30. Stun points stop at the 50 hit points of the stats.
    config->suppressionRegenerationPercent = 0.25f;
    soldier.stats.bravery = 30;
    soldier.stats.hitPoints = 50;
    soldier.stunPoints = 49;
    soldier.suppressionPoints = 0;
    soldier.dreaded = 1;
    soldier.dreadMessageShown = 1;
    soldier.suppressionIcon =
        CreateBareTileSprite(nullptr, ICombatObject::kEffectSpriteKind, 6, 0, soldier.tile, true, nullptr);
    window.battleMap->PlaceSprite(true, true, soldier.suppressionIcon);
    // The weak pointer expires once the map has let go of the sprite too, so it shows more than
    // the soldier's own pointer being null.
    const std::weak_ptr<CTileSprite> icon = soldier.suppressionIcon;

    soldier.OnTurnStart();
    EXPECT_EQ(soldier.stunPoints, 50);
    // ceil(0.25 x 30) = 8.
    EXPECT_EQ(soldier.suppressionPoints, 8);
    EXPECT_EQ(soldier.suppressionIcon, nullptr);
    EXPECT_TRUE(icon.expired());
    EXPECT_EQ(soldier.dreaded, 0);
    EXPECT_EQ(soldier.dreadMessageShown, 0);
    soldier.suppressionPoints = 28;
    soldier.OnTurnStart();
    EXPECT_EQ(soldier.suppressionPoints, 30);
}

TEST_F(CharacterTurnStartTest, AHandItemThatGoesOffOnItsCarrierIsLaidOnTheGround)
{
    CarriedCharge dud;
    CarriedCharge live;
    live.goesOff = true;
    soldier.hands[0] = &live;
    soldier.hands[1] = &dud;
    // One item going off is enough for true, and the dud in the other hand is asked all the same.
    EXPECT_TRUE(soldier.DetonateCarriedExplosives());
    EXPECT_EQ(dud.detonatedOn, &soldier);
    EXPECT_EQ(soldier.hands[1], &dud);
    EXPECT_EQ(soldier.hands[0], nullptr);
    EXPECT_EQ(window.battleMap->GetCell(0, 5, 5).items, (std::vector<IItem*>{&live}));
    // The cell now holds a pointer to a local item, so it is taken out by hand. With the dud alone
    // left, the next call returns false.
    window.battleMap->RemoveItemFromCell(soldier.tile, 0, &live);
    dud.goesOff = false;
    EXPECT_FALSE(soldier.DetonateCarriedExplosives());
}

TEST_F(CharacterTurnStartTest, PrimedChargesInTheEquipmentCountDownAndThoseRunningOutTogetherGoOffOnce)
{
    const auto carried = [](const char* name, int32_t kind, int32_t timer)
    {
        auto item = std::make_shared<Equipable>(name, kind, 1.0f, KW50::TPoint(1, 1), "", "", "");
        item->timer = timer;
        return SlotItem{0, 0, item};
    };
    Soldier record;
    // Timers of 1 run out at the next count, -1 marks a charge that is not primed, and 2 is left
    // with 1.
    record.carried.belt = {carried("first", Equipable::kExplosive, 1),
                           carried("unprimed", Equipable::kExplosive, -1),
                           carried("grenade", Equipable::kGrenade, 1)};
    record.carried.backpack = {carried("second", Equipable::kExplosive, 1),
                               carried("later", Equipable::kExplosive, 2)};
    soldier.soldier = &record;
    const std::unique_ptr<Draggable> copy = record.carried.backpack[1].item->Clone();
    EXPECT_EQ(static_cast<const Equipable&>(*copy).timer, 2) << "a copy of a primed charge stays primed";
    const auto names = [](const std::vector<SlotItem>& list)
    {
        std::vector<std::string> found;
        for (const SlotItem& slot : list)
            found.push_back(slot.item->name.CStr());
        return found;
    };

    // "first" and "second" run out in the same call, yet one explosion is reported, for "second".
    // Both leave their containers.
    EXPECT_TRUE(soldier.DetonateCarriedExplosives());
    EXPECT_EQ(names(record.carried.belt), (std::vector<std::string>{"unprimed", "grenade"}));
    EXPECT_EQ(names(record.carried.backpack), (std::vector<std::string>{"later"}));
    EXPECT_EQ(window.calls, (std::vector<std::string>{"DetonateCarriedItem(object, second)"}));
    EXPECT_EQ(record.carried.belt[1].item->timer, 1) << "only charges count down";

    // A charge running out on a fallen carrier is used up without an explosion.
    window.calls.clear();
    soldier.state = ICombatObject::kStateDown;
    // "later" went from 2 to 1 in the call before and runs out now. The result is true although
    // nothing explodes; the third call finds no primed charge and returns false.
    EXPECT_TRUE(soldier.DetonateCarriedExplosives());
    EXPECT_TRUE(record.carried.backpack.empty());
    EXPECT_TRUE(window.calls.empty());
    EXPECT_FALSE(soldier.DetonateCarriedExplosives());
    // The record is a local of this test, so the soldier must not keep its address.
    soldier.soldier = nullptr;
}

TEST_F(CharacterTurnStartTest, TheShippedConfigurationNamesASuppressionIconThatIsBundled)
{
    TiXmlDocument document(RepositoryPath("assets/config.xml").string().c_str());
    ASSERT_TRUE(document.LoadFile());
    const TiXmlElement* suppression = nullptr;
    // Looks through the direct children of the root and stops at the first one that has a
    // Suppression element.
    for (const TiXmlElement* section = document.RootElement()->FirstChildElement(); section && !suppression;
         section = section->NextSiblingElement())
        suppression = section->FirstChildElement("Suppression");
    ASSERT_NE(suppression, nullptr);
    const char* icon = suppression->Attribute("iconName");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(std::filesystem::exists(RepositoryPath("assets/" + std::string(icon) + ".png"))) << icon;
}

} // namespace
} // namespace CharacterTurnStartTestFile
} // namespace Skarvelans
