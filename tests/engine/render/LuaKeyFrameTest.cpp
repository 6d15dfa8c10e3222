/*
 * Plays short timelines in which a key frame runs a Lua string, and checks what the animation
 * instance does with the fields that string sets on the table thisAnim, such as delay,
 * textureframe, jumpto and switchtotimeline. Each test builds its own TPlayback and steps it with
 * At to a time in milliseconds. Results are read from the instance's texture frame, from Lua
 * globals or from the log.
 */
#include "engine/render/T2dAnimationInstance.h"
#include "engine/ui/TWindowScript.h"
#include "tests/engine/render/AnimationTimelines.h"
#include "tests/engine/ui/WindowTestFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace KW50
{
namespace LuaKeyFrameTestFile
{
namespace
{

using namespace AnimationTimelines;

// Lua key frames run in the window system's Lua state, on the null renderer.
class LuaKeyFrameTest : public WindowSystemTest
{
protected:
    TScript& Script() const { return *m_manager->GetScript(); }
    // A failed ASSERT_EQ leaves just this helper, so the calling test goes on; the failure message
    // carries the Lua text.
    void Run(const char* text) { ASSERT_EQ(Script().DoLuaString(text), 0) << text; }
    // The number of entries of the table gAnimData (0 without the table).
    int AnimDataEntries()
    {
        // The count goes through the Lua global gEntries, which is set to 0 first so that a
        // missing table and an earlier count both read correctly.
        Run("gEntries = 0 if gAnimData then for _ in pairs(gAnimData) do gEntries = gEntries + 1 end end");
        return static_cast<int>(Script().GetGlobalNumber("gEntries"));
    }
};

TEST_F(LuaKeyFrameTest, ADelayHoldsTheKeyFrameThenGoesOn)
{
    TPlayback playback(Timeline({Lua("thisAnim.delay = 500"), Show(1, 100)}));
    // Several steps inside the delay show that it is measured from the start of the key frame and
    // isn't restarted by each update.
    for (int32_t ms : {0, 150, 300, 450, 499})
        playback.At(ms);
    EXPECT_EQ(playback.instance->GetTextureFrame(), 0);
    playback.At(500);
    EXPECT_EQ(playback.instance->GetTextureFrame(), 1);
}

TEST_F(LuaKeyFrameTest, ADelayOfPausePausesUntilResumed)
{
    TPlayback playback(Timeline({Lua("thisAnim.delay = -1"), Show(1, 100)}));
    playback.At(0);
    ASSERT_TRUE(playback.instance->IsPaused());
    // The clock moves on before the pause is lifted, so the instance resumes at 300 ms and must
    // show frame 1 by 310 ms.
    playback.clock->Reset(TPlayback::kStart + 300);
    playback.instance->SetPaused(false);
    playback.At(310);
    EXPECT_EQ(playback.instance->GetTextureFrame(), 1);
}

TEST_F(LuaKeyFrameTest, ATextureFrameShowsForOneDefaultTime)
{
    TPlayback playback(Timeline({Lua("thisAnim.textureframe = 3"), Show(1, 100)}));
    playback.At(0);
    EXPECT_EQ(playback.instance->GetTextureFrame(), 3);
    playback.At(99);
    EXPECT_EQ(playback.instance->GetTextureFrame(), 3);
    playback.At(100);
    EXPECT_EQ(playback.instance->GetTextureFrame(), 1);
}

TEST_F(LuaKeyFrameTest, JumpsByNameAndFailedSwitchesGoOn)
{
    TPlayback jump(Timeline({Lua("thisAnim.jumpto = 'last'"), Show(1, 100), Show(2, 100, "last")}));
    jump.At(0);
    EXPECT_EQ(jump.instance->GetTextureFrame(), 2);

    TPlayback badSwitch(Timeline({Lua("thisAnim.switchtotimeline = 'nowhere'"), Show(1, 100)}));
    badSwitch.At(0);
    EXPECT_EQ(badSwitch.instance->GetTextureFrame(), 1);
    EXPECT_EQ(
        CountInLog("Animation Lua command failed: switchtotimeline target timeline [nowhere] not found."), 1);
}

TEST_F(LuaKeyFrameTest, TheContextIsHandedOverAsValues)
{
    // Quotes and brackets in a name cannot break out of anything: the name never becomes Lua text.
    const char* name = "it's \"odd\"]] ; os = nil --";
    TPlayback playback(Timeline(
        {Show(0, 10), Lua("seen = thisAnim.current.a .. '#' .. thisAnim.current.kf; thisAnim.delay = 5")},
        100, name));
    playback.At(0);
    // The first key frame lasts 10 ms, so this step reaches the Lua key frame, whose index counted
    // from 0 is the 1 in "#1".
    playback.At(10);
    EXPECT_EQ(Script().GetGlobalString("seen"), str(name) + str("#1"));
    Run("delayLeft = tostring(thisAnim.delay)");
    EXPECT_EQ(Script().GetGlobalString("delayLeft"), str("nil")) << "a request is taken once";
    Run("osLeft = tostring(os ~= nil)");
    EXPECT_EQ(Script().GetGlobalString("osLeft"), str("true"));
}

TEST_F(LuaKeyFrameTest, TheInstancesTableEntryLivesWithTheInstance)
{
    {
        TPlayback silent(Timeline({Show(0, 100)}));
        silent.At(0);
    }
    EXPECT_EQ(AnimDataEntries(), 0) << "no Lua key frame, no Lua";

    // Held by pointer so that the instance can be destroyed between the two counts.
    auto playback =
        std::make_unique<TPlayback>(Timeline({Lua("frameTime = thisAnim.defaultframetime"), Show(1, 100)}));
    playback->At(0);
    EXPECT_EQ(AnimDataEntries(), 1);
    EXPECT_EQ(Script().GetGlobalNumber("frameTime"), -2.0);
    playback.reset();
    EXPECT_EQ(AnimDataEntries(), 0);
}

} // namespace
} // namespace LuaKeyFrameTestFile
} // namespace KW50
