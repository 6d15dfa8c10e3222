/*
 * Checks how a playback instance walks the key frames of a timeline as its clock moves. Each test
 * builds a small timeline from Show, Jump and Command entries, steps it with At(ms), and reads
 * back the texture frame, the key frame index, the balance and whether it is playing or paused.
 * Show's first argument is the texture frame and its second the duration in milliseconds; without
 * one the timeline's own frame time applies. Failures the player reports only in the log are
 * checked by counting their text in a log file in a temporary folder.
 */
#include "engine/render/T2dAnimationInstance.h"

#include "engine/foundation/Log.h"
#include "tests/engine/render/AnimationTimelines.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace KW50
{
namespace T2dAnimationInstanceTestFile
{
namespace
{

using namespace AnimationTimelines;

class AnimationPlaybackTest : public testing::Test
{
protected:
    void SetUp() override { LogInit(m_folder.Path().c_str()); }
    void TearDown() override { LogInit(nullptr); }
    // Counts matches that do not overlap, as each search resumes behind the last hit. A log file
    // that cannot be read counts as empty, so the answer is then 0.
    int CountInLog(const std::string& text) const
    {
        const std::string log = ReadWholeFile(m_folder / "logfile.txt").value_or("");
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++count;
        return count;
    }

    TempFolder m_folder;
};

// The balance is the time spent in the current key frame less its duration, so it runs from -100
// up towards 0. At 120 ms, key frame 1 has had 20 of its 100 ms: 20 - 100 = -80.
TEST_F(AnimationPlaybackTest, KeyFramesFollowElapsedTimeWithTheirBalance)
{
    TPlayback playback(Timeline({Show(0, 100), Show(1, 100), Show(2, 100)}));
    EXPECT_EQ(playback.instance->GetTextureFrame(), -1) << "before the first update";
    struct Step
    {
        int32_t at;
        int32_t frame;
        int32_t balance;
    };
    // An update that lands exactly on the end of a key frame (at 200) already moves on.
    const Step steps[] = {{0, 0, -100}, {50, 0, -50}, {120, 1, -80}, {200, 2, -100}};
    for (const Step& step : steps)
    {
        playback.At(step.at);
        EXPECT_EQ(playback.instance->GetTextureFrame(), step.frame) << step.at;
        EXPECT_EQ(playback.instance->GetBalance(), step.balance) << step.at;
    }
    // Key frame 2 began at 200 and ends at 300; nothing follows it, so the playing ends while the
    // key frame stays 2.
    playback.At(300);
    EXPECT_FALSE(playback.instance->IsPlaying()) << "ran past the last key frame";
    EXPECT_EQ(playback.instance->GetTextureFrame(), 2) << "the last frame stays";
    EXPECT_EQ(playback.instance->GetKeyFrame(), 2);
}

TEST_F(AnimationPlaybackTest, AStallAdvancesByTwoHundredMillisecondsAtMost)
{
    TPlayback playback(Timeline({Show(0), Show(1), Show(2), Show(3), Show(4), Show(5)}));
    playback.At(0);
    // The step of 1000 ms counts as 200: two key frames of 100 ms pass and the third has just
    // begun, hence the balance of -100. The next 150 ms bring the total to 350, inside key frame
    // 3.
    playback.At(1000);
    EXPECT_EQ(playback.instance->GetTextureFrame(), 2) << "200 ms of a one-second stall";
    EXPECT_EQ(playback.instance->GetBalance(), -100);
    playback.At(1150);
    EXPECT_EQ(playback.instance->GetTextureFrame(), 3) << "and on from there";
}

TEST_F(AnimationPlaybackTest, AJumpBackLoopsWithoutEnd)
{
    // The jump finds its target by the label "top" and takes no time itself, so a round lasts 200
    // ms. At 250 ms, (250 / 100) % 2 = 0: the second round is showing its first frame.
    TPlayback playback(Timeline({Show(0, 100, "top"), Show(1, 100), Jump("top")}));
    for (int32_t ms = 0; ms <= 2000; ms += 50)
    {
        playback.At(ms);
        EXPECT_EQ(playback.instance->GetTextureFrame(), (ms / 100) % 2) << ms;
    }
    EXPECT_TRUE(playback.instance->IsPlaying());
}

TEST_F(AnimationPlaybackTest, AJumpPastTheEndIsLoggedAndRestarts)
{
    // A jump target can also be a key frame's index. This timeline has indexes 0 to 2, so 7 is out
    // of range and the walk starts again at key frame 0.
    TPlayback playback(Timeline({Show(0, 100), Show(1, 100), Jump("7")}));
    playback.At(0);
    playback.At(200);
    EXPECT_EQ(playback.instance->GetTextureFrame(), 0);
    EXPECT_EQ(CountInLog("Animation failure: Timeline walk has a jumpto command that references an illegal "
                         "keyframe 7"),
              1);
}

TEST_F(AnimationPlaybackTest, APauseKeyFrameWaitsForItsResume)
{
    // The texture frames 0, 2, 1 differ from the key frame indexes 0, 1, 2 on purpose here:
    // showing 2 means the pause entry at index 1, not the last key frame.
    TPlayback playback(Timeline({Show(0, 100), Show(2, T2dKeyFrame::kTimePause), Show(1, 100)}));
    playback.At(0);
    playback.At(100);
    EXPECT_TRUE(playback.instance->IsPaused());
    EXPECT_EQ(playback.instance->GetTextureFrame(), 2) << "the pause shows its frame";
    playback.At(500);
    EXPECT_EQ(playback.instance->GetTextureFrame(), 2);
    EXPECT_FLOAT_EQ(playback.instance->GetTime(), 0.1f) << "time stands still while paused";

    // The resume itself moves the timeline on, without an update in between. The last key frame
    // therefore starts at 500, the clock's present reading, and its 100 ms end at 600.
    playback.instance->SetPaused(false);
    EXPECT_EQ(playback.instance->GetTextureFrame(), 1) << "the resume moves on to the next key frame";
    playback.At(599);
    EXPECT_TRUE(playback.instance->IsPlaying()) << "its time counts from the resume";
    playback.At(600);
    EXPECT_FALSE(playback.instance->IsPlaying());
}

TEST_F(AnimationPlaybackTest, ResumingOnTheLastKeyFrameEndsTheTimeline)
{
    // The pause is the last entry, so the resume has no key frame to move to. Key frame 1 and its
    // picture stay in place after the end.
    TPlayback playback(Timeline({Show(0, 100), Show(1, T2dKeyFrame::kTimePause)}));
    playback.At(0);
    playback.At(100);
    ASSERT_TRUE(playback.instance->IsPaused());
    playback.instance->SetPaused(true);
    EXPECT_TRUE(playback.instance->IsPlaying()) << "pausing again moves nothing";
    playback.instance->SetPaused(false);
    EXPECT_FALSE(playback.instance->IsPlaying());
    EXPECT_EQ(playback.instance->GetKeyFrame(), 1);
    EXPECT_EQ(playback.instance->GetTextureFrame(), 1);
}

TEST_F(AnimationPlaybackTest, APauseKeepsTheTimeTheKeyFrameHad)
{
    TPlayback playback(Timeline({Show(0, 100), Show(1, 100)}));
    playback.At(0);
    playback.At(50);
    // Key frame 0 has used 50 of its 100 ms. The 950 ms of the pause do not count, so after the
    // resume at 1000 the other 50 run out at 1050: 1049 is still frame 0.
    playback.instance->SetPaused(true);
    playback.At(1000);
    playback.instance->SetPaused(false);
    playback.At(1049);
    EXPECT_EQ(playback.instance->GetTextureFrame(), 0);
    playback.At(1050);
    EXPECT_EQ(playback.instance->GetTextureFrame(), 1);
}

TEST_F(AnimationPlaybackTest, KeyFramesWithoutTimePassAtOnce)
{
    // A timeline without a frame time: its key frames without a time of their own take none.
    TPlayback playback(Timeline({Show(0), Show(1), Show(2, 100)}, 0));
    playback.At(0);
    playback.At(16);
    EXPECT_EQ(playback.instance->GetTextureFrame(), 2);
}

TEST_F(AnimationPlaybackTest, KeyFramesThatLoopWithoutTimeAreStopped)
{
    // Each key frame jumps to the other and none takes time, so a single update would never get
    // out of the loop without the stop.
    TPlayback playback(Timeline({Jump("1"), Jump("0")}));
    playback.At(0);
    EXPECT_FALSE(playback.instance->IsPlaying());
    EXPECT_EQ(CountInLog("Animation failure: Timeline walk runs its key frames in a loop that takes no time"),
              1);

    // A loop of one: the jump at index 1 targets itself once Show(0) has run out at 100. The
    // picture stays at the last frame shown.
    TPlayback selfJump(Timeline({Show(0, 100), Jump("1")}));
    selfJump.At(0);
    selfJump.At(100);
    EXPECT_FALSE(selfJump.instance->IsPlaying());
    EXPECT_EQ(selfJump.instance->GetTextureFrame(), 0);
}

TEST_F(AnimationPlaybackTest, ASwitchToAMissingTimelineIsLoggedAndPassedOver)
{
    // The failed switch takes no time, so the same update goes on to the next key frame and shows
    // frame 1 already at 0 ms.
    TPlayback playback(Timeline({Command(T2dKeyFrame::kSwitchTimeline, "nowhere"), Show(1, 100)}));
    playback.At(0);
    EXPECT_EQ(playback.instance->GetTextureFrame(), 1);
    EXPECT_EQ(CountInLog("Animation switch-to command has invalid target animation nowhere"), 1);
}

TEST_F(AnimationPlaybackTest, ATimelineWithoutKeyFramesPausesAtOnce)
{
    TPlayback playback(Timeline({}));
    playback.At(0);
    EXPECT_TRUE(playback.instance->IsPaused());
}

TEST_F(AnimationPlaybackTest, SetTimeRewindsAndLogsOffsets)
{
    TPlayback playback(Timeline({Show(0, 100), Show(1, 100)}));
    playback.At(0);
    playback.At(150);
    // At 150 ms key frame 1 was running. The rewind makes key frame 0 current at once, and at 160
    // it has had only 10 of its 100 ms.
    playback.instance->SetTime(0.0f);
    EXPECT_EQ(playback.instance->GetKeyFrame(), 0);
    EXPECT_EQ(CountInLog("rewinding"), 0) << "time 0 is silent";
    playback.At(160);
    EXPECT_EQ(playback.instance->GetTextureFrame(), 0) << "key frame 0 runs again";

    // An offset other than 0 is not sought: it rewinds just the same, but logs a line about it.
    playback.instance->SetTime(2.5f);
    EXPECT_EQ(playback.instance->GetKeyFrame(), 0);
    EXPECT_EQ(CountInLog("Kilnworks doesn't support arbitrary time offsets within a keyframed animation; "
                         "rewinding."),
              1);
}

TEST_F(AnimationPlaybackTest, ANewClockKeepsTheTimeButRewinds)
{
    TPlayback playback(Timeline({Show(0, 1000), Show(1, 1000), Show(2, 1000)}));
    // One update advances by 200 ms at most, so the two seconds are walked in steps of 100; a
    // single jump to 2000 would not reach key frame 2.
    for (int32_t ms = 0; ms <= 2000; ms += 100)
        playback.At(ms);
    ASSERT_EQ(playback.instance->GetTextureFrame(), 2);
    std::shared_ptr<TClock> other = TClock::Create();
    // The new clock reads far from the old one's 2000, so a time of 2.0 seconds afterwards shows
    // that the instance carried its own time across.
    other->Reset(70000);
    playback.instance->SetClock(other);
    EXPECT_FLOAT_EQ(playback.instance->GetTime(), 2.0f);
    EXPECT_EQ(playback.instance->GetKeyFrame(), 0);
    EXPECT_EQ(CountInLog("rewinding"), 1);
}

TEST_F(AnimationPlaybackTest, StopEndsThePlaying)
{
    TPlayback playback(Timeline({Show(0, 100), Show(1, 100)}));
    playback.At(0);
    // The instance lets go of its animation, so the update at 150, which would have reached frame
    // 1, changes nothing.
    playback.instance->Stop();
    playback.At(150);
    EXPECT_FALSE(playback.instance->IsPlaying());
    EXPECT_EQ(playback.instance->GetTextureFrame(), 0);
    EXPECT_EQ(playback.instance->GetAnimation(), nullptr);
}

} // namespace
} // namespace T2dAnimationInstanceTestFile
} // namespace KW50
