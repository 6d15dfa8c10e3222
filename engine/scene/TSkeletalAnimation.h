#pragma once

#include "engine/scene/T3dAnimation.h"
#include "engine/scene/TAnimationChannel.h"

#include <memory>
#include <vector>

namespace KW50
{

// A key-framed skeletal animation: per animated node one channel of rotation, translation and scale
// keys, spread evenly over the duration from time 0. Built complete and never changed afterwards; nothing
// loops here (times past the end give the last key, negative times the first).
class TSkeletalAnimation : public T3dAnimation
{
public:
    static TClassId ClassId();

    TSkeletalAnimation(const str& name, std::vector<TAnimationChannel> channels, float duration);

    // The animation of a scene file's message, registered with the asset manager under
    // baseName + "<" + name + ">". Empty, with a log line, when a channel has no keys or key lists of
    // different lengths, or when keys must be spread over a duration that is not positive.
    static std::shared_ptr<TSkeletalAnimation> Create(const str& baseName,
                                                      const KwProtoBuf::SkeletalAnimation& message);

    const char* GetClassName() const override;
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override;
    bool DoLoad() override;

    float GetDuration() const override { return m_duration; }
    void Save(KwProtoBuf::SkeletalAnimation& message) const override;
    // The first channel of the node: its key at the time limited to 0 .. duration, interpolated between
    // the two keys around it.
    bool Evaluate(const str& nodeName, float time, TQuat& rotation, TVec3& translation,
                  TVec3& scale) const override;
    // The key count of the first channel with two or more keys, divided by the duration; 0 when no
    // channel has two keys or the duration is not positive.
    float GetKeyRate() const override;

    const std::vector<TAnimationChannel>& GetChannels() const { return m_channels; }

private:
    std::vector<TAnimationChannel> m_channels;
    float m_duration;
};

} // namespace KW50
