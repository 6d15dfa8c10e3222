/*
 * Gives cameras their class name and type id and marks them loaded on construction, leaving the
 * matrix and its saving to derived classes.
 */
#include "engine/scene/TCamera.h"

namespace KW50
{

TAsset::TClassId TCamera::ClassId()
{
    return reinterpret_cast<TClassId>(&TCamera::ClassId);
}

TCamera::TCamera(const str& name) : TAsset(name)
{
    SetState(kLoaded);
}

const char* TCamera::GetClassName() const
{
    return "TCamera";
}

bool TCamera::IsKindOf(TClassId id) const
{
    return id == ClassId() || TAsset::IsKindOf(id);
}

bool TCamera::IsA(TClassId id) const
{
    return TCamera::IsKindOf(id);
}

} // namespace KW50
