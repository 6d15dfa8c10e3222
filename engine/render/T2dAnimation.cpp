/*
 * Gives 2D timelines their runtime type id, checked up through the base class, and turns key-frame
 * times, including the pause and unset marks, into milliseconds.
 */
#include "engine/render/T2dAnimation.h"

#include "engine/render/T2dKeyFrame.h"

namespace KW50
{

TAsset::TClassId T2dAnimation::ClassId()
{
    // The function's own address serves as the id, so no list of numbers has to be kept.
    return reinterpret_cast<TClassId>(&T2dAnimation::ClassId);
}

T2dAnimation::T2dAnimation(const str& name) : TAnimation(name) {}

const char* T2dAnimation::GetClassName() const
{
    return "T2dAnimation";
}

bool T2dAnimation::IsKindOf(TClassId id) const
{
    return id == ClassId() || TAnimation::IsKindOf(id);
}

bool T2dAnimation::IsA(TClassId id) const
{
    return T2dAnimation::IsKindOf(id);
}

int32_t T2dAnimation::ResolveTime(int32_t time, int32_t defaultTime) const
{
    if (time == T2dKeyFrame::kTimePause)
        return 0;
    if (time != T2dKeyFrame::kTimeUnset)
        return time;
    // With an unset time, a default of 40 gives 40; a pause mark as default is returned unchanged,
    // not as 0.
    return defaultTime == T2dKeyFrame::kTimeUnset ? GetFrameTime() : defaultTime;
}

int32_t T2dAnimation::GetKeyFrameDuration(const T2dKeyFrame& keyFrame, int32_t defaultTime) const
{
    switch (keyFrame.command)
    {
    case T2dKeyFrame::kJump:
    case T2dKeyFrame::kSwitchTimeline:
    case T2dKeyFrame::kLua:
        return 0;
    default:
        // A pausing key frame also gives 0 here, so callers must check its time to tell it from a
        // jump.
        return ResolveTime(keyFrame.time, defaultTime);
    }
}

} // namespace KW50
