#include "engine/foundation/TMersenneTwister.h"
#include "engine/render/TAnimatedTexture.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/weapons/CFlare.h"
#include "game/groundcombat/weapons/CThrowableAmmo.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/game/groundcombat/map/ShippedBarnyardFixture.h"
#include "tests/game/groundcombat/weapons/WeaponAttackFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace Skarvelans
{
namespace ThrownObjectsGlTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;

// Grenades and flares of the shipped weapon table thrown by a soldier of full strength along the open
// row south of the barn, with the shipped configuration (a fuse of 1.5 seconds).
class ThrownObjectsGlTest : public ShippedBarnyardBattleGlTest
{
protected:
    static constexpr float kFrame = 0.05f;
    static constexpr int32_t kRow = 10;

    void SetUp() override
    {
        ShippedBarnyardBattleGlTest::SetUp();
        weapons = std::make_unique<CWeaponManager>("assets/weapons_gc.xml");
        if (window)
            window->units = {&thrower};
        // Full strength and a target within the weapon's range: the throw lands where it is aimed.
        thrower.stats.strength = 1.0f;
    }
    void TearDown() override
    {
        kept.clear();
        ShippedBarnyardBattleGlTest::TearDown();
        weapons.reset();
    }

    // Throws the weapon of the table at the tile and lets it go; null when nothing was thrown.
    CThrowableAmmo* Throw(const char* weaponName, const TPoint& tile)
    {
        return Throw(weapons->GetProps(str(weaponName)), tile);
    }
    CThrowableAmmo* Throw(const tWeaponProps* props, const TPoint& tile)
    {
        CWeapon weapon(props);
        weapon.ammoCount = 1;
        weapon.Fire(&thrower, 0, tile, TPoint(tile.x * 3 + 1, tile.y * 3 + 1), 0, false);
        if (weapon.lastShotProjectiles.empty())
            return nullptr;
        kept.push_back(weapon.lastShotProjectiles.front());
        weapon.ReleaseShot();
        return dynamic_cast<CThrowableAmmo*>(kept.back().get());
    }

    // The pixels of a frame that differ from another, as their number and the middle row they span.
    struct tDifference
    {
        int32_t count = 0;
        float middleRow = 0.0f;
    };
    static tDifference Difference(const std::vector<uint32_t>& with, const std::vector<uint32_t>& without)
    {
        tDifference found;
        int32_t top = kHeight;
        int32_t bottom = -1;
        for (size_t i = 0; i < with.size() && i < without.size(); ++i)
        {
            if (with[i] == without[i])
                continue;
            ++found.count;
            const auto row = static_cast<int32_t>(i) / kWidth;
            top = std::min(top, row);
            bottom = std::max(bottom, row);
        }
        found.middleRow = found.count ? static_cast<float>(top + bottom) * 0.5f : 0.0f;
        return found;
    }
    // How many pixels above the floor point under it the sprite is drawn: the frame is drawn with that
    // floor point at `on`, once with the sprite and once without.
    static float HeightAboveFloor(CBattleMap& map, CTileSprite& sprite, const KW50::TVec2& on, int32_t& pixels)
    {
        const KW50::TVec2 floor = sprite.screenPos;
        const std::vector<uint32_t> with = DrawMap(map, floor, on);
        sprite.KW50::TSprite::SetVisible(false);
        const tDifference difference = Difference(with, DrawMap(map, floor, on));
        sprite.KW50::TSprite::SetVisible(true);
        pixels = difference.count;
        return on.y - difference.middleRow;
    }
    // The sum of the colour channels of the frame's pixel.
    static int32_t Brightness(const std::vector<uint32_t>& frame, int32_t x, int32_t y)
    {
        const uint32_t pixel = frame.at(static_cast<size_t>(y * kWidth + x));
        return static_cast<int32_t>((pixel >> 16 & 0xff) + (pixel >> 8 & 0xff) + (pixel & 0xff));
    }

    std::unique_ptr<CWeaponManager> weapons;
    AimingCharacter thrower{ICombatObject::kSidePlayer, 0, kRow};
    std::vector<std::shared_ptr<IGameObject>> kept;
};

TEST_F(ThrownObjectsGlTest, AGrenadeThrownAcrossTheBarnyardFliesInAnArcAndExplodesWhereItLands)
{
    SeeTheGround();
    const TPoint target(10, kRow);
    CThrowableAmmo* grenade = Throw("weapon.grenade.frag", target);
    ASSERT_NE(grenade, nullptr);
    ASSERT_EQ(grenade->m_targetTile, target);
    ASSERT_NE(grenade->m_sprite, nullptr) << "the player sees the throw";
    ASSERT_NE(grenade->m_sprite->GetAnimation(), nullptr);
    grenade->m_sprite->GetAnimation()->LoadNow();

    // Just out of the hand it is drawn low over the thrower's floor; half way it is drawn far higher over
    // the floor under it (that frame is drawn a level's height lower so that the grenade stays inside it).
    window->objectTree->Update(kFrame);
    ASSERT_EQ(grenade->m_state, CThrowableAmmo::kStateFlying);
    int32_t pixels = 0;
    const float atStart = HeightAboveFloor(*map, *grenade->m_sprite, KW50::TVec2(80.0f, 110.0f), pixels);
    EXPECT_GE(pixels, 30) << "the grenade shows";
    EXPECT_GT(atStart, 20.0f);
    EXPECT_LT(atStart, 80.0f);
    const float halfWay = grenade->m_totalDistance * 0.5f;
    for (int32_t frame = 0; frame < 100 && grenade->m_current.x - grenade->m_start.x < halfWay; ++frame)
        window->objectTree->Update(kFrame);
    ASSERT_EQ(grenade->m_state, CThrowableAmmo::kStateFlying);
    const float atMiddle = HeightAboveFloor(*map, *grenade->m_sprite,
                                            KW50::TVec2(80.0f, 110.0f + map->levelOffsetY), pixels);
    EXPECT_GE(pixels, 30) << "the grenade shows";
    EXPECT_GT(atMiddle, atStart + 100.0f);

    // It comes down on the target, its fuse burns, and it goes off there: the fireball stands on its tile.
    for (int32_t frame = 0; frame < 200 && !grenade->finished; ++frame)
        window->objectTree->Update(kFrame);
    ASSERT_TRUE(grenade->finished);
    EXPECT_EQ(grenade->m_state, CThrowableAmmo::kStateGoneOff);
    EXPECT_EQ(window->shotInProgress, 0);
    TTileSpriteHandle fireball;
    for (const TTileSpriteHandle& sprite : map->GetCell(0, target.y, target.x).sprites)
        if (sprite->kind == CTileSprite::kKindEffect && sprite->definition &&
            sprite->definition->GetFileName() == str("particles/explosion/explosion"))
            fireball = sprite;
    ASSERT_NE(fireball, nullptr);
    ASSERT_NE(fireball->GetAnimation(), nullptr);
    fireball->GetAnimation()->LoadNow();
    const KW50::TVec2 at = map->TileToScreen(0, target.x, target.y);
    const KW50::TVec2 on(80.0f, 80.0f);
    const std::vector<uint32_t> withBlast = DrawMap(*map, at, on);
    fireball->KW50::TSprite::SetVisible(false);
    const tDifference blast = Difference(withBlast, DrawMap(*map, at, on));
    EXPECT_GE(blast.count, 500);
    EXPECT_LT(std::abs(blast.middleRow - on.y), 20.0f) << "around the tile's floor";
}

TEST_F(ThrownObjectsGlTest, AtNightAFlaresTileIsBrighterOnceItBurnsThere)
{
    MakeNight(*window, *map);
    const TPoint target(8, kRow);
    const KW50::TVec2 on(80.0f, 90.0f);
    // A point of the tile's grass diamond to one side of the flare's picture.
    const int32_t grassX = static_cast<int32_t>(on.x) - 24;
    const int32_t grassY = static_cast<int32_t>(on.y) - 18;
    const KW50::TVec2 at = map->TileToScreen(0, target.x, target.y);
    const int32_t dark = Brightness(DrawMap(*map, at, on), grassX, grassY);

    auto* flare = dynamic_cast<CFlare*>(Throw("weapon.grenade.flare", target));
    ASSERT_NE(flare, nullptr);
    ASSERT_EQ(flare->m_targetTile, target);
    for (int32_t frame = 0; frame < 200 && flare->m_state != CThrowableAmmo::kStateGoneOff; ++frame)
        window->objectTree->Update(kFrame);
    ASSERT_EQ(flare->m_state, CThrowableAmmo::kStateGoneOff);
    ASSERT_NE(flare->m_sprite, nullptr);
    ASSERT_NE(flare->m_sprite->definition, nullptr);
    EXPECT_EQ(flare->m_sprite->definition->GetFileName(), str("particles/flare/burning"));

    // The light it registered is spread over what the player sees, as the window's sight refresh does.
    const CCombatWindow::tLightSource* registered = window->LightOf(flare);
    ASSERT_NE(registered, nullptr);
    const CCombatWindow::tLightSource& light = *registered;
    EXPECT_EQ(light.tile, target);
    ASSERT_TRUE(ShineLight(*window, *map, light.level, light.tile, static_cast<int32_t>(light.radius + 0.5f)));
    const int32_t lit = Brightness(DrawMap(*map, at, on), grassX, grassY);
    EXPECT_GT(lit, dark + 40);
    EXPECT_GT(lit, 120);
}

TEST_F(ThrownObjectsGlTest, AReloadedBurningFlareStartsItsFlameAfterARandomDelayWithinTheAnimation)
{
    SeeTheGround();
    auto* flare = dynamic_cast<CFlare*>(Throw("weapon.grenade.flare", TPoint(6, kRow)));
    ASSERT_NE(flare, nullptr);
    for (int32_t frame = 0; frame < 200 && flare->m_state != CThrowableAmmo::kStateGoneOff; ++frame)
        window->objectTree->Update(kFrame);
    ASSERT_EQ(flare->m_state, CThrowableAmmo::kStateGoneOff);
    SaveFile out;
    out.OpenMemoryForWriting();
    flare->Save(out);
    flare->finished = 1;
    window->objectTree->Update(kFrame);

    // The burning flare's "main" plays six frames of 90 ms: the delay is 1 + trunc(u x 540) ms for the
    // battle generator's next draw u.
    constexpr uint32_t kSeed = 77;
    KW50::TMersenneTwister probe;
    probe.Seed(kSeed);
    const float expected = static_cast<float>(1 + static_cast<int32_t>(probe.NextDouble() * 540.0)) / 1000.0f;
    window->GetRandom().Seed(kSeed);
    SaveFile in;
    in.OpenMemoryForReading(out.GetMemoryBytes(), SAVE_FILE_VERSION);
    uint32_t typeId = 0;
    ASSERT_TRUE(in.ReadUInt32(typeId));
    auto* loaded = new CFlare(window.get());
    kept.push_back(loaded->shared_from_this());
    ASSERT_TRUE(loaded->Load(in));
    ASSERT_NE(loaded->m_sprite, nullptr);
    EXPECT_NEAR(loaded->m_startDelay, expected, 1e-6f);
    EXPECT_GT(loaded->m_startDelay, 0.0f);
    EXPECT_LE(loaded->m_startDelay, 0.541f);

    // Still for the delay, burning from then on.
    EXPECT_FALSE(loaded->m_sprite->Update(0));
    loaded->Step(loaded->m_startDelay * 0.5f);
    EXPECT_FALSE(loaded->m_sprite->Update(0));
    loaded->Step(loaded->m_startDelay);
    EXPECT_TRUE(loaded->m_sprite->Update(0));
}

TEST_F(ThrownObjectsGlTest, ASmokeGrenadeThrownBetweenASoldierAndAnAlienHidesTheAlienAndSpoilsTheAim)
{
    SeeTheGround();
    window->movementGrid = std::make_unique<CMovementGrid>(window.get(), map);
    window->visionGrid = std::make_unique<CVisionGrid>(map->width * 3, map->height * 3);
    for (int32_t level = 0; level < map->GetLevelCount(); ++level)
    {
        window->movementGrid->AddLevel(map->width, map->height);
        window->visionGrid->AddLevel();
    }
    window->UpdateAllTiles();
    CVisionGrid& grid = *window->visionGrid;
    constexpr int32_t kReach = 20;
    // The thrower's all-round view, as a unit's sight pass runs it: whether it reaches the tile.
    auto seesTile = [&](const TPoint& tile)
    {
        grid.AdvanceStamp();
        window->ComputeAllRoundView(thrower.tile, kReach, 0, 0, 360, 0, -1);
        return grid.IsVisible(0, tile.x * 3 + 1, tile.y * 3 + 1);
    };
    // The alien stands on the farthest tile the thrower sees, a smoke's width away at least.
    constexpr int32_t kNearest = 4;
    TPoint far = thrower.tile;
    auto apart = [&](const TPoint& tile)
    { return std::max(std::abs(tile.x - thrower.tile.x), std::abs(tile.y - thrower.tile.y)); };
    for (int32_t y = 0; y < map->height; ++y)
        for (int32_t x = 0; x < map->width; ++x)
            if (apart(TPoint(x, y)) >= kNearest && apart(TPoint(x, y)) <= kReach / 2 &&
                apart(TPoint(x, y)) > apart(far) && seesTile(TPoint(x, y)))
                far = TPoint(x, y);
    ASSERT_GE(apart(far), kNearest) << "the thrower sees the yard";
    AimingCharacter alien{ICombatObject::kSideAI, far.x, far.y};
    alien.human = false;
    window->units = {&thrower, &alien};
    window->OccupyUnitTiles();
    auto seesAlien = [&] { return seesTile(alien.tile); };
    CWeapon rifle(weapons->GetProps(str("weapon.rifle")));
    rifle.ammoCount = 1;
    auto chance = [&]
    {
        return rifle.ComputeHitChance(&thrower, 0, alien.tile, TPoint(alien.tile.x * 3 + 1, alien.tile.y * 3 + 1),
                                      false, 0, false, nullptr, nullptr);
    };
    ASSERT_TRUE(seesAlien());
    const float clearChance = chance();
    ASSERT_GT(clearChance, 0.0f);

    const tWeaponProps* smokeGrenade = weapons->GetProps(str("weapon.grenade.smoke"));
    ASSERT_NE(smokeGrenade, nullptr);
    const TPoint middle((thrower.tile.x + far.x) / 2, (thrower.tile.y + far.y) / 2);
    CThrowableAmmo* grenade = Throw(smokeGrenade, middle);
    ASSERT_NE(grenade, nullptr);
    for (int32_t frame = 0; frame < 200 && !grenade->finished; ++frame)
        window->objectTree->Update(kFrame);
    ASSERT_TRUE(grenade->finished);
    // The cloud shows after its delay.
    window->objectTree->Update(2.0f);
    EXPECT_NE(grid.GetCloudId(0, middle.x * 3 + 1, middle.y * 3 + 1), 0) << "the smoke fills the tile";

    EXPECT_FALSE(seesAlien()) << "the smoke blocks the line of sight";
    EXPECT_LT(chance(), clearChance) << "a shot through the smoke is less likely to hit";
}

TEST_F(ThrownObjectsGlTest, ASmokeCloudSettlingBetweenASoldierAndAnAlienTakesTheAlienOffTheSoldiersSight)
{
    SeeTheGround();
    window->movementGrid = std::make_unique<CMovementGrid>(window.get(), map);
    window->visionGrid = std::make_unique<CVisionGrid>(map->width * 3, map->height * 3);
    for (int32_t level = 0; level < map->GetLevelCount(); ++level)
    {
        window->movementGrid->AddLevel(map->width, map->height);
        window->visionGrid->AddLevel();
    }
    window->UpdateAllTiles();
    RecordingPlayerControl player;
    player.units = {&thrower};
    thrower.combatWindow = window.get();
    thrower.sightRange = 20;
    // The soldier looks all round; the alien stands on the farthest tile it sees, a smoke's width away at
    // least, and the soldier turns to it.
    thrower.Wear(false, false, false);
    thrower.armour->coneAngle = 360;
    thrower.armour->hasVisualParams = true;
    thrower.UpdateVision(0, thrower.tile);
    auto apart = [&](const TPoint& tile)
    { return std::max(std::abs(tile.x - thrower.tile.x), std::abs(tile.y - thrower.tile.y)); };
    constexpr int32_t kNearest = 4;
    constexpr int32_t kFarthest = 10;
    TPoint far = thrower.tile;
    for (const TPoint& tile : thrower.visibleTiles[0])
        if (apart(tile) >= kNearest && apart(tile) <= kFarthest && apart(tile) > apart(far))
            far = tile;
    ASSERT_GE(apart(far), kNearest) << "the soldier sees the yard";
    thrower.facing = thrower.DirectionTo(thrower.tile, far);
    thrower.UpdateVision(0, thrower.tile);
    AimingCharacter alien{ICombatObject::kSideAI, far.x, far.y};
    alien.human = false;
    window->units = {&thrower, &alien};
    window->OccupyUnitTiles();
    ASSERT_TRUE(thrower.CanSeeUnit(&alien));

    const TPoint middle((thrower.tile.x + far.x) / 2, (thrower.tile.y + far.y) / 2);
    CThrowableAmmo* grenade = Throw("weapon.grenade.smoke", middle);
    ASSERT_NE(grenade, nullptr);
    for (int32_t frame = 0; frame < 200 && !grenade->finished; ++frame)
        window->objectTree->Update(kFrame);
    ASSERT_TRUE(grenade->finished);
    window->objectTree->Update(2.0f);
    ASSERT_NE(window->visionGrid->GetCloudId(0, middle.x * 3 + 1, middle.y * 3 + 1), 0) << "the smoke fills the tile";
    // The battle frame's step for tiles whose sight changed: the soldier looks again without moving.
    window->ProcessChangedTiles();
    EXPECT_FALSE(thrower.CanSeeUnit(&alien)) << "the soldier's own list of seen tiles lost the alien";
}

} // namespace
} // namespace ThrownObjectsGlTestFile
} // namespace Skarvelans
