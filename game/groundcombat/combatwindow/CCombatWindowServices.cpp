#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "engine/foundation/TMwVectorList.h"
#include "engine/render/TAnimatedSprite.h"
#include "engine/render/TAnimatedTexture.h"
#include "engine/render/TKeyFramedAnimation.h"

#include <algorithm>

namespace Skarvelans
{

void CCombatWindow::SetEndSequence(const std::shared_ptr<KW50::TAnimatedSprite>& sprite, float seconds)
{
    if (!sprite && seconds <= 0.0f)
        return;
    endAnimation = sprite;
    endCountdown = seconds;
}

void CCombatWindow::NotifyListeners(const std::shared_ptr<CTileSprite>& /*unitSprite*/)
{
    // Nothing in the battle listens for the falls of units: the list of listeners stays empty.
}

int32_t CCombatWindow::GetMainAnimationLength(const std::shared_ptr<KW50::TAnimatedTexture>& asset)
{
    return GetMainAnimationPartLength(asset, 0);
}

int32_t CCombatWindow::GetMainAnimationPartLength(const std::shared_ptr<KW50::TAnimatedTexture>& asset,
                                                  int32_t frames)
{
    static constexpr char kMainAnimationName[] = "main";
    const std::shared_ptr<KW50::TKeyFramedAnimation> timeline =
        asset ? asset->GetTimeline(kMainAnimationName) : nullptr;
    return timeline ? TimelineLength(*timeline, frames) : 0;
}

int32_t CCombatWindow::TimelineLength(const KW50::TKeyFramedAnimation& timeline, int32_t frames)
{
    const auto& keyFrames = timeline.GetKeyFrames();
    const int32_t count = frames > 0 ? std::min(frames, keyFrames.Size()) : keyFrames.Size();
    int32_t milliseconds = 0;
    auto keyFrame = keyFrames.BeginAt();
    for (int32_t i = 0; i < count; ++i, ++keyFrame)
    {
        // A negative time other than the pause and unset marks is no length, as the timeline counts it.
        milliseconds += std::max(timeline.GetKeyFrameDuration(*keyFrame, KW50::T2dKeyFrame::kTimeUnset), 0);
    }
    return milliseconds;
}

} // namespace Skarvelans
