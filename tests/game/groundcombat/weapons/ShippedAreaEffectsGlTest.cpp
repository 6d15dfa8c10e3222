#include "engine/render/TAnimatedTexture.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/FireSound.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/weapons/CBaseBullet.h"
#include "game/groundcombat/weapons/CExplosion.h"
#include "game/groundcombat/weapons/CFireSmoke.h"
#include "game/groundcombat/weapons/CGasTypeManager.h"
#include "game/groundcombat/weapons/CRootGameObject.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "tests/game/groundcombat/map/ShippedBarnyardFixture.h"
#include "tests/game/groundcombat/weapons/WeaponAttackFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Skarvelans
{
namespace ShippedAreaEffectsGlTestFile
{
namespace
{

using KW50::str;

// The barnyard as a battle's map in the window, with the shipped configuration, gas types and effects; the
// player sees all of its ground.
class ShippedAreaEffectsGlTest : public ShippedBarnyardBattleGlTest
{
protected:
    static constexpr int32_t kCrateX = 9;
    static constexpr int32_t kCrateY = 2;

    void SetUp() override
    {
        ShippedBarnyardBattleGlTest::SetUp();
        if (map)
            SeeTheGround();
    }
    std::vector<CFireSmoke*> FiresAndClouds() const
    {
        std::vector<CFireSmoke*> found;
        for (const auto& child : window->objectTree->GetChildren())
        {
            IGameObject* typed = nullptr;
            if (child->IsKindOf(IGameObject::kTypeFireSmoke, &typed))
                found.push_back(static_cast<CFireSmoke*>(typed));
        }
        return found;
    }

    // The pixels in which two frames differ, and how many of them show red over blue by the margin; each
    // differing pixel is expected within reach of the point.
    struct tFrameChange
    {
        int32_t changed = 0;
        int32_t reddish = 0;
    };
    static tFrameChange CompareFrames(const std::vector<uint32_t>& with, const std::vector<uint32_t>& without,
                                      const KW50::TVec2& near, int32_t reach, int32_t redOverBlue)
    {
        tFrameChange change;
        for (size_t i = 0; i < with.size() && i < without.size(); ++i)
        {
            if (with[i] == without[i])
                continue;
            ++change.changed;
            const int32_t x = static_cast<int32_t>(i) % kWidth;
            const int32_t y = static_cast<int32_t>(i) / kWidth;
            EXPECT_LT(std::abs(static_cast<float>(x) - near.x), static_cast<float>(reach)) << x << "," << y;
            EXPECT_LT(std::abs(static_cast<float>(y) - near.y), static_cast<float>(reach)) << x << "," << y;
            const int32_t r = static_cast<int32_t>(with[i] >> 16 & 0xff);
            const int32_t b = static_cast<int32_t>(with[i] & 0xff);
            change.reddish += r > b + redOverBlue ? 1 : 0;
        }
        return change;
    }

};

TEST_F(ShippedAreaEffectsGlTest, AGrenadeBlastShowsItsFireballBurnsTheCrateAndItsFiresDieOverTurnStarts)
{
    const TTileSpriteHandle crate = map->GetCell(0, kCrateY, kCrateX).sprites.back();
    ASSERT_EQ(crate->definition->GetFileName(), str("farm/crate"));
    TestBlastInfo info;
    info.damage = 40;
    CExplosion blast;
    blast.showEffect = true;
    const KW50::TPoint centre(kCrateX, kCrateY);
    CExplosionBase::Explode(blast, 0, centre, 2.0f, nullptr, info, str(), 100, 100, str());

    // The fireball stands at the crate's tile; it is the only difference between a frame with it and one
    // without, and what it shows there is fiery: red and green well over blue.
    TTileSpriteHandle effect;
    for (const TTileSpriteHandle& sprite : map->GetCell(0, kCrateY, kCrateX).sprites)
        if (sprite->kind == CTileSprite::kKindEffect && sprite->GetDepth() == map->maxBaseLayer + 102)
            effect = sprite;
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect->GetAnimation(), nullptr);
    effect->GetAnimation()->LoadNow();
    const KW50::TVec2 at = map->TileToScreen(0, kCrateX, kCrateY);
    const KW50::TVec2 on(80.0f, 70.0f);
    const std::vector<uint32_t> withBlast = DrawMap(*map, at, on);
    effect->KW50::TSprite::SetVisible(false);
    const tFrameChange change = CompareFrames(withBlast, DrawMap(*map, at, on), on, 40, 60);
    EXPECT_GE(change.changed, 50);
    EXPECT_GE(change.reddish, change.changed * 3 / 4);

    // The flammable crate is burnt out and its tile burns; the other tiles in reach burn or smoke.
    EXPECT_EQ(crate->hitPoints, 0);
    std::vector<CFireSmoke*> spawned = FiresAndClouds();
    ASSERT_FALSE(spawned.empty());
    const auto onCrate =
        std::find_if(spawned.begin(), spawned.end(), [&](const CFireSmoke* f) { return f->tile == centre; });
    ASSERT_NE(onCrate, spawned.end());
    EXPECT_EQ((*onCrate)->kind, CFireSmoke::kKindFire);
    ASSERT_NE((*onCrate)->sprite->definition, nullptr);
    EXPECT_EQ((*onCrate)->sprite->definition->GetFileName(), str(CFireSmoke::kFireDefinition));

    // They show after their delay; at every turn start fires die down to smoke and smoke clears.
    window->objectTree->Update(2.0f);
    for (const CFireSmoke* each : FiresAndClouds())
        EXPECT_TRUE(each->started && each->sprite->IsVisible());
    config->fireChanceOfDissipating = 100;
    config->smokeChanceOfDissipating = 100;
    for (int32_t turn = 0; turn < 2; ++turn)
    {
        for (CFireSmoke* each : FiresAndClouds())
            each->OnNewTurn();
        window->objectTree->Update(0.0f);
        for (const CFireSmoke* each : FiresAndClouds())
            EXPECT_EQ(each->kind, CFireSmoke::kKindSmoke);
    }
    EXPECT_TRUE(FiresAndClouds().empty());
    EXPECT_FALSE(map->HasFireInCell(centre, 0));
}

TEST_F(ShippedAreaEffectsGlTest, EveryGasCloudTheFireAndTheExplosionHaveAnAnimation)
{
    std::vector<str> names = {str(CFireSmoke::kFireDefinition), str("particles/explosion/explosion")};
    for (const char* gas :
         {"FlammableTilesSmoke", "TerrainExplosiveSmoke", "PowerCoresSmoke", "Smoke", "StunGas"})
    {
        const tGasType* type = gases->GetGasType(str(gas));
        ASSERT_NE(type, nullptr) << gas;
        names.push_back(type->animName);
    }
    for (const str& name : names)
    {
        CSpectre* definition = spectres->Get(name);
        ASSERT_NE(definition, nullptr) << name.CStr();
        const std::shared_ptr<CTileSprite> sprite =
            CreateTileSprite(nullptr, nullptr, definition, CTileSprite::kKindEffect, 3, 0, {1, 1}, true);
        ASSERT_TRUE(sprite->PlayAnimation(str("main"))) << name.CStr();
        EXPECT_GE(sprite->GetFrameCount(), 6) << name.CStr();
    }
    const std::string log = ReadWholeFile(KW50::GetLogPath().CStr()).value_or("");
    EXPECT_EQ(log.find("particles"), std::string::npos) << log;
}

TEST_F(ShippedAreaEffectsGlTest, EveryProjectileImpactAndBurningFlareTheWeaponTablesNameHasAnAnimation)
{
    // The names as the tables write them, so that a weapon added later is checked too.
    std::vector<std::pair<std::string, std::string>> named = {{"projectiles/shadow", "shadow_NY"},
                                                              {"particles/fire/flame", "main"}};
    const std::string attribute = "spectre=\"";
    for (const char* table : {"assets/weapons_gc.xml", "assets/vehicleweapons_gc.xml"})
    {
        const std::string text = ReadWholeFile(table).value_or("");
        ASSERT_FALSE(text.empty()) << table;
        for (size_t at = text.find(attribute); at != std::string::npos; at = text.find(attribute, at + 1))
        {
            const size_t start = at + attribute.size();
            const std::string name = text.substr(start, text.find('"', start) - start);
            if (name.rfind("projectiles/", 0) == 0 || name.rfind("impacts/", 0) == 0 ||
                name.rfind("particles/flare/", 0) == 0)
                named.emplace_back(name, "main");
        }
    }
    ASSERT_GT(named.size(), 10u);
    for (const auto& [name, timeline] : named)
    {
        CSpectre* definition = spectres->Get(str(name.c_str()));
        ASSERT_NE(definition, nullptr) << name;
        const std::shared_ptr<CTileSprite> sprite =
            CreateTileSprite(nullptr, nullptr, definition, CTileSprite::kKindEffect, 3, 0, {1, 1}, true);
        EXPECT_TRUE(sprite->PlayAnimation(str(timeline.c_str()))) << name;
        EXPECT_GE(sprite->GetFrameCount(), 1) << name;
    }
    const std::string log = ReadWholeFile(KW50::GetLogPath().CStr()).value_or("");
    EXPECT_EQ(log.find("projectiles"), std::string::npos) << log;
    EXPECT_EQ(log.find("impacts"), std::string::npos) << log;
}

TEST_F(ShippedAreaEffectsGlTest, TheFireSoundFollowsTheNearestSeenFire)
{
    window->SetSize(800, 600);
    auto* fire =
        new CFireSmoke(KW50::TPoint(kCrateX, kCrateY), *window, 0, CFireSmoke::kKindFire, 0.0f, str());
    ASSERT_TRUE(fire->started);
    // Half way between the full-volume radius (800 / 8) and the fire range (800 / 5 x 3).
    const KW50::TVec2 at = map->TileToScreen(0, kCrateX, kCrateY);
    // The middle of the 800 x 600 window 290 pixels left of the fire.
    window->cameraX = static_cast<int32_t>(400.0f - (at.x - 290.0f));
    window->cameraY = static_cast<int32_t>(300.0f - at.y);
    std::vector<FireSound::tSource> sources;
    float flame = 0.0f;
    float flare = 0.0f;
    FireSound::CollectSources(*window, sources);
    ASSERT_EQ(sources.size(), 1u);
    FireSound::GetLevels(window->GetWidth(), sources, flame, flare);
    EXPECT_FLOAT_EQ(flame, 0.5f);
    EXPECT_FLOAT_EQ(flare, 0.0f);

    map->GetCell(0, kCrateY, kCrateX).flags[2] = 0;
    FireSound::CollectSources(*window, sources);
    FireSound::GetLevels(window->GetWidth(), sources, flame, flare);
    EXPECT_FLOAT_EQ(flame, 0.0f);
}

TEST_F(ShippedAreaEffectsGlTest, ARifleBurstAtTheBarnsWindowShowsItsTracerInFlightAndBreaksTheWindow)
{
    // The window stands in the barn's south wall, on the tile's largest-y side; the unit aims at that side
    // from four tiles south.
    const KW50::TPoint windowTile(5, 7);
    const TTileSpriteHandle barnWindow = map->GetCell(0, windowTile.y, windowTile.x).sprites.back();
    ASSERT_EQ(barnWindow->definition->GetFileName(), str("farm/window"));
    window->visionGrid = std::make_unique<CVisionGrid>(map->width * 3, map->height * 3);
    for (int32_t level = 0; level < map->GetLevelCount(); ++level)
        window->visionGrid->AddLevel();
    CWeaponManager weapons("assets/weapons_gc.xml");
    // The battle's generator is seeded from the process-wide one, which earlier tests have drawn from: a
    // seed of its own keeps the damage rolls, and so the window's fate, the same in every run.
    window->GetRandom().Seed(7);
    AimingCharacter unit(ICombatObject::kSidePlayer, windowTile.x, windowTile.y + 4);
    unit.chance = 1000.0f;
    CWeapon rifle(weapons.GetProps(str("weapon.rifle")));
    ASSERT_NE(rifle.props, nullptr);
    rifle.ammoCount = 24;
    rifle.Fire(&unit, 0, windowTile, KW50::TPoint(windowTile.x * 3 + 1, windowTile.y * 3 + 2), 0, true);
    ASSERT_EQ(rifle.lastShotProjectiles.size(), 3u);
    auto& first = static_cast<CBaseBullet&>(*rifle.lastShotProjectiles[0]);
    rifle.ReleaseShot();
    ASSERT_TRUE(first.m_sprite) << "the player sees the line of fire";
    ASSERT_NE(first.m_sprite->GetAnimation(), nullptr);
    first.m_sprite->GetAnimation()->LoadNow();

    // One frame on, the tracer is the only difference between a frame with it and one without, close to
    // where it flies, and it glows: red well over blue.
    window->objectTree->Update(0.05f);
    ASSERT_EQ(first.m_state, CBaseBullet::kStateFlying);
    const KW50::TVec2 at(first.m_pos.x, first.m_pos.y + static_cast<float>(first.m_sprite->drawOffset.y));
    const KW50::TVec2 on(80.0f, 60.0f);
    const std::vector<uint32_t> withTracer = DrawMap(*map, at, on);
    first.m_sprite->KW50::TSprite::SetVisible(false);
    const tFrameChange change = CompareFrames(withTracer, DrawMap(*map, at, on), on, 16, 40);
    first.m_sprite->KW50::TSprite::SetVisible(true);
    EXPECT_GE(change.changed, 10);
    EXPECT_GE(change.reddish, change.changed / 2);

    for (int32_t frame = 0; frame < 200 && !window->objectTree->GetChildren().empty(); ++frame)
        window->objectTree->Update(0.05f);
    EXPECT_TRUE(window->objectTree->GetChildren().empty());
    EXPECT_EQ(CBaseBullet::GetInFlightCount(), 0);
    EXPECT_EQ(window->shotInProgress, 0) << "the last arrival cleared the shot";
    EXPECT_EQ(barnWindow->hitPoints, 0);
    EXPECT_NE(barnWindow->GetStateName(0), str("default"));
}

} // namespace
} // namespace ShippedAreaEffectsGlTestFile
} // namespace Skarvelans
