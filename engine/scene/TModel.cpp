/*
 * Supplies what a model inherits by default: class questions passed on to a wrapped asset, if any,
 * and an identity node transform.
 */
#include "engine/scene/TModel.h"

namespace KW50
{

TAsset::TClassId TModel::ClassId()
{
    return reinterpret_cast<TClassId>(&TModel::ClassId);
}

TModel::TModel(const str& name) : TAsset(name) {}

const char* TModel::GetClassName() const
{
    return "TModel";
}

bool TModel::IsKindOf(TClassId id) const
{
    // Not a virtual call: TModelImpl::IsA calls this function, and the two would call each other
    // without end.
    if (TModel::IsA(id))
        return true;
    const std::shared_ptr<TAsset> wrapped = GetWrappedAsset();
    return wrapped && wrapped->IsKindOf(id);
}

bool TModel::IsA(TClassId id) const
{
    return id == ClassId() || TAsset::IsKindOf(id);
}

std::shared_ptr<TAsset> TModel::GetWrappedAsset() const
{
    return nullptr;
}

TMat4 TModel::GetNodeTransform(const str&, const TAnimationInstanceList&)
{
    return TMat4();
}

} // namespace KW50
