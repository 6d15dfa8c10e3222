/*
 * Tests that bullets survive being saved in mid-flight and that broken records do no damage.
 * Shoot() fires real shots from a weapon table, Record() turns a bullet into bytes, and Reload()
 * reads them into a new bullet of the window's object tree. Most checks compare a reloaded bullet,
 * or its own record, with the first one. The saveCompatibility setting selects the layout that is
 * written, and it is global, as are the bullets' flight counters, so tests switch or reset them
 * explicitly.
 */
#include "game/campaign/GameConfig.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/weapons/CBullet.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "game/groundcombat/weapons/Suppression.h"
#include "tests/game/groundcombat/weapons/WeaponAttackFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Skarvelans
{
namespace BulletSaveTestFile
{
namespace
{

using KW50::TPoint;

// Bullets of a rifle from the weapons table, fired by the player's first unit at the second.
class BulletSaveTest : public WeaponAttackTest
{
protected:
    void SetUp() override
    {
        WeaponAttackTest::SetUp();
        config->shortRangeHitBonusPerTile = 0;
        config->damageRandomChance = 0.0f;
        Write("weapons_gc.xml", R"(<Weapons><Weapon name="table.rifle" bulletType="bullet">
            <props range="10" clipSize="30"/><SingleShot><Set1 ap="20" accuracy="60"/></SingleShot>
            <BurstFire ap="30" shotCount="3" burstdelay="1"/>
            <Ammos><Ammo name="table.ammo" damage="30" stunDamage="4"><Projectile speed="1000"/></Ammo></Ammos>
            </Weapon><Weapon name="table.launcher" bulletType="rocket">
            <props range="10" clipSize="1"/><SingleShot><Set1 ap="20" accuracy="60"/></SingleShot>
            <Ammos><Ammo name="table.rocket" damage="60"><Projectile speed="600"/></Ammo></Ammos>
            </Weapon></Weapons>)");
        weapons = std::make_unique<CWeaponManager>("assets/weapons_gc.xml");
        // Enough to outlive a whole burst of 3 x 30 = 90 damage, so that each hit is recorded.
        enemy.hitPoints = 1000;
        shooter.chance = 100.0f;
        Stand(enemy);
        // The order matters: records name units by their index here, 0 for the shooter and 1 for
        // the enemy.
        window->units = {&shooter, &enemy};
    }
    void TearDown() override
    {
        // The configuration outlives the test, so a test that ends early with the setting on would
        // otherwise change the layout for the next one.
        GetGameConfig().saveCompatibility = false;
        WeaponAttackTest::TearDown();
        // The table goes after the base, because bullets still in the window's tree point at its
        // weapon properties.
        weapons.reset();
    }
    // The weapon is a local, but its bullets stay in the object tree after ReleaseShot. The
    // pointers returned are good until an update removes a finished bullet.
    std::vector<CBaseBullet*> Shoot(bool burst)
    {
        CWeapon weapon(weapons->GetProps("table.rifle"));
        weapon.Fire(&shooter, 0, enemy.tile, TPoint(enemy.tile.x * 3 + 1, enemy.tile.y * 3 + 1), 0, burst);
        std::vector<CBaseBullet*> made;
        for (const auto& object : weapon.lastShotProjectiles)
            made.push_back(static_cast<CBaseBullet*>(object.get()));
        weapon.ReleaseShot();
        return made;
    }
    static std::vector<uint8_t> Record(const CBaseBullet& bullet)
    {
        SaveFile file;
        file.OpenMemoryForWriting();
        bullet.Save(file);
        return file.GetMemoryBytes();
    }
    // Reads a record (its type id first) into a new bullet of the tree; null when the load refuses it.
    template <class Bullet = CBullet>
    Bullet* Reload(std::vector<uint8_t> bytes)
    {
        SaveFile file;
        file.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
        uint32_t typeId = 0;
        // Load expects the type id to be consumed already, so it is read off here.
        EXPECT_TRUE(file.ReadUInt32(typeId));
        auto* bullet = new Bullet(window.get());
        // A refused bullet is not deleted here, as it already belongs to the object tree.
        return bullet->Load(file) ? bullet : nullptr;
    }
    // Drops the bullets fired so far, keeping the ones loaded after them.
    void DropFired(const std::vector<CBaseBullet*>& fired)
    {
        for (CBaseBullet* bullet : fired)
        {
            bullet->finished = 1;
            bullet->m_volley = nullptr;
        }
        window->objectTree->Update(0.0f);
    }
    void RunFrames()
    {
        // At most 400 frames of 0.05 seconds, or 20 seconds of flight, so a bullet that never
        // finishes fails the test's checks instead of hanging it.
        for (int32_t i = 0; i < 400 && !window->objectTree->children.empty(); ++i)
            window->objectTree->Update(0.05f);
    }

    std::unique_ptr<CWeaponManager> weapons;
    AimingCharacter shooter{ICombatObject::kSidePlayer, 2, 2};
    AimingCharacter enemy{ICombatObject::kSidePlayer, 8, 2};
};

// Comparing whole records covers every saved field at once: save, load and save again must give
// the same bytes. The single shot uses the tagged layout, the burst the compatible one.
TEST_F(BulletSaveTest, ABulletInEachStateSavesBackTheSameRecord)
{
    const std::vector<uint8_t> single = Record(*Shoot(false)[0]);
    CBullet* reloaded = Reload(single);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(Record(*reloaded), single) << "with the flight state";
    reloaded->finished = 1;

    GetGameConfig().saveCompatibility = true;
    std::vector<CBaseBullet*> burst = Shoot(true);
    ASSERT_EQ(burst.size(), 3u);
    window->objectTree->Update(0.05f);
    // The states are forced, so that the burst covers arrived and aimed bullets next to one left
    // as the update made it.
    burst[0]->m_state = CBaseBullet::kStateArrived;
    burst[1]->m_state = CBaseBullet::kStateAimed;
    for (CBaseBullet* bullet : burst)
    {
        const std::vector<uint8_t> record = Record(*bullet);
        CBullet* loaded = Reload(record);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(Record(*loaded), record) << "state " << bullet->m_state;
        loaded->finished = 1;
    }
    // Undoes the forced state, as the fired bullet is still in the tree.
    burst[0]->m_state = CBaseBullet::kStateFlying;
}

TEST_F(BulletSaveTest, AReloadedShotStillDealsItsDamageAndItsBurstRunsOnePass)
{
    const std::vector<CBaseBullet*> burst = Shoot(true);
    ASSERT_EQ(burst.size(), 3u);
    // All records are taken before DropFired, which frees the bullets.
    std::vector<std::vector<uint8_t>> records;
    for (CBaseBullet* bullet : burst)
        records.push_back(Record(*bullet));
    const int32_t inFlight = CBaseBullet::GetInFlightCount();
    DropFired(burst);
    // Together with the reset below this clears what a fresh start would not have, so the volley
    // and the counters can only come from the records.
    window->volleys.clear();
    CBaseBullet::ResetFlightState();
    static_cast<void>(inFlight);
    std::vector<CBullet*> loaded;
    for (const auto& record : records)
        loaded.push_back(Reload(record));
    ASSERT_NE(loaded[0], nullptr);
    EXPECT_EQ(loaded[0]->m_damage, 30);
    EXPECT_EQ(loaded[0]->m_stun, 4);
    ASSERT_NE(loaded[0]->m_volley, nullptr);
    EXPECT_EQ(loaded[1]->m_volley, loaded[0]->m_volley) << "one rebuilt volley for the burst";
    EXPECT_EQ(window->volleys.size(), 1u);
    // Set by hand because no weapon fired these bullets. The end of the volley's pass has to clear
    // it again.
    window->shotInProgress = 1;
    RunFrames();
    EXPECT_EQ(enemy.projectileHits, (std::vector<int32_t>{30, 30, 30}));
    EXPECT_TRUE(window->volleys.empty()) << "the volley ran its pass";
    EXPECT_EQ(window->shotInProgress, 0);
}

TEST_F(BulletSaveTest, AReloadedMissStillMissesItsTarget)
{
    shooter.chance = 1.0f;
    // Five draws go to the damage, then the draw of 99 is a roll of 100, far above the chance of
    // 1.
    ASSERT_TRUE(ScriptDraws({Any(), Any(), Any(), Any(), Any(), Whole(99, 100), Any()}));
    CBaseBullet* miss = Shoot(false)[0];
    ASSERT_EQ(miss->m_missedUnit, &enemy);
    const std::vector<uint8_t> record = Record(*miss);
    DropFired({miss});
    CBullet* loaded = Reload(record);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_missedUnit, &enemy);
}

// The plain layout lacks the tagged part with damage and volley, so it is shorter and a bullet
// loaded from it has a damage of 0 and no volley.
TEST_F(BulletSaveTest, WithSaveCompatibilityTheRecordEndsWithTheWaypoints)
{
    CBaseBullet* bullet = Shoot(false)[0];
    const std::vector<uint8_t> tagged = Record(*bullet);
    GetGameConfig().saveCompatibility = true;
    const std::vector<uint8_t> plain = Record(*bullet);
    EXPECT_LT(plain.size(), tagged.size());
    CBullet* loaded = Reload(plain);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_damage, 0) << "the old record carries no damage";
    EXPECT_EQ(loaded->m_volley, nullptr);
}

TEST_F(BulletSaveTest, DamagedOrForeignRecordsAreRefusedOrDroppedWithoutHarm)
{
    CBaseBullet* bullet = Shoot(false)[0];
    std::vector<uint8_t> record = Record(*bullet);
    // Cut short.
    EXPECT_EQ(Reload(std::vector<uint8_t>(record.begin(), record.begin() + 30)), nullptr);
    // A waypoint count far beyond the bytes; without the tag the count stands before the last waypoints.
    GetGameConfig().saveCompatibility = true;
    std::vector<uint8_t> huge = Record(*bullet);
    GetGameConfig().saveCompatibility = false;
    // Counted back from the end: each waypoint takes 25 bytes and the count before them 4. With 10
    // waypoints it would stand 254 bytes before the end.
    const size_t countAt = huge.size() - bullet->m_waypoints.size() * 25 - 4;
    ASSERT_EQ(huge[countAt], bullet->m_waypoints.size());
    // Written low byte first, this makes 0x7fffffff, the largest positive 32-bit count, so the
    // load must compare it with the bytes left before trusting it.
    huge[countAt] = 0xff;
    huge[countAt + 1] = 0xff;
    huge[countAt + 2] = 0xff;
    huge[countAt + 3] = 0x7f;
    EXPECT_EQ(Reload(huge), nullptr);

    // A sub-cell beyond its tile's 3 x 3: the end point's edges are looked up by it. The byte is found as
    // the one that differs between two records.
    bullet->m_subCell[0] = 1;
    bullet->m_subCell[1] = 1;
    const std::vector<uint8_t> middle = Record(*bullet);
    bullet->m_subCell[0] = 2;
    const std::vector<uint8_t> right = Record(*bullet);
    // The records differ only in the first sub-cell coordinate (1 against 2), so the first
    // mismatch is its byte, and the second coordinate is the byte after it.
    const auto subCellAt = static_cast<size_t>(
        std::mismatch(middle.begin(), middle.end(), right.begin()).first - middle.begin());
    ASSERT_LT(subCellAt + 1, middle.size());
    for (size_t which : {subCellAt, subCellAt + 1})
    {
        // Valid values are 0 to 2: 3 is the first one outside and 255 the largest a byte can hold.
        for (uint8_t outside : {uint8_t{3}, uint8_t{255}})
        {
            std::vector<uint8_t> bytes = middle;
            bytes[which] = outside;
            EXPECT_EQ(Reload(bytes), nullptr) << which - subCellAt << " " << int{outside};
        }
    }

    // An unknown shooter: read whole and dropped.
    std::vector<uint8_t> stranger = record;
    // Byte 4 is the first one after the type id and the low byte of the shooter's index. The list
    // has two units, so 9 names none.
    stranger[4] = 9;
    CBullet* dropped = Reload(stranger);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->finished, 1);
    // An unknown weapon.
    bullet->m_weaponProps = nullptr;
    std::vector<uint8_t> nameless = Record(*bullet);
    CBullet* unknown = Reload(nameless);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->finished, 1);
    bullet->finished = 1;
}

TEST_F(BulletSaveTest, ARocketRestoredInFlightStillExplodesWhereItLastTested)
{
    CWeapon launcher(weapons->GetProps("table.launcher"));
    launcher.Fire(&shooter, 0, enemy.tile, TPoint(enemy.tile.x * 3 + 1, enemy.tile.y * 3 + 1), 0, false);
    ASSERT_EQ(launcher.lastShotProjectiles.size(), 1u);
    auto& rocket = static_cast<CRocketBullet&>(*launcher.lastShotProjectiles[0]);
    launcher.ReleaseShot();
    // Set to a tile short of the target, so that a restored value cannot be mistaken for the
    // enemy's tile (8, 2) or for the default (0, 0).
    rocket.m_explodeTile = TPoint(6, 2);
    for (const bool compatible : {false, true})
    {
        SCOPED_TRACE(compatible);
        GetGameConfig().saveCompatibility = compatible;
        const std::vector<uint8_t> record = Record(rocket);
        CRocketBullet* loaded = Reload<CRocketBullet>(record);
        ASSERT_NE(loaded, nullptr);
        // The compatible layout has no explosion point, so the loaded rocket keeps (0, 0). Its
        // record still matches, because that layout does not write the point either.
        EXPECT_EQ(loaded->m_explodeTile, compatible ? TPoint(0, 0) : TPoint(6, 2));
        EXPECT_EQ(Record(*loaded), record);
        loaded->finished = 1;
    }
    GetGameConfig().saveCompatibility = false;
    std::vector<uint8_t> cut = Record(rocket);
    // In the tagged layout the explosion point comes last, so losing four bytes hits it and
    // nothing before it.
    cut.resize(cut.size() - 4);
    EXPECT_EQ(Reload<CRocketBullet>(cut), nullptr) << "the explosion point cut short";
}

} // namespace
} // namespace BulletSaveTestFile
} // namespace Skarvelans
