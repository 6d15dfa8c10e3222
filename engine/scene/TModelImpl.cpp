/*
 * Builds a model's mesh list from a scene message and draws such lists under a world matrix.
 * CreatePlainModel has BuildMeshList find the meshes the scene has already registered, then marks
 * the model loaded and registers it too. Drawing and the getters first load a model that nobody
 * has loaded yet, while Save writes what is there.
 */
#include "engine/scene/TModelImpl.h"

#include "core/model.pb.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/render/TRenderer.h"
#include "engine/scene/ContainerFiles.h"
#include "engine/scene/EffectLoading.h"
#include "engine/scene/MessageConversions.h"
#include "engine/scene/TEffect.h"
#include "engine/scene/TMesh.h"

namespace KW50
{

namespace
{

// The mesh a scene registered under the name, when it is one.
std::shared_ptr<TMesh> FindSceneMesh(const str& objectName)
{
    return AssetCast<TMesh>(FindAsset(objectName));
}

} // namespace

TAsset::TClassId TModelImpl::ClassId()
{
    return reinterpret_cast<TClassId>(&TModelImpl::ClassId);
}

TModelImpl::TModelImpl(const str& name, const TModelMeshList& meshes, const TMat4& transform)
    : TModel(name), m_meshes(meshes), m_transform(transform)
{
}

TModelImpl::~TModelImpl() = default;

TModel::TModelMeshList TModelImpl::BuildMeshList(const str& baseName, const KwProtoBuf::Model& message)
{
    TModelMeshList entries;
    entries.reserve(static_cast<size_t>(message.meshes_size()));
    for (const KwProtoBuf::Model_MeshData& data : message.meshes())
    {
        TModelMeshData entry;
        entry.mesh = FindSceneMesh(GetSceneObjectName(baseName, MessageText(data.mesh_name())));
        if (!entry.mesh)
            continue;
        // Without an effect in the message the entry is kept with an empty one.
        if (data.has_effect())
            entry.effect = CreateEffect(baseName, data.effect());
        entry.flag = data.flag();
        // The attachment node of the message is not read: meshes of scene files hang on no bone.
        entries.push_back(std::move(entry));
    }
    return entries;
}

const char* TModelImpl::GetClassName() const
{
    return "TModelImpl";
}

bool TModelImpl::IsKindOf(TClassId id) const
{
    return id == ClassId() || TModel::IsKindOf(id);
}

bool TModelImpl::IsA(TClassId id) const
{
    return TModel::IsKindOf(id);
}

bool TModelImpl::DoLoad()
{
    return GetState() == kLoaded;
}

void TModelImpl::EnsureLoaded()
{
    // A model whose loading has failed is not tried again here.
    if (GetState() == kNotLoaded)
        LoadNow();
}

const TMat4& TModelImpl::GetTransform()
{
    EnsureLoaded();
    return m_transform;
}

void TModelImpl::Draw(const TModelMeshList& entries, const TAnimationInstanceList&, const TMat4& world)
{
    EnsureLoaded();
    DrawEntries(entries, world);
}

void TModelImpl::DrawEntries(const TModelMeshList& entries, const TMat4& world)
{
    TRenderer* renderer = TRenderer::GetInstance();
    // Held by value, so that setting the new matrix cannot change it.
    const TMat4 saved = renderer->GetWorldTransform();
    renderer->SetWorldTransform(world);
    for (const TModelMeshData& entry : entries)
    {
        // Set even when empty, so that an entry is not left with the effect of the one before it.
        renderer->SetEffect(entry.effect);
        // The list is the caller's and need not come from BuildMeshList, so an entry may lack its
        // mesh.
        if (entry.mesh)
            DrawEntryMesh(entry);
    }
    // Only the world transform is put back; the last entry's effect stays set.
    renderer->SetWorldTransform(saved);
}

void TModelImpl::DrawEntryMesh(const TModelMeshData& entry)
{
    entry.mesh->Draw();
}

const TModel::TModelMeshList& TModelImpl::GetMeshList()
{
    EnsureLoaded();
    return m_meshes;
}

// The result points into the model's own list and must not outlive the model. Where several meshes
// share a name, the first wins.
const TModel::TModelMeshData* TModelImpl::FindMeshData(const str& meshName)
{
    EnsureLoaded();
    for (const TModelMeshData& entry : m_meshes)
    {
        if (entry.mesh && entry.mesh->GetName() == meshName)
            return &entry;
    }
    return nullptr;
}

void TModelImpl::Save(KwProtoBuf::Model& message) const
{
    message.set_name(TextForMessage(GetName()));
    Mat4ToMessage(m_transform, *message.mutable_transform());
    for (const TModelMeshData& entry : m_meshes)
    {
        KwProtoBuf::Model_MeshData& data = *message.add_meshes();
        // Writes the mesh's own name, "arm" and not "base<arm>", because BuildMeshList puts the
        // base name in front again.
        if (entry.mesh)
            data.set_mesh_name(TextForMessage(entry.mesh->GetName()));
        data.set_flag(entry.flag);
        data.set_node_name(TextForMessage(entry.nodeName));
        // mutable_effect would create the field, and has_effect would then be true on reading, so
        // an entry without an effect must not touch it.
        if (entry.effect)
            entry.effect->Save(*data.mutable_effect());
    }
}

std::shared_ptr<TModelImpl> CreatePlainModel(const str& baseName, const KwProtoBuf::Model& message)
{
    const str name = MessageText(message.name());
    auto model = std::make_shared<TModelImpl>(name, TModelImpl::BuildMeshList(baseName, message),
                                              MessageToMat4(message.transform()));
    // The constructor leaves the state unset; setting it before registering means that whoever
    // finds the model by name finds it loaded.
    model->SetState(TAsset::kLoaded);
    if (TAssetManager* manager = GetAssetManager())
        manager->RegisterAsset(GetSceneObjectName(baseName, name), model, false);
    return model;
}

} // namespace KW50
