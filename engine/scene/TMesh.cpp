/*
 * Supplies the defaults a concrete mesh inherits: class questions it cannot answer itself go to
 * the wrapped asset, if any, and Save writes nothing.
 */
#include "engine/scene/TMesh.h"

namespace KW50
{

TAsset::TClassId TMesh::ClassId()
{
    return reinterpret_cast<TClassId>(&TMesh::ClassId);
}

TMesh::TMesh(const str& name) : TAsset(name) {}

const char* TMesh::GetClassName() const
{
    return "TMesh";
}

bool TMesh::IsKindOf(TClassId id) const
{
    // The qualified call is not virtual, so an overriding IsA cannot change this answer.
    if (TMesh::IsA(id))
    {
        return true;
    }
    const std::shared_ptr<TAsset> wrapped = GetWrappedAsset();
    return wrapped && wrapped->IsKindOf(id);
}

bool TMesh::IsA(TClassId id) const
{
    return id == ClassId() || TAsset::IsKindOf(id);
}

std::shared_ptr<TAsset> TMesh::GetWrappedAsset() const
{
    return nullptr;
}

void TMesh::Save(KwProtoBuf::Mesh& /*message*/) const {}

} // namespace KW50
