#pragma once

#include "engine/foundation/TAsset.h"

#include <memory>
#include <vector>

namespace KW50
{

class TAnimation;
class TCamera;
class TMesh;
class TModel;

// The asset that stands for one 3D scene file: every camera, mesh, model and animation the file
// defines, in four lists in file order, with lookups by name. A list accessor of a container that is not
// loaded yet loads it first.
class TContainerFile : public TAsset
{
public:
    using TCameraList = std::vector<std::shared_ptr<TCamera>>;
    using TMeshList = std::vector<std::shared_ptr<TMesh>>;
    using TModelList = std::vector<std::shared_ptr<TModel>>;
    using TAnimationList = std::vector<std::shared_ptr<TAnimation>>;

    static TClassId ClassId();

    using TAsset::TAsset;

    const char* GetClassName() const override;
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override;

    // The scene file's name as the container was asked for it (options included).
    virtual str GetFileName() const = 0;
    virtual const TCameraList& GetCameras() = 0;
    virtual const TMeshList& GetMeshes() = 0;
    virtual const TModelList& GetModels() = 0;
    virtual const TAnimationList& GetAnimations() = 0;
    // The first object of the list, from the front, whose own name equals the name exactly; empty when
    // none does.
    virtual std::shared_ptr<TCamera> FindCamera(const str& name);
    virtual std::shared_ptr<TMesh> FindMesh(const str& name);
    virtual std::shared_ptr<TModel> FindModel(const str& name);
    virtual std::shared_ptr<TAnimation> FindAnimation(const str& name);
    // A camera, else a mesh, a model or an animation of the name.
    virtual std::shared_ptr<TAsset> FindAny(const str& name);
};

} // namespace KW50
