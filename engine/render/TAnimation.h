#pragma once

#include "engine/foundation/TAsset.h"

#include <memory>

namespace KW50
{

// The asset base of every animation, 2D timelines and 3D skeletal animations alike: a named asset with a
// length. Playback state lives in the instances that play it, never here.
class TAnimation : public TAsset
{
public:
    static TClassId ClassId();

    explicit TAnimation(const str& name);

    const char* GetClassName() const override;
    // True for this class and TAsset; otherwise the wrapped animation's answer.
    bool IsKindOf(TClassId id) const override;
    // True for this class and TAsset only.
    bool IsA(TClassId id) const override;

    // The animation this one stands for; empty here.
    virtual std::shared_ptr<TAnimation> GetWrappedAnimation() const;
    // The length in seconds.
    virtual float GetDuration() const = 0;
};

} // namespace KW50
