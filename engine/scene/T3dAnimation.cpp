#include "engine/scene/T3dAnimation.h"

namespace KW50
{

TAsset::TClassId T3dAnimation::ClassId()
{
    return reinterpret_cast<TClassId>(&T3dAnimation::ClassId);
}

const char* T3dAnimation::GetClassName() const
{
    return "T3dAnimation";
}

bool T3dAnimation::IsKindOf(TClassId id) const
{
    return id == ClassId() || TAnimation::IsKindOf(id);
}

bool T3dAnimation::IsA(TClassId id) const
{
    return id == ClassId() || TAnimation::IsA(id);
}

std::shared_ptr<T3dAnimation> FindT3dAnimation(const std::shared_ptr<TAnimation>& animation)
{
    // The type test of an animation also answers for what it wraps, so the object itself is checked
    // before it is taken as a 3D animation.
    for (std::shared_ptr<TAnimation> current = animation; current; current = current->GetWrappedAnimation())
    {
        if (std::shared_ptr<T3dAnimation> found = std::dynamic_pointer_cast<T3dAnimation>(current))
            return found;
    }
    return nullptr;
}

} // namespace KW50
