/*
 * Tests how a character turns its state into pictures: which animation name a stance and facing
 * give, which sprite set its armour and hands select, and how animations, overlays and effects are
 * started or held back while they load. Definitions come from files written or copied into the
 * scratch assets, and a CSpectreContainer supplies them for the tile sprites of the unit. The
 * files must therefore be in place before MakeSprite is called. Sprites made by MakeSprite run on
 * a clock that the tests move with Reset.
 */
#include "engine/foundation/TClock.h"
#include "engine/render/TAnimatedTexture.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"

#include "game/groundcombat/weapons/CWeapon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace CharacterSpritesTestFile
{
namespace
{

// GetSoldierSpriteSetName gives this name when no candidate exists, even if this set is not there
// either: the test of the set names writes no such file. Other tests use it as an ordinary set to
// start from.
constexpr char kLastResort[] = "units/skarvelan/none/soldier";
// Far beyond the longest shot animation of the soldier's set.
constexpr int32_t kShotClockLimitMs = 10000;

// A definition with one animation, enough for a sprite set to exist and be switched to.
std::string OneAnimationDefinition()
{
    return "<spectre id=\"s\" width=\"1\" height=\"1\"><state id=\"default\" name=\"s\">"
           "<anim anim=\"idle_D\" src=\"units/none\"/></state></spectre>";
}

tWeaponProps Weapon(const char* name, int32_t bulletType, bool monoUse = false)
{
    tWeaponProps props;
    props.name = name;
    props.bulletType = bulletType;
    props.isMonoUse = monoUse;
    return props;
}

// A character on a small battle map in a scratch assets folder; the shipped soldier, shadow, drop pod and
// effect sets are copied in by the tests that play animations.
class CharacterSpritesTest : public ModWorldTest
{
protected:
    void SetUp() override
    {
        ModWorldTest::SetUp();
        config = std::make_unique<CConfig>("assets/noconfig.xml", "assets/nosounds.xml", "assets/nopsi.xml");
        definitions = std::make_unique<CSpectreContainer>();
        window.battleMap = std::make_unique<CBattleMap>(6, 6, &window);
        window.battleMap->AddLevel();
        window.battleMap->maxBaseLayer = 3;
        unit.combatWindow = &window;
    }
    void TearDown() override
    {
        // The glow hangs on the unit's sprite as a child, so it is taken off first. The sprites
        // were made with plain pointers to the battle map and to a definition, so both of those
        // are released after them.
        unit.RemoveHoverGlow();
        unit.sprite.reset();
        unit.shadowSprite.reset();
        unit.dropPodSprite.reset();
        window.battleMap.reset();
        definitions.reset();
        config.reset();
        ModWorldTest::TearDown();
    }
    void CopyShipped(const std::string& relative)
    {
        const std::filesystem::path to = m_world / ("assets/" + relative);
        std::filesystem::create_directories(to.parent_path());
        // Works for a single file and for a whole folder. Without an overwrite option
        // std::filesystem::copy throws when a target file already exists, so a test may copy each
        // path only once. The rescan comes last, so that it sees the copied files.
        std::filesystem::copy(RepositoryPath("assets/" + relative), to,
                              std::filesystem::copy_options::recursive);
        Rescan();
    }
    // Gives the unit a sprite of the set and a clock of the test's own, paused at 0; the named
    // animations are loaded at once (the tests run no loader thread).
    void MakeSprite(const char* set, std::initializer_list<const char*> loaded = {})
    {
        CSpectre* definition = definitions->Get(set);
        ASSERT_NE(definition, nullptr) << set;
        unit.sprite = CreateTileSprite(window.battleMap.get(), &unit, definition, 1, 6, 0, unit.tile, true);
        clock = KW50::TClock::Create();
        unit.sprite->SetClock(clock);
        for (const char* animation : loaded)
            unit.sprite->GetAnimation(animation);
    }

    std::unique_ptr<CConfig> config;
    std::unique_ptr<CSpectreContainer> definitions;
    RecordingGroundCombatWindow window;
    // Stands in column 2, row 3 of level 0. GetCell takes level, row and column, so the unit's own
    // cell is GetCell(0, 3, 2) in the tests.
    TestCharacter unit{ICombatObject::kSidePlayer, 2, 3, 0};
    std::shared_ptr<KW50::TClock> clock;
};

TEST_F(CharacterSpritesTest, AnimationNamesFollowTheStanceAndTheFacing)
{
    struct tCase
    {
        int32_t action;
        int32_t facing;
        bool kneeling;
        const char* name;
    };
    // Facings 0 to 7 end in D, DK, K, EK, E, ENY, NY and DNY, and the facings outside that range,
    // 9 and -1, end in DNY too. Kneeling adds "crouch" to shots, throws, hits and idling, but not
    // to vaulting, standing up, landing or hovering. Idling at facing 9 also loses the crouch: the
    // kneeling row gives idle_DNY. kAnimationCount is no action and gives an empty name.
    const tCase cases[] = {
        {ICharacter::kAnimationSingleShot, 2, true, "crouchsingleshot_K"},
        {ICharacter::kAnimationBurst, 7, false, "burstshot_DNY"},
        {ICharacter::kAnimationIdle, 0, true, "crouchidle_D"},
        {ICharacter::kAnimationIdle, 9, true, "idle_DNY"},
        {ICharacter::kAnimationHitReaction, -1, true, "crouchinjured_DNY"},
        {ICharacter::kAnimationThrow, 4, true, "crouchgrenade_E"},
        {ICharacter::kAnimationVault, 5, true, "vault_ENY"},
        {ICharacter::kAnimationStandUp, 1, true, "up_DK"},
        {ICharacter::kAnimationKneelDown, 3, false, "crouch_EK"},
        {ICharacter::kAnimationTakeOff, 6, false, "prehover_NY"},
        {ICharacter::kAnimationLanding, 6, true, "posthover_NY"},
        {ICharacter::kAnimationHoverGlow, 0, false, "hoverglow_D"},
        {ICharacter::kAnimationHover, 0, true, "hover_D"},
        {ICharacter::kAnimationCount, 0, false, ""},
    };
    for (const tCase& c : cases)
    {
        unit.isKneeling = c.kneeling ? 1 : 0;
        EXPECT_STREQ(unit.GetAnimationName(c.action, c.facing).CStr(), c.name) << c.action << " " << c.facing;
    }
}

TEST_F(CharacterSpritesTest, SpriteSetNamesTakeTheFirstCandidateThatExists)
{
    // Each definition serves one step of the search: shield with weapon, weapon alone, no weapon,
    // shield with an empty hand, and the armour's own shadow.
    for (const char* set : {"units/skarvelan/basic/weapon.combatshield.shotgun/soldier",
                            "units/skarvelan/plain/weapon.shotgun/soldier", "units/skarvelan/bare/none/soldier",
                            "units/skarvelan/basic/weapon.combatshield.unarmed/soldier",
                            "units/skarvelan/basic/shadows/shadow"})
        WriteAsset(std::string(set) + "_spectre.xml", OneAnimationDefinition());
    const tWeaponProps shield = Weapon("weapon.combatshield", kBulletTypeShield);
    const tWeaponProps dotless = Weapon("combatshield", kBulletTypeShield);
    const tWeaponProps shotgun = Weapon("weapon.shotgun", kBulletTypeBullet);
    struct tCase
    {
        const tWeaponProps* shield;
        const tWeaponProps* weapon;
        const char* armour;
        const char* set;
    };
    // With a shield, the weapon's name without its first part is put behind the shield's:
    // weapon.combatshield and weapon.shotgun give weapon.combatshield.shotgun. The basic folder
    // has that set; the plain one does not and falls back to weapon.shotgun, and the bare one has
    // only none. Armour text with path steps, or with a file name and a line break, ends at the
    // last resort.
    const tCase cases[] = {
        {&shield, &shotgun, "basic", "units/skarvelan/basic/weapon.combatshield.shotgun/soldier"},
        {&shield, nullptr, "basic", "units/skarvelan/basic/weapon.combatshield.unarmed/soldier"},
        // The shield shown as the weapon counts as no weapon.
        {&shield, &shield, "basic", "units/skarvelan/basic/weapon.combatshield.unarmed/soldier"},
        {&dotless, &shotgun, "plain", "units/skarvelan/plain/weapon.shotgun/soldier"},
        {&shield, &shotgun, "plain", "units/skarvelan/plain/weapon.shotgun/soldier"},
        {nullptr, &shotgun, "bare", "units/skarvelan/bare/none/soldier"},
        {nullptr, &shotgun, "", kLastResort},
        {nullptr, nullptr, "", kLastResort},
        {&shield, &shotgun, "../../../basic", kLastResort},
        {nullptr, &shotgun, "basic/weapon.combatshield.shotgun/soldier_spectre.xml\n", kLastResort},
    };
    for (const tCase& c : cases)
        EXPECT_STREQ(ICharacter::GetSoldierSpriteSetName(c.shield, c.weapon, c.armour).CStr(), c.set)
            << c.armour;

    // The shadow is looked for beside the weapon folder of the same armour, so the rifle set named
    // here need not exist. Without a shadow there, or with a path too short to name an armour, the
    // shared units/shadow is taken.
    EXPECT_STREQ(ICharacter::GetShadowSpriteSetName("units/skarvelan/basic/weapon.rifle/soldier").CStr(),
                 "units/skarvelan/basic/shadows/shadow");
    EXPECT_STREQ(ICharacter::GetShadowSpriteSetName("units/skarvelan/plain/weapon.rifle/soldier").CStr(),
                 "units/shadow");
    EXPECT_STREQ(ICharacter::GetShadowSpriteSetName("units/soldier").CStr(), "units/shadow");
    EXPECT_STREQ(ICharacter::GetShadowSpriteSetName("").CStr(), "units/shadow");
}

TEST_F(CharacterSpritesTest, TheSpriteSetShowsTheWeaponOfTheRightHand)
{
    for (const char* weapon : {"weapon.rifle", "weapon.pistol", "weapon.grenade", "weapon.combatshield.unarmed"})
        WriteAsset(std::string("units/skarvelan/basic/") + weapon + "/soldier_spectre.xml",
                   OneAnimationDefinition());
    WriteAsset("units/skarvelan/none/soldier_spectre.xml", OneAnimationDefinition());
    WriteAsset("units/shadow_spectre.xml", OneAnimationDefinition());
    MakeSprite(kLastResort);
    // Starts on a set that is no shadow, so the checks for units/shadow below prove that
    // UpdateSpriteSet switches the shadow sprite as well.
    unit.shadowSprite = CreateTileSprite(window.battleMap.get(), &unit, definitions->Get(kLastResort), 5, 5, 0,
                                         unit.tile, true);
    unit.armour = std::make_unique<CArmour>("basic");
    const tWeaponProps rifle = Weapon("weapon.rifle", kBulletTypeBullet);
    const tWeaponProps pistol = Weapon("weapon.pistol", kBulletTypeBullet);
    const tWeaponProps grenade = Weapon("weapon.grenade", kBulletTypeGrenade);
    const tWeaponProps shield = Weapon("weapon.combatshield", kBulletTypeShield);
    // Real weapons in the hands, made again for each case with its rounds.
    std::array<std::unique_ptr<CWeapon>, 2> held;
    // Rebuilds both hands from props and rounds; null props leave the hand empty. held owns the
    // weapons and the unit gets plain pointers, so each slot is set again after its old weapon is
    // freed.
    const auto hold = [&](const tWeaponProps* hand0, int32_t rounds0, const tWeaponProps* hand1, int32_t rounds1)
    {
        const std::array<std::pair<const tWeaponProps*, int32_t>, 2> hands{{{hand0, rounds0}, {hand1, rounds1}}};
        for (size_t slot = 0; slot < 2; ++slot)
        {
            held[slot].reset();
            if (hands[slot].first)
            {
                held[slot] = std::make_unique<CWeapon>(hands[slot].first);
                held[slot]->ammoCount = hands[slot].second;
            }
            unit.hands[slot] = held[slot].get();
        }
    };

    struct tCase
    {
        const tWeaponProps* hand0;
        int32_t rounds0;
        const tWeaponProps* hand1;
        int32_t rounds1;
        int32_t handBefore;
        const char* shown;
        int32_t handAfter;
    };
    // A gun goes before a grenade, even before a loaded one in the hand shown so far, as in the
    // first row. Between two guns the hand shown so far keeps its place: pistol and rifle give the
    // rifle from hand 1 and the pistol from hand 0. A grenade or shield held alone is shown, and
    // displayedHand moves to the hand that was chosen.
    const tCase cases[] = {
        {&rifle, 10, &grenade, 1, 1, "weapon.rifle", 0},
        {&grenade, 0, &rifle, 10, 0, "weapon.rifle", 1},
        {&pistol, 10, &rifle, 10, 1, "weapon.rifle", 1},
        {&pistol, 10, &rifle, 10, 0, "weapon.pistol", 0},
        {&grenade, 2, nullptr, 0, 1, "weapon.grenade", 0},
        {nullptr, 0, &shield, 5, 1, "weapon.combatshield.unarmed", 1},
    };
    KW50::str previous = unit.sprite->definition->GetFileName();
    for (const tCase& c : cases)
    {
        hold(c.hand0, c.rounds0, c.hand1, c.rounds1);
        unit.displayedHand = c.handBefore;
        window.hudNeedsRefresh = 0;
        unit.UpdateSpriteSet();
        EXPECT_STREQ(unit.sprite->definition->GetFileName().CStr(),
                     (std::string("units/skarvelan/basic/") + c.shown + "/soldier").c_str());
        EXPECT_EQ(unit.displayedHand, c.handAfter) << c.shown;
        // A refresh is wanted only when the set changes. The first three rows all show the rifle,
        // so they expect 1, 0 and 0; the pistol, grenade and shield rows that follow expect 1
        // each.
        EXPECT_EQ(window.hudNeedsRefresh, previous != unit.sprite->definition->GetFileName() ? 1 : 0) << c.shown;
        previous = unit.sprite->definition->GetFileName();
        EXPECT_STREQ(unit.shadowSprite->definition->GetFileName().CStr(), "units/shadow");
    }

    // The item just used is shown whatever the hands would choose, once.
    hold(&rifle, 10, &pistol, 10);
    unit.displayedHand = 0;
    // With hand 0 shown the rifle would keep its place, but lastUsedItem overrides that once and
    // is then cleared. displayedHand moves to 1 along with it, which is why the second update
    // stays with the pistol.
    unit.lastUsedItem = held[1].get();
    unit.UpdateSpriteSet();
    EXPECT_STREQ(unit.sprite->definition->GetFileName().CStr(), "units/skarvelan/basic/weapon.pistol/soldier");
    EXPECT_EQ(unit.displayedHand, 1);
    EXPECT_EQ(unit.lastUsedItem, nullptr);
    window.hudNeedsRefresh = 0;
    unit.UpdateSpriteSet();
    EXPECT_EQ(window.hudNeedsRefresh, 0) << "the same set again needs no refresh";

    // Between a load and its after-load step nothing changes.
    unit.canSeeOnLoad = 0;
    // Hand 0 would bring the rifle back if the update did its work; with canSeeOnLoad at 0 it
    // leaves the sprite alone.
    unit.displayedHand = 0;
    unit.UpdateSpriteSet();
    EXPECT_STREQ(unit.sprite->definition->GetFileName().CStr(), "units/skarvelan/basic/weapon.pistol/soldier");
}

// PlayCharacterAnimation returns true when it starts the animation. It returns false for one that
// is still playing or cannot be loaded, and in both cases the caller's dt stays at 0.25.
TEST_F(CharacterSpritesTest, PlayingAnAnimationNeitherRestartsItNorWaitsForAMissingOne)
{
    CopyShipped("units/skarvelan/none");
    CopyShipped("units/shadow");
    CopyShipped("units/shadow_spectre.xml");
    // The set itself minus one animation file, which then cannot be loaded.
    std::filesystem::remove(m_world / "assets/units/skarvelan/none/soldier/crouch_D.xml");
    Rescan();
    MakeSprite(kLastResort, {"injured_D", "crouch_D"});
    unit.CreateShadowSprite();
    unit.shadowSprite->GetAnimation("shadow_D");
    ASSERT_NE(unit.shadowSprite, nullptr);
    EXPECT_STREQ(unit.shadowSprite->definition->GetFileName().CStr(), "units/shadow");
    EXPECT_EQ(unit.shadowSprite->kind, 5);
    EXPECT_EQ(unit.shadowSprite->GetDepth(), 5);

    float dt = 0.25f;
    EXPECT_TRUE(unit.PlayCharacterAnimation("injured_D", 0, dt));
    EXPECT_STREQ(unit.sprite->animationName.CStr(), "injured_D");
    EXPECT_STREQ(unit.shadowSprite->animationName.CStr(), "shadow_D");
    EXPECT_FALSE(unit.PlayCharacterAnimation("injured_D", 0, dt)) << "still playing";
    EXPECT_FLOAT_EQ(dt, 0.25f);
    // Moves the clock in ten steps of 100 ms and updates the sprite at each, so the animation is
    // over by 1000 ms at the latest and the same name may start again.
    for (int32_t ms = 100; ms <= 1000; ms += 100)
    {
        clock->Reset(ms);
        unit.sprite->UpdateAnimation();
    }
    EXPECT_TRUE(unit.PlayCharacterAnimation("injured_D", 0, dt)) << "finished: played again";

    // One name lost its file above, the other is made up. Neither may be left pending, as the unit
    // would wait for it in vain, and the last animation stays on the sprite.
    for (const char* missing : {"crouch_D", "nosuch_D"})
    {
        EXPECT_FALSE(unit.PlayCharacterAnimation(missing, 0, dt));
        EXPECT_TRUE(unit.pendingAnimation.IsEmpty()) << missing;
        EXPECT_FLOAT_EQ(dt, 0.25f);
        EXPECT_STREQ(unit.sprite->animationName.CStr(), "injured_D");
    }
}

TEST_F(CharacterSpritesTest, ARequestForALoadingAnimationPlaysLaterWithItsShadow)
{
    CopyShipped("units/skarvelan/none");
    CopyShipped("units/shadow");
    CopyShipped("units/shadow_spectre.xml");
    MakeSprite(kLastResort);
    unit.CreateShadowSprite("units/shadow");
    unit.shadowSprite->GetAnimation("shadow_K");
    // The animation is known but still loading.
    std::shared_ptr<KW50::TAnimatedTexture> loading = unit.sprite->GetAnimation("idle_K");
    ASSERT_NE(loading, nullptr);
    // Marks the animation as not loaded by hand, which imitates a loader that is still at work.
    loading->SetState(KW50::TAsset::kNotLoaded);

    float dt = 0.1f;
    EXPECT_FALSE(unit.PlayCharacterAnimation("idle_K", 2, dt));
    // The wait uses up the whole frame time, so the caller has none left to move the unit with.
    EXPECT_FLOAT_EQ(dt, 0.0f);
    EXPECT_STREQ(unit.pendingAnimation.CStr(), "idle_K");
    EXPECT_STREQ(unit.pendingShadowAnimation.CStr(), "shadow_K");
    EXPECT_TRUE(unit.PlayPendingAnimation()) << "waits while it loads";
    // The facing changes while the request waits. The pair must still play as idle_K and shadow_K,
    // the names stored for facing 2 when the request was made, and not as those for facing 4.
    unit.facing = 4;
    loading->SetState(KW50::TAsset::kLoaded);
    // False means that nothing is left to wait for, whether the animation was started, as here, or
    // dropped, as below.
    EXPECT_FALSE(unit.PlayPendingAnimation());
    EXPECT_TRUE(unit.pendingAnimation.IsEmpty());
    EXPECT_STREQ(unit.sprite->animationName.CStr(), "idle_K");
    EXPECT_STREQ(unit.shadowSprite->animationName.CStr(), "shadow_K");

    // A pending name the definition cannot load is dropped.
    unit.pendingAnimation = "nosuch_D";
    EXPECT_FALSE(unit.PlayPendingAnimation());
    EXPECT_TRUE(unit.pendingAnimation.IsEmpty());
}

// A new facing replaces the overlay instead of adding one, so the sprite keeps a single child
// while the name goes from hoverglow_D at facing 0 to hoverglow_EK at facing 3.
TEST_F(CharacterSpritesTest, OneGlowOverlayFollowsTheFacingUntilRemoved)
{
    CopyShipped("units/skarvelan/none");
    MakeSprite(kLastResort, {"hoverglow_D", "hoverglow_EK"});
    float dt = 0.1f;
    EXPECT_TRUE(unit.PlayHoverGlow(0, dt));
    EXPECT_FALSE(unit.PlayHoverGlow(0, dt)) << "the same glow still plays";
    EXPECT_TRUE(unit.PlayHoverGlow(3, dt));
    EXPECT_STREQ(unit.hoverGlowName.CStr(), "hoverglow_EK");
    EXPECT_EQ(unit.sprite->GetChildren().size(), 1u);

    std::shared_ptr<KW50::TAnimatedTexture> loading = unit.sprite->GetAnimation("hoverglow_K");
    loading->SetState(KW50::TAsset::kNotLoaded);
    // A glow that is still loading follows the rules of a character animation: the call returns
    // false, dt drops to 0, and the pending call returns true until the asset is loaded.
    EXPECT_FALSE(unit.PlayHoverGlow(2, dt));
    EXPECT_FLOAT_EQ(dt, 0.0f);
    EXPECT_TRUE(unit.PlayPendingHoverGlow());
    loading->SetState(KW50::TAsset::kLoaded);
    EXPECT_FALSE(unit.PlayPendingHoverGlow());
    EXPECT_STREQ(unit.hoverGlowName.CStr(), "hoverglow_K");
    EXPECT_EQ(unit.sprite->GetChildren().size(), 1u);

    unit.RemoveHoverGlow();
    EXPECT_TRUE(unit.sprite->GetChildren().empty());
    EXPECT_EQ(unit.hoverGlow, nullptr);
    EXPECT_TRUE(unit.hoverGlowName.IsEmpty());
}

TEST_F(CharacterSpritesTest, TheDropPodIsMadeOnceAndTheEffectsPlayOnTheTile)
{
    CopyShipped("units/halberd_pod");
    CopyShipped("units/halberd_pod_spectre.xml");
    for (const char* effect : {"healing_glow", "psi_zombify"})
    {
        CopyShipped(std::string("tiles/") + effect);
        CopyShipped(std::string("tiles/") + effect + "_spectre.xml");
    }
    unit.CreateDropPodSprite();
    // Kept for comparison with the second call, which must leave an existing pod as it is and add
    // no sprite to the cell.
    const std::shared_ptr<CTileSprite> pod = unit.dropPodSprite;
    ASSERT_NE(pod, nullptr);
    unit.CreateDropPodSprite();
    EXPECT_EQ(unit.dropPodSprite, pod);
    EXPECT_EQ(pod->kind, 0);
    EXPECT_EQ(pod->GetDepth(), 5);
    EXPECT_EQ(window.battleMap->GetCell(0, 3, 2).sprites.size(), 1u);

    config->healingAnim = "healing_glow";
    config->zombifyAnim = "psi_zombify";
    unit.PlayHealingEffect();
    std::shared_ptr<CTileSprite> zombify;
    // The new sprite is handed back through the argument. It goes into the unit's cell like the
    // healing effect, which makes three sprites there together with the pod.
    unit.PlayZombifyEffect(zombify);
    ASSERT_NE(zombify, nullptr);
    EXPECT_EQ(zombify->kind, CTileSprite::kKindEffect);
    EXPECT_EQ(zombify->GetDepth(), 7);
    EXPECT_EQ(zombify->removeWhenAnimationEnds, 1);
    const auto& cell = window.battleMap->GetCell(0, 3, 2).sprites;
    ASSERT_EQ(cell.size(), 3u);
    EXPECT_STREQ(cell[1]->definition->GetFileName().CStr(), "healing_glow");
    EXPECT_EQ(cell[1]->kind, CTileSprite::kKindEffect);

    config->zombifyAnim = "";
    std::shared_ptr<CTileSprite> none;
    unit.PlayZombifyEffect(none);
    EXPECT_EQ(none, nullptr);
}

// Every figure set shipped for soldiers and aliens, those that share another's frames included.
TEST_F(CharacterSpritesTest, EveryAttackThrowHitAndDeathAnimationOfTheSoldierSetsLoads)
{
    CopyShipped("units/skarvelan");
    CopyShipped("units/alien");
    std::vector<std::string> sets;
    const std::filesystem::path units = RepositoryPath("assets/units");
    // Set names are built from the repository's folders: skarvelan/none/soldier_spectre.xml
    // becomes units/skarvelan/none/soldier. A set added later is tested without a change here.
    for (const char* folder : {"skarvelan", "alien"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(units / folder))
            if (entry.path().filename() == "soldier_spectre.xml")
                sets.push_back("units/" + entry.path().parent_path().lexically_relative(units).generic_string() +
                               "/soldier");
    // The directory walk has no fixed order, and binary_search needs a sorted list.
    std::sort(sets.begin(), sets.end());
    // These three sets must be found; otherwise an empty list would let the loops below pass
    // without testing anything.
    for (const char* expected : {kLastResort, "units/skarvelan/armour.basic/weapon.rifle/soldier",
                                 "units/alien/none/soldier"})
        EXPECT_TRUE(std::binary_search(sets.begin(), sets.end(), std::string(expected))) << expected;
    const int32_t actions[] = {ICharacter::kAnimationThrow,        ICharacter::kAnimationSingleShot,
                               ICharacter::kAnimationBurst,        ICharacter::kAnimationHitReaction,
                               ICharacter::kAnimationKneelDown,    ICharacter::kAnimationStandUp,
                               ICharacter::kAnimationIdle};
    for (const std::string& name : sets)
    {
        const char* set = name.c_str();
        MakeSprite(set);
        for (int32_t facing = 0; facing < ICombatObject::kFacingCount; ++facing)
        {
            // The death name depends on the facing alone. The seven actions are asked for in both
            // stances, so each facing checks 1 + 2 * 7 = 15 names.
            std::vector<KW50::str> names{ICombatObject::DeathAnimationName(facing)};
            for (const uint8_t kneeling : {0, 1})
            {
                unit.isKneeling = kneeling;
                for (const int32_t action : actions)
                    names.push_back(unit.GetAnimationName(action, facing));
            }
            for (const KW50::str& name : names)
            {
                const std::shared_ptr<KW50::TAnimatedTexture> animation = unit.sprite->GetAnimation(name);
                // A null animation ends the test, as its state could not be read. One that is
                // there but not loaded is reported, and the loop goes on.
                ASSERT_NE(animation, nullptr) << set << " " << name.CStr();
                EXPECT_EQ(animation->GetState(), KW50::TAsset::kLoaded) << set << " " << name.CStr();
            }
        }
        unit.isKneeling = 0;
    }
}

TEST_F(CharacterSpritesTest, AWalkerWaitsWithoutMovingWhileItsWalkAnimationLoads)
{
    CopyShipped("units/skarvelan/none");
    MakeSprite(kLastResort);
    // Marks the unit's tile as seen by the player; the last part of the test clears it again to
    // show that the wait depends on it.
    window.battleMap->GetCell(0, 3, 2).flags[2] = 1;
    unit.facing = 0;
    std::shared_ptr<KW50::TAnimatedTexture> walk = unit.sprite->GetAnimation(ICombatObject::WalkAnimationName(0));
    ASSERT_NE(walk, nullptr);
    walk->SetState(KW50::TAsset::kNotLoaded);
    unit.path = {{0, {{2, 4, 4}}}};
    unit.actionQueue.emplace_back(ICharacter::kSegmentWalk, KW50::TVec2(100.0f, 100.0f));
    unit.state = ICombatObject::kStateMoving;
    const KW50::TVec2 start = unit.pathCursor;
    // In each of the three frames the request stays pending and the path cursor stays put, so no
    // part of the walk is covered before its animation is ready.
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        unit.Update(0.1f);
        EXPECT_EQ(unit.state, ICombatObject::kStateMoving);
        EXPECT_FLOAT_EQ(unit.pathCursor.x, start.x);
        EXPECT_FLOAT_EQ(unit.pathCursor.y, start.y);
        EXPECT_STREQ(unit.pendingAnimation.CStr(), ICombatObject::WalkAnimationName(0).CStr());
    }
    unit.actionQueue.clear();
    unit.path.clear();

    // During the hidden alien move nobody waits for the animations of a unit the player does not see.
    window.hiddenAlienMove = 1;
    window.battleMap->GetCell(0, 3, 2).flags[2] = 0;
    unit.Update(0.1f);
    EXPECT_TRUE(unit.pendingAnimation.IsEmpty());
    EXPECT_EQ(unit.waitForAnimation, 0) << "nothing left to wait for";
}

// Runs the same shot twice. Seen, it stays in kStateFiringAlt until the animation is over; unseen,
// the first update already ends it, although the clock still stands at 0.
TEST_F(CharacterSpritesTest, AShotWaitsForItsAnimationOnlyWhereSeenAndTheClockRunsItOutUndrawn)
{
    CopyShipped("units/skarvelan/none");
    MakeSprite(kLastResort, {"idle_D", "burstshot_D"});
    window.battleMap->viewedLevel = 0;
    unit.facing = unit.targetFacing = 0;
    for (const bool seen : {true, false})
    {
        SCOPED_TRACE(seen);
        window.battleMap->GetCell(0, 3, 2).flags[2] = seen ? 1 : 0;
        clock->Reset(0);
        unit.sprite->PlayAnimation(KW50::str("burstshot_D"));
        // The animation has to be running at time 0, or the wait below would test nothing.
        ASSERT_TRUE(unit.sprite->Update(0));
        unit.waitForAnimation = 1;
        unit.state = ICharacter::kStateFiringAlt;
        unit.Update(0.1f);
        EXPECT_EQ(unit.state, seen ? ICharacter::kStateFiringAlt : ICombatObject::kStateIdle);
        // Nothing draws the sprite here: the animation's end comes from the clock alone.
        for (int32_t ms = 100; ms <= kShotClockLimitMs && unit.state != ICombatObject::kStateIdle; ms += 100)
        {
            // The clock is what brings the animation to its end, so it is moved before each
            // update. The loop gives up after 100 steps, and in the unseen pass it does not run at
            // all, as the state is idle already.
            clock->Reset(ms);
            unit.Update(0.1f);
        }
        EXPECT_EQ(unit.state, ICombatObject::kStateIdle);
    }
}

TEST_F(CharacterSpritesTest, AGrenadeWithoutRoundsIsThrownWithoutTheThrowAnimation)
{
    CopyShipped("units/skarvelan/none");
    MakeSprite(kLastResort, {"idle_D", "grenade_D"});
    window.battleMap->GetCell(0, 3, 2).flags[2] = 1;
    unit.facing = unit.targetFacing = 0;
    const tWeaponProps props = Weapon("weapon.grenade.frag", kBulletTypeGrenade);
    for (const int32_t rounds : {0, 1})
    {
        SCOPED_TRACE(rounds);
        // Lives for one pass only, so pendingItem is cleared at the end of the pass, before the
        // grenade goes.
        CWeapon grenade(&props);
        grenade.ammoCount = rounds;
        unit.sprite->PlayAnimation(KW50::str("idle_D"));
        unit.pendingItem = &grenade;
        unit.pendingTargetTile = KW50::TPoint(2, 5);
        unit.attackStarted = 1;
        unit.state = ICombatObject::kStateFiring;
        unit.Update(0.1f);
        EXPECT_EQ(unit.state, ICharacter::kStateFiringAlt) << "fired";
        EXPECT_STREQ(unit.sprite->animationName.CStr(), rounds ? "grenade_D" : "idle_D");
        // With 0 rounds there is no animation and no wait, with 1 round there are both, so the
        // round count is itself the expected value. Both passes still reach kStateFiringAlt.
        EXPECT_EQ(unit.waitForAnimation, rounds);
        unit.pendingItem = nullptr;
        unit.state = ICombatObject::kStateIdle;
    }
}

} // namespace
} // namespace CharacterSpritesTestFile
} // namespace Skarvelans
