/*
 * Poses a skeleton and draws a model's meshes through it, and converts the model to and from the
 * scene file's message. Create builds the skeleton first, then the mesh list, and passes both to
 * the constructor, which copies the skeleton. The pose is kept in that copy: Draw writes it from
 * the animation instances, and DrawEntryMesh then hands mesh after mesh to the same skeleton. A
 * model constructed without a skeleton skips these steps and uses the base class's drawing.
 */
#include "engine/scene/TSkinnedModel.h"

#include "core/model.pb.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/scene/ContainerFiles.h"
#include "engine/scene/EffectLoading.h"
#include "engine/scene/MessageConversions.h"
#include "engine/scene/TSkeleton.h"

namespace KW50
{

TAsset::TClassId TSkinnedModel::ClassId()
{
    // The function's own address serves as the id, which makes it distinct per class without a
    // table of numbers.
    return reinterpret_cast<TClassId>(&TSkinnedModel::ClassId);
}

TSkinnedModel::TSkinnedModel(const str& name, const std::shared_ptr<TSkeleton>& skeleton,
                             const TModelMeshList& meshes, const TMat4& transform)
    : TModelImpl(name, meshes, transform),
      m_skeleton(skeleton ? std::make_shared<TSkeleton>(*skeleton) : nullptr)
{
    SetState(kLoaded);
}

TSkinnedModel::~TSkinnedModel() = default;

std::shared_ptr<TSkinnedModel> TSkinnedModel::Create(const str& baseName, const KwProtoBuf::Model& message)
{
    if (!message.has_skeleton())
        return nullptr;
    // Built before the mesh list, so that a refused skeleton ends the creation before any mesh is
    // made.
    std::shared_ptr<TSkeleton> skeleton = TSkeleton::Create(baseName, message.skeleton());
    if (!skeleton)
        return nullptr;
    const str name = MessageText(message.name());
    auto model = std::make_shared<TSkinnedModel>(name, skeleton, BuildMeshList(baseName, message),
                                                 MessageToMat4(message.transform()));
    // Without an asset manager the model is still returned, just not registered.
    if (TAssetManager* manager = GetAssetManager())
        manager->RegisterAsset(GetSceneObjectName(baseName, name), model, false);
    return model;
}

const char* TSkinnedModel::GetClassName() const
{
    return "TSkinnedModel";
}

bool TSkinnedModel::IsKindOf(TClassId id) const
{
    return id == ClassId() || id == TModelImpl::ClassId() || TModel::IsKindOf(id);
}

bool TSkinnedModel::IsA(TClassId id) const
{
    return TModel::IsKindOf(id);
}

void TSkinnedModel::Draw(const TModelMeshList& entries, const TAnimationInstanceList& instances,
                         const TMat4& world)
{
    EnsureLoaded();
    if (m_skeleton)
    {
        // The world matrices follow from the pose, and skinning reads the world matrices, so
        // posing, updating and drawing must stay in this order; otherwise meshes would be drawn
        // with the pose of an earlier draw.
        m_skeleton->ApplyAnimations(instances);
        m_skeleton->UpdateWorldMatrices();
    }
    DrawEntries(entries, world);
}

void TSkinnedModel::DrawEntryMesh(const TModelMeshData& entry)
{
    if (m_skeleton)
        m_skeleton->DrawMesh(entry.mesh, entry.nodeName);
    else
        TModelImpl::DrawEntryMesh(entry);
}

TMat4 TSkinnedModel::GetNodeTransform(const str& nodeName, const TAnimationInstanceList& instances)
{
    EnsureLoaded();
    return TModelImpl::GetNodeTransform(nodeName, instances);
}

void TSkinnedModel::Save(KwProtoBuf::Model& message) const
{
    // mutable_skeleton() creates the field, so it is called just for a model that has a skeleton;
    // Create relies on has_skeleton() to tell the two kinds apart.
    if (m_skeleton)
        m_skeleton->Save(*message.mutable_skeleton());
    TModelImpl::Save(message);
}

} // namespace KW50
