#pragma once

#include "engine/foundation/TMwVectorList.h"
#include "engine/render/T2dAnimation.h"
#include "engine/render/T2dKeyFrame.h"

#include <cstdint>
#include <memory>

namespace KW50
{

// The 2D timeline: its own key frames, a default key-frame time and the animated texture whose frames
// and sibling timelines it plays. Built complete by a reader, then shared and only read while it plays.
class TKeyFramedAnimation : public T2dAnimation
{
public:
    static TClassId ClassId();

    // Empty, with duration 0 and no texture.
    TKeyFramedAnimation(const str& name, int32_t frameTime);

    const char* GetClassName() const override;
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override;

    // Seconds of the show-frame and waiting key frames together.
    float GetDuration() const override;
    TKeyFrameList& GetKeyFrames() override { return m_keyFrames; }
    const TKeyFrameList& GetKeyFrames() const override { return m_keyFrames; }
    int32_t FindKeyFrame(const str& name) const override;
    int32_t GetFrameTime() const override { return m_frameTime; }
    // Stores the time and counts the duration again.
    void SetFrameTime(int32_t milliseconds) override;
    std::shared_ptr<TAnimatedTexture> GetTexture() const override;

    // The texture owns its timelines; the timeline only refers to it and does not keep it alive.
    void SetTexture(const std::shared_ptr<TAnimatedTexture>& texture);
    // After the last key frame is appended: jump names become "index;name" and the duration is counted.
    void ResolveJumpTargets();

private:
    void ComputeDuration();

    TKeyFrameList m_keyFrames;
    float m_duration = 0.0f;
    int32_t m_frameTime;
    std::weak_ptr<TAnimatedTexture> m_texture;
};

} // namespace KW50
