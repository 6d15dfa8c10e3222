/*
 * Tests how cue tables are read from XML, how CConfig picks and plays their sounds, and how
 * CSoundLoop and FireSound keep sounds going. Each fixture test writes a small sounds document,
 * loads it through ReadSounds and then asks the configuration or one of the two players.
 * CSoundLoop and FireSound are not handed a configuration, so one must have been loaded before
 * they are used. On the fake device time plays no part: chaining is driven by calling OnSoundEvent
 * directly. The level calculation of FireSound is a static function and is tested without any of
 * this.
 */
#include "engine/sound/SoundDataSources.h"
#include "engine/sound/TSound.h"
#include "engine/sound/TSoundInstance.h"
#include "engine/sound/TSoundManager.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CSoundLoop.h"
#include "game/groundcombat/controller/FireSound.h"
#include "platform/PlatformAudioDevice.h"
#include "tests/game/campaign/CampaignTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace SoundCuesTestFile
{
namespace
{

using KW50::str;
using KW50::TSoundInstance;

// Cue tables read from a fixture over two of the bundled sound files, played on a sound manager whose fake
// device never finishes a sound by itself: the tests deliver the end notices.
class SoundCuesTest : public ModWorldTest
{
protected:
    // Prepares a world with just two sound files; each test adds its own cue table later.
    void SetUp() override
    {
        ModWorldTest::SetUp();
        KW50::RegisterOggBuilder();
        // Creates the whole chain of folders, which copy_file would not do.
        std::filesystem::create_directories(m_world / "assets/sounds");
        for (const char* name : {"click.ogg", "ping.ogg"})
            std::filesystem::copy_file(RepositoryPath(std::string("assets/sounds/") + name),
                                       m_world / (std::string("assets/sounds/") + name));
        Rescan();
        // Has to precede the construction of the manager in the next step, and is undone in
        // TearDown because the switch is static.
        KW50::PlatformAudioDevice::SetFakeMode(true);
        m_manager = std::make_unique<KW50::TSoundManager>();
    }
    // Releases in the reverse order of creation: the configuration, whose variants hold sounds,
    // goes before the manager, and fake mode ends only when no manager is left.
    void TearDown() override
    {
        m_config.reset();
        m_manager.reset();
        KW50::PlatformAudioDevice::SetFakeMode(false);
        ModWorldTest::TearDown();
    }

    // Replaces the sounds document and loads it. The returned reference, and any cue or variant
    // pointer taken from it, is valid only until the next call.
    CConfig& ReadSounds(const std::string& sounds)
    {
        WriteAsset("sounds_gc.xml", sounds);
        // Destroys the old configuration before the new one is constructed. The assignment alone
        // would build the new one first and have two alive at once.
        m_config.reset();
        m_config =
            std::make_unique<CConfig>("assets/noconfig.xml", "assets/sounds_gc.xml", "assets/nopsi.xml");
        // The other two file names are ones this fixture never writes, so the cues are the only
        // data supplied.
        return *m_config;
    }

    // Declared before m_config, so that even plain member destruction would release the
    // configuration first.
    std::unique_ptr<KW50::TSoundManager> m_manager;
    std::unique_ptr<CConfig> m_config;
};

// The volumes are the factors behind the expected values in the fire loop test. Music has two
// sounds so that a loop has more than one variation to draw on.
constexpr const char kFireSounds[] =
    "<Sounds><General>"
    "<Sound name=\"Flames\" volume=\"0.8\" group=\"1\"><Wave>sounds/click.ogg</Wave></Sound>"
    "<Sound name=\"FlareGroundSound\" volume=\"0.5\"><Wave>sounds/ping.ogg</Wave></Sound>"
    "<Sound name=\"Music\" volume=\"0.4\" group=\"2\"><Wave>sounds/click.ogg</Wave>"
    "<Wave>sounds/ping.ogg</Wave></Sound>"
    "</General></Sounds>";

// The template names variant 0 twice and adds an unknown element, Sandals, which must leave no
// trace: neither its volume 0.9 nor its sound turns up in a variant.
TEST_F(SoundCuesTest, ATemplateFillsOnlyTheVariantsItNames)
{
    CConfig& config =
        ReadSounds("<Sounds><Footsteps><Template name=\"Boots\">"
                   "<BootFootsteps volume=\"0.4\" group=\"1\"><Wave>sounds/click.ogg</Wave></BootFootsteps>"
                   "<Sandals volume=\"0.9\"><Wave>sounds/ping.ogg</Wave></Sandals>"
                   "<BootFootsteps volume=\"0.6\" group=\"3\"><Wave>sounds/ping.ogg</Wave></BootFootsteps>"
                   "</Template></Footsteps><Music><Sound name=\"x\"/></Music></Sounds>");
    const tSoundCue* cue = config.FindSoundCue(kSoundFootsteps, "Boots");
    ASSERT_NE(cue, nullptr);
    // All five variants exist although only one is named, so indexes 0 to 4 can be used below.
    ASSERT_EQ(cue->variants.size(), 5u);
    // Given twice: the later volume, the sounds of both.
    EXPECT_FLOAT_EQ(cue->variants[0].volume, 0.6f);
    ASSERT_EQ(cue->variants[0].sounds.size(), 2u);
    // The group becomes part of the sound's name. Unlike the volume, it is not overwritten by the
    // second element: each sound keeps the group of the element it came from.
    EXPECT_EQ(cue->variants[0].sounds[0]->GetName(), str("sounds/click.ogg?group=1"));
    EXPECT_EQ(cue->variants[0].sounds[1]->GetName(), str("sounds/ping.ogg?group=3"));
    for (size_t variant = 1; variant < cue->variants.size(); ++variant)
    {
        EXPECT_FLOAT_EQ(cue->variants[variant].volume, 0.0f);
        EXPECT_TRUE(cue->variants[variant].sounds.empty());
    }
    // Music is not a category the reader knows, so its sound must not end up among the general
    // cues either.
    EXPECT_EQ(config.soundCues[kSoundGeneral].size(), 0u);
}

// Hit loses two of its three waves and still plays, while Hush loses its only one and stays as a
// cue with a volume but nothing to play.
TEST_F(SoundCuesTest, AWaveThatDoesNotLoadIsLeftOutAndAnEmptyVariantPlaysNothing)
{
    CConfig& config =
        ReadSounds("<Sounds><General>"
                   "<Sound name=\"Hit\" volume=\"0.5\" group=\"1\"><Wave>sounds/missing.ogg</Wave>"
                   "<Wave>sounds/click.ogg</Wave><Wave/></Sound>"
                   "<Sound name=\"Hush\" volume=\"0.3\"><Wave>sounds/missing.ogg</Wave></Sound>"
                   "</General></Sounds>");
    const tSoundVariant* hit = config.GetSoundList("Hit", 0, kSoundGeneral);
    ASSERT_NE(hit, nullptr);
    // Indexes count the sounds that were loaded, not the Wave elements: click.ogg is the second
    // wave but entry 0.
    ASSERT_EQ(hit->sounds.size(), 1u);
    str name;
    // With a single sound left the pick can only be 0. The name is handed back through the
    // optional last argument.
    EXPECT_EQ(config.PickSoundEntry("Hit", 0, kSoundGeneral, &name), 0);
    EXPECT_EQ(name, str("sounds/click.ogg?group=1"));
    std::shared_ptr<TSoundInstance> played = config.PlaySound(0, kSoundGeneral, "Hit");
    ASSERT_NE(played, nullptr);
    EXPECT_FALSE(played->IsLooping());
    EXPECT_NE(config.PlaySoundEntry(0, kSoundGeneral, "Hit", 0), nullptr);
    // Index 1 is one past the end. Index -1 is what PickSoundEntry gives for a cue without sounds,
    // so its answer can be passed straight on and yields null.
    EXPECT_EQ(config.PlaySoundEntry(0, kSoundGeneral, "Hit", 1), nullptr);
    EXPECT_EQ(config.PlaySoundEntry(0, kSoundGeneral, "Hit", -1), nullptr);

    EXPECT_EQ(config.PickSoundEntry("Hush", 0, kSoundGeneral, &name), -1);
    EXPECT_EQ(config.PlaySound(0, kSoundGeneral, "Hush"), nullptr);
    // The volume belongs to the cue and is known even when no sound was loaded; an unknown name
    // gives 0.
    EXPECT_FLOAT_EQ(config.GetCueVolume("Hush"), 0.3f);
    EXPECT_FLOAT_EQ(config.GetCueVolume("Nothing"), 0.0f);
}

// Covers the edges of each of the three lookup keys in turn, expecting null and not a nearby
// match.
TEST_F(SoundCuesTest, OnlyKnownCategoriesVariantsAndNamesGiveAVariant)
{
    // The template has no children, yet its variants are still created, which is why variant 4 is
    // found below.
    CConfig& config = ReadSounds("<Sounds><Footsteps><Template name=\"Steps\"/></Footsteps>"
                                 "<General><Sound name=\"Hit\"/></General></Sounds>");
    // Variant 5 and category 4 are one past the last valid value, and -1 lies below the first.
    // Names are compared with case, and only within the category asked for, so "Steps" is not
    // found among the doors.
    const struct
    {
        const char* name;
        int32_t variant;
        int32_t category;
        bool found;
    } cases[] = {
        {"Steps", 4, kSoundFootsteps, true},
        {"Steps", 5, kSoundFootsteps, false},
        {"Steps", -1, kSoundFootsteps, false},
        {"Hit", 0, 4, false},
        {"Hit", 0, -1, false},
        {"hit", 0, kSoundGeneral, false},
        {"Hit", 0, kSoundGeneral, true},
        {"Steps", 0, kSoundDoor, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(config.GetSoundList(c.name, c.variant, c.category) != nullptr, c.found)
            << c.name << " " << c.variant << " " << c.category;

    // The kind is the index of the footstep variant, from 0 to 4. A name in other case, or one
    // that is no footstep, gives -1.
    const struct
    {
        const char* name;
        int32_t kind;
    } kinds[] = {{"BootFootsteps", 0}, {"AlienRavagerFootsteps", 4}, {"bootfootsteps", -1}, {"DoorOpen", -1}};
    for (const auto& k : kinds)
        EXPECT_EQ(CConfig::GetFootstepKind(k.name), k.kind) << k.name;

    // A sounds document under another first element is not read.
    EXPECT_TRUE(
        ReadSounds("<Cues><General><Sound name=\"Hit\"/></General></Cues>").soundCues[kSoundGeneral].empty());
}

// Plays the part of the sound thread by calling OnSoundEvent by hand, first with notices that must
// be ignored and then with the one that counts.
TEST_F(SoundCuesTest, ALoopChainsTheNextVariationOnlyWhenItsOwnSoundEnds)
{
    ReadSounds(kFireSounds);
    // Held by pointer so that the test can destroy the loop while its sound is still playing.
    auto loop = std::make_unique<CSoundLoop>();
    EXPECT_FALSE(loop->IsPlaying());
    loop->Start(kSoundGeneral, "Music", 0, 0.0f);
    std::shared_ptr<TSoundInstance> first = loop->GetCurrentInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(loop->IsPlaying());
    // The loop registers itself as the receiver of notices, which is how an instance's end finds
    // its way back to it.
    EXPECT_EQ(first->GetCallBack(), loop.get());

    // Two notices that must change nothing: an end notice from a sound the loop did not start, and
    // one from its own sound with the flag false.
    std::shared_ptr<TSoundInstance> stranger = m_config->PlaySound(0, kSoundGeneral, "Flames");
    loop->OnSoundEvent(stranger, true);
    loop->OnSoundEvent(first, false);
    EXPECT_EQ(loop->GetCurrentInstance(), first);

    // The end of the current sound starts the next one at once, within the call. Holding on to the
    // first instance makes the comparison of pointers meaningful.
    loop->OnSoundEvent(first, true);
    std::shared_ptr<TSoundInstance> second = loop->GetCurrentInstance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // The old sound's late notice does not start a third.
    loop->OnSoundEvent(first, true);
    EXPECT_EQ(loop->GetCurrentInstance(), second);

    // Destruction stops the current sound, which matters because the instance refers to the loop
    // as its callback. The shared pointer keeps the instance alive to be asked.
    loop.reset();
    EXPECT_TRUE(second->IsDonePlaying());

    // An unknown cue leaves the loop idle but usable: the same object can be started again with a
    // valid name, and Stop then lets go of the instance.
    CSoundLoop silent;
    silent.Start(kSoundGeneral, "Nothing", 0, 0.0f);
    EXPECT_FALSE(silent.IsPlaying());
    silent.Start(kSoundGeneral, "Music", 0, 0.0f);
    silent.Stop(0.0f);
    EXPECT_FALSE(silent.IsPlaying());
    EXPECT_EQ(silent.GetCurrentInstance(), nullptr);
}

// Needs no fixture, as the levels follow from the width and the list of sources alone.
TEST(FireSoundLevelTest, TheNearestSeenSourceSetsTheLevel)
{
    using Source = FireSound::tSource;
    constexpr int32_t kFire = FireSound::kFireSource;
    constexpr int32_t kFlare = FireSound::kFlareSource;
    // 800 pixels wide: fires are heard up to 480 pixels, flares up to 400, both fully within 100.
    const struct
    {
        // Between full and silent the level falls in a straight line: a fire at 290 gives (480 -
        // 290) / (480 - 100) = 0.5, a flare at 250 gives (400 - 250) / (400 - 100) = 0.5. At the
        // limit itself it is 0. Unseen sources do not count, however near, so in the last case the
        // fire at 290 decides.
        std::vector<Source> sources;
        float flame;
        float flare;
    } cases[] = {
        {{}, 0.0f, 0.0f},
        {{{kFire, 290, true}}, 0.5f, 0.0f},
        {{{kFlare, 250, true}}, 0.0f, 0.5f},
        {{{kFire, 100, true}, {kFlare, 400, true}}, 1.0f, 0.0f},
        {{{kFire, 0, false}}, 0.0f, 0.0f},
        {{{kFire, 0, false}, {kFire, 480, true}, {kFire, 290, true}}, 0.5f, 0.0f},
    };
    for (const auto& c : cases)
    {
        // Starts outside the range from 0 to 1, so that a level GetLevels failed to write would be
        // noticed, also for the empty list.
        float flame = -1.0f;
        float flare = -1.0f;
        FireSound::GetLevels(800, c.sources, flame, flare);
        EXPECT_FLOAT_EQ(flame, c.flame);
        EXPECT_FLOAT_EQ(flare, c.flare);
    }
    // Tiny widths, including 0, are where a division by the hearing range could go wrong. The
    // result must still be a finite number from 0 to 1; NaN fails isfinite.
    for (int32_t width = 0; width <= 8; ++width)
        for (int32_t distance = 0; distance <= 10; ++distance)
        {
            float flame = -1.0f;
            float flare = -1.0f;
            FireSound::GetLevels(width, {{kFire, distance, true}, {kFlare, distance, true}}, flame, flare);
            EXPECT_TRUE(std::isfinite(flame) && flame >= 0.0f && flame <= 1.0f) << width << " " << distance;
            EXPECT_TRUE(std::isfinite(flare) && flare >= 0.0f && flare <= 1.0f) << width << " " << distance;
        }
}

// Follows one FireSound through its states: not yet active, one loop, two loops, one faded out,
// and stopped.
TEST_F(SoundCuesTest, TheFireLoopsFollowTheirLevelsUntilStopped)
{
    ReadSounds(kFireSounds);
    using Source = FireSound::tSource;
    FireSound sound;
    // Gives the flame level 0.5, as in the table above, and the flare its full level.
    const std::vector<Source> both = {{FireSound::kFireSource, 290, true},
                                      {FireSound::kFlareSource, 0, true}};
    sound.Update(800, both);
    EXPECT_EQ(sound.GetFlameInstance(), nullptr) << "not switched on yet";

    sound.SetActive();
    // At 50 pixels the level is 1, so the volume is that of the Flames cue, 0.8. Without a flare
    // source no flare loop is started.
    sound.Update(800, {{FireSound::kFireSource, 50, true}});
    std::shared_ptr<TSoundInstance> flame = sound.GetFlameInstance();
    ASSERT_NE(flame, nullptr);
    EXPECT_TRUE(flame->IsLooping());
    EXPECT_FLOAT_EQ(sound.GetFlameVolume(), 0.8f);
    EXPECT_EQ(sound.GetFlareInstance(), nullptr);

    // The running flame is kept and only its volume changes, to 0.8 * 0.5 = 0.4; a restart would
    // show as a new instance. The flare joins at 0.5 * 1.
    sound.Update(800, both);
    EXPECT_EQ(sound.GetFlameInstance(), flame);
    EXPECT_FLOAT_EQ(sound.GetFlameVolume(), 0.4f);
    ASSERT_NE(sound.GetFlareInstance(), nullptr);
    EXPECT_FLOAT_EQ(sound.GetFlareVolume(), 0.5f);

    // Without a fire the level drops to 0, which ends the loop and releases it instead of playing
    // on silently. The pointer taken earlier shows that the sound itself was stopped.
    sound.Update(800, {{FireSound::kFlareSource, 0, true}});
    EXPECT_EQ(sound.GetFlameInstance(), nullptr);
    EXPECT_FLOAT_EQ(sound.GetFlameVolume(), 0.0f);
    EXPECT_TRUE(flame->IsDonePlaying());

    // Brings both loops back first, so that Stop has two sounds to end.
    sound.Update(800, both);
    sound.Stop();
    EXPECT_FALSE(sound.IsActive());
    EXPECT_EQ(sound.GetFlameInstance(), nullptr);
    EXPECT_EQ(sound.GetFlareInstance(), nullptr);
    EXPECT_FLOAT_EQ(sound.GetFlameVolume(), 0.0f);
    EXPECT_FLOAT_EQ(sound.GetFlareVolume(), 0.0f);
    // Stop also switches the object off, so a further update with audible sources starts nothing.
    sound.Update(800, both);
    EXPECT_EQ(sound.GetFlameInstance(), nullptr);
}

} // namespace
} // namespace SoundCuesTestFile
} // namespace Skarvelans
