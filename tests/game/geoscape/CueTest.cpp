#include "game/geoscape/Cue.h"

#include "engine/foundation/EngineTime.h"
#include "engine/foundation/Log.h"
#include "engine/sound/SoundDataSources.h"
#include "engine/sound/TSound.h"
#include "engine/sound/TSoundInstance.h"
#include "engine/sound/TSoundManager.h"
#include "game/campaign/SoundDefinition.h"
#include "game/geoscape/NavigationBar.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameShell.h"
#include "game/shell/PlayShellCue.h"
#include "tests/game/campaign/CampaignTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace CueTestFile
{
namespace
{

using KW50::str;
using KW50::TSound;

std::atomic<int32_t> g_cueTestNow{0};
int32_t CueTestNow()
{
    return g_cueTestNow.load();
}

// Cues over a sounds table of two bundled waves, played on the SDL audio device (its dummy driver) while
// engine time moves only when the test says so.
class CueTest : public ModWorldTest
{
protected:
    void SetUp() override
    {
        ModWorldTest::SetUp();
        std::filesystem::create_directories(m_world / "assets/sounds");
        for (const char* name : {"click.ogg", "ping.ogg"})
            std::filesystem::copy_file(RepositoryPath(std::string("assets/sounds/") + name),
                                       m_world / (std::string("assets/sounds/") + name));
        Rescan();
        KW50::RegisterOggBuilder();
        g_cueTestNow = 0;
        m_previousSource = KW50::SetMillisecondSource(&CueTestNow);
        m_manager = std::make_unique<KW50::TSoundManager>();
        m_click = TSound::Load("sounds/click.ogg", true);
        m_ping = TSound::Load("sounds/ping.ogg", true);
        ASSERT_NE(m_click, nullptr);
        ASSERT_NE(m_ping, nullptr);
        m_sounds = {
            {"Click", 0.8f, SoundDefinition::kNoRepeat, SoundDefinition::kNoRepeat, {m_click}},
            {"Music", 0.6f, 30, 60, {m_ping}},
            {"Steady", 0.6f, 45, 45, {m_click, m_ping}},
            {"Geomusic", 0.6f, 20, 45, {m_ping}},
            {"Silent", 1.0f, SoundDefinition::kNoRepeat, SoundDefinition::kNoRepeat, {}},
        };
        SetCueSoundTable(&m_sounds);
        GetGameShell().musicCues.clear();
    }
    void TearDown() override
    {
        GetGameShell().musicCues.clear();
        SetCueSoundTable(nullptr);
        m_sounds.clear();
        m_click.reset();
        m_ping.reset();
        m_manager.reset();
        KW50::SetMillisecondSource(m_previousSource);
        ModWorldTest::TearDown();
    }

    // Lets the device and the clock run until done() or ten seconds of engine time have passed.
    void RunSoundUntil(const std::function<bool()>& done)
    {
        constexpr int32_t kStepMs = 50;
        for (int32_t step = 0; step < 200 && !done(); ++step)
        {
            m_manager->Update();
            g_cueTestNow += kStepMs;
            m_manager->RunCallBacks();
        }
    }
    static std::vector<GameShell::CueTimer>& Timers() { return GetGameShell().musicCues; }

    ScopedEnvironment m_driver{"SDL_AUDIODRIVER", "dummy"};
    KW50::TMillisecondSource m_previousSource = nullptr;
    std::unique_ptr<KW50::TSoundManager> m_manager;
    std::shared_ptr<TSound> m_click;
    std::shared_ptr<TSound> m_ping;
    std::vector<SoundDefinition> m_sounds;
};

TEST_F(CueTest, ARepeatingCuePausesWholeSecondsWithinItsRepeatTimeAndReplaysItsOnlyWave)
{
    Cue music("Music", 0.0f);
    ASSERT_NE(music.GetInstance(), nullptr);
    // The first end comes from the device.
    RunSoundUntil([] { return !Timers().empty(); });
    ASSERT_EQ(Timers().size(), 1u);
    EXPECT_EQ(Timers()[0].cue, &music);
    ASSERT_NE(music.GetInstance(), nullptr) << "the paused wave waits for the next tune";

    int32_t shortest = 1000;
    int32_t longest = 0;
    for (int draw = 0; draw < 400; ++draw)
    {
        if (draw > 0)
            music.OnSoundEvent(music.GetInstance(), true);
        ASSERT_EQ(Timers().size(), 1u);
        const float pause = Timers()[0].seconds;
        EXPECT_EQ(pause, std::floor(pause));
        shortest = std::min(shortest, static_cast<int32_t>(pause));
        longest = std::max(longest, static_cast<int32_t>(pause));
        RemoveCueTimers(&music);
        music.PlayNextTune(0.0f);
        ASSERT_NE(music.GetInstance(), nullptr);
        EXPECT_EQ(music.GetInstance()->GetSound(), m_ping);
    }
    EXPECT_EQ(shortest, 30);
    EXPECT_EQ(longest, 60);

    Cue steady("Steady", 0.0f);
    for (int draw = 0; draw < 20; ++draw)
    {
        steady.OnSoundEvent(steady.GetInstance(), true);
        ASSERT_EQ(Timers().size(), 1u);
        EXPECT_EQ(Timers()[0].seconds, 45.0f);
        RemoveCueTimers(&steady);
        steady.PlayNextTune(0.0f);
    }
}

TEST_F(CueTest, DeletingARepeatingCueInItsPauseDropsItsTimerAndNothingPlays)
{
    auto* music = new Cue("Music", 0.0f);
    RunSoundUntil([] { return !Timers().empty(); });
    ASSERT_EQ(Timers().size(), 1u);
    delete music;
    EXPECT_TRUE(Timers().empty());
    RunSoundUntil([] { return false; });
    EXPECT_EQ(m_manager->GetInstanceCount(), 0u);
}

TEST_F(CueTest, AFreeCuePlaysOnceAndGoesAndAnOwnedOneStaysWithItsOwner)
{
    // The free cue's end deletes it; the sanitizer's leak check sees one that stayed.
    PlayFreeCue("Click", 0.0f);
    EXPECT_EQ(m_manager->GetInstanceCount(), 1u);
    RunSoundUntil([this] { return m_manager->GetInstanceCount() == 0; });
    EXPECT_EQ(m_manager->GetInstanceCount(), 0u);
    RunSoundUntil([] { return false; });
    EXPECT_TRUE(Timers().empty());
    EXPECT_EQ(CountFreeCues(), 0u);

    // Nothing to play: gone at once; a missing name is logged once however often it is asked for.
    PlayFreeCue("Silent", 0.0f);
    PlayFreeCue("NoSuchCueName", 0.0f);
    PlayFreeCue("NoSuchCueName", 0.0f);
    EXPECT_EQ(CountLogLines("Cue: there is no sound named \"NoSuchCueName\"."), 1);

    Cue owned("Click", 0.0f);
    ASSERT_NE(owned.GetInstance(), nullptr);
    RunSoundUntil([&owned] { return !owned.GetInstance(); });
    EXPECT_EQ(owned.GetInstance(), nullptr) << "the owned one-shot stopped";
    EXPECT_EQ(owned.GetName(), str("Click"));
    EXPECT_TRUE(Timers().empty());
}

// The game's shutdown deletes the free cues whose ends will not come.
TEST_F(CueTest, AFreeCueStillPlayingAtShutdownIsStoppedAndDeleted)
{
    PlayFreeCue("Click", 0.0f);
    ASSERT_EQ(m_manager->GetInstanceCount(), 1u);
    ASSERT_EQ(CountFreeCues(), 1u);
    DeleteFreeCues();
    EXPECT_EQ(CountFreeCues(), 0u);
    // Its wave is stopped, and its end, should it still be reported, finds no listener.
    RunSoundUntil([this] { return m_manager->GetInstanceCount() == 0; });
    EXPECT_EQ(m_manager->GetInstanceCount(), 0u);
    EXPECT_TRUE(Timers().empty());
}

TEST_F(CueTest, EachGeoscapeMusicTuneIsTracedOnlyWithTheTraceSwitch)
{
    {
        ScopedEnvironment off{KW50::kTraceSwitch, std::nullopt};
        testing::internal::CaptureStderr();
        Cue music("Geomusic", 0.0f);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    ScopedEnvironment on{KW50::kTraceSwitch, "1"};
    testing::internal::CaptureStderr();
    Cue music("Geomusic", 0.0f);
    Cue other("Music", 0.0f);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Geoscape music: now playing tune #1/1\n");
    EXPECT_EQ(CountLogLines("Geoscape music"), 0);
}

// The navigation bar's music: the first show starts "Geomusic", a hide pauses it, the next show resumes
// it, a new start moves the same cue on to its next tune, and the bar deletes its cue.
TEST_F(CueTest, TheNavigationBarStartsPausesAndResumesTheGeoscapeMusic)
{
    NavigationBar bar;
    bar.SetShown(false, true);
    EXPECT_EQ(bar.GetMusic(), nullptr);
    bar.SetShown(true, true);
    Cue* music = bar.GetMusic();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->GetName(), str("Geomusic"));
    ASSERT_NE(music->GetInstance(), nullptr);
    EXPECT_FALSE(music->IsPaused());

    bar.SetShown(false, true);
    EXPECT_TRUE(music->IsPaused());
    EXPECT_EQ(bar.GetFlags() & KW50::TWindow::kFlagVisible, 0u);
    bar.SetShown(true, true);
    EXPECT_FALSE(music->IsPaused());
    EXPECT_NE(bar.GetFlags() & KW50::TWindow::kFlagVisible, 0u);

    bar.StartMusic();
    EXPECT_EQ(bar.GetMusic(), music);
    bar.StopMusic();
    EXPECT_EQ(bar.GetMusic(), music);
}

} // namespace
} // namespace CueTestFile
} // namespace Skarvelans
