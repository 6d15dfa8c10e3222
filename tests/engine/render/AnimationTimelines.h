#pragma once

#include "engine/foundation/TClock.h"
#include "engine/render/T2dAnimationInstance.h"
#include "engine/render/TKeyFramedAnimation.h"

#include <initializer_list>
#include <memory>

// Timelines written in code, and an instance on a held clock, for the playback tests.
namespace AnimationTimelines
{

inline KW50::T2dKeyFrame Show(int32_t frame, int32_t time = KW50::T2dKeyFrame::kTimeUnset,
                              const char* name = "")
{
    KW50::T2dKeyFrame keyFrame;
    keyFrame.command = KW50::T2dKeyFrame::kShowFrame;
    keyFrame.frame = frame;
    keyFrame.time = time;
    keyFrame.name = name;
    return keyFrame;
}

inline KW50::T2dKeyFrame Command(int32_t command, const char* target)
{
    KW50::T2dKeyFrame keyFrame;
    keyFrame.command = command;
    keyFrame.target = target;
    return keyFrame;
}

inline KW50::T2dKeyFrame Jump(const char* target)
{
    return Command(KW50::T2dKeyFrame::kJump, target);
}

inline KW50::T2dKeyFrame Lua(const char* code)
{
    return Command(KW50::T2dKeyFrame::kLua, code);
}

inline std::shared_ptr<KW50::TKeyFramedAnimation> Timeline(std::initializer_list<KW50::T2dKeyFrame> keyFrames,
                                                           int32_t frameTime = 100, const char* name = "walk")
{
    auto timeline = std::make_shared<KW50::TKeyFramedAnimation>(name, frameTime);
    for (const KW50::T2dKeyFrame& keyFrame : keyFrames)
        timeline->GetKeyFrames().PushBack(keyFrame);
    timeline->ResolveJumpTargets();
    return timeline;
}

// An instance whose clock stands still until the test moves it: instance time t is clock time
// kStart + t while nothing is paused.
struct TPlayback
{
    static constexpr int32_t kStart = 1000;

    explicit TPlayback(const std::shared_ptr<KW50::TAnimation>& animation)
        : clock(MakeClock()), instance(KW50::Make2dAnimationInstance(animation, clock))
    {
    }

    static std::shared_ptr<KW50::TClock> MakeClock()
    {
        std::shared_ptr<KW50::TClock> held = KW50::TClock::Create();
        held->Reset(kStart);
        return held;
    }

    // Moves the clock to kStart + ms and updates.
    void At(int32_t ms)
    {
        clock->Reset(kStart + ms);
        instance->Update();
    }

    std::shared_ptr<KW50::TClock> clock;
    std::shared_ptr<KW50::T2dAnimationInstance> instance;
};

} // namespace AnimationTimelines
