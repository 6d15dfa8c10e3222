/*
 * Flares are thrown here by a real weapon read from a small weapons table, then followed from
 * flight to burning, darkness and removal. Throw fires one shot and keeps its projectile;
 * RunUntilBurning updates the window's object tree until the flare has gone off. From there the
 * tests drive turns with OnNewTurn and sight with SeeCell or OnCellVisibility. Light is checked in
 * two places that must agree: the flare's own flag and the window's light list.
 */
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/weapons/CFlare.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "tests/game/groundcombat/weapons/WeaponAttackFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace FlareTestFile
{
namespace
{

using KW50::TPoint;

// Flares from the weapons table thrown from (0, 0) at (4, 0), burning for three of the player's turns.
class FlareTest : public WeaponAttackTest
{
protected:
    void SetUp() override
    {
        WeaponAttackTest::SetUp();
        config->baseThrowingRangeLimit = 6.0f;
        config->grenadeExplosionDelay = 0.2f;
        config->flareTurnCount = 3;
        WriteDefinition("projectiles/flare");
        WriteDefinition("effects/flare");
        // Both spectre names must match the definitions written just above, since the projectile
        // and its after-effect refer to them by name.
        Write("weapons_gc.xml", R"(<Weapons><Weapon name="table.flare" bulletType="flare">
            <props range="10" clipSize="1"/><SingleShot><Set1 ap="20" accuracy="60"/></SingleShot>
            <Ammos><Ammo name="table.ammo" damage="0"><Projectile speed="400" spectre="projectiles/flare"/>
            <Impact radius="6"/><AfterImpact spectre="effects/flare"/></Ammo></Ammos></Weapon></Weapons>)");
        // The manager reads its table from the file, so the table has to be written before this
        // line.
        weapons = std::make_unique<CWeaponManager>("assets/weapons_gc.xml");
        thrower.stats.strength = 0.6f;
        window->units = {&thrower};
    }
    void TearDown() override
    {
        // The test's own references to flares are dropped before the base fixture is torn down.
        // The weapon table goes last, so it outlasts everything made from its props.
        kept.clear();
        WeaponAttackTest::TearDown();
        weapons.reset();
    }
    // Returns null when the shot made no projectile or made one that is not a flare. The raw
    // pointer stays valid after the local weapon is gone because kept shares ownership until
    // TearDown.
    CFlare* Throw(ICombatObject& unit)
    {
        CWeapon weapon(weapons->GetProps("table.flare"));
        // Scripts the throw's draw as the lowest of 101 values, so where the flare lands does not
        // hang on chance.
        EXPECT_TRUE(ScriptDraws({Whole(0, 101)}));
        // The aim point is given on a grid three times finer than the tiles: tile (4, 0) becomes
        // (13, 1), the middle of its three by three points.
        weapon.Fire(&unit, 0, target, TPoint(target.x * 3 + 1, target.y * 3 + 1), 0, false);
        if (weapon.lastShotProjectiles.empty())
            return nullptr;
        kept.push_back(weapon.lastShotProjectiles.front());
        weapon.ReleaseShot();
        return dynamic_cast<CFlare*>(kept.back().get());
    }
    void RunUntilBurning(const CFlare& flare)
    {
        // The cap of 400 frames of 0.05 is 20 seconds of game time. A flare that never goes off
        // ends the loop and fails the caller's next check instead of hanging the test.
        for (int32_t i = 0; i < 400 && flare.m_state != CThrowableAmmo::kStateGoneOff; ++i)
            window->objectTree->Update(kFrame);
    }
    // The flare's light is registered on level 0 at the target tile.
    bool LitAtTarget(const CFlare* flare) const
    {
        const CCombatWindow::tLightSource* light = window->LightOf(flare);
        return light && light->level == 0 && light->tile == target;
    }
    bool Called(const std::string& prefix) const
    {
        return std::any_of(window->calls.begin(), window->calls.end(),
                           [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    }

    static constexpr float kFrame = 0.05f;
    std::vector<std::shared_ptr<IGameObject>> kept;
    std::unique_ptr<CWeaponManager> weapons;
    TPoint target{4, 0};
    AimingCharacter thrower{ICombatObject::kSidePlayer, 0, 0};
};

TEST_F(FlareTest, AFlareBurnsForTheConfiguredTurnsThenGoesWhenSeenOrGoesDarkUntilSeen)
{
    for (bool seen : {true, false})
    {
        // Both passes throw at a seen cell; they differ only in what is seen just before the third
        // turn.
        SeeCell(target.x, target.y, true);
        CFlare* flare = Throw(thrower);
        ASSERT_NE(flare, nullptr);
        window->calls.clear();
        RunUntilBurning(*flare);
        ASSERT_EQ(flare->m_state, CThrowableAmmo::kStateGoneOff);
        EXPECT_TRUE(LitAtTarget(flare)) << "lit where it landed";
        EXPECT_EQ(flare->m_lightRegistered, 1);
        std::vector<FireSound::tSource> sources;
        FireSound::CollectSources(*window, sources);
        // One source is right on the second pass too, although kept still owns the finished flare
        // of the first.
        ASSERT_EQ(sources.size(), 1u);
        EXPECT_EQ(sources[0].kind, FireSound::kFlareSource) << "a burning flare is heard";
        // With a turn count of 3, two new turns must leave the flare burning; the third decides
        // its end.
        flare->OnNewTurn();
        flare->OnNewTurn();
        EXPECT_FALSE(flare->finished);
        SeeCell(target.x, target.y, seen);
        window->calls.clear();
        flare->OnNewTurn();
        if (seen)
        {
            EXPECT_TRUE(flare->finished) << "the third turn after the throw ends it";
            continue;
        }
        EXPECT_FALSE(flare->finished);
        EXPECT_EQ(flare->m_burntOut, 1);
        EXPECT_EQ(window->LightOf(flare), nullptr);
        EXPECT_EQ(flare->m_lightRegistered, 0);
        // The vector still holds the source found earlier, so the check below passes only if
        // collecting replaces the old contents.
        FireSound::CollectSources(*window, sources);
        EXPECT_TRUE(sources.empty()) << "a dark flare is silent";
        flare->OnCellVisibility(true);
        EXPECT_TRUE(flare->finished) << "a dark flare goes when its cell is next seen";
    }
}

TEST_F(FlareTest, APlayersFlareAlwaysShowsItsFlightAndOneLandingUnseenIsLitButHidden)
{
    // Nothing of the map is seen: the line test fails.
    CFlare* players = Throw(thrower);
    ASSERT_NE(players, nullptr);
    EXPECT_EQ(players->m_visible, 1);
    EXPECT_NE(players->m_sprite, nullptr);
    RunUntilBurning(*players);
    EXPECT_EQ(players->m_lightRegistered, 1);
    ASSERT_NE(players->m_sprite, nullptr);
    EXPECT_FALSE(players->m_sprite->IsVisible()) << "its cell is not seen";

    AimingCharacter alien(ICombatObject::kSideAI, 0, 1);
    window->units.push_back(&alien);
    CFlare* aliens = Throw(alien);
    ASSERT_NE(aliens, nullptr);
    // An alien's flare gets no sprite in unseen flight, unlike the player's; it is made when the
    // flare starts to burn.
    EXPECT_EQ(aliens->m_visible, 0);
    EXPECT_EQ(aliens->m_sprite, nullptr);
    RunUntilBurning(*aliens);
    EXPECT_EQ(aliens->m_lightRegistered, 1);
    ASSERT_NE(aliens->m_sprite, nullptr) << "a burning flare has its picture for when its cell is seen";
    EXPECT_FALSE(aliens->m_sprite->IsVisible());
    aliens->OnCellVisibility(true);
    EXPECT_TRUE(aliens->m_sprite->IsVisible());
}

TEST_F(FlareTest, AFlareLoadedInFlightIsLitOnlyWhenItLands)
{
    CFlare* flare = Throw(thrower);
    ASSERT_NE(flare, nullptr);
    // One frame is enough to set it moving but too short to land, so the save is taken in
    // mid-flight.
    window->objectTree->Update(kFrame);
    ASSERT_EQ(flare->m_state, CThrowableAmmo::kStateFlying);
    SaveFile out;
    out.OpenMemoryForWriting();
    flare->Save(out);
    // The original is finished and one update run, so that only the loaded flare is left to land
    // and light the tile.
    flare->finished = 1;
    window->objectTree->Update(kFrame);

    window->calls.clear();
    SaveFile in;
    in.OpenMemoryForReading(out.GetMemoryBytes(), SAVE_FILE_VERSION);
    // Save writes the type id first, but Load does not read it: the caller must take it off the
    // stream before calling Load.
    uint32_t typeId = 0;
    ASSERT_TRUE(in.ReadUInt32(typeId));
    EXPECT_EQ(typeId, static_cast<uint32_t>(IGameObject::kTypeFlare));
    // Nothing here deletes the loaded flare. The updates below reach it through the window's
    // object tree.
    auto* loaded = new CFlare(window.get());
    ASSERT_TRUE(loaded->Load(in));
    EXPECT_EQ(loaded->m_lightRegistered, 0);
    EXPECT_EQ(window->LightOf(loaded), nullptr);
    RunUntilBurning(*loaded);
    EXPECT_EQ(loaded->m_lightRegistered, 1);
    EXPECT_TRUE(LitAtTarget(loaded));
}

} // namespace
} // namespace FlareTestFile
} // namespace Skarvelans
