#pragma once

#include "engine/scene/TModelImpl.h"

namespace KW50
{

class TSkeleton;

// A model with a skeleton of its own: before each draw the animation instances pose the skeleton, and
// every mesh is drawn through it (skinned, or carried by the bone it hangs on). Without a skeleton it
// draws as a plain model.
class TSkinnedModel : public TModelImpl
{
public:
    static TClassId ClassId();

    // Loaded; keeps a copy of the skeleton (when one is given), so that models never share a pose.
    TSkinnedModel(const str& name, const std::shared_ptr<TSkeleton>& skeleton, const TModelMeshList& meshes,
                  const TMat4& transform);
    ~TSkinnedModel() override;

    // The model of a scene file's model message with a skeleton, registered with the asset manager under
    // baseName + "<" + name + ">". Empty for a message without a skeleton, or with a skeleton that the
    // skeleton builder refuses.
    static std::shared_ptr<TSkinnedModel> Create(const str& baseName, const KwProtoBuf::Model& message);

    const char* GetClassName() const override;
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override;
    void Draw(const TModelMeshList& entries, const TAnimationInstanceList& instances,
              const TMat4& world) override;
    TMat4 GetNodeTransform(const str& nodeName, const TAnimationInstanceList& instances) override;
    void Save(KwProtoBuf::Model& message) const override;

    // The model's own skeleton; empty without one.
    const std::shared_ptr<TSkeleton>& GetSkeleton() const { return m_skeleton; }

protected:
    void DrawEntryMesh(const TModelMeshData& entry) override;

private:
    std::shared_ptr<TSkeleton> m_skeleton;
};

} // namespace KW50
