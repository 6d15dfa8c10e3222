/*
 * Tests throws from the accuracy roll to the explosion. Throw fires a weapon with scripted random
 * draws, which settles the target tile and level at once; stepping the battle's object tree then
 * takes the grenade from flying to landed and, after its fuse or at the end of the turn, to gone
 * off. Draws must be scripted before the throw that uses them. The save tests record a grenade,
 * retire it and load the record into a new one, which has to finish the same course in the same
 * battle.
 */
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/weapons/CGrenade.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "tests/game/groundcombat/weapons/WeaponAttackFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace ThrownAmmoTestFile
{
namespace
{

using KW50::TPoint;

// Grenades thrown by a unit of strength 0.6 standing at (0, 0): range 10, a throwing range of 14, a fuse of
// half a second; the seen ones show "projectiles/grenade".
class ThrownAmmoTest : public WeaponAttackTest
{
protected:
    void SetUp() override
    {
        // The throwing range of 14 is the strength of 0.6 x 10, plus the weapon's modifier of 2,
        // plus the base limit of 6. Tests change one of these terms to shorten it.
        WeaponAttackTest::SetUp();
        config->baseThrowingRangeLimit = 6.0f;
        config->grenadeExplosionDelay = 0.5f;
        config->damageRandomChance = 0.0f;
        grenade.throwingRangeModifier = 2.0f;
        grenade.ammos[0].projectileSpeed = 400;
        grenade.ammos[0].impactRadius = 1.0f;
        grenade.ammos[0].projectileSpectre = "projectiles/grenade";
        WriteDefinition("projectiles/grenade");
        thrower.stats.strength = 0.6f;
        // The battle has to list the thrower, because a saved grenade refers to it by its index in
        // this list.
        window->units = {&thrower};
    }
    void TearDown() override
    {
        // The order matters: the grenades are let go before the base fixture is torn down, and the
        // weapon table goes last because grenades point at its properties.
        kept.clear();
        WeaponAttackTest::TearDown();
        weapons.reset();
    }

    // Throws the weapon at the tile; null when nothing was thrown.
    CThrowableAmmo* Throw(CWeapon& weapon, const TPoint& tile, int32_t level = 0, bool release = true)
    {
        // A tile is 3 x 3 vision cells and the aim is its middle one, so tile (7, 2) becomes cell
        // (22, 7).
        weapon.Fire(&thrower, level, tile, TPoint(tile.x * 3 + 1, tile.y * 3 + 1), 0, false);
        if (weapon.lastShotProjectiles.empty())
            return nullptr;
        // Shares ownership of the grenade, so the plain pointer returned stays valid after the
        // battle has dropped the finished object. Tests rely on this when they read its state
        // afterwards.
        kept.push_back(weapon.lastShotProjectiles.front());
        auto* thrown = dynamic_cast<CThrowableAmmo*>(kept.back().get());
        if (release)
            weapon.ReleaseShot();
        return thrown;
    }
    CThrowableAmmo* Throw(const TPoint& tile, int32_t level = 0)
    {
        // The weapon ends with this call, but the grenade flies on: it is owned by the kept list,
        // and the properties belong to the fixture.
        CWeapon weapon(&grenade);
        return Throw(weapon, tile, level);
    }
    // Steps the battle's objects until the object is finished or the frames run out; the frames taken.
    int32_t RunUntilFinished(const CThrowableAmmo& thrown, int32_t frames = 400)
    {
        // The limit of 400 frames, 20 seconds of battle time, turns a grenade that never finishes
        // into a failed check instead of an endless loop. An object that is already finished takes
        // 0 frames.
        int32_t frame = 0;
        for (; frame < frames && !thrown.finished; ++frame)
            window->objectTree->Update(kFrame);
        return frame;
    }
    void RunFrames(int32_t frames)
    {
        for (int32_t i = 0; i < frames; ++i)
            window->objectTree->Update(kFrame);
    }
    // Puts the camera far off the map, where nothing that follows the grenade leaves it.
    void ParkCamera()
    {
        window->cameraX = kParkedCamera;
        window->cameraY = kParkedCamera;
    }
    bool CameraMoved() const { return window->cameraX != kParkedCamera || window->cameraY != kParkedCamera; }
    static constexpr int32_t kParkedCamera = 100000;
    // A table with a grenade, for saved throws.
    void LoadWeaponTable()
    {
        // Range, throwing modifier, speed and impact radius match the fixture's own grenade, so
        // both fly alike. The difference is the name: a loaded record finds its weapon by name,
        // which works only for a weapon in a table.
        Write("weapons_gc.xml", R"(<Weapons><Weapon name="table.grenade" bulletType="grenade">
            <props range="10" clipSize="1" throwingRangeModifier="2"/><SingleShot><Set1 ap="20" accuracy="60"/>
            </SingleShot><Ammos><Ammo name="table.ammo" damage="50"><Impact radius="1"/>
            <Projectile speed="400" spectre="projectiles/grenade"/></Ammo></Ammos></Weapon></Weapons>)");
        weapons = std::make_unique<CWeaponManager>("assets/weapons_gc.xml");
    }
    static std::vector<uint8_t> Record(const CThrowableAmmo& thrown)
    {
        SaveFile file;
        file.OpenMemoryForWriting();
        thrown.Save(file);
        return file.GetMemoryBytes();
    }
    // Reads a record (its type id first) into a new grenade of the tree.
    CGrenade* Reload(const std::vector<uint8_t>& bytes)
    {
        SaveFile file;
        file.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
        uint32_t typeId = 0;
        // Saving writes the type id ahead of the grenade's own data and Load starts behind it, so
        // it has to be read off first.
        EXPECT_TRUE(file.ReadUInt32(typeId));
        EXPECT_EQ(typeId, static_cast<uint32_t>(IGameObject::kTypeGrenade));
        auto* grenadeObject = new CGrenade(window.get());
        // Asking a plain new object for its shared pointer works only if it already has a shared
        // owner, so construction must have handed it to the battle.
        kept.push_back(grenadeObject->shared_from_this());
        EXPECT_TRUE(grenadeObject->Load(file));
        return grenadeObject;
    }

    static constexpr float kFrame = 0.05f;
    std::vector<std::shared_ptr<IGameObject>> kept;
    std::unique_ptr<CWeaponManager> weapons;
    AimingCharacter thrower{ICombatObject::kSidePlayer, 0, 0};
};

TEST_F(ThrownAmmoTest, AThrowBeyondTheThrowingRangeComesDownAtItsEndAlongTheLine)
{
    // 0.6 x 10 + 2 + 1 = 9 tiles; (11, 8) is 13.6 away: 9 / 13.6 of the way is (7.28, 5.29).
    config->baseThrowingRangeLimit = 1.0f;
    // This draw is the accuracy roll, one of 101 values from 0 to 100. A roll of 0 lands at any
    // accuracy, so no draws for scatter are needed.
    ASSERT_TRUE(ScriptDraws({Whole(0, 101)}));
    CThrowableAmmo* thrown = Throw(TPoint(11, 8));
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(thrown->m_targetTile, TPoint(7, 5));
    EXPECT_EQ(thrown->m_state, CThrowableAmmo::kStateFlying);
}

TEST_F(ThrownAmmoTest, TheRollAgainstStrengthAndExcessRangeLandsOrScattersWithinItsSpread)
{
    // (11, 5) is 12.08 tiles away: excess 2, accuracy (1 - 2 / 10) x 0.6 x 100 = 48; the spread is
    // trunc(7 x 1.208 x 0.4 x 0.8) = 2 tiles per axis, kept on the map.
    struct Case
    {
        int32_t roll;
        int32_t xDraw;
        int32_t yDraw;
        TPoint lands;
    };
    // A roll up to the accuracy lands, so 48 is the last hit and 49 the first miss. On each axis
    // the draw less the spread of 2 is the offset: draws 1 and 3 move (11, 5) by -1 and +1 to (10,
    // 6). A draw of 4 would give column 13, which is held at 11.
    const Case cases[] = {
        {48, 0, 0, TPoint(11, 5)},
        {49, 4, 0, TPoint(11, 3)},
        {49, 0, 2, TPoint(9, 5)},
        {100, 1, 3, TPoint(10, 6)},
    };
    for (const Case& c : cases)
    {
        // Five values per axis cover offsets from -2 to 2. For the roll of 48 the last two draws
        // have no effect.
        ASSERT_TRUE(ScriptDraws({Whole(c.roll, 101), Whole(c.xDraw, 5), Whole(c.yDraw, 5)}));
        CThrowableAmmo* thrown = Throw(TPoint(11, 5));
        ASSERT_NE(thrown, nullptr);
        EXPECT_EQ(thrown->m_targetTile, c.lands) << "roll " << c.roll;
    }
}

TEST_F(ThrownAmmoTest, AVehicleThrowerHitsOnlyOnARollOfZero)
{
    // The strength of a vehicle counts as 0, which leaves a throwing range of 2 + 6 = 8 and an
    // accuracy of 0. The target is still within that range, so the throw is not cut short.
    thrower.isVehicle = 1;
    // A throwing range of 8; (7, 3) is 7.6 tiles away. Accuracy 0; the spread is trunc(7 x 0.76 x 1 x 0.2) = 1.
    ASSERT_TRUE(ScriptDraws({Whole(0, 101)}));
    EXPECT_EQ(Throw(TPoint(7, 3))->m_targetTile, TPoint(7, 3));
    // With a spread of 1 there are three values per axis: draws 0 and 2 give offsets -1 and +1,
    // from (7, 3) to (6, 4).
    ASSERT_TRUE(ScriptDraws({Whole(1, 101), Whole(0, 3), Whole(2, 3)}));
    EXPECT_EQ(Throw(TPoint(7, 3))->m_targetTile, TPoint(6, 4));
}

TEST_F(ThrownAmmoTest, AThrowThatTheThrowerWouldHaveHitStopsAtAnObstacleWhosePassRollFails)
{
    thrower.tile = TPoint(2, 2);
    // A solid object halfway to (7, 2), as tall as the arc rises.
    window->visionGrid->AddLevel();
    window->visionGrid->AddLevel();
    for (uint32_t level = 0; level < 3; ++level)
    {
        // Cell (13, 7) is the middle of tile (4, 2), on the line of the throw. It is filled on all
        // three levels so that the arc cannot pass above it.
        tVisionCell& cell = window->visionGrid->Cell(level, 13, 7);
        cell.objectId = 3;
        cell.sightFactor = 0.0f;
        cell.penetrable = 0;
    }
    CWeapon probe(&grenade);
    std::vector<tSightTraceStep> blocks;
    // The probe traces the same line that Throw will use, so the expected tile comes from the
    // trace and not from a fixed number. A result below 1 means that the line is blocked.
    const float line = probe.ThrowTrace(&thrower, 0, TPoint(22, 7), 10000, false, nullptr, &blocks);
    ASSERT_LT(line, 1.0f);
    ASSERT_FALSE(blocks.empty());
    // Dividing by 3 turns vision cells back into tiles.
    const TPoint obstacle(blocks[0].x / 3, blocks[0].y / 3);
    EXPECT_EQ(obstacle.y, 2);
    EXPECT_LT(obstacle.x, 7);
    // Accuracy 60 (5 tiles, within range): a roll of 60 misses the blocked line but would have hit a clear
    // one, so nothing scatters and the first obstacle's pass roll decides.
    ASSERT_TRUE(ScriptDraws({Whole(60, 101), Whole(99, 100)}));
    CThrowableAmmo* thrown = Throw(TPoint(7, 2));
    ASSERT_NE(thrown, nullptr);
    // The pass roll of 99 is the highest of its 100 values and fails, so the grenade comes down at
    // the obstacle and not at (7, 2).
    EXPECT_EQ(thrown->m_targetTile, obstacle);
}

TEST_F(ThrownAmmoTest, AThrowOverAnOpenHoleFallsToTheFirstFloorBelowButNeverUnderLevelZero)
{
    AddLevel();
    AddLevel();
    // The vision grid gets the same two levels as the map, so a throw on level 2 exists in both.
    window->visionGrid->AddLevel();
    window->visionGrid->AddLevel();
    struct Case
    {
        std::vector<int32_t> holes;
        int32_t lands;
    };
    // The holes are the levels without a floor at (5, 5). Thrown on level 2, a grenade falls past
    // 2 and 1 to level 0 when both are open, and it stays on 0 even when that floor is missing
    // too.
    const Case cases[] = {{{}, 2}, {{2}, 1}, {{2, 1}, 0}, {{2, 1, 0}, 0}};
    for (const Case& c : cases)
    {
        // The floors are put back first, because the holes of the previous case are still in the
        // map.
        for (int32_t level = 0; level < 3; ++level)
            GridCell(5, 5, level).hasFloor = 1;
        for (int32_t level : c.holes)
            GridCell(5, 5, level).hasFloor = 0;
        ASSERT_TRUE(ScriptDraws({Whole(0, 101)}));
        CThrowableAmmo* thrown = Throw(TPoint(5, 5), 2);
        ASSERT_NE(thrown, nullptr);
        EXPECT_EQ(thrown->m_level, c.lands) << c.holes.size() << " holes";
        EXPECT_EQ(thrown->m_targetTile, TPoint(5, 5));
    }
}

TEST_F(ThrownAmmoTest, ASeenGrenadeFliesInAnArcAndAnUnseenOneGoesOffAfterTheSameFuseWithoutASprite)
{
    BlastTarget enemy(ICombatObject::kSideAI, 6, 0);
    Stand(enemy);
    std::vector<int32_t> framesTaken;
    for (bool seen : {true, false})
    {
        // The throw runs along row 0, so the sight of this row alone decides whether it is seen.
        for (int32_t x = 0; x < kMapWidth; ++x)
            SeeCell(x, 0, seen);
        enemy.hits.clear();
        ParkCamera();
        ASSERT_TRUE(ScriptDraws({Whole(0, 101)}));
        CThrowableAmmo* thrown = Throw(TPoint(6, 0));
        ASSERT_NE(thrown, nullptr);
        EXPECT_EQ(thrown->m_visible, seen ? 1 : 0);
        EXPECT_EQ(thrown->m_sprite != nullptr, seen);
        int32_t highest = 0;
        int32_t frames = 0;
        while (thrown->m_state == CThrowableAmmo::kStateFlying && frames < 400)
        {
            window->objectTree->Update(kFrame);
            ++frames;
            // Upward offsets are negative, hence the sign. The state is checked again after the
            // update because the grenade may have landed in this very frame.
            if (thrown->m_sprite && thrown->m_state == CThrowableAmmo::kStateFlying)
                highest = std::max(highest, -thrown->m_sprite->drawOffset.y);
        }
        EXPECT_EQ(thrown->m_state, CThrowableAmmo::kStateLanded);
        if (seen)
        {
            // 1.8 level heights of 100 pixels at mid-flight, back on the floor at the end.
            EXPECT_GT(highest, 150);
            EXPECT_EQ(thrown->m_sprite->drawOffset.y, 0);
            EXPECT_TRUE(CameraMoved());
        }
        else
            EXPECT_FALSE(CameraMoved());
        // Adds the frames of the fuse to those of the flight, so the comparison at the end covers
        // the whole time until the explosion.
        frames += RunUntilFinished(*thrown);
        EXPECT_TRUE(thrown->finished);
        EXPECT_EQ(thrown->m_state, CThrowableAmmo::kStateGoneOff);
        EXPECT_EQ(enemy.hits.size(), 1u) << "the grenade exploded next to the enemy";
        EXPECT_EQ(window->shotInProgress, 0);
        framesTaken.push_back(frames);
    }
    // Being seen may change the sprite and the camera but not the timing.
    EXPECT_EQ(framesTaken[0], framesTaken[1]);
}

TEST_F(ThrownAmmoTest, AWeaponThatGoesOffAtTurnEndWaitsForTheTurnEndList)
{
    grenade.explodeAtTurnEnd = true;
    BlastTarget enemy(ICombatObject::kSideAI, 4, 0);
    Stand(enemy);
    ASSERT_TRUE(ScriptDraws({Whole(0, 101)}));
    CThrowableAmmo* thrown = Throw(TPoint(4, 0));
    // 200 frames are 10 seconds, far more than the flight and the half-second fuse need, so a
    // grenade still lying there is not waiting for its fuse.
    RunFrames(200);
    EXPECT_EQ(thrown->m_state, CThrowableAmmo::kStateWaitingForTurnEnd);
    EXPECT_FALSE(thrown->finished);
    EXPECT_TRUE(enemy.hits.empty());
    EXPECT_EQ(window->shotInProgress, 0) << "the shot is over once it lies";
    ASSERT_EQ(window->turnEndObjects.size(), 1u);

    // With the camera parked, the centre of the screen can only show tile (4, 0) below if the
    // explosion moved the view there.
    ParkCamera();
    // A call sets off one object and takes it off the list; on an empty list it returns false, as
    // the last check shows.
    EXPECT_TRUE(window->ExplodeNextTurnEndObject());
    EXPECT_TRUE(window->turnEndObjects.empty());
    EXPECT_EQ(thrown->m_state, CThrowableAmmo::kStateGoneOff);
    EXPECT_EQ(enemy.hits.size(), 1u);
    EXPECT_EQ(window->battleMap->ScreenToTile(0, window->ScreenCentre()), TPoint(4, 0)) << "shown going off";
    EXPECT_FALSE(window->ExplodeNextTurnEndObject());
}

TEST_F(ThrownAmmoTest, ASavedGrenadeFliesOnOrBurnsItsFuseAfterLoading)
{
    LoadWeaponTable();
    // The whole map is seen, so the throw has a sprite and the loaded flight has one to restore.
    SeeAll();
    BlastTarget enemy(ICombatObject::kSideAI, 6, 0);
    Stand(enemy);
    for (bool inFlight : {true, false})
    {
        enemy.hits.clear();
        CWeapon weapon(weapons->GetProps("table.grenade"));
        ASSERT_TRUE(ScriptDraws({Whole(0, 101)}));
        CThrowableAmmo* thrown = Throw(weapon, TPoint(6, 0));
        ASSERT_NE(thrown, nullptr);
        // Two frames leave the grenade in the air. For the other round, the loop below steps on
        // until it has just landed and its fuse has not yet run out.
        RunFrames(inFlight ? 2 : 1);
        while (!inFlight && thrown->m_state == CThrowableAmmo::kStateFlying)
            RunFrames(1);
        ASSERT_EQ(thrown->m_state, inFlight ? CThrowableAmmo::kStateFlying : CThrowableAmmo::kStateLanded);
        const std::vector<uint8_t> bytes = Record(*thrown);
        // The original is retired and the battle stepped once before loading, so that only the
        // loaded grenade can hit the enemy. The single hit expected at the end depends on this.
        thrown->finished = 1;
        RunFrames(1);

        CGrenade* loaded = Reload(bytes);
        EXPECT_EQ(loaded->m_state, thrown->m_state);
        EXPECT_EQ(loaded->m_targetTile, TPoint(6, 0));
        EXPECT_EQ(loaded->m_thrower, &thrower);
        EXPECT_EQ(loaded->m_sprite != nullptr, inFlight) << "only a flight is shown again";
        RunUntilFinished(*loaded);
        EXPECT_EQ(loaded->m_state, CThrowableAmmo::kStateGoneOff);
        EXPECT_EQ(enemy.hits.size(), 1u);
    }
}

TEST_F(ThrownAmmoTest, ALoadedThrowOfAnUnknownWeaponIsDroppedAndOneWithoutItsThrowerLandsAtOnce)
{
    LoadWeaponTable();
    BlastTarget enemy(ICombatObject::kSideAI, 6, 0);
    Stand(enemy);
    {
        ASSERT_TRUE(ScriptDraws({Whole(0, 101)}));
        // This throw uses the fixture's grenade, whose name is not in the table just written. The
        // record still loads successfully, as Reload checks, but the grenade comes out finished
        // and without properties.
        CThrowableAmmo* unknown = Throw(TPoint(6, 0));
        const std::vector<uint8_t> bytes = Record(*unknown);
        unknown->finished = 1;
        CGrenade* loaded = Reload(bytes);
        EXPECT_TRUE(loaded->finished) << "a weapon neither table knows cannot go off";
        EXPECT_EQ(loaded->m_weaponProps, nullptr);
    }
    CWeapon weapon(weapons->GetProps("table.grenade"));
    ASSERT_TRUE(ScriptDraws({Whole(0, 101)}));
    CThrowableAmmo* thrown = Throw(weapon, TPoint(6, 0));
    ASSERT_NE(thrown, nullptr);
    // The battle no longer lists the thrower: its index is saved as none.
    window->units = {&enemy};
    // Recorded only after the list of units has changed, since the thrower's index is looked up at
    // the moment of saving.
    const std::vector<uint8_t> bytes = Record(*thrown);
    thrown->finished = 1;
    RunFrames(1);
    CGrenade* loaded = Reload(bytes);
    EXPECT_EQ(loaded->m_thrower, nullptr);
    // The record was made in flight, yet without a thrower the grenade is put down at once and has
    // no sprite. Its fuse still runs, and the explosion reaches the enemy at the target tile.
    EXPECT_EQ(loaded->m_state, CThrowableAmmo::kStateLanded);
    EXPECT_EQ(loaded->m_sprite, nullptr);
    RunUntilFinished(*loaded);
    EXPECT_EQ(loaded->m_state, CThrowableAmmo::kStateGoneOff);
    EXPECT_EQ(enemy.hits.size(), 1u);
}

} // namespace
} // namespace ThrownAmmoTestFile
} // namespace Skarvelans
