/*
 * Checks what a unit does with its looping sound, its teleport effect and the effects of a hit,
 * against real sprite definitions and a real sound manager on a fake audio device. The fixture
 * builds scratch assets first, then the manager, configuration, definitions and map, and finally
 * points the unit at the window. Each test calls one unit method and reads the outcome from the
 * unit's fields, the sprites in its map cell, the manager's instance count or the window's
 * recorded calls. Teardown releases things in an order that matters.
 */
#include "engine/sound/SoundDataSources.h"
#include "engine/sound/TSoundInstance.h"
#include "engine/sound/TSoundManager.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "platform/PlatformAudioDevice.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace Skarvelans
{
namespace UnitEffectsTestFile
{
namespace
{

// A unit on a small battle map, with the bundled teleport effect and one sound cue in a scratch assets
// folder, sounding on a fake audio device that never finishes a sound by itself.
class UnitEffectsTest : public ModWorldTest
{
protected:
    void SetUp() override
    {
        ModWorldTest::SetUp();
        KW50::RegisterOggBuilder();
        std::filesystem::create_directories(m_world / "assets/sounds");
        // Both folder trees must exist before the loop below, because copy_file creates no missing
        // directories and throws when it fails.
        std::filesystem::create_directories(m_world / "assets/tiles/effects");
        for (const char* name :
             {"sounds/click.ogg", "tiles/psi_teleport_spectre.xml", "tiles/effects/psi_teleport.xml",
              "tiles/effects/psi_teleport.png", "tiles/splatter_teal_spectre.xml",
              "tiles/effects/splatter_teal.xml", "tiles/effects/splatter_teal.png",
              "tiles/hit_spark_spectre.xml", "tiles/effects/hit_spark.xml", "tiles/effects/hit_spark.png"})
            std::filesystem::copy_file(RepositoryPath(std::string("assets/") + name),
                                       m_world / (std::string("assets/") + name));
        WriteAsset("sounds_gc.xml",
                   "<Sounds><General><Sound name=\"Steps\" volume=\"1\"><Wave>sounds/click.ogg"
                   "</Wave></Sound></General></Sounds>");
        WriteAsset("psionic.xml", "<PsionicEffects><Teleportation anim=\"psi_teleport\" sfx=\"Steps\"/>"
                                  "</PsionicEffects>");
        // Fake mode goes on before the manager is built and off only after the manager is gone, so
        // the manager spends its whole life on the fake device.
        KW50::PlatformAudioDevice::SetFakeMode(true);
        manager = std::make_unique<KW50::TSoundManager>();
        config =
            std::make_unique<CConfig>("assets/noconfig.xml", "assets/sounds_gc.xml", "assets/psionic.xml");
        definitions = std::make_unique<CSpectreContainer>();
        window.battleMap = std::make_unique<CBattleMap>(6, 6, &window);
        // Two levels are needed because the unit stands on level 1, counted from 0.
        window.battleMap->AddLevel();
        window.battleMap->AddLevel();
        unit.combatWindow = &window;
    }
    void TearDown() override
    {
        // The loop is stopped while the manager still exists; the map goes before the definitions
        // that its effect sprites refer to.
        unit.loopSound.Stop(0.0f);
        window.battleMap.reset();
        // The battle's end may hold an effect sprite, which needs its definition while it goes.
        window.endAnimation.reset();
        definitions.reset();
        config.reset();
        manager.reset();
        KW50::PlatformAudioDevice::SetFakeMode(false);
        ModWorldTest::TearDown();
    }

    std::unique_ptr<KW50::TSoundManager> manager;
    std::unique_ptr<CConfig> config;
    std::unique_ptr<CSpectreContainer> definitions;
    RecordingGroundCombatWindow window;
    // Declared last, so it is destroyed before the window it points to. It stands at x 2, y 3 on
    // level 1.
    TestCharacter unit{ICombatObject::kSidePlayer, 2, 3, 1};
};

TEST_F(UnitEffectsTest, StoppingTheLoopSilencesAPlayingCueAndForgetsItsPlace)
{
    unit.loopSound.Start(kSoundGeneral, "Steps", 0, 0.0f);
    std::shared_ptr<KW50::TSoundInstance> playing = unit.loopSound.GetCurrentInstance();
    ASSERT_NE(playing, nullptr);
    // The cue's name and level are set by hand, to values other than the empty name and -1
    // expected after the stop.
    unit.loopCueName = "Steps";
    unit.loopCueLevel = 1;
    unit.StopLoopSound();
    EXPECT_FALSE(unit.loopSound.IsPlaying());
    EXPECT_TRUE(unit.loopCueName.IsEmpty());
    EXPECT_EQ(unit.loopCueLevel, -1);

    // Without a playing sound nothing changes.
    unit.loopCueName = "Steps";
    unit.loopCueLevel = 1;
    // The loop is already silent from the first call, so this one must leave the name and level
    // alone.
    unit.StopLoopSound();
    EXPECT_STREQ(unit.loopCueName.CStr(), "Steps");
    EXPECT_EQ(unit.loopCueLevel, 1);
}

TEST_F(UnitEffectsTest, TheTeleportEffectPlaysOnTheUnitsTileAboveTheMapAndRemovesItself)
{
    window.battleMap->maxBaseLayer = 7;
    const size_t soundsBefore = manager->GetInstanceCount();
    // With false the effect is still created, but the instance count must not move; only the call
    // with true adds a sound.
    EXPECT_NE(unit.ShowTeleportEffect(false), nullptr);
    EXPECT_EQ(manager->GetInstanceCount(), soundsBefore);
    std::shared_ptr<CTileSprite> effect = unit.ShowTeleportEffect(true);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(manager->GetInstanceCount(), soundsBefore + 1) << "the effect's cue plays once";
    EXPECT_EQ(effect->level, 1);
    EXPECT_EQ(effect->tile, KW50::TPoint(2, 3));
    // The depth follows the map's highest base layer: with maxBaseLayer at 7 the effect is
    // expected at 11, four above it.
    EXPECT_EQ(effect->GetDepth(), 11);
    EXPECT_EQ(effect->removeWhenAnimationEnds, 1);
    // GetCell takes level, row, column, so the unit's tile (2, 3) on level 1 is read as (1, 3, 2).
    const auto& cell = window.battleMap->GetCell(1, 3, 2).sprites;
    EXPECT_NE(std::find(cell.begin(), cell.end(), effect), cell.end());

    // The last unit leaving hands the effect to the battle's end.
    RecordingPlayerControl player;
    // Making this the player's only unit turns its departure into the last one, which triggers the
    // end sequence.
    player.units = {&unit};
    unit.LeaveBattlefield();
    EXPECT_EQ(window.calls.back(), "SetEndSequence(object, 1.5)");

    config->teleportationAnim = "";
    EXPECT_EQ(unit.ShowTeleportEffect(true), nullptr);
}

TEST_F(UnitEffectsTest, AWoundShowsTheBloodSplatterAndAStoppedHitTheSparkWhereThePlayerSees)
{
    config->bloodSplatterVaskAnim = "splatter_teal";
    config->bloodSplatterRandomOffset = 4;
    config->hitSparkAnim = "hit_spark";
    tWeaponProps weapon;
    weapon.ammos.resize(1);
    unit.combatWindow = &window;
    unit.hitPoints = unit.maxHitPoints = 100;
    const auto effects = [&]()
    {
        std::vector<std::string> names;
        // A sprite without a definition is listed as an empty name rather than skipped, so an
        // unexpected sprite still breaks the comparison below.
        for (const TTileSpriteHandle& sprite : window.battleMap->GetCell(1, 3, 2).sprites)
            names.push_back(sprite->definition ? sprite->definition->GetId().CStr() : "");
        return names;
    };
    unit.OnProjectileHit(nullptr, &weapon, 0, 10, 0);
    EXPECT_TRUE(effects().empty()) << "the player does not see the cell";

    // Flag 2 of the cell decides whether the player sees it. The same hit that left no sprite a
    // moment ago now has to leave one.
    window.battleMap->GetCell(1, 3, 2).flags[2] = 1;
    unit.OnProjectileHit(nullptr, &weapon, 0, 10, 0);
    // Only the fourth argument differs from the hit before: 10 wounds and gives the splatter, 0 is
    // a stopped hit and gives the spark.
    unit.OnProjectileHit(nullptr, &weapon, 0, 0, 0);
    EXPECT_EQ(effects(), (std::vector<std::string>{"splatter_teal", "hit_spark"}));
    for (const TTileSpriteHandle& sprite : window.battleMap->GetCell(1, 3, 2).sprites)
        EXPECT_EQ(sprite->removeWhenAnimationEnds, 1);
}

} // namespace
} // namespace UnitEffectsTestFile
} // namespace Skarvelans
