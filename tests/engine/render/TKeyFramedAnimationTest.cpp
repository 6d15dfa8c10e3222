/*
 * Checks a timeline of key frames: how long each one lasts, where jumps lead, how its list may be
 * edited, and how it refers to its texture. Key frames are pushed into the list that GetKeyFrames
 * hands out by reference, and ResolveJumpTargets then turns target names into indexes. Durations
 * come from the key frame's own time, a default or the timeline's frame time. Tests that expect
 * log lines send the log to a temporary folder.
 */
#include "engine/render/TKeyFramedAnimation.h"

#include "engine/foundation/Log.h"
#include "engine/render/TAnimatedTexture.h"
#include "tests/support/StrPrinter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace KW50
{
namespace TKeyFramedAnimationTestFile
{
namespace
{

T2dKeyFrame KeyFrame(int32_t command, int32_t time = T2dKeyFrame::kTimeUnset, const char* name = "",
                     const char* target = "")
{
    // The time is unset by default, so a key frame made with only a command lasts as long as the
    // default or the frame time says.
    T2dKeyFrame keyFrame;
    keyFrame.command = command;
    keyFrame.time = time;
    keyFrame.name = name;
    keyFrame.target = target;
    return keyFrame;
}

TEST(KeyFramedAnimation, TimesResolveAgainstTheDefaultAndTheFrameTime)
{
    const TKeyFramedAnimation timeline("walk", 75);
    struct Case
    {
        int32_t time;
        int32_t defaultTime;
        int32_t expected;
    };
    // A pause gives 0 whatever the default is, and a time of its own wins over the default. An
    // unset time takes the default, and the frame time of 75 counts only when the default is unset
    // too.
    const Case cases[] = {
        {T2dKeyFrame::kTimePause, 500, 0},
        {T2dKeyFrame::kTimeUnset, 500, 500},
        {T2dKeyFrame::kTimeUnset, T2dKeyFrame::kTimeUnset, 75},
        {120, 500, 120},
    };
    for (const Case& c : cases)
        EXPECT_EQ(timeline.ResolveTime(c.time, c.defaultTime), c.expected) << c.time << ", " << c.defaultTime;

    // Key frames that move the walk themselves take no time, whatever time they carry.
    for (int32_t command : {T2dKeyFrame::kJump, T2dKeyFrame::kSwitchTimeline, T2dKeyFrame::kLua})
        EXPECT_EQ(timeline.GetKeyFrameDuration(KeyFrame(command, 300), 500), 0) << command;
    EXPECT_EQ(timeline.GetKeyFrameDuration(KeyFrame(T2dKeyFrame::kShowFrame, 300), 500), 300);
    EXPECT_EQ(timeline.GetKeyFrameDuration(KeyFrame(T2dKeyFrame::kNone), 500), 500);
}

TEST(KeyFramedAnimation, DurationCountsShowingAndWaitingKeyFramesOnly)
{
    TKeyFramedAnimation timeline("walk", 100);
    for (int i = 0; i < 4; ++i)
        timeline.GetKeyFrames().PushBack(KeyFrame(T2dKeyFrame::kShowFrame));
    timeline.ResolveJumpTargets();
    // Times are in milliseconds and the duration is in seconds: four frames of 100 make 0.4.
    EXPECT_FLOAT_EQ(timeline.GetDuration(), 0.4f);

    timeline.GetKeyFrames().PushBack(KeyFrame(T2dKeyFrame::kNone, T2dKeyFrame::kTimePause));
    timeline.GetKeyFrames().PushBack(KeyFrame(T2dKeyFrame::kComment, 900));
    timeline.GetKeyFrames().PushBack(KeyFrame(T2dKeyFrame::kLua, 900));
    timeline.ResolveJumpTargets();
    EXPECT_FLOAT_EQ(timeline.GetDuration(), 0.4f) << "pauses, comments and Lua add nothing";

    timeline.SetFrameTime(250);
    // Frames without a time of their own follow the new frame time at once: 4 * 250 = 1000 ms.
    EXPECT_FLOAT_EQ(timeline.GetDuration(), 1.0f) << "counted again with the new frame time";
}

class KeyFramedAnimationLogTest : public testing::Test
{
protected:
    void SetUp() override { LogInit(m_folder.Path().c_str()); }
    // Ends logging to the folder before m_folder is destroyed, which happens after TearDown.
    void TearDown() override { LogInit(nullptr); }
    std::string Log() const { return ReadWholeFile(m_folder / "logfile.txt").value_or(""); }

    TempFolder m_folder;
};

TEST_F(KeyFramedAnimationLogTest, JumpTargetsBecomeIndexAndName)
{
    TKeyFramedAnimation timeline("walk", 100);
    auto& keyFrames = timeline.GetKeyFrames();
    // 12 lies past the six key frames, yet it is neither checked nor changed.
    keyFrames.PushBack(KeyFrame(T2dKeyFrame::kJump, T2dKeyFrame::kTimeUnset, "", "12"));
    keyFrames.PushBack(KeyFrame(T2dKeyFrame::kJump, T2dKeyFrame::kTimeUnset, "", "end"));
    keyFrames.PushBack(KeyFrame(T2dKeyFrame::kJump, T2dKeyFrame::kTimeUnset, "", "nowhere"));
    keyFrames.PushBack(KeyFrame(T2dKeyFrame::kShowFrame, 10, "twice"));
    keyFrames.PushBack(KeyFrame(T2dKeyFrame::kShowFrame, 10, "twice"));
    keyFrames.PushBack(KeyFrame(T2dKeyFrame::kNone, 10, "end"));
    timeline.ResolveJumpTargets();

    EXPECT_EQ(keyFrames.BeginAt()[0].target, str("12")) << "a number stays as written";
    // The index comes first and the name is kept behind it: "end" is the sixth key frame, so index
    // 5. An unknown name gets index 0, the first key frame, and a log line.
    EXPECT_EQ(keyFrames.BeginAt()[1].target, str("5;end"));
    EXPECT_EQ(keyFrames.BeginAt()[2].target, str("0;nowhere"));
    EXPECT_NE(Log().find("Frame name not found: nowhere"), std::string::npos);
    EXPECT_EQ(timeline.FindKeyFrame("twice"), 3) << "the first of two";
    EXPECT_EQ(timeline.FindKeyFrame("absent"), -1);
}

TEST(KeyFramedAnimation, KeyFrameListRefusesTheFrontAndSorting)
{
    TKeyFramedAnimation timeline("walk", 100);
    auto& keyFrames = timeline.GetKeyFrames();
    EXPECT_TRUE(keyFrames.RemoveBack()) << "nothing to remove is no failure";
    EXPECT_EQ(keyFrames.Front(), nullptr);
    keyFrames.PushBack(KeyFrame(T2dKeyFrame::kShowFrame, 1, "a"));
    keyFrames.PushBack(KeyFrame(T2dKeyFrame::kShowFrame, 2, "c"));
    EXPECT_FALSE(keyFrames.PushFront(KeyFrame(T2dKeyFrame::kShowFrame, 0, "z")));
    EXPECT_FALSE(keyFrames.RemoveFront());
    EXPECT_FALSE(keyFrames.Sort([](const T2dKeyFrame& a, const T2dKeyFrame& b) { return a.time < b.time; }));
    // Still two, so the refused calls above changed nothing.
    ASSERT_EQ(keyFrames.Size(), 2);

    // Insert before the second, walk both ways, erase through an iterator.
    auto second = keyFrames.Begin();
    // Moves from "a" to "c"; Insert puts the new key frame before the iterator, which gives a, b,
    // c.
    second->Next();
    EXPECT_TRUE(keyFrames.Insert(*second, KeyFrame(T2dKeyFrame::kShowFrame, 3, "b")));
    std::string forward;
    for (auto it = keyFrames.Begin(), end = keyFrames.End(); !it->Equals(*end); it->Next())
        forward += it->Get().name.CStr();
    std::string backward;
    // A reverse iterator also advances with Next, towards the front, and stops at REnd.
    for (auto it = keyFrames.RBegin(), end = keyFrames.REnd(); !it->Equals(*end); it->Next())
        backward += it->Get().name.CStr();
    EXPECT_EQ(forward, "abc");
    EXPECT_EQ(backward, "cba");
    EXPECT_TRUE(keyFrames.Erase(*keyFrames.Begin()));
    EXPECT_EQ(keyFrames.Front()->name, str("b"));
    EXPECT_EQ(keyFrames.Back()->name, str("c"));

    TKeyFramedAnimation other("other", 100);
    EXPECT_FALSE(other.GetKeyFrames().Erase(*keyFrames.Begin())) << "an iterator of another list";
    EXPECT_TRUE(other.GetKeyFrames().AppendAll(keyFrames));
    // Two entries, b and c: the refused Erase changed neither list.
    EXPECT_EQ(other.GetKeyFrames().Size(), 2);
}

TEST(KeyFramedAnimation, TypeTestsAndTheTextureReference)
{
    auto timeline = std::make_shared<TKeyFramedAnimation>("walk", 100);
    for (TAsset::TClassId id :
         {TKeyFramedAnimation::ClassId(), T2dAnimation::ClassId(), TAnimation::ClassId(), TAsset::ClassId()})
    {
        EXPECT_TRUE(timeline->IsKindOf(id));
        EXPECT_TRUE(timeline->IsA(id));
    }
    // A class outside the timeline's own line of base classes must not match.
    EXPECT_FALSE(timeline->IsKindOf(TAnimatedTexture::ClassId()));

    auto texture = std::make_shared<TAnimatedTexture>("units/marker");
    timeline->SetTexture(texture);
    EXPECT_EQ(timeline->GetTexture(), texture);
    // Drops the only owning pointer, so a timeline that owned its texture would still return it
    // below.
    texture.reset();
    EXPECT_EQ(timeline->GetTexture(), nullptr) << "the timeline does not keep its texture alive";
}

} // namespace
} // namespace TKeyFramedAnimationTestFile
} // namespace KW50
