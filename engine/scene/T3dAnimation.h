#pragma once

#include "engine/render/TAnimation.h"

#include <memory>

namespace KwProtoBuf
{
class SkeletalAnimation;
}

namespace KW50
{

struct TQuat;
struct TVec3;

// The animations that pose skeletons: they answer where a node stands at a given time.
class T3dAnimation : public TAnimation
{
public:
    static TClassId ClassId();

    using TAnimation::TAnimation;

    const char* GetClassName() const override;
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override;

    // Describes the animation in the message.
    virtual void Save(KwProtoBuf::SkeletalAnimation& message) const = 0;
    // The node's rotation, translation and scale at the time (seconds); false, leaving the outputs
    // untouched, when the animation does not drive the node.
    virtual bool Evaluate(const str& nodeName, float time, TQuat& rotation, TVec3& translation,
                          TVec3& scale) const = 0;
    // Key frames per second.
    virtual float GetKeyRate() const = 0;
};

// The animation as a 3D animation, or the first 3D animation among those it wraps; empty when there is
// none.
std::shared_ptr<T3dAnimation> FindT3dAnimation(const std::shared_ptr<TAnimation>& animation);

} // namespace KW50
