/*
 * Makes a list of key frames playable by turning jump names into indices and adding up the time
 * shown. Once the list is filled through GetKeyFrames, ResolveJumpTargets looks names up with
 * FindKeyFrame and ends by counting the duration. That duration is a stored sum, so a later change
 * to the key frames shows in it only after ResolveJumpTargets or SetFrameTime runs again.
 */
#include "engine/render/TKeyFramedAnimation.h"

#include "engine/foundation/FormatString.h"
#include "engine/foundation/Log.h"

namespace KW50
{

namespace
{
constexpr float kKeyFrameMsPerSecond = 1000.0f;
}

TAsset::TClassId TKeyFramedAnimation::ClassId()
{
    // The function's own address serves as the class id, so it is distinct without a registry or a
    // hand-kept number.
    return reinterpret_cast<TClassId>(&TKeyFramedAnimation::ClassId);
}

TKeyFramedAnimation::TKeyFramedAnimation(const str& name, int32_t frameTime)
    : T2dAnimation(name), m_frameTime(frameTime)
{
}

const char* TKeyFramedAnimation::GetClassName() const
{
    return "TKeyFramedAnimation";
}

bool TKeyFramedAnimation::IsKindOf(TClassId id) const
{
    return id == ClassId() || id == T2dAnimation::ClassId() || TAnimation::IsKindOf(id);
}

bool TKeyFramedAnimation::IsA(TClassId id) const
{
    return TKeyFramedAnimation::IsKindOf(id);
}

float TKeyFramedAnimation::GetDuration() const
{
    return m_duration;
}

// A linear search in which the first of several equal names wins; -1 when none matches.
int32_t TKeyFramedAnimation::FindKeyFrame(const str& name) const
{
    const int32_t count = m_keyFrames.Size();
    auto keyFrame = m_keyFrames.BeginAt();
    for (int32_t i = 0; i < count; ++i, ++keyFrame)
        if (keyFrame->name == name)
            return i;
    return -1;
}

void TKeyFramedAnimation::SetFrameTime(int32_t milliseconds)
{
    m_frameTime = milliseconds;
    ComputeDuration();
}

std::shared_ptr<TAnimatedTexture> TKeyFramedAnimation::GetTexture() const
{
    // Null when no texture was set or the texture has already been destroyed.
    return m_texture.lock();
}

void TKeyFramedAnimation::SetTexture(const std::shared_ptr<TAnimatedTexture>& texture)
{
    m_texture = texture;
}

void TKeyFramedAnimation::ResolveJumpTargets()
{
    const int32_t count = m_keyFrames.Size();
    for (int32_t i = 0; i < count; ++i)
    {
        T2dKeyFrame& keyFrame = m_keyFrames.BeginAt()[i];
        // A target that starts with a digit counts as resolved, so a second call leaves it alone.
        // For the same reason a frame name must not start with a digit if jumps are to find it.
        if (keyFrame.command != T2dKeyFrame::kJump || IsDigitAscii(keyFrame.target.CharAt(0)))
            continue;
        int32_t index = FindKeyFrame(keyFrame.target);
        if (index < 0)
        {
            LogWrite(FormatStr("Frame name not found: %s", keyFrame.target));
            // An unknown name falls back to the first key frame, so the target still gets a number
            // in front.
            index = 0;
        }
        // With "intro" at index 3 the target becomes "3;intro".
        keyFrame.target = str::Format("%d;%s", index, keyFrame.target.CStr());
    }
    ComputeDuration();
}

void TKeyFramedAnimation::ComputeDuration()
{
    float seconds = 0.0f;
    const int32_t count = m_keyFrames.Size();
    auto keyFrame = m_keyFrames.BeginAt();
    for (int32_t i = 0; i < count; ++i, ++keyFrame)
    {
        if (keyFrame->command != T2dKeyFrame::kShowFrame && keyFrame->command != T2dKeyFrame::kNone)
            continue;
        // A negative time other than the pause and the unset marks is no length at all.
        const int32_t milliseconds = GetKeyFrameDuration(*keyFrame, T2dKeyFrame::kTimeUnset);
        // Only positive times count: 250 ms adds 0.25 s, while zero and the negative marks add
        // nothing.
        if (milliseconds > 0)
            seconds += static_cast<float>(milliseconds) / kKeyFrameMsPerSecond;
    }
    m_duration = seconds;
}

} // namespace KW50
