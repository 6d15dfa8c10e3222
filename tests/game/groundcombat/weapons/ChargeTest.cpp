/*
 * Follows explosive charges from the throw, through lying armed on the ground, to the blast, and
 * also through a save, the window's own detonation and a unit's equipment. Throw fires a weapon
 * built from the table and hands back its projectile, and RunUntilFinished drives the window's
 * object tree until that projectile is done. The outcome is read from three places: the items in
 * the target cell, the window's armedExplosives list and the hits noted by the enemy beside the
 * target. An item left in the armed list carries over into the next round of a loop, so tests take
 * it off.
 */
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/weapons/CExplosive.h"
#include "game/groundcombat/weapons/CFireSmoke.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "tests/game/groundcombat/weapons/WeaponAttackFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace Skarvelans
{
namespace ChargeTestFile
{
namespace
{

using KW50::TPoint;

// Charges from the weapons table thrown from (0, 0) at (4, 0), next to an enemy at (5, 0).
class ChargeTest : public WeaponAttackTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, since config and window are used straight after it.
        WeaponAttackTest::SetUp();
        config->baseThrowingRangeLimit = 6.0f;
        config->grenadeExplosionDelay = 2.0f;
        for (const char* name : {"particles/fire/fire", "particles/smoke/soot", "items/charge"})
            WriteDefinition(name);
        // The table must be on disk before the manager below is built from it.
        Write("weapons_gc.xml", R"(<Weapons><Weapon name="table.charge" bulletType="explosivecharge">
            <props range="10" clipSize="1"/><GroundImage name="items/charge"/>
            <SingleShot><Set1 ap="20" accuracy="60"/></SingleShot>
            <Ammos><Ammo name="table.ammo" damage="80"><Projectile speed="400"/><Impact radius="2"/></Ammo></Ammos>
            </Weapon></Weapons>)");
        weapons = std::make_unique<CWeaponManager>("assets/weapons_gc.xml");
        thrower.stats.strength = 0.6f;
        window->units = {&thrower};
        Stand(enemy);
    }
    void TearDown() override
    {
        // The projectile handles are let go before the battle is taken down, and the weapon table
        // last, so the props the weapons were built from outlast them.
        kept.clear();
        WeaponAttackTest::TearDown();
        weapons.reset();
    }
    // A negative armedTurns leaves the timer unset, which gives an unarmed charge. The result is
    // null when the shot made no projectile or one of another type. The pointer owns nothing: the
    // handle in kept lets a test still read the projectile after it has finished.
    CExplosive* Throw(int32_t armedTurns, bool release = true)
    {
        CWeapon weapon(weapons->GetProps("table.charge"));
        if (armedTurns >= 0)
            weapon.SetTimer(armedTurns);
        // Scripts the lowest of 101 steps for the coming draw, so the throw does not vary from run
        // to run.
        EXPECT_TRUE(ScriptDraws({Whole(0, 101)}));
        // The aim is given in thirds of a tile: 4 * 3 + 1 = 13 is the middle one of 12, 13 and 14,
        // the thirds of column 4.
        weapon.Fire(&thrower, 0, target, TPoint(target.x * 3 + 1, target.y * 3 + 1), 0, false);
        if (weapon.lastShotProjectiles.empty())
            return nullptr;
        kept.push_back(weapon.lastShotProjectiles.front());
        if (release)
            weapon.ReleaseShot();
        return dynamic_cast<CExplosive*>(kept.back().get());
    }
    void RunUntilFinished(const CExplosive& charge)
    {
        // At most 400 steps of 0.05, 20 seconds against a fuse of 2, so a charge that never
        // finishes fails the caller's checks instead of hanging the test.
        for (int32_t i = 0; i < 400 && !charge.finished; ++i)
            window->objectTree->Update(kFrame);
    }
    // GetCell takes the row before the column. The reference is to the cell's live list, so it
    // must be asked for again or reread after each update.
    std::vector<IItem*>& ItemsAtTarget() { return map->GetCell(0, target.y, target.x).items; }

    static constexpr float kFrame = 0.05f;
    std::vector<std::shared_ptr<IGameObject>> kept;
    std::unique_ptr<CWeaponManager> weapons;
    TPoint target{4, 0};
    AimingCharacter thrower{ICombatObject::kSidePlayer, 0, 0};
    BlastTarget enemy{ICombatObject::kSideAI, 5, 0};
};

// Both rounds throw at the same tile and the first charge stays there, so the cell holds one item
// after the armed throw and two after the unarmed one, the newest at the back.
TEST_F(ChargeTest, AChargeLiesDownArmedForItsTurnsOrInertWhenThrownUnarmed)
{
    size_t lying = 0;
    for (int32_t turns : {2, -1})
    {
        CExplosive* charge = Throw(turns);
        ASSERT_NE(charge, nullptr);
        if (turns > 0)
        {
            EXPECT_EQ(charge->m_timer, 2);
        }
        RunUntilFinished(*charge);
        EXPECT_TRUE(charge->finished);
        EXPECT_EQ(window->shotInProgress, 0);
        ASSERT_EQ(ItemsAtTarget().size(), ++lying);
        IItem* item = ItemsAtTarget().back();
        EXPECT_EQ(item->kind, IItem::kKindExplosive);
        EXPECT_EQ(item->armedBy, &thrower);
        EXPECT_TRUE(enemy.hits.empty()) << "lying down is no explosion";
        if (turns > 0)
        {
            EXPECT_EQ(item->GetTimer(), 2);
            ASSERT_EQ(window->armedExplosives.size(), 1u);
            EXPECT_EQ(window->armedExplosives.front(), item);
        }
        else
        {
            EXPECT_LT(item->GetTimer(), 0);
            EXPECT_TRUE(window->armedExplosives.empty()) << "an unarmed charge lies inert";
        }
        // Clears the armed list for the next round; the item itself stays in the cell, as the
        // growing count expects.
        window->RemoveArmedExplosive(item);
    }
}

TEST_F(ChargeTest, AnArmedChargeGoesOffOnTheGroundInTheTurnItsTimerRunsOut)
{
    CExplosive* charge = Throw(2);
    ASSERT_NE(charge, nullptr);
    RunUntilFinished(*charge);
    ASSERT_EQ(ItemsAtTarget().size(), 1u);
    IItem* item = ItemsAtTarget().front();
    // The timer counts the turn of the throw as its first: with 2 the charge refuses now and goes
    // off after turnNumber has risen by one.
    EXPECT_FALSE(item->Detonate()) << "armed for two turns, it waits through this one";
    EXPECT_TRUE(enemy.hits.empty());
    ++window->turnNumber;
    EXPECT_TRUE(item->Detonate());
    EXPECT_EQ(enemy.hits.size(), 1u) << "the blast reaches the neighbour";
    EXPECT_TRUE(ItemsAtTarget().empty()) << "a charge that went off is no longer on the ground";
    EXPECT_TRUE(window->armedExplosives.empty());
    delete item; // off the ground, nothing owns it any more
}

TEST_F(ChargeTest, AChargeLandingInFireExplodesAtOnceButInSmokeLiesDown)
{
    // Fire has to go first. Its charge explodes and leaves the cell empty, whereas the one in
    // smoke stays on the tile and would break the fire round's check for an empty cell.
    for (int32_t kind : {CFireSmoke::kKindFire, CFireSmoke::kKindSmoke})
    {
        // The enemy serves both rounds, so the hit of the first must not be counted in the second.
        enemy.hits.clear();
        enemy.suppressions.clear();
        auto* cloud = new CFireSmoke(target, *window, 0, kind, 0.0f, KW50::str());
        CExplosive* charge = Throw(2);
        ASSERT_NE(charge, nullptr);
        RunUntilFinished(*charge);
        EXPECT_TRUE(charge->finished);
        if (kind == CFireSmoke::kKindFire)
        {
            EXPECT_EQ(enemy.hits.size(), 1u) << "a spreading blast where it landed";
            EXPECT_TRUE(ItemsAtTarget().empty());
            EXPECT_TRUE(window->armedExplosives.empty());
        }
        else
        {
            EXPECT_TRUE(enemy.hits.empty());
            ASSERT_EQ(ItemsAtTarget().size(), 1u);
            EXPECT_EQ(window->armedExplosives.size(), 1u);
            window->RemoveArmedExplosive(ItemsAtTarget().front());
        }
        // Finishes the cloud and gives the tree one update to deal with it, so the fire does not
        // reach into the smoke round.
        cloud->finished = 1;
        window->objectTree->Update(kFrame);
    }
}

TEST_F(ChargeTest, AChargeSavedBeforeItsFuseRanOutLiesDownOnceAfterLoading)
{
    CExplosive* charge = Throw(2);
    ASSERT_NE(charge, nullptr);
    // Fine steps, 4 seconds at most, stop the run while the charge has landed but its fuse of 2
    // seconds still burns, the state that is to be saved.
    for (int32_t i = 0; i < 400 && charge->m_state != CThrowableAmmo::kStateLanded; ++i)
        window->objectTree->Update(0.01f);
    ASSERT_EQ(charge->m_state, CThrowableAmmo::kStateLanded);
    SaveFile out;
    out.OpenMemoryForWriting();
    charge->Save(out);
    // Ends the original by hand with an update that lets no time pass. The empty cell then shows
    // that whatever lies there later came from the loaded charge.
    charge->finished = 1;
    window->objectTree->Update(0.0f);
    ASSERT_TRUE(ItemsAtTarget().empty());

    SaveFile in;
    in.OpenMemoryForReading(out.GetMemoryBytes(), SAVE_FILE_VERSION);
    uint32_t typeId = 0;
    // Save writes the type id first and Load begins behind it, so the id must be read off before
    // loading.
    ASSERT_TRUE(in.ReadUInt32(typeId));
    EXPECT_EQ(typeId, static_cast<uint32_t>(IGameObject::kTypeExplosive));
    auto* loaded = new CExplosive(window.get());
    // shared_from_this needs an existing owner, so the new projectile is already held by a shared
    // pointer here; kept adds a second share.
    kept.push_back(loaded->shared_from_this());
    ASSERT_TRUE(loaded->Load(in));
    EXPECT_EQ(loaded->m_timer, 2);
    EXPECT_EQ(loaded->m_dropped, 0);
    RunUntilFinished(*loaded);
    // The run has already laid the charge down; a further call must not add a second item.
    loaded->DropArmed();
    ASSERT_EQ(ItemsAtTarget().size(), 1u) << "it lies down once";
    IItem* item = ItemsAtTarget().front();
    EXPECT_EQ(item->GetTimer(), 2);
    window->RemoveArmedExplosive(item);
}

TEST_F(ChargeTest, TheWindowSetsOffTheFirstArmedChargeWhoseTurnHasComeAndKeepsIt)
{
    // Lays an armed charge without a throw, so the kind and the entry in the armed list, which a
    // thrown charge gets on landing, are set by hand.
    auto lay = [this](int32_t turns, const TPoint& tile)
    {
        auto* charge = new CWeapon(weapons->GetProps("table.charge"));
        charge->kind = IItem::kKindExplosive;
        charge->SetTimer(turns);
        EXPECT_TRUE(charge->PlaceOnGround(0, tile));
        window->AddArmedExplosive(charge);
        return charge;
    };
    // Out of the other's blast, which would set it off as well.
    CWeapon* later = lay(2, TPoint(10, 8));
    // A timer of 1 is due in the very turn it is laid, while 2 waits one more. As it is added
    // second, the window has to pass over the waiting charge to find it.
    CWeapon* due = lay(1, target);
    // The list is now null, later, due. The call must step over the null entry and drop it, since
    // only later is expected to remain.
    window->armedExplosives.insert(window->armedExplosives.begin(), nullptr);

    EXPECT_TRUE(window->DetonateNextArmedExplosive());

    EXPECT_EQ(window->armedExplosives, (std::vector<IItem*>{later}));
    EXPECT_EQ(enemy.hits.size(), 1u);
    // The window's discardedItems owns the spent charge, so nothing is deleted here, unlike in the
    // test that calls Detonate itself.
    ASSERT_FALSE(window->discardedItems.empty());
    EXPECT_EQ(window->discardedItems.back().get(), due);
    EXPECT_FALSE(window->DetonateNextArmedExplosive()) << "the other waits for its turn";
    window->RemoveArmedExplosive(later);
}

TEST_F(ChargeTest, AChargeRunningOutInAUnitsEquipmentGoesOffWhereTheUnitStands)
{
    // An unknown item name and a missing unit are both tried first, and neither may cause a blast.
    window->DetonateCarriedItem(&enemy, KW50::str("table.unknown"));
    window->DetonateCarriedItem(nullptr, KW50::str("table.charge"));
    EXPECT_TRUE(enemy.hits.empty());

    window->DetonateCarriedItem(&enemy, KW50::str("table.charge"));

    EXPECT_EQ(enemy.hits.size(), 1u);
    EXPECT_TRUE(ItemsAtTarget().empty()) << "the charge made for the blast is not left behind";
}

} // namespace
} // namespace ChargeTestFile
} // namespace Skarvelans
