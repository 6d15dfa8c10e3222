#pragma once

#include "engine/foundation/TAsset.h"
#include "engine/foundation/TMat4.h"
#include "engine/render/TAnimationInstance.h"

#include <memory>
#include <vector>

namespace KwProtoBuf
{
class Model;
}

namespace KW50
{

class TEffect;
class TMesh;

// A named asset that draws a list of meshes, each with its own effect, under one transform: the base of
// every model. The asset's name is the model's own name, the one a scene container's FindModel compares.
class TModel : public TAsset
{
public:
    // One mesh of a model.
    struct TModelMeshData
    {
        // Never empty in a built list.
        std::shared_ptr<TMesh> mesh;
        // The skeleton node that carries the mesh; empty when the mesh is attached to none.
        str nodeName;
        // Made current before the mesh is drawn; may be empty.
        std::shared_ptr<TEffect> effect;
        // Kept with the entry and written back when the model is saved.
        bool flag = true;
    };
    // The meshes of a model, in the order of their source.
    using TModelMeshList = std::vector<TModelMeshData>;

    static TClassId ClassId();

    explicit TModel(const str& name);

    const char* GetClassName() const override;
    // True for this class and TAsset; otherwise the wrapped asset's answer (false without one).
    bool IsKindOf(TClassId id) const override;
    // True for this class and TAsset only.
    bool IsA(TClassId id) const override;

    // The asset this model stands for; empty here.
    virtual std::shared_ptr<TAsset> GetWrappedAsset() const;
    virtual const TMat4& GetTransform() = 0;
    // Draws the entries (normally the model's own list) under the world matrix; the instances pose a
    // skeleton where the model has one.
    virtual void Draw(const TModelMeshList& entries, const TAnimationInstanceList& instances,
                      const TMat4& world) = 0;
    // The transform of a node under the instances; the identity here, whatever it is given.
    virtual TMat4 GetNodeTransform(const str& nodeName, const TAnimationInstanceList& instances);
    virtual const TModelMeshList& GetMeshList() = 0;
    // The first entry whose mesh has the name (its own name, not the registered one); null when none.
    virtual const TModelMeshData* FindMeshData(const str& meshName) = 0;
    // Describes the model in the message.
    virtual void Save(KwProtoBuf::Model& message) const = 0;
};

} // namespace KW50
