/*
 * Answers an animation's type queries from its own class chain first and then from the animation
 * it stands for, which is none in this base class.
 */
#include "engine/render/TAnimation.h"

namespace KW50
{

TAsset::TClassId TAnimation::ClassId()
{
    // The function's own address serves as the class id.
    return reinterpret_cast<TClassId>(&TAnimation::ClassId);
}

TAnimation::TAnimation(const str& name) : TAsset(name) {}

const char* TAnimation::GetClassName() const
{
    return "TAnimation";
}

bool TAnimation::IsKindOf(TClassId id) const
{
    if (TAnimation::IsA(id))
        return true;
    const std::shared_ptr<TAnimation> wrapped = GetWrappedAnimation();
    return wrapped && wrapped->IsKindOf(id);
}

bool TAnimation::IsA(TClassId id) const
{
    return id == ClassId() || TAsset::IsKindOf(id);
}

std::shared_ptr<TAnimation> TAnimation::GetWrappedAnimation() const
{
    return nullptr;
}

} // namespace KW50
