/*
 * Looks up a scene file's objects by name on top of the list accessors that derived classes
 * supply. Each typed lookup fetches its list and scans it from the front, so the cost grows with
 * the list, and a lookup on an unloaded container may trigger the load. Names are compared
 * exactly, and a miss gives an empty pointer.
 */
#include "engine/scene/TContainerFile.h"

#include "engine/render/TAnimation.h"
#include "engine/scene/TCamera.h"
#include "engine/scene/TMesh.h"
#include "engine/scene/TModel.h"

namespace KW50
{

namespace
{

template <class T>
std::shared_ptr<T> FindByName(const std::vector<std::shared_ptr<T>>& list, const str& name)
{
    for (const std::shared_ptr<T>& object : list)
    {
        // Empty entries in a list are skipped, not dereferenced.
        if (object && object->GetName() == name)
            return object;
    }
    return nullptr;
}

} // namespace

TAsset::TClassId TContainerFile::ClassId()
{
    return reinterpret_cast<TClassId>(&TContainerFile::ClassId);
}

const char* TContainerFile::GetClassName() const
{
    return "TContainerFile";
}

bool TContainerFile::IsKindOf(TClassId id) const
{
    return id == ClassId() || TAsset::IsKindOf(id);
}

bool TContainerFile::IsA(TClassId id) const
{
    return IsKindOf(id);
}

std::shared_ptr<TCamera> TContainerFile::FindCamera(const str& name)
{
    return FindByName(GetCameras(), name);
}

std::shared_ptr<TMesh> TContainerFile::FindMesh(const str& name)
{
    return FindByName(GetMeshes(), name);
}

std::shared_ptr<TModel> TContainerFile::FindModel(const str& name)
{
    return FindByName(GetModels(), name);
}

std::shared_ptr<TAnimation> TContainerFile::FindAnimation(const str& name)
{
    return FindByName(GetAnimations(), name);
}

std::shared_ptr<TAsset> TContainerFile::FindAny(const str& name)
{
    // The order decides when kinds share a name: a mesh and a model both called door give the
    // mesh.
    if (std::shared_ptr<TAsset> camera = FindCamera(name))
        return camera;
    if (std::shared_ptr<TAsset> mesh = FindMesh(name))
        return mesh;
    if (std::shared_ptr<TAsset> model = FindModel(name))
        return model;
    return FindAnimation(name);
}

} // namespace KW50
