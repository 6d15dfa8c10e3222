/*
 * Checks the bundled ground combat data by loading it as the game would and by listening to the
 * result. One test walks the raw XML and then the values CConfig builds from it, another asks
 * CConfig for the cues by name, and the last lets a CSoundLoop chain two music phrases through
 * SDL's disk driver and measures the written samples. In each, a TSoundManager is built before the
 * CConfig and outlives it. The first two use a fake audio device, while the music test needs a
 * real mixing one and therefore runs in real time.
 */
#include "engine/sound/SoundDataSources.h"
#include "engine/sound/TSoundInstance.h"
#include "engine/sound/TSoundManager.h"
#include "engine/sound/TSoundManagerData.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CSoundLoop.h"
#include "platform/PlatformAudioDevice.h"
#include "tests/game/campaign/CampaignTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Skarvelans
{
namespace ShippedGroundCombatDataTestFile
{
namespace
{

using KW50::str;

// The bundled configuration, sound cues and psionic effects with the sound files they name.
class ShippedGroundCombatDataTest : public ModWorldTest
{
protected:
    // Builds a private copy of the assets, so that CConfig's default paths lead to the bundled
    // files without touching the repository.
    void SetUp() override
    {
        // The base class comes first because m_world must exist before anything is copied into it.
        ModWorldTest::SetUp();
        KW50::RegisterOggBuilder();
        // copy_file does not create missing parent folders, so the target folder has to be there
        // beforehand.
        std::filesystem::create_directories(m_world / "assets");
        for (const char* name : {"config.xml", "sounds_gc.xml", "psioniceffects_gc.xml"})
            std::filesystem::copy_file(RepositoryPath(std::string("assets/") + name),
                                       m_world / (std::string("assets/") + name));
        // Without the recursive option, copy takes the files directly inside the folder and leaves
        // out the contents of subfolders. The target folder is created by the call itself.
        std::filesystem::copy(RepositoryPath("assets/sounds"), m_world / "assets/sounds");
        // Comes after the copies, since a scan made earlier could not have seen these files.
        Rescan();
    }
    // Fake mode is a static switch that would otherwise carry over into later tests. The manager
    // and configuration are locals of the test bodies, so they are already gone when this runs.
    void TearDown() override
    {
        KW50::PlatformAudioDevice::SetFakeMode(false);
        ModWorldTest::TearDown();
    }
};

// The element at the path ("Section/Key/Child", each the first of its name) under the root, or null.
const TiXmlElement* FindPath(const TiXmlElement* root, const std::string& path)
{
    // Splits at each slash and goes down one level per part: "Character/DamageText/DamageColour"
    // takes three steps. An empty path yields no part and returns the root itself.
    std::stringstream parts(path);
    std::string part;
    const TiXmlElement* element = root;
    // The null test comes first, so the walk ends at the first missing element instead of calling
    // through null.
    while (element && std::getline(parts, part, '/'))
        element = element->FirstChildElement(part.c_str());
    return element;
}

// Works in two passes: the table below is held against the XML text alone, then CConfig loads the
// data and a few of its values are compared. A key may be present and still be read wrongly, which
// only the second pass can show.
TEST_F(ShippedGroundCombatDataTest, TheConfigurationGivesEveryKeyThatHasNoDefaultOrThatTheBattleReads)
{
    TiXmlDocument document;
    // Reads the repository's file directly, not the copy in m_world. The assertions stop the test
    // here because everything below depends on the root.
    ASSERT_TRUE(document.LoadFile(RepositoryPath("assets/config.xml").c_str()));
    const TiXmlElement* root = document.FirstChildElement("Config");
    ASSERT_NE(root, nullptr);
    // Each key with the attributes it must carry; a key without attributes must carry text.
    const struct
    {
        // Path below Config in the form FindPath expects, so only the first element of each name
        // along the way is examined.
        const char* path;
        // Attribute names separated by blanks. Where a list is split over two string literals, the
        // first must end in a blank, or the names on either side of the break would fuse into one.
        const char* attributes;
    } keys[] = {
        {"Shot/HeavyWeaponMovePenalty", ""},
        {"Shot/MinChance", ""},
        {"Shot/MaxChance", ""},
        {"Shot/DamageRandomChance", ""},
        {"Shot/FlameThrowerAngle", ""},
        {"Shot/BurstDelay", ""},
        {"Shot/MedkitCost", ""},
        {"Shot/AimHighlightColor", "red green blue"},
        {"Shot/KneelingBoost", ""},
        {"Shot/GrenadeExplosionDelay", ""},
        {"Shot/GrenadeSmokeDelay", ""},
        {"Shot/GrenadeDamageAreaHighlightPersent", ""},
        {"Shot/TerrainExplosive", "fireChance smokeChance"},
        {"Shot/ArmourDegradation", ""},
        {"Shot/IncendiaryDamageBonusMul", ""},
        {"Shot/ShortRangeHitBonusPerTile", ""},
        {"Shot/ShortRangeHitBonusMinDistance", ""},
        {"Shot/BaseThrowingRangeLimit", ""},
        {"Shot/BurstReactionFireRange", ""},
        {"Shot/NoTargetPenalty", ""},
        {"Shot/AlienWeaponAccuracyPenalty", ""},
        {"Shot/Shield", "angle angle2 stoppingChance stoppingChance2"},
        {"Shot/ReactionFriendlyRisk", ""},
        {"Shot/MinExplosiveDamageLevel", ""},
        {"Shot/PercentageWeaponCosts", ""},
        {"Shot/Camera", "useCetrePointOnDist"},
        {"AP/MoveAP", ""},
        {"AP/MoveAPDiagonal", ""},
        {"AP/TurnAP", ""},
        {"AP/KneelingAP", ""},
        {"AP/KneeledTurnAP", ""},
        {"AP/StairAP", ""},
        {"AP/DoorOpenAP", ""},
        {"AP/HandsFreeingAP", ""},
        {"AP/HandDragAP", ""},
        {"AP/BackpackDragAP", ""},
        {"AP/BeltDragAP", ""},
        {"AP/GroundDragAP", ""},
        {"AP/JumpPackVertAP", ""},
        {"AP/JumpPackHorzAP", ""},
        {"AP/JumpPackHorzAPDiag", ""},
        {"AP/TeleportAP", ""},
        {"AP/ExtraVaultAP", ""},
        {"AP/ExplosiveArmingAP", ""},
        {"AP/ExplosiveUnarmingAP", ""},
        {"AP/CrushableGrassAP", ""},
        {"LOS/LOSAngle", ""},
        {"LOS/DefaultViewRange", ""},
        {"LOS/LOSNightMultiplier", ""},
        {"LOS/FireLightRadius", ""},
        {"LOS/FlareTurnCount", ""},
        {"LOS/PersistentLOS", ""},
        {"LOS/OriginalMode", ""},
        {"Character/MoveSpeed", ""},
        {"Character/StairsMoveSpeed", ""},
        {"Character/VaultMoveSpeed", ""},
        {"Character/TurnSpeed", ""},
        {"Character/BloodStains/BloodStain", "name"},
        {"Character/AlienBloodStains/BloodStain", "name"},
        {"Character/Suppression", "regenerationPercent iconOffset iconName"},
        {"Character/BleedingWound", "damageAmount chance hpLossPerTurn"},
        {"Character/BloodSplatter", "randomOffset yOffset vaskAnim"},
        {"Character/HitSpark", "randomOffset yOffset anim sound"},
        {"Character/Shield", "equip"},
        {"Character/Teleporters", "delay"},
        {"Character/DamageText",
         "offset offsetCrouched offsetVehicle displayDelay fadeDelay difficultyEasyOn "
         "difficultyNormalOn difficultyVeteranOn difficultySuperhumanOn"},
        {"Character/DamageText/DamageColour", "red green blue"},
        {"Character/DamageText/StunDamageColour", "red green blue"},
        {"Character/DamageText/HealingColour", "red green blue"},
        {"Character/DamageText/ResistedColour", "red green blue"},
        {"Character/Gibbed", "spectre sound"},
        {"Character/TargetCrouchingBonus", "default oneTileDist"},
        {"Character/InterveningStoppingChance", "default crouched oneTileDistCrouched"},
        {"Character/JumpPack", "preHoverSound postHoverSound"},
        {"Character/HealingAnim", "name"},
        {"Character/RegenerateHPPercent", ""},
        {"Character/PsionicBerserking", "fireAtUnitChance"},
        {"Vehicle/Headlight", "coneAngle distance"},
        {"CombatWindow/ScrollSpeed", ""},
        {"CombatWindow/CoverAlpha", ""},
        {"CombatWindow/FireChanceOfDissipating", ""},
        {"CombatWindow/SmokeChanceOfDissipating", ""},
        {"CombatWindow/DefaultGroundTileOverlays/Damaged/Image", "name"},
        {"CombatWindow/DefaultGroundTileOverlays/Destroyed/Image", "name"},
        {"CombatWindow/PropDestruction", "anim"},
        {"CombatWindow/SelectionCircle", "yOffset"},
        {"CombatWindow/ToggleRoof", "on"},
        {"CombatWindow/StructuralWallAlpha", ""},
        {"CombatWindow/SpottedAlienHighlightColour", "red green blue"},
        {"CombatWindow/SpottedAlienHighlightDelay", ""},
        {"CombatWindow/AITurnSoundVolumeMul", ""},
        {"CombatWindow/AICamera", "followPostTime shootPostTime meleePreTime followScreenMargin"},
        {"CombatWindow/RevealAllTiles", "afterTurns"},
        {"SkarvelanBase/AlienSpawnBuilding", "name"},
        {"SkarvelanBase/HumanSpawnBuilding", "name"},
        {"SkarvelanBase/BuildingSizeMul", ""},
        {"SkarvelanBase/RearrangementSprites", "alpha"},
        {"SkarvelanBase/WallBreaches", "ratio"},
        {"DestroyedItems/AlienCorpses", "sizex sizey"},
        {"DestroyedItems/AlienCorpses/InventoryImages/Img", "name"},
        {"DestroyedItems/AlienCorpses/GroundImages/Img", "name"},
        {"DestroyedItems/HumanCorpses", "sizex sizey"},
        {"DestroyedItems/HumanCorpses/InventoryImages/Img", "name"},
        {"DestroyedItems/HumanCorpses/GroundImages/Img", "name"},
        {"DestroyedItems/Items", "sizex sizey"},
        {"DestroyedItems/Items/InventoryImages/Img", "name"},
        {"DestroyedItems/Items/GroundImages/Img", "name"},
        {"Testing/NightMission", ""},
        {"Testing/AlwaysScatter", ""},
    };
    // A missing element ends the whole test, since it is dereferenced right after. A missing text
    // or attribute is only recorded, so one run reports all of those up to the first missing
    // element.
    for (const auto& key : keys)
    {
        const TiXmlElement* element = FindPath(root, key.path);
        ASSERT_NE(element, nullptr) << key.path;
        std::stringstream attributes(key.attributes);
        std::string attribute;
        // GetText returns null when the element's first child is not text, so an empty element
        // fails here. The value itself is not judged.
        if (!*key.attributes)
        {
            EXPECT_NE(element->GetText(), nullptr) << key.path;
        }
        // Extraction skips blanks and fails at the end of the list, so "red green blue" gives
        // three rounds and an empty list gives none. An attribute with an empty value still counts
        // as present.
        while (attributes >> attribute)
            EXPECT_NE(element->Attribute(attribute.c_str()), nullptr) << key.path << " " << attribute;
    }

    // Must be set before the manager is constructed, so that the manager starts on the fake
    // device.
    KW50::PlatformAudioDevice::SetFakeMode(true);
    // Never used by name, but it has to live as long as the configuration. As the earlier local it
    // is destroyed after config.
    auto manager = std::make_unique<KW50::TSoundManager>();
    CConfig config;
    EXPECT_FALSE(config.testingNightMission);
    EXPECT_FALSE(config.testingAlwaysScatter);
    // The 0u matches an unsigned field, which keeps the comparison free of mixed signs.
    EXPECT_GT(config.moveAP, 0u);
    EXPECT_EQ(config.alienSpawnBuilding, str("Hangar"));
    EXPECT_EQ(config.humanSpawnBuilding, str("CommandCenter"));
    // The animations are checked only for being named; the sounds below must also resolve to an
    // entry, where PickSoundEntry answers with an index, or with -1 if nothing can be played.
    EXPECT_FALSE(config.zombifyAnim.IsEmpty());
    EXPECT_FALSE(config.teleportationAnim.IsEmpty());
    // Every sound the configuration and the psionic effects name is a cue that can play.
    for (const str* cue : {&config.hitSparkSound, &config.gibbedSound, &config.jumpPackPreHoverSound,
                           &config.jumpPackPostHoverSound, &config.zombifySound, &config.teleportationSound})
        EXPECT_EQ(config.PickSoundEntry(*cue, 0, kSoundGeneral) >= 0, true) << cue->CStr();
}

// Goes through cues by name for the general category, and by position for the three categories
// whose cues come in several variants.
TEST_F(ShippedGroundCombatDataTest, EveryCueOfTheBattleHasASoundInEachVariant)
{
    KW50::PlatformAudioDevice::SetFakeMode(true);
    auto manager = std::make_unique<KW50::TSoundManager>();
    CConfig config;
    for (const char* name :
         {"GC Music", "GC Music Night", "Flames", "FlareGroundSound", "Invalid Action", "VehicleInjury",
          "VehicleDestroyed", "SkarvelanMaleDeath", "SkarvelanFemaleDeath", "SkarvelanMaleInjury",
          "SkarvelanFemaleInjury", "Terrain Explosive Sound"})
    {
        // Variant 0 is the one used for general cues. The pointer refers to data owned by config,
        // and the assertion protects the two dereferences that follow.
        const tSoundVariant* variant = config.GetSoundList(name, 0, kSoundGeneral);
        ASSERT_NE(variant, nullptr) << name;
        EXPECT_FALSE(variant->sounds.empty()) << name;
        EXPECT_GT(variant->volume, 0.0f) << name;
    }
    // Dereferenced without a check because the loop above has already asserted that this cue
    // exists. The music needs at least two sounds to have different phrases to chain.
    EXPECT_GE(config.GetSoundList("GC Music", 0, kSoundGeneral)->sounds.size(), 2u);
    for (int32_t category : {kSoundFootsteps, kSoundDestruction, kSoundDoor})
    {
        // Exactly one cue is expected per category, and the assertion also makes the index [0]
        // below valid. The cast turns the signed category into an index.
        ASSERT_EQ(config.soundCues[static_cast<size_t>(category)].size(), 1u) << category;
        for (const tSoundVariant& variant : config.soundCues[static_cast<size_t>(category)][0].variants)
            EXPECT_FALSE(variant.sounds.empty()) << category;
    }
}

// A phrase of the battle music lasts 2.8 seconds; the output is 16-bit stereo at 44100 Hz.
constexpr double kPhraseSeconds = 2.8;
// Counts single samples, not stereo frames: 22050 values are 11025 frames of two channels. The
// number is even, so windows that begin on a frame boundary stay on one.
constexpr size_t kQuarterSecond = 2 * 44100 / 4;
// Serves both as the amplitude that marks the first sound and as the root mean square each window
// must exceed, on the 16-bit scale that ends at 32767.
constexpr int kAudible = 100;
// The quarter seconds read: both phrases, and half a second into the second.
constexpr size_t kHeardWindows = static_cast<size_t>((kPhraseSeconds + 0.5) * 4);

// Can be called while the file is still growing. A file that cannot be read gives an empty mix,
// and an odd last byte is dropped by the division: 5 bytes give 2 samples, so the copy stays
// within the bytes read. The samples are taken in the machine's own byte order.
std::vector<int16_t> ReadMix(const std::string& file)
{
    const std::string bytes = ReadWholeFile(file).value_or("");
    std::vector<int16_t> mixed(bytes.size() / 2);
    std::memcpy(mixed.data(), bytes.data(), mixed.size() * 2);
    return mixed;
}

// The first sample of the first sound, at the start of a stereo frame; the size of the mix without one.
size_t FirstSound(const std::vector<int16_t>& mixed)
{
    size_t start = 0;
    // The bound is tested before the element is read. std::abs works on the value promoted to int,
    // so even -32768 has a valid magnitude.
    while (start < mixed.size() && std::abs(mixed[start]) < kAudible)
        ++start;
    // Steps back to the left sample if the right one was the first to be loud: index 7 becomes 6.
    return start - start % 2;
}

// Runs without fake mode, because the samples must really be mixed and written. Waits first for
// the loop to change phrase, then for enough output, and judges the finished file at the end.
TEST_F(ShippedGroundCombatDataTest, TheBattleMusicPlaysOnePhraseAfterAnotherIntoTheMixedOutput)
{
    // Declared first so that the folder outlives the manager that writes into it.
    TempFolder output;
    // SDL reads these variables when it opens the audio device, so both must be set before the
    // manager is built. The disk driver writes the raw mix to the named file instead of a sound
    // card.
    ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
    ScopedEnvironment file("SDL_DISKAUDIOFILE", output / "mix.raw");
    auto manager = std::make_unique<KW50::TSoundManager>();
    // Without an opened device nothing would be mixed, and the waits below would only run into
    // their deadline.
    ASSERT_NE(KW50::TSoundManagerData::GetDevice(), nullptr);
    auto config = std::make_unique<CConfig>();
    {
        // The inner scope ends the loop before the configuration and the manager are released.
        CSoundLoop music;
        music.Start(kSoundGeneral, "GC Music", 0, 0.0f);
        // Holding the first instance keeps its address from being reused, so a different pointer
        // later really means a different instance.
        const std::shared_ptr<KW50::TSoundInstance> first = music.GetCurrentInstance();
        ASSERT_NE(first, nullptr);
        // The sound thread plays in real time; its end notices reach the loop on this thread.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Also leaves when the loop has no instance any more, which the assertion below then
        // reports. The 30 seconds are shared with the second wait.
        while (music.GetCurrentInstance() == first && std::chrono::steady_clock::now() < deadline)
        {
            manager->RunCallBacks();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_NE(music.GetCurrentInstance(), nullptr);
        EXPECT_NE(music.GetCurrentInstance(), first);
        EXPECT_TRUE(music.IsPlaying());
        // The device writes the mix as the sound thread plays it, in real time: the file is read until it
        // holds what is checked below.
        while (std::chrono::steady_clock::now() < deadline)
        {
            const std::vector<int16_t> mixed = ReadMix(output / "mix.raw");
            // Needs 13 windows, as 3.3 * 4 = 13.2 is cut to 13: 286650 samples, or 3.25 seconds,
            // after the first sound. A mix that is still silent puts FirstSound at its end, so the
            // condition cannot hold and the wait goes on.
            if (mixed.size() >= FirstSound(mixed) + kHeardWindows * kQuarterSecond)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    // The device writes out the rest of the file once nothing holds it.
    config.reset();
    manager.reset();

    // Read anew, since the copies made while waiting were local to that loop and the file may have
    // grown since.
    const std::vector<int16_t> mixed = ReadMix(output / "mix.raw");
    // From the first sound on, both phrases and the step between them are heard: every quarter second up
    // to half a second into the second phrase holds sound.
    const size_t start = FirstSound(mixed);
    // Guards the indexing below, which reaches exactly this far.
    ASSERT_GE(mixed.size(), start + kHeardWindows * kQuarterSecond);
    // Window 11 covers 2.75 to 3 seconds and so contains the change of phrase at 2.8. A long
    // silence there would pull its level down.
    for (size_t w = 0; w < kHeardWindows; ++w)
    {
        double sum = 0.0;
        // Adds up squares over both channels; the root of their mean is the level. The sum is kept
        // in double because 22050 squares of up to 2^30 would overflow an int.
        for (size_t i = start + w * kQuarterSecond; i < start + (w + 1) * kQuarterSecond; ++i)
            sum += static_cast<double>(mixed[i]) * mixed[i];
        EXPECT_GT(std::sqrt(sum / kQuarterSecond), kAudible) << "quarter second " << w;
    }
}

} // namespace
} // namespace ShippedGroundCombatDataTestFile
} // namespace Skarvelans
