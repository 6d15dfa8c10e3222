#pragma once

#include "engine/scene/TModel.h"

namespace KW50
{

// A model of meshes without a skeleton: each entry is drawn with its effect under the world matrix the
// caller gives. The transform is kept, returned and saved; drawing does not use it.
class TModelImpl : public TModel
{
public:
    static TClassId ClassId();

    // Not loaded yet; the builders set the state.
    TModelImpl(const str& name, const TModelMeshList& meshes, const TMat4& transform);
    ~TModelImpl() override;

    // The entries of a scene file's model message whose meshes the scene has registered under
    // baseName + "<" + mesh name + ">" (entries naming no such mesh are left out), each with the effect
    // of its message.
    static TModelMeshList BuildMeshList(const str& baseName, const KwProtoBuf::Model& message);

    const char* GetClassName() const override;
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override;
    bool DoLoad() override;
    const TMat4& GetTransform() override;
    void Draw(const TModelMeshList& entries, const TAnimationInstanceList& instances,
              const TMat4& world) override;
    const TModelMeshList& GetMeshList() override;
    const TModelMeshData* FindMeshData(const str& meshName) override;
    void Save(KwProtoBuf::Model& message) const override;

protected:
    // Loads the model first when nobody has yet.
    void EnsureLoaded();
    // Sets the world matrix, draws every entry in order (effect current, then DrawEntryMesh) and
    // restores the renderer's world transform.
    void DrawEntries(const TModelMeshList& entries, const TMat4& world);
    // Draws the mesh of one entry; the mesh as it is here.
    virtual void DrawEntryMesh(const TModelMeshData& entry);

private:
    TModelMeshList m_meshes;
    TMat4 m_transform;
};

// The plain model of a scene file's model message without a skeleton, loaded and registered with the asset
// manager under baseName + "<" + name + ">".
std::shared_ptr<TModelImpl> CreatePlainModel(const str& baseName, const KwProtoBuf::Model& message);

} // namespace KW50
